/*
 * Exercises a World through reset, filling, release, locking and hex selection. The base fixture
 * gives each test a fresh world and makes it current; after destroying it, the fixture compares
 * the record heap's byte count with the one taken beforehand, so a leak fails the test that caused
 * it. The derived fixture adds a wide blank map with known values in one hex. Its tests select and
 * hover over hexes and read the outcome both from the simulation and from the interface state,
 * which lives outside the world.
 */
#include "world/map_file.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/fp_mode.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/scenario_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/person.h"
#include "world/tech.h"
#include "world/terrain.h"

namespace vt {
namespace {

// A world of its own for each test, made current for the code under test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the world exists, so that records made by its constructor are counted as
        // well.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
    }
    void TearDown() override {
        // The world has to be destroyed before the byte count is compared, as its destructor
        // releases what the test left in it.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    // A blank map of the given size.
    void MakeMap(std::int32_t width, std::int32_t height) { ASSERT_EQ(NewMapOfSize(*world_, width, height), 0); }

    World& world() { return *world_; }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

TEST_F(WorldTest, ConstructionWritesTheFixedHeaderWords) {
    EXPECT_EQ(world().mapHeader.headerSize, 336u);
    EXPECT_EQ(world().gameSetup.messageKind, 0x20003u);
    EXPECT_EQ(world().lobbySettings.kind, 0x20006u);
    EXPECT_EQ(world().lobbySettings.size, 128u);
}

TEST_F(WorldTest, ResetCreatesTheDefaultRegionAndTables) {
    World& w = world();
    w.Reset();
    ASSERT_NE(w.defaultRegion, nullptr);
    EXPECT_EQ(w.regionsByIndex[0], w.defaultRegion);
    EXPECT_EQ(w.regionsBySlot[0], w.defaultRegion);
    EXPECT_EQ(w.defaultRegion->regionType, 1u);
    EXPECT_EQ(w.localRegion, nullptr);
    EXPECT_EQ(w.localRegionSnapshot, nullptr);
    ASSERT_NE(w.scratchRegion, nullptr);
    ASSERT_NE(w.worldMarket, nullptr);

    EXPECT_EQ(w.simulation.headerSize, 1512u);
    EXPECT_EQ(w.simulation.version, 400u);
    EXPECT_EQ(w.simulation.lfsrState, 1u);
    EXPECT_EQ(w.simulation.daysPerRun, 1);
    EXPECT_EQ(w.simulation.startDate, w.simulation.stamp.dayNumber);
    EXPECT_EQ(w.simulation.terrainCount, 256);
    EXPECT_EQ(w.simulation.unitClassCount, 22000);
    EXPECT_EQ(w.simulation.personCount, 2400);
    EXPECT_EQ(w.simulation.techCount, 2048);
    EXPECT_EQ(w.simulation.theatreCount, 32);
    EXPECT_EQ(w.simulation.theatreAreaCount, 2048);
    EXPECT_EQ(w.simulation.hexNameCount, 1);
    EXPECT_EQ(w.simulation.hexNameUsed, 0);

    // Atlas cells of a 512 x 512 sheet of 32-pixel cells.
    const std::int32_t* last = w.terrainTypes[255].atlasRect;
    // Sixteen cells fit in a row, so cell 255 is column 15, row 15: it runs from 15 * 32 = 480 to
    // 512 both ways. The order is left, top, right, bottom.
    EXPECT_EQ(last[0], 480);
    EXPECT_EQ(last[1], 480);
    EXPECT_EQ(last[2], 512);
    EXPECT_EQ(last[3], 512);
    // Cell 16 is the first of the second row, which tells a row-by-row layout from a
    // column-by-column one.
    const std::int32_t* sixteenth = w.terrainTypes[16].atlasRect;
    EXPECT_EQ(sixteenth[0], 0);
    EXPECT_EQ(sixteenth[1], 32);
    EXPECT_EQ(sixteenth[2], 32);
    EXPECT_EQ(sixteenth[3], 64);

    // Every table starts zero-filled, so the loaders never free leftovers.
    EXPECT_EQ(w.persons[2399].firstName, StrRef());
    EXPECT_EQ(w.terrainTypes[3].name, StrRef());
}

// Fills a world the way a loaded game does, then releases and resets it: nothing may leak
// (the record heap's count and the sanitizers check) and the second reset starts clean.
TEST_F(WorldTest, ResetFillFreeAllAndResetAgainLeavesNothing) {
    World& w = world();
    w.Reset();
    MakeMap(40, 20);

    // Each region is entered in both tables under the same pointer, so the release must free it
    // once and not once per table.
    for (int slot = 1; slot <= 3; ++slot) {
        Region* r = NewRecord<Region>();
        r->slotIndex = std::uint8_t(slot);
        r->regionType = 3;
        StrSet(r->regionname, "Somewhere");
        w.regionsByIndex[slot] = r;
        w.regionsBySlot[slot] = r;
    }
    for (int i = 0; i < 5; ++i) {
        Unit* u = NewRecord<Unit>();
        u->unitId = 0x800000u | std::uint32_t(i);
        StrSet(u->name, "Third Lancers");
        w.units.PushBack(u);
    }
    for (int i = 0; i < 3; ++i) {
        GameCommand* c = NewRecord<GameCommand>();
        c->executeMinute = std::uint32_t(10 + i);
        // Eight bytes take in the terminating zero of the seven-letter text. The payload is a
        // record of its own, which has to be released along with its command and the node.
        c->payload = CopyPayload("payload", 8);
        c->payloadSize = 8;
        CommandNode* n = NewRecord<CommandNode>();
        n->command = c;
        w.commandQueue.InsertSortedFromTail(n);
    }
    ScenarioEventNode* ev = NewRecord<ScenarioEventNode>();
    // Node and event are allocated separately, so freeing the list's nodes alone would leave the
    // event behind.
    ev->event = NewRecord<ScenarioEvent>();
    w.scenarioEvents.PushBack(ev);
    w.tradeItems.PushBack(NewRecord<TradeItem>());
    // These texts sit in tables of the world itself, some nested within a row, so the release has
    // to walk the rows and not just free the lists above.
    StrSet(w.persons[7].firstName, "Ada");
    StrSet(w.persons[7].lastName, "Marlow");
    StrSet(w.theatres[2].name, "Northern Front");
    StrSet(w.terrainTypes[1].name, "Steppe");
    StrSet(w.regionIdTexts[12899].names[3], "Old Name");
    StrSet(w.scenarioTexts.name, "Demo");
    StrSet(w.orderRows[3].name, "Hold the line");
    StrSet(w.unitClasses[1001].name, "Line infantry");
    StrSet(w.techs[7].description, "Steam turbines");
    StrSet(w.cabinetPriorities[1][4].texts[0], "Balance the budget");
    StrSet(w.VoteEntries()[2].name, "Open the straits");
    StrSet(w.WorldTreaties()[5].description, "Shared fisheries");
    w.techEffects[4][17] = 2.0f;  // a load reads a city's tier from it before working it out

    // A result of 0 is expected even with all the tables in use. The release also clears the
    // pointers and the simulation header, so that the checks below see an empty world and not
    // dangling records.
    EXPECT_EQ(w.FreeAll(), 0);
    EXPECT_TRUE(w.units.IsEmpty());
    EXPECT_TRUE(w.commandQueue.IsEmpty());
    EXPECT_EQ(w.regionsBySlot[1], nullptr);
    EXPECT_EQ(w.defaultRegion, nullptr);
    EXPECT_EQ(w.simulation.headerSize, 0u);

    w.Reset();
    EXPECT_EQ(w.theatres[2].name, StrRef());
    EXPECT_EQ(w.regionIdTexts[12899].names[3], StrRef());
    EXPECT_EQ(w.regionsBySlot[0]->regionType, 1u);
    EXPECT_EQ(w.techEffects[4][17], 0.0f);
    // The map is released by the reset; the destructor of the fixture's world releases the rest.
    EXPECT_EQ(w.hexes, nullptr);
    EXPECT_EQ(w.mapHeader.hexCount, 0);
}

// Without a reset the world holds only what its constructor set up. The last two calls come after
// a full release, so they must also cope with having nothing left to free; their outcome shows
// only in the fixture's byte count.
TEST_F(WorldTest, FreeAllBeforeAnyResetIsHarmless) {
    EXPECT_EQ(world().FreeAll(), 0);
    world().FreeMap();
    world().FreeTerrainTypes();
}

TEST_F(WorldTest, EveryLockIsReentrantAndExcludesOtherThreads) {
    World& w = world();
    w.InitLocks();
    for (int i = 0; i < static_cast<int>(WorldLock::Count); ++i) {
        std::recursive_mutex& lock = w.Lock(static_cast<WorldLock>(i));
        std::lock_guard<std::recursive_mutex> outer(lock);
        std::lock_guard<std::recursive_mutex> inner(lock);  // the holder may take it again
        // Starts as true, so the check can only pass if the other thread has run and failed to get
        // the lock.
        std::atomic<bool> otherGotIt{true};
        // The attempt needs a second thread, because a recursive mutex lets its holder in again.
        std::thread other([&] {
            otherGotIt = lock.try_lock();
            if (otherGotIt) lock.unlock();
        });
        // Joined while both guards still hold the lock, and before the result is read.
        other.join();
        EXPECT_FALSE(otherGotIt) << "lock " << i;
    }
    w.DeleteLocks();
}

// Prepares a reset world with a map 1850 columns wide and 8 rows high. Only the hex at column
// 1849, row 5 has an owner and a theatre set, and the selected region starts at 99, so a test can
// tell a slot that was written from one left alone.
class SelectHexTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world().Reset();
        MakeMap(1850, 8);
        world().hexes[5 * 1850 + 1849].ownerSlot = 7;
        // 0xE3 is 1110 0011 in binary; the upper three bits are set so that a reader that fails to
        // mask them gets 227 and not 3.
        world().hexes[5 * 1850 + 1849].theatreByte = 0xE3;  // theatre 3 in the low five bits
        world().simulation.localSlot = 2;
        TheInterface().selectedRegionSlot = 99;
    }
    Simulation& sim() { return world().simulation; }
};

TEST_F(SelectHexTest, WrapsColumnsWithATrueModulo) {
    struct Case {
        std::int16_t x;
        std::uint16_t y;
        std::uint16_t wrappedX;
    } cases[] = {{-1, 5, 1849}, {1850, 5, 0}, {-1850, 5, 0}, {-3700, 3, 0}, {1849, 5, 1849}, {3701, 1, 1}};
    for (const Case& c : cases) {
        // A column of -1 arrives as 65535. Taken as unsigned, 65535 modulo 1850 would be 785; the
        // expected 1849 needs the value read as signed and a remainder that is never negative.
        sim().SelectHex(std::uint16_t(c.x), c.y);
        EXPECT_EQ(sim().selectedHex.x, c.wrappedX) << c.x;
        // The index counts row by row: column 1849 of row 5 is 5 * 1850 + 1849 = 11099.
        EXPECT_EQ(sim().cursorHex, c.y * 1850 + c.wrappedX) << c.x;
        EXPECT_EQ(TheInterface().selectedHex, world().hexes + sim().cursorHex);
    }
}

TEST_F(SelectHexTest, SelectionNamesTheOwnerOrTheLocalRegionAndTheTheatre) {
    sim().SelectHex(std::uint16_t(-1), 5);
    EXPECT_EQ(TheInterface().selectedRegionSlot, 7);
    EXPECT_EQ(TheInterface().selectedTheatre, 3);
    sim().SelectHex(4, 4);  // nobody's hex
    // With no owner to name, the selection falls back to the local slot, which the fixture set to
    // 2.
    EXPECT_EQ(TheInterface().selectedRegionSlot, 2);
    EXPECT_EQ(sim().previousSelectedHex, HexCoord(1849, 5));
}

// Index 0 doubles as no selection, so choosing this hex must leave the region slot at the
// fixture's 99 and not switch it to the local slot.
TEST_F(SelectHexTest, HexZeroZeroKeepsIndexZeroAndTheSelectedRegion) {
    sim().SelectHex(0, 0);
    EXPECT_EQ(sim().cursorHex, 0);
    EXPECT_EQ(TheInterface().selectedRegionSlot, 99);
}

TEST_F(SelectHexTest, RowsOffTheMapAndMissingMapsChangeNothing) {
    sim().SelectHex(3, 2);
    sim().SelectHex(3, 8);       // one row below the map
    // A row far beyond the map is 60000 unsigned but negative as a signed 16-bit number, so a
    // signed test against the height alone would let it through.
    sim().SelectHex(3, 60000);
    EXPECT_EQ(sim().selectedHex, HexCoord(3, 2));
    EXPECT_EQ(sim().cursorHex, 2 * 1850 + 3);
    sim().HoverHex(3, 9);
    EXPECT_EQ(sim().viewHexIndex, 0);

    world().FreeMap();
    sim().SelectHex(5, 1);  // no map: no division by a zero width, no change
    sim().HoverHex(5, 1);
    // The last good selection outlives the map; only the coordinates are compared here, as the
    // hexes themselves are gone.
    EXPECT_EQ(sim().selectedHex, HexCoord(3, 2));
    EXPECT_EQ(sim().viewHexIndex, 0);
}

TEST_F(SelectHexTest, HoverWrapsAndClearsThePointerOnHexZero) {
    sim().HoverHex(std::uint16_t(-1), 5);
    EXPECT_EQ(sim().viewHex, HexCoord(1849, 5));
    EXPECT_EQ(sim().viewHexIndex, 5 * 1850 + 1849);
    EXPECT_EQ(TheInterface().hoveredHex, world().hexes + sim().viewHexIndex);
    sim().HoverHex(0, 0);
    EXPECT_EQ(sim().viewHexIndex, 0);
    EXPECT_EQ(TheInterface().hoveredHex, nullptr);
    // The hover keeps its own previous position, which is recorded even when the new hex is the
    // one that clears the pointer.
    EXPECT_EQ(sim().previousViewHex, HexCoord(1849, 5));
}

// Both hexes lie away from index 0, so the zeros and null pointers below can only come from the
// clearing.
TEST_F(SelectHexTest, ClearSelectionZeroesSelectionAndHover) {
    sim().SelectHex(10, 3);
    sim().HoverHex(11, 3);
    sim().ClearSelection();
    EXPECT_EQ(sim().selectedHex, HexCoord());
    EXPECT_EQ(sim().cursorHex, 0);
    EXPECT_EQ(sim().viewHexIndex, 0);
    EXPECT_EQ(TheInterface().selectedHex, nullptr);
    EXPECT_EQ(TheInterface().hoveredHex, nullptr);
}

}  // namespace
}  // namespace vt
