// The controller's input: keys, mouse buttons and the wheel as the window procedure hands them to
// GameUi (OnKeyDown, OnKeyUp, OnMouseButton, OnMouseWheel), the hot-key table that turns a key
// into a click on the interface state's hot-key object, and the pop-up catcher that decides what a
// click beside an open window does. What the dispatch asks of other screens goes through one
// table, which tests replace with ScopedInputDispatchServices. Everything here runs on the window
// thread.
#pragma once

#include <cstdint>

#include "screens/events/game_screen.h"

namespace vt {

class HapObject;
struct HotkeyEntry;
struct TutorialEntry;

// The hot-key table's columns: the interface mode a key is bound for and the modifiers held.
inline constexpr std::int32_t kHotkeyGameColumn = 0;
inline constexpr std::int32_t kHotkeyEditorColumn = 1;
inline constexpr std::int32_t kHotkeyMenuColumn = 2;
inline constexpr std::int32_t kHotkeyNoModifier = 0;
inline constexpr std::int32_t kHotkeyCtrl = 1;
inline constexpr std::int32_t kHotkeyShift = 2;
inline constexpr std::int32_t kHotkeyAlt = 3;
inline constexpr std::int32_t kHotkeyShiftCtrl = 4;

// The column of an interface mode (kGameUiRunning, kGameUiMapEditor, kGameUiMenus).
std::int32_t HotkeyColumnOfMode(std::uint32_t mode);
// SHIFT and CTRL together win over ALT; ALT wins over SHIFT or CTRL alone.
std::int32_t HotkeyModifier(bool shift, bool ctrl, bool alt);
// The entry of the World's hot-key table for the column, modifier and key (its low byte); the
// entry number is (modifier + 5 x column) x 256 + key. Null when the key is not bound.
const HotkeyEntry* FindHotkey(std::int32_t column, std::int32_t modifier, std::uint32_t key);
// A bound key's click: the hot-key object takes the entry's action, id and layout names (which it
// owns, so that the click opens them first) and is clicked. Nothing before the interface's
// static objects exist.
void FireHotkey(const HotkeyEntry& entry);

// The click a tutorial step waits for: its action and the id with it and, for action 16, the
// display code (world/tutorial_entry.h). An object matches when its action is not 0 and all of
// them agree.
bool ClickMatchesTutorialStep(const HapObject& object, const TutorialEntry& step);

// The pop-up catcher owns every backdrop frame the controller puts under a window; a press on a
// frame (beside its window) reaches it here. Frames of kind bit 0x02 refuse the press with a
// sound; others close their window, and a double or right or middle press then goes on to what
// lies under the pointer.
class PopupCatcherScreen final : public GameScreen {
public:
    void OnInput(std::uint32_t state, std::uint32_t state2, std::int32_t id, std::uint32_t msg, std::uint32_t wParam,
                 std::int32_t x, std::int32_t y, HapObject* object, std::int32_t zero) override;
};

// What the input dispatch calls of the other screens and of the sound. The game's services call
// the real routines; tests install recording doubles.
class InputDispatchServices {
public:
    virtual ~InputDispatchServices() = default;

    // A bound key's click on the hot-key object, heard by the interface state's hot-key screen.
    virtual void ClickHotkeyObject(HapObject* hotkeyObject);
    // ESC during a tutorial: AdvanceTutorial(0) ends it.
    virtual void AdvanceTutorial(std::int32_t next);
    // The steps of the ESC chain.
    virtual void HideAutoHidePanels(std::int32_t unpinAll);
    virtual HapScreen* ClosePopupMenus();
    virtual void OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t packedHex);
    virtual void CancelMapActionMode();
    // Interface sound 1..63 at the options' volume.
    virtual void PlayUiSound(std::int32_t number);
    // A right or middle press that closed a window and went on: the map treats its release as
    // the end of a press it saw.
    virtual void MapButtonPressPending();
};

InputDispatchServices& TheInputDispatchServices();

class ScopedInputDispatchServices {
public:
    explicit ScopedInputDispatchServices(InputDispatchServices& services);
    ~ScopedInputDispatchServices();
    ScopedInputDispatchServices(const ScopedInputDispatchServices&) = delete;
    ScopedInputDispatchServices& operator=(const ScopedInputDispatchServices&) = delete;

private:
    InputDispatchServices* previous_;
};

}  // namespace vt
