// The controller's input: which hot-key entry a key names with the modifiers held, the ESC chain
// and its fall-through to the hot keys, keys during a tutorial, TAB, keys to the hover, focus and
// text entry, CTRL released over a window; the tutorial gate on clicks, blocked objects, releases
// to the focus, gauges that act as buttons, controls inside list rows, the pop-up catcher's table
// and the wheel. On the headless window layer, whose keys[] hold SHIFT, CTRL and ALT.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "gui/box.h"
#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/styles.h"
#include "platform/window_system.h"
#include "screens/controller/input.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "world/interface_tables.h"
#include "world/record_handlers.h"
#include "world/record_heap.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {
namespace {

using Calls = std::vector<std::string>;

// A null object and an object without a name both come out as "-", so an expected list can still
// show that a call was made.
std::string Name(const HapObject* o) { return o && o->obName ? StrGet(o->obName) : "-"; }

// Everything the dispatch asks of other screens, as lines; the hot-key clicks with what the
// object carried at the click.
class RecordingInput : public InputDispatchServices {
public:
    // One line for each service call, in call order. The tests compare whole lists, so both a
    // missing call and a changed order show up.
    Calls calls;
    // The values are copied at the click because one shared hotkeyObject serves the bound keys:
    // read after the test's last key, it would show only the last binding.
    struct Click {
        std::int32_t action, id;
        std::string text;
        bool owned;
    };
    std::vector<Click> clicks;

    // A hot key leaves its mark twice, as "Hotkey" among the calls and as a record in clicks.
    // "(none)" marks a binding that gave the object no layout names.
    void ClickHotkeyObject(HapObject* o) override {
        calls.push_back("Hotkey");
        clicks.push_back({o->obAction, o->obUdef, o->obUdefxp ? StrGet(o->obUdefxp) : "(none)",
                          (o->runFlags & RunFlag::ownsUdefxp) != 0});
    }
    void AdvanceTutorial(std::int32_t next) override { calls.push_back("AdvanceTutorial " + std::to_string(next)); }
    void HideAutoHidePanels(std::int32_t unpin) override { calls.push_back("HideAutoHide " + std::to_string(unpin)); }
    HapScreen* ClosePopupMenus() override {
        calls.push_back("ClosePopups");
        return nullptr;
    }
    void OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t hex) override {
        calls.push_back("Order " + std::to_string(order) + " " + std::to_string(hex));
    }
    void CancelMapActionMode() override { calls.push_back("CancelAction"); }
    void PlayUiSound(std::int32_t n) override { calls.push_back("Sound " + std::to_string(n)); }
    void MapButtonPressPending() override { calls.push_back("MapPress"); }
};

// Closing a window takes its frame down as the controller does: the root leaves the frame, the
// frame leaves the active root and is deleted.
class WindowClosingGui : public GuiServices {
public:
    // Each entry is the root's name and the noReopen value, so "WINDOW 0" is a close that passed
    // 0.
    Calls closed;
    // The frame is read before the root is unlinked, since an unlinked object has no parent left
    // to ask. The root itself is not deleted: the tests pass windows that live on the stack, and
    // these must be out of the frame before it goes.
    void CloseWindow(HapObject* root, std::int32_t noReopen, HapScreen*) override {
        closed.push_back(Name(root) + " " + std::to_string(noReopen));
        HapObject* frame = root->parent;
        root->Unlink();
        if (frame) {
            // The popup catcher table adds frames without raising windowCount, so the count may
            // already be zero here and must not be taken below it.
            if (HapObject* opener = frame->parent; opener && opener->windowCount > 0) --opener->windowCount;
            frame->Unlink();
            delete frame;
        }
    }
    // Leaves no record, unlike the method of the same name in RecordingInput, whose "ClosePopups"
    // lines the ESC test compares.
    HapScreen* ClosePopupMenus(std::int32_t) override { return nullptr; }
};

// The owner of the test's objects: clicks, the messages its objects pass on, notices.
class RecordingScreen : public HapScreen {
public:
    Calls calls;
    bool clearMatchOnClick = false;  // a handler that takes the tutorial's match back
    // The click is recorded first, then the match may be cleared. The dispatch looks at
    // tutorialHover again after this returns, which is how a handler can keep the tutorial on its
    // step.
    void OnClick(HapObject* o) override {
        calls.push_back("Click " + Name(o));
        if (clearMatchOnClick) TheInterface().tutorialHover = 0;
    }
    // The message number is written in decimal, so expected lists read 256 for a key down, 513 and
    // 514 for the left button down and up, 516 and 517 for the right, and 522 for the wheel.
    void OnInput(std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t msg, std::uint32_t, std::int32_t,
                 std::int32_t, HapObject* o, std::int32_t) override {
        // Only key, button and wheel messages: the focus and hover notices are not what is tested.
        if (msg >= kWmKeyDown && msg <= kWmXButtonDoubleClick)
            calls.push_back("Input " + Name(o) + " " + std::to_string(msg));
    }
    void OnNotify(std::int32_t code, std::int32_t arg) override {
        calls.push_back("Notify " + std::to_string(code) + " " + std::to_string(arg));
    }
};

// Swapping leaves the recorder empty, so the next Take holds only what happened since. The table
// loops rely on this to keep one row's calls out of the next.
Calls Take(Calls& calls) {
    Calls out;
    out.swap(calls);
    return out;
}

constexpr std::uint32_t kKeyK = 'K';

// The dispatch works on process-wide state: the application, the game UI, the interface state, the
// display and the hot-key tables. SetUp puts these into a known state, with a running game, an
// empty 1024 x 768 root, no tutorial and the side panels retracted, and TearDown restores or
// clears what a test touched. Objects that a test hangs under the root are deleted by TearDown, so
// anything on the stack has to leave the tree before the test ends.
class InputDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application& app = TheApplication();
        // A fresh application drops any focus, hover or text entry of an earlier test. It also
        // empties the fields set below, so it has to come first.
        app = Application{};
        app.clientRect = IntRect{0, 0, 1024, 768};
        app.window = &window_;
        // make_unique value-initialises the arrays, so objects find blank styles and bitmaps. The
        // application owns both tables, and assigning a new Application in TearDown frees them.
        app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
        app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);

        GameUi& ui = TheGameUi();
        // The old values are kept before the next lines overwrite them, as TearDown puts them
        // back.
        saved_.root = ui.activeRoot;
        saved_.map = ui.mapAreaBox;
        saved_.mode = GameUiMode();
        ui.activeRoot = &root_;
        ui.mapAreaBox = nullptr;
        ui.selectionActive = 0;
        ui.mapActionMode = 0;
        SetGameUiMode(kGameUiRunning);
        root_.obRect = Rect{0, 0, 1024, 768};
        // The root lets clicks through, so a press that hits none of its children has no target at
        // all.
        root_.obFlags = ObFlag::OBF_CLICK_THROUGH;

        InterfaceState& state = TheInterface();
        state.ClearDepartmentsAndPanels();
        // A toggle of 1 is a retracted panel and 0 one that is out. With all three at 1, ESC finds
        // no side panel to retract unless a test sets one to 0.
        for (int panel : {4, 5, 6}) state.panelToggles[panel] = 1;
        state.tutorialOpen = 0;
        state.tutorialStep = nullptr;
        state.tutorialHover = 0;
        state.refreshFlag = 0;
        // Made only when the state has none yet. The own pointers remember what the fixture
        // created, so TearDown deletes just that and leaves an object that was there before.
        if (!state.hotkeyObject) ownHotkeyObject_ = state.hotkeyObject = new OBBOX;
        if (!state.popupCatcher) ownCatcher_ = state.popupCatcher = new PopupCatcherScreen;

        Display& display = TheDisplay();
        saved_.clock = display.frameClock;
        saved_.slide = display.slideStartTick;
        // From here until TearDown resets these two scopes, the dispatch's calls to other screens
        // land in recorder_ and its window closes in guiServices_.
        input_ = std::make_unique<ScopedInputDispatchServices>(recorder_);
        gui_ = std::make_unique<ScopedGuiServices>(guiServices_);
    }
    void TearDown() override {
        // The scopes end in the reverse of the order they were made, before any object is
        // destroyed, so nothing done during the deletions is recorded.
        gui_.reset();
        input_.reset();
        // Unlinking makes the next child the first one, which is what lets the loop end. The root
        // is a member of the fixture and is not deleted here.
        while (HapObject* child = root_.firstChild) {
            child->Unlink();
            delete child;
        }
        // This box never joins the tree, so the loop above does not reach it. In tests without a
        // map area the pointer is null and the delete does nothing.
        delete detachedMap_;
        GameUi& ui = TheGameUi();
        ui.activeRoot = saved_.root;
        ui.mapAreaBox = saved_.map;
        ui.selectionActive = 0;
        ui.mapActionMode = 0;
        ui.tooltipWindowOpen = 0;
        ui.tooltipWindowRoot = nullptr;
        ui.lastTooltipWindowRoot = nullptr;
        SetGameUiMode(saved_.mode);
        InterfaceState& state = TheInterface();
        state.ClearDepartmentsAndPanels();
        state.tutorialOpen = 0;
        state.tutorialStep = nullptr;
        state.tutorialHover = 0;
        state.refreshFlag = 0;
        // The steps go only after tutorialStep has been cleared, so the interface state never
        // points at a freed record.
        steps_.FreeAll();
        if (ownHotkeyObject_) {
            delete ownHotkeyObject_;
            state.hotkeyObject = nullptr;
        }
        if (ownCatcher_) {
            delete ownCatcher_;
            state.popupCatcher = nullptr;
        }
        // Bindings live in the world's tables and would fire in later tests, and the demo test
        // loads a whole file of them, so the full table is wiped rather than single entries.
        for (auto& column : TheWorld().interfaceTables.hotkeys)
            for (auto& modifier : column)
                for (HotkeyEntry& entry : modifier) {
                    // The name is freed first, because the blank entry then overwrites the pointer
                    // to it.
                    StrFree(entry.text);
                    entry = HotkeyEntry{};
                }
        TheDisplay().frameClock = saved_.clock;
        TheDisplay().slideStartTick = saved_.slide;
        // Comes last: the application still points at window_, which is destroyed with the
        // fixture, and the deletions above may still look at its tables.
        TheApplication() = Application{};
    }

    // Writes straight into the table OnKeyDown reads. Column 0 serves the game, 1 the map editor
    // and 2 the menus; modifier 0 is none, 1 CTRL, 2 SHIFT, 3 ALT and 4 SHIFT+CTRL. The key is the
    // index itself, so it must lie within the table.
    static void Bind(std::int32_t column, std::int32_t modifier, std::uint32_t key, std::int32_t action,
                     std::int32_t id = 0, const char* text = nullptr) {
        HotkeyEntry& entry = TheWorld().interfaceTables.hotkeys[column][modifier][key];
        entry.action = action;
        entry.id = id;
        StrSet(entry.text, text);
    }
    // Sets all three keys each time, so a call replaces the earlier state and Hold(false, false,
    // false) lets go of everything.
    void Hold(bool shift, bool ctrl, bool alt) {
        window_.keys[kVkShift] = shift;
        window_.keys[kVkControl] = ctrl;
        window_.keys[kVkMenu] = alt;
    }
    // An object of the test's screen under the root (or `parent`).
    template <class T = OBBOX>
    T* Add(const char* name, Rect rect, std::uint32_t flags = ObFlag::OBF_CLICK_NOTIFY, HapObject* parent = nullptr) {
        T* o = new T;
        StrSet(o->obName, name);
        o->obRect = rect;
        o->obFlags = flags;
        // With screen_ as the owner, clicks and input on the object show up in screen_.calls under
        // the object's name.
        o->owner = &screen_;
        (parent ? parent : static_cast<HapObject*>(&root_))->AddChild(o);
        return o;
    }
    // A map area box outside the tree: only the wheel's fall-back reaches it.
    HapObject* UseMapArea() {
        // The fixture keeps a single pointer for TearDown to delete, so a test calls this at most
        // once.
        detachedMap_ = new OBBOX;
        StrSet(detachedMap_->obName, "MAP");
        detachedMap_->owner = &screen_;
        TheGameUi().mapAreaBox = detachedMap_;
        return detachedMap_;
    }
    // The order of the calls is the order of the tutorial: a matched step moves on to the entry
    // added after it, and the one added last has nowhere to go.
    TutorialEntry* AddStep(std::int32_t action, std::int32_t id, std::int32_t data) {
        TutorialEntry* step = NewRecord<TutorialEntry>();
        step->columns[kTutorialTargetAction] = action;
        step->columns[kTutorialTargetActionId] = id;
        step->columns[kTutorialTargetData] = data;
        steps_.PushBack(step);
        return step;
    }
    // Serves presses, releases and double clicks alike, as msg says. OnMouseButton takes the key
    // state before the position, while here it comes last so that it can be left out.
    static std::int64_t Press(std::uint32_t msg, std::int32_t x, std::int32_t y, std::uint32_t keys = 0) {
        return TheGameUi().OnMouseButton(msg, keys, x, y);
    }

    HeadlessWindowSystem window_;
    RecordingInput recorder_;
    WindowClosingGui guiServices_;
    RecordingScreen screen_;
    OBBOX root_;
    // Owns the steps and links them in order; the interface state only points into this list.
    IntrusiveList<TutorialEntry> steps_{};

private:
    // What the process-wide objects held before the test, for TearDown to put back.
    struct {
        HapObject* root;
        HapObject* map;
        std::uint32_t mode, clock, slide;
    } saved_{};
    std::unique_ptr<ScopedInputDispatchServices> input_;
    std::unique_ptr<ScopedGuiServices> gui_;
    // Stays null when the interface state already had its hot-key object, and TearDown then leaves
    // that one alone.
    HapObject* ownHotkeyObject_ = nullptr;
    HapScreen* ownCatcher_ = nullptr;
    HapObject* detachedMap_ = nullptr;
};

// ---- Keys ----

TEST_F(InputDispatchTest, HotkeyEntryFollowsTheModeColumnAndTheModifiers) {
    // Each entry's action tells its column and modifier: 100 + 10 x column + modifier.
    for (int column = 0; column < 3; ++column)
        for (int modifier = 0; modifier < 5; ++modifier) Bind(column, modifier, kKeyK, 100 + 10 * column + modifier);
    struct Case {
        const char* what;
        std::uint32_t mode;
        bool shift, ctrl, alt;
        std::int32_t action;
    };
    // ALT wins over SHIFT or CTRL alone, giving 103, but SHIFT and CTRL together win over ALT,
    // giving 104. The menus row reads column 2 with modifier 4: 100 + 20 + 4 = 124.
    const Case cases[] = {
        {"game, no modifier", kGameUiRunning, false, false, false, 100},
        {"CTRL", kGameUiRunning, false, true, false, 101},
        {"SHIFT", kGameUiRunning, true, false, false, 102},
        {"ALT", kGameUiRunning, false, false, true, 103},
        {"SHIFT+CTRL", kGameUiRunning, true, true, false, 104},
        {"SHIFT+CTRL wins over ALT", kGameUiRunning, true, true, true, 104},
        {"ALT+SHIFT", kGameUiRunning, true, false, true, 103},
        {"ALT+CTRL", kGameUiRunning, false, true, true, 103},
        {"map editor", kGameUiMapEditor, false, false, false, 110},
        {"menus, SHIFT+CTRL", kGameUiMenus, true, true, false, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetGameUiMode(c.mode);
        Hold(c.shift, c.ctrl, c.alt);
        EXPECT_EQ(TheGameUi().OnKeyDown(kKeyK), 1);
        // An assertion rather than an expectation, as clicks[0] below must not be read from an
        // empty vector.
        ASSERT_EQ(recorder_.clicks.size(), 1u);
        EXPECT_EQ(recorder_.clicks[0].action, c.action);
        recorder_.clicks.clear();
    }
    // Only the key's low byte names the entry.
    Hold(false, false, false);
    SetGameUiMode(kGameUiRunning);
    // 0x100 | 'K' is 0x14B; its low byte 0x4B is 'K' again, so the entry is the one with action
    // 100.
    TheGameUi().OnKeyDown(0x100 | kKeyK);
    ASSERT_EQ(recorder_.clicks.size(), 1u);
    EXPECT_EQ(recorder_.clicks[0].action, 100);
}

// The key is bound in the game column alone. The menus and the map editor look in their own
// columns and do not fall back to the game's.
TEST_F(InputDispatchTest, ABoundKeyClicksTheHotkeyObjectOnlyInItsOwnColumn) {
    Bind(kHotkeyGameColumn, kHotkeyNoModifier, 'G', 0x671, 7, "POP_HOTKEY");
    Bind(kHotkeyGameColumn, kHotkeyCtrl, 'G', 0x516, 3);
    SetGameUiMode(kGameUiMenus);
    TheGameUi().OnKeyDown('G');
    SetGameUiMode(kGameUiMapEditor);
    TheGameUi().OnKeyDown('G');
    EXPECT_TRUE(recorder_.clicks.empty());

    SetGameUiMode(kGameUiRunning);
    TheGameUi().OnKeyDown('G');
    // The CTRL binding has no names. As the same object carried "POP_HOTKEY" a moment ago, this
    // also shows that old names do not linger on it.
    Hold(false, true, false);
    TheGameUi().OnKeyDown('G');
    ASSERT_EQ(recorder_.clicks.size(), 2u);
    // The object owns a copy of the layout names; a binding without names leaves it none.
    EXPECT_EQ(recorder_.clicks[0].action, 0x671);
    EXPECT_EQ(recorder_.clicks[0].id, 7);
    EXPECT_EQ(recorder_.clicks[0].text, "POP_HOTKEY");
    EXPECT_TRUE(recorder_.clicks[0].owned);
    EXPECT_EQ(recorder_.clicks[1].action, 0x516);
    EXPECT_EQ(recorder_.clicks[1].id, 3);
    EXPECT_EQ(recorder_.clicks[1].text, "(none)");
    // Comparing the pointers and not the text shows that the object holds its own copy instead of
    // sharing the table's string.
    EXPECT_NE(TheInterface().hotkeyObject->obUdefxp.get(),
              TheWorld().interfaceTables.hotkeys[0][0]['G'].text.get());
}

TEST_F(InputDispatchTest, TheDemosHotkeysLoadAndFire) {
    InitDataFiles();
    {
        // The data root applies only inside this block, which covers the load; the keys afterwards
        // read the filled tables.
        ScopedDataRoot root(VT_DATA_DIR);
        // Constructing the object does the whole load, so nothing else is called on it.
        SectionFile file("Hotkeys", "INI\\", ".CSV", 0, 0);
    }
    // ESC with nothing to close reaches its binding; SHIFT+CTRL+F stays SHIFT+CTRL with ALT held.
    TheGameUi().OnKeyDown(kVkEscape);
    Hold(true, true, true);
    TheGameUi().OnKeyDown('F');
    // T opens the chat layout with its click.
    Hold(false, false, false);
    TheGameUi().OnKeyDown('T');
    ASSERT_EQ(recorder_.clicks.size(), 3u);
    EXPECT_EQ(recorder_.clicks[0].action, 0x45B);
    EXPECT_EQ(recorder_.clicks[1].action, 0x478);
    EXPECT_EQ(recorder_.clicks[2].action, 0x350);
    EXPECT_EQ(recorder_.clicks[2].text, "CHAT");
    // Every mode column has a binding.
    for (std::uint32_t mode : {kGameUiMapEditor, kGameUiMenus}) {
        SetGameUiMode(mode);
        TheGameUi().OnKeyDown(kVkF1);
    }
    // The clicks are not cleared in between: three from above and one for each of the two modes
    // make 5. Only the count is checked, not which action F1 has.
    EXPECT_EQ(recorder_.clicks.size(), 5u);
}

// Each row leaves out the thing the row before it closed and keeps what comes later in the chain,
// so the calls show which one ESC takes first: a window that must be answered, a selection, an
// action mode, an open window, the side panels, then the hot key. In all but the first row the
// auto-hide panels are hidden beforehand.
TEST_F(InputDispatchTest, EscapeClosesTheFirstThingOutAndOtherwiseReachesTheHotkeys) {
    Bind(kHotkeyGameColumn, kHotkeyNoModifier, kVkEscape, 0x45B);
    struct Case {
        const char* what;
        std::uint8_t lastKind, windows;
        std::int32_t selection, actionMode;
        bool panelOut;
        Calls calls;
    };
    const Case cases[] = {
        {"a window that must be answered", kWindowKindMustAnswer, 1, 1, 3, true, {}},
        {"a unit selection", 0, 1, 1, 3, true, {"HideAutoHide 1", "ClosePopups", "Order 0 0"}},
        {"an action mode", 0, 1, 0, 3, true, {"HideAutoHide 1", "CancelAction"}},
        {"an open window", 0x80, 1, 0, 0, true, {"HideAutoHide 1", "ClosePopups"}},
        {"a side panel out", 0, 0, 0, 0, true, {"HideAutoHide 1"}},
        {"nothing at all", 0, 0, 0, 0, false, {"HideAutoHide 1", "Hotkey"}},
    };
    GameUi& ui = TheGameUi();
    InterfaceState& state = TheInterface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chain reads the kind and the count from the active root itself, so these two fields
        // stand in for an open window and no frame is needed.
        root_.windowKind = c.lastKind;
        root_.windowCount = c.windows;
        ui.selectionActive = c.selection;
        ui.mapActionMode = c.actionMode;
        // Only panel 5 changes; 4 and 6 stay retracted. The row before may have left it at either
        // value, so it is set each time.
        state.panelToggles[5] = c.panelOut ? 0 : 1;
        // Cleared for each row, so that the 1 expected below can only come from this press.
        state.refreshFlag = 0;
        EXPECT_EQ(ui.OnKeyDown(kVkEscape), 1);
        EXPECT_EQ(Take(recorder_.calls), c.calls);
        // Holds for the side panel row alone: the earlier rows with a panel out expect either no
        // call or more than one, and the last row has no panel out.
        if (c.panelOut && c.calls.size() == 1) {
            // All three side panels retracted and the screens marked for a refresh.
            EXPECT_EQ(state.panelToggles[4] + state.panelToggles[5] + state.panelToggles[6], 3);
            EXPECT_EQ(state.refreshFlag.load(), 1u);
        }
    }
}

// Keys are still reported as handled, with a result of 1, but 'A' reaches neither its binding nor
// the focus. ESC skips its usual chain as well: the action mode set here is not cancelled and its
// binding does not fire, leaving "AdvanceTutorial 0" as the only call.
TEST_F(InputDispatchTest, DuringATutorialOnlyEscapeActsAndItEndsTheTutorial) {
    Bind(kHotkeyGameColumn, kHotkeyNoModifier, 'A', 0x516);
    Bind(kHotkeyGameColumn, kHotkeyNoModifier, kVkEscape, 0x45B);
    HapObject* focus = Add("FOCUS", Rect{0, 0, 10, 10});
    focus->SetFocus(0, 0, 0);
    TheInterface().tutorialOpen = 1;
    TheGameUi().mapActionMode = 2;
    EXPECT_EQ(TheGameUi().OnKeyDown('A'), 1);
    EXPECT_TRUE(recorder_.calls.empty());
    EXPECT_EQ(TheGameUi().OnKeyDown(kVkEscape), 1);
    EXPECT_EQ(Take(recorder_.calls), Calls{"AdvanceTutorial 0"});
    EXPECT_TRUE(screen_.calls.empty());  // the focus heard no key either
}

TEST_F(InputDispatchTest, TabMovesTheFocusAlongTheSiblingsAndGoesOnToTheHotkeys) {
    Bind(kHotkeyGameColumn, kHotkeyShift, kVkTab, 0x300);
    // The order of adding is the order of the siblings, so TAB goes from A to B to C and SHIFT+TAB
    // back.
    HapObject* a = Add("A", Rect{0, 0, 10, 10});
    HapObject* b = Add("B", Rect{10, 0, 20, 10});
    HapObject* c = Add("C", Rect{20, 0, 30, 10});
    Application& app = TheApplication();
    GameUi& ui = TheGameUi();

    b->SetFocus(0, 0, 0);
    ui.OnKeyDown(kVkTab);
    EXPECT_EQ(app.focusObject, c);
    Hold(true, false, false);
    ui.OnKeyDown(kVkTab);
    EXPECT_EQ(app.focusObject, b);
    ui.OnKeyDown(kVkTab);
    EXPECT_EQ(app.focusObject, a);
    // From the first child backwards there is no sibling: the focus is only released.
    ui.OnKeyDown(kVkTab);
    EXPECT_EQ(app.focusObject, nullptr);
    // Of the four TABs so far the first had no SHIFT and no binding; the other three make the
    // count, including the one that only released the focus.
    EXPECT_EQ(recorder_.clicks.size(), 3u);  // SHIFT+TAB is bound: each went on to it

    Hold(false, false, false);
    // TAB does not search past a sibling that refuses the focus, nor stay on B: the focus is
    // simply released.
    c->obFlags |= ObFlag::OBF_NO_FOCUS;
    b->SetFocus(0, 0, 0);
    ui.OnKeyDown(kVkTab);
    EXPECT_EQ(app.focusObject, nullptr);
    // The map keeps the focus.
    ui.mapAreaBox = a;
    a->SetFocus(0, 0, 0);
    ui.OnKeyDown(kVkTab);
    EXPECT_EQ(app.focusObject, a);
    // A is deleted in TearDown before mapAreaBox is restored, so the pointer is cleared while A
    // still exists.
    ui.mapAreaBox = nullptr;
}

TEST_F(InputDispatchTest, KeysGoToTheHoverElseTheFocusAndTypingKeepsThemFromTheHotkeys) {
    Bind(kHotkeyGameColumn, kHotkeyNoModifier, 'Q', 0x516);
    HapObject* hover = Add("HOVER", Rect{0, 0, 10, 10});
    HapObject* focus = Add("FOCUS", Rect{10, 0, 20, 10});
    focus->SetFocus(0, 0, 0);
    // With both set, the hover alone hears the key. The focus gets it once the hover is released.
    hover->SetHover(0, 0, 0);
    TheGameUi().OnKeyDown('Q');
    EXPECT_EQ(Take(screen_.calls), (Calls{"Input HOVER 256"}));
    TheApplication().ReleaseHover();
    TheGameUi().OnKeyDown('Q');
    EXPECT_EQ(Take(screen_.calls), (Calls{"Input FOCUS 256"}));
    // Hearing a key does not use it up: both presses also went on to the binding.
    EXPECT_EQ(recorder_.clicks.size(), 2u);

    HapObject* entry = Add("ENTRY", Rect{20, 0, 30, 10});
    entry->BeginTextEntry(0, 0, 0);
    // Drops whatever starting the entry recorded, so the next list holds only the key.
    Take(screen_.calls);
    TheGameUi().OnKeyDown('Q');
    // The text entry hears the key in addition to the focus, not instead of it. The click count
    // below stays at 2, as typing must not set off hot keys.
    EXPECT_EQ(Take(screen_.calls), (Calls{"Input FOCUS 256", "Input ENTRY 256"}));
    EXPECT_EQ(recorder_.clicks.size(), 2u);
}

TEST_F(InputDispatchTest, ReleasingCtrlInAGameTellsTheTopWindow) {
    RecordingScreen windowScreen;
    HapObject* frame = new OBBOX;
    // Being owned by the popup catcher is what makes this a window frame; the window to be told is
    // the child inside it.
    frame->owner = TheInterface().popupCatcher;
    root_.AddChild(frame);
    HapObject* window = new OBBOX;
    window->owner = &windowScreen;
    frame->AddChild(window);

    GameUi& ui = TheGameUi();
    // The release of SHIFT, and that of CTRL while in the menus, are sent first to show that
    // neither tells the window anything.
    EXPECT_EQ(ui.OnKeyUp(kVkShift), 1);
    SetGameUiMode(kGameUiMenus);
    ui.OnKeyUp(kVkControl);
    EXPECT_TRUE(windowScreen.calls.empty());
    SetGameUiMode(kGameUiRunning);
    EXPECT_EQ(ui.OnKeyUp(kVkControl), 1);
    EXPECT_EQ(windowScreen.calls, Calls{"Notify 1 0"});
    // A last child that is no window frame is not told.
    Add("PANEL", Rect{0, 0, 10, 10});
    // PANEL is now the root's last child and belongs to an ordinary screen. The dispatch looks at
    // the last child only and does not search back to the frame, so the count stays at 1.
    ui.OnKeyUp(kVkControl);
    EXPECT_EQ(windowScreen.calls.size(), 1u);
}

// ---- Mouse ----

TEST_F(InputDispatchTest, ATutorialLetsThroughOnlyTheClickItsStepWaitsFor) {
    // The first step is matched by action and id, the second, with action 16, by its data as well,
    // and the third has action 0, which no object can match.
    TutorialEntry* first = AddStep(0x300, 7, 0);
    TutorialEntry* second = AddStep(16, 4, 55);
    TutorialEntry* last = AddStep(0, 0, 0);
    InterfaceState& state = TheInterface();
    state.tutorialOpen = 1;
    HapObject* button = Add("BUTTON", Rect{0, 0, 50, 50});
    struct Case {
        const char* what;
        TutorialEntry* step;
        std::int32_t action, id, data;
        std::uint8_t byte3;
        bool passes;
        TutorialEntry* after;
    };
    const Case cases[] = {
        {"the step's action and id", first, 0x300, 7, 0, 0, true, second},
        {"another action", first, 0x301, 7, 0, 0, false, first},
        {"another id", first, 0x300, 8, 0, 0, false, first},
        {"a tutorial control", first, 0x999, 0, 0, 'b', true, first},
        {"action 16 with the step's display code", second, 16, 4, 55, 0, true, last},
        {"action 16 with another display code", second, 16, 4, 56, 0, false, second},
        {"no action never matches", last, 0, 0, 0, 0, false, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each row, because a matching press moves the state on to the next step.
        state.tutorialStep = c.step;
        button->obAction = c.action;
        button->obUdef = c.id;
        button->obData = c.data;
        // A 'b' in the fourth byte marks a tutorial control: its click passes although action and
        // id differ, and the step stays where it was.
        button->obUdefxc[3] = c.byte3;
        Press(kWmLButtonDown, 10, 10);
        // A refused press must leave nothing on the screen, neither a click nor an input message.
        EXPECT_EQ(Take(screen_.calls).empty(), !c.passes);
        EXPECT_EQ(state.tutorialStep, c.after);
        TheApplication().ReleaseFocus();
    }
    // The last step stays when matched; a handler that takes the match back keeps the step too.
    last->columns[kTutorialTargetAction] = 0x302;
    // The step's id is still 0, so the button's id of 0 matches. With no entry after it in the
    // list, the match leaves the tutorial where it is.
    state.tutorialStep = last;
    button->obAction = 0x302;
    button->obUdef = 0;
    button->obUdefxc[3] = 0;
    Press(kWmLButtonDown, 10, 10);
    EXPECT_EQ(state.tutorialStep, last);
    // The action and id match the first step, which would normally lead to the second. The handler
    // clears tutorialHover during the click, and since the step advances only after the click, it
    // stays.
    screen_.clearMatchOnClick = true;
    state.tutorialStep = first;
    button->obAction = 0x300;
    button->obUdef = 7;
    Press(kWmLButtonDown, 10, 10);
    EXPECT_EQ(state.tutorialStep, first);
}

TEST_F(InputDispatchTest, PressesReachTheirTargetReleasesTheFocusAndBlockedObjectsOnlyDropTheFocus) {
    HapObject* a = Add("A", Rect{0, 0, 50, 50});
    HapObject* toggle = Add("TOGGLE", Rect{100, 0, 150, 50}, ObFlag::OBF_TOGGLE);
    EXPECT_EQ(Press(kWmLButtonDown, 10, 10), 0);
    // The click comes first, then the raw message to the same object.
    EXPECT_EQ(Take(screen_.calls), (Calls{"Click A", "Input A 513"}));
    // The release goes to the focus, wherever the pointer is.
    Press(kWmLButtonUp, 120, 10);
    EXPECT_EQ(Take(screen_.calls), Calls{"Input A 514"});
    // A toggle clicks with sound 5.
    Press(kWmLButtonDown, 120, 10);
    EXPECT_EQ(Take(recorder_.calls), Calls{"Sound 5"});
    EXPECT_TRUE(toggle->IsSelected());
    // Over nothing a press does nothing.
    Take(screen_.calls);
    EXPECT_EQ(Press(kWmLButtonDown, 500, 500), 0);
    EXPECT_TRUE(screen_.calls.empty());
    // A blocked object takes no press; the focus is dropped.
    toggle->SetFocus(0, 0, 0);
    a->obState |= ObState::OBS_BLOCKED_B;
    Take(screen_.calls);
    EXPECT_EQ(Press(kWmLButtonDown, 10, 10), 0);
    EXPECT_TRUE(screen_.calls.empty());
    EXPECT_EQ(TheApplication().focusObject, nullptr);
}

TEST_F(InputDispatchTest, AGaugeThatNotifiesActsAsAButton) {
    // Passing the gauge flag replaces the default OBF_CLICK_NOTIFY, so the gauge starts out as a
    // plain display.
    OBSLIDEBAR* gauge = Add<OBSLIDEBAR>("GAUGE", Rect{0, 0, 100, 20}, SliderFlag::gauge);
    Press(kWmLButtonDown, 10, 10);
    EXPECT_TRUE(screen_.calls.empty());  // a gauge takes no input
    gauge->obFlags |= ObFlag::OBF_CLICK_NOTIFY;
    Press(kWmLButtonDown, 10, 10);
    EXPECT_EQ(screen_.calls, (Calls{"Click GAUGE", "Input GAUGE 513"}));
}

TEST_F(InputDispatchTest, APressOnAControlInsideAListRowIsTheControlsAndTellsItsScreenTheRow) {
    OBLISTBOX* list = Add<OBLISTBOX>("LIST", Rect{0, 100, 200, 300}, 0);
    list->Build(200, 200);
    RecordingScreen rowScreen;
    // Row 42 as a layout row is made: its root, a panel, and in the panel a button at the right
    // end and a label at the left.
    HapObject* row = new OBBOX;
    row->obRect = Rect{0, 0, 200, 20};
    row->owner = &rowScreen;
    row->runFlags = RunFlag::dynamic;  // the list frees it
    // The button sits one level below the row's root, so the hit search has to go deeper than the
    // row's direct children.
    HapObject* panel = new OBBOX;
    panel->obRect = Rect{0, 0, 200, 20};
    panel->owner = &rowScreen;
    row->AddChild(panel);
    list->InsertRow(row, 42, false, true);
    // Both tuples have to deduce to the same type for the braced list, hence 0u and the cast.
    for (auto [name, rect, flags] : {std::tuple{"LABEL", Rect{0, 0, 100, 20}, 0u},
                                     std::tuple{"ROWBUTTON", Rect{150, 0, 200, 20}, std::uint32_t(ObFlag::OBF_CLICK_NOTIFY)}}) {
        HapObject* part = new OBBOX;
        StrSet(part->obName, name);
        part->obRect = rect;
        part->obFlags = flags;
        part->owner = &rowScreen;
        panel->AddChild(part);
    }
    ASSERT_EQ(list->GetRowCount(), 1);
    // The list starts at y = 100, so 160, 110 is 160, 10 within the row and falls on ROWBUTTON.
    // The later press at 10, 110 falls on LABEL.
    Press(kWmLButtonDown, 160, 110);
    EXPECT_EQ(rowScreen.calls, (Calls{"Click ROWBUTTON", "Input ROWBUTTON 513"}));
    // The row's number reaches its screen as the mode, so one screen can serve many rows and still
    // tell which was pressed.
    EXPECT_EQ(rowScreen.mode, 42);
    // A part that does not act leaves the press to the list.
    rowScreen.calls.clear();
    Press(kWmLButtonDown, 10, 110);
    EXPECT_TRUE(rowScreen.calls.empty());
    EXPECT_EQ(Take(screen_.calls), Calls{"Input LIST 513"});
}

TEST_F(InputDispatchTest, ThePopupCatcherClosesOrRefusesAsTheFrameKindSays) {
    struct Case {
        const char* what;
        std::uint8_t kind;
        std::uint32_t msg;
        bool closes;
        Calls dispatch;  // what the recorder saw
        bool handedOn;   // the object under the frame got the press
    };
    // The kinds here with bit 0x02 set refuse, the others close. A left press that closes is used
    // up, while a double click, right or middle press goes on to the object below. When refusing,
    // a single press gives sound 20 and a double click stays silent.
    const Case cases[] = {
        {"left press", 0x80, kWmLButtonDown, true, {}, false},
        {"double click", 0x80, kWmLButtonDoubleClick, true, {}, true},
        {"right press", 0x00, kWmRButtonDown, true, {"MapPress"}, true},
        {"middle press", 0x80, kWmMButtonDown, true, {"MapPress"}, true},
        {"left press, refusing frame", 0x02, kWmLButtonDown, false, {"Sound 20"}, false},
        {"double click, refusing frame", 0x06, kWmLButtonDoubleClick, false, {}, false},
        {"right press, refusing frame", 0x02, kWmRButtonDown, false, {"Sound 20"}, false},
    };
    // Covers the whole root and is added before the frames, so each frame lies over it and it is
    // hit only when a press is handed on.
    Add("UNDER", Rect{0, 0, 1024, 768}, ObFlag::OBF_CLICK_NOTIFY);
    RecordingScreen windowScreen;
    RecordingScreen menuScreen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HapObject* frame = new OBBOX;
        frame->obRect = Rect{0, 0, 1024, 768};
        frame->obFlags = ObFlag::OBF_CLICK_NOTIFY;
        frame->owner = TheInterface().popupCatcher;
        frame->runFlags = RunFlag::dynamic;
        frame->windowKind = c.kind;
        root_.AddChild(frame);
        // The window lives on the stack, so each row must take it out of the frame before the loop
        // body ends.
        OBBOX window;
        StrSet(window.obName, "WINDOW");
        window.obRect = Rect{400, 300, 600, 400};
        window.owner = &windowScreen;
        windowScreen.root = &window;
        // Set so that the row can check that closing clears the link, and that a refusal leaves it
        // alone.
        windowScreen.openerPopup = &menuScreen;
        frame->AddChild(&window);

        // The point 10, 10 lies on the frame but outside the window, whose rectangle starts at
        // 400, 300.
        Press(c.msg, 10, 10);
        EXPECT_EQ(Take(guiServices_.closed), c.closes ? Calls{"WINDOW 0"} : Calls{});
        EXPECT_EQ(Take(recorder_.calls), c.dispatch);
        EXPECT_EQ(windowScreen.openerPopup, c.closes ? nullptr : &menuScreen);
        const Calls under = Take(screen_.calls);
        EXPECT_EQ(!under.empty(), c.handedOn);
        if (c.handedOn) {
            EXPECT_EQ(under.back(), "Input UNDER " + std::to_string(c.msg));
        }
        // A parent still set means the frame refused and stands. The window leaves it before the
        // delete, and the frame leaves the root so that TearDown does not delete it a second time.
        if (window.parent) {
            window.Unlink();
            frame->Unlink();
            delete frame;
        }
        // A press that was handed on may have given UNDER the focus, which must not carry over to
        // the next row.
        TheApplication().ReleaseFocus();
    }
}

// A window's Close button over another object: the press closes the window and its release is
// eaten, so the object under it (the map) takes neither; the next click reaches it whole. A right
// press beside the window is handed on, and so is its release.
TEST_F(InputDispatchTest, AReleaseOfAPressThatClosedAWindowGoesToNothing) {
    class ClosingScreen : public RecordingScreen {
    public:
        void OnClick(HapObject* o) override {
            RecordingScreen::OnClick(o);
            TheApplication().ReleaseFocus();  // as the controller's close does
            // The input message still goes to the button after this returns, so the window and its
            // button must outlive the close. Both are locals of the test, and only the frame is
            // deleted.
            TheGuiServices().CloseWindow(root, 0, this);
        }
    };
    Add("UNDER", Rect{0, 0, 1024, 768}, ObFlag::OBF_CLICK_NOTIFY);
    ClosingScreen windowScreen;
    // Called twice with the same two objects: closing takes only the window out of its frame, so
    // it can be hung in a new one.
    const auto open = [&](OBBOX& window, OBBOX& close) {
        HapObject* frame = new OBBOX;
        frame->obRect = Rect{0, 0, 1024, 768};
        frame->obFlags = ObFlag::OBF_CLICK_NOTIFY;
        frame->owner = TheInterface().popupCatcher;
        frame->runFlags = RunFlag::dynamic;
        frame->windowKind = 0x80;
        root_.AddChild(frame);
        // Balances the decrement in WindowClosingGui, which is why the count is back at 0 after
        // the close.
        ++root_.windowCount;
        StrSet(window.obName, "WINDOW");
        window.obRect = Rect{400, 300, 600, 400};
        window.owner = &windowScreen;
        windowScreen.root = &window;
        frame->AddChild(&window);
        StrSet(close.obName, "CLOSE");
        // Relative to the window at 400, 300, so on screen the button covers 500 to 580 by 360 to
        // 390 and the press at 520, 370 hits it.
        close.obRect = Rect{100, 60, 180, 90};
        close.obFlags = ObFlag::OBF_CLICK_NOTIFY;
        close.owner = &windowScreen;
        // The button is still the window's child at the second opening and must not be added
        // twice.
        if (!close.parent) window.AddChild(&close);
    };
    OBBOX window;
    OBBOX close;
    open(window, close);
    Press(kWmLButtonDown, 520, 370);
    Press(kWmLButtonUp, 520, 370);
    EXPECT_EQ(Take(windowScreen.calls), (Calls{"Click CLOSE", "Input CLOSE 513"}));
    EXPECT_EQ(Take(guiServices_.closed), Calls{"WINDOW 0"});
    EXPECT_TRUE(Take(screen_.calls).empty()) << "the object under the Close button took the click";
    EXPECT_EQ(root_.windowCount, 0);
    // The next click on it is its own, press and release.
    Press(kWmLButtonDown, 520, 370);
    // With the focus dropped, the release goes to the object under the pointer. It would arrive
    // here even without a focus, so the missing 514 above shows that the earlier release was
    // really swallowed, and that only one release is.
    TheApplication().ReleaseFocus();
    Press(kWmLButtonUp, 520, 370);
    EXPECT_EQ(Take(screen_.calls), (Calls{"Click UNDER", "Input UNDER 513", "Input UNDER 514"}));
    // A right press beside the window closes it and goes on, and its release with it.
    open(window, close);
    Press(kWmRButtonDown, 10, 10);
    Press(kWmRButtonUp, 10, 10);
    EXPECT_EQ(Take(screen_.calls), (Calls{"Input UNDER 516", "Input UNDER 517"}));
    // The button was declared last and is destroyed first, so it leaves the window's children
    // beforehand.
    close.Unlink();
}

TEST_F(InputDispatchTest, TheWheelGoesToItsTargetElseToTheMapOutsideTheMenus) {
    HapObject* map = UseMapArea();
    (void)map;
    // The wheel message carries its turn in the upper 16 bits, so this is one notch forward with
    // no keys held.
    const std::uint32_t notch = std::uint32_t(kWheelDelta) << 16;
    SetGameUiMode(kGameUiMenus);
    EXPECT_EQ(TheGameUi().OnMouseWheel(notch, 500, 500), 0);
    EXPECT_TRUE(screen_.calls.empty());
    for (std::uint32_t mode : {kGameUiMapEditor, kGameUiRunning}) {
        SetGameUiMode(mode);
        TheGameUi().OnMouseWheel(notch, 500, 500);
        EXPECT_EQ(Take(screen_.calls), Calls{"Input MAP 522"});
    }
    // A slider under the wheel takes the hover and the focus and turns.
    OBSLIDEBAR* slider = Add<OBSLIDEBAR>("SLIDER", Rect{0, 0, 100, 20}, 0);
    // Starting in the middle leaves room for the notch to move the slider.
    slider->SetPosition(0.5f);
    TheGameUi().OnMouseWheel(notch, 10, 10);
    EXPECT_EQ(TheApplication().hoverObject, slider);
    EXPECT_EQ(TheApplication().focusObject, slider);
    EXPECT_GT(slider->position, 0.5f);
    TheApplication().ReleaseFocus();
    TheApplication().ReleaseHover();
    // A slider that may not take the focus is not a wheel target, so it gets no hover either. Both
    // were released just before, so a leftover cannot be mistaken for a new one.
    slider->obFlags |= ObFlag::OBF_NO_FOCUS;
    TheGameUi().OnMouseWheel(notch, 10, 10);
    EXPECT_EQ(TheApplication().hoverObject, nullptr);
    EXPECT_EQ(TheApplication().focusObject, nullptr);
}

}  // namespace
}  // namespace vt
