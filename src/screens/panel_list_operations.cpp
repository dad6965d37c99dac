// The operations department's lists: a region's hotspots by the names of their hexes, its covert
// units and its three programme rows.
#include <mutex>
#include <vector>

#include "ai/hotspot.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kHeaderLayout = "OPS1_LB1";
constexpr const char* kHotspotRowLayout = "OPS1_LB2";
constexpr const char* kCovertUnitRowLayout = "OPS1_LB4";
constexpr const char* kProgrammeRowLayout = "OPS1_LB5";
constexpr const char* kUnnamedHexKey = "~~~";  // after every name
constexpr int kHotspotGroup = 0;
constexpr int kCovertUnitGroup = 2;
constexpr int kProgrammeGroup = 3;
// The programme rows' ids, which their layout shows as the three programmes.
constexpr std::uint32_t kProgrammeRows[] = {10, 11, 12};

// The map hexes of the region's hotspots, in list order. A hotspot at (0, 0) is switched off; one
// whose position lies off the map (a game image keeps any position) is treated alike.
std::vector<const Hex*> HotspotHexes(World& world, std::int32_t region) {
    std::vector<const Hex*> hexes;
    if (region < 0 || region >= kRegionSlots || world.mapHeader.width <= 0) return hexes;
    // AI workers and scenario actions add and remove hotspots under this leaf lock, so the hex
    // names (which take the name pool's lock) are read after it.
    std::lock_guard lock(world.Lock(WorldLock::Hotspots));
    for (const Hotspot* h : world.hotspotLists[region]) {
        if (h->hex.x == 0 && h->hex.y == 0) continue;
        if (const Hex* hex = HexAt(world, h->hex.x % world.mapHeader.width, h->hex.y)) hexes.push_back(hex);
    }
    return hexes;
}

// Each hotspot counted in `group` and, when the group is wanted, keyed by its hex's name.
void AddHotspots(PanelListFill& fill, World& world, std::int32_t region, int group) {
    for (const Hex* hex : HotspotHexes(world, region)) {
        if (!fill.Wants(group)) {
            fill.buckets().Count(group);
            continue;
        }
        char name[128];
        fill.AddText(group, hex->CopyName(name, sizeof name) ? name : kUnnamedHexKey, HexInterfaceWord(hex));
    }
}

bool IsListedCovertUnit(const Unit& unit, std::int32_t region) {
    return unit.ownerSlot == region && (unit.unitFlags & kUnitCovert) && !IsDestroyed(unit) && unit.classId != 0 &&
           !(unit.pendingOrder.orderState & kOrderStateInactive) && !(unit.x == 0 && unit.y == 0);
}

}  // namespace

void InterfaceState::FillOperationsPanelLists(OBLISTBOX* list, std::int32_t region) {
    if (!list) return;
    // Looked up at each fill: layouts are loaded and freed with the screens.
    HapScreen* header = FindHap(kHeaderLayout);
    PanelListFill fill(*list, 16, true);
    World& world = TheWorld();
    AddHotspots(fill, world, region, kHotspotGroup);
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* unit : world.units)
            if (IsListedCovertUnit(*unit, region))
                fill.Add(kCovertUnitGroup, -float(unit->ordinal), UnitInterfaceWord(unit));
    }
    // The programme group's count is the region's stock of its three programmes, not a count of rows.
    std::uint32_t stock = 0;
    if (const Region* r = world.RegionAtSlot(region))
        for (const std::uint16_t n : r->programmeStock) stock += n;
    fill.buckets().SetCount(kProgrammeGroup, stock);
    if (fill.IsOpen(kProgrammeGroup))
        for (const std::uint32_t row : kProgrammeRows) fill.buckets().Insert(kProgrammeGroup, float(row), row);

    const struct {
        int group;
        const char* rowLayout;
    } shown[] = {{kHotspotGroup, kHotspotRowLayout},
                 {kCovertUnitGroup, kCovertUnitRowLayout},
                 {kProgrammeGroup, kProgrammeRowLayout}};
    for (const auto& [group, rowLayout] : shown) {
        AddPanelHeaderRow(*list, header, group);
        if (fill.IsOpen(group)) fill.AddBucketRows(group, FindHap(rowLayout), true);
    }
    fill.Finish();
}

void InterfaceState::FillHotspotList(OBLISTBOX* list, std::int32_t region) {
    if (!list) return;
    PanelListFill fill(*list, 16, false);
    AddHotspots(fill, TheWorld(), region, 0);
    fill.AddBucketRows(0, list->rowScreen, true);
    fill.Finish();
}

}  // namespace vt
