// The screen of one layout: it owns the layout's object tree, shows it in a container or opens it
// as a window, sets up and refreshes its objects and hears every event of the objects it owns.
// Layout files create one per HAPS section; the fields the section sets sit in one plain block,
// HapScreenFields, which the layout schema addresses by byte offset. The game's screens derive
// from HapScreen and override the per-object hooks (OnInitObject ... OnDeferredTask); the base
// hooks do nothing, but for OnRefreshObject, which shows the game's values through
// GuiServices::RefreshObject. Everything here runs on the window thread.
#pragma once

#include <cstdint>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

class HapObject;

struct HapScreenFields {
    StrRef hapname;        // the layout's name; screens made by the program have none
    std::uint32_t screenFlags;
    // The screen whose object is the default container, and that object's name. The names stay
    // after they are resolved, so that writing the layout gives them back.
    StrRef defaultparhap;
    StrRef defaultparob;
    StrRef buildnotes;     // free text of the layout's author

    struct ScreenFlag {
        enum : std::uint32_t {
            autorefresh = 0x1,        // the controller refreshes the screen every frame
            refreshRequested = 0x2,   // refreshed once by the controller
            windowState = 0x4,        // the controller's
            bpopupmenu = 0x8,         // a pop-up menu: opened at the mouse, never anchored
            needsInit = 0x10,         // set when the layout was loaded, cleared by InitObjects
            attaching = 0x20,         // Show is attaching and initialising the screen
            autoHideShown = 0x40,
            autoHidePinned = 0x80,    // HideAutoHidePanels leaves it alone unless asked to unpin
            autoHideRequested = 0x100,
        };
    };

    // Frees every string of the block.
    void ReleaseStrings();
};

// The codes of HapScreen::OnNotify.
struct ScreenNotice {
    enum : std::int32_t {
        controlReleased = 1,   // CTRL released during a game (to the topmost window's screen)
        emptyEntryEscape = 2,  // ESC in an empty text entry
        closed = 3,            // HapScreen::Close, once the window is closed
        sortHeaderClicked = 4, // a list's sort header; arg the list's obAction
        subLayoutCopied = 99,  // a sub-layout goes into a row or cell; arg its width
    };
};

class HapScreen : public HapScreenFields {
public:
    HapScreen();
    // Frees the layout block's strings and the context list; the tree is not the screen's to free
    // (DestroyLayoutScreens frees the trees of the screens read from files).
    virtual ~HapScreen();
    HapScreen(const HapScreen&) = delete;
    HapScreen& operator=(const HapScreen&) = delete;

    // The block the layout schema reads into and writes from.
    HapScreenFields& LayoutFields() { return *this; }
    const HapScreenFields& LayoutFields() const { return *this; }

    // ---- Showing and opening ----
    // Attaches the root to `container` (null: the default container), initialising the objects
    // when it was not there yet, and refreshes them. mode kKeepCurrent keeps the mode. This
    // screen, or null when it has no root or the container is in its own tree (WouldHoldItself).
    virtual HapScreen* Show(std::int32_t mode, HapObject* container);
    // Whether `object` is the root or one of the objects below it.
    bool HoldsObject(const HapObject* object) const;
    // True, with a log line, when the container Show would attach the root to (`container`, else
    // the default container, else the last one) is the root or below it: the layout would be
    // attached below itself and every walk of the tree would loop, so Show refuses it.
    bool WouldHoldItself(const HapObject* container) const;
    virtual void AttachTo(HapObject* container);
    virtual void InitObjects();
    virtual void Refresh();
    // Opens the root as a window at (x, y), moved left and up to end inside the screen; pop-up
    // menus at a negative coordinate open at the mouse. `list` (null: none) is copied into the
    // context list. This screen, or null when it has no root.
    virtual HapScreen* OpenAt(std::int32_t mode, const IntrusiveList<SortItem>* list, std::int32_t x, std::int32_t y);
    virtual void Close(std::int32_t arg);
    // Raw input of the screen's objects, before (messages) or after (mouse buttons) their own
    // handling.
    virtual void OnInput(std::uint32_t state, std::uint32_t state2, std::int32_t id, std::uint32_t msg,
                         std::uint32_t wParam, std::int32_t x, std::int32_t y, HapObject* object, std::int32_t zero);
    virtual void OnLoaded();
    virtual void OnRootBlur();
    // Completes the screen once its layout record was read: the default container named by
    // defaultparhap and defaultparob is looked up. Returns it (null when there is none).
    virtual HapObject* ResolveDefaultParent();

    // ---- The per-object hooks of the game's screens ----
    virtual void OnInitObject(HapObject* object);
    virtual void OnRefreshObject(HapObject* object);
    virtual void OnClick(HapObject* object);
    virtual void OnRightClick(HapObject* object);
    virtual void OnChange(HapObject* object);
    virtual void OnDoubleClick(HapObject* object);
    virtual void OnDrawObject(HapObject* object);
    virtual void OnFocus(HapObject* object);
    virtual void OnBlur(HapObject* object);
    virtual void OnHoverStart(HapObject* object);
    virtual void OnHoverEnd(HapObject* object);
    virtual void OnTextEntryBegin(HapObject* object);
    virtual void OnTextEntryEnd(HapObject* object);
    // Notices (ScreenNotice): 1 the controller's keys, 2 ESC in an empty entry, 3 closed, 4 a
    // list's sort marker was clicked, 99 a sub-layout of this screen is about to be copied into a
    // cell `arg` wide.
    virtual void OnNotify(std::int32_t code, std::int32_t arg);
    // Polled by the deferred-call queue until it returns non-zero.
    virtual std::int32_t OnDeferredTask(std::int32_t code);

    // This screen's OnInitObject for the object, then InitObjectsFrom for each child (last to
    // first) on the child's owner (this screen when it has none); every screen visited ends its
    // needs-initialisation state.
    void InitObjectsFrom(HapObject* object);
    // This screen's OnRefreshObject for the object, then, unless the object is hidden, the same
    // for each child (last to first) that this screen owns; other screens refresh their own.
    void RefreshObjectsFrom(HapObject* object);

    // Runs once the screen's layout file was read: OnLoaded, and the needs-initialisation bit.
    void LoadLayout();
    // Whether the root's tree holds a sub-layout object this screen owns: copying such a layout
    // into itself never ends, so it is never copied (decided once).
    bool RepeatsItself();

    HapObject* root = nullptr;
    HapObject* defaultContainer = nullptr;
    HapObject* container = nullptr;   // where the root was last attached
    HapScreen* nextScreen = nullptr;  // the layout registry's link
    std::int32_t mode = 0;            // the mode the screen was last shown or opened with
    std::int32_t subLayoutArg = 0;    // obUdefxc[3] of the object being filled with this layout
    std::int32_t showArg = 0;         // the last argument of ShowHap
    std::int32_t position[4] = {};    // x, y as OpenAt placed the window
    std::int32_t requestedPosition[4] = {};  // x, y as OpenAt was asked
    IntrusiveList<SortItem>* contextList = nullptr;  // copies of the list OpenAt was given
    std::uint32_t deferredTaskWord = 0;  // the screen's own word for its deferred task; 0 once the queue empties
    // The pop-up menu that opening this screen's window closed: it opens again when the window is
    // closed by its own means (screens/controller/windows.cpp).
    HapScreen* openerPopup = nullptr;

private:
    std::int8_t repeatsItself_ = -1;  // -1 not decided yet
};

// The root's obUdef and the root's width; 0 for a null screen or one without a root.
std::int32_t GetRootUdef(const HapScreen* screen);
std::int32_t GetRootWidth(const HapScreen* screen);

// The one seam through which the layers above the toolkit make their screens: every screen a
// layout file gives, and the interface's own, comes from the installed factory (the game's screen
// class); without one it is a plain HapScreen. The factory returns null when memory runs out.
using HapScreenFactory = HapScreen* (*)();
// Installs `factory` (null: plain screens); the previous one.
HapScreenFactory SetHapScreenFactory(HapScreenFactory factory);
// A new screen from the installed factory; null when none could be made.
HapScreen* CreateHapScreen();

// Raised while Show attaches and initialises a screen: the handlers tell set-up from the player.
std::int32_t& ScreenActivationDepth();

// The layout registry: the head of the list of layout screens, linked by `nextScreen`.
HapScreen*& LayoutRegistryHead();
// Links a screen in front of the registry's first screen.
void LinkIntoLayoutRegistry(HapScreen* screen);
// Takes the screen out of the registry, when it is there.
void UnlinkFromLayoutRegistry(HapScreen* screen);
// Takes a static-object row's screen out of the registry and frees it; the slot ends empty.
template <class Screen>
void DestroyRegisteredScreen(Screen*& screen) {
    if (!screen) return;
    UnlinkFromLayoutRegistry(screen);
    delete screen;
    screen = nullptr;
}
// Empties the registry: every screen's link is cleared; the screens stay allocated.
void ClearLayoutRegistry();

}  // namespace vt
