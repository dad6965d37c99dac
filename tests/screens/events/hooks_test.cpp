// The game screens' hooks: the tree walks over objects of several screens, the three editable
// settings a text entry ends, the notices a screen hears and the minimap panel's owner draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "gui/box.h"
#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "screens/events/game_screen.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/command_machines.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/record_heap.h"
#include "world/saved_game.h"

namespace vt {
namespace {

// ---- The tree walks ----

class WalkRecordingScreen final : public HapScreen {
public:
    // The log is held by reference, so two screens can write into one list and the order of visits
    // across owners shows. It has to outlive both screens.
    WalkRecordingScreen(const char* name, std::vector<std::string>& log) : name_(name), log_(log) {}
    // An entry is the name of the screen that was called, then the object's name. "B:b1" therefore
    // shows which screen got the call as well as where the walk was.
    void OnInitObject(HapObject* object) override { log_.push_back(name_ + ":" + StrGet(object->obName)); }
    // Refresh calls are logged in the same form as set-up calls, so a test must clear the log
    // between the two walks to tell them apart.
    void OnRefreshObject(HapObject* object) override { OnInitObject(object); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Returns the new object so that calls can be nested to build deeper levels. A null owner is
// allowed and gives an object that belongs to no screen.
HapObject* Child(HapObject* parent, const char* name, HapScreen* owner, std::uint32_t state = 0) {
    HapObject* o = parent->AddChild(new OBBOX);
    StrSet(o->obName, name);
    o->owner = owner;
    o->obState = state;
    return o;
}

// One tree serves both walks: an object of another screen with a child, one without an owner, and
// a hidden one with a child. Each of these is treated differently by set-up and by refresh.
TEST(ScreenWalksTest, SetUpVisitsEveryObjectThroughItsOwnerWhileRefreshKeepsToTheScreensOwnShownObjects) {
    std::vector<std::string> log;
    WalkRecordingScreen a("A", log), b("B", log);
    OBBOX root;
    StrSet(root.obName, "root");
    root.owner = &a;
    Child(&root, "a1", &a);
    Child(Child(&root, "b1", &b), "b2", &b);
    Child(&root, "free", nullptr);
    Child(Child(&root, "hidden", &a, ObState::OBS_HIDDEN), "under", &a);
    // Both screens start with the flag set, because the walk begun on A must also clear it on B,
    // whose objects it only meets on the way.
    a.screenFlags = b.screenFlags = HapScreenFields::ScreenFlag::needsInit;

    a.InitObjectsFrom(&root);
    // Children from the last to the first; an object without an owner is set up by the walker.
    EXPECT_EQ(log, (std::vector<std::string>{"A:root", "A:hidden", "A:under", "A:free", "B:b1", "B:b2", "A:a1"}));
    EXPECT_EQ(a.screenFlags & HapScreenFields::ScreenFlag::needsInit, 0u);
    EXPECT_EQ(b.screenFlags & HapScreenFields::ScreenFlag::needsInit, 0u);

    log.clear();
    // Four objects drop out compared with set-up: "free" has no owner, "b1" and "b2" belong to B,
    // and "under" lies below a hidden object. The hidden object itself is still refreshed.
    a.RefreshObjectsFrom(&root);
    EXPECT_EQ(log, (std::vector<std::string>{"A:root", "A:hidden", "A:a1"}));
    log.clear();
    // Started on B's own subtree, the same walk does reach b1 and b2, so it was ownership that
    // kept them out above.
    b.RefreshObjectsFrom(root.FindByName("b1", -1));
    EXPECT_EQ(log, (std::vector<std::string>{"B:b1", "B:b2"}));
}

// ---- The hooks ----

// Records the windows closed; opens nothing.
class RecordingGuiServices final : public GuiServices {
public:
    // Keeps the root's name and the noReopen argument as one string, for example "ROOT 1". The
    // screen argument is ignored.
    void CloseWindow(HapObject* root, std::int32_t noReopen, HapScreen*) override {
        closed.push_back(std::string(StrGet(root->obName)) + " " + std::to_string(noReopen));
    }
    std::vector<std::string> closed;
};

// Only SelectGroup leaves a trace; the other services do nothing, so a call to one of them would
// not show in the expectations.
class RecordingSelection final : public SelectionServices {
public:
    void SelectGroup(std::int32_t group, std::int32_t add) override {
        calls.push_back("SelectGroup " + std::to_string(group) + " " + std::to_string(add));
    }
    void SummarizeSelection(IntrusiveList<SortItem>*) override {}
    void OpenDepartment(std::int32_t, std::int32_t) override {}
    void EndTextEntry() override {}
    void CancelMapActionMode() override {}
    void HideAutoHidePanels(std::int32_t) override {}
    std::vector<std::string> calls;
};

constexpr std::uint32_t kHostId = 31;
constexpr std::uint32_t kClientId = 32;

// Two machines joined by an in-memory network, with the screen under test working on whichever
// machine was last put to use. Since the hooks write to global settings and interface state, the
// fixture saves or resets what the tests change.
class GameScreenHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        network_.Join(host_.world(), host_.stage(), kHostId);
        network_.Join(client_.world(), client_.stage(), kClientId);
        host_.JoinNetworkGame(true, 0, kHostId);
        client_.JoinNetworkGame(false, 1, kHostId);
        // No address of this machine is looked up, and no session object exists to search with.
        host_.stage().localAddressesListed = client_.stage().localAddressesListed = 1;
        // The host is the current machine when a test begins. A test that wants the client's view
        // calls Use on the client first.
        host_.Use();
        SetGameUiMode(kGameUiMenus);
        screen_.root = root_;
        StrSet(root_->obName, "ROOT");
        root_->owner = &screen_;
    }
    void TearDown() override {
        // The screen outlives this function, so it must let go of the root before the root is
        // deleted.
        screen_.root = nullptr;
        delete root_;
        TheAppSettings() = settings_;
        TheOptions() = options_;
        TheApplication().phase = phase_;
        std::snprintf(TheApplication().saveFolder, sizeof TheApplication().saveFolder, "%s", saveFolder_.c_str());
        InterfaceState& ui = TheInterface();
        // Tests point these at news items on their own stack, which are gone by now; a later test
        // must not find the old pointers.
        ui.popupItem = nullptr;
        ui.actionItem = nullptr;
        ui.openEntryValue = -1;
        ui.selectedRegionSlot = 0;
        ui.hostSearchMode = 0;
        ui.ClearSelection();
        SetGameUiMode(uiMode_);
        SetSaveFolder({});
        // Members are destroyed in reverse order, so network_ goes before the two machines.
        // Clearing the pointers keeps the stages from holding a transport that no longer exists.
        host_.stage().transport = client_.stage().transport = nullptr;
        // The current world and stage may belong to this fixture's machines, which are about to be
        // destroyed.
        SetCurrentWorld(nullptr);
        SetCurrentNetStage(nullptr);
    }

    // A text entry of `action` holding `text`, ended on the screen.
    void EndEntry(std::int32_t action, const std::string& text) {
        OBEDIT entry;
        entry.obAction = action;
        // Room for the 300-character texts that some tests enter, so that any shortening seen
        // comes from the hook and not from the entry.
        entry.ResizeTextBuffer(400);
        entry.SetText(text.c_str(), 0);
        entry.owner = &screen_;
        screen_.OnTextEntryEnd(&entry);
    }

    test::Machine host_{1};
    test::Machine client_{2};
    MemoryNetwork network_;
    GameScreen screen_;
    // Owned by the fixture and deleted in TearDown, together with whatever children a test has
    // added.
    HapObject* root_ = new OBBOX;

private:
    // These copies are taken when the fixture is constructed, before SetUp or the test body
    // changes anything, and TearDown writes them back.
    AppSettings settings_ = TheAppSettings();
    Options options_ = TheOptions();
    std::uint32_t phase_ = TheApplication().phase;
    std::string saveFolder_ = TheApplication().saveFolder;
    std::uint32_t uiMode_ = GameUiMode();
};

TEST_F(GameScreenHooksTest, TheSaveFolderEntryStoresAFolderWithItsSeparatorAndMovesTheSavesWhenAsked) {
    // An empty entry falls back to the default folder, and a separator is added only where neither
    // kind already ends the text. The 300-letter name is cut to 253 letters, leaving room for the
    // separator: 254 characters in all.
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"", "Savegame\\"},
        {"D:\\Games\\Saves", "D:\\Games\\Saves\\"},
        {"Saves\\", "Saves\\"},
        {"/srv/vantorel/saves/", "/srv/vantorel/saves/"},
        {std::string(300, 'a'), std::string(253, 'a') + "\\"},
    };
    // With this option at 0 the typed folder is only stored. The save folder in use is compared
    // before and after the loop to show that it did not move.
    TheOptions().savegameloc = 0;
    const std::optional<std::filesystem::path> before = SaveFolder();
    for (const auto& c : cases) {
        // Only the first 20 characters label the case, so a failure with the 300-letter name stays
        // readable.
        SCOPED_TRACE(c.typed.substr(0, 20));
        EndEntry(0x4F0, c.typed);
        EXPECT_EQ(TheAppSettings().saveGamePath, c.stored);
    }
    EXPECT_EQ(SaveFolder(), before) << "the saves stay where the options put them";

    // With the saves in the setting's folder, they move at once.
    TheOptions().savegameloc = 1;
    EndEntry(0x4F0, "/srv/vantorel/other");
    // The added separator is a backslash even after a path written with forward slashes, while the
    // folder in use ends in a forward slash. The setting and the path therefore differ in their
    // last character.
    EXPECT_STREQ(TheAppSettings().saveGamePath, "/srv/vantorel/other\\");
    EXPECT_EQ(SaveFolder(), std::filesystem::path("/srv/vantorel/other/"));

    // Nothing while the application is in phase 6, and nothing for an object that is no text.
    TheApplication().phase = kPhaseClosing;
    EndEntry(0x4F0, "Elsewhere");
    TheApplication().phase = 1;
    OBBOX box;
    box.obAction = 0x4F0;
    // The box carries the same action code as the entry, so only its type can be the reason that
    // nothing is stored.
    screen_.OnTextEntryEnd(&box);
    EXPECT_STREQ(TheAppSettings().saveGamePath, "/srv/vantorel/other\\");
}

// Checks both copies of the address, the search target and the last one used, and that a running
// search is stopped when a new address is entered.
TEST_F(GameScreenHooksTest, TheHostAddressEntrySearchesTheTypedAddressAnew) {
    NetStage& stage = host_.stage();
    stage.sessionActive = 0;  // no session to close and start again
    TheInterface().hostSearchMode = 1;
    // Pretends a search is under way, so that the 0 expected below is a change made by the hook.
    stage.enumerating = 1;
    EndEntry(0x5E8, "10.1.2.3");
    EXPECT_STREQ(stage.enumTarget, "10.1.2.3");
    EXPECT_STREQ(stage.lastHostAddress, "10.1.2.3");
    EXPECT_EQ(stage.enumerating, 0u) << "the old search ends; without a session no new one runs";

    EndEntry(0x5E8, std::string(300, '9'));
    // A text of 300 characters is cut to 259 in both fields.
    EXPECT_EQ(std::string(stage.enumTarget), std::string(259, '9'));
    EXPECT_EQ(std::string(stage.lastHostAddress), std::string(259, '9'));
}

TEST_F(GameScreenHooksTest, AnEmptyGameNameRestoresTheDefaultAndOnlyTheHostSendsItsSetupBeforeTheGame) {
    // The two seeds differ on purpose: the client's changes from 1 to 4711 only if the host's
    // setup block really arrives.
    host_.world().gameSetup.gameSeed = 4711;
    client_.world().gameSetup.gameSeed = 1;
    std::snprintf(host_.stage().sessionName, sizeof host_.stage().sessionName, "Bravo");

    EndEntry(0x5E9, "Bravo");  // a name stays as the entry stored it
    EXPECT_STREQ(host_.stage().sessionName, "Bravo");
    // Ending the entry with a name in it sends nothing; it is the restored default that makes the
    // host send its setup.
    EXPECT_EQ(network_.Pending(kClientId), 0u);

    EndEntry(0x5E9, "");
    EXPECT_STREQ(host_.stage().sessionName, "New Game");
    EXPECT_EQ(network_.Pending(kClientId), 1u);
    EXPECT_EQ(network_.Pending(kHostId), 0u) << "no loop-back";
    // Until this call the block only waits in the network, which is why the pending counts are
    // checked before it.
    network_.DeliverAll();
    EXPECT_EQ(client_.world().gameSetup.gameSeed, 4711u);

    // Once the game runs the peers would refuse the block: it is not sent.
    host_.Use();
    SetGameUiMode(kGameUiRunning);
    EndEntry(0x5E9, "");
    EXPECT_EQ(network_.Pending(kClientId), 0u);
    // Back to the menus, so that the client's silence below comes from its being a client and not
    // from a running game.
    SetGameUiMode(kGameUiMenus);

    // A client restores its own name and sends nothing.
    client_.Use();
    std::snprintf(client_.stage().sessionName, sizeof client_.stage().sessionName, "Mine");
    EndEntry(0x5E9, "");
    EXPECT_STREQ(client_.stage().sessionName, "New Game");
    EXPECT_EQ(network_.Pending(kHostId), 0u);
}

TEST_F(GameScreenHooksTest, ClosingTheNewsPanelForgetsAReadItemAndEveryCloseForgetsTheOpenEntry) {
    InterfaceState& ui = TheInterface();
    // Zero-initialised, so no flag is set and "unread" needs no further preparation.
    NewsItem read{}, unread{}, acted{};
    read.newsFlags = NewsItem::readFlag;
    // The root's obData tells the close notice which panel is closing. With 0x45 the news items
    // are dealt with; with 0x46 below they are left alone.
    root_->obData = 0x45;
    // Only the read item is forgotten. An unread one stays as the pop-up item, and having no item
    // at all is accepted too.
    const struct {
        NewsItem* shown;
        NewsItem* kept;
    } cases[] = {{&read, nullptr}, {&unread, &unread}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        ui.popupItem = c.shown;
        ui.actionItem = &acted;
        ui.openEntryValue = 7;
        screen_.OnNotify(ScreenNotice::closed, 0);
        EXPECT_EQ(ui.popupItem, c.kept);
        EXPECT_EQ(ui.actionItem, nullptr);
        EXPECT_EQ(ui.openEntryValue, -1);
    }

    // Another screen's close keeps the items.
    root_->obData = 0x46;
    // A read item is used because it is the one that closing the other panel would have dropped.
    ui.popupItem = &read;
    ui.actionItem = &acted;
    ui.openEntryValue = 7;
    screen_.OnNotify(ScreenNotice::closed, 0);
    EXPECT_EQ(ui.popupItem, &read);
    EXPECT_EQ(ui.actionItem, &acted);
    // The open entry is reset whichever panel closes, so this check matches the one in the loop.
    EXPECT_EQ(ui.openEntryValue, -1);
}

TEST_F(GameScreenHooksTest, ARegionListsSortHeaderBringsTheSelectedRegionHome) {
    InterfaceState& ui = TheInterface();
    ui.selectedRegionSlot = 5;
    // A neighbouring object number must not count as the region list's header, so slot 5 stays
    // until 0x32F arrives and sets it to 1.
    screen_.OnNotify(ScreenNotice::sortHeaderClicked, 0x330);
    EXPECT_EQ(ui.selectedRegionSlot, 5);
    screen_.OnNotify(ScreenNotice::sortHeaderClicked, 0x32F);
    EXPECT_EQ(ui.selectedRegionSlot, 1);
}

TEST_F(GameScreenHooksTest, ReleasingCtrlOverTheGroupPickListSelectsTheTickedGroupsAndClosesIt) {
    RecordingGuiServices gui;
    ScopedGuiServices scopedGui(gui);
    RecordingSelection selection;
    ScopedSelectionServices scopedSelection(selection);
    // The list is the root's first child, which is where the hook looks for it; the last part of
    // the test depends on that position.
    auto* list = static_cast<OBLISTBOX*>(root_->AddChild(CreateHapObject(kHapTypeListBox)));
    list->Build(100, 100);
    for (std::int32_t group : {3, 4, 5}) {
        auto* row = new OBBOX;
        row->runFlags |= RunFlag::dynamic;
        row->obRect = Rect{0, 0, 100, 20};
        list->InsertRow(row, group, false, false);
        row->obFlags |= ObFlag::OBF_TOGGLE;
        // Groups 3 and 5 are ticked and 4 is not, so the expected calls show that unticked rows in
        // between are skipped.
        if (group != 4) row->obState |= ObState::OBS_SELECTED;
    }

    // The root, the list and the ticks are already in place, so the mode alone decides that
    // nothing happens here.
    screen_.mode = 0x785;  // another screen: nothing
    screen_.OnNotify(ScreenNotice::controlReleased, 0);
    EXPECT_TRUE(selection.calls.empty());
    EXPECT_TRUE(gui.closed.empty());

    screen_.mode = 0x786;
    screen_.OnNotify(ScreenNotice::controlReleased, 0);
    EXPECT_EQ(selection.calls, (std::vector<std::string>{"SelectGroup 3 1", "SelectGroup 5 1"}));
    EXPECT_EQ(gui.closed, (std::vector<std::string>{"ROOT 1"}));

    // A layout whose first object is no list box selects nothing, and still closes.
    selection.calls.clear();
    gui.closed.clear();
    // Taken out and added again behind a plain box, the list keeps its ticked rows. That no group
    // is selected shows that the hook does not search past the first child.
    list->Unlink();
    root_->AddChild(new OBBOX);
    root_->AddChild(list);
    screen_.OnNotify(ScreenNotice::controlReleased, 0);
    EXPECT_TRUE(selection.calls.empty());
    EXPECT_EQ(gui.closed, (std::vector<std::string>{"ROOT 1"}));
}

TEST_F(GameScreenHooksTest, TheMinimapPanelLaysTheMinimapOutAgainWhileItIsOutOfDate) {
    MapView& view = TheMapView();
    // The map view's own minimap (made by an earlier map) comes back when the test ends.
    const auto saved = std::make_tuple(view.minimapObject, view.minimapViewRect, view.minimapRedraw,
                                       view.minimapColWidth, view.minimapRowHeight, view.worldWidth,
                                       view.worldHeight, view.visibleMinX, view.visibleMaxX, view.visibleMinY,
                                       view.visibleMaxY);
    OBBOX panel;
    panel.obAction = 0x62;
    // With no minimap object the draw hook must return without touching one, even though the
    // redraw flag is set.
    view.minimapObject = nullptr;
    view.minimapRedraw = 1;
    screen_.OnDrawObject(&panel);  // no minimap: nothing

    // These objects live on the stack and the global map view points at them until the saved
    // values are put back at the end.
    OBBOX minimap, viewRect;
    minimap.obRect = Rect{0, 0, 200, 100};
    view.minimapObject = &minimap;
    view.minimapViewRect = &viewRect;
    view.minimapColWidth = view.minimapRowHeight = 2.0f;
    view.worldWidth = view.worldHeight = 1000.0f;
    view.visibleMinX = view.visibleMinY = 180.0f;
    view.visibleMaxX = view.visibleMaxY = 480.0f;
    // A mark that no layout is expected to produce: if x0 is still 1 after the draw, the view
    // rectangle was not laid out again.
    const Rect untouched{1, 1, 2, 2};
    // For action 0x62 either the redraw flag or a dirty minimap is enough to start the layout, and
    // neither means no work. Another action does nothing even with both set.
    const struct {
        std::int32_t action;
        std::uint32_t outOfDate;
        std::uint32_t dirty;
        bool laidOut;
    } cases[] = {
        {0x62, 1, 0, true},
        {0x62, 0, ObState::OBS_DIRTY, true},
        {0x62, 0, 0, false},
        {0x63, 1, ObState::OBS_DIRTY, false},
    };
    for (const auto& c : cases) {
        // Packs the case into one number: 0x62 is 98, so the first row reads 9810 and the second
        // 9801.
        SCOPED_TRACE(c.action * 100 + int(c.outOfDate) * 10 + int(c.dirty != 0));
        view.minimapRedraw = c.outOfDate;
        minimap.obState = c.dirty;
        viewRect.obRect = untouched;
        panel.obAction = c.action;
        screen_.OnDrawObject(&panel);
        EXPECT_EQ(viewRect.obRect.x0 != untouched.x0, c.laidOut);
        // Laying out leaves the minimap dirty, so the first row ends dirty although it began
        // clean. In the last row the bit is simply the one set before the draw.
        EXPECT_EQ((minimap.obState & ObState::OBS_DIRTY) != 0, c.laidOut || c.dirty != 0);
        EXPECT_EQ(view.minimapRedraw, c.action == 0x62 ? 0u : c.outOfDate) << "the panel takes the report over";
    }
    // The fields must be listed in the same order as in make_tuple above, as values are matched by
    // position. Several share a type, so a swap would compile unnoticed.
    std::tie(view.minimapObject, view.minimapViewRect, view.minimapRedraw, view.minimapColWidth,
             view.minimapRowHeight, view.worldWidth, view.worldHeight, view.visibleMinX, view.visibleMaxX,
             view.visibleMinY, view.visibleMaxY) = saved;
}

}  // namespace
}  // namespace vt
