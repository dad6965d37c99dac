// The land department's site lists: the hexes that carry a complex facility, in three groups of
// site, by hex name, as text rows or as rows of the groups' layouts.
#include <mutex>
#include <string>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/hex_name_text.h"
#include "screens/panel_list_frame.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kSiteHeaderLayout = "LAN1_LB0";
constexpr const char* kSiteRowLayouts[3] = {"LAN1_LB1", "LAN1_LB2", "LAN1_LB3"};
constexpr int kShownSiteGroups = 3;  // group 3 is counted, never shown
constexpr const char* kUnnamedHexKey = "~~~";

int SiteGroupOf(std::uint8_t siteFlags) {
    int group = 3;
    if (siteFlags & 0x1) group = 0;
    if (siteFlags & 0xA) group = 1;
    if (siteFlags & 0x4) group = 2;
    return group;
}

}  // namespace

void InterfaceState::FillLandPanelLists(OBLISTBOX* list, std::int32_t ownerSlot, std::int32_t originSlot,
                                        std::int32_t textRows) {
    if (!list) return;
    // Looked up at each fill: layouts are loaded and freed with the screens.
    HapScreen* header = FindHap(kSiteHeaderLayout);
    PanelListFill fill(*list, 16, true);
    World& world = TheWorld();
    const std::int32_t scope = TheGameUi().panelListMode;
    {
        // The simulation thread adds and removes units under this lock; hex names are copied under
        // the name pool's own.
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* each : world.units) {
            const Unit& unit = *each;
            if (!(unit.unitFlags & kUnitFacility) || IsDestroyed(unit) || unit.classId == 0) continue;
            if (unit.x == 0 && unit.y == 0) continue;
            const UnitClass* cls = UnitClassAt(unit.classId);
            if (!cls || !(cls->classFlags2 & UnitClass::ClassFlag2::complex)) continue;
            if (scope < 2 && originSlot >= 0 && unit.originSlot != originSlot) continue;
            if (scope < 1 && ownerSlot >= 0 && unit.ownerSlot != ownerSlot) continue;
            const Hex* hex = HexAtPacked(world, unit.PackedPosition());
            if (!hex) continue;
            const int group = SiteGroupOf(cls->complexKinds);
            if (fill.Wants(group)) {
                char name[128];
                fill.buckets().InsertText(group, hex->CopyName(name, sizeof name) ? name : kUnnamedHexKey,
                                          HexInterfaceWord(hex));
            }
            fill.buckets().Count(group);
        }
    }
    for (int g = 0; g < kShownSiteGroups; ++g) {
        if (header) AddPanelHeaderRow(*list, header, g);
        if (!fill.Wants(g)) continue;
        HapScreen* rows = textRows ? nullptr : FindHap(kSiteRowLayouts[g]);
        fill.buckets().ForEach(g, [&](std::uint32_t word) {
            if (!textRows) {
                fill.AddRow(rows, std::int32_t(word), false);
                return;
            }
            const Hex* hex = ResolveHexWord(word);
            const std::string text = hex ? FormatHexNameText(world, *hex) : std::string();
            list->AddTextRow(text.c_str(), std::int32_t(word), 0, 0, false, false, true, nullptr);
        });
    }
    fill.FinishWithoutSelection();
}

}  // namespace vt
