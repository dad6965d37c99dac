// Focus, hover and text entry: the three slots of the application, the messages that move them,
// and what a press does to an object and its owner.
#include <gtest/gtest.h>

#include "gui/text.h"
#include "gui_fixture.h"
#include "shell/shell_services.h"

namespace vt::test {
namespace {

// Drives a small object tree through presses, hover and typing, then checks the application's
// focus, hover and text entry slots together with the hook calls the owner screen recorded.
// GuiTest::SetUp must run first because it replaces the application state; the root and its screen
// are linked after that. Add hangs objects under the root with the screen as owner, and Press
// hands them a single mouse message. Recorded calls are emptied where earlier ones would spoil an
// exact sequence.
class FocusTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root_.reset(MakeObject("ROOT", {0, 0, 400, 400}));
        root_->owner = &screen_;
        screen_.root = root_.get();
    }
    void TearDown() override {
        // The tree goes while screen_ and the application still exist, since its objects point at
        // the screen and may sit in the application's slots.
        root_.reset();
        GuiTest::TearDown();
    }
    HapObject* Add(const char* name, std::uint32_t flags) {
        HapObject* o = root_->AddChild(MakeObject(name));
        o->owner = &screen_;
        // Assignment replaces whatever flags the class set for itself, so a test that needs class
        // defaults must add its object without this helper.
        o->obFlags = flags;
        return o;
    }
    // No button-up follows, so an object stays marked as pressed until a test sends kWmLButtonUp
    // itself.
    void Press(HapObject* o, std::uint32_t msg = kWmLButtonDown) { o->OnMouse(msg, 0, 1, 1); }

    RecordingScreen screen_;
    std::unique_ptr<HapObject> root_;
};

TEST_F(FocusTest, PressingTheFocusObjectSendsItLostThenGained) {
    HapObject* o = Add("O", ObFlag::OBF_FOCUS_ON_CLICK);
    Press(o);
    ASSERT_EQ(TheApplication().focusObject, o);
    screen_.calls.clear();
    screen_.recordInput = true;
    Press(o);
    // Input -2 announces the lost focus and -1 the gained one, each ahead of its hook; 513 is the
    // left button press, which arrives after both.
    const std::vector<std::string> expected{"Input O -2", "Blur O", "Input O -1", "Focus O", "Input O 513"};
    EXPECT_EQ(screen_.calls, expected);
    EXPECT_EQ(TheApplication().focusObject, o);
}

TEST_F(FocusTest, AFocusFirstObjectOnlyTakesTheFocusOnItsFirstPress) {
    HapObject* o = Add("O", ObFlag::OBF_FOCUS_FIRST | ObFlag::OBF_TOGGLE);
    Press(o);
    EXPECT_EQ(TheApplication().focusObject, o);
    EXPECT_FALSE(o->IsSelected());
    EXPECT_EQ(screen_.Count("Click O"), 0);
    Press(o);
    EXPECT_TRUE(o->IsSelected()) << "the second press acts";
    EXPECT_EQ(screen_.Count("Click O"), 1);

    TheApplication().ReleaseFocus();
    HapObject* d = Add("D", ObFlag::OBF_FOCUS_FIRST | ObFlag::OBF_TOGGLE);
    Press(d, kWmLButtonDoubleClick);
    EXPECT_TRUE(d->IsSelected()) << "a double-click acts at once";
    EXPECT_EQ(screen_.Count("DoubleClick D"), 1);
}

TEST_F(FocusTest, APlainPressIsMarkedReleasesOtherFocusAndReachesTheScreen) {
    HapObject* other = Add("OTHER", ObFlag::OBF_FOCUS_ON_CLICK);
    HapObject* plain = Add("PLAIN", 0);
    Press(other);
    TheDisplay().frameClock = 5000;
    screen_.recordInput = true;
    Press(plain);
    EXPECT_TRUE(plain->obState & ObState::OBS_PRESSED);
    EXPECT_EQ(TheApplication().focusObject, nullptr);
    EXPECT_EQ(screen_.Count("Blur OTHER"), 1);
    EXPECT_EQ(screen_.Count("Input PLAIN 513"), 1);
    // 5250 is the frame clock of 5000 plus 250, added because OTHER lost the focus to this press.
    EXPECT_EQ(TheApplication().clickTime, 5250u) << "the press took the focus away";
    Press(plain, kWmLButtonUp);
    EXPECT_FALSE(plain->obState & ObState::OBS_PRESSED);

    HapObject* first = Add("FIRST", ObFlag::OBF_FOCUS_FIRST | ObFlag::OBF_NO_FOCUS);
    Press(first);
    EXPECT_EQ(TheApplication().clickTime, 5000u) << "no delay for a focus-first object";
    EXPECT_EQ(TheApplication().focusObject, nullptr) << "and no focus for one that never takes it";
}

TEST_F(FocusTest, RightPressesNotifyOnlyObjectsThatAct) {
    HapObject* button = Add("BUTTON", ObFlag::OBF_CLICK_NOTIFY);
    HapObject* plain = Add("PLAIN", 0);
    Press(button, kWmRButtonDown);
    Press(plain, kWmRButtonDown);
    EXPECT_EQ(screen_.Count("RightClick BUTTON"), 1);
    EXPECT_EQ(screen_.Count("RightClick PLAIN"), 0);
}

TEST_F(FocusTest, HoverIsGivenOnceAndItsMessagesAreNotTaken) {
    HapObject* o = Add("O", ObFlag::OBF_FOCUS_FIRST | ObFlag::OBF_MOMENTARY);
    // Selected by hand, as no press happens here; the release of the hover has to clear it again
    // further down.
    o->obState |= ObState::OBS_SELECTED;
    screen_.recordInput = true;
    o->SetHover(0, 0, 0);
    o->SetHover(0, 0, 0);
    EXPECT_EQ(screen_.Count("HoverStart O"), 1);
    EXPECT_EQ(screen_.Count("Input O -5"), 1);
    EXPECT_TRUE(o->obState & ObState::OBS_HIGHLIGHT);
    // A result of 1 means the object did not take the message and 0 that it did, as with the key
    // press below.
    EXPECT_EQ(o->OnMessage(ObjectMessage::hoverBegun, 0, 0, 0), 1);
    EXPECT_EQ(o->OnMessage(ObjectMessage::hoverEnded, 0, 0, 0), 1);
    EXPECT_EQ(o->OnMessage(kWmKeyDown, 0, 0, 0), 0);

    TheApplication().ReleaseHover();
    EXPECT_EQ(TheApplication().hoverObject, nullptr);
    EXPECT_EQ(screen_.Count("HoverEnd O"), 1);
    EXPECT_FALSE(o->obState & ObState::OBS_HIGHLIGHT);
    EXPECT_FALSE(o->IsSelected()) << "a momentary focus-first object is released with the hover";

    screen_.calls.clear();
    TheApplication().ReleaseHover();
    TheApplication().EndTextEntry();
    EXPECT_TRUE(screen_.calls.empty());
}

TEST_F(FocusTest, ATextEntryTakesTypingThroughTheShellAndEndsWithEnter) {
    auto* entry = static_cast<OBEDIT*>(root_->AddChild(MakeObject<OBEDIT>("ENTRY")));
    entry->owner = &screen_;
    entry->SetOwnedText("ab");  // capacity 2
    EXPECT_EQ(entry->obFlags & ObFlag::OBF_FOCUS_ON_CLICK, ObFlag::OBF_FOCUS_ON_CLICK) << "the class's default";
    Press(entry);
    EXPECT_EQ(TheApplication().textEntryObject, entry);
    EXPECT_TRUE(entry->obState & ObState::OBS_EDITING);
    EXPECT_EQ(screen_.Count("EntryBegin ENTRY"), 1);

    ShellServices& shell = TheShellServices();
    // Character 8 is backspace: "ab" becomes "a", which leaves room in the two-character buffer
    // for z and gives "az".
    shell.SendChar(entry, 8);
    shell.SendChar(entry, 'z');
    EXPECT_STREQ(entry->GetText(), "az");
    screen_.calls.clear();
    // Character 13 is Enter. The screen must hear Blur and EntryEnd before Click and Change.
    shell.SendChar(entry, 13);
    const std::vector<std::string> expected{"Blur ENTRY", "EntryEnd ENTRY", "Click ENTRY", "Change ENTRY"};
    EXPECT_EQ(screen_.calls, expected);
    EXPECT_EQ(TheApplication().textEntryObject, nullptr);
    EXPECT_EQ(TheApplication().focusObject, nullptr);
    EXPECT_FALSE(entry->obState & ObState::OBS_EDITING);
    EXPECT_EQ(shell.SendChar(nullptr, 'a'), 1) << "nobody to take it";
}

TEST_F(FocusTest, DeletingAnObjectEmptiesTheSlotsThatHoldIt) {
    auto* entry = root_->AddChild(MakeObject<OBEDIT>("ENTRY"));
    entry->SetFocus(0, 0, 0);
    entry->SetHover(0, 0, 0);
    // Taken out of the tree before the delete, or the root would still hold a dangling child when
    // TearDown destroys it.
    entry->Unlink();
    delete entry;
    Application& app = TheApplication();
    EXPECT_EQ(app.focusObject, nullptr);
    EXPECT_EQ(app.hoverObject, nullptr);
    EXPECT_EQ(app.textEntryObject, nullptr);
}

}  // namespace
}  // namespace vt::test
