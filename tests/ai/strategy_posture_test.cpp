// Military posture and standing policies at the end of a strategy pass, and the capital's theatre
// state byte that the pass shares with the simulation thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "strategy_fixture.h"
#include "world/theatre.h"

namespace vt::test {
namespace {

// Runs the closing step of a strategy pass on region 1 with a chosen draw, then checks the posted
// commands against the region's pending state. The fixture prepares a region whose standing
// settings are settled, and each test changes just the war state, money, flags or draw that it
// needs. Commands pile up between runs until ClearCommands, and region state carries over as well,
// so the order of steps inside a test matters. The last test leaves the pass aside and has two
// threads change one state byte together.
constexpr std::uint32_t kLandAirSea = 0x700;
constexpr std::uint32_t kPolicyBit14 = 0x4000;

class StrategyPostureTest : public StrategyTest {
protected:
    void SetUp() override {
        StrategyTest::SetUp();
        // The standing settings already in place, so that only the steps under test post.
        RegionState& s = R(1).pendingState;
        s.orderModes[0] = 31;
        s.SetStateFlags(0x800);
        s.policyFlags |= 0x2 | 0x1000;
        // This sits between two thresholds used below: above the 2,000,000,000 that raises the war
        // level, but short of the 5,000,000,000 that the sea switch needs in peace.
        R(1).treasury = 3e9f;
    }

    // Builds a fresh pass on each call, so engaged never carries over. What lasts from one call to
    // the next is held in the region.
    void Posture(std::uint32_t r, bool engaged = false) {
        StrategyPass pass = Pass(1, r);
        pass.engaged = engaged;
        SetPostureAndPolicies(pass);
    }
    std::vector<PostedCommand> Switches() { return Posted(CMD_SET_BUILD_SWITCH); }
    std::uint32_t UnitSwitches() { return R(1).pendingState.stateFlags & kLandAirSea; }
};

TEST_F(StrategyPostureTest, PeaceKeepsTheSwitchesUntilTheDrawStopsAllThree) {
    R(1).pendingState.SetStateFlags(kLandAirSea);
    Posture(1);
    EXPECT_TRUE(Switches().empty());
    EXPECT_EQ(UnitSwitches(), kLandAirSea);

    Posture(110 * 4);
    const std::vector<PostedCommand> off = Switches();
    ASSERT_EQ(off.size(), 3u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        // Switch k stands for state bit 0x100 << k: land 0x100, air 0x200, sea 0x400. The commands
        // must also come in that order.
        EXPECT_EQ(off[k].a0, k);
        EXPECT_EQ(off[k].a1, 0u);
    }
    EXPECT_EQ(UnitSwitches(), 0u);
}

TEST_F(StrategyPostureTest, PeaceSwitchesOnWhenRichEarlyInTheGame) {
    world().simulation.daysElapsed = 5;
    Posture(1);
    EXPECT_EQ(UnitSwitches(), 0x300u) << "land and air; the sea needs more than 5,000,000,000";
    ClearCommands();
    // Without this the 0x300 from the first run would remain, and the last check could not tell
    // whether land and air were switched on again.
    R(1).pendingState.ClearStateFlags(kLandAirSea);
    R(1).treasury = 6e9f;
    Posture(1);
    EXPECT_EQ(UnitSwitches(), kLandAirSea);
}

TEST_F(StrategyPostureTest, PeaceDropsTheWarPriorities) {
    // 0x1 lies outside the war bits 0x418 and must survive, which shows that the pass clears
    // single bits and not the whole field.
    R(1).pendingState.cabinetSeats[kDefencePost].postRequests = 0x418 | 0x1;
    Posture(1);
    EXPECT_EQ(R(1).pendingState.cabinetSeats[kDefencePost].postRequests, 0x1u);
    EXPECT_EQ(Posted(CMD_SET_RECORD_FLAGS).size(), 2u);
}

TEST_F(StrategyPostureTest, WarWithNegativeTreasuryOnlyStopsTheShips) {
    R(1).pendingState.atWarSet.Add(2);
    // Only the sea switch starts on, so exactly one command is due, index 2 with value 0. Land and
    // air must stay off.
    R(1).pendingState.SetStateFlags(0x400);
    R(1).treasury = -1.0f;
    Posture(1);
    const std::vector<PostedCommand> switches = Switches();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].a0, 2u);
    EXPECT_EQ(switches[0].a1, 0u);
    EXPECT_EQ(UnitSwitches(), 0u);
    EXPECT_NE(R(1).pendingState.cabinetSeats[kDefencePost].postRequests & 0x8, 0u) << "war footing asked for";
}

TEST_F(StrategyPostureTest, WarSwitchesOnByTheLevelOfThreat) {
    // Engaged only: level 1 + 2 (treasury above 2,000,000,000); air needs DEFCON above 0, sea above 3.
    R(1).pendingState.defcon = 1;
    Posture(1, true);
    EXPECT_EQ(UnitSwitches(), 0x300u);
    R(1).pendingState.defcon = 4;
    // Land and air are still on from the first run, so this one has to add 0x400 to 0x300.
    Posture(1, true);
    EXPECT_EQ(UnitSwitches(), kLandAirSea);
}

TEST_F(StrategyPostureTest, OnlySphereLeadersBuildAndMobilise) {
    // At war, losing, DEFCON 4 after 1954, on the mobilisation draw.
    Region& r = R(1);
    r.pendingState.atWarSet.Add(2);
    r.confirmedState.defcon = 4;
    r.unitsLost[1] = 5;
    r.hexesLost[1] = 5;
    r.garrisonCapacity[1] = 10;
    r.garrisonCapacity[2] = 10;
    world().simulation.currentDate = 2'440'000;  // 1968
    const std::uint32_t leaderCodes[] = {CMD_SET_POLICY_FLAG_800, CMD_SET_SETTING_BYTE_B, CMD_CREATE_UNIT,
                                         CMD_MOBILIZE_FOR_WAR};
    Posture(107 * 3);
    for (const std::uint32_t code : leaderCodes) EXPECT_TRUE(Posted(code).empty()) << std::hex << code;

    ClearCommands();
    r.regionFlags |= kRegionSphereLeader;
    // The draw is 321 in both runs, so the leader flag is the one condition the test changes
    // between them.
    Posture(107 * 3);
    EXPECT_EQ(Posted(CMD_SET_POLICY_FLAG_800).size(), 1u);
    ASSERT_EQ(Posted(CMD_SET_SETTING_BYTE_B).size(), 1u);
    EXPECT_EQ(Posted(CMD_SET_SETTING_BYTE_B)[0].a0, 3u);
    EXPECT_EQ(Posted(CMD_MOBILIZE_FOR_WAR).size(), 1u);
    EXPECT_EQ(r.pendingState.mobilisationLevel, 3);
}

TEST_F(StrategyPostureTest, StandingPoliciesAndMissileMasks) {
    RegionState& s = R(1).pendingState;
    s.orderModes[0] = 3;
    // Takes away settings that SetUp put in place, so the pass has to restore them. State flag
    // 0x800 stays on, and its check below shows that it is kept.
    s.policyFlags &= ~(0x2u | 0x1000u);
    Posture(1);
    EXPECT_EQ(s.orderModes[0], 31);
    EXPECT_EQ(s.orderModes[1], 15);
    EXPECT_NE(s.stateFlags & 0x800, 0u);
    EXPECT_EQ(s.policyFlags & 0x1002, 0x1002u);
    ClearCommands();
    Posture(1);
    EXPECT_TRUE(Posted(CMD_SET_SETTING_BYTES).empty()) << "settled settings are not posted again";
}

TEST_F(StrategyPostureTest, PolicyBit14CycleAtWar) {
    Region& r = R(1);
    r.pendingState.atWarSet.Add(2);
    r.garrisonCapacity[2] = 1;
    auto bitOn = [&] { return (r.pendingState.policyFlags & kPolicyBit14) != 0; };

    Posture(1);
    EXPECT_FALSE(bitOn()) << "no draw of 1 in 365";
    // (slot + minute + R) % 365 = 0.
    const std::uint32_t hit = 365 * 100 - 1 - world().simulation.minute % 365;
    Posture(hit);
    EXPECT_TRUE(bitOn());
    EXPECT_EQ(r.AiFlags() & (kAiPostureOn | kAiPostureResting), kAiPostureOn);
    EXPECT_EQ(r.policyTimer, 0);

    // Every pass here uses the hitting draw, so the flags and the timer alone decide when the bit
    // changes.
    for (int pass = 1; pass <= 36; ++pass) Posture(hit);
    EXPECT_TRUE(bitOn()) << "still on after 36 passes";
    Posture(hit);
    EXPECT_FALSE(bitOn()) << "off on the 37th";
    EXPECT_EQ(r.AiFlags() & (kAiPostureOn | kAiPostureResting), kAiPostureResting);

    while (r.policyTimer < 100) Posture(hit);
    EXPECT_NE(r.AiFlags() & kAiPostureResting, 0u) << "resting up to a timer of 100";
    // The pass that ends the rest does not switch the bit on, although its draw hits; that takes
    // one more pass.
    Posture(hit);
    EXPECT_EQ(r.policyTimer, 101);
    EXPECT_EQ(r.AiFlags() & (kAiPostureOn | kAiPostureResting), 0u) << "free again";
    Posture(hit);
    EXPECT_TRUE(bitOn()) << "and switched on by the next draw";

    // Peace resets the cycle at once.
    r.pendingState.atWarSet.Remove(2);
    // Draw 1 failed to switch the bit on earlier, so the reset here does not wait for the 1 in
    // 365.
    Posture(1);
    EXPECT_FALSE(bitOn());
    EXPECT_EQ(r.AiFlags() & (kAiPostureOn | kAiPostureResting), 0u);
}

TEST_F(StrategyPostureTest, CapitalTheatreStateAndThePassMark) {
    Theatre& theatre = world().theatres[0];
    TheatreArea& area = world().theatreAreas[0];
    // Field 0 is the low two bits and starts at 0 in both bytes, so writing 2 turns 0xC4 into 0xC6
    // and 0x54 into 0x56.
    theatre.slotStates[1] = 0xC4;
    area.slotStates[1] = 0x54;

    Posture(1);  // the capital at (0, 0): nothing
    EXPECT_EQ(theatre.slotStates[1], 0xC4);
    EXPECT_EQ(area.slotStates[1], 0x54);
    EXPECT_NE(R(1).AiFlags() & kAiStrategyPassRan, 0u);

    R(1).confirmedState.SetPackedCapital(HexCoord(33, 3).Packed());  // column 33 wraps to 1
    Posture(1);
    EXPECT_EQ(theatre.slotStates[1], 0xC6) << "field 0 := 2, the other fields kept";
    EXPECT_EQ(area.slotStates[1], 0x56);

    R(1).confirmedState.SetPackedCapital(HexCoord(3, 40).Packed());  // below the map
    // Clears the 2 left by the previous run; otherwise a wrong write of the same value would go
    // unnoticed.
    theatre.slotStates[1] = 0;
    Posture(1);
    EXPECT_EQ(theatre.slotStates[1], 0);
}

TEST(TheatreStateByte, WorkerAndSimulationChangesAreNeverLost) {
    // The worker sets field 0 of the capital's state while the simulation thread sets and clears
    // its day marks and field 1 of the same byte: each side must always read back what it wrote.
    std::uint8_t state = 0;
    constexpr int kRounds = 200'000;
    std::atomic<bool> go{false};
    std::atomic<int> workerLost{0};
    std::atomic<int> simulationLost{0};
    std::thread worker([&] {
        // Both threads spin here until go is set, so that their loops overlap instead of one
        // finishing before the other starts.
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            // Alternates 1 and 2, which flips both bits of field 0 each round, so an old value
            // written back by the other thread shows up.
            const int value = 1 + (i & 1);
            SetSlotStateField(state, 0, value);
            if (SlotStateField(LoadSlotState(state), 0) != value) workerLost.fetch_add(1);
        }
        SetSlotStateField(state, 0, 2);
    });
    std::thread simulation([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            SetSlotStateBits(state, TheatreArea::kAreaUnitsPresent);
            SetSlotStateField(state, 1, 3);
            // 0x1C covers the units mark and both bits of field 1. Field 0 is left out because the
            // worker may change it at any moment.
            if ((LoadSlotState(state) & 0x1C) != 0x1C) simulationLost.fetch_add(1);
            ClearSlotStateBits(state, TheatreArea::kAreaUnitsPresent);
            SetSlotStateField(state, 1, 0);
        }
        SetSlotStateBits(state, TheatreArea::kAreaLocalAccess);
    });
    go.store(true);
    worker.join();
    simulation.join();
    EXPECT_EQ(workerLost.load(), 0);
    EXPECT_EQ(simulationLost.load(), 0);
    // Both joins come first, so the plain read sees the final writes: field 0 at 2, field 1 at 0,
    // the units mark cleared and the access mark set.
    EXPECT_EQ(state, TheatreArea::kAreaLocalAccess | 0x2);
}

}  // namespace
}  // namespace vt::test
