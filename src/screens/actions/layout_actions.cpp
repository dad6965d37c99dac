// Buttons that open layouts: a layout named by the object's obUdefxp text, placed centred, at the
// mouse or beside the object; the map's pop-up menus; the general pop-up menu over the clicked
// object; and the codes that only close pop-up menus, keep one open or ask for a refresh.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/rect.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

using SF = HapScreenFields::ScreenFlag;

// A window position that asks for the centre (a pop-up menu: the mouse).
constexpr std::int32_t kAtMouseOrCentred = -1;
// Placement digit 2 opens the layout this far left of the object, whatever the layout's width.
constexpr std::int32_t kLeftPlacementWidth = 282;
// The department and sub-tab the hex pop-up menu shows beside it.
constexpr std::int32_t kHexMenuDepartment = 5;
constexpr std::int32_t kHexMenuSubTab = 1;

// The layout name the object carries as its own text, or null: the guarded codes read only a
// text the object owns (one a layout gave it), never one it shares with a template.
const char* OwnLayoutName(const HapObject& object) {
    if (!(object.runFlags & RunFlag::ownsUdefxp) || StrEmpty(object.obUdefxp)) return nullptr;
    return StrGet(object.obUdefxp);
}

Rect ScreenRectOf(HapObject& object) {
    Rect r{};
    object.GetScreenRect(r);
    return r;
}

bool IsPopupMenuLayout(const char* name) {
    const HapScreen* screen = TheEventServices().FindLayout(name);
    return screen && (screen->screenFlags & SF::bpopupmenu);
}

// 0x00C: the named layout in the mode of the first context value, centred (a pop-up menu at the
// mouse).
void OpenNamedLayout(ActionContext& c) {
    const char* name = OwnLayoutName(*c.object);
    if (!name) return;
    TheEventServices().OpenLayoutAt(name, c.context0, kAtMouseOrCentred, kAtMouseOrCentred, kKeepCurrent, 0);
}

// 0x010: the general pop-up menu over the clicked object, from its top-left corner. Its mode is
// the object's interface word, which resolves to none once the object is freed (its layout
// released while the menu is still open); the menu's actions read the opener's mode.
void OpenGeneralPopupMenu(ActionContext& c) {
    if (!OwnLayoutName(*c.object)) return;
    TheInterface().popupOpenerMode = std::uint32_t(c.screenMode);
    const Rect r = ScreenRectOf(*c.object);
    const auto objectWord = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, c.object));
    TheEventServices().OpenLayoutAt("POPUPMENU", objectWord, r.x0, r.y0, kKeepCurrent, 0);
}

// The map's pop-up menus: in the mode of obUdef, at the mouse.
void OpenMapMenu(const ActionContext& c, const char* name) {
    TheEventServices().OpenLayoutAt(name, c.object->obUdef, kAtMouseOrCentred, kAtMouseOrCentred, kKeepCurrent, 0);
}
void OpenMapMenu(ActionContext& c) { OpenMapMenu(c, "POPUPMENUMAP"); }
void OpenMapMenuB(ActionContext& c) { OpenMapMenu(c, "POPUPMENUMAPB"); }
void OpenMapMenuF(ActionContext& c) { OpenMapMenu(c, "POPUPMENUMAPF"); }
void OpenHexMenu(ActionContext& c) {
    TheInterface().OpenDepartment(kHexMenuDepartment, kHexMenuSubTab);
    OpenMapMenu(c, "POPUPMENUMAPH");
}

// 0x037: the named layout beside the object, by the placement digit its text carried: 1 to the
// right, 2 to the left, 3 over the object's corner, anything else above it (bottom edge on the
// object's top). Its root's obUdef is 0 and its mode the first context value.
void OpenLayoutBesideObject(ActionContext& c) {
    const char* name = OwnLayoutName(*c.object);
    if (!name) return;
    const Rect r = ScreenRectOf(*c.object);
    std::int32_t x = r.x0;
    std::int32_t anchorBottom = 0;
    switch (c.object->udefSuffix) {
        case 1: x = r.x1; break;
        case 2:
            x = r.x0 - kLeftPlacementWidth;
            // Left of an object near the screen's left edge: a pop-up menu takes the mouse's x for
            // the negative one, any other layout stays on the screen (and -1 would centre it).
            if (x < 0 && !IsPopupMenuLayout(name)) x = 0;
            break;
        case 3: break;
        default: anchorBottom = 1; break;
    }
    TheEventServices().OpenLayoutAt(name, c.context0, x, r.y0, 0, anchorBottom);
}

void ClosePopupMenus(ActionContext&) { TheEventServices().ClosePopupMenus(0); }

void KeepPopupMenuOpen(ActionContext& c) { c.keepOpen = true; }

// Clicked or changed for the refresh the frame's exit brings, and nothing else.
void RefreshOnly(ActionContext&) {}

constexpr std::int32_t kRefreshOnlyClicks[] = {0x09A, 0x208, 0x416, 0x466, 0x49E, 0x56F, 0x572, 0x58B, 0x757, 0x87F, 0xA67};
constexpr std::int32_t kRefreshOnlyChanges[] = {0x001, 0x02F, 0x9F8};

}  // namespace

void RegisterLayoutActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x00C, OpenNamedLayout);
    click.Register(0x00E, ClosePopupMenus);
    click.Register(0x010, OpenGeneralPopupMenu);
    click.Register(0x012, OpenMapMenu);
    click.Register(0x014, OpenMapMenuB);
    click.Register(0x015, OpenMapMenuF);
    click.Register(0x029, OpenHexMenu);
    click.Register(0x037, OpenLayoutBesideObject);
    click.Register(0x09F, KeepPopupMenuOpen);
    for (std::int32_t code : kRefreshOnlyClicks) click.Register(code, RefreshOnly);
    for (std::int32_t code : kRefreshOnlyChanges) tables.change.Register(code, RefreshOnly);
}

}  // namespace vt
