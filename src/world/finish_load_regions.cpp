// The region steps of finishing a load: each slot's bookkeeping, the set-up of a new game's regions
// from the scenario's raw figures, the grants and relations the data gave, and the start of a new
// game (relations from influence and sphere, budgets, the day-start figures).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/research.h"
#include "sim/world_market.h"
#include "units/combat_value.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/finish_load.h"
#include "world/finish_load_internal.h"
#include "world/float_convert.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::finish_load {

namespace {

constexpr std::uint32_t kDiscardPendingState = 0x1;  // Simulation::loadFlags
constexpr std::uint8_t kDefunctGovernment = 7;
constexpr std::uint8_t kElectedGovernment = 1;
constexpr std::uint8_t kColonyGovernment = 6;
// Regions that hold a treaty with everybody from the start.
constexpr std::uint16_t kUniversalTreatyRegions[] = {2609, 109, 616};
constexpr std::uint16_t kScheduledElectionRegion = 2989;
constexpr std::uint32_t kScheduledElectionDay = 2428476;
constexpr std::uint32_t kColonyTreaty = 1;
constexpr std::uint32_t kUniversalTreaty = 15;
constexpr std::uint32_t kSovereignStateFlags = 0xF00;     // build switches 8..11
// These are bits 8 to 10; together with kBuildSwitchSet (bit 11) they cover the four switches of
// kSovereignStateFlags.
constexpr std::uint32_t kBuildSwitchesCleared = 0x700;
constexpr std::uint32_t kBuildSwitchSet = 0x800;
constexpr std::uint32_t kNewGamePolicyFlags = 0x10100;
constexpr std::uint32_t kSphereLeaderPolicyFlags = 0x1802;
constexpr std::uint32_t kDefaultPolicyFlags = 0xa8;
constexpr std::uint32_t kDefaultOptionBits = 0x80021145u;
constexpr std::uint32_t kDefaultUnitOptions = 0x21145u;
constexpr std::uint8_t kDefaultAiLevel = 100;
constexpr std::uint8_t kDefaultOrderPercent = 100;
constexpr std::uint32_t kLevelGrantedTechs = Tech::TechFlag::grantedByLevel;
constexpr std::uint32_t kDesignsByLevel = UnitClass::ClassFlag2::d85;
constexpr int kIntroYearsBehindLevel = 15;
// Tech levels count years past 1900; the era table (intro years of techs and designs) ends at 255.
constexpr float kMostTechLevel = 1000.0f;
constexpr int kProducts = kProductsUsed;
constexpr int kNoNodeProductionProduct = 7;

// The eight floats after civiliansphere, by government type.
constexpr float kGovernmentSupport[kGovernmentTypes] = {0.0f, 0.9f, 0.5f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f};
// The tax rates 4..7 of the static tax table; a new game starts at half of them.
constexpr float kStaticTaxRates[4] = {0.5f, 0.099f, 0.08f, 0.099f};

// An exact zero counts as left out, so a scenario cannot ask for zero in a field defaulted this
// way. Negative values and NaN pass through unchanged.
void DefaultIfZero(float& value, float fallback) {
    if (value == 0.0f) value = fallback;
}

// Callers go on to use slotIndex in place of the record, which is sound when the slot leads back
// to the same record.
bool HoldsItsSlot(const World& world, const Region* region) {
    return region && world.RegionAtSlot(region->slotIndex) == region;
}

const char* NameOf(Finish& f, Region& region) { return f.services.DisplayName(region); }

// ---- Every slot ----

void SettleSlot(Finish& f, Region& r, int slot) {
    World& world = f.world;
    if (r.regionType != kRegionDefunct) world.activeRegions.Add(slot);
    r.slotIndex = std::uint8_t(slot);
    if (slot == 0) {
        // Slot 0 becomes the world organisation whatever type was read. Its wealth factor of 1
        // stands in a continued game; a new game computes it again in ScaleAndDefaultEconomy.
        r.regionType = kRegionWorldOrganisation;
        r.wealthFactor = 1.0f;
    }
    // The government type picks a row of the eight-row government tables.
    if (r.govtype >= kGovernmentTypes) {
        LogLine("Region (%s / %d) has government type %u; type %u is used\n", NameOf(f, r), int(r.regionId),
                unsigned(r.govtype), unsigned(kDefunctGovernment));
        r.govtype = kDefunctGovernment;
    }
    // Type 0 is left to the world organisation; any other region with it becomes an elected
    // government.
    if (r.regionType != kRegionWorldOrganisation && r.govtype == 0) r.govtype = kElectedGovernment;
    const GameSetup& setup = world.gameSetup;
    // Flags set here are read later: DefaultRatings gives sphere leaders extra policy flags, and
    // SeedRelation signs the universal treaties.
    if (r.regionId == setup.regionallies || r.regionId == setup.regionaxis) r.regionFlags |= kRegionSphereLeader;
    for (std::uint16_t id : kUniversalTreatyRegions)
        if (r.regionId == id) r.regionFlags |= kRegionUniversalTreaty;
    std::copy(std::begin(kGovernmentSupport), std::end(kGovernmentSupport), r.govSupport);
}

// The confirmed copy wins: changes still pending when the game was saved are dropped, in the
// region's state and in the flags of its research projects alike.
void DiscardPendingState(World& world, Region& r, int slot) {
    r.pendingChangeCount = 0;
    std::memset(r.pad42978, 0, sizeof r.pad42978);
    r.reservedActivationManpower = 0.0f;
    r.pendingState = r.confirmedState;
    for (ResearchProject* project : world.researchLists[slot]) project->pendingFlags = project->confirmedFlags;
}

// A region has itself and slot 0 in all three access sets, whatever the data said. Set 0 is also
// the one SharesMapWithLocal reads for the hexes.
void OpenOwnAccess(Region& r, int slot) {
    for (int k = 0; k < 3; ++k) {
        r.confirmedState.accessSets[k].Add(slot);
        r.confirmedState.accessSets[k].Add(0);
    }
}

// Every region keeps a placeholder unit of class 0; a region without one gets it now.
void FindOrMakeAnchor(Finish& f, Region& r, int slot) {
    World& world = f.world;
    Unit* anchor = r.deploymentCarrierId ? world.FindUnitById(r.deploymentCarrierId) : nullptr;
    if (!anchor) {
        // The id comes from the default region's counter, not from r's own. Without a default
        // region, or with an id of 0, no unit is made.
        const std::uint32_t id = world.defaultRegion ? world.defaultRegion->NextObjectId() : 0;
        if (id != 0) {
            r.deploymentCarrierId = id;
            anchor = f.services.CreateUnit(r, id, 0, 0.0f, 0);
            if (anchor) {
                anchor->unitFlags2 |= kUnitAnchor;
                anchor->confirmedOrder.orderState |= kOrderStateInactive;
                ComputeCombatValues(*anchor);
            }
        }
    }
    // The entry is written even when no unit was found or made, so readers of anchorUnits can meet
    // null.
    if (world.anchorUnits) world.anchorUnits[slot] = anchor;
}

// ---- A new game's region from the scenario's raw figures ----

void ScaleAndDefaultEconomy(Finish& f, Region& r) {
    // The order matters: gdp needs the scaled population and the defaulted gdpc, and the treasury,
    // wealth factor and unemployment build on those.
    const WorldMarket* market = f.world.worldMarket;
    const float gdpcBase = market ? market->gdpcbase : 0.0f;
    // Millions become single persons, 12.5 giving 12,500,000. The scaling works in place, so a
    // second pass over the same region would multiply again.
    r.refpopulation = r.refpopulation * 1000000.0f;
    r.treasury = r.treasury * 1000000.0f;
    DefaultIfZero(r.prodefficiency, 0.8f);
    // Taken after the default, so a region without an entry gets 0.8 in both fields.
    r.baseProdEfficiency = r.prodefficiency;
    if (r.gdpc == 0.0f) {
        LogLine("Region (%s / %d) has no gdp/c entry!\n", NameOf(f, r), int(r.regionId));
        r.gdpc = gdpcBase;
    }
    r.priceLevel = r.gdpc;
    r.gdp = r.refpopulation * r.gdpc;
    DefaultIfZero(r.loyalty, 1.0f);
    // The region starts with 2 % of its gdp on top of the scenario's treasury, capped at 10
    // billion; the cap takes hold from a gdp of 500 billion.
    r.treasury = r.treasury + std::min(r.gdp * 0.02f, 1e10f);
    std::int32_t& defcon = r.confirmedState.defcon;
    if (defcon < kMinDefcon || defcon > kMaxDefcon) {
        const std::int32_t level = std::clamp(defcon, kMinDefcon, kMaxDefcon);
        LogLine("Region (%s / %d): DEFCON %d outside %d..%d; %d is used\n", NameOf(f, r), int(r.regionId), defcon,
                kMinDefcon, kMaxDefcon, level);
        defcon = level;
    }
    // Uses the clamped level: a DEFCON of 2 gives (2 + 1) * 0.2 = 0.6.
    r.alertlevel = float(defcon + 1) * 0.2f;
    // Without a world reference (no gdpcbase in the data) the ratio is taken as 0 rather than
    // spreading NaN through every figure that follows.
    const float reference = market ? market->referenceGdpc : 0.0f;
    const float ratio = reference != 0.0f ? r.gdpc / reference : 0.0f;
    // The added 0.1 keeps the factor above zero when the ratio is 0 (about 0.316), which the
    // division below relies on. A region at the reference level gets about 1.049.
    r.wealthFactor = std::sqrt(ratio + 0.1f);
    // Poorer regions start with more unemployment: a factor of 1.049 gives about 0.145, while
    // 0.316 would give 0.366 and is held at 0.3.
    DefaultIfZero(r.unemployment, std::min(0.1f / r.wealthFactor + 0.05f, 0.3f));
}

// Must run before GrantEraKnowledge, which tests worldavail. The letters "AC" set bits 1 and 3, so
// the mask is 0xA and worldAvailLetter is 1; with no letters the mask is 1.
void TurnLettersIntoMasks(Region& r) {
    const char* world = KeptWorldLetters(r);
    r.worldAvailLetter = AvailabilityLetter(world);
    r.worldavail = AvailabilityMask(world);
    r.armsavail = AvailabilityMask(KeptArmsLetters(r));
}

void DefaultRatings(Finish& f, Region& r) {
    DefaultIfZero(r.worldintegrity, 0.6f);
    DefaultIfZero(r.civapproval, 0.4f);
    DefaultIfZero(r.milapproval, 0.5f);
    DefaultIfZero(r.envrating, 0.4f);
    DefaultIfZero(r.treatyintegrity, 0.85f);
    DefaultIfZero(r.literacy, 0.5f);
    // Built from the defaulted integrity: a region without an entry gets 0.6 + 0.2 = 0.8.
    r.worldRelations = std::min(r.worldintegrity + 0.2f, 1.0f);
    r.integrityRatingA = 0.9f;
    if (r.techlevel == 0.0f) {
        LogLine("Region (%s / %d) has no tech level entry!\n", NameOf(f, r), int(r.regionId));
        r.techlevel = 30.0f;
    } else if (!(r.techlevel >= 0.0f && r.techlevel <= kMostTechLevel)) {
        // Tech levels are years past 1900 on the era table's scale; a level off it is a damaged line.
        const float level = std::isnan(r.techlevel) ? 30.0f : std::clamp(r.techlevel, 0.0f, kMostTechLevel);
        LogLine("Region (%s / %d): tech level %g outside 0..%g; %g is used\n", NameOf(f, r), int(r.regionId),
                double(r.techlevel), double(kMostTechLevel), double(level));
        r.techlevel = level;
    }
    r.confirmedState.policyFlags |= kNewGamePolicyFlags;
    // Depends on SettleSlot having marked the sphere leaders already.
    if (r.regionFlags & kRegionSphereLeader) r.confirmedState.policyFlags |= kSphereLeaderPolicyFlags;
}

// The opening stocks: the scenario's stock, a share of what the people produce and what the
// node production adds; the world organisation also fills the world reserve.
void SetUpProducts(World& world, Region& r, int slot) {
    // Needs the population already scaled to persons. Without a market there are no prices to
    // derive from, so the stocks and trade settings stay as read. Reserves add up over the
    // regions, so a region must pass through here once per load.
    WorldMarket* market = world.worldMarket;
    if (!market) return;
    const float people = r.refpopulation;
    for (int p = 0; p < kProducts; ++p) {
        WorldMarketProduct& w = market->products[p];
        ProductRecord& rec = r.productRecords[p];
        ProductTradeSettings& set = r.confirmedState.productSettings[p];
        // The scenario's opening stock arrives in extraUseToday, and its extra days of supply in
        // extraDemandToday.
        rec.stock = rec.extraUseToday;
        const float e = rec.extraDemandToday;
        // The base number of days of output put into stock; products 3 and 9 start with far more
        // than the rest.
        const float k = (p == 3 || p == 9) ? 240.0f : 5.0f;
        DefaultIfZero(set.productionLevel, 1.0f);
        DefaultIfZero(set.rate, 1.0f);
        DefaultIfZero(set.exportShare, 1.0f);
        // The missing prices follow from cost and margin. With a full cost of 100 and a margin of
        // 1.1 the import limit is 200, the standing import price 132, the lowest export price 110
        // and the price factor 1.4.
        DefaultIfZero(set.maxImportPrice, w.wmfullcost * 2.0f);
        DefaultIfZero(set.standingImportPrice, w.wmmargin * w.wmfullcost * 1.2f);
        DefaultIfZero(set.minExportPrice, w.wmmargin * w.wmfullcost);
        DefaultIfZero(set.priceFactor, w.wmmargin + 0.3f);
        // Copied once the setting has its default, so the record does not pick up a zero.
        rec.minExportPrice = set.minExportPrice;
        rec.price = w.wmbasecost;
        rec.unitCost = w.wmfullcost;
        const float perPerson = w.wmprodperpersonmin + w.wmprodperpersonmax;
        // The mean of the lowest and highest yearly output per person, times the people, divided
        // by 365 gives a day's output. One million people at 1 and 3 make about 5,479 a day, so k
        // = 5 with no extra days adds about 27,397.
        rec.stock = rec.stock + perPerson * 0.5f * people / 365.0f * (e + k);
        if (p != kNoNodeProductionProduct) rec.stock = rec.stock + people * 1.25e-07f * w.wmnodeproduction / 365.0f * (e + k);
        for (int q = 0; q < kProducts; ++q)
            r.productRecords[q].stock = r.productRecords[q].stock + perPerson * w.producefrom[q] * 0.5f * people / 64.0f;
        if (slot == 0 && r.regionType == kRegionWorldOrganisation && p != kNoNodeProductionProduct)
            w.worldReserve = w.worldReserve + w.wmnodeproduction * 80.0f;
    }
    // A seventh of every stock goes to the world reserve. This waits for the loop above to end,
    // since that loop adds to the stocks of other products as it goes.
    for (int p = 0; p < kProducts; ++p)
        market->products[p].worldReserve = market->products[p].worldReserve + r.productRecords[p].stock / 7.0f;
}

void DefaultSocialValues(World& world, Region& r) {
    const WorldMarket* market = world.worldMarket;
    if (!market) return;
    // Relies on ScaleAndDefaultEconomy having set the wealth factor.
    const float dev = r.wealthFactor;
    for (int i = 0; i < 8; ++i) {
        const float base = market->socialdefaults[i];
        float& value = r.socialRatings[i];
        // The market's default is a floor under a value that rises with wealth. A base of 0.5 and
        // a factor of 1.5 give (0.75 + 0.45) * 0.5 = 0.6; at a factor of 1 the formula gives 0.35
        // and the base of 0.5 wins. The cap of 1.4 applies to the formula alone, so a higher base
        // stands.
        if (value == 0.0f) value = std::max(base, std::min((base * dev + dev * dev * 0.2f) * 0.5f, 1.4f));
        // Spending left out starts level with the rating, whether that was given or has just been
        // derived.
        DefaultIfZero(r.confirmedState.socialSpending[i], value);
    }
    // Read after the loop so that it takes the defaulted rating.
    r.levelBase = r.socialRatings[kLevelSocialCategory];
}

void DefaultStateSettings(Region& r) {
    // Two kinds of setting are mixed here: those passed through DefaultIfZero respect the
    // scenario, while the plain assignments replace whatever it gave.
    RegionState& s = r.confirmedState;
    for (int i = 0; i < 4; ++i) DefaultIfZero(s.taxRates[i], 0.325f);
    for (int i = 0; i < 4; ++i) DefaultIfZero(s.taxRates[4 + i], kStaticTaxRates[i] * 0.5f);
    DefaultIfZero(s.milspendsalary, 1.0f);
    DefaultIfZero(s.milspendmaint, 1.0f);
    DefaultIfZero(s.intelligenceSpending, 1.0f);
    DefaultIfZero(s.researchSpending[0], 1.0f);
    for (float& rate : s.spendingRates) DefaultIfZero(rate, 1.0f);
    // The two further entries follow the first, whatever the data held for them.
    s.researchSpending[1] = s.researchSpending[0];
    s.researchSpending[2] = s.researchSpending[0];
    s.policyFlags |= kDefaultPolicyFlags;
    for (int i = 0; i < 3; ++i) s.aiLevels[i] = kDefaultAiLevel;
    s.policyRate = 0.5f;
    // Bits 8 to 10 go off and bit 11 on; the other state flags stay. SettleMaster clears all four
    // for a colony, so it has to run after this.
    s.stateFlags = (s.stateFlags & ~kBuildSwitchesCleared) | kBuildSwitchSet;
    std::fill(std::begin(s.orderPercents), std::end(s.orderPercents), kDefaultOrderPercent);
    s.orderModes[0] = 3;
    s.orderModes[1] = 2;
    s.orderDefaults[0] = kDefaultOptionBits;
    s.orderDefaults[1] = kDefaultUnitOptions;
}

// The techs and unit designs of the region's era: those at least 15 years behind its tech level.
void GrantEraKnowledge(Finish& f, Region& r) {
    World& world = f.world;
    // A tech level of 90 gives an era of 75. A level below 15 gives a negative era, which the
    // signed 64-bit type preserves for the comparisons below.
    const std::int64_t era = std::int64_t(TruncateToInt32(r.techlevel)) - kIntroYearsBehindLevel;
    if (world.techs) {
        const int techs = std::clamp(world.simulation.techCount, 0, kTechCount);
        for (int t = 0; t < techs; ++t) {
            const Tech& tech = world.techs[t];
            if (tech.defined && tech.introYear <= era && (tech.techFlags & kLevelGrantedTechs))
                f.services.GrantTech(r, std::uint32_t(t));
        }
    }
    if (!world.unitClasses) return;
    // The stored count comes with the loaded data, so it is held to the size of the table before
    // it bounds the walk.
    const int classes = std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount);
    for (int id = 0; id < classes; ++id) {
        UnitClass& c = world.unitClasses[id];
        if (!c.InUse() || c.baseQuantity == 0) continue;
        const bool facility = (c.classFlags & UnitClass::ClassFlag::facility) != 0;
        // The comparison is strict here but not for techs: with an era of 75, a tech introduced in
        // 75 is granted and a design of 75 is not. The design must also share an availability bit
        // with the region.
        const bool ofTheEra = c.introYear < era && (c.classFlags2 & kDesignsByLevel) && (c.availabilityMask & r.worldavail);
        // Facilities are known whatever their year or availability letters, provided the class is
        // in use and has a base quantity.
        if (facility || ofTheEra) c.knownBy.Add(r.slotIndex);
    }
}

// A colony whose master is in play is tied to it; one whose master is missing or gone is free.
void SettleMaster(Finish& f, Region& r) {
    World& world = f.world;
    const bool hasParent = r.parentregion != 0;
    Region* master = hasParent ? world.FindRegionById(std::uint16_t(r.parentregion)) : nullptr;
    // A region that names itself as parent counts as having no master in play.
    const bool masterInPlay = master && master != &r && master->IsLive();
    if (hasParent && r.IsLive() && masterInPlay) {
        // The treaty is set on both records, as one call covers one side.
        f.services.SetTreaty(r, kColonyTreaty, master->slotIndex, 1, 0, 1);
        f.services.SetTreaty(*master, kColonyTreaty, r.slotIndex, 1, 0, 1);
        // Undoes the build switch that DefaultStateSettings has just turned on.
        r.confirmedState.stateFlags &= ~kSovereignStateFlags;
        r.govtype = kColonyGovernment;
        master->colonySet.Add(r.slotIndex);
    } else if ((hasParent && !masterInPlay) || (!hasParent && !(r.regionFlags & kRegionKeep))) {
        // Reached by a region whose master is not in play, or one without a parent that is not
        // marked to be kept. A region that is not live itself but has a master in play takes
        // neither branch and keeps parentregion, which SurrenderToMaster may still need.
        r.parentregion = 0;
        // With no master left, a colony government would have nothing to answer to, so it becomes
        // an elected one.
        if (r.govtype == kColonyGovernment) r.govtype = kElectedGovernment;
    }
}

void ClearUnitCounts(Region& r) {
    std::uint16_t* counts = r.UnitCounts();
    // Entries 4 and 5 are left out and keep the values they had.
    for (int i : {0, 1, 2, 3, 6, 7, 8, 9}) counts[i] = 0;
    std::fill_n(r.MissileCountsA(), 8, 0);
    std::fill_n(r.MissileCountsB(), 8, 0);
}

// The order carries dependencies: the economy yields the population and wealth factor for products
// and social values, letters and ratings yield the mask and tech level for the era grants, and the
// state settings precede the colony's changes to them.
void SetUpRegionOfNewGame(Finish& f, Region& r, int slot) {
    ScaleAndDefaultEconomy(f, r);
    TurnLettersIntoMasks(r);
    DefaultRatings(f, r);
    SetUpProducts(f.world, r, slot);
    DefaultSocialValues(f.world, r);
    DefaultStateSettings(r);
    GrantEraKnowledge(f, r);
    SettleMaster(f, r);
    if (r.regionId == kScheduledElectionRegion) r.termEndDate = kScheduledElectionDay;
    ClearUnitCounts(r);
    // Has to come last, so that the pending copy starts with all the confirmed settings made
    // above.
    r.pendingState = r.confirmedState;
}

// ---- A new game's regions start ----

void SurrenderToMaster(Finish& f, Region& r) {
    // Applies to kept regions that still name a parent; the ordinary colonies tied by SettleMaster
    // pass through untouched.
    if (!(r.regionFlags & kRegionKeep) || r.parentregion == 0) return;
    if (Region* master = f.world.FindRegionById(std::uint16_t(r.parentregion))) f.services.SurrenderTo(r, master->slotIndex);
    // Cleared even when no master was found, so later steps no longer see a colony here.
    r.parentregion = 0;
}

// How r sees o at the start: shared influences, the two spheres and o's standing in the world.
void SeedRelation(Finish& f, Region& r, Region& o, int other) {
    float& relation = r.relation[other];
    float& civilian = r.civilianRelation[other];
    float& grievance = r.grievance[other];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (r.influence[i] != o.influence[j]) continue;
            const float v = o.influenceval[j] * r.influenceval[i];
            // The root is taken of the magnitude and the sign put back, since the root of a
            // negative product would be NaN.
            const float w = v >= 0.0f ? std::sqrt(v) : -std::sqrt(-v);
            if (w >= 0.0f) {
                // Two shared influences of 0.5 give w = 0.5, adding 0.2 to the relation and about
                // 0.167 to the civilian one.
                relation = relation + w * 0.4f;
                civilian = civilian + w / 3.0f;
            } else {
                // Opposed influences weigh more: -0.5 against 0.5 gives w = -0.5, taking 0.5 off
                // the relation and 0.25 off the civilian one and adding 0.0625 to the grievance.
                relation = relation + w;
                civilian = civilian + w * 0.5f;
                grievance = grievance - w * 0.125f;
            }
        }
    }
    // Spheres of the same sign draw the two together, opposite signs push them apart: 1 and -1
    // take a third off the relation and add about 0.083 to the grievance.
    const float sphere = o.sphere * r.sphere;
    relation = relation + sphere / 3.0f;
    if (sphere < 0.0f) grievance = grievance - sphere / 12.0f;
    civilian = civilian + o.civiliansphere * r.civiliansphere * 0.25f;
    // Tested once influences and spheres have been added in. A relation above 0.6 puts the other
    // region in both sets.
    if (relation > -0.5f) r.confirmedState.FairRelationSet().Add(other);
    if (relation > 0.6f) r.confirmedState.HighRelationSet().Add(other);
    // An integrity of 0.3 adds (0.5 - 0.3) * 2 = 0.4. A region without an entry adds nothing, as
    // DefaultRatings gave it 0.6.
    if (o.worldintegrity < 0.5f) grievance = grievance + (0.5f - o.worldintegrity) * 2.0f;
    if (r.regionFlags & kRegionUniversalTreaty) f.services.SetTreaty(r, kUniversalTreaty, std::uint8_t(other), 0, 0, 1);
}

// Preparedness is computed ahead of the budget for each copy, with true paired with the confirmed
// state and false with the pending one.
void ComputeBudgets(Finish& f, Region& r) {
    ComputeMilitaryPreparedness(r, true);
    f.services.ComputeBudget(r, StateCopy::kConfirmed);
    ComputeMilitaryPreparedness(r, false);
    f.services.ComputeBudget(r, StateCopy::kPending);
}

}  // namespace

void FinishRegions(Finish& f) {
    World& world = f.world;
    // The market defaults come before the walk because ScaleAndDefaultEconomy divides by
    // referenceGdpc. If gdpcbase is zero as well, the reference stays zero and that division is
    // skipped.
    if (WorldMarket* market = world.worldMarket) {
        DefaultIfZero(market->socadj, 0.36f);
        DefaultIfZero(market->referenceGdpc, market->gdpcbase);
    }
    // Emptied first, as SettleSlot only adds slots and entries from before the load would
    // otherwise remain.
    world.activeRegions.Clear();
    const int last = world.simulation.LastRegionSlot();
    for (int slot = 0; slot <= last; ++slot) {
        Region* r = world.regionsBySlot[slot];
        if (!r) continue;
        // A kept record without a living region is made defunct, not skipped: it still gets its
        // slot, access and anchor but stays out of the active set. An empty record without the
        // flag is passed over below.
        if ((r->regionType == kRegionEmpty || r->regionType == kRegionDefunct) && (r->regionFlags & kRegionKeep)) {
            r->regionType = kRegionDefunct;
            r->govtype = kDefunctGovernment;
        }
        if (r->regionType == kRegionEmpty) continue;
        SettleSlot(f, *r, slot);
        if (world.simulation.loadFlags & kDiscardPendingState) DiscardPendingState(world, *r, slot);
        OpenOwnAccess(*r, slot);
        FindOrMakeAnchor(f, *r, slot);
        if (f.newGame) SetUpRegionOfNewGame(f, *r, slot);
    }
}

void ApplyGrantsAndRelations(Finish& f) {
    World& world = f.world;
    for (std::int32_t i = 0; i < world.regionTechGrants.Count(); ++i) {
        RegionGrant grant;
        // Copied into a local, so the stored element needs no particular alignment.
        std::memcpy(&grant, world.regionTechGrants.ElementAt(i), sizeof grant);
        Region* r = grant.regionId ? world.FindRegionById(grant.regionId) : nullptr;
        // Grants for id 0, for an unknown region or for a record that does not hold its slot are
        // dropped silently.
        if (HoldsItsSlot(world, r)) f.services.GrantTech(*r, grant.item);
    }
    for (std::int32_t i = 0; i < world.regionDesignGrants.Count(); ++i) {
        RegionGrant grant;
        std::memcpy(&grant, world.regionDesignGrants.ElementAt(i), sizeof grant);
        // The item indexes the class table, so it is checked before use.
        if (grant.item >= kUnitClassCount || !world.unitClasses) continue;
        Region* r = grant.regionId ? world.FindRegionById(grant.regionId) : nullptr;
        if (HoldsItsSlot(world, r)) world.unitClasses[grant.item].knownBy.Add(r->slotIndex);
    }
    for (std::int32_t i = 0; i < world.relationRecords.Count(); ++i) {
        RelationRecord record;
        std::memcpy(&record, world.relationRecords.ElementAt(i), sizeof record);
        // The id is signed here; the test comes before the cast, which would turn -1 into
        // 4,294,967,295.
        if (record.regionId <= 0) continue;
        if (Region* r = world.FindRegionById(std::uint32_t(record.regionId))) f.services.ApplyRelationRecord(*r, record);
    }
    // Runs after the design grants so that designs handed out above count as known too.
    const int last = world.simulation.LastRegionSlot();
    for (int slot = 0; slot <= last; ++slot)
        if (Region* r = LiveRegion(world, slot)) f.services.GrantTechsOfKnownDesigns(*r);
}

void StartRegionsOfNewGame(Finish& f) {
    World& world = f.world;
    world.gameSetup.ruleFlags &= ~GameSetup::RuleFlag::cheatsUsed;
    const int last = world.simulation.LastRegionSlot();
    for (int slot = 0; slot <= last; ++slot) {
        Region* r = LiveRegion(world, slot);
        if (!r) continue;
        SurrenderToMaster(f, *r);
        // Starts at 1, so no region gets a relation to the world organisation in slot 0, although
        // slot 0 does get its own view of the others.
        for (int other = 1; other <= last; ++other)
            if (Region* o = LiveRegion(world, other); o && other != slot) SeedRelation(f, *r, *o, other);
        f.services.ComputeSocialCosts(*r);
        ComputeBudgets(f, *r);
        r->CopyDayStartFigures();
        // The surrender, the relation sets and the budget work on the confirmed state, so the copy
        // waits until they are done.
        r->pendingState = r->confirmedState;
        r->pendingChangeCount = 0;
    }
}

}  // namespace vt::finish_load
