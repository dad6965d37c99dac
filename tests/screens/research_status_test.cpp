// The small values of the research, state and end-of-game screens: a research item's status for
// the local player, the regions at a sphere level and the level's name, the joined region names
// and the end-of-game screen's set-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller_fixture.h"
#include "regions/research.h"
#include "regions/slot_set.h"
#include "screens/game_life.h"
#include "screens/research_status.h"
#include "shell/player_slot.h"
#include "sim/transport.h"
#include "support/region_fixture.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/record_heap.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

// Each test shapes a small world and checks what the status, sphere, name and end-of-game
// functions make of it. Most of those calls take no world, so the fixture must make its own world
// current before a test runs. Regions 1 to 3 are in place at the start, with region 1 as the human
// local player and research funded. The tests then add techs, designs and research projects, or
// alter the regions, and compare the returned value or text.
constexpr int kLocal = 1;

// Keeps each sound as its number and volume in one string. std::to_string writes a float with six
// decimals, so sound 15 at full volume reads "15 1.000000".
class SoundRecorder final : public GameLifeServices {
public:
    std::vector<std::string> sounds;
    void PlayUiSound(std::int32_t number, float volume) override {
        sounds.push_back(std::to_string(number) + " " + std::to_string(volume));
    }
};

class ResearchStatusTest : public test::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // These counts bound the valid ids: the tests ask for tech 25 and design 60 to get past
        // them.
        world_->simulation.techCount = 20;
        world_->simulation.unitClassCount = 50;
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = PlaceRegion(*world_, slot);
            r->regionType = kRegionComputer;
            StrSet(r->regionname, ("Region" + std::to_string(slot)).c_str());
        }
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = kLocal;
        world_->localRegion = world_->RegionAtSlot(kLocal);
        // Replaces the computer type that the loop gave to slot 1 along with the others.
        world_->localRegion->regionType = kRegionHuman;
        Funding(1.0f);
    }
    void TearDown() override {
        // The projects hang in the world's lists, so they are freed while the world still exists.
        for (IntrusiveList<ResearchProject>& l : world_->researchLists) l.FreeAll();
        ClearLocalizedLists();
        // The network stage is not part of the world, so a flag left on here would carry over into
        // later tests.
        TheNetStage().multiplayerGame = 0;
        world_->localRegion = nullptr;
        world_.reset();
        SetCurrentWorld(nullptr);
        ControllerTest::TearDown();
    }
    // Writes through localRegion, so it may be called only once SetUp has chosen the local region.
    void Funding(float rate) { world_->localRegion->pendingState.researchSpending[1] = rate; }
    // A prerequisite of 0 means none. Only the local region's bit in knownBy is set, and defined
    // has to be 1 because an undefined tech reads as known.
    Tech& MakeTech(int t, bool known, std::int16_t p0 = 0, std::int16_t p1 = 0) {
        Tech& tech = world_->techs[t];
        tech.defined = 1;
        tech.prerequisites[0] = p0;
        tech.prerequisites[1] = p1;
        tech.knownBy.Set(kLocal, known);
        return tech;
    }
    // The prerequisites are tech ids, as in MakeTech, not ids of other designs.
    UnitClass& MakeDesign(int c, bool known, std::uint16_t p0 = 0, std::uint16_t p1 = 0) {
        UnitClass& design = world_->unitClasses[c];
        StrSet(design.name, "Design");
        design.baseQuantity = 10;
        design.prerequisites[0] = p0;
        design.prerequisites[1] = p1;
        design.knownBy.Set(kLocal, known);
        return design;
    }
    // Adds the project at the back of the local region's list, so the last call makes the newest
    // project. The list keeps the record, and FreeAll releases it.
    ResearchProject* Project(std::int32_t item, std::uint8_t kind, std::uint32_t pending = 0,
                             std::uint32_t confirmed = 0) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->item = item;
        p->kind = kind;
        p->pendingFlags = pending;
        p->confirmedFlags = confirmed;
        world_->researchLists[kLocal].PushBack(p);
        return p;
    }

    std::unique_ptr<World> world_;
};

constexpr std::uint8_t kTech = ResearchProject::kTech;
constexpr std::uint8_t kDesign = ResearchProject::kUnitDesign;

TEST_F(ResearchStatusTest, TechsAndTheirProjects) {
    MakeTech(1, true);
    MakeTech(2, false);
    MakeTech(3, false, 2, 0);  // needs the unknown tech 2
    MakeTech(4, false, 1, 0);  // needs the known tech 1
    EXPECT_EQ(GetResearchItemStatus(nullptr, 25, kTech), kResearchKnown) << "beyond the tech count";
    EXPECT_EQ(GetResearchItemStatus(nullptr, 9, kTech), kResearchKnown) << "an undefined tech";
    EXPECT_EQ(GetResearchItemStatus(nullptr, 1, kTech), kResearchKnown);
    EXPECT_EQ(GetResearchItemStatus(nullptr, 2, kTech), kResearchNotAvailable);
    // Tech 0 is undefined just like tech 9 above, yet it counts as not available instead of known.
    EXPECT_EQ(GetResearchItemStatus(nullptr, 0, kTech), kResearchNotAvailable);
    EXPECT_EQ(GetResearchItemStatus(nullptr, 2, 7), kResearchNotAvailable) << "another kind";

    struct Case {
        const char* what;
        std::int32_t item;
        std::uint32_t pending, confirmed;
        float funding;
        int status;
    };
    // The rows fix which reason wins when several apply. Held comes before missing funds, and
    // missing funds come before a missing prerequisite, so tech 3 without funding is unfunded and
    // not awaiting. A cancelled or completed project no longer counts, and the tech's own state
    // answers: tech 2 is not available, tech 1 is known.
    const Case cases[] = {
        {"listed", 4, 0, 0, 1.0f, kResearchListed},
        {"researched last day", 4, 0, ResearchProject::researchedLastDayFlag, 1.0f, kResearchListedResearching},
        {"held", 4, ResearchProject::heldFlag, 0, 1.0f, kResearchHeld},
        {"held without funding", 4, ResearchProject::heldFlag, 0, 0.0f, kResearchHeld},
        {"listed without funding", 4, 0, 0, 0.0f, kResearchUnfunded},
        {"awaiting a prerequisite", 3, 0, 0, 1.0f, kResearchAwaitingPrerequisite},
        {"awaiting, without funding", 3, 0, 0, 0.0f, kResearchUnfunded},
        {"a cancelled project of an open tech", 2, ResearchProject::cancelledFlag, 0, 1.0f, kResearchNotAvailable},
        {"a completed project of a known tech", 1, ResearchProject::completedFlag, 0, 1.0f, kResearchKnown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Funding(c.funding);
        // The project is freed at the end of each pass, so no case finds the one before it in the
        // list.
        const ResearchProject* p = Project(c.item, kTech, c.pending, c.confirmed);
        EXPECT_EQ(GetResearchItemStatus(p, 0, 0), c.status) << "the project gives its own item and kind";
        world_->researchLists[kLocal].FreeAll();
    }
}

// With a null project the status is looked up in the local region's list by item and kind, so
// queueing a project changes the answer for the same call.
TEST_F(ResearchStatusTest, QueuedDesignsWaitForTheirPrerequisitesAndFunding) {
    MakeTech(1, true);
    MakeTech(2, false);
    MakeDesign(5, false, 1, 2);  // lacks its second prerequisite
    MakeDesign(6, true, 1, 0);
    MakeDesign(7, false, 1, 0);
    EXPECT_EQ(GetResearchItemStatus(nullptr, 6, kDesign), kResearchKnown);
    EXPECT_EQ(GetResearchItemStatus(nullptr, 5, kDesign), kResearchNotAvailable) << "not queued";
    EXPECT_EQ(GetResearchItemStatus(nullptr, 60, kDesign), kResearchNotAvailable) << "beyond the classes";

    Project(5, kDesign);
    EXPECT_EQ(GetResearchItemStatus(nullptr, 5, kDesign), kResearchAwaitingPrerequisite);
    Funding(0.0f);
    // Design 5 still lacks tech 2 here, but as with techs the missing funding is reported first.
    EXPECT_EQ(GetResearchItemStatus(nullptr, 5, kDesign), kResearchUnfunded);
    Funding(1.0f);

    // The newest project of the design decides: a cancelled one after an open one shows nothing.
    Project(7, kDesign);
    // A queued design with its prerequisites met and funding counts as researching without the
    // last-day flag, where a tech in the same state is only listed.
    EXPECT_EQ(GetResearchItemStatus(nullptr, 7, kDesign), kResearchListedResearching);
    Project(7, kDesign, ResearchProject::cancelledFlag);
    EXPECT_EQ(GetResearchItemStatus(nullptr, 7, kDesign), kResearchNotAvailable);
}

TEST_F(ResearchStatusTest, SphereLevelsCountOnlyLiveRegionsWithoutAMaster) {
    // Sphere 0.4 is level 3 (2 - trunc(-1.2)), 1.0 is 4 (5 kept within the levels), -1.0 is 0.
    world_->RegionAtSlot(1)->sphere = 0.4f;
    world_->RegionAtSlot(2)->sphere = 1.0f;
    world_->RegionAtSlot(3)->sphere = -1.0f;
    // All four get a sphere of level 3, but only slot 4 may count: slot 5 is defunct, slot 6 has a
    // parent region and slot 7 lies past the region count.
    for (int slot = 4; slot <= 7; ++slot) PlaceRegion(*world_, slot)->sphere = 0.4f;
    world_->RegionAtSlot(4)->regionType = kRegionComputer;
    world_->RegionAtSlot(5)->regionType = kRegionDefunct;
    world_->RegionAtSlot(6)->regionType = kRegionComputer;
    world_->RegionAtSlot(6)->parentregion = 4;  // a colony
    world_->RegionAtSlot(7)->regionType = kRegionComputer;
    world_->simulation.regionCount = 6;  // slot 7 lies beyond the count
    // Slots 1 and 4.
    EXPECT_EQ(CountRegionsAtSphereLevel(3), 2);
    EXPECT_EQ(CountRegionsAtSphereLevel(4), 1);
    EXPECT_EQ(CountRegionsAtSphereLevel(0), 1);
    EXPECT_EQ(CountRegionsAtSphereLevel(2), 0);
    // Slot 0 is never counted.
    PlaceRegion(*world_, 0)->regionType = kRegionComputer;
    // A sphere of 0 gives level 2 (2 - trunc(0)), so this is the level where a slot 0 with an
    // untouched sphere would turn up.
    EXPECT_EQ(CountRegionsAtSphereLevel(2), 0);
}

// The level picks the format, and allianceNameSet picks a pair of words in "cwalliance". Levels 0
// and 1 take the first word of the pair or the axis leader, levels 2 to 4 the second word or the
// allies leader. With set 1 the pair is entries 2 and 3: level 0 finds an empty word and names
// Region3, level 2 finds "Blue".
TEST_F(ResearchStatusTest, SphereLevelNamesTakeTheAllianceOrItsLeader) {
    SetLocalizedList("spherenames", {"Core of %s", "Near %s", "Free of %s", "Near %s", "Core of %s %d %n"});
    SetLocalizedList("cwalliance", {"Eastern Pact", "Western League", "", "Blue", "", "", "", "", "Red", "Green"});
    world_->simulation.alliesLeaderSlot = 2;
    world_->simulation.axisLeaderSlot = 3;
    world_->simulation.allianceNameSet = 0;
    EXPECT_STREQ(FormatSphereLevelName(1), "Near Eastern Pact");
    EXPECT_STREQ(FormatSphereLevelName(3), "Near Western League");
    // The text stops at 22 characters; the format's other conversions stay as written.
    EXPECT_STREQ(FormatSphereLevelName(4), "Core of Western League");
    // An empty alliance name, and alliance pair 4 always, name the leading region.
    world_->simulation.allianceNameSet = 1;
    EXPECT_STREQ(FormatSphereLevelName(0), "Core of Region3");
    EXPECT_STREQ(FormatSphereLevelName(2), "Free of Blue");
    world_->simulation.allianceNameSet = 4;
    // Set 4 points at "Red" and "Green", which are filled in to show that they are passed over for
    // the leader.
    EXPECT_STREQ(FormatSphereLevelName(2), "Free of Region2");
    world_->RegionAtSlot(2)->regionname = {};
    world_->simulation.alliesLeaderSlot = 0;
    EXPECT_STREQ(FormatSphereLevelName(2), "Free of ") << "no leader";
    // The list holds five formats, so 5 and -1 lie just outside it and give an empty text.
    EXPECT_STREQ(FormatSphereLevelName(5), "");
    EXPECT_STREQ(FormatSphereLevelName(-1), "");
}

TEST_F(ResearchStatusTest, RegionListsAreCutPastTheirLength) {
    SlotSet slots{};
    EXPECT_STREQ(FormatRegionNameList(slots), "");
    slots.Add(1);
    slots.Add(3);
    EXPECT_STREQ(FormatRegionNameList(slots), "Region1; Region3");

    // Forty regions of 40-character names: the list stops after the name that passes 1,003.
    const std::string long40(40, 'x');
    // Each name is 38 x's and two digits, 10 plus the slot, so the digits tell which regions made
    // it into the text. Slots 1 to 3 were placed by SetUp and are only renamed.
    for (int slot = 1; slot <= 40; ++slot) {
        Region* r = slot <= 3 ? world_->RegionAtSlot(slot) : PlaceRegion(*world_, slot);
        r->regionType = kRegionComputer;
        StrSet(r->regionname, (long40.substr(2) + std::to_string(10 + slot)).c_str());
        slots.Add(slot);
    }
    world_->simulation.regionCount = 40;
    // After 23 names the text is 23 x 40 + 22 x 2 = 964 characters, still under the limit, so a
    // 24th is added before the list stops.
    std::string text = FormatRegionNameList(slots);
    // 24 names with their separators make 24 x 40 + 23 x 2 = 1,006 characters.
    EXPECT_EQ(text.size(), 1006u + 4u);
    EXPECT_EQ(text.substr(text.size() - 4), " ...");
    // Slot 24's name ends in 34 and is the last one in; slot 25's ends in 35 and must be missing.
    EXPECT_NE(text.find(std::to_string(10 + 24)), std::string::npos);
    EXPECT_EQ(text.find(std::to_string(10 + 25)), std::string::npos);

    // In a network game every name has its leader, and the cut may fall after one.
    TheNetStage().multiplayerGame = 1;
    // All forty regions share player slot 2, so one human player name serves as the leader of
    // each.
    for (int slot = 1; slot <= 40; ++slot) {
        world_->RegionAtSlot(slot)->playerSlotIndex = 2;
    }
    world_->playerSlots[2].slotState = PlayerSlot::kSlotHuman;
    std::snprintf(world_->playerSlots[2].playerName, kPlayerNameSize, "%s", "Ada");
    text = FormatRegionNameList(slots);
    // Each entry is 40 + " (Ada)" = 46 characters: 21 entries and 20 separators make 1,006.
    EXPECT_EQ(text.substr(text.size() - 8), "(Ada)...") << text.substr(text.size() - 20);
    // The cut mark is three characters here, without the space that comes before it in a plain
    // game.
    EXPECT_EQ(text.size(), 1006u + 3u);
}

TEST_F(ResearchStatusTest, TheEndOfGameScreenMustBeAnsweredAndSoundsTheResult) {
    SoundRecorder sounds;
    // The recorder is declared first so that it outlives the scope that puts it in use.
    ScopedGameLifeServices useSounds(sounds);
    HapScreen* screen = AddLayout("POP_VIC", Rect{100, 100, 400, 300});
    GameUi& ui = TheGameUi();
    ResetInterfaceModes();  // as the end-of-game notice does before it opens the pop-up
    ASSERT_EQ(ui.OpenWindow(screen->root, kWindowKindOrdinary, 0, 0, 0, 0, 0, 1024, 768), kResultOk);
    // Opening the window gives the root a parent, and the loop below writes to that parent.
    ASSERT_NE(screen->root->parent, nullptr);
    Simulation& sim = world_->simulation;

    struct Case {
        std::int32_t victoryCode;
        bool localWins;
        const char* sound;
    };
    // Sound 15 needs both a local win and a victory code below 90, so 89 and 90 test the edge. A
    // loss plays 14 whatever the code.
    const Case cases[] = {{2, true, "15 1.000000"}, {89, true, "15 1.000000"}, {90, true, "14 1.000000"},
                          {2, false, "14 1.000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victoryCode);
        sounds.sounds.clear();
        // Both kinds are put back to 0 so that each pass proves its own call sets them.
        screen->root->parent->windowKind = 0;
        ui.activeRoot->windowKind = 0;
        sim.victoryCode = c.victoryCode;
        for (std::uint32_t& w : sim.winnerSet) w = 0;
        // The set has one bit for each slot: 1 << 1 makes the local region the winner, 1 << 2
        // makes region 2 the winner.
        sim.winnerSet[0] = c.localWins ? 1u << kLocal : 1u << 2;
        PrepareEndOfGameScreen(*screen);
        EXPECT_EQ(screen->root->parent->windowKind, kWindowKindMustAnswer);
        EXPECT_EQ(ui.activeRoot->windowKind, kWindowKindMustAnswer);
        // Comparing the whole list also proves that exactly one sound was played.
        EXPECT_EQ(sounds.sounds, std::vector<std::string>{c.sound});
    }
    EXPECT_EQ(sim.minutesPerSecond, 0) << "the interface's reset pauses the game";
}

}  // namespace
}  // namespace vt
