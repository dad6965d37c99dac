// The display refresh: the context of one object, the dispatch on its display code and the one
// output step, with the help highlights of the current e-mail item.
#include "screens/display/display_refresh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/word_list.h"
#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/window_codes.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/display/facility_code_support.h"
#include "screens/interface_state.h"
#include "screens/lists/value_format.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {

namespace {

DisplayCodeTable* g_table = nullptr;
DisplayServices* g_services = nullptr;

// The refresh pass the preview copy was last taken for, and the pass running.
std::uint64_t g_pass = 1;
std::uint64_t g_previewCopiedPass = 0;

// Context byte values that name the owner screen's own words.
constexpr std::uint8_t kByteRootUdef = 98;
constexpr std::uint8_t kByteScreenMode = 99;
constexpr std::uint8_t kByteUnitOfMode = 89;

// Bit 1 of Simulation::viewFlags: the player's screens show the preview copy of the local region.
constexpr std::uint32_t kViewPreview = 0x2;

// The tutorial pointer stands 20 pixels out from the object it points at.
constexpr std::int32_t kTutorialPointerMargin = 20;

HapObject* ResolveObjectWord(std::uint32_t word) {
    return static_cast<HapObject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word));
}

void SetObjectKind(RefreshContext& c) {
    HapObject* o = c.object;
    switch (o->Type()) {
        case kHapTypeString: c.textTarget = o; break;
        case kHapTypeEdit:
            c.textTarget = o;
            c.editFlag = true;
            break;
        case kHapTypeBitmap: c.bitmap = static_cast<OBDDBITMAP*>(o); break;
        case kHapTypeListBox: c.list = static_cast<OBLISTBOX*>(o); break;
        case kHapTypeSlideBar: c.slider = static_cast<OBSLIDEBAR*>(o); break;
        case kHapTypeWordList:
            c.wordList = o;
            break;
        default: break;
    }
}

// Places the tutorial's pointer over the object the current step names, or hides it when the
// step names nothing.
void PlaceTutorialPointer(HapObject& object, InterfaceState& ui) {
    HapObject* pointer = ui.tutorialPointer;
    if (!ui.tutorialOpen || !pointer || !ui.tutorialStep) return;
    const TutorialEntry& step = *ui.tutorialStep;
    const std::int32_t data = step.columns[kTutorialTargetData];
    const std::int32_t action = step.columns[kTutorialTargetAction];
    if (data == 0 && action == 0) {
        if (!pointer->IsHidden()) {
            HapObject::ChangeState(pointer, ObState::OBS_HIDDEN, true);
            pointer->Invalidate();
        }
        return;
    }
    const bool byData = data != 0 && object.obData == data && object.obUdef == step.columns[kTutorialTargetDataId];
    const bool byAction =
        action != 0 && object.obAction == action && object.obUdef == step.columns[kTutorialTargetActionId];
    if (!byData && !byAction) return;
    Rect at{};
    object.GetScreenRect(at);
    Rect parentAt{};
    if (pointer->parent) pointer->parent->GetScreenRect(parentAt);
    const std::int32_t x = at.x0 - parentAt.x0 - kTutorialPointerMargin;
    const std::int32_t y = at.y0 - parentAt.y0 - kTutorialPointerMargin;
    pointer->obRect = Rect{x, y, x + at.Width() + 2 * kTutorialPointerMargin, y + at.Height() + 2 * kTutorialPointerMargin};
    HapObject::ChangeState(pointer, ObState::OBS_HIDDEN, false);
    HapObject::ChangeState(pointer, 0x2, action != 0 && object.obAction == action);
    pointer->Invalidate();
}

Hex* ContextHex(std::uint8_t byte2, const HapScreen& owner, World& world, const InterfaceState& ui) {
    switch (byte2) {
        case 0: return ui.selectedHex;
        case 1: return ui.hoveredHex;
        case 2: {
            const std::int32_t width = world.hexes ? world.mapHeader.width : 0;
            if (width <= 0) return nullptr;
            const HexCoord view = world.simulation.viewHex;
            if (view.x == 0 && view.y == 0) return nullptr;
            return HexAt(world, std::int32_t(view.x) % width, view.y);
        }
        case kByteRootUdef: return ResolveHexWord(std::uint32_t(GetRootUdef(&owner)));
        case kByteScreenMode: return ResolveHexWord(std::uint32_t(owner.mode));
        default: return nullptr;
    }
}

std::uint32_t LiveFacilityWord(const World& world, const Hex* hex, std::int32_t slot) {
    if (!hex || slot < 0 || slot > 0xFF) return 0;
    return UnitInterfaceWord(LiveFacilityInSlot(world, *hex, std::uint8_t(slot)));
}

std::int32_t PrerequisiteOf(const World& world, std::int32_t tech, std::int32_t n) {
    const Tech* t = DefinedTechAt(world, tech);
    return t ? t->GetPrerequisite(n) : 0;
}

// Step 7: the id, unit, class, item and Tech by context byte 1.
void ChooseContextId(RefreshContext& c, std::uint8_t byte1, const HapScreen& owner, World& world,
                     const InterfaceState& ui) {
    const std::int32_t udef = c.object->obUdef;
    const std::int32_t rootUdef = GetRootUdef(&owner);
    const std::int32_t localSlot = world.simulation.localSlot;
    // A byte that names the picked class with none picked leaves the object without a class: the
    // id 0 it keeps must not fall back to class 0, a real row of the table.
    const bool classByte = byte1 == 4 || byte1 == 5;
    switch (byte1) {
        case 0: c.id = udef; break;
        case 1: c.id = ui.panelSelection[c.panelIndex]; break;
        case 4: c.unitClass = ui.pickedClass; break;
        case 5: c.unitClass = ui.pickedClass2; break;
        case 6: c.id = ui.pickedSlot; break;
        case 7:
            c.id = ui.pickedSlot;
            c.unitWord = ui.pickedUnit;
            break;
        case 8: c.unitWord = ui.panelUnit; break;
        case 10: c.id = localSlot; break;
        case 11: c.id = ui.selectedRegionSlot; break;
        case 12: c.id = ui.secondRegionSlot; break;
        case 13: c.item = ui.popupItem; break;
        case 14: c.item = ui.mailItemA; break;
        case 15: c.unitWord = std::uint32_t(ui.panelSelection[c.panelIndex]); break;
        case 16: c.id = ui.selectedProductionItem; break;
        case 17: c.item = ui.tickerItem; break;
        case 18:
            if (c.hex) c.id = c.hex->ownerSlot;
            break;
        case 19: c.id = ui.selectedTheatre; break;
        case 20: {
            c.id = ui.selectedRegionSlot;
            const Region* chosen = world.RegionAtSlot(c.id);
            const Region* master = chosen && chosen->parentregion != 0 ? chosen->FindMaster() : nullptr;
            if (master && master->slotIndex != localSlot) c.id = master->slotIndex;
            break;
        }
        case 21: c.id = c.tech = ui.panelTech; break;
        case 22: c.item = ui.currentBriefingItem; break;
        case 23: c.id = c.tech = PrerequisiteOf(world, ui.panelTech, udef); break;
        case 24: c.unitWord = LiveFacilityWord(world, c.hex, udef); break;
        case 25: c.id = ui.regionListFilter; break;
        case 26: c.item = ui.currentMailItem; break;
        case 27: c.id = ui.chosenIdD; break;
        case 28: c.id = ui.operationsSelection; break;
        case 88: c.unitWord = std::uint32_t(rootUdef); break;
        case kByteUnitOfMode: c.unitWord = std::uint32_t(owner.mode); break;
        case 95: c.id = c.tech = PrerequisiteOf(world, ui.panelTech, rootUdef); break;
        case 96:
            c.id = rootUdef;
            c.unitWord = LiveFacilityWord(world, ui.selectedHex, rootUdef);
            break;
        case 97:
        case kByteRootUdef: c.id = rootUdef; break;
        case kByteScreenMode: c.id = owner.mode; break;
        default: break;
    }
    // A unit word that names no unit (a plain number, a unit gone) is none.
    const Unit* unit = ResolveUnitWord(c.unitWord);
    if (!unit) c.unitWord = 0;
    else c.unitClass = UnitClassAt(world, unit->classId);

    const std::uint32_t idWord = std::uint32_t(c.id);
    if (IsInterfaceObjectWord(idWord)) {
        // Ids above 65535 name objects: a research project, or a news item when no item was chosen.
        if (ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, idWord)) c.projectWord = idWord;
        if (!c.item) c.item = static_cast<NewsItem*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, idWord));
    } else if (!c.unitClass && !classByte && c.id >= 0 && c.id < world.simulation.unitClassCount) {
        c.unitClass = UnitClassAt(world, std::uint32_t(c.id));
    }
}

// Step 8, once a pass: the local region's pending state into the preview record, under the
// simulation-step lock, since the daily sequence copies the whole local region into the same
// record on the simulation thread.
void TakePreviewCopy(World& world) {
    if (g_previewCopiedPass == g_pass) return;
    g_previewCopiedPass = g_pass;
    std::lock_guard<std::recursive_mutex> step(world.Lock(WorldLock::SimulationStep));
    if (world.scratchRegion && world.localRegion && world.scratchRegion != world.localRegion)
        world.scratchRegion->pendingState = world.localRegion->pendingState;
}

Region* OwnerOfHex(World& world, const Hex* hex) { return hex ? world.RegionAtSlot(hex->ownerSlot) : nullptr; }

Region* OwnerOfUnitHex(World& world, const Unit& unit) {
    if (unit.x == 0 && unit.y == 0) return nullptr;
    const Hex* hex = HexAt(world, unit.x, unit.y);
    if (!hex) return nullptr;
    // A hex without an owner speaks of the slot-0 record.
    return world.RegionAtSlot(hex->ownerSlot);
}

// Step 9: the region by context byte 0; the local region when the chosen one does not exist.
Region* ContextRegion(const RefreshContext& c, std::uint8_t byte0, const HapScreen& owner, World& world,
                      const InterfaceState& ui, bool preview) {
    Region* local = world.localRegion ? world.localRegion : world.RegionAtSlot(world.simulation.localSlot);
    const Unit* unit = c.ContextUnit();
    Region* chosen = nullptr;
    switch (byte0) {
        case 0: chosen = preview && world.scratchRegion ? world.scratchRegion : local; break;
        case 1: chosen = world.RegionAtSlot(ui.selectedRegionSlot); break;
        case 2: chosen = world.RegionAtSlot(ui.secondRegionSlot); break;
        case 3: chosen = OwnerOfHex(world, ui.selectedHex); break;
        case 4: chosen = OwnerOfHex(world, ui.hoveredHex); break;
        case 5: chosen = ui.selectedHex ? world.RegionAtSlot(ui.selectedHex->claimSlot) : nullptr; break;
        case 6: chosen = ui.hoveredHex ? world.RegionAtSlot(ui.hoveredHex->claimSlot) : nullptr; break;
        case 8: {
            chosen = world.RegionAtSlot(ui.selectedRegionSlot);
            Region* master = chosen ? chosen->FindMaster() : nullptr;
            if (master && master != local) chosen = master;
            break;
        }
        case 11:
            if (unit) chosen = OwnerOfUnitHex(world, *unit);
            break;
        case 12:
            if (unit) chosen = world.RegionAtSlot(unit->ownerSlot);
            break;
        case 13:
        case 14:
            if (c.item) chosen = world.RegionAtSlot(c.item->sender);
            break;
        case 15:
        case 16:
            if (c.item) {
                std::uint32_t first = 0, second = 0;
                const int found = c.item->GetRegionParams(first, second);
                if (byte0 == 15 && found >= 1) chosen = world.RegionAtSlot(std::int32_t(first));
                if (byte0 == 16 && found >= 2) chosen = world.RegionAtSlot(std::int32_t(second));
            }
            break;
        case 17:
            if (unit) {
                const std::uint32_t target = unit->pendingOrder.targetHex;
                chosen = target ? OwnerOfHex(world, HexAtPacked(world, target)) : OwnerOfUnitHex(world, *unit);
            }
            break;
        case 18: chosen = OwnerOfHex(world, c.hex); break;
        case 20: chosen = c.id > 0 ? world.FindRegionById(std::uint32_t(c.id)) : nullptr; break;
        case kByteRootUdef: chosen = world.RegionAtSlot(GetRootUdef(&owner)); break;
        case kByteScreenMode:
            if (owner.mode <= world.simulation.LastRegionSlot()) chosen = world.RegionAtSlot(owner.mode);
            break;
        default: break;
    }
    if (chosen) return chosen;
    return local ? local : world.RegionAtSlot(0);
}

// Step 10: with a context Tech, its project in the context region's research list (the newest,
// searched from the tail); else a project of kind obUdef + 1 for the id.
std::uint32_t ContextProjectWord(const RefreshContext& c, World& world) {
    if (!c.region) return 0;
    std::uint8_t kind = 0;
    std::int32_t item = 0;
    if (c.tech > 0) {
        kind = ResearchProject::kTech;
        item = c.tech;
    } else {
        const std::int32_t udef = c.object->obUdef;
        if (udef != 0 && udef != 1) return 0;
        const std::int32_t limit = udef == 0 ? world.simulation.techCount : world.simulation.unitClassCount;
        if (c.id <= 0 || c.id >= limit) return 0;
        kind = std::uint8_t(udef + 1);
        item = c.id;
    }
    const std::int32_t slot = c.regionSlot;
    if (slot < 0 || slot >= kRegionSlots) return 0;
    // The simulation links and unlinks projects under this lock; what is found is kept as a word.
    std::lock_guard<std::recursive_mutex> lists(world.Lock(WorldLock::ResearchLists));
    IntrusiveList<ResearchProject>& list = world.researchLists[slot];
    for (ResearchProject* p = list.Tail(); p; p = list.Prev(p))
        if (p->kind == kind && p->item == item) return InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p);
    return 0;
}

// Step 11: the other slot relation codes compare with.
std::int32_t OtherSlot(const RefreshContext& c, World& world, const InterfaceState& ui) {
    const std::int32_t localSlot = world.simulation.localSlot;
    std::int32_t other = c.regionSlot;
    if (c.region && (c.region == world.localRegion || c.region == world.scratchRegion)) {
        other = ui.selectedRegionSlot;
        const Region* region = world.RegionAtSlot(other);
        if (other != 0 && other != localSlot && region && region->parentregion != 0) {
            const Region* master = region->FindMaster();
            if (master && master->slotIndex != localSlot) other = master->slotIndex;
        }
    }
    return other;
}

const OfferHalf* OfferHalfOf(World& world, std::int32_t otherSlot, std::int32_t mode) {
    if (!world.offers || otherSlot < 0 || otherSlot >= kRegionSlots) return nullptr;
    const DiplomacyOffer& offer = world.offers[otherSlot];
    return OfferSideOfMode(mode) != 0 ? &offer.requested : &offer.offered;
}

// Output step 4: the attention rings that the current e-mail item asks for.
void RingHelpHighlights(const RefreshContext& c, World& world, InterfaceState& ui) {
    HapObject* object = c.object;
    NewsItem* item = ui.currentMailItem;
    const NewsTemplate* tmpl = item ? item->Template() : nullptr;
    const bool switchedOff = (TheOptions().miscFlags & Options::MiscFlag::bnohelphighlight) != 0;
    if (!item || !tmpl || (item->newsFlags & NewsItem::noHelpHighlightFlag) || switchedOff || ui.panelToggles[1] != 0) {
        for (std::uint32_t& word : ui.attentionObjects) {
            if (HapObject* ringed = ResolveObjectWord(word)) HapObject::ChangeState(ringed, ObState::OBS_ATTENTION, false);
            word = 0;
        }
        // The news panel is not retracted from here: moving a panel closes the pop-up menus,
        // which a refresh (of a pop-up being opened, say) must not do.
        return;
    }
    (void)world;
    // The template's four highlight codes (NEWSITEMS column 15): list digit × 10,000,000 + id ×
    // 10,000 + the display or action code.
    for (int k = 0; k < InterfaceState::kAttentionObjects; ++k) {
        const std::int32_t code = tmpl->auxInts[k];
        if (code <= 0) continue;
        const std::int32_t target = code % 10000;
        if (target != object->obData && target != object->obAction) continue;
        const std::int32_t id = (code / 10000) % 1000;
        const std::int32_t digit = (code / 10000000) % 10;
        if (digit != 0) {
            const std::int32_t panel = PanelIndexOf(c.screen->subLayoutArg);
            if (panel == 0) continue;
            HapObject* listed = ResolveObjectWord(ui.panelList[panel]);
            if (!IsListBox(listed) || static_cast<OBLISTBOX*>(listed)->sortColumn[0] != digit) continue;
        }
        HapObject* ringed = (object->obFlags & ObFlag::OBF_GROUP) ? object->FindById(id, 1, 1, 0x10)
                            : object->obUdef == id                 ? object
                                                                   : nullptr;
        if (!ringed) continue;
        HapObject* previous = ResolveObjectWord(ui.attentionObjects[k]);
        if (previous && previous != ringed) HapObject::ChangeState(previous, ObState::OBS_ATTENTION, false);
        HapObject::ChangeState(ringed, ObState::OBS_ATTENTION, true);
        ui.attentionObjects[k] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, ringed);
    }
}

void WriteOutput(RefreshContext& c, World& world, InterfaceState& ui) {
    HapObject* object = c.object;
    if (c.textTarget && c.writeValue)
        TheDisplayServices().ShowValueByDatafmt(c.textTarget, c.intValue, c.floatValue, c.text, c.clearWhenEmpty);
    HapObject::ChangeState(object, ObState::OBS_SELECTED, c.selected);
    HapObject::ChangeState(object, ObState::OBS_HIDDEN, !c.visible);
    HapObject::ChangeState(object, 0x40, c.stateBit6);
    HapObject::ChangeState(object, 0x8, c.stateBit3);

    // A shown panel list registers itself and its selection for the objects refreshed after it;
    // the screens refresh again only when the selection really changed.
    if (c.list && c.visible) {
        const std::int32_t panel = c.panelIndex;
        const std::uint8_t has = c.list->NextSelectedRow(nullptr) ? 1 : 0;
        ui.panelHasSelection[panel] = has;
        ui.panelList[panel] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(c.list));
        if (ui.panelSelection[panel] != c.panelSelectionBefore || has != c.panelHasSelectionBefore) RequestScreenRefresh();
    }
    RingHelpHighlights(c, world, ui);
}

}  // namespace

// ---- The context ----

Unit* RefreshContext::ContextUnit() const { return ResolveUnitWord(unitWord); }

ResearchProject* RefreshContext::ContextProject() const {
    return static_cast<ResearchProject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, projectWord));
}

void RefreshContext::ShowOwnedText(std::string value) {
    static std::string shown;
    shown = std::move(value);
    text = shown.c_str();
}

void RefreshContext::SetBitmapFrame(std::int32_t frame) {
    if (bitmap) bitmap->bitmap.currframe = frame;
}

void RefreshContext::SetOwnColour(std::uint32_t argb) {
    if (!bitmap) return;
    bitmap->fillOverride = argb;
    bitmap->runFlags |= RunFlag::useFillOverride;
}

void RefreshContext::SetSecondColour(std::uint32_t argb) {
    if (!bitmap) return;
    bitmap->frameOverride = argb;
    bitmap->runFlags |= RunFlag::useFrameOverride;
}

void RefreshContext::SetBitmapBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    if (!bitmap) return;
    bitmap->obRect.MoveTo(x, y);
    bitmap->obRect.SetSize(width, height);
}

int RefreshContext::ContextProduct() const { return id >= 0 && id < kProductsUsed ? id : -1; }

void RefreshContext::SetSliderRange(float maximum, float value) {
    if (!slider) return;
    slider->SetMaxValue(maximum);
    slider->SetValue(value);
}

void RefreshContext::SetSliderColours(std::uint32_t thumbArgb, std::uint32_t frameArgb) {
    if (!slider) return;
    slider->fillOverride = thumbArgb;
    slider->frameOverride = frameArgb;
    slider->runFlags |= RunFlag::useFillOverride | RunFlag::useFrameOverride;
}

void RefreshContext::SetPercentToolTip(float share) {
    char tip[32];
    {
        ScopedRoundToNearest nearest;
        std::snprintf(tip, sizeof tip, "%3.0f %%", double(share) * 100.0);
    }
    HapObject::SetToolTip(object, tip, 0);
}

void RefreshContext::SetWordListText(const char* value) {
    if (!wordList) return;
    auto* words = static_cast<OBWORDLIST*>(wordList);
    const char* next = value ? value : "";
    // Wrapping a text is not free: the list takes it again only when it changed.
    if (!words->Text() || std::strcmp(words->Text(), next) != 0) words->SetWordListText(next, 0, false);
}

// ---- The code table ----

void RegisterDisplayFamilies(DisplayCodeTable& table) {
    // One line per family file, in code order.
    RegisterKeepCodes(table);
    RegisterDesignCodes(table);
    RegisterInterfaceCodes(table);
    RegisterRegionCodes(table);
    RegisterSettingsCodes(table);
    RegisterLobbyCodes(table);
    RegisterUnitClassCodes(table);
    RegisterRegionStatusCodes(table);
    RegisterSelectionCodes(table);
    RegisterProductCodes(table);
    RegisterTreasuryCodes(table);
    RegisterClassStatisticsCodes(table);
    RegisterLabelCodes(table);
    RegisterBudgetCodes(table);
    RegisterRelationCodes(table);
    RegisterHexCodes(table);
    RegisterTheatreCodes(table);
    RegisterSatelliteCodes(table);
    RegisterDepartmentPageCodes(table);
    RegisterPanelListCodes(table);
    RegisterSwitchAndStackCodes(table);
    RegisterEditorCodes(table);
    RegisterNewsCodes(table);
    RegisterDepartmentListCodes(table);
    RegisterResearchCodes(table);
    RegisterTechOpinionCodes(table);
    RegisterTechCodes(table);
    RegisterMailItemCodes(table);
    RegisterStatePanelCodes(table);
    RegisterRelationSettingCodes(table);
    RegisterContextHexCodes(table);
    RegisterUnitOrderCodes(table);
    RegisterUnitIconCodes(table);
    RegisterCabinetCodes(table);
    RegisterDiplomacyCodes(table);
    RegisterOfferEditorCodes(table);
    RegisterFacilityPageCodes(table);
    RegisterFacilityStatusCodes(table);
}

DisplayCodeTable& TheDisplayCodeTable() {
    if (g_table) return *g_table;
    static DisplayCodeTable* game = [] {
        auto* table = new DisplayCodeTable;  // lives as long as the program
        RegisterDisplayFamilies(*table);
        // Two bodies for one code is a fault of the program: it does not start with it.
        if (!DisplayCodeTableIsSound(*table, nullptr)) std::abort();
        return table;
    }();
    return *game;
}

bool CodeClashesAreSound(const std::vector<std::int32_t>& clashes, const char* kind, std::string* problem) {
    if (clashes.empty()) return true;
    std::string codes;
    for (std::int32_t code : clashes) codes += (codes.empty() ? "" : ", ") + std::to_string(code);
    const std::string why = std::string(kind) + " codes registered twice or outside the table: " + codes;
    LogLine("%s", why.c_str());
    if (problem) *problem = why;
    return false;
}

ScopedDisplayCodeTable::ScopedDisplayCodeTable(DisplayCodeTable& table) : previous_(g_table) { g_table = &table; }
ScopedDisplayCodeTable::~ScopedDisplayCodeTable() { g_table = previous_; }

// ---- Services ----

void DisplayServices::ShowValueByDatafmt(HapObject* textTarget, std::int32_t intValue, float floatValue,
                                         const char* text, bool clearWhenEmpty) {
    vt::ShowValueByDatafmt(textTarget, intValue, floatValue, text, clearWhenEmpty);
}

bool DisplayServices::ShiftDown() { return TheApplication().KeyHeld(kVkShift); }

DisplayServices& TheDisplayServices() {
    static DisplayServices* game = new DisplayServices;  // outlives every screen
    return g_services ? *g_services : *game;
}

ScopedDisplayServices::ScopedDisplayServices(DisplayServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedDisplayServices::~ScopedDisplayServices() { g_services = previous_; }

// ---- The refresh ----

void BeginDisplayRefreshPass() { ++g_pass; }

std::uint64_t DisplayRefreshPass() { return g_pass; }

bool PreviewShown() { return (TheWorld().simulation.viewFlags & kViewPreview) != 0; }

void RefreshDisplayObject(HapScreen& screen, HapObject* object) {
    if (!object) return;
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    // The owner's mode, root and sub-layout index are the ones the object's layout was shown with.
    const HapScreen& owner = object->owner ? *object->owner : screen;
    const std::uint8_t byte0 = object->obUdefxc[0];
    const std::uint8_t byte1 = object->obUdefxc[1];
    const std::uint8_t byte2 = object->obUdefxc[2];

    // What this refresh publishes holds for its body and what the body calls; it is given back
    // afterwards, so that a list filler whose rows are shown (and refreshed) while it fills, or
    // a body that refreshes other objects, keeps its own context.
    struct PublishedContext {
        InterfaceState& ui;
        std::uint32_t lastPanelIndex = ui.lastPanelIndex;
        std::int32_t contextRegionSlot = ui.contextRegionSlot, contextId = ui.contextId, contextMode = ui.contextMode;
        ~PublishedContext() {
            ui.lastPanelIndex = lastPanelIndex;
            ui.contextRegionSlot = contextRegionSlot;
            ui.contextId = contextId;
            ui.contextMode = contextMode;
        }
    } published{ui};

    RefreshContext c;
    c.object = object;
    c.screen = &screen;
    SetObjectKind(c);
    PlaceTutorialPointer(*object, ui);

    c.visible = !object->IsHidden();
    c.selected = (object->obState & ObState::OBS_SELECTED) != 0;
    c.stateBit3 = (object->obState & 0x8) != 0;
    c.stateBit6 = (object->obState & 0x40) != 0;
    c.clearWhenEmpty = c.editFlag;

    // The panel: context byte 3 (a signed byte), or the index of the sub-layout the object was
    // copied into; either is brought into the tables' 0..99.
    c.panelIndex = PanelIndexOf(static_cast<std::int8_t>(object->obUdefxc[3]));
    c.panelHadSelection = ui.panelHasSelection[c.panelIndex] != 0;
    if (byte0 == kByteScreenMode || byte1 == kByteScreenMode || byte1 == kByteUnitOfMode || byte2 == kByteScreenMode)
        c.panelIndex = PanelIndexOf(owner.subLayoutArg);
    if (c.panelIndex != 0) ui.lastPanelIndex = std::uint32_t(c.panelIndex);
    c.panelSelectionBefore = ui.panelSelection[c.panelIndex];
    c.panelHasSelectionBefore = ui.panelHasSelection[c.panelIndex];

    ui.TakeFigureScaleFromOptions();

    c.hex = ContextHex(byte2, owner, world, ui);
    ChooseContextId(c, byte1, owner, world, ui);
    // The item buttons close what showed the item: a pop-up menu, or else the tool-tip window.
    if (c.item) ui.newsViewMode = (owner.screenFlags & HapScreenFields::ScreenFlag::bpopupmenu) ? kNewsViewPopupMenu : 0;

    const bool preview = PreviewShown();
    if (preview) TakePreviewCopy(world);
    c.region = ContextRegion(c, byte0, owner, world, ui, preview);
    // The preview record stands for the local region, whatever slot its last whole copy left.
    c.regionSlot = !c.region                         ? 0
                   : c.region == world.scratchRegion ? world.simulation.localSlot
                                                     : c.region->slotIndex;
    if (!c.projectWord) c.projectWord = ContextProjectWord(c, world);

    ui.contextRegionSlot = c.regionSlot;
    ui.contextId = c.id;
    ui.contextMode = screen.mode;
    c.otherSlot = OtherSlot(c, world, ui);
    c.offerHalf = OfferHalfOf(world, c.otherSlot, screen.mode);
    c.shiftDown = TheDisplayServices().ShiftDown();

    if (DisplayBody body = TheDisplayCodeTable().Find(object->obData)) body(c);
    WriteOutput(c, world, ui);
}

}  // namespace vt
