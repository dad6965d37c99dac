// The defence and build panels' class lists: the unit classes of a movement type by kind, the
// missile classes by launch group, and the facility classes by department and site group (with
// the map editor's counts of the units around the selected hex).
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/game_ui.h"
#include "screens/panel_list_frame.h"
#include "screens/panel_list_services.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kMissileHeaderLayout = "DEF2_5_LB1";
constexpr const char* kNoName = "--";
constexpr int kClassKinds = 22;
constexpr int kLaunchGroups = 5;
constexpr int kSiteGroups = 4;
constexpr int kNoTechLimit = 256;

// Availability bits of a class for the viewed region, tested against the list's filter word.
constexpr std::uint32_t kUsable = 0x1;
constexpr std::uint32_t kBuildable = 0x2;
constexpr std::uint32_t kInResearch = 0x4;
constexpr std::uint32_t kNamesSelectedTech = 0x8;
constexpr std::uint32_t kEveryKind = 0x10;
constexpr std::uint32_t kFacilityClass = 0x20;
constexpr std::uint32_t kNoTechLevelLimit = 0x40;
constexpr std::uint32_t kOnlyOfSelectedTech = 0x80;
// Of the facility class list.
constexpr std::uint32_t kEditorCount = 0x1;
constexpr std::uint32_t kAnyFacility = 0x10;
constexpr std::uint32_t kOfDepartment = 0x20;
constexpr std::uint32_t kActiveAround = 0x40;
constexpr std::uint32_t kSiteGroupBit = 0x100;  // shifted left by the site group

constexpr std::uint32_t MaskOf(std::uint32_t filter) { return filter ? filter : 0xFFFFFFFFu; }

// A class the class lists may show: named, in use and not kept off the order lists.
bool IsListableClass(const UnitClass& cls) {
    return cls.InUse() && cls.baseQuantity != 0 && !(cls.classFlags2 & UnitClass::ClassFlag2::notOrderable);
}

// The movement type whose grouped list shows kind `kind` (-1: none).
int MovementTypeOfKind(int kind) {
    if (kind >= 0 && kind <= 6) return 0;
    if (kind == 8) return 3;
    if (kind >= 7 && kind <= 14) return 1;
    if (kind >= 15 && kind <= 20) return 2;
    return -1;
}

// Which unit designs the region has an open project for: the first design project met from the
// tail of its research list decides. Taken only when the filter asks for the in-research bit.
std::vector<bool> DesignsInResearch(World& world, const Region& region) {
    std::vector<bool> open(kUnitClassCount, false);
    std::vector<bool> met(kUnitClassCount, false);
    const IntrusiveList<ResearchProject>& list = world.researchLists[region.slotIndex];
    for (const ResearchProject* p = list.Tail(); p; p = IntrusiveList<ResearchProject>::Prev(p)) {
        if (p->kind != ResearchProject::kUnitDesign || p->item < 0 || p->item >= kUnitClassCount) continue;
        const std::size_t c = std::size_t(p->item);
        if (met[c]) continue;
        met[c] = true;
        open[c] = !(p->pendingFlags & (ResearchProject::completedFlag | ResearchProject::cancelledFlag));
    }
    return open;
}

// The buildable, in-research and usable bits the mask can keep: a bit the mask drops is not
// worked out (the availability test walks the class's successors and research).
std::uint32_t AvailabilityBits(const UnitClass& cls, std::size_t index, const Region& region, std::uint32_t filter,
                               int techLimit, const std::vector<bool>& inResearch) {
    const std::uint32_t mask = MaskOf(filter);
    const int slot = region.slotIndex;
    std::uint32_t bits = 0;
    if ((filter & kBuildable) && cls.IsAvailableTo(-1, techLimit, slot, 1, 0, 1, 0))
        bits |= kBuildable;
    if ((filter & kInResearch) && inResearch[index]) bits |= kInResearch;
    if ((mask & kUsable) && cls.IsAvailableTo(-1, kNoTechLimit, slot, 1, 1, 1, 0)) bits |= kUsable;
    return bits;
}

}  // namespace

void InterfaceState::FillUnitClassList(OBLISTBOX* list) {
    if (!list) return;
    const bool grouped = list->headerScreen != nullptr;
    PanelListFill fill(*list, 32, grouped);
    World& world = TheWorld();
    const Region* region = PanelViewedRegion();
    // The movement type is a panel value that layouts set: outside 0..3 it names no kinds.
    const std::int32_t movementType = defenceCategory;
    if (!region || !world.unitClasses || movementType < 0 || movementType > 3) {
        fill.Finish();
        return;
    }
    const std::int32_t kind = branchClass[movementType];
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mask = MaskOf(filter);
    const int techLimit = (filter & kNoTechLevelLimit) ? kNoTechLimit : int(std::trunc(region->techlevel));
    const std::int32_t localSlot = world.simulation.localSlot;
    // Walked whole under the research lock, which the availability test's research walks need too.
    std::lock_guard lock(world.Lock(WorldLock::ResearchLists));
    const std::vector<bool> inResearch =
        (filter & kInResearch) ? DesignsInResearch(world, *region) : std::vector<bool>(kUnitClassCount, false);
    for (std::int32_t c = 0; c < kUnitClassCount; ++c) {
        const UnitClass& cls = world.unitClasses[c];
        if (!IsListableClass(cls) || cls.kind >= kClassKinds) continue;
        const bool facility = cls.IsFacility();
        if (facility && !(filter & kFacilityClass)) continue;
        if (grouped ? cls.Branch() != movementType : (cls.kind != kind && !(filter & kEveryKind))) continue;
        std::uint32_t bits = 0;
        if (facility) bits = kFacilityClass | AvailabilityBits(cls, std::size_t(c), *region, 0, techLimit, inResearch);
        else bits = AvailabilityBits(cls, std::size_t(c), *region, filter, techLimit, inResearch);
        if (panelTech > 0 && panelTech < kTechCount &&
            (cls.prerequisites[0] == panelTech || cls.prerequisites[1] == panelTech))
            bits |= kNamesSelectedTech;
        else if (filter & kOnlyOfSelectedTech)
            continue;
        if (!(bits & mask)) continue;
        const int group = cls.kind;
        switch (list->listMode) {
            case 0: fill.Add(group, -cls.WeightedScore(localSlot), std::uint32_t(c)); break;
            case 2: fill.Add(group, -float(cls.introYear), std::uint32_t(c)); break;
            case 3: fill.AddText(group, StrGet(cls.name), std::uint32_t(c)); break;
            default: fill.Add(group, -float(c), std::uint32_t(c)); break;
        }
    }
    for (int k = 0; k < kClassKinds; ++k) {
        if (grouped && MovementTypeOfKind(k) != movementType) continue;
        if (grouped) AddPanelHeaderRow(*list, list->headerScreen, k);
        if (fill.Wants(k)) fill.AddBucketRows(k, list->rowScreen, true);
    }
    fill.Finish();
}

void InterfaceState::FillDefenceSubPanelList(OBLISTBOX* list, HapScreen* rowLayout) {
    if (!list) return;
    // Looked up at each fill: layouts are loaded and freed with the screens.
    HapScreen* header = FindHap(kMissileHeaderLayout);
    PanelListFill fill(*list, 16, true);
    World& world = TheWorld();
    const Region* region = PanelViewedRegion();
    if (region && world.unitClasses) {
        const std::uint32_t filter = list->listFilter;
        const std::uint32_t mask = MaskOf(filter);
        const int techLimit = int(std::trunc(region->techlevel));
        const std::int32_t localSlot = world.simulation.localSlot;
        std::lock_guard lock(world.Lock(WorldLock::ResearchLists));
        const std::vector<bool> inResearch =
            (filter & kInResearch) ? DesignsInResearch(world, *region) : std::vector<bool>(kUnitClassCount, false);
        for (std::int32_t c = 0; c < kUnitClassCount; ++c) {
            const UnitClass& cls = world.unitClasses[c];
            if (!IsListableClass(cls) || cls.IsFacility() || !cls.IsMissile()) continue;
            if (!(AvailabilityBits(cls, std::size_t(c), *region, filter, techLimit, inResearch) & mask)) continue;
            // A missile is listed in every launch group its carrier bits name.
            for (int s = 0; s < kLaunchGroups; ++s) {
                if (!(cls.carrierMask & (1u << s))) continue;
                if (fill.Wants(s)) fill.Add(s, -cls.WeightedScore(localSlot), std::uint32_t(c));
                else fill.buckets().Count(s);
            }
        }
    }
    fill.AddGroupRows(kLaunchGroups, header, rowLayout, true);
    fill.Finish();
}

namespace {

// The map editor's counters of the class rows: every class's active and reserve units around the
// selected hex, zeroed first. The game keeps the same counters on the simulation thread, so this
// runs only in the editor, where no simulation runs.
void CountEditorUnits(World& world, const Hex* selected, std::int32_t viewedSlot, std::int32_t scope) {
    for (std::int32_t c = 0; c < kUnitClassCount; ++c) {
        world.unitClasses[c].localActive = 0;
        world.unitClasses[c].localReserve = 0;
    }
    // The hex at index 0 stands for no selection, as does a pointer to no hex of this map.
    if (!selected || HexIndexOf(world, *selected) <= 0) return;
    std::lock_guard lock(world.Lock(WorldLock::UnitList));
    for (const Unit* unit : world.units) {
        if ((unit->x == 0 && unit->y == 0) || IsDestroyed(*unit) || unit->classId == 0) continue;
        if (unit->unitFlags & kUnitUnregistered) continue;
        const Hex* hex = HexAtPacked(world, unit->PackedPosition());
        UnitClass* cls = UnitClassRowAt(world, unit->classId);
        if (!hex || !cls) continue;
        if (scope < 2 && hex->presenceBits != selected->presenceBits) continue;
        if (scope < 1 && hex->ownerSlot != viewedSlot) continue;
        std::uint16_t& counter =
            (unit->confirmedOrder.orderState & kOrderStateInactive) ? cls->localReserve : cls->localActive;
        if (counter < 0xFFFF) ++counter;
    }
}

// Whether the viewed region may build facility class `c` in a running game: it knows the class
// and every prerequisite tech of a category.
bool RegionMayBuildFacility(const World& world, const UnitClass& cls, std::int32_t c, const Region& region) {
    if (c >= world.simulation.unitClassCount) return false;
    for (const std::int32_t p : cls.prerequisites) {
        const Tech* tech = DefinedTechAt(world, p);
        if (tech && !tech->knownBy.Has(region.slotIndex)) return false;
    }
    return cls.knownBy.Has(region.slotIndex);
}

std::uint32_t SiteGroupBits(const UnitClass& cls) {
    const std::uint8_t site = cls.complexKinds;
    if (site == 0) return kSiteGroupBit << 3;
    std::uint32_t bits = 0;
    if (site & 0x1) bits |= kSiteGroupBit;
    if (site & (0x2 | 0x8)) bits |= kSiteGroupBit << 1;
    if (site & 0x4) bits |= kSiteGroupBit << 2;
    return bits;
}

}  // namespace

void InterfaceState::FillFacilityClassList(OBLISTBOX* list, std::int32_t groupedFlag) {
    if (!list) return;
    const bool grouped = groupedFlag != 0;
    PanelListFill fill(*list, 16, grouped);
    World& world = TheWorld();
    if (!world.unitClasses) {
        fill.Finish();
        return;
    }
    const std::uint32_t filter = list->listFilter;
    const std::uint32_t mask = MaskOf(filter);
    const std::uint32_t mode = GameUiMode();
    const bool running = mode == kGameUiRunning;
    const std::int32_t viewedSlot = contextRegionSlot;
    if (mode == kGameUiMapEditor && (filter & kEditorCount))
        CountEditorUnits(world, selectedHex, viewedSlot, TheGameUi().panelListMode);
    // In a running game a viewed slot names a region whose designs decide; a negative one skips
    // those tests, while one beyond the table or empty has none to build.
    const Region* region = viewedSlot >= 0 ? PanelViewedRegion() : nullptr;
    if (running && viewedSlot >= 0 && !region) {
        fill.Finish();
        return;
    }
    const std::int32_t department = currentDepartment;
    for (std::int32_t c = 0; c < kUnitClassCount; ++c) {
        const UnitClass& cls = world.unitClasses[c];
        if (!cls.InUse() || cls.baseQuantity == 0 || !cls.IsFacility()) continue;
        if (running) {
            if (cls.classFlags2 & UnitClass::ClassFlag2::notOrderable) continue;
            if (region && c != 0 && !RegionMayBuildFacility(world, cls, c, *region)) continue;
        }
        std::uint32_t bits = kAnyFacility | SiteGroupBits(cls);
        if ((filter & kActiveAround) && cls.localActive > 0) bits |= kActiveAround;
        if ((filter & kOfDepartment) && department >= 1 && department <= 7 &&
            ThePanelListServices().ClassServesDepartment(cls, selectedProductionItem, department - 1))
            bits |= kOfDepartment;
        for (int k = 0; k < (grouped ? kSiteGroups : 1); ++k) {
            if (grouped && !(bits & (kSiteGroupBit << k))) continue;
            if (!(bits & mask)) continue;
            if (list->listMode == 0) fill.AddText(k, StrEmpty(cls.name) ? kNoName : StrGet(cls.name), std::uint32_t(c));
            else fill.Add(k, -float(c), std::uint32_t(c));
        }
    }
    fill.AddGroupRows(kSiteGroups, list->headerScreen, list->rowScreen, true);
    fill.Finish();
}

}  // namespace vt
