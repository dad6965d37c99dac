#include "screens/popup_lists.h"

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

void LayoutPopupListBoxes(HapScreen& screen) {
    HapObject* root = screen.root;
    if (!root) return;
    auto find = [root](const char* name) { return root->FindByName(name, -1); };
    std::int32_t height = 0;
    if (HapObject* head = find("LB0"); head && !head->IsHidden()) height = head->obRect.Height();
    auto place = [&](HapObject* object, bool evenHidden) {
        auto* list = dynamic_cast<OBLISTBOX*>(object);
        if (!list || (!evenHidden && list->IsHidden())) return;
        const std::int32_t rows = list->StackRows();
        list->obRect.y0 = height;
        list->obRect.y1 = height + rows;
        height += rows;
    };
    // The first list keeps its room even while hidden: the pop-up's frame is drawn around it.
    place(find("LB1"), true);
    place(find("LB2"), false);
    place(find("LB3"), false);
    if (HapObject* box = find("BOX3"); box && !box->IsHidden()) {
        const std::int32_t h = box->obRect.Height();
        box->obRect.y0 = height;
        box->obRect.y1 = height + h;
        height += h;
    }
    root->obRect.y1 = root->obRect.y0 + height;
    root->Invalidate();
}

void SetPortraitImage(std::int32_t personIndex, HapObject* object, std::int32_t frame) {
    auto* picture = dynamic_cast<OBDDBITMAP*>(object);
    const World& world = TheWorld();
    if (!picture || !world.persons || personIndex < 0 || personIndex >= kPersonCount) return;
    const bool hiRes = TheAppSettings().Has(AppSettings::SettingFlag::Ubitshires);
    picture->textures[0] = world.persons[personIndex].Portrait(hiRes);
    picture->bitmap.currframe = std::int32_t((std::uint32_t(picture->bitmap.currframe) & 0xFFFF0000u) | std::uint16_t(frame));
    picture->Invalidate();
}

void RefreshOpenScreen() {
    GameUi& ui = TheGameUi();
    // List boxes first, then the others, each screen once; a hidden root refreshes nothing. The
    // refresh flag is taken by the pass, or here when nothing is shown.
    if (ui.activeRoot) ui.RefreshScreenObjects(ui.activeRoot, 0);
    else TheInterface().refreshFlag.Take();
}

}  // namespace vt
