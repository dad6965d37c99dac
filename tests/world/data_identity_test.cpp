// The data identity check of a network game: the checksum words of the data a game loaded, the
// record every machine sends at launch, and the notices a receiver gives for what differs.
#include "world/data_identity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/chat.h"
#include "sim/command_machines.h"
#include "sim/system_message.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

// The version words a local record has to carry at positions 0 and 2, with 0 between them. They
// have to change together with the program's version.
constexpr std::uint32_t kMajor = 9, kBuild = 19;

// Copies the texts out, so the result stays usable after the chat lines are cleared.
std::vector<std::string> ChatTexts() {
    std::vector<std::string> texts;
    for (const ChatLine* line : ChatLines()) texts.push_back(StrGet(line->text));
    return texts;
}

// ---- The checksum words ----

struct Words {
    // The five words kept in the simulation. The map's checksum lives in the map header and is not
    // part of this comparison.
    std::uint32_t game, people, unit, terrain, tech;
    friend bool operator==(const Words&, const Words&) = default;
};

Words WordsOf(const World& world) {
    // The initialisers follow the field order of Words; swapping two would compare the wrong words
    // without a compile error.
    const Simulation& s = world.simulation;
    return {s.gameChecksum, s.peopleChecksum, s.unitChecksum, s.terrainChecksum, s.techChecksum};
}

// The demo scenario loaded as a new game, as the launch and the runner load it.
class DemoGameChecksums : public ::testing::Test {
protected:
    void SetUp() override {
        // The options are shared by the whole process, so they are saved before the defaults
        // overwrite them and put back in TearDown.
        savedOptions_ = TheOptions();
        InitDataFiles();
        TheOptions().SetDefaults();
    }
    void TearDown() override {
        // The current world points into worlds_, so it is cleared before the worlds are destroyed.
        SetCurrentWorld(nullptr);
        worlds_.clear();
        TheOptions() = savedOptions_;
    }

    World& LoadDemo() {
        // The worlds are held by pointer, so a reference returned earlier stays valid when the
        // vector grows. They all live until TearDown, which lets one test compare several loads.
        worlds_.push_back(std::make_unique<World>());
        World& world = *worlds_.back();
        SetCurrentWorld(&world);
        ScopedGameFloatingPointMode fpMode;
        ScopedDataRoot root(VT_DATA_DIR);
        world.Reset();
        EXPECT_EQ(world.LoadScenario("Solvane", 0, kScenarioFlagsLobby, 1), 0);
        // Set before FinishLoad so that every load finishes with the same seed. The game word
        // covers the seed, and two loads with different seeds would not agree.
        world.gameSetup.gameSeed = 7;
        world.AssignRegionSlots();
        world.FinishLoad(1);
        return world;
    }

private:
    Options savedOptions_{};
    std::vector<std::unique_ptr<World>> worlds_;
};

TEST_F(DemoGameChecksums, TwoMachinesWithTheSameDataAgreeAndDifferentDataShows) {
    World& first = LoadDemo();
    // Allocated between the two loads, so the same texts get other heap offsets in the second
    // world.
    const StrRef spacer = StrDup("moves every later text of the second load elsewhere in the heap");
    World& second = LoadDemo();
    const Words words = WordsOf(first);
    EXPECT_NE(words.game, 0u);
    EXPECT_NE(words.people, 0u);
    EXPECT_NE(words.unit, 0u);
    EXPECT_NE(words.terrain, 0u);
    EXPECT_NE(words.tech, 0u);
    // The comparison below means something only if the offsets really differ. Equal words then
    // show that a text's place in the heap does not enter the checksums.
    ASSERT_NE(first.techs[1].name.offset(), second.techs[1].name.offset());
    EXPECT_EQ(WordsOf(second), words);

    // What each word covers, and what it leaves to each machine.
    struct Change {
        // One row changes one thing in a fresh world and says, as a function of the unchanged
        // words, which of them must differ. The lambdas capture nothing, so they convert to plain
        // function pointers.
        const char* name;
        void (*apply)(World&);
        Words (*expected)(Words);
    };
    const Change changes[] = {
        {"a unit class's speed", [](World& w) { w.unitClasses[1].speed += 1; },
         [](Words x) { return Words{x.game, x.people, ~x.unit, x.terrain, x.tech}; }},
        {"a unit class's availability", [](World& w) { w.unitClasses[1].availabilityMask ^= 0x10; },
         [](Words x) { return Words{x.game, x.people, ~x.unit, x.terrain, x.tech}; }},
        {"a terrain's defence", [](World& w) { w.terrainTypes[1].defenceFactors[0] += 1.0f; },
         [](Words x) { return Words{x.game, x.people, x.unit, ~x.terrain, x.tech}; }},
        {"a tech's year", [](World& w) { w.techs[1].introYear += 1; },
         [](Words x) { return Words{x.game, x.people, x.unit, x.terrain, ~x.tech}; }},
        {"a person's age", [](World& w) { w.persons[0].startAge += 1; },
         [](Words x) { return Words{x.game, ~x.people, x.unit, x.terrain, x.tech}; }},
        {"the game seed", [](World& w) { w.gameSetup.gameSeed += 1; },
         [](Words x) { return Words{~x.game, x.people, x.unit, x.terrain, x.tech}; }},
        {"a tech's name in another language", [](World& w) { StrSet(w.techs[1].name, "Andere Sprache"); },
         [](Words x) { return x; }},
        {"this machine's counts of a class", [](World& w) { w.unitClasses[1].localActive = 9; },
         [](Words x) { return x; }},
        {"who knows a tech", [](World& w) { w.techs[1].knownBy.words[0] ^= 0x6; }, [](Words x) { return x; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A fresh load for each row keeps the changes from adding up.
        World& world = LoadDemo();
        change.apply(world);
        // The words stored by the load were taken before the change, so they have to be computed
        // again.
        ComputeDataChecksums(world);
        const Words changed = WordsOf(world);
        const Words expected = change.expected(words);
        // ~ marks a word that must differ.
        EXPECT_EQ(changed.game == words.game, expected.game == words.game);
        // Both sides ask whether the word equals the unchanged one, so its new value does not
        // matter. For a person's age the expected word is ~words.people, the right side is false,
        // and the computed word has to differ as well.
        EXPECT_EQ(changed.people == words.people, expected.people == words.people);
        EXPECT_EQ(changed.unit == words.unit, expected.unit == words.unit);
        EXPECT_EQ(changed.terrain == words.terrain, expected.terrain == words.terrain);
        EXPECT_EQ(changed.tech == words.tech, expected.tech == words.tech);
    }
    // The spacer is const, so StrFree gets a copy that names the same text.
    StrRef freed = spacer;
    StrFree(freed);
}

// ---- Comparing records ----

class DataIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHistory_ = TheOptions().chatsavehistory;
        TheOptions().chatsavehistory = 32;
        world_.Reset();
        SetCurrentWorld(&world_);
        Simulation& s = world_.simulation;
        // The words are all different, so one copied into the wrong field of a record shows. They
        // are set after Reset, on the cleared world.
        s.gameChecksum = 0x1001;
        s.peopleChecksum = 0x1004;
        s.unitChecksum = 0x1005;
        s.terrainChecksum = 0x1006;
        s.techChecksum = 0x1007;
        world_.mapHeader.fileChecksum = 0x1003;
    }
    void TearDown() override {
        // world_ is a member and is destroyed after TearDown, so the current world must stop
        // pointing at it first.
        SetCurrentWorld(nullptr);
        TheOptions().chatsavehistory = savedHistory_;
    }

    std::vector<std::string> Tags(const DataIdentity& record) const {
        // Treats the record as one received from another machine and compares it with world_. Only
        // the first tagCount entries of tags are filled, and their order is kept.
        const DataIdentityDifferences d = CompareDataIdentity(world_, record);
        return std::vector<std::string>(d.tags, d.tags + d.tagCount);
    }

    World world_;
    std::int32_t savedHistory_ = 0;
};

TEST_F(DataIdentityTest, RecordCarriesTheChecksumsOrTheSaveId) {
    // The world holds a save id and checksums at once, so the flag passed to LocalDataIdentity
    // alone decides which of them the record carries.
    world_.savedGameHeader.saveId = 0xABCD;
    world_.simulation.localSlot = 3;
    const DataIdentity scenario = LocalDataIdentity(world_, false);
    EXPECT_EQ(scenario.gameChecksum, 0x1001u);
    EXPECT_EQ(scenario.scenarioChecksum, 0u);
    EXPECT_EQ(scenario.mapChecksum, 0x1003u);
    EXPECT_EQ(scenario.peopleChecksum, 0x1004u);
    EXPECT_EQ(scenario.saveId, 0u);
    EXPECT_EQ(scenario.senderSlot, 3u);
    EXPECT_EQ(scenario.programVersion[0], kMajor);
    EXPECT_EQ(scenario.programVersion[1], 0u);
    EXPECT_EQ(scenario.programVersion[2], kBuild);

    const DataIdentity saved = LocalDataIdentity(world_, true);
    EXPECT_EQ(saved.saveId, 0xABCDu);
    // The OR is 0 only if all three words are 0. A saved game's record replaces them by the save
    // id but still carries the unit, terrain and tech words.
    EXPECT_EQ(saved.gameChecksum | saved.mapChecksum | saved.peopleChecksum, 0u);
    EXPECT_EQ(saved.unitChecksum, 0x1005u);
    EXPECT_EQ(saved.terrainChecksum, 0x1006u);
    EXPECT_EQ(saved.techChecksum, 0x1007u);
}

TEST_F(DataIdentityTest, DifferencesAreReportedInTheirOrder) {
    using Tags = std::vector<std::string>;
    world_.savedGameHeader.saveId = 0;
    const DataIdentity same = LocalDataIdentity(world_, false);
    EXPECT_EQ(this->Tags(same), Tags{});

    DataIdentity everything = same;
    for (std::uint32_t* word : {&everything.gameChecksum, &everything.mapChecksum, &everything.peopleChecksum,
                                &everything.unitChecksum, &everything.terrainChecksum, &everything.techChecksum})
        *word += 1;
    // A local record has 0 here, so any other value is reported. The tags come in a fixed order,
    // with SCN second although this word is set last.
    everything.scenarioChecksum = 5;
    EXPECT_EQ(this->Tags(everything), (Tags{"GAM", "SCN", "MAP", "PPL", "UNI", "TER", "TTR"}));

    DataIdentity scenarioWord = same;
    scenarioWord.scenarioChecksum = 1;  // always a difference: every machine sends 0
    EXPECT_EQ(this->Tags(scenarioWord), Tags{"SCN"});

    // A peer that loaded a saved game: only the save id and the three data words count here.
    DataIdentity saved = LocalDataIdentity(world_, true);
    // The record's game, map and people words are 0 and differ from this world's, yet only the
    // save id is reported: 0x77 against 0. Once the ids agree, nothing is left.
    saved.saveId = 0x77;
    EXPECT_EQ(this->Tags(saved), Tags{"Save Game"});
    world_.savedGameHeader.saveId = 0x77;
    EXPECT_EQ(this->Tags(saved), Tags{});

    // The saved-game machine receiving the scenario machine's record compares game, map and
    // people words against its zeros.
    World loaded;
    loaded.Reset();
    loaded.savedGameHeader.saveId = 0x77;
    // The three data words equal those of the scenario record, so they add no tags. The record's
    // save id is 0, which makes it a scenario record, and the differing ids are not reported.
    loaded.simulation.unitChecksum = 0x1005;
    loaded.simulation.terrainChecksum = 0x1006;
    loaded.simulation.techChecksum = 0x1007;
    const DataIdentityDifferences d = CompareDataIdentity(loaded, same);
    EXPECT_EQ(Tags(d.tags, d.tags + d.tagCount), (Tags{"GAM", "MAP", "PPL"}));
}

TEST_F(DataIdentityTest, NoticesComeFromThePhrasesWithoutFormatting) {
    ClearChatLines(ChatLines());
    SetLocalizedEntry("localphrases", 63, "Versions differ.");
    // The first %s takes the tag and %% becomes %, while %n, %d and the second %s come out as they
    // stand. Phrases are data, and a printf call would read arguments for them that were not
    // passed.
    SetLocalizedEntry("localphrases", 64, "%n%d differs: %s %s (100%%)");
    DataIdentity record = LocalDataIdentity(world_, false);
    // A differing version gives one notice of its own, ahead of the notices for data words. The
    // map and tech words then use phrase 64 once each.
    record.programVersion[1] += 1;
    record.mapChecksum ^= 1;
    record.techChecksum ^= 1;
    world_.CheckDataIdentity(&record);
    EXPECT_EQ(ChatTexts(), (std::vector<std::string>{"Versions differ.", "%n%d differs: MAP %s (100%)",
                                                     "%n%d differs: TTR %s (100%)"}));
    ClearChatLines(ChatLines());
}

// ---- Sent at launch, checked by the receiver ----

class RunningGame : public SystemMessageServices {
public:
    // Tells the message code that a game is running while the queue is processed.
    std::uint32_t InterfaceMode() override { return kGameUiRunning; }
};

TEST(DataIdentityRoundTrip, LaunchSendsTheRecordAndTheReceiverTellsWhatDiffers) {
    MemoryNetwork network;
    test::Machine host{1}, client{2};
    for (test::Machine* m : {&host, &client}) {
        m->SetPlayerSlot(1, PlayerSlot::kSlotHuman, 1, 11);
        m->SetPlayerSlot(2, PlayerSlot::kSlotHuman, 2, 12);
        // Both machines start with equal data, so the first exchange has to stay silent.
        m->world().simulation.unitChecksum = 0x55;
        m->world().mapHeader.fileChecksum = 0x66;
    }
    // Both calls name 11, the number under which the host is on the network; the client is there
    // as 12.
    host.JoinNetworkGame(true, 1, 11);
    client.JoinNetworkGame(false, 2, 11);
    network.Join(host.world(), host.stage(), 11);
    network.Join(client.world(), client.stage(), 12);
    RunningGame running;
    ScopedSystemMessageServices scoped(running);
    SetLocalizedEntry("localphrases", 64, "Data differ: %s.");
    ClearChatLines(ChatLines());

    // ProcessSystemMessageQueue takes no world, so the machine that is to act is made the current
    // one before each step.
    host.Use();
    host.world().SendDataIdentity(0);
    EXPECT_TRUE(host.world().messageQueue.IsEmpty());  // not queued by its sender
    EXPECT_EQ(network.DeliverAll(), 1u);
    client.Use();
    ASSERT_EQ(client.world().messageQueue.Count(), 1);
    EXPECT_EQ(client.world().messageQueue.Head()->message->payloadSize, sizeof(DataIdentity));
    ProcessSystemMessageQueue();
    EXPECT_TRUE(ChatLines().IsEmpty());  // the same data

    // A single word now differs, 0x67 against the client's 0x66, and gives a single notice with
    // the tag MAP.
    host.world().mapHeader.fileChecksum = 0x67;
    host.Use();
    host.world().SendDataIdentity(0);
    network.DeliverAll();
    client.Use();
    ProcessSystemMessageQueue();
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{"Data differ: MAP."});

    // Number 12 is the client, so an empty queue for it shows that nothing was sent.
    host.stage().multiplayerGame = 0;  // a game of one machine sends nothing
    host.Use();
    host.world().SendDataIdentity(0);
    EXPECT_EQ(network.Pending(12), 0u);
    ClearChatLines(ChatLines());
}

}  // namespace
}  // namespace vt
