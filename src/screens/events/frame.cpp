// The event frame of the game's screens: the guards, the expected click, the layouts an object
// opens, the operands of the ActionContext, the dispatch on obAction in the handler's table and
// the common exit, for clicks, changes and double-clicks alike.
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "mapview/map_view.h"
#include "platform/log.h"
#include "platform/window_codes.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/departments.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/events/game_screen.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/lookups.h"
#include "world/speed_level.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

using SF = HapScreenFields::ScreenFlag;

// Selector values that name the owner screen's own words.
constexpr std::uint8_t kSelectorRootValue = 98;
constexpr std::uint8_t kSelectorScreenMode = 99;

// Actions that read obUdefxp themselves: the frame opens no layout for them.
constexpr std::int32_t kActionsOwningLayoutNames[] = {0x00C, 0x010, 0x037, 0x4ED};

// The speed control: a click on it never resumes the game on its own account.
constexpr std::int32_t kSpeedControlData = 0x515;
constexpr std::int32_t kSpeedControlAction = 0x516;

// Tech::GetPrerequisite knows prerequisites 0..5.
constexpr std::int32_t kLastPrerequisite = 5;
// A unit word names a unit only from here on.
constexpr std::uint32_t kFirstUnitWord = 0x100;

std::int32_t g_depth = 0;

// The nesting of events: a depth beyond kMaxEventNesting is refused with a log line.
class EventNesting {
public:
    EventNesting() : entered_(g_depth < kMaxEventNesting) {
        if (entered_) ++g_depth;
        else LogLine("screen event refused: events nested %d deep", int(g_depth));
    }
    ~EventNesting() {
        if (entered_) --g_depth;
    }
    EventNesting(const EventNesting&) = delete;
    EventNesting& operator=(const EventNesting&) = delete;
    bool Entered() const { return entered_; }

private:
    bool entered_;
};

HapObject* ResolveObjectWord(std::uint32_t word) {
    return static_cast<HapObject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word));
}

OBLISTBOX* ListBoxOfWord(std::uint32_t word) {
    HapObject* object = ResolveObjectWord(word);
    return IsListBox(object) ? static_cast<OBLISTBOX*>(object) : nullptr;
}

Region* LocalRegion(const World& world) {
    if (world.localRegion) return world.localRegion;
    if (Region* local = world.RegionAtSlot(world.simulation.localSlot)) return local;
    return world.RegionAtSlot(0);
}

void SetTypedViews(ActionContext& c, bool withSlider) {
    HapObject* o = c.object;
    switch (o->Type()) {
        case kHapTypeString: c.stringObject = o; break;
        case kHapTypeEdit:
            c.stringObject = o;
            c.editObject = o;
            break;
        case kHapTypeListBox: c.listObject = static_cast<OBLISTBOX*>(o); break;
        case kHapTypeSlideBar:
            if (withSlider) c.sliderObject = static_cast<OBSLIDEBAR*>(o);
            break;
        default: break;
    }
}

// ---- The expected click of the current event item ----

bool IsSpeedControl(const HapObject& object) {
    return object.obData == kSpeedControlData || object.obAction == kSpeedControlAction;
}

void CheckExpectedClick(const ActionContext& c, World& world, InterfaceState& ui) {
    NewsItem* item = ui.currentMailItem;
    const NewsTemplate* tmpl = item ? item->Template() : nullptr;
    if (!tmpl || (item->newsFlags & NewsItem::noHelpHighlightFlag)) return;
    if (TheOptions().miscFlags & Options::MiscFlag::bnohelphighlight) return;
    if (ui.panelToggles[1] != 0) return;
    std::int32_t word = 0;
    for (int k = InterfaceState::kAttentionObjects - 1; k >= 0 && word == 0; --k) word = tmpl->auxInts[k];
    if (word <= 0) return;
    const ExpectedClick expected = DecodeExpectedClick(word);

    const HapObject& object = *c.object;
    const HapObject* compared = (object.obFlags & ObFlag::OBF_RADIO) && object.parent ? object.parent : &object;
    if (compared->obAction != expected.code && compared->obData != expected.code) return;
    if (expected.sortColumn != 0) {
        const std::int32_t slot = c.screen->subLayoutArg;
        if (slot <= 0 || slot >= kContextSlots) return;
        const OBLISTBOX* list = ListBoxOfWord(ui.panelList[slot]);
        if (!list || list->sortColumn[0] != expected.sortColumn) return;
    }
    if (object.obUdef != expected.udef) return;

    item->newsFlags |= NewsItem::noHelpHighlightFlag;
    for (std::uint32_t word : ui.attentionObjects)
        if (HapObject* ringed = ResolveObjectWord(word)) HapObject::ChangeState(ringed, ObState::OBS_ATTENTION, false);
    if (world.simulation.minutesPerSecond == 0 && !IsSpeedControl(object))
        TheEventServices().SetSpeed(ResumeSpeedLevel(world.simulation), false);
}

// ---- The layouts an object opens before its action ----

bool OwnsLayoutNames(const HapObject& object) {
    if (IsListBox(&object) || !(object.runFlags & RunFlag::ownsUdefxp) || object.userWord != 0) return false;
    if (StrEmpty(object.obUdefxp)) return false;
    for (std::int32_t code : kActionsOwningLayoutNames)
        if (object.obAction == code) return false;
    return true;
}

// While a hovered object opened the panel, a pinned screen (or one whose container shows a
// pinned screen) stays as it is.
bool SkippedWhileHovering(const char* name) {
    HapScreen* screen = TheEventServices().FindLayout(name);
    if (!screen || (screen->screenFlags & SF::autoHidePinned)) return true;
    const HapObject* container = screen->defaultContainer;
    for (const HapObject* child = container ? container->firstChild : nullptr; child; child = child->next) {
        if (child->IsHidden() || !child->owner) continue;
        if (child->owner->root == child && (child->owner->screenFlags & SF::autoHidePinned)) return true;
    }
    return false;
}

// The layouts the object's obUdefxp lists (LayoutNameList).
void OpenOwnedLayouts(const ActionContext& c) {
    const HapObject& object = *c.object;
    if (!OwnsLayoutNames(object)) return;
    const HapObject* hovered = TheApplication().hoverObject;
    const bool hoverOpened = hovered && (hovered->obFlags & ObFlag::OBF_FOCUS_FIRST);
    const std::int32_t udef = GetRootUdef(object.owner);
    const std::int32_t arg = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, &object));
    // A copy: showing a layout may run code that changes the object's text.
    for (const std::string& name : LayoutNameList(StrGet(object.obUdefxp)))
        if (!hoverOpened || !SkippedWhileHovering(name.c_str()))
            TheEventServices().ShowLayout(name.c_str(), object.obUdef, nullptr, udef, arg);
}

// ---- Operands ----

struct OwnerWords {
    bool hasScreen = false;
    bool hasRoot = false;
    std::int32_t rootValue = 0;  // the owner's root obUdef, 0 without
    std::int32_t mode = 0;       // the owner's mode, 0 without
};

OwnerWords OwnerWordsOf(const HapObject& object) {
    OwnerWords w;
    const HapScreen* owner = object.owner;
    if (!owner) return w;
    w.hasScreen = true;
    w.hasRoot = owner->root != nullptr;
    w.rootValue = GetRootUdef(owner);
    w.mode = owner->mode;
    return w;
}

// A hex the map names by column and row; the column wraps, a row off the map is no hex.
Hex* HexAtWrapped(World& world, std::int32_t x, std::int32_t y) {
    const std::int32_t width = world.hexes ? world.mapHeader.width : 0;
    if (width <= 0) return nullptr;
    return HexAt(world, WrapHexColumn(x, width), y);
}

Hex* HexUnderUnit(World& world, const Unit* unit) {
    if (!unit || (unit->x == 0 && unit->y == 0)) return nullptr;
    return HexAtWrapped(world, unit->x, unit->y);
}

Hex* HexOperand(std::uint8_t selector, const OwnerWords& owner, World& world, const InterfaceState& ui) {
    switch (selector) {
        case 0: return ui.selectedHex;
        case 1: return ui.hoveredHex;
        case 2: {
            const MapView& view = TheMapView();
            return HexAtWrapped(world, view.hudHexX, view.hudHexY);
        }
        case kSelectorRootValue: return owner.hasRoot ? ResolveHexWord(std::uint32_t(owner.rootValue)) : nullptr;
        case kSelectorScreenMode: return owner.hasScreen ? ResolveHexWord(std::uint32_t(owner.mode)) : nullptr;
        default: return nullptr;  // 3 is set once the unit is known
    }
}

std::uint32_t FacilityWord(const World& world, const Hex* hex, std::int32_t slot) {
    if (!hex || slot < 0 || slot > 0xFF) return 0;
    return UnitInterfaceWord(LiveFacilityInSlot(world, *hex, std::uint8_t(slot)));
}

// Prerequisite `n` of Tech `tech`: only for a defined Tech and n 0..5; 0 otherwise.
std::int32_t PrerequisiteOf(const World& world, std::int32_t tech, std::int32_t n) {
    if (n < 0 || n > kLastPrerequisite) return 0;
    const Tech* t = DefinedTechAt(world, tech);
    return t ? t->GetPrerequisite(n) : 0;
}

// The slot selector 20 and region selector 8 name: the region's master when it has one that is
// not the local region.
std::int32_t MasterSlotOf(const World& world, std::int32_t slot) {
    const Region* region = world.RegionAtSlot(slot);
    if (!region || region->parentregion == 0) return slot;
    const Region* master = region->FindMaster();
    if (!master) return 0;
    return master->slotIndex != world.simulation.localSlot ? std::int32_t(master->slotIndex) : slot;
}

void ChooseValue(ActionContext& c, std::uint8_t selector, const OwnerWords& owner, World& world,
                 const InterfaceState& ui) {
    const std::int32_t udef = c.object->obUdef;
    const bool click = c.kind == EventKind::kClick;
    switch (selector) {
        case 0: c.value = udef; break;
        case 1: c.value = c.context0; break;
        case 4:
            if (click) c.unitClass = ui.pickedClass;
            break;
        case 5:
            if (click) c.unitClass = ui.pickedClass2;
            break;
        case 6: c.value = ui.pickedSlot; break;
        case 7:
            c.value = ui.pickedSlot;
            c.unitWord = ui.pickedUnit;
            break;
        case 8: c.unitWord = ui.panelUnit; break;
        case 10: c.value = world.simulation.localSlot; break;
        case 11: c.value = ui.selectedRegionSlot; break;
        case 12: c.value = ui.secondRegionSlot; break;
        case 13: c.newsItem = ui.popupItem; break;
        case 14: c.newsItem = ui.mailItemA; break;
        case 15: c.unitWord = std::uint32_t(c.context0); break;
        case 16: c.value = ui.selectedProductionItem; break;
        case 17: c.newsItem = ui.tickerItem; break;
        case 18: c.value = c.hex ? c.hex->ownerSlot : 0; break;
        case 19: c.value = ui.selectedTheatre; break;
        case 20: c.value = MasterSlotOf(world, ui.selectedRegionSlot); break;
        case 21: c.value = c.tech = ui.panelTech; break;
        case 22: c.newsItem = ui.currentBriefingItem; break;
        case 23: c.value = c.tech = PrerequisiteOf(world, ui.panelTech, udef); break;
        case 24: c.unitWord = FacilityWord(world, c.hex, udef); break;
        case 25: c.value = ui.regionListFilter; break;
        case 26: c.newsItem = ui.currentMailItem; break;
        case 27: c.value = ui.chosenIdD; break;
        case 28: c.value = ui.operationsSelection; break;
        case 88: c.unitWord = std::uint32_t(owner.rootValue); break;
        case 89: c.unitWord = std::uint32_t(owner.mode); break;
        case 95: c.value = c.tech = PrerequisiteOf(world, ui.panelTech, owner.rootValue); break;
        case 96:
            c.value = owner.rootValue;
            c.unitWord = FacilityWord(world, ui.selectedHex, owner.rootValue);
            break;
        case 97:
        case kSelectorRootValue: c.value = owner.rootValue; break;
        case kSelectorScreenMode: c.value = owner.mode; break;
        default: break;
    }
}

// A unit word below 0x100, or one that names no unit now, is none; the unit gives its class.
void SettleUnit(ActionContext& c, const World& world, bool withClass) {
    const Unit* unit = c.unitWord >= kFirstUnitWord ? ResolveUnitWord(c.unitWord) : nullptr;
    if (!unit) {
        c.unitWord = 0;
        return;
    }
    if (withClass) c.unitClass = UnitClassAt(world, unit->classId);
}

Region* OwnerOf(World& world, const Hex* hex) { return hex ? world.RegionAtSlot(hex->ownerSlot) : nullptr; }

// Region selectors 11 and 17: the owner of the hex under the unit, the region of slot 0 when the
// owner's slot has none.
Region* OwnerOfHexOrSlotZero(World& world, const Hex* hex) {
    if (!hex) return nullptr;
    Region* owner = world.RegionAtSlot(hex->ownerSlot);
    return owner ? owner : world.RegionAtSlot(0);
}

// The region selector; none (the local region) for the codes the selector does not know.
Region* ChooseRegion(const ActionContext& c, std::uint8_t selector, World& world, const InterfaceState& ui,
                     const NewsItem* item) {
    Region* local = LocalRegion(world);
    Region* chosen = nullptr;
    switch (selector) {
        case 0: return local;
        case 1: chosen = world.RegionAtSlot(ui.selectedRegionSlot); break;
        case 2: chosen = world.RegionAtSlot(ui.secondRegionSlot); break;
        case 3: chosen = OwnerOf(world, ui.selectedHex); break;
        case 4: chosen = OwnerOf(world, ui.hoveredHex); break;
        case 5: chosen = ui.selectedHex ? world.RegionAtSlot(ui.selectedHex->claimSlot) : nullptr; break;
        case 6: chosen = ui.hoveredHex ? world.RegionAtSlot(ui.hoveredHex->claimSlot) : nullptr; break;
        case 8: {
            chosen = world.RegionAtSlot(ui.selectedRegionSlot);
            Region* master = chosen && chosen->parentregion != 0 ? chosen->FindMaster() : nullptr;
            if (master && master != local) chosen = master;
            break;
        }
        case 11:
        case 12:
        case 17: {
            const Unit* unit = std::uint32_t(c.context0) >= kFirstUnitWord ? ResolveUnitWord(std::uint32_t(c.context0))
                                                                            : nullptr;
            if (!unit) break;
            if (selector == 12) {
                chosen = world.RegionAtSlot(unit->ownerSlot);
                break;
            }
            const std::uint32_t target = selector == 17 ? unit->pendingOrder.targetHex : 0;
            chosen = OwnerOfHexOrSlotZero(world, target ? HexAtPacked(world, target) : HexUnderUnit(world, unit));
            break;
        }
        case 13:
            if (item) chosen = world.RegionAtSlot(item->recipient);
            break;
        case 14:
            if (item) chosen = world.RegionAtSlot(item->sender);
            break;
        case 15:
        case 16:
            if (item) {
                std::uint32_t first = 0, second = 0;
                const int found = item->GetRegionParams(first, second);
                const std::uint32_t slot = selector == 15 ? (found >= 1 ? first : 0) : (found >= 2 ? second : 0);
                chosen = slot < std::uint32_t(kRegionSlots) ? world.RegionAtSlot(std::int32_t(slot)) : nullptr;
            }
            break;
        case 18: chosen = OwnerOf(world, c.hex); break;
        case 20: chosen = world.FindRegionById(std::uint32_t(c.value)); break;
        default: break;
    }
    return chosen ? chosen : local;
}

std::int32_t SlotOf(const Region* region) { return region ? std::int32_t(region->slotIndex) : 0; }

// The project of the region operand's research list that the Tech, or the value with obUdef's
// kind, names; pending-only projects are passed over. Kept as a word.
std::uint32_t FindProjectWord(const ActionContext& c, World& world) {
    if (!c.region) return 0;
    std::uint8_t kind = 0;
    std::int32_t item = 0;
    if (c.tech >= 0) {
        kind = ResearchProject::kTech;
        item = c.tech;
    } else {
        const std::int32_t udef = c.object->obUdef;
        const std::int32_t limit = udef == 0 ? world.simulation.techCount : world.simulation.unitClassCount;
        if (udef < 0 || udef > 0xFE || c.value <= 0 || c.value >= limit) return 0;
        kind = std::uint8_t(udef + 1);
        item = c.value;
    }
    const std::int32_t slot = SlotOf(c.region);
    if (slot < 0 || slot >= kRegionSlots) return 0;
    // The simulation links and unlinks projects under this lock.
    std::lock_guard<std::recursive_mutex> lists(world.Lock(WorldLock::ResearchLists));
    IntrusiveList<ResearchProject>& list = world.researchLists[slot];
    for (ResearchProject* p = list.Head(); p; p = list.Next(p))
        if (!p->IsPendingOnly() && p->kind == kind && p->item == item)
            return InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p);
    return 0;
}

// The partner slot and its offer record: the region operand's slot; the selected region's when
// the operand is the local region; a colony's master unless the master is the local region.
void ChoosePartner(ActionContext& c, World& world, const InterfaceState& ui) {
    const std::int32_t localSlot = world.simulation.localSlot;
    std::int32_t p = SlotOf(c.region);
    if (p == localSlot) p = ui.selectedRegionSlot;
    const Region* region = world.RegionAtSlot(p);
    if (p != 0 && p != localSlot && region && region->parentregion != 0) {
        const Region* master = world.FindRegionById(region->parentregion);
        if (!master) p = 0;
        else if (master->slotIndex != localSlot) p = master->slotIndex;
    }
    // A slot outside the tables (written from a row id) is no partner.
    if (p < 0 || p >= kRegionSlots) p = 0;
    c.partnerSlot = p;
    c.offer = world.offers ? &world.offers[p] : nullptr;
    c.offerSide = c.offer ? (c.screenMode == 0 ? &c.offer->offered : &c.offer->requested) : nullptr;
}

void PublishScreenMode(ActionContext& c, InterfaceState& ui) {
    c.screenMode = c.screen->mode;
    ui.contextMode = c.screenMode;
}

void ReadSlot(ActionContext& c, const InterfaceState& ui, bool withList) {
    const std::int32_t byte3 = c.object->obUdefxc[3];
    c.slot = byte3 < kContextSlots ? byte3 : kContextSlots - 1;
    c.context0 = ui.panelSelection[c.slot];
    c.context1 = ui.panelAuxValue[c.slot];
    if (withList) c.slotList = ListBoxOfWord(ui.panelList[c.slot]);
}

// Exit steps 1 and 2: the context values written back, and the slot's selection byte from a
// visible list box.
void WriteBackSlot(const ActionContext& c, InterfaceState& ui) {
    if (!c.skipContextWriteBack) {
        ui.panelSelection[c.slot] = c.context0;
        ui.panelAuxValue[c.slot] = c.context1;
    }
    if (c.listObject && !c.object->IsHidden()) ui.panelHasSelection[c.slot] = c.listObject->NextSelectedRow(nullptr) ? 1 : 0;
}

// The event's context for `object` of `screen`, before any operand is read.
ActionContext NewContext(EventKind kind, HapObject* object, HapScreen* screen) {
    ActionContext c;
    c.kind = kind;
    c.object = object;
    c.screen = screen;
    return c;
}

// The hex and value operands of click and change, read from their selector bytes; the region
// selector byte is returned for the region operand read after them.
std::uint8_t ReadHexAndValue(ActionContext& c, const OwnerWords& owner, World& world, const InterfaceState& ui) {
    c.hex = HexOperand(c.object->obUdefxc[2], owner, world, ui);
    ChooseValue(c, c.object->obUdefxc[1], owner, world, ui);
    return c.object->obUdefxc[0];
}

bool Dispatch(ActionContext& c, const ActionTable& table) {
    ActionBody body = table.Find(c.object->obAction);
    if (!body) return false;
    body(c);
    return true;
}

}  // namespace

// ---- The context's resolvers ----

bool ActionContext::ObjectSelected() const { return object && object->IsSelected(); }

std::int32_t ActionContext::ChosenValue() const {
    if (sliderObject) return sliderObject->GetValueInt();
    if (!object) return 0;
    const HapObject& o = *object;
    if ((o.obFlags & ObFlag::OBF_RADIO) && o.parent && (o.parent->obFlags & ObFlag::OBF_GROUP)) return o.obUdef;
    return o.GetValue();
}

Unit* ActionContext::UnitOperand() const { return unitWord >= kFirstUnitWord ? ResolveUnitWord(unitWord) : nullptr; }

NewsItem* ActionContext::ItemOperand() const {
    if (newsItem) return newsItem;
    return static_cast<NewsItem*>(ItemOfKind(InterfaceHandleKind::kNewsItem));
}

ResearchProject* ActionContext::ProjectOperand() const {
    return static_cast<ResearchProject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, projectWord));
}

void* ActionContext::ItemOfKind(InterfaceHandleKind kind) const {
    if (!IsInterfaceObjectWord(itemWord)) return nullptr;
    switch (kind) {
        case InterfaceHandleKind::kUnit: return ResolveUnitWord(itemWord);
        case InterfaceHandleKind::kHex: return ResolveHexWord(itemWord);
        default: return ResolveInterfaceObjectWord(kind, itemWord);
    }
}

// ---- The three handlers ----

void GameScreen::OnClick(HapObject* object) {
    if (!object || TheApplication().phase == kPhaseClosing) return;
    EventNesting nesting;
    if (!nesting.Entered()) return;
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    EventServices& services = TheEventServices();

    ActionContext c = NewContext(EventKind::kClick, object, this);
    SetTypedViews(c, false);
    CheckExpectedClick(c, world, ui);
    // A tab of the title bar first puts away what the other tabs show, then opens its own.
    if (IsGameDeptTab(*object)) ui.ShowGameDeptTab(*object);
    OpenOwnedLayouts(c);

    ReadSlot(c, ui, true);
    c.shiftDown = services.KeyHeld(kVkShift);
    const std::uint8_t regionSelector = ReadHexAndValue(c, OwnerWordsOf(*object), world, ui);
    SettleUnit(c, world, true);
    if (IsInterfaceObjectWord(std::uint32_t(c.value))) {
        c.itemWord = std::uint32_t(c.value);
        c.projectWord = std::uint32_t(c.value);
    } else if (!c.unitClass && c.value >= 0 && c.value < world.simulation.unitClassCount) {
        c.unitClass = UnitClassAt(world, std::uint32_t(c.value));
    }
    c.region = ChooseRegion(c, regionSelector, world, ui, c.ItemOperand());
    if (!c.projectWord) c.projectWord = FindProjectWord(c, world);
    if (object->obUdefxc[2] == 3) c.hex = HexUnderUnit(world, c.UnitOperand());
    PublishScreenMode(c, ui);
    ChoosePartner(c, world, ui);

    if (!Dispatch(c, TheActionTables().click)) c.refresh = false;

    WriteBackSlot(c, ui);
    if ((screenFlags & SF::bpopupmenu) && !c.keepOpen) services.CloseScreen(*this, 1);
    if (c.refresh) RequestScreenRefresh();
}

void GameScreen::OnRightClick(HapObject*) {}

void GameScreen::OnChange(HapObject* object) {
    if (!object || TheApplication().phase == kPhaseClosing) return;
    // A radio group hears of its members' presses only as a change, its value the member pressed:
    // a group whose code is a click action (a level chosen from buttons) takes that as its click.
    const ActionTables& tables = TheActionTables();
    if ((object->obFlags & ObFlag::OBF_GROUP) && !tables.change.Find(object->obAction) &&
        tables.click.Find(object->obAction)) {
        OnClick(object);
        return;
    }
    EventNesting nesting;
    if (!nesting.Entered()) return;
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();

    ActionContext c = NewContext(EventKind::kChange, object, this);
    SetTypedViews(c, true);

    ReadSlot(c, ui, false);
    const std::uint8_t regionSelector = ReadHexAndValue(c, OwnerWordsOf(*object), world, ui);
    SettleUnit(c, world, false);
    // The item a selector chose feeds only the region selectors; so does the value's reference.
    NewsItem* selectedItem = c.newsItem;
    c.newsItem = nullptr;
    if (IsInterfaceObjectWord(std::uint32_t(c.value))) c.projectWord = std::uint32_t(c.value);
    const NewsItem* regionItem =
        selectedItem ? selectedItem
                     : static_cast<NewsItem*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, std::uint32_t(c.value)));
    c.region = ChooseRegion(c, regionSelector, world, ui, regionItem);
    if (object->obUdefxc[2] == 3) c.hex = HexUnderUnit(world, c.UnitOperand());
    PublishScreenMode(c, ui);

    if (!Dispatch(c, TheActionTables().change)) c.refresh = false;

    WriteBackSlot(c, ui);
    if (c.refresh || c.object->Type() == kHapTypeSlideBar) RequestScreenRefresh();
}

void GameScreen::OnDoubleClick(HapObject* object) {
    if (!object || TheApplication().phase == kPhaseClosing) return;
    InterfaceState& ui = TheInterface();
    if (ui.tutorialOpen) return;
    if (object->obAction == 0) return;
    EventNesting nesting;
    if (!nesting.Entered()) return;
    World& world = TheWorld();

    ActionContext c = NewContext(EventKind::kDoubleClick, object, this);
    if (IsListBox(object)) c.listObject = static_cast<OBLISTBOX*>(object);
    // Region selectors 0 to 8 only; 7 and the others are the local region.
    const std::uint8_t regionSelector = object->obUdefxc[0];
    c.region = ChooseRegion(c, regionSelector <= 8 ? regionSelector : 7, world, ui, nullptr);
    PublishScreenMode(c, ui);
    ChoosePartner(c, world, ui);

    Dispatch(c, TheActionTables().doubleClick);
    RequestScreenRefresh();
}

void InstallGameScreenFactory() {
    SetHapScreenFactory([]() -> HapScreen* { return new (std::nothrow) GameScreen; });
}

}  // namespace vt
