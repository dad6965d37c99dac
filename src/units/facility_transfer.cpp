// A hex's facilities pass with the hex to its new owner, with their figures and the people of the
// hex; the reserve units its old owner keeps there are activated, handed on or disbanded.
#include <algorithm>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/hex_scan.h"
#include "units/city_class.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/hex_terrain.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

// Confirmed order flags that a change of hands sets or clears.
constexpr std::uint32_t kOrderHeld = 0x40000000;
constexpr std::uint32_t kOrderStoodDown = 0x20000000;
constexpr std::uint32_t kOrderDemolish = 0x2000000;
// Unit::unitFlags bit of a unit bound to its base.
// What the order reset clears on the unit itself when a reserve unit is activated at its base.
constexpr std::uint32_t kResetUnitFlags = 0x4230000;
constexpr std::uint32_t kResetUnitFlags2 = 0x321C0;
// At most this many reserve units of one call stay in the reserve after an activation attempt.
constexpr int kActivationAttempts = 8;
// The loot is half of the city's share of the treasury: a city with a tenth of the reference
// population and a treasury of 1000 yields 0.1 * 1000 * 0.5 = 50.
constexpr float kCityLootShare = 0.5f;

// Looks at the confirmed order alone, so a unit whose pending order differs is still judged by the
// confirmed one.
bool IsActiveCopy(const Unit& unit) { return !(unit.confirmedOrder.orderState & kOrderStateInactive); }

// The hex's live facilities as handles: the steps below re-queue them and may not walk a chain
// that changes under them.
struct FacilityList {
    // Live facilities past the thirty-second on a hex are not listed, so the transfer loops do not
    // reach them.
    static constexpr int kMax = 32;
    UnitHandle units[kMax];
    int count = 0;
    FacilityList(const World& world, const Hex& hex) {
        for (Unit* f = FirstUnitOnHex(world, hex); f && count < kMax; f = NextUnitOnHex(*f))
            if (IsLiveFacility(*f)) units[count++] = f->Handle();
    }
};

// The queue numbers of a movement category: 0 land, 1 air, 2 both sea queues, -1 all four.
struct QueueRange {
    int first, last;
};
// A category above 2 gives a range whose first lies past its last, so the queue loops run zero
// times instead of needing a separate check.
QueueRange QueuesOf(std::int32_t category) {
    if (category < 0) return {0, 3};
    if (category == 2) return {2, 3};
    if (category <= 1) return {category, category};
    return {1, 0};  // none
}

// Finds the queue block anew on each call and returns null when the block is gone, the index is
// past its count or the entry belongs to another hex.
Unit* EntryUnitAt(World& world, UnitQueueSet set, int slot, int queue, std::uint32_t index, std::uint32_t hexWord) {
    UnitQueueEntry* block = QueueBlock(world, set, slot, queue);
    if (!block || index >= QueueBlockCount(block) || block[index].PackedHex() != hexWord) return nullptr;
    return block[index].unit.get();
}

// Cancels orders for both values of the flag, then clears the marks, dispersal and training days
// left over from the reserve.
void ResetActivatedUnit(Unit& unit) {
    unit.CancelOrders(false);
    unit.CancelOrders(true);
    unit.unitFlags &= ~kResetUnitFlags;
    unit.unitFlags2 &= ~kResetUnitFlags2;
    unit.dispersalCount = 0;
    unit.trainingDaysLeft = 0;
}

// Personnel times strength. A unit without a class counts as 0 and so fits into a reserve that is
// not negative.
float ManpowerOf(const Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    return c ? float(c->personnel) * unit.strength : 0.0f;
}

bool IsPlainCityComplex(const UnitClass& c) {
    return (c.classFlags2 & F2::city) && !(c.classFlags2 & (F2::base | F2::industrial));
}

// Takes the hex's people out of one region's figures and adds them to the other's. It must run
// while the old owner's figures still include the hex, and it does nothing when either region is
// missing.
void MovePopulation(World& world, Hex& hex, std::int32_t index, Region* from, Region* to, bool movePair) {
    if (!from || !to) return;
    const std::uint32_t raw = world.hexPopulation ? world.hexPopulation[index].Population() : 0;
    const float p = std::max(0.0f, AdjustedHexPopulation(raw, *from, GameUiMode() == kGameUiRunning,
                                                         PopulationGrouping::kDivideFirst));
    // Under one adjusted person nothing is moved, not even the raw count.
    if (p < 1.0f) return;
    const float r = float(raw);
    const bool rural = !(hex.hexFlags & Hex::kUrban);
    // The reserve shrinks by the hex's share of the reference population, which is why this
    // precedes the subtraction from refpopulation. With 50 of 1000 people, a reserve of 100 falls
    // to 95. The receiver is not credited with the difference.
    from->popminreserve = std::max(0.0f, from->popminreserve - from->popminreserve * std::min(p / from->refpopulation, 1.0f));
    const float fromGdpc = from->gdpc;
    // Kept at 1 or more because it serves as a divisor here and in the loot.
    from->refpopulation = std::max(from->refpopulation - p, 1.0f);
    if (movePair) {
        from->economicPopulation = std::max(from->economicPopulation - p, 1.0f);
        from->mapPopulationToday -= r;
    }
    // Two figures split the adjusted count between them: mapPopulation moves by the raw r,
    // population by the remainder p - r, so together they move by p. The remainder can be
    // negative.
    from->population -= p - r;
    from->mapPopulation -= r;
    if (rural) from->ruralPopulation -= r;

    // The old figure is kept as the weight of the receiver's own people in the gdpc mean below.
    const float refBefore = to->refpopulation;
    to->refpopulation += p;
    if (movePair) {
        to->economicPopulation += p;
        to->mapPopulationToday += r;
    }
    to->population += p - r;
    to->mapPopulation += r;
    if (rural) to->ruralPopulation += r;
    // Averages the population-weighted mean with the old value, which halves the effect. With 900
    // people at 10 gaining 100 at 20, the mean is 11 and the result 10.5.
    to->gdpc = ((refBefore * to->gdpc + p * fromGdpc) / to->refpopulation + to->gdpc) * 0.5f;
}

}  // namespace

// Works in two passes over the same handles: the first settles orders, loot and points under the
// old owner, the second re-owns the facilities once the hex has passed over. Between them come
// links, population, hex counts and the claim. Returns 0 without changes when the hex is not in
// the world or already has this owner, else 1.
std::int32_t Hex::TransferFacilities(std::uint8_t newOwnerSlot, std::uint32_t claimFollows, std::uint32_t movePair,
                                     std::uint32_t noLoot) {
    World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, *this);
    const std::uint8_t p = ownerSlot;
    if (index < 0 || p == newOwnerSlot) return 0;
    Region* from = world.RegionAtSlot(p);
    Region* to = world.RegionAtSlot(newOwnerSlot);
    // Points are booked with the master of a region that has a parent; a region whose master
    // cannot be found keeps them itself.
    Region* fromEffective = from && from->parentregion ? from->FindMaster() : from;
    Region* toEffective = to && to->parentregion ? to->FindMaster() : to;
    if (!fromEffective) fromEffective = from;
    if (!toEffective) toEffective = to;

    for (std::uint32_t slot = 0; slot <= kComplexSlot; ++slot) SetFacilityDestination(true, slot, 0);

    const FacilityList facilities(world, *this);
    for (int i = 0; i < facilities.count; ++i) {
        Unit* f = facilities.units[i].get();
        const UnitClass* c = f ? UnitClassOf(*f) : nullptr;
        if (!c) continue;
        // A stored garrison is wiped here rather than released, along with the mission count in
        // both order copies. A caller that wants the units out must release them beforehand.
        if ((c->classFlags2 & F2::complex) && f->storedGarrison != 0.0f) {
            f->storedGarrison = 0.0f;
            f->confirmedOrder.missionCount = 0;
            f->pendingOrder.missionCount = 0;
        }
        // Loot needs a plain city in the complex slot, both regions and a positive treasury; an
        // empty or indebted one is left alone.
        if (IsPlainCityComplex(*c) && f->facilitySlot == kComplexSlot && from && to && from->treasury > 0.0f &&
            noLoot == 0) {
            const std::uint32_t raw = world.hexPopulation ? world.hexPopulation[index].Population() : 0;
            const float people = AdjustedHexPopulation(raw, *from, GameUiMode() == kGameUiRunning,
                                                       PopulationGrouping::kDivideFirst);
            // A region whose reference population was never set loots as though it held one person.
            const float loot = people / std::max(from->refpopulation, 1.0f) * from->treasury * kCityLootShare;
            // The treasury is reduced at once, so a second qualifying city would take its share of
            // what is left.
            from->treasury -= loot;
            to->treasury += loot;
        }
        f->confirmedOrder.orderFlags |= kOrderHeld;
        CountConfirmedOrderChange(*f);
        f->SetOrderFlags(true, kOrderFlagRepeatOrder, 0);
        f->confirmedOrder.orderFlags &= ~(kOrderStoodDown | kOrderDemolish);
        CountConfirmedOrderChange(*f);
        // The points are a count: a total that lost track of its facilities stops at 0.
        if (fromEffective) fromEffective->pointTotal -= std::min<std::uint32_t>(fromEffective->pointTotal, f->pointValue);
        // When both owners share a master, the points are taken off and added back to the same
        // total.
        if (toEffective) toEffective->pointTotal += f->pointValue;
    }

    // A link changing hands stops decaying and is built on from where it stands.
    for (int slot = 0; slot < 2; ++slot) {
        // The second link's bits sit four places above the first's in the same state byte.
        const int shift = 4 * slot;
        if (!(LinkState(linkStateConfirmed, slot) & (kLinkEnd0 | kLinkEnd1))) continue;
        linkStateConfirmed &= std::uint8_t(~(kLinkDecaying << shift));
        // The condition stands for the whole hex, so a link that is below complete is put back
        // under construction whichever slot it is in.
        if ((weatherFlags & kLinkConditionMask) < kLinkComplete)
            linkStateConfirmed |= std::uint8_t(kLinkUnderConstruction << shift);
        linkStatePending = linkStateConfirmed;
    }

    // Runs before SetHexOwner. The count after it is adjusted with the new owner's figures, as
    // they stand after the move, and is what the city is graded by.
    MovePopulation(world, *this, index, from, to, movePair != 0);
    const std::uint32_t raw = world.hexPopulation ? world.hexPopulation[index].Population() : 0;
    const float people = to ? AdjustedHexPopulation(raw, *to, GameUiMode() == kGameUiRunning,
                                                    PopulationGrouping::kDivideFirst)
                            : float(raw);

    const bool land = IsLandHex(world, *this);
    if (from) from->AddHexCount(-1, land);
    if (to) to->AddHexCount(1, land);
    // The claim follows only on request and only if the old owner held it; a third region's claim
    // stays.
    if (claimFollows && claimSlot == p) claimSlot = newOwnerSlot;
    world.SetHexOwner(*this, newOwnerSlot);

    for (int i = 0; i < facilities.count; ++i) {
        // The handle is resolved again because the steps since the first pass may have removed the
        // facility.
        Unit* f = facilities.units[i].get();
        if (!f || !IsLiveFacility(*f)) continue;
        // The owner is written before the unit is queued again, so that the queue call finds it
        // under its new slot.
        f->ownerSlot = newOwnerSlot;
        QueueUnitByState(world, *f);
        std::fill(std::begin(f->garrisonCount), std::end(f->garrisonCount), std::uint8_t(0));
        const UnitClass* c = UnitClassOf(*f);
        if (c && (c->classFlags2 & F2::city) && (c->classFlags2 & F2::complex) && !(c->classFlags2 & F2::notResearchable))
            GradeCity(world, *f, to, *this, people);
        // Pending is copied last, so it takes over whatever queueing and grading did to the
        // confirmed order.
        f->pendingOrder = f->confirmedOrder;
    }
    UpdateUnitOwnerMark(world, HexIndexOf(world, *this));
    return 1;
}

// Makes three walks over the hex's units of the old owner: reserve, active, incomplete.
// disbandStranded decides about reserve units that cannot be activated, dispose about the
// incomplete ones and the garrison counts. A unit that can be activated stays with its owner
// whatever giveTo says.
void Hex::HandleReserveUnits(std::int32_t dispose, std::int32_t disbandStranded, std::int32_t giveTo,
                             std::int32_t category) {
    World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, *this);
    Region* owner = world.RegionAtSlot(ownerSlot);
    if (index < 0 || !owner) return;
    const std::uint32_t at = HexCoordOf(world, *this).Packed();
    const QueueRange queues = QueuesOf(category);
    const int slot = ownerSlot;
    Region* receiver = giveTo >= 0 ? world.RegionAtSlot(giveTo) : nullptr;

    int stayed = 0;
    for (int q = queues.first; q <= queues.last; ++q) {
        // Entries keep their index while units leave the block, so the walk goes by index and
        // looks the block up again after every unit.
        for (std::uint32_t i = 1; i < QueueBlockCount(QueueBlock(world, UnitQueueSet::kReserve, slot, q)); ++i) {
            Unit* u = EntryUnitAt(world, UnitQueueSet::kReserve, slot, q, i, at);
            if (!u) continue;
            bool activated = false;
            if (ManpowerOf(*u) <= owner->popminreserve) {
                // Once eight units have stayed behind, later ones are not tried. Disbanded units
                // do not add to the count, so with disbandStranded the attempts go on.
                if (stayed < kActivationAttempts) {
                    u->ActivateFromReserve(false);
                    u->ActivateFromReserve(true);
                    u->unitFlags &= ~kUnitLanded;
                }
                // Activation is judged by its outcome, because the call can leave the unit
                // inactive.
                if (!IsActiveCopy(*u)) {
                    if (disbandStranded) owner->DisbandUnit(u->unitId, giveTo);
                    else ++stayed;
                    continue;
                }
                u->confirmedOrder.homeHex = 0;
                activated = true;
            } else if (disbandStranded) {
                // Disbanding comes before handing on: with both asked for, a unit the reserve
                // cannot man is disbanded and giveTo is merely passed along.
                owner->DisbandUnit(u->unitId, giveTo);
                continue;
            } else if (receiver) {
                // The handle is taken before the change of owner, as the old pointer may no longer
                // hold afterwards.
                const UnitHandle handle = u->Handle();
                u->ChangeOwner(std::uint8_t(giveTo), 0, 0);
                u = handle.get();
                if (!u || (u->unitFlags & kUnitDestroyed)) continue;
                // The manpower test is repeated against the reserve of whoever owns the unit now.
                // If it fails, the unit stays with that owner as a reserve unit.
                const Region* now = world.RegionAtSlot(u->ownerSlot);
                if (now && ManpowerOf(*u) <= now->popminreserve) {
                    u->ActivateFromReserve(false);
                    u->ActivateFromReserve(true);
                    u->unitFlags &= ~kUnitLanded;
                }
                if (!IsActiveCopy(*u)) continue;
                activated = true;
            }
            if (activated) ResetActivatedUnit(*u);
        }
    }
    for (int q = queues.first; q <= queues.last; ++q) {
        // One lookup per queue is enough here, since this walk changes flags and moves no unit.
        UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, slot, q);
        for (std::uint32_t i = 1; block && i < QueueBlockCount(block); ++i)
            if (block[i].PackedHex() == at)
                if (Unit* u = block[i].unit.get()) u->unitFlags &= ~kUnitLanded;
    }
    for (int q = queues.first; q <= queues.last; ++q) {
        for (std::uint32_t i = 1; i < QueueBlockCount(QueueBlock(world, UnitQueueSet::kIncomplete, slot, q)); ++i) {
            Unit* u = EntryUnitAt(world, UnitQueueSet::kIncomplete, slot, q, i, at);
            if (!u) continue;
            // Disposal outranks handing over; with neither, incomplete units stay as they are.
            if (dispose) owner->DisbandUnit(u->unitId, giveTo);
            else if (receiver) u->ChangeOwner(std::uint8_t(giveTo), 0, 0);
        }
    }
    if (dispose) {
        if (Unit* complex = LiveFacilityInSlot(world, *this, kComplexSlot)) {
            if (category >= 0 && category < 4) complex->garrisonCount[category] = 0;
            else if (category < 0) std::fill(std::begin(complex->garrisonCount), std::end(complex->garrisonCount), std::uint8_t(0));
        }
    }
}

// Sets both disposal flags, so reserve units that cannot be activated and incomplete ones are
// disbanded, while activated ones remain.
void Hex::DisposeReserveUnits(std::int32_t giveTo, std::int32_t category) { HandleReserveUnits(1, 1, giveTo, category); }

}  // namespace vt
