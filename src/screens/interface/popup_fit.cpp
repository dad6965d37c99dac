// A pop-up menu sized to the list it shows.
#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "screens/interface_state.h"

namespace vt {

void InterfaceState::FitPopupToList(HapObject* root, OBLISTBOX* list, std::int32_t rows, std::int32_t height) {
    if (!list) return;
    const std::int32_t stacked = list->StackRows();
    const std::int32_t count = list->GetRowCount();
    // With `rows` 10 and `height` 200, an empty list gets 0, 9 rows their stacked height, 10 or
    // more 200.
    const std::int32_t wanted = count == 0 ? 0 : count < rows ? stacked : height;
    // Measured before y1 moves, since the root must change by the same signed amount.
    const std::int32_t change = wanted - list->obRect.Height();
    if (change == 0) return;
    list->obRect.y1 = list->obRect.y0 + wanted;
    list->Layout();
    list->Invalidate();
    // A root that is the list itself has already been resized.
    if (!root || root == list) return;
    root->obRect.y1 += change;
    root->Invalidate();
}

}  // namespace vt
