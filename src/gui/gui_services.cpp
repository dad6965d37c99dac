/*
 * Forwards the toolkit's requests to the game UI controller, the options and the application, with
 * no checks of its own. Callers reach it through TheGuiServices, which hands out the object
 * g_services points to or, while that is null, a default one made on the first call.
 * ScopedGuiServices swaps that pointer for the length of a scope, so that the toolkit can run
 * against a substitute.
 */
#include "gui/gui_services.h"

#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"

namespace vt {

namespace {

// The options colour that dims the game behind an ordinary window.
constexpr int kWindowBackdropColourEntry = 19;

GuiServices* g_services = nullptr;

}  // namespace

std::int32_t GuiServices::OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y,
                                     std::uint32_t colour, const Rect& frame) {
    return TheGameUi().OpenWindow(root, kind, x, y, colour, frame.x0, frame.y0, frame.x1, frame.y1);
}

void GuiServices::CloseWindow(HapObject* root, std::int32_t noReopen, HapScreen* screen) {
    TheGameUi().CloseWindow(root, noReopen, screen);
}

HapScreen* GuiServices::ClosePopupMenus(std::int32_t arg) { return TheGameUi().ClosePopupMenus(arg); }

std::uint32_t GuiServices::WindowBackdropColour() { return TheOptions().optioncolors[kWindowBackdropColourEntry]; }

std::int32_t GuiServices::MouseX() { return TheGameUi().mouseX; }
std::int32_t GuiServices::MouseY() { return TheGameUi().mouseY; }

Rect GuiServices::ScreenRect() {
    const IntRect& client = TheApplication().clientRect;
    return Rect{client.left, client.top, client.right, client.bottom};
}

void GuiServices::RefreshObject(HapScreen& screen, HapObject* object) { RefreshDisplayObject(screen, object); }

GuiServices& TheGuiServices() {
    static GuiServices* game = new GuiServices;  // outlives every screen
    return g_services ? *g_services : *game;
}

// Scopes may nest: each remembers the pointer it replaced, so they must end in the reverse order
// of their start, and `services` must outlive its scope.
ScopedGuiServices::ScopedGuiServices(GuiServices& services) : previous_(g_services) { g_services = &services; }
ScopedGuiServices::~ScopedGuiServices() { g_services = previous_; }

}  // namespace vt
