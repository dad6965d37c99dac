// The lobby and game-setup codes: the game length and its group, the setup bytes a host sends
// read only inside their word lists, the lobby objects a join lobby and a client hide, the join
// button without a chosen host, the slot table's bounds, the scenario lobby's folder rows with the
// files of the open one and the saved games of a network game; and the politic classes the lobby
// names.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "display_harness.h"
#include "regions/region.h"
#include "screens/value_accessors.h"
#include "shell/application.h"
#include "platform/peer_session.h"
#include "sim/transport.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/politic_class.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The lists SetUp fills, named once more so that TearDown can empty each of them.
const char* const kLists[] = {"gamelen", "gamediff", "unitinit", "hotrelations"};

class LobbyCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterLobbyCodes(Table());
        // The lengths are part of the tests: 13 game lengths make L12 the last word, and the
        // shorter lists below set where a setup byte falls outside.
        SetLocalizedList("gamelen", {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12"});
        SetLocalizedList("gamediff", {"Easy", "Normal", "Hard", "Harder", "Hardest"});
        SetLocalizedList("unitinit", {"U0", "U1", "U2", "U3", "U4"});
        SetLocalizedList("hotrelations", {"H0", "H1", "H2", "H3"});
    }
    void TearDown() override {
        for (const char* list : kLists) SetLocalizedList(list, {});
        NetStage& stage = TheNetStage();
        // The net stage and the interface state are globals. Without this reset a later test would
        // start as a client or in another game mode.
        stage.multiplayerGame = stage.isHost = 0;
        TheInterface().gameMode = 0;
        TheInterface().selectedHostEntry = 0;
        DisplayHarness::TearDown();
    }
    OutputRecord Show(std::int32_t code, std::int32_t udef = 0) { return RefreshNew({.data = code, .udef = udef}); }
    // A radio group with members for the values 0..24.
    HapObject* RadioGroup(std::int32_t code) {
        HapObject* group = Add({.type = kBoxType, .data = code, .flags = ObFlag::OBF_GROUP});
        // The members go up to 24 so that the values 18 and 23, which lie past the 13 words, still
        // have a button to turn on.
        for (std::int32_t v = 0; v <= 24; ++v) Add({.type = kBoxType, .udef = v, .flags = ObFlag::OBF_RADIO}, group);
        return group;
    }
    // The value the group shows: the member that is on (-1 none).
    static std::int32_t Shown(const HapObject* group) {
        for (const HapObject* member = group->firstChild; member; member = member->next)
            if (member->IsSelected()) return member->obUdef;
        return -1;
    }
    void BeClient() {
        TheNetStage().multiplayerGame = 1;
        TheNetStage().isHost = 0;
    }
};

TEST_F(LobbyCodesTest, GameLengthWordAndGroup) {
    GameSetup& setup = world().gameSetup;
    struct Case {
        std::uint8_t months;
        const char* word;
        std::int32_t group;
    };
    // The expected groups fit half-year steps up to 24 months (6 gives 1, 24 gives 4) and whole
    // years plus 2 above that: 30 gives 2 + 2 = 4, 200 gives 16 + 2 = 18. The word stops at the
    // last entry, L12, while the group value goes on, so 200 months differ in the two columns.
    for (const Case& c : {Case{30, "L4", 4}, Case{24, "L4", 4}, Case{6, "L1", 1}, Case{0, "L0", 0},
                          Case{120, "L12", 12}, Case{200, "L12", 18}}) {
        setup.gamelength = c.months;
        EXPECT_EQ(Show(1719).text, c.word) << int(c.months);
        HapObject* group = RadioGroup(1720);
        Refresh(group);
        EXPECT_EQ(Shown(group), c.group) << int(c.months);
    }
    // With 255 the text is the victory date instead of a word. The group still fits the year rule:
    // 255 / 12 is 21, plus 2 makes 23.
    setup.gamelength = 255;
    setup.victoryymd.dayNumber = 2458849;  // 31 December 2019
    EXPECT_EQ(Show(1719).text, GameDate(2458849).FormatShort());
    HapObject* group = RadioGroup(1720);
    Refresh(group);
    EXPECT_EQ(Shown(group), 23);
}

TEST_F(LobbyCodesTest, SetupBytesFromTheHostIndexOnlyInsideTheirLists) {
    GameSetup& setup = world().gameSetup;
    // Two lookups follow each other: the context id picks the byte and the byte picks the word, so
    // each needs its own bound. Id 2 reads the value 2, "Hard"; ids 3 and -1 fail at the first
    // step, a byte of 200 at the second.
    setup.difficulty[2] = 2;
    EXPECT_EQ(Show(1553, 2).text, "Hard");
    EXPECT_FALSE(Show(1553, 3).hasText) << "difficulty has three bytes";
    EXPECT_FALSE(Show(1553, -1).hasText);
    setup.difficulty[0] = 200;  // a host's block can carry anything
    EXPECT_FALSE(Show(1553, 0).hasText);

    // The word's index is the byte plus 1, so 3 gives U4, the last of five. For 255 the sum must
    // not wrap in eight bits, which would give index 0 and show U0.
    setup.wmdeff = 3;
    EXPECT_EQ(Show(1717).text, "U4");
    setup.wmdeff = 255;
    EXPECT_FALSE(Show(1717).hasText);
    // The same shift by 1 applies here: 2 gives H3, the last of four words, and 3 is already
    // outside.
    setup.approvaleff = 2;
    EXPECT_EQ(Show(1781).text, "H3");
    setup.approvaleff = 3;
    EXPECT_FALSE(Show(1781).hasText);
    setup.relationseffect = 250;
    const OutputRecord group = RefreshNew({.type = kHapTypeBitmap, .data = 1957});
    EXPECT_EQ(group.toolTip, "");
    EXPECT_FALSE(Show(1671, 99).hasText);
}

TEST_F(LobbyCodesTest, JoinLobbiesAndClientsHideTheHostsControls) {
    InterfaceState& ui = TheInterface();
    // The state at the start is no network game and game mode 0, in which the player has the
    // host's controls.
    EXPECT_TRUE(Show(1509).visible);
    EXPECT_TRUE(Show(1511).visible);
    EXPECT_TRUE(Show(1929).visible);
    EXPECT_FALSE(Show(1929, 1).visible) << "context id 1 inverts";
    EXPECT_TRUE(Show(1957).visible);

    ui.gameMode = 4;
    EXPECT_FALSE(Show(1509).visible);
    BeClient();
    for (std::int32_t code : {1511, 1957, 1929}) EXPECT_FALSE(Show(code).visible) << code;
    EXPECT_TRUE(Show(1929, 1).visible);
    EXPECT_FALSE(Show(1429).visible);
    // Game mode 4 is still set, so it is the host role alone that brings code 1511 back.
    TheNetStage().isHost = 1;
    EXPECT_TRUE(Show(1511).visible);

    // No host chosen, or one the list no longer holds: no join button.
    ui.selectedHostEntry = 0;
    EXPECT_FALSE(Show(1506).visible);
    ui.selectedHostEntry = 12345;
    EXPECT_FALSE(Show(1506).visible);
    // A listed host shows the button while its game has room.
    NetStage& stage = TheNetStage();
    // A sink that does nothing takes the notices the stage may send while the host list changes.
    // It is removed again at the end because the stage is a global.
    stage.noticeSink = [](void*, std::uint32_t, std::int32_t) {};
    HostAnswer answer;
    answer.instance[0] = 7;
    answer.address = "10.0.0.2";
    answer.sessionName = "Reach";
    answer.players = 3;
    answer.maxPlayers = 4;
    ASSERT_EQ(stage.OnHostFound(answer), 0);
    // An assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_FALSE(stage.hostList.empty());
    ui.selectedHostEntry = stage.hostList.front().handle;
    const OutputRecord join = Show(1506);
    EXPECT_TRUE(join.visible);
    // The same instance and address answer again, now with 4 of 4 players. The chosen handle is
    // not touched, so only the player count can hide the button.
    answer.players = 4;
    stage.OnHostFound(answer);
    EXPECT_FALSE(Show(1506).visible) << "a full game";
    // TearDown resets the chosen host but not the list, so the test frees the list itself.
    stage.FreeHostList();
    stage.noticeSink = nullptr;
}

TEST_F(LobbyCodesTest, SlotCodesStayInsideTheSlotTable) {
    // 31 is the last valid slot, which makes 32 the first one outside. Slot 30 is left as it was
    // to show that the id picks the slot.
    world().playerSlots[31].slotState = PlayerSlot::kSlotHuman;
    world().playerSlots[31].ready = 1;
    EXPECT_TRUE(Show(1456, 31).visible);
    EXPECT_TRUE(Show(1547, 31).selected);
    EXPECT_FALSE(Show(1456, 30).visible);
    for (std::int32_t outside : {32, -1, 1000})
        for (std::int32_t code : {1452, 1453, 1456, 1473, 1547, 1551}) {
            const OutputRecord out = Show(code, outside);
            EXPECT_FALSE(out.visible) << code << " " << outside;
            EXPECT_FALSE(out.selected) << code << " " << outside;
        }
}

class LobbyListsTest : public LobbyCodesTest {
protected:
    void SetUp() override {
        LobbyCodesTest::SetUp();
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() / ("vt_lobby_lists_" + std::to_string(::getpid()));
        for (const char* folder : {"VESKAR", "ZELQ", "PALQUI", "YORB", "CUSTOM"})
            std::filesystem::create_directories(root_ / "SCENARIO" / folder);
        // Solvane is created before Arden, so the order Arden, Solvane expected later does not
        // follow the order of creation.
        Touch(root_ / "SCENARIO" / "ZELQ" / "Solvane.SCENARIO");
        Touch(root_ / "SCENARIO" / "ZELQ" / "Arden.SCENARIO");
        Touch(root_ / "SCENARIO" / "VESKAR" / "Other.SCENARIO");
        std::filesystem::create_directories(root_ / "CAMPAIGN");
        Touch(root_ / "CAMPAIGN" / "Alpha.SCENARIO");
        Touch(root_ / "CAMPAIGN" / "Beta.SCENARIO");
        std::filesystem::create_directories(root_ / "saves" / "Multiplayer");
        Touch(root_ / "saves" / "Alone.SAV");
        Touch(root_ / "saves" / "Multiplayer" / "Together.SAV");
        // The data root is switched only once the whole tree exists, and lasts as long as this
        // object.
        data_ = std::make_unique<ScopedDataRoot>(root_);
        header_.root = CreateHapObject(kBoxType);
        header_.root->owner = &header_;
    }
    void TearDown() override {
        delete header_.root;
        header_.root = nullptr;
        // The data root is given back before the folder it points to is removed.
        data_.reset();
        std::filesystem::remove_all(root_);
        LobbyCodesTest::TearDown();
    }
    static void Touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }
    static std::vector<std::string> Rows(OBLISTBOX* list) {
        std::vector<std::string> rows;
        for (HapObject* row = list->FirstRow(); row; row = row->next) {
            // A nonzero obSysuse marks a folder row and holds the folder's number plus 1, so that
            // folder 0 can be told from a file row, which has 0. A file row's name is the text of
            // its first child.
            if (row->obSysuse) rows.push_back("folder " + std::to_string(row->obSysuse - 1));
            else rows.push_back(row->firstChild ? StrGet(row->firstChild->text.teText) : "?");
        }
        return rows;
    }
    std::filesystem::path root_;
    std::unique_ptr<ScopedDataRoot> data_;
    HapScreen header_;
};

TEST_F(LobbyListsTest, TheScenarioLobbyShowsFiveFoldersWithTheOpenOnesFiles) {
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 1534}));
    list->headerScreen = &header_;
    Refresh(list);
    // A fresh list opens the first folder.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"folder 0", "Other", "folder 1", "folder 2", "folder 3", "folder 4"}));
    EXPECT_EQ(TheInterface().scenarioFamily, 0u);
    // The sort column doubles as the open folder, counted from 1: column 2 opens folder 1. The
    // files of folder 0 go away, and those of folder 1 stand right below its row.
    list->SetSortColumn(2);
    Refresh(list);
    EXPECT_EQ(Rows(list),
              (std::vector<std::string>{"folder 0", "folder 1", "Arden", "Solvane", "folder 2", "folder 3", "folder 4"}));
    EXPECT_EQ(TheInterface().scenarioFamily, 1u);
}

TEST_F(LobbyListsTest, TheCampaignListFollowsTheScenarioTheLobbyLoaded) {
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 1534}));
    // Code 1534 serves both lists. Mode 1 makes it show the files of the CAMPAIGN folder, so it
    // has to be set before the first refresh.
    TheInterface().gameMode = 1;
    auto chosenFile = [&] { return list->selectedRow ? std::string(StrGet(list->selectedRow->obUdefxp)) : ""; };
    Refresh(list);
    EXPECT_EQ(chosenFile(), "Alpha") << "nothing loaded: the first row";
    // Another button loaded the second: the refresh chooses its row, not the old one again.
    StrSet(world().scenarioTexts.name, "Beta");
    Refresh(list);
    EXPECT_EQ(chosenFile(), "Beta");
    StrSet(world().scenarioTexts.name, "Gamma");
    Refresh(list);
    EXPECT_EQ(chosenFile(), "Beta") << "a scenario the list lacks keeps the row";
    // The scenario's name is part of the shared world, and the fixture's TearDown does not clear
    // it.
    world().scenarioTexts.Clear();
    TheInterface().gameMode = 0;
}

TEST_F(LobbyListsTest, TheSavedGameListReadsMultiplayerInANetworkGame) {
    const std::string saves = (root_ / "saves").string() + "/";
    std::snprintf(TheApplication().saveFolder, sizeof TheApplication().saveFolder, "%s", saves.c_str());
    // The action equals the list's own code, and this is what makes the refresh select the first
    // row.
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 1523, .action = 1523}));
    Refresh(list);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Alone"}));
    ASSERT_NE(list->selectedRow, nullptr) << "the list's own action selects the first row";
    TheNetStage().multiplayerGame = 1;
    TheNetStage().isHost = 1;
    // The same list object is filled again from the Multiplayer subfolder. Its old row "Alone" has
    // to be gone, not just joined by the new one.
    Refresh(list);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Together"}));
}

TEST(PoliticClassTest, MinusPointFourIsTheLeftClass) {
    struct Case {
        float politic;
        int cls;
    };
    // The bounds are not alike in effect: -0.4 itself belongs to class 0, while 0.4 itself stays
    // in class 1 and only 0.41 reaches class 2. Both functions have to agree on each value.
    for (const Case& c : {Case{-1.0f, 0}, Case{-0.4f, 0}, Case{-0.39f, 1}, Case{0.0f, 1}, Case{0.4f, 1}, Case{0.41f, 2}}) {
        LobbyChoice choice{};
        choice.politicalPosition = c.politic;
        EXPECT_EQ(PoliticClass(choice), c.cls) << c.politic;
        EXPECT_EQ(PoliticClassOf(c.politic), c.cls) << c.politic;
    }
    EXPECT_EQ(PoliticSide(-0.4f), 1) << "persons' sides keep -0.4 in the centre";
}

}  // namespace
}  // namespace vt::test
