// Activation and colonies: a region made a computer region with a clean slate, claimed hexes
// handed back, colonies made, released and re-homed when their master falls. What these ask of
// diplomacy, hexes and world opinion goes through the lifecycle services table; the government
// change is called directly.
#include <algorithm>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/slot_set.h"
#include "sim/diplomacy.h"
#include "sim/region_lifecycle.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// Build switches of RegionState::stateFlags that a colony leaves to its master; a released colony
// keeps only the last of them.
constexpr std::uint32_t kColonyStateSwitches = 0xF00;
constexpr std::uint32_t kReleasedSwitchesCleared = 0x700;
constexpr std::uint32_t kReleasedSwitch = 0x800;
// Complex kinds (UnitClass::complexKinds) whose hex a colony hands to its master.
constexpr std::uint8_t kColonyHandedComplex = 0x4;

constexpr float kReleaseMainGain = 0.5f;
constexpr float kReleaseSecondaryGain = 0.5f;

// Keeps a relation within its cap; a NaN from a file becomes the lower bound instead of spreading.
float ClampRelation(float value, float lo, float hi) {
    if (!(value > lo)) return lo;
    return value > hi ? hi : value;
}

bool IsRecordInPlay(const Region* region) { return region && region->regionType != kRegionEmpty; }

// True when `region` stands on the master chain above `start` (its master, its master's master,
// ...). The walk stops after as many steps as there are slots, so a chain that loops ends it.
bool IsOnMasterChain(const Region& start, const Region& region) {
    const Region* at = &start;
    for (int step = 0; step < kRegionSlots; ++step) {
        at = at->FindMaster();
        if (!at) return false;
        if (at == &region) return true;
    }
    return false;
}

void ClearSlotInRelationSets(RegionState& state, std::uint8_t slot) {
    state.atWarSet.Remove(slot);
    state.alliedSet.Remove(slot);
    state.peaceSet.Remove(slot);
    state.slotFlagSet.Remove(slot);
}

void ClearRelationSets(RegionState& state) {
    state.atWarSet.Clear();
    state.alliedSet.Clear();
    state.peaceSet.Clear();
    state.slotFlagSet.Clear();
}

// `side` drops every treaty with the other region: the pending copy's bits through SetTreaty's
// pending pass, the confirmed copy's through the cancellation. Neither counts a change, so the
// side's count stays where it was.
void DropTreatiesWith(Region& side, std::uint8_t otherSlot) {
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    for (std::uint32_t type = 1; type < std::uint32_t(kTreatyTypes); ++type)
        if (side.pendingState.treatySets[type].Has(otherSlot)) services.SetTreaty(side, false, type, false, otherSlot);
    services.CancelAllTreatiesWith(side, otherSlot, 0);
}

// Activation's clean slate between this region and one other, both ways and in both copies.
void CutTiesBetween(Region& self, Region& other) {
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t o = other.slotIndex;
    ClearSlotInRelationSets(other.pendingState, s);
    ClearSlotInRelationSets(other.confirmedState, s);
    other.colonySet.Remove(s);
    self.grievance[o] = 0.0f;
    other.grievance[s] = 0.0f;

    DropTreatiesWith(self, o);
    DropTreatiesWith(other, s);
    services.CancelTradeItemsWith(self, o);
    services.CancelTradeItemsWith(other, s);

    // Ending a truce can itself mark a war; the slate stays clean.
    for (RegionState* state : {&self.pendingState, &self.confirmedState}) ClearSlotInRelationSets(*state, o);
    for (RegionState* state : {&other.pendingState, &other.confirmedState}) ClearSlotInRelationSets(*state, s);

    if (self.regionFlags & kRegionUniversalTreaty) {
        services.SetTreaty(self, false, kTreatyWithEverybody, true, o);
        services.SetTreaty(self, true, kTreatyWithEverybody, true, o);
    }
}

void SetTreatyInBothCopies(Region& side, std::uint32_t type, std::uint8_t otherSlot) {
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    services.SetTreaty(side, false, type, true, otherSlot);
    services.SetTreaty(side, true, type, true, otherSlot);
}

// The class of a unit by its class id, or null when the id lies outside the class table.
const UnitClass* ClassById(const World& world, std::uint32_t classId) {
    const std::int32_t classes = std::min(world.simulation.unitClassCount, kUnitClassCount);
    if (!world.unitClasses || classId == 0 || classId >= std::uint32_t(std::max(classes, 0))) return nullptr;
    return &world.unitClasses[classId];
}

// The hex's complex is of a kind that belongs to the master of a colony.
bool HoldsColonyHandedComplex(const World& world, const Hex& hex) {
    const Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot);
    const UnitClass* c = complex ? ClassById(world, complex->classId) : nullptr;
    return c && (c->classFlags2 & UnitClass::ClassFlag2::complex) && (c->complexKinds & kColonyHandedComplex);
}

// Every colony's hexes whose complex is of the handed kind pass to its master.
void HandColonyComplexesToMasters() {
    World& world = TheWorld();
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    std::uint8_t masterSlot[kRegionSlots] = {};
    const int last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (int slot = 1; slot <= last; ++slot) {
        const Region* owner = world.RegionAtSlot(slot);
        if (!owner) continue;
        if (const Region* master = owner->FindMaster()) masterSlot[slot] = master->slotIndex;
    }
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        const std::uint8_t master = masterSlot[hex.ownerSlot];
        if (master != 0 && master != hex.ownerSlot && HoldsColonyHandedComplex(world, hex))
            services.TransferFacilities(hex, master);
    }
}

// Rule colonypartreat: the colony takes its master's side in every war, alliance and treaty.
void ShareMastersTreaties(Region& master, Region& colony) {
    const std::uint8_t m = master.slotIndex;
    const std::uint8_t c = colony.slotIndex;
    RegionState& mine = colony.confirmedState;
    const RegionState& masters = master.confirmedState;
    mine.alliedSet = masters.alliedSet;
    mine.atWarSet = masters.atWarSet;
    mine.peaceSet = masters.peaceSet;
    mine.slotFlagSet = masters.slotFlagSet;
    // The master's own sets name the colony (the alliance just made) and not the master: the
    // colony is no ally of itself, and stays allied with its master.
    ClearSlotInRelationSets(mine, c);
    ClearSlotInRelationSets(mine, m);
    mine.alliedSet.Add(m);

    ForEachOtherRegion(colony, [&](Region& other) {
        if (&other == &master) return;
        const std::uint8_t j = other.slotIndex;
        // Two runs, each over every treaty type: first the other region extends its treaties with
        // the master to the colony, then the colony takes up the master's treaties with it. A
        // treaty's side effects (news, wars ended, colonies following) come in that order.
        for (std::uint32_t type = 1; type < std::uint32_t(kTreatyTypes); ++type)
            if (other.confirmedState.treatySets[type].Has(m)) SetTreatyInBothCopies(other, type, c);
        for (std::uint32_t type = 1; type < std::uint32_t(kTreatyTypes); ++type)
            if (master.confirmedState.treatySets[type].Has(j)) SetTreatyInBothCopies(colony, type, j);
        const bool atWarWithMaster = other.confirmedState.atWarSet.Has(m);
        const bool alliedWithMaster = other.confirmedState.alliedSet.Has(m);
        for (RegionState* state : {&other.pendingState, &other.confirmedState}) {
            if (atWarWithMaster) {
                state->atWarSet.Add(c);
                state->peaceSet.Remove(c);
                state->slotFlagSet.Remove(c);
            }
            if (alliedWithMaster) state->alliedSet.Add(c);
        }
    });
}

// A defunct region handed hexes by the target comes back in the target's image, on good terms.
void ReviveBeside(Region& self, Region& target) {
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t t = target.slotIndex;
    self.govtype = target.govtype;
    self.relation[t] = ClampRelation(self.relation[t] + 1.0f, 0.0f, 1.0f);
    target.relation[s] = ClampRelation(target.relation[s] + 1.0f, 0.0f, 1.0f);
    self.civilianRelation[t] = ClampRelation(self.civilianRelation[t] + 0.6f, 0.0f, 0.9f);
    target.civilianRelation[s] = ClampRelation(target.civilianRelation[s] + 0.6f, 0.0f, 0.9f);
    self.grievance[t] = 0.0f;
    self.sphere = target.sphere * 0.8f;
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    services.SetTreaty(target, true, kTreatyFairRelation, true, s);
    services.SetTreaty(self, true, kTreatyFairRelation, true, t);
}

// A relation toward the target rises by f, but never above the cap, and never falls.
float RaiseTowardCap(float value, float f, float cap) {
    const float old = FiniteOrZero(value);
    return std::max(old, std::min(old + f, cap));
}

// A live region's relations improve with the share of its land that came back.
void WarmTowardGiver(Region& self, std::uint8_t target, std::int32_t handedBack) {
    const float f = std::min(float(handedBack) / float(std::max(self.hexCount, 0) + 1), 1.0f);
    const RegionState& state = self.confirmedState;
    const float cap = state.atWarSet.Has(target) && !state.alliedSet.Has(target) ? 0.0f : 1.0f;
    self.relation[target] = RaiseTowardCap(self.relation[target], f, cap);
    self.civilianRelation[target] = RaiseTowardCap(self.civilianRelation[target], f, cap);
    self.grievance[target] = (1.0f - f) * FiniteOrZero(self.grievance[target]);
}

}  // namespace

void Region::Activate() {
    World& world = TheWorld();
    const std::uint8_t s = slotIndex;
    regionType = kRegionComputer;
    world.activeRegions.Add(s);
    ClearRelationSets(pendingState);
    ClearRelationSets(confirmedState);
    ForEachOtherRegion(*this, [this](Region& other) { CutTiesBetween(*this, other); });
    ChangeGovernment(kGovIndependent, 0, false, false, true, true, true);
}

void Region::HandOverClaimedHexes(std::uint8_t target, bool keepRelations) {
    // A region gives nothing back to itself.
    if (target == slotIndex) return;
    World& world = TheWorld();
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    // Any region record gives back what it and its colonies hold; slot 0 stands for nobody's land.
    Region* giver = target == 0 ? nullptr : world.RegionAtSlot(target);

    // Hexes held by the target or by a colony of the target; a region's own hexes never count.
    std::int32_t handed = 0;
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (hex.claimSlot != slotIndex || hex.ownerSlot == slotIndex) continue;
        const Region* owner = world.RegionAtSlot(hex.ownerSlot);
        const bool held = hex.ownerSlot == target || (giver && owner && owner->IsColonyOf(*giver));
        if (!held) continue;
        services.TransferFacilities(hex, slotIndex);
        ++handed;
    }
    if (handed == 0) return;

    if (regionType == kRegionDefunct) {
        Activate();
        if (giver) ReviveBeside(*this, *giver);
        return;
    }
    // An empty record takes the hexes but has no relations to warm.
    if (!keepRelations && IsLive()) WarmTowardGiver(*this, target, handed);
}

void Region::ReassignColonies(std::uint8_t heir) {
    World& world = TheWorld();
    if (regionType == kRegionEmpty || regionId == 0) return;
    const bool defunct = regionType == kRegionDefunct;
    const int last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (int slot = 1; slot <= last; ++slot) {
        Region* colony = world.RegionAtSlot(slot);
        if (!colony || colony == this || !colony->IsLive() || !colony->IsColonyOf(*this)) continue;
        const std::uint8_t k = colony->slotIndex;
        if (!defunct) {
            // One step up only: a master chain that loops cannot lead this round.
            Region* master = FindMaster();
            (master ? *master : *this).MakeColony(k);
            continue;
        }
        // Only a live heir can hold a colony; a colony that is itself the heir goes free.
        Region* successor = heir == 0 ? nullptr : world.RegionAtSlot(heir);
        if (successor && successor->IsLive() && successor != colony)
            successor->MakeColony(k);
        else
            colony->ChangeGovernment(kGovIndependent, 0, true, true, true, true, true);
    }
}

void Region::MakeColony(std::uint8_t colony) {
    World& world = TheWorld();
    if (colony == 0 || colony == slotIndex || slotIndex == 0 || regionId == 0) return;
    Region* c = world.RegionAtSlot(colony);
    if (!IsRecordInPlay(c)) return;
    // A region that is already (under) the colony's rule cannot also be its master: the chain of
    // masters would turn in a circle.
    if (IsOnMasterChain(*this, *c)) return;
    const std::uint8_t m = slotIndex;

    c->Activate();
    c->regionFlags |= kRegionDissolved;
    c->parentregion = std::int16_t(regionId);
    c->parentloyalty = ClampRelation(c->civilianRelation[m], 0.0f, 1.0f);

    c->ChangeGovernment(kGovColony, 0, true, true, true, false, true);

    c->sphere = sphere;
    c->politic = politic;
    c->confirmedState.ClearStateFlags(kStateWorldOrgMember);

    RegionLifecycleServices& services = TheRegionLifecycleServices();
    services.SetTreaty(*c, true, kTreatyAlliance, true, m);
    SetTreatyInBothCopies(*this, kTreatyAlliance, colony);

    c->confirmedState.ClearStateFlags(kColonyStateSwitches);
    c->govtype = kGovColony;
    colonySet.Add(colony);

    HandColonyComplexesToMasters();

    if (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::colonypartreat) ShareMastersTreaties(*this, *c);

    c->pendingState = c->confirmedState;
}

void Region::ReleaseColony() {
    Region* master = FindMaster();
    if (!master || master == this) return;
    const std::uint8_t m = master->slotIndex;
    const std::uint8_t c = slotIndex;

    regionFlags |= kRegionDissolved;
    ChangeGovernment(kGovIndependent, 0, true, false, true, true, false);

    for (RegionState* state : {&pendingState, &confirmedState}) {
        state->ClearStateFlags(kReleasedSwitchesCleared);
        state->SetStateFlags(kReleasedSwitch);
    }

    colonySet.Remove(m);
    master->colonySet.Remove(c);

    World& world = TheWorld();
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (hex.ownerSlot == m && hex.claimSlot == c) services.TransferFacilities(hex, c);
    }

    const float x = 0.2f * std::min(FiniteOrZero(govSupport[kGovIndependent]), 1.0f);
    SpreadOpinion(*this, x, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    SpreadOpinion(*this, -0.1f * x, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -0.5f);

    relation[m] += kReleaseMainGain;
    civilianRelation[m] += kReleaseSecondaryGain;
    grievance[m] = 0.0f;
    master->relation[c] = 0.1f * master->relation[c] + 0.3f;
    master->civilianRelation[c] = 0.1f * master->civilianRelation[c] + 0.2f;
    master->grievance[c] = 0.0f;
}

}  // namespace vt
