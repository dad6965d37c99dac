// The last steps of a strategy pass that ends without surrender: the defence minister's war
// priorities, the build switches, the wartime policy bit 14 cycle, the standing policies and
// missile masks, a sphere leader's strategic builds and mobilisation, and the region's theatre
// state at its capital.
//
// Every setting is a command: its pending pass applies it at once, so each step reads the state
// the earlier steps left.
#include <algorithm>
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/strategy_pass.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/unit_cost.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

// The build switches of RegionState::stateFlags, by switch number of the build-switch command.
constexpr std::uint32_t kLandSwitch = 0;
constexpr std::uint32_t kAirSwitch = 1;
constexpr std::uint32_t kSeaSwitch = 2;
constexpr std::uint32_t kMissileSwitch = 3;
// Shifted left by the switch number, so land is 0x100, air 0x200, sea 0x400 and missiles 0x800.
constexpr std::uint32_t kFirstSwitchBit = 0x100;
// Covers land, air and sea. The missile switch is left out because StandingPolicies turns it on in
// peace too, and it must not count as a unit build under way.
constexpr std::uint32_t kUnitSwitchesMask = 7;

constexpr std::uint32_t kPostureBit = 14;        // the policy bit of the wartime cycle
constexpr std::uint32_t kStandingPolicy2 = 0x2;
constexpr std::uint32_t kStandingPolicy1000 = 0x1000;
constexpr std::uint32_t kLeaderPolicy800 = 0x800;
constexpr std::uint8_t kLeaderMobilisationLevel = 3;
constexpr std::uint8_t kAllCarriers = 31;
constexpr std::uint8_t kAllTargets = 15;

// Peace.
constexpr float kRichEnoughToBuild = 1'000'000'000.0f;
constexpr float kRichEnoughForShips = 5'000'000'000.0f;
constexpr std::int32_t kOpeningDays = 30;
constexpr std::uint32_t kPeaceBuildDraw = 210;
constexpr std::uint32_t kPeaceStopDraw = 110;

// War.
constexpr float kWarChest = 2'000'000'000.0f;
constexpr std::int32_t kAirDefconBase = 3;
constexpr std::int32_t kSeaDefconBase = 6;
constexpr std::uint32_t kPostureDraw = 365;
constexpr std::uint8_t kPostureOnPasses = 35;    // old timer values up to this keep the bit on
constexpr std::uint8_t kPostureRestPasses = 100;

// A sphere leader's builds and mobilisation.
constexpr std::uint32_t kLeaderAirKind = 12;
constexpr std::uint32_t kLeaderSeaKind = 15;
constexpr std::int32_t kAirFacilityKind = 1;
constexpr std::int32_t kSeaFacilityKind = 2;
constexpr float kLeaderBuildMinRange = 5000.0f;
constexpr std::int32_t kLeaderBuildMinPlaces = 4;
constexpr std::int32_t kMobiliseDefcon = 4;
constexpr std::int32_t kMobiliseAfterYear = 1954;
constexpr std::uint32_t kMobiliseDraw = 107;
constexpr int kShownTally = 1;

constexpr int kCapitalStateField = 0;
constexpr int kCapitalStateValue = 2;

std::uint32_t DefenceWord(const Region& region) {
    return region.pendingState.cabinetSeats[kDefencePost].postRequests;
}

// Sends the whole word rather than single bits, so a caller must build it from a fresh DefenceWord
// read or it would undo an earlier change.
void PostDefenceWord(StrategyPass& pass, std::uint32_t word) {
    PostStrategyCommand(pass.slot, CMD_SET_RECORD_FLAGS, std::uint32_t(kDefencePost), word);
}

bool SwitchOn(const Region& region, std::uint32_t which) {
    return (region.pendingState.stateFlags & (kFirstSwitchBit << which)) != 0;
}

void SetSwitch(StrategyPass& pass, std::uint32_t which, bool on) {
    PostStrategyCommand(pass.slot, CMD_SET_BUILD_SWITCH, which, on ? 1u : 0u);
}

void SetPostureBit(StrategyPass& pass, bool on) {
    PostStrategyCommand(pass.slot, CMD_SET_POLICY_BIT, kPostureBit, on ? 1u : 0u);
}

// Uses the pending set, so a war declared earlier in this pass counts, while a war against regions
// that are all inactive does not.
bool AtWarWithActiveRegion(const StrategyPass& pass) {
    return pass.region.pendingState.atWarSet.Intersects(pass.world.activeRegions);
}

void PeacePosture(StrategyPass& pass) {
    Region& region = pass.region;
    if (DefenceWord(region) & kDefenceRequest400) PostDefenceWord(pass, DefenceWord(region) & ~kDefenceRequest400);
    // The word is read again here because the command above may just have dropped 0x400; a copy
    // taken before it would put that bit back.
    if (DefenceWord(region) & kDefenceWarBits) PostDefenceWord(pass, DefenceWord(region) & ~kDefenceWarBits);

    // Brings the switch bits down to 0..2. Flags of 0x900 (land and missiles on) give 9 & 7 = 1,
    // so only land counts.
    const std::uint32_t switches = (region.pendingState.stateFlags >> 8) & kUnitSwitchesMask;
    if (switches == 0) {
        // In the first 30 days money alone decides; later the draw must also hit, 1 value of R in
        // 210. Ships need five times the treasury that land and air do.
        if (region.treasury > kRichEnoughToBuild &&
            (pass.world.simulation.daysElapsed < kOpeningDays || pass.r % kPeaceBuildDraw == 0)) {
            SetSwitch(pass, kLandSwitch, true);
            SetSwitch(pass, kAirSwitch, true);
            if (region.treasury > kRichEnoughForShips) SetSwitch(pass, kSeaSwitch, true);
        }
    } else if (pass.r % kPeaceStopDraw == 0) {
        for (const std::uint32_t which : {kLandSwitch, kAirSwitch, kSeaSwitch})
            if (SwitchOn(region, which)) SetSwitch(pass, which, false);
    }

    // Peace ends the wartime cycle in either phase. policyTimer keeps its old value, which does
    // not matter because the next start sets it to 0.
    if (region.AiFlags() & (kAiPostureOn | kAiPostureResting)) {
        region.ClearAiFlags(kAiPostureOn | kAiPostureResting);
        SetPostureBit(pass, false);
    }
}

void WarBuildSwitches(StrategyPass& pass, bool atWarWithActive) {
    Region& region = pass.region;
    // A treasury of exactly 0 leaves every switch as it is, and a debt turns off the sea switch
    // alone. Land and air builds already switched on stay on.
    if (!(region.treasury > 0.0f)) {
        if (region.treasury < 0.0f && SwitchOn(region, kSeaSwitch)) SetSwitch(pass, kSeaSwitch, false);
        return;
    }
    if (!SwitchOn(region, kLandSwitch)) SetSwitch(pass, kLandSwitch, true);
    // The level lowers the defcon that air and sea builds need. With a plan of 0, an active war
    // and a small treasury it is 1, so air needs defcon above 2 and sea above 5. A treasury over
    // the war chest makes it 3, so they need above 0 and above 3. The plan is read as a signed
    // byte, so a negative one raises the bar.
    std::int32_t level = std::int32_t(std::int8_t(region.confirmedState.forcesplan));
    level += pass.engaged ? 1 : 0;
    level += atWarWithActive ? 1 : 0;
    level += region.treasury > kWarChest ? 2 : 0;
    const std::int32_t defcon = region.pendingState.defcon;
    if (!SwitchOn(region, kAirSwitch) && defcon > kAirDefconBase - level) SetSwitch(pass, kAirSwitch, true);
    if (!SwitchOn(region, kSeaSwitch) && defcon > kSeaDefconBase - level) SetSwitch(pass, kSeaSwitch, true);
}

// Policy bit 14 in wartime: on by a draw of 1 in 365, off again 37 passes later, then resting
// until the timer reaches 101.
void CyclePostureBit(StrategyPass& pass) {
    Region& region = pass.region;
    const std::uint32_t flags = region.AiFlags();
    // Neither mark set means the cycle is idle. A start sets the first mark, the end of the on
    // phase swaps it for the second, and the end of the rest clears that one.
    if (!(flags & (kAiPostureOn | kAiPostureResting))) {
        const std::uint32_t draw = std::uint32_t(pass.slot) + pass.world.simulation.minute + pass.r;
        // The cheat skips the draw but not the capacity condition.
        if ((draw % kPostureDraw == 0 || StrategyCheat(kStrategyCheatEventNow)) && region.garrisonCapacity[2] != 0) {
            SetPostureBit(pass, true);
            region.SetAiFlags(kAiPostureOn);
            region.policyTimer = 0;
        }
        return;
    }
    const std::uint8_t old = region.policyTimer;
    // The timer stops at 255 instead of wrapping to 0, which would start the count afresh.
    const std::uint8_t now = old == 0xFF ? old : std::uint8_t(old + 1);
    region.policyTimer = now;
    // Tests the value before the increment: old 35 still returns, and old 36 (now 37) is the first
    // to go on.
    if (old <= kPostureOnPasses) return;
    if (!(flags & kAiPostureResting)) {
        region.ReplaceAiFlags(kAiPostureOn, kAiPostureResting);
        SetPostureBit(pass, false);
    } else if (now > kPostureRestPasses) {
        region.ClearAiFlags(kAiPostureResting);
    }
}

void WarPosture(StrategyPass& pass, bool atWarWithActive) {
    // Adds the priority bit by OR, so the seat's other requests survive.
    if (!(DefenceWord(pass.region) & kDefenceWarPriority))
        PostDefenceWord(pass, DefenceWord(pass.region) | kDefenceWarPriority);
    WarBuildSwitches(pass, atWarWithActive);
    CyclePostureBit(pass);
}

void StandingPolicies(StrategyPass& pass) {
    const RegionState& s = pass.region.pendingState;
    // Either condition sends both commands, so the masks and the missile switch are set together.
    if (s.orderModes[0] != kAllCarriers || !SwitchOn(pass.region, kMissileSwitch)) {
        PostStrategyCommand(pass.slot, CMD_SET_SETTING_BYTES, kAllCarriers, kAllTargets);
        SetSwitch(pass, kMissileSwitch, true);
    }
    if (!(s.policyFlags & kStandingPolicy2)) PostStrategyCommand(pass.slot, CMD_SET_POLICY_FLAG_2, 1);
    if (!(s.policyFlags & kStandingPolicy1000)) PostStrategyCommand(pass.slot, CMD_SET_POLICY_FLAG_1000, 1);
}

// A strategic air or sea unit at the region's roomiest base of the branch, when the class the
// region would build is a long-range one with room aboard.
void LeaderBuild(StrategyPass& pass, std::uint32_t kind, std::int32_t facilityKind) {
    const std::uint32_t cls = AiPlayer::ChooseUnitClass(pass.region, kind, 1.0f, 1, 1, 0, 0, 0, 0, nullptr, 0, 0, 0);
    // Class 0 means nothing suitable was chosen. This and the following checks come before the
    // command record is created, so none of them leaves one unposted.
    if (cls == 0) return;
    const UnitClass* c = UnitClassAt(pass.world, cls);
    if (!c || !(c->range > kLeaderBuildMinRange) || CargoPlacesPerUnit(*c) < kLeaderBuildMinPlaces) return;
    const Unit* base = FindFacilityWithMostCapacity(pass.world, pass.slot, facilityKind);
    if (!base) return;
    // Built by hand because PostStrategyCommand carries no hex, and this command needs the base's
    // position and a float size.
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_CREATE_UNIT}, pass.slot);
    if (!command) return;
    command->position = base->PackedPosition();
    command->args[0] = cls;
    command->SetArgFloat(1, DefaultUnitSize(*c, pass.world.worldMarket));
    command->args[2] = 0;
    GameCommand::Post(command);
    // Counts commands posted, not units that come into being.
    pass.tally.builds += 1;
}

// Both tallies must be strictly worse; equal losses and gains in either do not count as losing.
bool LosingTheWar(const Region& region) {
    return region.unitsLost[kShownTally] > region.unitsKilled[kShownTally] &&
           region.hexesLost[kShownTally] > region.hexesGained[kShownTally];
}

void SphereLeaderSteps(StrategyPass& pass) {
    Region& region = pass.region;
    if (!(region.regionFlags & kRegionSphereLeader)) return;
    if (!(region.pendingState.policyFlags & kLeaderPolicy800)) PostStrategyCommand(pass.slot, CMD_SET_POLICY_FLAG_800, 1);
    if (region.pendingState.mobilisationLevel < kLeaderMobilisationLevel)
        PostStrategyCommand(pass.slot, CMD_SET_SETTING_BYTE_B, kLeaderMobilisationLevel);
    // With a capacity of 8, an air unit is tried below 4 in garrison and a sea unit below 2. A
    // capacity of 0 tries neither.
    if (region.garrisonCount[1] < region.garrisonCapacity[1] / 2) LeaderBuild(pass, kLeaderAirKind, kAirFacilityKind);
    if (region.garrisonCount[2] < region.garrisonCapacity[2] / 4) LeaderBuild(pass, kLeaderSeaKind, kSeaFacilityKind);
    // Unlike the policy checks above, this reads the confirmed defcon. The year must be 1955 or
    // later, and the mobilised mark keeps the command from being posted again.
    if (region.confirmedState.defcon == kMobiliseDefcon && !(region.AiFlags() & kRegionMobilised) &&
        YearOfDay(pass.world.simulation.currentDate) > kMobiliseAfterYear && LosingTheWar(region) &&
        pass.r % kMobiliseDraw == 0)
        PostStrategyCommand(pass.slot, CMD_MOBILIZE_FOR_WAR, 0);
}

}  // namespace

void MarkCapitalTheatre(World& world, std::uint8_t slot, std::uint32_t packedCapital) {
    // A packed value of 0 stands for no capital, so column 0 of row 0 cannot be marked. The width
    // is checked before it is used for wrapping.
    if (packedCapital == 0 || world.mapHeader.width <= 0) return;
    // The low half is the column and the high half the row, both signed: 0x00050003 is column 3,
    // row 5. Only the column wraps; a row outside the map is left to the null check below.
    const std::int32_t x = WrapHexColumn(std::int16_t(packedCapital & 0xFFFF), world.mapHeader.width);
    const std::int32_t y = std::int16_t(packedCapital >> 16);
    const Hex* hex = HexAt(world, x, y);
    if (!hex) return;  // a capital off the map marks nothing
    world.theatres[hex->Theatre()].SetRegionState(slot, kCapitalStateField, kCapitalStateValue);
    world.theatreAreas[hex->TheatreAreaIndex()].SetRegionState(slot, kCapitalStateField, kCapitalStateValue);
}

void SetPostureAndPolicies(StrategyPass& pass) {
    Region& region = pass.region;
    const bool atWarWithActive = AtWarWithActiveRegion(pass);
    // A positive forces plan alone puts the region on war footing, even with no war and no enemy
    // chosen.
    const bool warFooting =
        atWarWithActive || pass.engaged || std::int8_t(region.confirmedState.forcesplan) > 0;
    if (warFooting) WarPosture(pass, atWarWithActive);
    else PeacePosture(pass);
    StandingPolicies(pass);
    SphereLeaderSteps(pass);
    MarkCapitalTheatre(pass.world, pass.slot, region.confirmedState.PackedCapital());
    // Set last, so a pass that ended in surrender, which returns before this function, does not
    // set it.
    region.SetAiFlags(kAiStrategyPassRan);
}

}  // namespace vt
