// The cabinet priorities of the open department's seat, by name, as layout rows.
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/layout_row_lists.h"
#include "screens/panel_list_frame.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kCabinetHeaderGroups = 16;
constexpr int kNoPriorityText = 51;  // localphrases

}  // namespace

void FillCabinetPriorityList(OBLISTBOX* list) {
    InterfaceState& ui = TheInterface();
    if (!list || ui.currentDepartment == 0) return;
    HapScreen* header = list->headerScreen;
    PanelListFill fill(*list, 0, header != nullptr);
    const World& world = TheWorld();
    const int seat = ui.GetDepartmentCabinetSeat();
    const Region* local = world.localRegion;
    // The priorities asked for (the word their switches post), chosen ones first.
    const std::uint32_t chosen = local ? local->pendingState.cabinetSeats[seat].postRequests : 0;
    // With headers the priorities are the first group's, collected only while it is open.
    if (fill.Wants(0)) {
        for (const bool takeChosen : {true, false}) {
            for (int i = 0; i < kCabinetEntries; ++i) {
                const CabinetPriority& p = world.cabinetPriorities[seat][i];
                if (p.priorityBit == 0 || StrEmpty(p.texts[0])) continue;
                if (((chosen >> i) & 1) != std::uint32_t(takeChosen)) continue;
                fill.buckets().InsertText(0, p.texts[0].get(), std::uint32_t(i));
            }
        }
    }
    fill.AddGroupRows(kCabinetHeaderGroups, header, list->rowScreen, true);
    fill.Finish();
    if (list->IsEmpty()) {
        fill.AddPlaceholderRow(LocalizedText("localphrases", kNoPriorityText));
    } else if (!list->NextSelectedRow(nullptr)) {
        if (HapObject* first = list->NextCheckableRow(nullptr)) list->SelectRow(first, false, true);
    }
}

}  // namespace vt
