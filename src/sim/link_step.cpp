#include "sim/link_step.h"

#include <algorithm>
#include <atomic>

#include "regions/region.h"
#include "sim/facility_step.h"
#include "sim/hex_scan.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_terrain.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kMaterialA = 9;   // product drawn by UnitClass::materialA
constexpr int kMaterialB = 10;  // product drawn by UnitClass::materialB

constexpr std::uint8_t kLinkEnds = Hex::kLinkEnd0 | Hex::kLinkEnd1;
constexpr std::uint8_t kConditionUnits = 240;  // a whole link, in the condition's byte
constexpr float kConditionStep = 0.004166667f;  // one 240th of a link
constexpr std::uint32_t kDateSteps = 16;        // the date step runs 1..16 / 240
constexpr float kFirstDayCondition = 0.1f;
constexpr float kFirstDayCostShare = 0.2f;
constexpr float kDaysPerYear = 365.0f;

std::atomic<LinkStepServices*>& CurrentServicesSlot() {
    static std::atomic<LinkStepServices*> slot{nullptr};
    return slot;
}

LinkStepServices& DefaultServices() {
    static LinkStepServices* services = new LinkStepServices;  // used until the very end
    return *services;
}

const UnitClass& LinkClass(const World& world, const Hex& hex, int slot) {
    static const UnitClass kAbsent{};  // priced at nothing, built in a day
    const std::uint32_t id = (hex.linkSlots[slot] & Hex::kLinkRail) ? kRailClass : kRoadClass;
    const std::int32_t count = std::min(world.simulation.unitClassCount, kUnitClassCount);
    if (!world.unitClasses || std::int32_t(id) >= count) return kAbsent;
    return world.unitClasses[id];
}

// ---- The hex ----

bool IsWaterHex(const World& world, const Hex& hex) { return world.terrainTypes && !IsLandHex(world, hex); }

// ---- The day of one slot ----

// Builds or repairs the slot: materials are asked for, the work is paid (or booked unpaid) and the
// hex's condition rises; at a whole link the slot is complete in both copies.
void AdvanceLink(const World& world, const HexScanSite& site, int slot, const UnitClass& linkClass,
                 const FacilityCosts& costs) {
    Hex& hex = *site.hex;
    Region& region = *site.region;
    const float buildTime = costs.buildTime;
    const float work = HexOutputFactor(hex, site.level) * EngineeringSupport(site.position, site.ownerSlot);
    const float area = world.mapHeader.areaFactor;
    const float needA = linkClass.materialA / buildTime * work * area;
    const float needB = linkClass.materialB / buildTime * work * area;
    ProductRecord& materialA = region.productRecords[kMaterialA];
    ProductRecord& materialB = region.productRecords[kMaterialB];
    materialA.industryUseToday += needA;
    materialB.industryUseToday += needB;

    if (region.treasury < 0.0f) {
        region.unpaidConstructionToday += costs.running / buildTime * costs.priceFactor * work;
        return;
    }
    if (!(needA <= materialA.stock && needB <= materialB.stock)) return;

    const std::uint8_t condition = hex.weatherFlags & Hex::kLinkConditionMask;
    const std::uint32_t dateStep = std::uint32_t(world.simulation.daysElapsed) % kDateSteps + 1;
    float reach = std::min(1.0f, work / buildTime + float(dateStep + condition) * kConditionStep);
    // A link over water rests on the hex's complex and cannot run ahead of it.
    if (IsWaterHex(world, hex)) {
        const Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot);
        if ((complex ? complex->strength : 0.0f) < reach) return;
    }
    float cost;
    if (condition == 0) {
        cost = kFirstDayCostShare * costs.start * costs.priceFactor;
        reach = std::max(reach, kFirstDayCondition);
    } else {
        cost = costs.running / buildTime * costs.priceFactor * work;
    }
    region.treasury -= cost;
    region.facilitySpendingB += cost;
    materialA.stock -= needA;
    materialA.usedToday += needA;
    materialB.stock -= needB;
    materialB.usedToday += needB;

    // Kept within 0..a whole link whatever the work came to.
    const std::int32_t units = std::clamp(TruncateToInt32(reach * float(kConditionUnits)), 0, int(kConditionUnits));
    const std::uint8_t reached = std::uint8_t(units & Hex::kLinkConditionMask);
    hex.weatherFlags = std::uint8_t((hex.weatherFlags & ~Hex::kLinkConditionMask) | reached);
    if (reached == Hex::kLinkComplete) {
        hex.linkStateConfirmed &= std::uint8_t(~(Hex::kLinkUnderConstruction << (4 * slot)));
        hex.linkStatePending = hex.linkStateConfirmed;
    }
}

// A link in use is priced into the year's infrastructure budget; the treasury pays it there.
void CountUpkeep(Region& region, float upkeep, bool rail) {
    const float yearly = kDaysPerYear * upkeep;
    region.infrastructureCostToday += yearly;
    if (rail) {
        region.railUpkeepToday += yearly;
        ++region.scanCountB;
    } else {
        region.roadUpkeepToday += yearly;
        ++region.scanCountA;
    }
}

}  // namespace

void RunDailyLinkStep(const HexScanSite& site, int slot) {
    if (!site.hex || !site.region || slot < 0 || slot > 1) return;
    Hex& hex = *site.hex;
    const int state = Hex::LinkState(hex.linkStateConfirmed, slot);
    if (!(state & kLinkEnds)) return;
    if (state & Hex::kLinkDecaying) {
        TheLinkStepServices().AdvanceLinkDecay(hex, slot);
        return;
    }

    const World& world = TheWorld();
    const UnitClass& linkClass = LinkClass(world, hex, slot);
    // Links are priced with the world's figures (those of slot 0), not their owner's.
    const FacilityCosts costs = FacilityCostsOf(linkClass, 0);
    const bool building = (state & Hex::kLinkUnderConstruction) != 0;
    const bool unfinished = building || (hex.weatherFlags & Hex::kLinkConditionMask) < Hex::kLinkComplete;
    if (unfinished && site.level != 0) AdvanceLink(world, site, slot, linkClass, costs);
    // Upkeep is for a finished link that carries traffic after the day's work: a worn-out road
    // repaired today is paid and counted today, one completed today only from tomorrow.
    if (!building && hex.LinkCondition() != 0)
        CountUpkeep(*site.region, costs.dailyUpkeep, (hex.linkSlots[slot] & Hex::kLinkRail) != 0);
}

// ---- The services ----

void LinkStepServices::AdvanceLinkDecay(Hex& hex, int slot) { hex.AdvanceLinkDecay(slot); }

LinkStepServices& TheLinkStepServices() {
    LinkStepServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedLinkStepServices::ScopedLinkStepServices(LinkStepServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedLinkStepServices::~ScopedLinkStepServices() { CurrentServicesSlot().store(previous_, std::memory_order_release); }

}  // namespace vt
