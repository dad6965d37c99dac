// Region::ChangeGovernment: a region's government type changes, and with it its head of state,
// its standing in world opinion, its ties to its master and, in a revolution, its treaties and
// relations with everybody. Whatever it asks of diplomacy, news and hexes goes through the
// lifecycle services table.
#include <algorithm>

#include "platform/log.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/region_day_totals.h"
#include "sim/region_lifecycle.h"
#include "world/hex.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kHighestGovernmentType = 7;  // govSupport has one entry per type 0..7
constexpr std::uint32_t kNewsTreatiesCancelled = 246;
constexpr std::uint32_t kNewsGovernmentChanged = 757;
constexpr int kTermYears = 4;
constexpr float kRevolutionGrievance = 0.1f;

// Independence pleases the world as far as the people back it; any other change displeases it as
// far as they do not.
void SpreadChangeOfGovernmentOpinion(Region& region, std::uint8_t newType) {
    if (newType == kGovIndependent) {
        const float x = 0.2f * std::min(region.govSupport[kGovIndependent], 1.0f);
        SpreadOpinion(region, x, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        SpreadOpinion(region, -0.1f * x, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -0.5f);
    } else {
        const float x = 0.2f * std::max(1.0f - region.govSupport[newType], 0.0f);
        SpreadOpinion(region, -x, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, -0.5f);
        SpreadOpinion(region, 0.5f * x, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }
}

// Both sides drop every treaty and trade item with each other; the two relation treaties (84, 90)
// come back, and a region that holds a treaty with everybody sets it again.
void RestartTiesWith(Region& self, Region& other, bool silent) {
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    const std::uint8_t selfSlot = self.slotIndex;
    const std::uint8_t otherSlot = other.slotIndex;
    other.colonySet.Remove(selfSlot);
    const bool fair = self.confirmedState.treatySets[kTreatyFairRelation].Has(otherSlot);
    const bool high = self.confirmedState.treatySets[kTreatyHighRelation].Has(otherSlot);
    services.CancelAllTreatiesWith(self, otherSlot, silent ? 0 : kNewsTreatiesCancelled);
    services.CancelAllTreatiesWith(other, selfSlot, 0);
    services.CancelTradeItemsWith(self, otherSlot);
    services.CancelTradeItemsWith(other, selfSlot);
    auto restore = [&](std::uint32_t type) {
        services.SetTreaty(self, true, type, true, otherSlot);
        services.SetTreaty(other, true, type, true, selfSlot);
    };
    if (fair) restore(kTreatyFairRelation);
    if (high) restore(kTreatyHighRelation);
    if (self.regionFlags & kRegionUniversalTreaty) services.SetTreaty(self, true, kTreatyWithEverybody, true, otherSlot);
}

// A revolution turns the region's sphere around and, for a region of its own, its relations with
// every other region of its own.
void MakeRevolution(Region& self, bool silent) {
    self.sphere = -self.sphere;
    if (self.parentregion != 0) return;
    const std::uint8_t selfSlot = self.slotIndex;
    ForEachOtherRegion(self, [&](Region& other) {
        if (other.parentregion != 0) return;
        self.relation[other.slotIndex] = -self.relation[other.slotIndex];
        other.relation[selfSlot] = -other.relation[selfSlot];
        other.grievance[selfSlot] += kRevolutionGrievance;
        RestartTiesWith(self, other, silent);
    });
}

// The hexes the region claims that its master holds come back to it.
void RecaptureClaimedHexes(const Region& self, std::uint8_t masterSlot) {
    World& world = TheWorld();
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (hex.claimSlot == self.slotIndex && hex.ownerSlot == masterSlot) services.CaptureHex(hex, self.slotIndex);
    }
}

// The region leaves its master: ties restart with everybody, claimed hexes come back, and the two
// cool toward each other. A master that no longer resolves leaves only the tie to cut.
void BreakFromMaster(Region& self, bool opinion, bool silent, bool takeHexes) {
    ForEachOtherRegion(self, [&](Region& other) { RestartTiesWith(self, other, silent); });
    Region* master = self.FindMaster();
    if (master && master != &self) {
        const std::uint8_t m = master->slotIndex;
        const std::uint8_t s = self.slotIndex;
        if (takeHexes) RecaptureClaimedHexes(self, m);
        if (opinion) {
            self.relation[m] *= 0.1f;
            self.civilianRelation[m] *= 0.1f;
            self.grievance[m] = 0.0f;
            master->relation[s] = 0.1f * master->relation[s] - 0.3f;
            master->civilianRelation[s] = 0.1f * master->civilianRelation[s] - 0.2f;
            master->grievance[s] = 0.3f;
        }
    }
    self.parentregion = 0;
}

}  // namespace

std::uint16_t KnownLeader(std::uint16_t leader) {
    const World& world = TheWorld();
    const std::int32_t people = std::min(world.simulation.personCount, kPersonCount);
    return world.persons && leader < people ? leader : 0;
}

void InstallHeadOfState(Region& region, std::uint16_t leader) {
    if (leader == 0) {
        TheRegionLifecycleServices().ChooseLeaders(region);
        return;
    }
    TheWorld().persons[leader].regionSet.Fill();
    region.headOfState = leader;
}

void Region::ChangeGovernment(std::uint8_t newType, std::uint16_t leader, bool opinion, bool revolution, bool silent,
                              bool breakFromMaster, bool takeHexes) {
    // A type beyond the support table comes from scenario data; nothing can be made of it.
    if (newType > kHighestGovernmentType) {
        LogLine("Government change of region slot %u to type %u refused: no such government type",
                unsigned(slotIndex), unsigned(newType));
        return;
    }
    if (newType == 0) newType = kGovIndependent;
    leader = KnownLeader(leader);
    if (regionType != kRegionHuman && regionType != kRegionComputer) Activate();

    const bool hasMaster = parentregion != 0;
    if (newType == govtype && !revolution && (!breakFromMaster || !hasMaster) &&
        (leader == 0 || leader == headOfState))
        return;

    if (opinion) SpreadChangeOfGovernmentOpinion(*this, newType);
    if (revolution) MakeRevolution(*this, silent);
    if (breakFromMaster && parentregion != 0) BreakFromMaster(*this, opinion, silent, takeHexes);
    InstallHeadOfState(*this, leader);
    captureCounter = 0;
    threatLevel = 0;  // the pressure of lost hexes was on the old government
    if (!silent)
        TheNewsServices().PostAlikeToAll(*this, kNewsGovernmentChanged, slotIndex, newType,
                                                   0, 0);
    govtype = newType;
    // The new term counts from the end of the old one; a region without elections gets none.
    if (termEndDate != 0) termEndDate = DayNumberYearsLater(termEndDate, kTermYears);
}

}  // namespace vt
