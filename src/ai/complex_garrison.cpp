// The defensive and political steps of the planner at each complex: what kind of complex it is,
// how many units its hex should hold and how much that matters, the event that asks for them, the
// complex's level, a hostile claimant's uprising and the operations other regions' covert units
// are sent on there.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/build_planner.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/hex_scan.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/terrain.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

// Both distances are compared with a strict less-than, so "near" covers 0 to 9 hexes from the
// pending capital and "close" covers 0 to 4.
constexpr std::int32_t kNearCapital = 10;
constexpr std::int32_t kCloseToCapital = 5;
constexpr std::uint32_t kSeat5NoLevels = 0x4;
constexpr std::uint32_t kDefenceMoreLevels = 0x200000;
constexpr std::uint32_t kDefenceFewerLevels = 0x400000;
constexpr std::uint32_t kSeat3AcceptsOperations = 0x10000000;
constexpr std::uint32_t kOptionNoOperation = 0x40000000;
// The table has seven entries, so highSum must be clamped to 0..6 before it is used as an index,
// as GarrisonStep does.
constexpr std::uint16_t kGarrisonEventKinds[7] = {0, 0, 1, 1, 1, 8, 8};  // by highSum
constexpr std::uint32_t kRowSabotage = 0x3D;
constexpr std::uint32_t kRowUnrest = 0x3E;
constexpr std::uint32_t kRowTheft = 0x40;
constexpr std::uint32_t kWholeMissionCount = 255;
constexpr int kManyLandUnits = 50;
constexpr std::int32_t kMostWithExtraUnit = 7;

// A state byte packs four two-bit fields, with k = 0 in the lowest bits. For example, 0xC0 gives 3
// for k = 3 and 0 for the other three.
int FieldOf(std::uint8_t state, int k) { return (state >> (2 * k)) & 3; }

bool Contested(const ComplexContext& ctx) { return ctx.hex->claimSlot != ctx.hex->ownerSlot; }

// A complex keeps its level in the mission count of its order. This reads the pending copy, not
// the confirmed one.
std::uint8_t ComplexLevel(const ComplexContext& ctx) { return ctx.unit->pendingOrder.missionCount; }

// The hex population, spread over the owner's figures while a game is shown.
float HexPopulationFor(World& world, const Hex& hex) {
    // A hex outside the map or a world without population data counts as empty, so callers see 0
    // and no error.
    const std::int32_t index = HexIndexOf(world, hex);
    if (index < 0 || !world.hexPopulation) return 0.0f;
    const std::uint32_t decoded = world.hexPopulation[index].Population();
    const Region* owner = world.RegionAtSlot(hex.ownerSlot);
    // Without an owner there are no regional figures to adjust by, so the stored population is
    // returned as it is.
    if (!owner) return float(decoded);
    return AdjustedHexPopulation(decoded, *owner, GameUiMode() == kGameUiRunning);
}

// ---- Classification ----

bool IsBaseFacility(const Unit&, const UnitClass& f) {
    // The base flag alone is not enough here: the class must also have a level weight, a garrison
    // size or a role. TargetLevel uses a looser test that asks for the flag only.
    return (f.classFlags2 & F2::base) && (f.levelWeight > 0.0f || f.garrisonSize != 0 || f.facilityRole != 0);
}

// Overwrites both figures, so any demand set earlier is lost. Away from the capital the result is
// one unit with weight 500, whatever the near values are.
void SetNearDemand(ComplexContext& ctx, bool near, std::int32_t nearCount, std::int32_t nearAmount) {
    ctx.count = near ? nearCount : 1;
    ctx.amount = near ? nearAmount : 500;
}

// The adjustments after the product step: an unfinished complex wants less, one near the capital
// more.
void Adjust(ComplexContext& ctx) {
    // The count is cut by strength but never below 1, while the weight has no floor. At strength
    // 0.5, 3 units of weight 5000 become 1 unit of weight 2500.
    if (ctx.building && ctx.count != 0) {
        const float strength = ctx.unit->strength;
        ctx.count = std::max(TruncateToInt32(float(ctx.count) * strength), 1);
        ctx.amount = TruncateToInt32(float(ctx.amount) * strength);
    }
    // This applies even when the count is still 0, so a complex this close gains a demand of its
    // own. At distance 0 it adds 5 units and 7500, at distance 4 it adds 1 unit and 3000.
    if (ctx.dist < kCloseToCapital) {
        ctx.count += kCloseToCapital - ctx.dist;
        ctx.amount += ctx.dist == 0 ? 7500 : 3000;
    }
}

// ---- The level ----

std::int32_t TargetLevel(PlannerPass& pass, const ComplexContext& ctx) {
    const Hex& hex = *ctx.hex;
    std::int32_t level = 0;
    bool final = false;
    if (hex.hexFlags & Hex::kUrban) {
        const float pop = HexPopulationFor(pass.world, hex);
        // A large city already has the highest level, so the facility walks and their lock are
        // skipped.
        if (pop > 500000.0f) {
            level = 7;
            final = true;
        } else {
            level = pop > 200000.0f ? 5 : 3;
        }
    }
    if (!final) {
        const Region* owner = pass.world.RegionAtSlot(hex.ownerSlot);
        const bool ownersCapital = owner && owner->confirmedState.PackedCapital() == ctx.at.Packed();
        const auto base = [](const Unit&, const UnitClass& f) { return (f.classFlags2 & F2::base) != 0; };
        const auto hostingBase = [](const Unit&, const UnitClass& f) {
            return (f.classFlags2 & F2::base) && f.aircraftCapacity != 0;
        };
        // Capital and active hosting bases rank first, then other active bases. The std::max calls
        // keep an urban 5 from falling to 3 when the hex has no base.
        if ((hex.presenceBits & Hex::kPresenceFacility) && ownersCapital)
            level = 7;
        else if (FindFacilityOnHex(pass.world, hex, true, hostingBase))
            level = 7;
        else if (FindFacilityOnHex(pass.world, hex, true, base))
            level = std::max(level, 5);
        else
            level = std::max(level, 3);
    }
    // Integer halving lowers the ceiling on a contested hex: 7 becomes 3, 5 becomes 2 and 3
    // becomes 1.
    if (Contested(ctx)) level /= 2;
    return level;
}

// Moves the level by at most one step per call. A negative k lowers it, zero leaves it alone, and
// a positive k raises it while it is below both k + count and the target. TargetLevel is tested
// last because it may walk the hex chain.
void LevelStep(PlannerPass& pass, const ComplexContext& ctx) {
    if ((pass.seat5Locks & kSeat5NoLevels) || ctx.lowSum <= 1 || ctx.highSum >= 5) return;
    std::int32_t k = LevelBase(pass.region, pass.defenceWord, pass.difficulty);
    const std::int32_t defcon = pass.region.pendingState.defcon;
    // Below DEFCON 2 the base is halved towards zero, so -5 becomes -2. From 2 upwards each
    // further DEFCON step adds one: a base of 3 at DEFCON 4 gives 5.
    if (defcon < 2)
        k /= 2;
    else
        k += defcon - 2;
    const std::int32_t level = ComplexLevel(ctx);
    if (k < 0) {
        if (level > 0) PostLevelChange(pass, ctx, false);
        return;
    }
    if (k > 0 && level < k + ctx.count && level < TargetLevel(pass, ctx)) PostLevelChange(pass, ctx, true);
}

// Lowering of a complex that wants nothing, when the defence minister asks for fewer levels.
void IdleLowering(PlannerPass& pass, const ComplexContext& ctx) {
    // A request for more levels overrides one for fewer when both bits are set, as in LevelBase.
    if ((pass.seat5Locks & kSeat5NoLevels) || (pass.defenceWord & kDefenceMoreLevels) ||
        !(pass.defenceWord & kDefenceFewerLevels) || ComplexLevel(ctx) == 0)
        return;
    PostLevelChange(pass, ctx, false);
}

// ---- Claimants ----

void ClaimantUprising(PlannerPass& pass, const ComplexContext& ctx) {
    const int diff = pass.difficulty;
    if (!ctx.claimFlag || diff <= 0) return;
    const World& world = pass.world;
    // The interval runs from 80 days at difficulty 1 down to 20 at difficulty 4. Difficulty must
    // stay below 5, or the remainder below would divide by zero. Adding the unit id spreads the
    // complexes over different days.
    const std::uint32_t every = std::uint32_t(5 - diff) * 20;
    if ((world.simulation.currentDate + std::uint32_t(ctx.count) + ctx.unit->unitId) % every != 0) return;
    const Hex& hex = *ctx.hex;
    Region* claimant = world.RegionAtSlot(hex.claimSlot);
    const std::uint8_t slot = pass.slot;
    if (!claimant || claimant->regionType == kRegionEmpty || claimant == &pass.region ||
        claimant->confirmedState.alliedSet.Has(slot) || !claimant->confirmedState.atWarSet.Has(slot))
        return;
    // GarrisonStep returns early when the count is 0 and so leaves claimFlag untouched. The
    // garrison is therefore counted here: one unit is tolerated on an urban hex only, and held
    // units plus stored garrison may not exceed 2.
    if (ctx.count == 0) {
        const std::int32_t held = AiPlayer::CountGarrison(pass.region, *ctx.hex);
        if (held > 1 || float(held) + ctx.unit->storedGarrison > 2.0f || (held == 1 && !(hex.hexFlags & Hex::kUrban)))
            return;
    }
    const std::uint8_t* d = claimant->dayCounters;
    const Region& self = pass.region;
    // f loosens each threshold below as it grows. DEFCON 2, difficulty 2 and zero counters give
    // 0.4: approval must then be under 0.55, the claimant's relation under -0.9, the weighted
    // integrity sum under 2.8 and t above 0.3.
    const float f = 0.1f * float(4 - self.confirmedState.defcon) + 0.1f * float(diff) +
                    0.1f * float(3 * d[3] + 4 * d[0] - d[1] + d[2]);
    // The negated comparisons also end the step when a figure is NaN.
    if (!(self.civapproval < 0.5f * f + 0.35f)) return;
    if (!(claimant->civilianRelation[slot] < -0.5f - f)) return;
    if (!(3.0f * self.integrityRatingA + 2.0f * self.worldintegrity + self.civapproval - f < 2.4f)) return;
    const std::uint8_t nibble = hex.neighbourFlags & Hex::kLoyaltyMask;
    // The masked value is scaled by 1/240, so 120 gives 0.5. A full mask counts as 1.0 directly.
    const float t = nibble == Hex::kLoyaltyMask ? 1.0f : std::min(float(nibble) * 0.004166667f, 1.0f);
    if (!(t > 0.7f - f)) return;
    PostPlannerCommand(CMD_SPAWN_CLAIMANT_UNIT, slot, ctx.at, claimant->slotIndex);
    pass.tally.claimants += 1;
}

// ---- Foreign operations ----

// The nearest of the other region's covert units that is free for an operation, or none.
UnitHandle OperationCandidate(World& world, std::uint8_t owner, const HexMapShape& map, HexCoord at) {
    // A handle is returned, not a pointer, because the list lock is free again by the time the
    // caller uses the result.
    UnitHandle best = UnitHandle::None();
    std::int32_t bestDistance = 0;
    const bool anywhere = at.x == 0 && at.y == 0;
    WalkUnitList(
        world, [&] { best = UnitHandle::None(); },
        [&](const Unit& v) {
            if (v.ownerSlot != owner || v.classId != kCovertUnitClass || v.IsPostedHere()) return true;
            if ((v.unitFlags & (kUnitFacility | kUnitDestroyed)) || IsCarried(v) || !(v.strength >= 1.0f) ||
                v.queueIndex != 0)
                return true;
            const UnitOrder& order = v.pendingOrder;
            if ((order.orderState & kOrderStateInactive) || order.orderWord != 0 || order.missionFlags != 0 ||
                (order.optionBits & kOptionNoOperation))
                return true;
            if ((v.unitFlags & kUnitMissile) && (v.confirmedOrder.orderState & kOrderStateInactive)) return true;
            const std::int32_t distance =
                anywhere ? 0 : HexDistance(map, HexCoord(std::uint16_t(v.x), std::uint16_t(v.y)), at);
            // The strict comparison keeps the earlier unit in list order when two are equally
            // near.
            if (best.IsNone() || distance < bestDistance) {
                best = v.Handle();
                bestDistance = distance;
            }
            return !anywhere;  // with no hex to be near, the first candidate is taken
        });
    return best;
}

void ForeignOperations(PlannerPass& pass, ComplexContext& ctx) {
    World& world = pass.world;
    const Simulation& sim = world.simulation;
    const std::int32_t regions = sim.LastRegionSlot();
    if (regions <= 0) return;
    // Each call looks at one other region, a slot from 1 to the last one. With 8 regions and a sum
    // of 21, the slot is 21 % 8 + 1 = 6.
    const std::uint32_t b = (sim.currentDate + pass.r + ctx.unit->unitId) % std::uint32_t(regions) + 1;
    Region* other = world.RegionAtSlot(std::int32_t(b));
    const Region& self = pass.region;
    if (b == pass.slot || !other || other->regionType == kRegionEmpty || self.confirmedState.alliedSet.Has(int(b)))
        return;
    const TargetPolicy& policy = self.pendingState.regionSettings[b];
    const int theatreField = FieldOf(ctx.theatreState, 3);
    const bool otherHuman = other->regionType == kRegionHuman;
    if (otherHuman && !(other->confirmedState.cabinetSeats[kForeignAffairsPost].postRequests & kSeat3AcceptsOperations) &&
        policy.operationLevel == 0 && policy.operationRow == 0 && theatreField == 0)
        return;
    std::int32_t level = theatreField + policy.operationLevel;
    if (!otherHuman) level += pass.difficulty + 1;
    // The draw is 0 to 4, so a level of 4 or more passes whatever it is, and level 0 passes only
    // on a draw of 0. A negative stored x wraps to a large unsigned value, which keeps the
    // remainder in range.
    if (level < std::int32_t((std::uint32_t(std::int32_t(ctx.storedX)) + pass.r) % 5)) return;
    // Without war, theft is ruled out, and unrest remains only if the two spheres differ by at
    // least 0.75.
    if (!self.confirmedState.atWarSet.Has(int(b))) {
        ctx.opsFlagB = false;
        if (std::fabs(other->sphere - self.sphere) < 0.75f) ctx.opsFlagC = false;
    }
    const bool flagA = ctx.opsFlagA && (self.confirmedState.atWarSet.Has(int(b)) || !(other->relation[pass.slot] > 0.0f));
    if (std::int32_t(other->intelligenceCount) - std::int32_t(other->covertStrength) <= 0) return;
    // Later lines override earlier ones: theft beats unrest, which beats sabotage. On day 91,
    // divisible by both 7 and 13, theft wins if both flags are set. A row set by policy replaces
    // them all unless r is a multiple of 5, and it needs no flag.
    std::uint32_t row = flagA ? kRowSabotage : 0;
    if (ctx.opsFlagC && sim.currentDate % 7 == 0) row = kRowUnrest;
    if (ctx.opsFlagB && sim.currentDate % 13 == 0) row = kRowTheft;
    if (policy.operationRow != 0 && pass.r % 5 != 0) row = policy.operationRow;
    if (row == 0) return;
    // The command is the other region's: only the machine that runs it may give it, and the mark
    // that an operation is under way belongs with the command.
    const std::uint8_t issuer = std::uint8_t(b);
    if (!RegionRunsHere(issuer)) return;
    const UnitHandle chosen = OperationCandidate(world, issuer, pass.map, ctx.at);
    const Unit* unit = chosen.get();
    if (!unit) return;
    PostPlannerCommand(CMD_SET_UNIT_MISSION, issuer, ctx.at, unit->unitId, row, 0, kWholeMissionCount);
    other->pendingState.SetStateFlags(kStateOperationOrdered);
    pass.tally.operations += 1;
}

}  // namespace

GarrisonDemand TownDemand(float population, int lowSum, int highSum) {
    float q = population * 0.001f;
    // Above one million people the demand grows with the square root: 4,000,000 gives q = 2000
    // instead of 4000. With lowSum 0 that makes k = 666, hence 2 units of weight 1166.
    if (q > 1000.0f) q = RootOrZero(q * 0.001f) * 1000.0f;
    const std::int32_t k = TruncateToInt32(q * 0.33333334f) * (lowSum + 1);
    // A nonzero highSum doubles the bar for small towns. With lowSum 0, 200,000 people give k =
    // 66, which earns one unit at highSum 0 and none otherwise.
    const std::int32_t threshold = highSum != 0 ? 80 : 40;
    GarrisonDemand demand;
    if (k > threshold) {
        demand.count = k > 1000 ? 3 : k > 300 ? 2 : 1;
        demand.amount = k + 500;
    }
    return demand;
}

std::int32_t LevelBase(const Region& region, std::uint32_t defenceWord, int difficulty) {
    const float reserve = region.popminreserve;
    const bool human = region.regionType == kRegionHuman;
    std::int32_t k = 0;
    // A reserve from 50,000 to 100,000 leaves k at 0, and a smaller one makes it negative: 25,000
    // gives 2 - 5 = -3. A human region with a large reserve also stays at 0 unless its defence
    // word asks for more levels.
    if (reserve > 100000.0f && !(human && !(defenceWord & kDefenceMoreLevels)))
        k = TruncateToInt32(reserve * 0.00001f);
    else if (reserve < 50000.0f)
        k = TruncateToInt32(reserve * 0.0001f) - 5;
    if (region.regionType == kRegionComputer && difficulty > 2 && reserve > 30000.0f) k += difficulty - 2;
    if (defenceWord & kDefenceMoreLevels)
        k += 1;
    else if (defenceWord & kDefenceFewerLevels)
        k -= 3;
    return k;
}

void DevelopDueComplex(PlannerPass& pass, ComplexContext& ctx) {
    const Unit& u = *ctx.unit;
    const UnitClass& c = *ctx.unitClass;
    const bool standing = !IsDestroyed(u) && u.classId != 0 && !(u.confirmedOrder.orderState & kOrderStateInactive);
    // A complex that neither stands nor is being built skips every build and goes straight to the
    // garrison figures.
    if (!standing && !ctx.building) {
        GarrisonStep(pass, ctx);
        return;
    }
    ResumeComplex(pass, ctx);
    const bool near = ctx.dist < kNearCapital;
    const std::uint32_t c2 = c.classFlags2;
    if ((c2 & F2::linear100) && (c2 & F2::linear80) && !(c2 & F2::city)) {  // an outpost
        SetNearDemand(ctx, near, 2, 5000);
        GarrisonStep(pass, ctx);
        return;
    }
    const Hex& hex = *ctx.hex;
    if (pass.world.terrainTypes && pass.world.terrainTypes[hex.TerrainIndex()].classValues[0] == 0 &&
        !(hex.hexFlags & Hex::kUrban)) {  // ground no unit can hold
        GarrisonStep(pass, ctx);
        return;
    }
    // All four flags are raised first, and the branches below take away what does not fit: a base
    // drops the uprising, industry drops unrest, and a city drops theft and unrest.
    if (Contested(ctx)) ctx.claimFlag = ctx.opsFlagA = ctx.opsFlagB = ctx.opsFlagC = true;
    // Inactive bases count too, and this test comes first, so a base on the hex decides the demand
    // even for an industrial or city complex.
    if (FindFacilityOnHex(pass.world, hex, false, IsBaseFacility)) {
        ctx.claimFlag = false;
        const bool doubled = (c.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) || c.facilityRole != 0;
        // A garrison size of 3 with doubling gives (3 + 1) * 2 = 8 units and a weight of (8 + 2) *
        // 500 = 5000.
        ctx.count = (std::int32_t(c.garrisonSize) + 1) * (doubled ? 2 : 1);
        ctx.amount = (ctx.count + 2) * 500;
        BaseBuild(pass, ctx);
    } else if (c2 & F2::industrial) {
        ctx.opsFlagC = false;
        SetNearDemand(ctx, near, 2, 1000);
    } else if (c2 & F2::city) {
        ctx.opsFlagB = ctx.opsFlagC = false;
        const GarrisonDemand town = TownDemand(HexPopulationFor(pass.world, hex), ctx.lowSum, ctx.highSum);
        if (town.count != 0) {
            ctx.count = town.count;
            ctx.amount = town.amount;
        }
        TownBuild(pass, ctx);
    }
    ProductStep(pass, ctx);
    // Adjust follows the build and product steps, so they see the unscaled demand, and precedes
    // GarrisonStep, which turns the final figures into an event.
    Adjust(ctx);
    GarrisonStep(pass, ctx);
}

void GarrisonStep(PlannerPass& pass, ComplexContext& ctx) {
    // An existing demand shifts by lowSum - 2, so 3 units at lowSum 1 become 2, and a single unit
    // at lowSum 0 vanishes. Without a demand, a lowSum above 2 creates one: 4 gives 2 units and a
    // weight of at least 5500.
    if (ctx.count != 0) {
        ctx.count = std::max(ctx.count - 2 + ctx.lowSum, 0);
        if (ctx.lowSum > 1) ctx.amount += 500 * ctx.lowSum;
    } else if (ctx.lowSum > 2) {
        ctx.count = ctx.lowSum - 2;
        ctx.amount = std::max(ctx.amount, 1000 * ctx.lowSum + 1500);
    }
    if (ctx.count == 0) {
        IdleLowering(pass, ctx);
        return;
    }
    const std::int32_t held = AiPlayer::CountGarrison(pass.region, *ctx.hex);
    // The level step runs before the extra unit is added, so that unit does not raise the level
    // limit of k + count.
    LevelStep(pass, ctx);
    if (pass.region.aiUnitCounts[0] > kManyLandUnits && ctx.count < kMostWithExtraUnit) ctx.count += 1;
    if (held < ctx.count) {
        // Each unit already there takes 1000 off the weight, and no event is sent once nothing is
        // left. With 3 wanted, 1 held and a weight of 4500, the event asks for 2 more at 3500.
        ctx.amount -= 1000 * held;
        if (ctx.amount > 0) {
            const int highSum = std::clamp(ctx.highSum, 0, 6);
            AiPlayer::AddPlannerEvent(pass.region, kGarrisonEventKinds[highSum], std::min(ctx.amount, 10000),
                                      ctx.at.Packed(), ctx.count - held, held, 0);
            pass.tally.garrisonEvents += 1;
        }
    }
    // The uprising stays possible only on an empty hex or an urban one with a single unit.
    // ClaimantUprising reads this flag later, so this step must come before it.
    if (!(held == 0 || (held == 1 && (ctx.hex->hexFlags & Hex::kUrban)))) ctx.claimFlag = false;
}

void DailyComplexSteps(PlannerPass& pass, ComplexContext& ctx) {
    // LevelStep acts only when lowSum is above 1, so this lowering and a raise from there cannot
    // meet on the same day.
    if (ctx.lowSum < 2 && FieldOf(ctx.theatreState, 1) != 1 && FieldOf(ctx.areaState, 1) != 1 &&
        !(pass.seat5Locks & kSeat5NoLevels) && !(pass.defenceWord & kDefenceMoreLevels) && ComplexLevel(ctx) > 0)
        PostLevelChange(pass, ctx, false);
    ClaimantUprising(pass, ctx);
    ForeignOperations(pass, ctx);
}

}  // namespace vt
