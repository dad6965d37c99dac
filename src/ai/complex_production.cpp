// What the planner builds at a due complex: it sets a held complex running again, adds a base
// facility or a town district, and picks a product to make, for which it resumes, builds beside
// the complex or builds farther away a production facility.
#include <bit>
#include <cstdint>
#include <mutex>

#include "ai/ai_activity.h"
#include "ai/build_planner.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/float_convert.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

// The facility classes the planner builds.
constexpr std::uint32_t kBaseFacilities[2] = {21210, 21211};
// Indexed by product. A 0 means the product has no class in this table, so BuildNearComplex can
// only reach it through the second table and BuildFarther builds nothing for it.
constexpr std::uint32_t kProductionFacilities[kProductsUsed] = {21010, 21013, 21014, 21017, 21025, 21028,
                                                                21032, 0, 0, 0, 0};
constexpr std::uint32_t kSecondProductionFacilities[kProductsUsed] = {21011, 21015, 0, 21019, 0, 21029,
                                                                      0, 21042, 21050, 21055, 21060};

constexpr int kBuildingMaterial = 9;  // its shortage blocks every build
constexpr std::uint32_t kProductShortage = 0x2;
constexpr std::uint32_t kOrderHeld = 0x40000000;
// Either bit lets a human region resume a complex. Bit 0x10 also turns on base and town builds
// through kDefenceBuilds, while 0x8 alone only resumes.
constexpr std::uint32_t kDefenceHaste = 0x8 | 0x10;
constexpr std::uint32_t kDefenceBuilds = 0x10;
constexpr std::uint8_t kComplexKindResume = 0x4;
constexpr std::uint8_t kComplexKindNoResume = 0x8;
constexpr float kResumeTreasury = 100000000.0f;
constexpr float kBuildTreasury = 2000000000.0f;
// Command arguments are 32-bit words, so the size travels as the bit pattern of 1.0f, not as the
// integer 1.
constexpr std::uint32_t kFacilitySize = std::bit_cast<std::uint32_t>(1.0f);
constexpr std::int32_t kLateBuildDay = 180;

bool Blocked(const Region& region) { return (region.productRecords[kBuildingMaterial].flags & kProductShortage) != 0; }
bool Computer(const PlannerPass& pass) { return !pass.human; }

void PostBuild(PlannerPass& pass, HexCoord at, std::uint32_t classIndex) {
    PostPlannerCommand(CMD_BUILD_FACILITY, pass.slot, at, classIndex, kFacilitySize);
    pass.tally.facilities += 1;
}

void PostRunning(PlannerPass& pass, HexCoord at, std::uint32_t facilitySlot) {
    PostPlannerCommand(CMD_SET_FACILITY_RUNNING, pass.slot, at, facilitySlot, 1);
    pass.tally.resumed += 1;
}

// The hex at an offset from the complex, x wrapped only on a map that wraps; null off the map.
Hex* OffsetHex(PlannerPass& pass, const ComplexContext& ctx, std::int32_t dx, std::int32_t dy, HexCoord& at) {
    // The sum is signed, so a negative offset near column 0 gives a negative x that can be wrapped
    // or rejected instead of a huge unsigned one.
    std::int32_t x = std::int32_t(ctx.at.x) + dx;
    const std::int32_t y = std::int32_t(ctx.at.y) + dy;
    if (pass.map.wrapsEastWest && pass.map.width > 0) x = WrapHexColumn(x, pass.map.width);
    Hex* hex = HexAt(pass.world, x, y);
    // `at` is written only when a hex was found, so callers must test the returned pointer before
    // they use it.
    if (hex) at = HexCoord(std::uint16_t(x), std::uint16_t(y));
    return hex;
}

bool PassesBuildTest(PlannerPass& pass, Hex& hex, std::uint32_t classIndex) {
    // The lock is held for this one call and released on return, so callers post the build command
    // without holding it.
    const PlannerHoldTimer timer(WorldLock::HexChains);
    std::lock_guard<std::recursive_mutex> guard(pass.world.Lock(WorldLock::HexChains));
    return hex.BuildFacility(false, 0, pass.slot, classIndex, 1.0f, 1, 0.0f, 0) != 0;
}

// The product a facility class mainly makes, or -1.
int MainProduct(const UnitClass& c) {
    const UnitOutputTable* table = c.outputTable.get();
    if (!table) return -1;
    int best = -1;
    float most = 0.0f;
    for (int i = 0; i < kProductsUsed; ++i) {
        // The strict comparison starts from 0: a tie keeps the lower product index, and a table
        // without a positive value gives -1, which matches no chosen product in ProductStep.
        if (table->values[i] > most) {
            most = table->values[i];
            best = i;
        }
    }
    return best;
}

// Whether a class's output has to fit the hex's resources.
bool NeedsResourceRoom(const UnitClass& c) {
    // The listed400 classes are exempt here; ResourceRoomFor likewise sums their output apart from
    // the rest.
    return (c.classFlags2 & F2::outputFacility) && !(c.classFlags2 & F2::listed400) && c.outputTable;
}

ProductChoice LookAtProduct(const World& world, const Region& region, int p) {
    ProductChoice choice;
    choice.product = p;
    const ProductRecord& record = region.productRecords[p];
    choice.shortage = record.capacity < record.totalDemand;
    if (world.worldMarket) {
        const WorldMarketProduct& market = world.worldMarket->products[p];
        // The world price must beat the region's own by more than 10%: at a price of 100 it has to
        // exceed 110, and the fill ratio must be above 0.7 as well.
        choice.profitable = market.saleFillRatio > 0.7f && 1.1f * record.price < market.worldPrice;
    }
    choice.flagged = (record.flags & kProductShortage) != 0;
    return choice;
}

// kM1 matters only together with a flagged product, which may be built for even in moderate debt.
// An unflagged kM1 choice falls through to the same treasury limits as kM2.
enum class MoneyRule { kM1, kM2 };

// The urgency divisor of the chosen product (0: nothing is built for it).
std::int32_t Urgency(const PlannerPass& pass, const ProductChoice& choice, MoneyRule& rule) {
    // A smaller result means more frequent building, because ProductStep goes on only when its
    // random number is a multiple of it. Human regions add up what the cabinet asks for; computer
    // regions take the first case that fits.
    const Region& region = pass.region;
    const int p = choice.product;
    if (pass.human) {
        const RegionState& pending = region.pendingState;
        const CabinetSeat& trade = pending.cabinetSeats[kTradePost];
        const CabinetSeat& finance = pending.cabinetSeats[kFinancePost];
        const ProductTradeSettings& settings = region.confirmedState.productSettings[p];
        // A set lock bit for product p stops its flagged shortage from counting as a request.
        const std::int32_t a = choice.flagged && !(trade.postLocks & (1u << p)) ? 10 : 0;
        const std::int32_t b = (trade.postRequests & 0x1008) && (choice.shortage || choice.profitable) ? 40 : 0;
        const std::int32_t e = (trade.postRequests & 0x10) && choice.profitable ? 30 : 0;
        const std::int32_t g =
            (finance.postRequests & 0x40) && !(settings.tradeFlags & 0x4) && settings.productionLevel >= 1.0f ? 10 : 0;
        const std::int32_t asked = a + b + e + g;
        // Without a request from the cabinet a human region builds nothing, however short the
        // product is.
        if (asked == 0) return 0;
        // The requests add up to at most 90, so v starts at 10 or more and both halvings still
        // leave at least 2. Example: the 0x1008 request with a shortage and no profit gives 100 -
        // 40 = 60, then 30.
        std::int32_t v = 100 - asked;
        if (choice.shortage) v /= 2;
        if (choice.profitable) v /= 2;
        rule = MoneyRule::kM1;
        return v;
    }
    // Tested before the flag, so a product that is both profitable and short gets 1 even when it
    // is flagged too.
    if (choice.profitable && choice.shortage) {
        rule = MoneyRule::kM1;
        return 1;
    }
    if (choice.flagged) {
        rule = MoneyRule::kM1;
        return 5;
    }
    rule = MoneyRule::kM2;
    if (choice.profitable) return 10;
    const float worldPrice = pass.world.worldMarket ? pass.world.worldMarket->products[p].worldPrice : 0.0f;
    // Reached only when the product is not profitable, so here the price margin holds but the
    // market's sale fill ratio is 0.7 or less.
    if (choice.shortage && worldPrice > 1.1f * region.productRecords[p].price) return 20;
    return 0;
}

std::int32_t AfterMoneyTests(const PlannerPass& pass, const ProductChoice& choice, MoneyRule rule, std::int32_t v) {
    const float treasury = pass.region.treasury;
    // A flagged product under kM1 skips the stricter limits below and is refused only when the
    // debt goes beyond 130 million.
    if (rule == MoneyRule::kM1 && choice.flagged) return treasury < -130000000.0f ? 0 : v;
    const float importFill =
        pass.world.worldMarket ? pass.world.worldMarket->products[choice.product].purchaseFillRatio : 0.0f;
    // Below 130 million nothing passes, and below 600 million only a profitable product does.
    // Below 300 million even that fails when imports are well filled: with 200 million, a fill of
    // 0.95 refuses and 0.5 passes.
    if (treasury < 130000000.0f || (treasury < 600000000.0f && !choice.profitable) ||
        (treasury < 300000000.0f && importFill > 0.9f))
        return 0;
    return v;
}

bool YearlyDeficit(const Region& region) {
    return region.confirmedState.budgetIncome < region.confirmedState.budgetExpenses;
}

// A class of one of the tables that the region may build with the complex's kinds; 0 when not.
const UnitClass* Buildable(const PlannerPass& pass, std::uint32_t classIndex) {
    // Class 0 is the tables' empty entry. The complex's kinds are not compared here;
    // BuildNearComplex does that itself after this call.
    if (classIndex == 0 || !RegionKnowsDesign(pass.world, classIndex, pass.slot)) return nullptr;
    return UnitClassAt(pass.world, classIndex);
}

void BuildNearComplex(PlannerPass& pass, const ComplexContext& ctx, const ProductChoice& choice) {
    const int p = choice.product;
    std::uint32_t candidate = kProductionFacilities[p];
    if (candidate != 0) {
        const UnitClass* k = UnitClassAt(pass.world, candidate);
        if (k && NeedsResourceRoom(*k) && !ResourceRoomFor(pass.world, *ctx.hex, *k)) candidate = 0;
    }
    // The second table is a fallback for a product with no first class or no resource room on this
    // hex. It needs a profitable product, no construction under way in the region and a one in
    // seven draw.
    if (candidate == 0 && pass.region.facilitiesUnderConstruction == 0 && choice.profitable && pass.r % 7 == 0)
        candidate = kSecondProductionFacilities[p];
    if (candidate == 0) return;
    const UnitClass* k = Buildable(pass, candidate);
    // One shared kind bit is enough for the complex to take the facility.
    if (k && (ctx.unitClass->complexKinds & k->complexKinds)) PostBuild(pass, ctx.at, candidate);
}

void BuildFarther(PlannerPass& pass, const ComplexContext& ctx, const ProductChoice& choice, std::uint8_t k) {
    if (pass.world.simulation.daysElapsed <= kLateBuildDay || pass.r % 17 != 0) return;
    HexCoord at;
    // The offsets run from -10 to 9 columns and -6 to 5 rows. The remainders are made signed
    // before the subtraction, so they can go below zero. For r = 340 the offset is -10 and -2.
    Hex* hex = OffsetHex(pass, ctx, std::int32_t(pass.r % 20) - 10, std::int32_t(pass.r % 12) - 6, at);
    // Slot k was found occupied at the complex; the same slot number must be free on the farther
    // hex.
    if (!hex || hex->ownerSlot != pass.slot || hex->spreadLevel < 2 || LockedFacilityInSlot(pass.world, *hex, k))
        return;
    const std::uint32_t candidate = kProductionFacilities[choice.product];
    if (candidate == 0) return;
    const UnitClass* c = Buildable(pass, candidate);
    if (!c) return;
    if (NeedsResourceRoom(*c) && !ResourceRoomFor(pass.world, *hex, *c)) return;
    if (PassesBuildTest(pass, *hex, candidate)) PostBuild(pass, at, candidate);
}

}  // namespace

// Returns 0 when nothing should be built, otherwise a positive divisor. ProductStep relies on
// this, since it takes a remainder by the result.
std::int32_t ProductUrgency(const PlannerPass& pass, const ProductChoice& choice) {
    MoneyRule rule = MoneyRule::kM2;
    const std::int32_t v = Urgency(pass, choice, rule);
    return v <= 0 ? 0 : AfterMoneyTests(pass, choice, rule, v);
}

// With nothing under construction every choice passes. With 1 or 2, only an unwanted product
// during a material shortage is refused; with 3 the product must be wanted and the material
// available; with 4 it must be both profitable and short as well. From 5 on nothing passes.
bool ConstructionAllows(std::int32_t n, const ProductChoice& choice, bool blocked) {
    const bool wanted = choice.profitable || choice.shortage;
    if (n > 4) return false;
    if (n == 4 && !(choice.profitable && choice.shortage && !blocked)) return false;
    if (n >= 3 && !(wanted && !blocked)) return false;
    if (n >= 1 && !wanted && blocked) return false;
    return true;
}

bool ResourceRoomFor(World& world, const Hex& hex, const UnitClass& k) {
    const UnitOutputTable* wanted = k.outputTable.get();
    const std::int32_t index = HexIndexOf(world, hex);
    // Missing data counts as no room, so the callers drop the candidate.
    if (!wanted || !world.worldMarket || index < 0 || !world.hexPopulation) return false;
    float own[kProductsUsed] = {};
    float special[kProductsUsed] = {};
    {
        const PlannerHoldTimer timer(WorldLock::HexChains);
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
        // The hex's unit chain may only be walked under the HexChains lock; the sums are kept in
        // local arrays so that the comparison below runs after its release.
        for (const Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
            if (!IsLiveFacility(*f) || !(f->unitFlags & kUnitProducingFacility)) continue;
            const UnitClass* c = UnitClassAt(world, f->unitClass);
            const UnitOutputTable* table = c ? c->outputTable.get() : nullptr;
            if (!table) continue;
            float* sum = (c->classFlags2 & F2::listed400) ? special : own;
            for (int i = 0; i < kProductsUsed; ++i) sum[i] += table->values[i];
        }
    }
    const WorldMarket& market = *world.worldMarket;
    const HexWord& word = world.hexPopulation[index];
    for (int i = 0; i < kProductsUsed; ++i) {
        if (!(wanted->values[i] > 0.0f)) continue;
        const int level = word.ResourceLevel(i);
        const float cap = market.hexresmults[4 + level];
        const float base = (market.products[i].productFlags & WorldMarketProduct::bwmterrain) ? market.hexresmults[level] : 0.0f;
        // Ordinary output counts only up to the cap, while listed400 output is added in full. With
        // cap 10, base 2, own 4 and special 1, used is 7 and there is room; with own 12 it is 11
        // and there is none.
        const float used = special[i] + (cap < own[i] ? cap : base + own[i]);
        // Room for a single one of the class's products is enough.
        if (cap > used) return true;
    }
    return false;
}

void ResumeComplex(PlannerPass& pass, const ComplexContext& ctx) {
    const Unit& u = *ctx.unit;
    const std::uint8_t kinds = ctx.unitClass->complexKinds;
    // A computer region may resume any complex. A human region needs a defence request and a
    // complex with kind bit 0x4 and without 0x8.
    const bool mayResume = Computer(pass) || ((pass.defenceWord & kDefenceHaste) && (kinds & kComplexKindResume) &&
                                              !(kinds & kComplexKindNoResume));
    if (!mayResume || Blocked(pass.region) || !(pass.region.treasury > kResumeTreasury)) return;
    // Only a complex whose order is held is set running here; ProductStep resumes facilities that
    // are not held.
    if (u.strength < 1.0f && (u.pendingOrder.orderFlags & kOrderHeld)) PostRunning(pass, ctx.at, u.facilitySlot);
}

// The period of a base or town build: a human region's when its cabinet asks for builds, a
// computer region's shorter the higher its DEFCON; 0 builds nothing.
std::uint32_t BuildPeriod(const PlannerPass& pass, std::uint32_t humanPeriod, std::uint32_t computerBase) {
    if (pass.human) return (pass.defenceWord & kDefenceBuilds) ? humanPeriod : 0;
    const std::int32_t defcon = pass.region.pendingState.defcon;
    // The base is divided by the DEFCON: 100 gives 20 at DEFCON 5 and 100 at DEFCON 1. A value
    // below 1 yields 0, which also avoids a division by zero.
    return defcon >= 1 ? computerBase / std::uint32_t(defcon) : 0;
}

void BaseBuild(PlannerPass& pass, const ComplexContext& ctx) {
    const Region& region = pass.region;
    const std::uint32_t q = BuildPeriod(pass, 10, 100);
    const std::int32_t limit = ctx.hex->claimSlot == pass.slot ? 5 : 1;
    // The test for q == 0 must stay ahead of the remainder, which would otherwise divide by zero.
    if ((ctx.unitClass->classFlags2 & F2::city) || q == 0 || pass.r % q != 0 || Blocked(region) ||
        !(region.treasury > kBuildTreasury) || std::int32_t(region.facilitiesUnderConstruction) >= limit)
        return;
    // b picks both the base that must already stand on the hex and the class to build: 0 pairs a
    // base without the air base flag with the first class, 1 pairs an air base with the second.
    const std::uint32_t b = pass.r & 1;
    const auto matches = [b](const Unit&, const UnitClass& f) {
        if (!(f.classFlags2 & F2::base) || f.facilityRole != 0 || f.aircraftCapacity == 0) return false;
        if (f.classFlags2 & F2::navalBase) return false;
        const bool airBase = (f.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) != 0;
        return airBase ? b == 1 : b == 0;
    };
    if (!FindFacilityOnHex(pass.world, *ctx.hex, false, matches)) return;
    // The drawn slot only decides whether to build; the command carries the hex and the class, not
    // the slot.
    if (LockedFacilityInSlot(pass.world, *ctx.hex, std::uint8_t(pass.r % 6))) return;
    if (Buildable(pass, kBaseFacilities[b])) PostBuild(pass, ctx.at, kBaseFacilities[b]);
}

void TownBuild(PlannerPass& pass, const ComplexContext& ctx) {
    const Region& region = pass.region;
    const std::uint32_t q = BuildPeriod(pass, 200, 600);
    if (pass.world.simulation.daysElapsed <= kLateBuildDay || q == 0 || pass.r % q != 0 || Blocked(region) ||
        !(region.treasury > kBuildTreasury) || region.facilitiesUnderConstruction >= 3)
        return;
    HexCoord at;
    // Offsets run from -9 to 8 columns and -7 to 6 rows. For r = 600 the hex lies at -3 and 5, and
    // bit 3 of r then picks the second class.
    Hex* hex = OffsetHex(pass, ctx, std::int32_t(pass.r % 18) - 9, std::int32_t(pass.r % 14) - 7, at);
    if (!hex || hex->ownerSlot != pass.slot || hex->claimSlot != pass.slot || hex->spreadLevel < 2) return;
    const std::uint32_t district = kBaseFacilities[(pass.r >> 3) & 1];
    if (Buildable(pass, district) && PassesBuildTest(pass, *hex, district)) PostBuild(pass, at, district);
}

void ProductStep(PlannerPass& pass, const ComplexContext& ctx) {
    const World& world = pass.world;
    const Region& region = pass.region;
    ProductChoice choice = LookAtProduct(world, region, int(pass.r % kProductsUsed));
    // When the first pick has nothing in its favour, a second is drawn among the first six
    // products. If that fails too, the product goes on with default marks, as a human region's
    // finance request can still ask for it.
    if (!choice.Any()) {
        choice = LookAtProduct(world, region, int(pass.r % 6));
        if (!choice.Any()) choice = ProductChoice{choice.product};
    }
    std::int32_t v = ProductUrgency(pass, choice);
    // Leaving on v == 0 keeps the remainder by v below defined.
    if (!ConstructionAllows(region.facilitiesUnderConstruction, choice, Blocked(region)) || v == 0) return;
    // A deficit and a city complex each make building four times rarer: together they turn 10 into
    // 160.
    if (YearlyDeficit(region)) v *= 4;
    if (ctx.unitClass->classFlags2 & F2::city) v *= 4;

    // The number is stirred so that the slot and the urgency draw do not simply follow from the
    // product pick. The change stays in the pass for whatever draws from it next.
    pass.r += std::uint32_t(TruncateToInt32(region.refpopulation)) + world.simulation.minute;
    const std::uint8_t k = std::uint8_t(pass.r % 6);
    const Unit* inSlot = LockedFacilityInSlot(pass.world, *ctx.hex, k);
    // An idle facility in the slot that mainly makes the chosen product is restarted instead of
    // building another. This comes before the urgency draw, so v does not delay it.
    if (inSlot && inSlot->strength < 1.0f && !(inSlot->pendingOrder.orderFlags & kOrderHeld)) {
        const UnitClass* c = UnitClassAt(world, inSlot->unitClass);
        if (c && MainProduct(*c) == choice.product) {
            PostRunning(pass, ctx.at, k);
            return;
        }
    }
    if (pass.r % std::uint32_t(v) != 0) return;
    // Past the draw r is a multiple of v, so it is stirred again: with v = 20, BuildFarther's
    // column offset would otherwise always be -10.
    pass.r += region.commandSerial + world.simulation.currentDate;
    // A free slot allows a build at the complex itself; an occupied one sends the search to
    // another hex.
    if (!inSlot)
        BuildNearComplex(pass, ctx, choice);
    else
        BuildFarther(pass, ctx, choice, k);
}

}  // namespace vt
