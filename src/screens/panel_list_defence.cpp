// The defence department's facility list: the sites of a region (or of all) in three defence
// groups by the unit types their classes host, or by theatre, under a summary row, with the
// facilities on the selected hex selected.
#include <mutex>
#include <vector>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kSummaryLayout = "DEF1_LB2_ALL";
constexpr const char* kUnnamedHexKey = "~~~";
constexpr std::uint32_t kByTheatre = 0x100;
constexpr std::uint32_t kShowsBases = 0x2;
constexpr std::uint8_t kDefenceSite = 0x4;  // site flag of the defence list's facilities
// The unit types of each movement type among the hosted types of a class.
constexpr std::uint32_t kHostedTypeMasks[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};
constexpr std::uint32_t kAnyHostedType = 0x1FFFFF;

std::int32_t DefenceGroupOf(const UnitClass& cls, std::int32_t movementType) {
    const bool eligible = (cls.classFlags2 & UnitClass::ClassFlag2::base) && cls.facilityRole == 0;
    const bool hosts = cls.aircraftCapacity != 0;
    // A movement type outside 0..3 (the screens pass a panel value) counts as none.
    if (movementType < 0 || movementType > 3) {
        if (eligible && hosts && (cls.hostedTypes & kAnyHostedType)) return 0;
        return eligible && hosts ? 1 : 2;
    }
    if (eligible && hosts && (cls.hostedTypes & kHostedTypeMasks[movementType])) return 0;
    if (eligible && hosts) {
        std::int32_t baseType = 0;
        if (cls.classFlags2 & UnitClass::ClassFlag2::navalBase) baseType = 2;
        else if (cls.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) baseType = 1;
        if (baseType == movementType) return 1;
    }
    return hosts ? -1 : 2;
}

}  // namespace

void InterfaceState::FillDefencePanelList(OBLISTBOX* list, std::int32_t regionFilter, std::int32_t movementType) {
    if (!list) return;
    // Looked up at each fill: layouts are loaded and freed with the screens.
    HapScreen* summary = FindHap(kSummaryLayout);
    const std::uint32_t filter = list->listFilter ? list->listFilter : 0xFFFFFFFFu;
    PanelListFill fill(*list, 32, true);
    World& world = TheWorld();
    const bool ownerOnly = TheGameUi().panelListMode < 1 && regionFilter >= 0;
    std::vector<std::uint32_t> onSelectedHex;
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* each : world.units) {
            const Unit& unit = *each;
            if (!(unit.unitFlags & kUnitFacility) || IsDestroyed(unit) || unit.classId == 0) continue;
            if (unit.x == 0 && unit.y == 0) continue;
            if (ownerOnly && unit.ownerSlot != regionFilter) continue;
            const UnitClass* cls = UnitClassAt(unit.classId);
            if (!cls || !(cls->complexKinds & kDefenceSite)) continue;
            const std::int32_t g = DefenceGroupOf(*cls, movementType);
            if (g < 0 || !(filter & (1u << g))) continue;
            const Hex* hex = HexAtPacked(world, unit.PackedPosition());
            const int key = (filter & kByTheatre) ? (hex ? hex->Theatre() : 0) : g;
            fill.buckets().Count(key);
            if (!fill.Wants(key)) continue;
            char name[128];
            const std::uint32_t word = UnitInterfaceWord(&unit);
            fill.buckets().InsertText(key, hex && hex->CopyName(name, sizeof name) ? name : kUnnamedHexKey, word);
            if (hex && hex == selectedHex) onSelectedHex.push_back(word);
        }
    }
    if (summary) fill.AddRow(summary, (filter & kShowsBases) ? 1 : 0, false);
    for (int k = 0; k < GroupBuckets::kGroups; ++k) {
        if (fill.buckets().CountOf(k) == 0) continue;
        AddPanelHeaderRow(*list, list->headerScreen, k);
        if (!fill.Wants(k) || !list->rowScreen) continue;
        fill.buckets().ForEach(k, [&](std::uint32_t word) {
            HapObject* row = fill.AddRow(list->rowScreen, std::int32_t(word), false);
            for (const std::uint32_t selected : onSelectedHex)
                if (row && selected == word) list->SelectRow(row, true, true);
        });
    }
    fill.FinishWithoutSelection();
}

}  // namespace vt
