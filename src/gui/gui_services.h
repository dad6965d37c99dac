// What the GUI toolkit asks of the game UI controller: windows opened and closed on the active root,
// the pop-up menus closed, the backdrop colour of ordinary windows and the mouse position. The
// game's own services call the controller; tests install recording doubles with
// ScopedGuiServices. Everything here runs on the window thread.
#pragma once

#include <cstdint>

#include "gui/rect.h"

namespace vt {

class HapObject;
class HapScreen;

// Window kinds given to OpenWindow.
inline constexpr std::uint32_t kWindowKindOrdinary = 0;
inline constexpr std::uint32_t kWindowKindPopupMenu = 0x80;
// A press on the backdrop beside such a window is refused with a sound instead of closing it.
inline constexpr std::uint32_t kWindowKindRefusesClicks = 0x02;
// While it is the last window opened, no other window opens.
inline constexpr std::uint32_t kWindowKindBlocksOthers = 0x04;
// Focus, hover and the map's drag stay; its backdrop frame lets clicks through.
inline constexpr std::uint32_t kWindowKindLeavesInput = 0x40;
// Pop-up menus and tool-tips (kWindowKindPopupMenu is one): the other windows stay open.
inline constexpr std::uint32_t kWindowKindKeepsOthers = 0x80;
// Written over a window's kind by the screens for a window that must be answered: ESC leaves it open.
inline constexpr std::uint32_t kWindowKindMustAnswer = 6;

class GuiServices {
public:
    virtual ~GuiServices() = default;

    // Opens `root` as a window at (x, y) over a backdrop frame of `frame` filled with `colour`
    // (0: none); 0, or a failure code when refused.
    virtual std::int32_t OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y,
                                    std::uint32_t colour, const Rect& frame);
    virtual void CloseWindow(HapObject* root, std::int32_t noReopen, HapScreen* screen);
    // Closes every open pop-up menu; the screen of the first one closed, or null.
    virtual HapScreen* ClosePopupMenus(std::int32_t arg);
    // The backdrop colour of windows that are not pop-up menus (an options colour).
    virtual std::uint32_t WindowBackdropColour();
    virtual std::int32_t MouseX();
    virtual std::int32_t MouseY();
    // The screen (the window's client area) windows are placed in.
    virtual Rect ScreenRect();
    // What a screen's object shows of the game, refreshed by the screens' display refresh
    // (HapScreen::OnRefreshObject of every layout without a refresh of its own).
    virtual void RefreshObject(HapScreen& screen, HapObject* object);
};

GuiServices& TheGuiServices();

class ScopedGuiServices {
public:
    explicit ScopedGuiServices(GuiServices& services);
    ~ScopedGuiServices();
    ScopedGuiServices(const ScopedGuiServices&) = delete;
    ScopedGuiServices& operator=(const ScopedGuiServices&) = delete;

private:
    GuiServices* previous_;
};

}  // namespace vt
