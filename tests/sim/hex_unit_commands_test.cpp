// The hex, facility and unit order commands: the actions they ask of hexes and units, the hex
// name given at posting only, and the order commands the executor carries out itself on a unit's
// two order copies, with the unit's own change count.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_machines.h"
#include "platform/fp_mode.h"
#include "recording_command_services.h"
#include "regions/two_copy.h"
#include "sim/command_executor.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"

namespace vt {
namespace {

using test::Machine;
using test::MakeCommand;
using Calls = std::vector<std::string>;

constexpr std::uint8_t kSlot = 2;
constexpr std::uint8_t kOtherSlot = 3;
constexpr std::uint32_t kSequence = 0x02000007;
constexpr std::uint32_t kUnitId = 0x02800001;
constexpr std::uint32_t kOtherUnitId = 0x02800002;
constexpr int kTank = 120;
constexpr int kRotor = 121;  // hovers: movement group 13

bool SameOrder(const UnitOrder& a, const UnitOrder& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A single-player machine running region 2 on an 8 x 6 map; hex (5, 3) is region 2's, hex (1, 1)
// region 3's.
class HexUnitCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine_ = std::make_unique<Machine>(kSlot);
        machine_->AddRegion(kSlot, kRegionHuman);
        machine_->AddRegion(kOtherSlot, kRegionComputer);
        machine_->Use();
        machine_->MakeMap(8, 6);
        World& world = m().world();
        world.mapHeader.hexScale = 16;
        world.mapHeader.lengthFactor = 1.0f;
        world.hexes[3 * 8 + 5].ownerSlot = kSlot;
        world.hexes[1 * 8 + 1].ownerSlot = kOtherSlot;
        UnitClass& tank = world.unitClasses[kTank];
        tank.speed = 30;
        UnitClass& rotor = world.unitClasses[kRotor];
        rotor.speed = 30;
        rotor.group = 13;
        unit_ = AddUnit(kUnitId, kTank);
        other_ = AddUnit(kOtherUnitId, kTank);
    }
    void TearDown() override {
        scope_.reset();
        machine_.reset();
    }

    Machine& m() { return *machine_; }
    Unit& unit() { return *unit_; }

    Unit* AddUnit(std::uint32_t id, int classIndex) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = id;
        unit->ownerSlot = kSlot;
        unit->classId = std::uint16_t(classIndex);
        unit->unitClass = std::uint32_t(classIndex);
        unit->x = 5;
        unit->y = 3;
        m().world().units.PushBack(unit);
        return unit;
    }

    void Record() { scope_ = std::make_unique<ScopedCommandServices>(services_);
        newsScope_ = std::make_unique<ScopedNewsServices>(services_); }

    GameCommand* Command(std::uint32_t code, std::vector<std::uint32_t> args = {}, std::int16_t x = 5,
                         std::int16_t y = 3) {
        GameCommand* command = MakeCommand(code, kSlot);
        command->sequence = kSequence;
        for (std::size_t i = 0; i < args.size(); ++i) command->args[i] = args[i];
        command->SetHex(x, y);
        return command;
    }
    void Pending(GameCommand* command) { GameCommand::Execute(command, false); }
    void Confirmed(GameCommand* command) { GameCommand::Execute(command, true); }

    // Both passes, the actions asked for in each.
    std::pair<Calls, Calls> Run(GameCommand* command) {
        services_.calls.clear();
        Pending(command);
        Calls pending = services_.calls;
        services_.calls.clear();
        Confirmed(command);
        Calls confirmed = services_.calls;
        services_.calls.clear();
        GameCommand::Destroy(command);
        return {pending, confirmed};
    }

    std::int16_t RegionCount() { return PendingChangeCount(m().RegionAt(kSlot)); }

    test::RecordingCommandServices services_;

private:
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<ScopedCommandServices> scope_;
    std::unique_ptr<ScopedNewsServices> newsScope_;
    Unit* unit_ = nullptr;
    Unit* other_ = nullptr;
};

// What each facility and unit order row asks of the hex or the unit. Both passes call, each
// with its pass; the own-hex rows call only for the issuing region's hex, the others leave the
// owner test to the hex.
TEST_F(HexUnitCommandsTest, HexAndUnitRowsCallTheirActionsWithThePassAndArguments) {
    Record();
    struct Case {
        std::uint32_t code;
        std::vector<std::uint32_t> args;
        std::int16_t x, y;
        const char* call;  // with "%s" for the pass; "" = not called
    };
    const float size = 2.5f;
    std::uint32_t sizeBits;
    std::memcpy(&sizeBits, &size, sizeof sizeBits);
    const std::uint32_t minus2 = std::uint32_t(-2);
    const Case cases[] = {
        {CMD_BUILD_FACILITY, {kTank, sizeBits}, 5, 3, "BuildFacility %s hex 5,3 0x2000007 2 120 2.5 0 0 0"},
        {CMD_BUILD_FACILITY, {kTank, sizeBits}, -3, 3, "BuildFacility %s hex 5,3 0x2000007 2 120 2.5 0 0 0"},
        {CMD_BUILD_LINK, {21903, 4}, 1, 1, "BuildLink %s hex 1,1 0x2000007 2 21903 4 0 0"},
        {CMD_BUILD_LINK, {21904, 5}, 5, 3, "BuildLink %s hex 5,3 0x2000007 2 21904 5 0 0"},
        {CMD_STAND_DOWN_FACILITY, {3, 1}, 1, 1, "StandDownFacility %s hex 1,1 2 3 1"},
        {CMD_ACTIVATE_FACILITY, {3}, 5, 3, "ActivateFacility %s hex 5,3 2 3"},
        {CMD_SET_FACILITY_INACTIVE, {3, 1}, 5, 3, "SetFacilityInactive %s hex 5,3 2 3 1"},
        {CMD_SET_FACILITY_RUNNING, {3, 0}, 5, 3, "SetFacilityRunning %s hex 5,3 2 3 0"},
        {CMD_SET_FACILITY_HOLD, {4, 1}, 5, 3, "SetFacilityHold %s hex 5,3 2 4 1"},
        {CMD_STAND_DOWN_COMPLEX, {}, 5, 3, "StandDownComplex %s hex 5,3"},
        {CMD_STAND_DOWN_COMPLEX, {}, 1, 1, ""},
        {CMD_RESUME_LINK_CONSTRUCTION, {}, 5, 3, "ResumeLinkConstruction %s hex 5,3"},
        {CMD_RESUME_LINK_CONSTRUCTION, {}, 1, 1, ""},
        {CMD_SET_FACILITY_ORDER_FLAG, {6, 1}, 5, 3, "SetFacilityOrderFlag %s hex 5,3 6 1"},
        {CMD_SET_FACILITY_ORDER_FLAG, {6, 1}, 1, 1, ""},
        {CMD_SET_FACILITY_DESTINATION, {2, 0x10002}, 5, 3, "SetFacilityDestination %s hex 5,3 2 0x10002"},
        {CMD_CHANGE_COMPLEX_LEVEL, {1}, 5, 3, "ChangeComplexLevel %s hex 5,3 1"},
        {CMD_CHANGE_COMPLEX_LEVEL, {1}, 1, 1, ""},
        {CMD_ACTIVATE_UNIT, {kUnitId}, 5, 3, "ActivateFromReserve %s 0x2800001"},
        {CMD_SET_UNIT_ORDER_FLAGS, {kUnitId, 0x10, 1}, 5, 3, "SetOrderFlags %s 0x2800001 0x10 1"},
        {CMD_RESET_UNIT_SPEED, {kUnitId}, 5, 3, "ResetSpeedFromOption %s 0x2800001"},
        {CMD_SET_UNIT_MISSION_TARGET, {kUnitId}, 4, 2, "SetMissionTarget %s 0x2800001 0x20004"},
        {CMD_SET_UNIT_MISSION_PARAMETER, {kUnitId, kOtherUnitId}, 5, 3, "SetMissionParameter %s 0x2800001 0x2800002"},
        {CMD_SET_UNIT_MISSION_PARAMETER, {kUnitId, 0}, 5, 3, "SetMissionParameter %s 0x2800001 none"},
        {CMD_SET_UNIT_TARGET, {kUnitId, kOtherUnitId}, 5, 3, "SetTargetUnit %s 0x2800001 0x2800002"},
        {CMD_SET_UNIT_TARGET, {kUnitId, 0x2800099}, 5, 3, "SetTargetUnit %s 0x2800001 none"},
        {CMD_SET_UNIT_OPTION_BITS, {kUnitId, 0x40, 0}, 5, 3, "SetOptionBits %s 0x2800001 0x40 0"},
        {CMD_SET_UNIT_OPTION, {kUnitId, 6, 2}, 5, 3, "SetOption %s 0x2800001 6 2"},
        {CMD_SET_UNIT_MISSION_COUNT, {kUnitId, 3}, 5, 3, "SetMissionCount %s 0x2800001 3"},
        {CMD_ADD_UNIT_MISSION_COUNT, {kUnitId, minus2}, 5, 3, "AddMissionCount %s 0x2800001 -2"},
        {CMD_SET_UNIT_MISSION_WORD, {kUnitId, 77}, 5, 3, "SetMissionWord %s 0x2800001 77"},
        {CMD_SET_UNIT_MISSION, {kUnitId, 12, kOtherUnitId, 0xAB0103}, 4, 2,
         "LoadMeet %s 0x2800001 12 0x2800002 3 1 0x20004 0x2800002"},
        {CMD_SET_UNIT_MISSION, {kUnitId, 12, 0, 0}, 4, 2, "LoadMeet %s 0x2800001 12 none 0 0 0x20004 none"},
        {CMD_SET_UNIT_MISSION, {kUnitId, 255, 0, 0}, 4, 2, "LoadMeet %s 0x2800001 255 none 0 0 0x20004 none"},
        {CMD_SET_UNIT_MISSION, {kUnitId, 256, 0, 0}, 4, 2, ""},         // past the orders table
        {CMD_SET_UNIT_MISSION, {kUnitId, 0xFFFFFFFF, 0, 0}, 4, 2, ""},
        {CMD_SET_UNIT_TARGET_CATEGORIES, {kUnitId, 0x1F}, 5, 3, "SetTargetCategoryMask %s 0x2800001 0x1F"},
        {CMD_SET_UNIT_SPEED, {kUnitId, 150}, 5, 3, "SetSpeedPercent %s 0x2800001 150"},
        {CMD_SET_UNIT_SPEED, {0x2800099, 150}, 5, 3, ""},  // no such unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code << std::dec << " at " << c.x << ","
                                        << c.y);
        const auto [pending, confirmed] = Run(Command(c.code, c.args, c.x, c.y));
        if (!*c.call) {
            EXPECT_TRUE(pending.empty());
            EXPECT_TRUE(confirmed.empty());
        } else {
            char expected[128];
            std::snprintf(expected, sizeof expected, c.call, "pending");
            EXPECT_EQ(pending, Calls{expected});
            std::snprintf(expected, sizeof expected, c.call, "confirmed");
            EXPECT_EQ(confirmed, Calls{expected});
        }
        EXPECT_EQ(RegionCount(), 0);
    }
}

// Link classes are the road and rail classes, directions the six hex sides; facility classes
// index the class table. Anything else changes nothing but the count.
// A facility's size comes from a peer as float bits: only a finite size above 0 is built.
TEST_F(HexUnitCommandsTest, LinkClassesDirectionsAndFacilityClassesAndSizesOutsideTheirRangesAreRefused) {
    Record();
    struct Case {
        std::uint32_t code;
        std::uint32_t first, second;
        bool accepted;
    };
    const Case cases[] = {
        {CMD_BUILD_LINK, 21903, 0, true},     {CMD_BUILD_LINK, 21904, 5, true},
        {CMD_BUILD_LINK, 21902, 0, false},    {CMD_BUILD_LINK, 21905, 0, false},
        {CMD_BUILD_LINK, 21903, 6, false},    {CMD_BUILD_LINK, 21903, 0xFFFFFFFF, false},
        {CMD_BUILD_FACILITY, 21999, 0x3F800000, true},  {CMD_BUILD_FACILITY, 22000, 0x3F800000, false},
        {CMD_BUILD_FACILITY, 0xFFFFFFFF, 0x3F800000, false},
        {CMD_BUILD_FACILITY, 21999, 0, false},           // size 0
        {CMD_BUILD_FACILITY, 21999, 0xBF800000, false},  // -1
        {CMD_BUILD_FACILITY, 21999, 0x7FC00000, false},  // not a number
        {CMD_BUILD_FACILITY, 21999, 0x7F800000, false},  // infinite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code << std::dec << " " << c.first << " "
                                        << c.second);
        GameCommand* command = Command(c.code, {c.first, c.second});
        services_.calls.clear();
        Pending(command);
        EXPECT_EQ(RegionCount(), 1);
        Confirmed(command);
        EXPECT_EQ(RegionCount(), 0);
        EXPECT_EQ(services_.calls.size(), c.accepted ? 2u : 0u);
        GameCommand::Destroy(command);
    }
}

// The name is given at posting, on the issuing machine, to a hex of the issuing region only.
TEST_F(HexUnitCommandsTest, HexNameIsSetInThePendingPassOnlyAndOnlyOnTheIssuersHex) {
    Record();
    GameCommand* own = Command(CMD_SET_HEX_NAME);
    own->SetPayload("Ferrow Gap", 10);
    const auto [pending, confirmed] = Run(own);
    EXPECT_EQ(pending, Calls{"SetHexName hex 5,3 \"Ferrow Gap\""});
    EXPECT_TRUE(confirmed.empty());

    GameCommand* foreign = Command(CMD_SET_HEX_NAME, {}, 1, 1);
    foreign->SetPayload("Mine", 4);
    EXPECT_EQ(Run(foreign), (std::pair<Calls, Calls>{}));

    // An unowned hex counts as the slot-0 record's, which is not the issuer.
    GameCommand* unowned = Command(CMD_SET_HEX_NAME, {}, 2, 2);
    unowned->SetPayload("Mine", 4);
    EXPECT_EQ(Run(unowned), (std::pair<Calls, Calls>{}));
    EXPECT_EQ(RegionCount(), 0);
}

// ---- The order commands the executor carries out itself ----

// One order word each, in the copy of the pass; the unit counts once in each pass and its pending
// order equals the confirmed one again afterwards.
TEST_F(HexUnitCommandsTest, SingleWordOrderCommandsWriteTheCopyOfThePass) {
    struct Case {
        std::uint32_t code;
        std::uint32_t arg;
        std::uint32_t UnitOrder::*field;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {CMD_SET_UNIT_TARGET_HEX, 0, &UnitOrder::targetHex, 0x20004},
        {CMD_SET_UNIT_OPTION_WORD, 0, &UnitOrder::optionBits, 0x80000000},
        {CMD_SET_UNIT_OPTION_WORD, 0x21145, &UnitOrder::optionBits, 0x80021145},
        {CMD_SET_UNIT_OPTIONS, 0x5A5, &UnitOrder::options, 0x5A5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
        unit().pendingOrder = unit().confirmedOrder = UnitOrder{};
        GameCommand* command = Command(c.code, {kUnitId, c.arg}, 4, 2);
        Pending(command);
        EXPECT_EQ(unit().pendingOrder.*c.field, c.expected);
        EXPECT_EQ(unit().confirmedOrder.*c.field, 0u);
        EXPECT_EQ(PendingOrderChangeCount(unit()), 1);
        Confirmed(command);
        EXPECT_EQ(unit().confirmedOrder.*c.field, c.expected);
        EXPECT_EQ(PendingOrderChangeCount(unit()), 0);
        EXPECT_TRUE(SameOrder(unit().pendingOrder, unit().confirmedOrder));
        GameCommand::Destroy(command);
    }
}

// Bits are added to the copy of the pass; the confirmed pass also has the unit taken at the next
// minute: updated flag cleared, order minute now, byte 86 cleared, its queue entry due.
TEST_F(HexUnitCommandsTest, AddedOrderBitsHaveTheUnitActedOnAtTheNextMinute) {
    Record();
    m().simulation().minute = 5000;
    Unit& u = unit();
    u.unitFlags = kUnitUpdatedThisMinute | 0x1;
    u.dispersalCount = 4;
    u.orderMinute = 10;
    u.queueEntry = 0x31;
    u.pendingOrder.orderWord = u.confirmedOrder.orderWord = 0x100;
    u.pendingOrder.missionFlags = u.confirmedOrder.missionFlags = 0x2;

    GameCommand* command = Command(CMD_ADD_UNIT_ORDER_BITS, {kUnitId, 0x10001, 0x4});
    Pending(command);
    EXPECT_EQ(u.pendingOrder.orderWord, 0x10101u);
    EXPECT_EQ(u.pendingOrder.missionFlags, 0x6u);
    EXPECT_EQ(u.confirmedOrder.orderWord, 0x100u);
    EXPECT_EQ(u.unitFlags, kUnitUpdatedThisMinute | 0x1);
    EXPECT_TRUE(services_.calls.empty());
    Confirmed(command);
    EXPECT_EQ(u.confirmedOrder.orderWord, 0x10101u);
    EXPECT_EQ(u.confirmedOrder.missionFlags, 0x6u);
    EXPECT_EQ(u.unitFlags, 0x1u);
    EXPECT_EQ(u.orderMinute, 5000u);
    EXPECT_EQ(u.dispersalCount, 0);
    EXPECT_EQ(services_.calls, Calls{"MakeQueueEntryDue 0x2800001"});
    EXPECT_EQ(PendingOrderChangeCount(u), 0);

    // A unit in no queue has no entry to make due.
    services_.calls.clear();
    u.queueEntry = 0;
    Confirmed(command);
    EXPECT_TRUE(services_.calls.empty());
    GameCommand::Destroy(command);
}

// The destination goes to the copy of the pass; at the minute the speed percent comes from the
// speed option and the movement figures follow: a class of speed 30 on 16-unit hexes moves
// 30 x 12 / 16 / 1440 x 22 = 0.34375 map units a minute at 100 percent.
TEST_F(HexUnitCommandsTest, NewDestinationRecomputesTheMovementFiguresAtTheMinute) {
    ScopedGameFloatingPointMode fpMode;
    struct Case {
        int classIndex;
        std::uint8_t classKind;
        std::uint32_t option;
        int percent;          // confirmed speed percent afterwards
        float moveRate;
        float speedFactor;
    };
    const float rate = 0.34375f;
    const Case cases[] = {
        {kTank, 3, 1, 100, rate, 1.0f},
        {kTank, 3, 3, 200, rate * 2.0f, 2.0f},
        {kTank, 3, 0, 50, rate * 0.5f, 1.0f},
        {kTank, 20, 3, 100, rate, 1.0f},          // this kind never goes faster than normal
        {kRotor, 3, 1, 100, rate * 0.25f, 1.0f},  // hovering units cover a quarter
    };
    Unit& u = unit();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classIndex << " kind " << int(c.classKind) << " option "
                                        << c.option);
        u.classId = std::uint16_t(c.classIndex);
        u.unitClass = std::uint32_t(c.classIndex);
        u.classKind = c.classKind;
        u.confirmedOrder = UnitOrder{};
        u.confirmedOrder.options = c.option;
        u.pendingOrder = u.confirmedOrder;
        u.stepMinutes = 9;

        GameCommand* command = Command(CMD_SET_UNIT_DESTINATION, {kUnitId}, 4, 2);
        Pending(command);
        EXPECT_EQ(u.pendingOrder.destination, HexCoord(4, 2));
        EXPECT_EQ(u.pendingOrder.speedPercent, 0);
        EXPECT_EQ(u.confirmedOrder.destination, HexCoord());
        EXPECT_EQ(u.moveRate, 0.0f);
        Confirmed(command);
        EXPECT_EQ(u.confirmedOrder.destination, HexCoord(4, 2));
        EXPECT_EQ(u.confirmedOrder.speedPercent, c.percent);
        EXPECT_FLOAT_EQ(u.moveRate, c.moveRate);
        EXPECT_FLOAT_EQ(u.moveRateRatio, c.moveRate / rate);
        EXPECT_FLOAT_EQ(u.speedFactor, c.speedFactor);
        EXPECT_EQ(u.stepMinutes, 0);  // no strength, no missile: no range
        EXPECT_TRUE(SameOrder(u.pendingOrder, u.confirmedOrder));
        GameCommand::Destroy(command);
        u.moveRate = 0.0f;
    }

    // A class that cannot move: no rate, no fuel factor, its range and speed percent kept.
    m().world().unitClasses[kTank].speed = 0;
    u.classId = kTank;
    u.unitClass = kTank;
    u.moveRate = 3.0f;
    u.speedFactor = 3.0f;
    u.stepMinutes = 9;
    u.confirmedOrder.speedPercent = 150;
    u.confirmedOrder.options = 3;
    GameCommand* command = Command(CMD_SET_UNIT_DESTINATION, {kUnitId}, 4, 2);
    Confirmed(command);
    EXPECT_EQ(u.moveRate, 0.0f);
    EXPECT_EQ(u.speedFactor, 0.0f);
    EXPECT_EQ(u.stepMinutes, 9);
    EXPECT_EQ(u.confirmedOrder.speedPercent, 150);
    GameCommand::Destroy(command);
}

// A unit on the move, with a first path that does not reach its destination.
void PutOnTheMove(Unit& u, bool validSecondPath) {
    u.nextHex = HexCoord(6, 3);
    u.unitFlags = 0x40000 | 0x400 | 0x1 | 0x8;
    u.unitFlags2 = 0x800 | 0x100 | 0x2 | 0x10;
    u.unitFlags3 = 0x100 | 0x1;
    for (int i = 0; i < 2; ++i)
        if (!u.paths[i]) u.paths[i] = NewMovePath();
    MovePath& first = *MovePathOf(u.paths[0]);
    first.to = HexCoord(6, 3).Packed();
    first.pathFlags = MovePath::kValid;
    MovePathOf(u.paths[1])->pathFlags = validSecondPath ? MovePath::kValid | 0x4 : 0x4;
    for (UnitOrder* o : {&u.pendingOrder, &u.confirmedOrder}) {
        *o = UnitOrder{};
        o->destination = HexCoord(7, 3);
        o->orderWord = 0x800000 | 0x40000 | 0x40000000 | 0x8000;
        o->orderFlags = 0x1234;
        o->missionWord = 9;
    }
}

// The move cancellation: the pending pass clears the pending order's movement; the confirmed
// pass stops the unit on the map and marks it halted short when no valid second path carries it
// on to a destination its first path does not reach.
TEST_F(HexUnitCommandsTest, MoveCancellationStopsTheUnitAndClearsTheOrdersMovement) {
    for (bool validSecondPath : {false, true}) {
        SCOPED_TRACE(validSecondPath ? "valid second path" : "no valid second path");
        Unit& u = unit();
        PutOnTheMove(u, validSecondPath);
        GameCommand* command = Command(CMD_CANCEL_UNIT_MOVE, {kUnitId});

        Pending(command);
        EXPECT_EQ(u.pendingOrder.destination, HexCoord());
        EXPECT_EQ(u.pendingOrder.orderWord, 0x40000000u | 0x8000u);
        EXPECT_EQ(u.pendingOrder.orderFlags, 0x1200u);
        EXPECT_EQ(u.pendingOrder.missionWord, 9u);  // an order is left
        EXPECT_EQ(u.confirmedOrder.destination, HexCoord(7, 3));
        EXPECT_EQ(u.nextHex, HexCoord(6, 3));
        EXPECT_EQ(PendingOrderChangeCount(u), 1);

        Confirmed(command);
        EXPECT_EQ(u.nextHex, HexCoord());
        EXPECT_EQ(u.unitFlags, 0x8u);
        EXPECT_EQ(u.unitFlags3, 0x1u);
        const MovePath& first = *MovePathOf(u.paths[0]);
        const MovePath& second = *MovePathOf(u.paths[1]);
        EXPECT_EQ(first.pathFlags, MovePath::kValid | MovePath::kNoMoveLeft);
        EXPECT_EQ(second.pathFlags, 0x4u | MovePath::kNoMoveLeft);
        if (validSecondPath) {
            EXPECT_EQ(u.unitFlags2, 0x10u);
            EXPECT_EQ(u.confirmedOrder.orderWord, 0x40000000u | 0x8000u);
            EXPECT_EQ(u.confirmedOrder.missionWord, 9u);
        } else {
            EXPECT_EQ(u.unitFlags2, 0x10u | 0x2u);
            // Bit 0x8000 does not count as an order: the mission word goes.
            EXPECT_EQ(u.confirmedOrder.orderWord, 0x8000u);
            EXPECT_EQ(u.confirmedOrder.missionWord, 0u);
        }
        EXPECT_EQ(u.confirmedOrder.destination, HexCoord());
        EXPECT_EQ(u.confirmedOrder.orderFlags, 0x1200u);
        EXPECT_EQ(PendingOrderChangeCount(u), 0);
        EXPECT_TRUE(SameOrder(u.pendingOrder, u.confirmedOrder));
        GameCommand::Destroy(command);
    }

    // A unit whose first path already ends where it stands is not halted short; one with mission
    // flags left keeps its mission word.
    Unit& u = unit();
    PutOnTheMove(u, false);
    MovePathOf(u.paths[0])->to = u.PackedPosition();
    u.confirmedOrder.orderWord = 0x800000 | 0x8000;
    u.confirmedOrder.missionFlags = 1;
    GameCommand* command = Command(CMD_CANCEL_UNIT_MOVE, {kUnitId});
    Confirmed(command);
    EXPECT_EQ(u.unitFlags2, 0x10u);
    EXPECT_EQ(u.confirmedOrder.orderWord, 0x8000u);
    EXPECT_EQ(u.confirmedOrder.missionWord, 9u);
    GameCommand::Destroy(command);
}

// The mission goes from the copy of the pass; the confirmed pass also ends the engagement.
TEST_F(HexUnitCommandsTest, MissionCancellationDropsTheMissionAndTheEngagement) {
    Unit& u = unit();
    u.engagedHex = HexCoord(4, 2).Packed();
    u.linkedUnit = UnitHandle::Of(m().world().units.Head());
    u.unitFlags = 0x80000 | 0x80 | 0x4;
    for (UnitOrder* o : {&u.pendingOrder, &u.confirmedOrder}) {
        o->missionTarget = 0x20004;
        o->orderWord = 0xFF00;
        o->missionParameter = UnitHandle::Of(&u);
        o->missionWord = 7;
    }
    u.confirmedOrder.orderWord = 0x1FF00;  // an order is left: the mission word stays

    GameCommand* command = Command(CMD_CANCEL_UNIT_MISSION, {kUnitId});
    Pending(command);
    EXPECT_EQ(u.pendingOrder.missionTarget, 0u);
    EXPECT_EQ(u.pendingOrder.orderWord, 0u);
    EXPECT_TRUE(u.pendingOrder.missionParameter.IsNone());
    EXPECT_EQ(u.pendingOrder.missionWord, 0u);
    EXPECT_NE(u.engagedHex, 0u);
    EXPECT_EQ(u.unitFlags, 0x80000u | 0x80u | 0x4u);
    Confirmed(command);
    EXPECT_EQ(u.engagedHex, 0u);
    EXPECT_TRUE(u.linkedUnit.IsNone());
    EXPECT_EQ(u.unitFlags, 0x4u);
    EXPECT_EQ(u.confirmedOrder.orderWord, 0x10000u);
    EXPECT_EQ(u.confirmedOrder.missionWord, 7u);
    EXPECT_TRUE(u.confirmedOrder.missionParameter.IsNone());
    EXPECT_EQ(PendingOrderChangeCount(u), 0);
    EXPECT_TRUE(SameOrder(u.pendingOrder, u.confirmedOrder));
    GameCommand::Destroy(command);
}

// A unit with every order and mission set, whose home is a carrier (kept as its target unit).
void GiveOrders(Unit& u, const Unit& home) {
    u.unitFlags = 0x1000000 | 0x4000000 | 0x200000 | 0x20000 | 0x10000 | 0x80000 | 0x80 | 0x4;
    u.unitFlags2 = 0x20000 | 0x10000 | 0x2000 | 0x100 | 0x80 | 0x40 | 0x8;
    u.trainingDaysLeft = 5;
    u.dispersalCount = 3;
    u.engagedHex = 0x20004;
    for (UnitOrder* o : {&u.pendingOrder, &u.confirmedOrder}) {
        *o = UnitOrder{};
        o->missionTarget = 0x20004;
        o->missionParameter = UnitHandle::Of(&home);
        o->targetUnit = UnitHandle::Of(&home);
        o->targetHex = 0x30003;
        o->destination = HexCoord(7, 3);
        o->orderWord = 0x840000 | 0xFF00 | 0x3;
        o->missionFlags = 0x5;
        o->missionWord = 4;
        o->orderFlags = 0xFFFF;
        o->missionCount = 6;
        o->optionBits = 0x20000 | 0x1;
        o->options = 0x3000 | 0x2;
    }
}

// Cancelling all orders: the mission, targets, movement and words go, the speed option returns to
// the owner's default in the copy of the pass. The unit counts three times a pass, twice when it
// hovers in the air and keeps station; two commands issued before either runs are both counted
// and, once both have run, the pending order equals the confirmed one.
TEST_F(HexUnitCommandsTest, CancellingAllOrdersClearsTheOrderAndCountsTwiceOrThreeTimes) {
    Region& owner = m().RegionAt(kSlot);
    owner.pendingState.orderDefaults[1] = 0x1000;
    owner.confirmedState.orderDefaults[1] = 0x2000 | 0x1;
    Unit& home = *m().world().FindUnitById(kOtherUnitId);

    struct Case {
        int classIndex;
        std::uint32_t extraFlags;  // unit flags
        int countsPerCommand;
        std::uint32_t orderWordAfter;
    };
    const Case cases[] = {
        {kTank, 0, 3, 0},
        {kRotor, 0, 2, 0x840000},       // hovering in the air: keeps station
        {kRotor, 0x100000, 3, 0},       // landed: its orders go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.classIndex << " flags 0x" << std::hex << c.extraFlags);
        Unit& u = unit();
        u.classId = std::uint16_t(c.classIndex);
        u.unitClass = std::uint32_t(c.classIndex);
        GiveOrders(u, home);
        u.unitFlags |= c.extraFlags;
        u.pendingOrderChanges = 0;
        if (!u.paths[0]) u.paths[0] = NewMovePath();
        if (!u.paths[1]) u.paths[1] = NewMovePath();
        MovePathOf(u.paths[0])->pathFlags = MovePath::kValid;
        MovePathOf(u.paths[1])->pathFlags = MovePath::kValid;

        GameCommand* first = Command(CMD_CANCEL_UNIT_ORDERS, {kUnitId});
        GameCommand* second = Command(CMD_CANCEL_UNIT_ORDERS, {kUnitId});
        Pending(first);
        EXPECT_EQ(PendingOrderChangeCount(u), c.countsPerCommand);
        const UnitOrder& p = u.pendingOrder;
        EXPECT_EQ(p.missionTarget, 0u);
        EXPECT_TRUE(p.missionParameter.IsNone());
        EXPECT_EQ(p.targetUnit, UnitHandle::Of(&home));  // home carrier kept
        EXPECT_EQ(p.targetHex, 0u);
        EXPECT_EQ(p.orderWord, c.orderWordAfter);
        EXPECT_EQ(p.missionFlags, 0u);
        EXPECT_EQ(p.missionWord, 0u);
        EXPECT_EQ(p.orderFlags, 0u);
        EXPECT_EQ(p.missionCount, 0);
        EXPECT_EQ(p.optionBits, 0x1u);
        EXPECT_EQ(p.options, 0x1000u | 0x2u);  // the pending default's speed bits
        EXPECT_EQ(p.destination, c.orderWordAfter ? HexCoord(7, 3) : HexCoord());
        EXPECT_EQ(u.confirmedOrder.orderWord, 0x840000u | 0xFF00u | 0x3u);
        EXPECT_EQ(u.engagedHex, 0x20004u);
        Pending(second);
        EXPECT_EQ(PendingOrderChangeCount(u), 2 * c.countsPerCommand);

        Confirmed(first);
        EXPECT_EQ(PendingOrderChangeCount(u), c.countsPerCommand);
        const UnitOrder& o = u.confirmedOrder;
        EXPECT_EQ(o.orderWord, c.orderWordAfter);
        EXPECT_EQ(o.options, 0x2000u | 0x2u);  // the confirmed default's speed bits
        EXPECT_EQ(o.targetUnit, UnitHandle::Of(&home));
        EXPECT_EQ(u.engagedHex, 0u);
        EXPECT_TRUE(u.linkedUnit.IsNone());
        EXPECT_EQ(u.unitFlags, 0x1000000u | c.extraFlags | 0x4u);
        EXPECT_EQ(u.unitFlags2 & ~0x2u, 0x8u);
        EXPECT_EQ(u.trainingDaysLeft, 0);
        EXPECT_EQ(u.dispersalCount, 0);
        // Both paths stop; the second is no longer a route to follow.
        EXPECT_EQ(MovePathOf(u.paths[0])->pathFlags, MovePath::kValid | MovePath::kNoMoveLeft);
        EXPECT_EQ(MovePathOf(u.paths[1])->pathFlags, MovePath::kNoMoveLeft);
        Confirmed(second);
        EXPECT_EQ(PendingOrderChangeCount(u), 0);
        EXPECT_TRUE(SameOrder(u.pendingOrder, u.confirmedOrder));
        GameCommand::Destroy(first);
        GameCommand::Destroy(second);
    }

    // Without a home carrier or tanker the target unit goes too.
    Unit& u = unit();
    u.classId = kTank;
    u.unitClass = kTank;
    GiveOrders(u, home);
    u.unitFlags &= ~0x1000000u;
    GameCommand* command = Command(CMD_CANCEL_UNIT_ORDERS, {kUnitId});
    Confirmed(command);
    EXPECT_TRUE(u.confirmedOrder.targetUnit.IsNone());
    GameCommand::Destroy(command);
}

// A command naming a unit that no longer exists changes nothing but the region's count.
TEST_F(HexUnitCommandsTest, InlineCommandsForAMissingUnitOnlyCount) {
    for (std::uint32_t code : {CMD_CANCEL_UNIT_ORDERS, CMD_ADD_UNIT_ORDER_BITS, CMD_SET_UNIT_DESTINATION,
                               CMD_CANCEL_UNIT_MOVE, CMD_CANCEL_UNIT_MISSION, CMD_SET_UNIT_TARGET_HEX,
                               CMD_SET_UNIT_OPTION_WORD, CMD_SET_UNIT_OPTIONS}) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
        const UnitOrder before = unit().confirmedOrder;
        GameCommand* command = Command(code, {0x2800099, 0xFFFF, 0xFFFF});
        Pending(command);
        EXPECT_EQ(RegionCount(), 1);
        Confirmed(command);
        EXPECT_EQ(RegionCount(), 0);
        EXPECT_EQ(PendingOrderChangeCount(unit()), 0);
        EXPECT_TRUE(SameOrder(unit().confirmedOrder, before));
        EXPECT_TRUE(SameOrder(unit().pendingOrder, before));
        GameCommand::Destroy(command);
    }
}

}  // namespace
}  // namespace vt
