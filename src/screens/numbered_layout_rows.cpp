// The rows of a drop-down list: one copy of the row layout per number, the highest on top.
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "platform/log.h"
#include "screens/layout_row_lists.h"
#include "screens/panel_list_frame.h"

namespace vt {

void FillNumberedLayoutRows(OBLISTBOX* list, HapScreen* rowLayout, std::int32_t count) {
    if (!list) return;
    PanelListFill fill(*list, 0, false);
    // The count comes from a layout file: a wild one would build rows without end.
    if (count > kMaxNumberedLayoutRows) {
        LogLine("A drop-down list refused %d rows of layout \"%s\" (at most %d)", count,
                rowLayout && !StrEmpty(rowLayout->hapname) ? rowLayout->hapname.get() : "", kMaxNumberedLayoutRows);
        count = 0;
    }
    if (rowLayout)
        for (std::int32_t i = count - 1; i >= 0; --i) fill.AddRow(rowLayout, i, true);
    fill.FinishWithoutSelection();
}

}  // namespace vt
