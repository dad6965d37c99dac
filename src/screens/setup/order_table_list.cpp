// The order menus' list: the orders of the orders table offered to every unit, in table order.
#include <cstdint>
#include <cstring>

#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "screens/layout_row_lists.h"
#include "screens/panel_list_frame.h"
#include "world/world.h"

namespace vt {

namespace {

// Bit 17 of an order's first bit block: the order stands in the order menus.
constexpr std::uint32_t kOrderInMenus = 0x20000;

}  // namespace

void FillOrderTableList(OBLISTBOX* list, std::int32_t, HapScreen* rowLayout) {
    if (!list) return;
    const World& world = TheWorld();
    HapScreen* layout = rowLayout ? rowLayout : list->rowScreen;
    PanelListFill fill(*list, 0, false);
    for (std::int32_t order = 0; order < kOrderRows; ++order) {
        const OrderRow& row = world.orderRows[order];
        if (StrEmpty(row.name) || (order != 0 && !(row.flags20 & kOrderInMenus))) continue;
        if (layout) {
            fill.AddRow(layout, order, false);
        } else {
            const char* name = StrGet(row.name);
            list->AddTextRow(name, order, 0, std::int32_t(std::strlen(name)), false, true, true, nullptr);
        }
    }
    fill.Finish();
    if (!list->NextSelectedRow(nullptr))
        if (HapObject* first = list->NextCheckableRow(nullptr)) list->SelectRow(first, false, true);
}

}  // namespace vt
