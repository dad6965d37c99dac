/*
 * Checks that the world hash depends on what a world holds and not on where its records lie or on
 * what one machine keeps for itself. The fixture builds the same small world twice, with spare
 * records allocated in between so that handles and string offsets differ. One test changes a
 * single shared figure per case and expects another hash; a second changes many local fields
 * together and expects the same one. A world is made current before it is built or destroyed.
 */
#include "sim/world_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "regions/region.h"
#include "regions/trade_item.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

// A small world: a 6 x 4 map, two regions with names, two units (one carried by the other), a
// trade item and a queued command with a payload.
void BuildSmallWorld(World& world) {
    // Can be run again on a world already filled: one test rebuilds the same world before each
    // case, and Reset must bring it back to an equal start.
    SetCurrentWorld(&world);
    world.Reset();
    ASSERT_EQ(NewMapOfSize(world, 6, 4), 0);
    world.hexes[7].ownerSlot = 1;
    world.hexPopulation[7].SetPopulation(5000);
    for (int slot = 1; slot <= 2; ++slot) {
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->regionname = StrDup(slot == 1 ? "Veskar" : "Solvane");
        region->treasury = 1000.0f * float(slot);
        region->confirmedState.defcon = 4;
        world.regionsByIndex[slot] = region;
        world.regionsBySlot[slot] = region;
    }
    world.simulation.regionCount = 2;
    world.simulation.currentDate = 2460000;

    Unit* carrier = NewRecord<Unit>();
    carrier->unitId = 0x01800001;
    carrier->strength = 3.0f;
    Unit* carried = NewRecord<Unit>();
    carried->unitId = 0x01800002;
    // The handle's value differs between the two worlds, so equal hashes require that the link is
    // not hashed by its raw value.
    carried->carrier = UnitHandle::Of(carrier);
    carried->name = StrDup("First Fleet");
    // Order matters: the carrier becomes the head and the carried unit the tail, and CarriedUnit
    // and the test cases find them by those places.
    world.units.PushBack(carrier);
    world.units.PushBack(carried);

    world.worldMarket->products[2].worldPrice = 12.5f;
    TradeItem* item = NewRecord<TradeItem>();
    item->kind = TradeItem::kBond;
    item->amount = 250.0f;
    world.tradeItems.PushBack(item);

    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_TAX_RATE}, std::uint8_t{1});
    command->args[0] = 3;
    const char text[] = "offer";
    command->payload = CopyPayload(text, sizeof text);
    // Six bytes: the five letters and the terminating zero.
    command->payloadSize = sizeof text;
    CommandNode* node = NewRecord<CommandNode>();
    node->command = command;
    world.commandQueue.PushBack(node);
}

class WorldHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        first_ = std::make_unique<World>();
        second_ = std::make_unique<World>();
        BuildSmallWorld(*first_);
        // The second copy's records lie elsewhere in the heap and its units have other handles.
        Unit* spare = NewRecord<Unit>();
        StrRef spareText = StrDup("spare");
        BuildSmallWorld(*second_);
        // Freed once the second world is placed; left in the heap, the spares would upset the
        // balance check in TearDown.
        DeleteRecord(spare);
        StrFree(spareText);
    }
    void TearDown() override {
        SetCurrentWorld(first_.get());
        first_.reset();
        SetCurrentWorld(second_.get());
        second_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Region& RegionOf(World& world, int slot) { return *world.regionsBySlot[slot]; }
    Unit& CarriedUnit(World& world) { return *world.units.Tail(); }

    std::unique_ptr<World> first_;
    std::unique_ptr<World> second_;
    std::size_t heapAtStart_ = 0;
};

TEST_F(WorldHashTest, EqualWorldsHashAlikeWhereverTheirRecordsLie) {
    // Guards the test itself: were handles and offsets alike, the equal hashes below would prove
    // nothing about placement.
    ASSERT_NE(UnitHandle::Of(first_->units.Head()), UnitHandle::Of(second_->units.Head()));
    ASSERT_NE(RegionOf(*first_, 1).regionname.offset(), RegionOf(*second_, 1).regionname.offset());
    EXPECT_EQ(HashWorldState(*first_), HashWorldState(*second_));
    const std::string text = FormatWorldHash(HashWorldState(*first_));
    EXPECT_EQ(text.size(), 16u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The leading zero must survive: 64 bits give 16 digits, highest first.
    EXPECT_EQ(FormatWorldHash(0x0123456789abcdefull), "0123456789abcdef");
}

TEST_F(WorldHashTest, EverySharedFigureCounts) {
    struct Case {
        const char* name;
        std::function<void(World&)> change;
    };
    // Each change touches one thing. The payload case swaps a letter and keeps the length, so the
    // bytes themselves must count; the carrier case drops the link and leaves both units in place.
    const Case cases[] = {
        {"date", [](World& w) { w.simulation.currentDate += 1; }},
        {"generator", [](World& w) { w.simulation.xorshiftState[1] ^= 1; }},
        {"hex owner", [](World& w) { w.hexes[8].ownerSlot = 2; }},
        {"hex population", [](World& w) { w.hexPopulation[7].SetPopulation(6000); }},
        {"confirmed link state", [](World& w) { w.hexes[7].linkStateConfirmed = 1; }},
        {"treasury", [](World& w) { w.regionsBySlot[2]->treasury += 1.0f; }},
        {"confirmed defcon", [](World& w) { w.regionsBySlot[1]->confirmedState.defcon = 3; }},
        {"region name", [](World& w) { StrSet(w.regionsBySlot[1]->regionname, "Veskara"); }},
        {"unit strength", [](World& w) { w.units.Head()->strength = 2.0f; }},
        {"unit name", [](World& w) { StrSet(w.units.Tail()->name, "Second Fleet"); }},
        {"carrier", [](World& w) { w.units.Tail()->carrier = UnitHandle::None(); }},
        {"confirmed order", [](World& w) { w.units.Head()->confirmedOrder.missionWord = 9; }},
        {"world price", [](World& w) { w.worldMarket->products[2].worldPrice = 13.0f; }},
        {"trade item", [](World& w) { w.tradeItems.Head()->amount = 251.0f; }},
        {"command", [](World& w) { w.commandQueue.Head()->command->args[0] = 4; }},
        {"command payload", [](World& w) { w.commandQueue.Head()->command->payload.get()[0] = 'O'; }},
        // Capture and the government change write it on every machine.
        {"threat level", [](World& w) { w.regionsBySlot[1]->threatLevel = 2; }},
        {"alternative region name", [](World& w) { StrSet(w.regionsBySlot[1]->altregionname[2], "Vesk"); }},
        {"unit removed from play", [](World& w) { w.units.Head()->unitFlags |= kUnitUnregistered; }},
    };
    const std::uint64_t unchanged = HashWorldState(*first_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World& w = *second_;
        SetCurrentWorld(&w);
        // Wipes the previous case's change. The ASSERT after it proves the rebuilt world equals
        // the baseline; without that, a leftover difference would let the EXPECT_NE pass for a
        // figure that is not hashed.
        BuildSmallWorld(w);
        ASSERT_EQ(HashWorldState(w), unchanged);
        c.change(w);
        EXPECT_NE(HashWorldState(w), unchanged);
    }
}

TEST_F(WorldHashTest, WhatOnlyThisMachineKeepsIsLeftOut) {
    World& w = *second_;
    Region& r = RegionOf(w, 1);
    // Twin of a hashed field: confirmedState.defcon counts, pendingState.defcon does not. The same
    // holds for the link states and unit orders below. All changes go in before one comparison, so
    // a failure does not name the field.
    r.pendingState.defcon = 1;
    r.pendingChangeCount = 3;
    r.reservedActivationManpower = 5.0f;
    r.seatFlagsByte = 0x7;
    r.displayNameCache = 12;
    r.commandSerial = 44;
    r.aiPhase = 0x8000;
    r.warTarget = 2;
    r.selectedItemKey = 9;
    r.playerSlotIndex = 1;
    w.hexes[7].linkStatePending = 0x3;
    w.simulation.selectedHex = HexCoord(2, 2);
    w.simulation.minutesPerSecond = 140;
    w.simulation.localSlot = 2;
    // Fetched before the posted unit is appended below, since CarriedUnit returns the tail.
    Unit& unit = CarriedUnit(w);
    unit.pendingOrder.missionWord = 5;
    unit.pendingOrderChanges = 2;
    unit.unitFlags3 |= kUnitSelected;
    unit.saveKey = 77;
    // Drawn from this machine's own generator at game start, or set by its screens and AI.
    r.partyNameVariant[2] = 3;
    r.objectiveEventId = 8;
    r.autoAcceptSet.Add(2);
    r.chosenEnemy = 2;
    unit.unitFlags3 |= 0x200 | 0x1000 | 0x2000;
    unit.queueEntry = 0x1234;
    unit.nextOnHex = UnitHandle::Of(w.units.Head());
    // A creation command's record at posting, on the issuing machine only.
    Unit* posted = NewRecord<Unit>();
    posted->unitId = 0x01000005;
    posted->unitFlags = kUnitUnregistered;
    // In the test before, kUnitUnregistered on a unit without this mark changes the hash; here a
    // record carrying both leaves it as it was, though the list now holds three units.
    posted->localMarks = kUnitPostedHere;
    w.units.PushBack(posted);
    EXPECT_EQ(HashWorldState(w), HashWorldState(*first_));
}

}  // namespace
}  // namespace vt
