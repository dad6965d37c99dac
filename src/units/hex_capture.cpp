// A hex changes hands: the one routine every capture and hand-over goes through, with the alerts
// to the regions around, the spread into undefended neighbours, the loot, the stocks and the
// facilities that follow, and the passage bits that the units of a hex set.
#include "units/hex_capture.h"

#include <algorithm>
#include <bit>

#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_end.h"
#include "sim/hex_scan.h"
#include "sim/region_lifecycle.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "shell/window_messages.h"
#include "world/float_convert.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/hex_terrain.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// Confirmed policy bits read here.
constexpr std::uint32_t kPolicyProtectsIndustry = 0x10;   // output facilities of marked products keep more
constexpr std::uint32_t kPolicyKeepsConquests = 0x8000;   // a puppet keeps what it takes
// Unit::unitFlags bits read here.
constexpr std::uint32_t kUnit2CaptureCleared = 0x8;
// Order bits: a unit standing down from combat (option bit) unless held in place (word bit).
constexpr std::uint32_t kOptionWithdrawn = 0x4000;
constexpr std::uint32_t kOrderWordHolds = 0x10000;
constexpr std::uint32_t kOrderWordLendsPassage = 0x20;
// Movement type that never trespasses.
constexpr std::uint8_t kUnitsOfAnyBranch = Hex::kPresenceUnitMask;
constexpr float kCapitalLootShare = 0.5f;
constexpr float kCapitalTreasuryShare = 0.1f;
constexpr std::uint32_t kNewsBaseAlert = 128;
constexpr std::uint32_t kNewsCapitalThreatened = 336;
constexpr std::uint32_t kNewsCapitalFallen = 150;
constexpr std::uint32_t kNewsOurCapitalFallen = 167;
constexpr std::uint32_t kNewsLootTaken = 140;
constexpr std::uint32_t kNewsLootLost = 141;
constexpr std::uint32_t kNewsEmptyTreasury = 999;
constexpr std::uint32_t kNewsBaseTaken = 337;
constexpr std::uint32_t kNewsIndustryLost = 398;
constexpr std::uint32_t kNewsCityRegained = 1000;
constexpr std::uint32_t kNewsCityTaken = 397;
constexpr int kStockProduct10 = 10;
constexpr int kStockProduct3 = 3;
constexpr std::uint32_t kVictoryByHex = 3;
// Products of an output table (one float each).
constexpr int kOutputTableProducts = 11;
// The theatre mark of a region whose land was taken there.
constexpr int kTheatreMarkField = 0;
// Bases, industry and a fallen capital leave the mark 3, a lost city 2. The last facility handled
// decides which one remains.
constexpr int kTheatreMarkBaseLost = 3;
constexpr int kTheatreMarkCityLost = 2;

// Carries a float through an integer news argument with its bit pattern intact; converting it by
// value would lose the fraction.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Indices run row by row: at a width of 100, index 250 is x 50, y 2.
HexCoord CoordOf(const World& world, std::int32_t index) {
    const std::int32_t width = world.mapHeader.width;
    return HexCoord(std::uint16_t(index % width), std::uint16_t(index / width));
}
std::uint32_t PackedOf(const World& world, std::int32_t index) { return CoordOf(world, index).Packed(); }

// The six neighbours of hex `index`; -1 where none lies (the off-map hex (0, 0)).
void NeighboursOf(const World& world, std::int32_t index, std::int32_t (&out)[kHexDirectionCount]) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    HexNeighbourIndices(map).Of(index % map.width, index / map.width, index, out);
    // A neighbour index of 0 counts as missing, except around hex 0 itself, where zeros are left
    // as they come.
    for (std::int32_t& n : out)
        if (n == 0 && index != 0) n = -1;
}

const Region* RegionOrNull(const World& world, std::int32_t slot) { return world.RegionAtSlot(slot); }

// The region of the slot, or its master when it has one.
Region* EffectiveOwner(const World& world, std::uint8_t slot) {
    Region* owner = world.RegionAtSlot(slot);
    // An empty slot falls back to the region in slot 0. The result can still be null, when that is
    // missing too or the parent's id is not found.
    if (!owner) owner = world.RegionAtSlot(0);
    if (owner && owner->parentregion != 0) return world.FindRegionById(std::uint16_t(owner->parentregion));
    return owner;
}

bool AtWar(const Region* region, std::uint8_t slot) {
    return region && region->confirmedState.atWarSet.Has(slot);
}
bool AlliedOrFriend(const Region& region, std::uint8_t slot) {
    return region.confirmedState.alliedSet.Has(slot) || region.confirmedState.treatySets[kTreatyFriend].Has(slot);
}

// The first unit tests of both defender rules: a fighting unit in play.
bool IsCandidateDefender(const Unit& unit, const UnitClass*& unitClass) {
    if (unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) return false;
    if (!IsSharedUnit(unit) || unit.classId == 0 || !IsActive(unit)) return false;
    // The class is written only after the earlier tests pass, so callers may use it only when the
    // result is true.
    unitClass = UnitClassOf(unit);
    return unitClass != nullptr;
}

// Tests weapons, stance and supply in turn. It applies only where the caller sets the ableToFight
// clause.
bool IsAbleToFight(const World& world, const Unit& unit, const UnitClass& c, std::int32_t unitHex) {
    if (c.classFlags & F::neverDefender) return false;
    // Land units need a positive sum of the first two attack values, units in queue 2 a value at
    // index 6. Units in other queues, air among them, do not count as able to fight.
    if (unit.queueIndex == 0) {
        if (std::int32_t(c.attackValues[0]) + c.attackValues[1] <= 0) return false;
    } else if (unit.queueIndex == 2) {
        if (c.attackValues[6] == 0) return false;
    } else {
        return false;
    }
    // A withdrawn unit still counts if the hold bit is set in its order word.
    if ((unit.confirmedOrder.optionBits & kOptionWithdrawn) && !(unit.confirmedOrder.orderWord & kOrderWordHolds))
        return false;
    // Supply must reach 99 percent of the full load: strength 50 at 2 per point needs 99. On a hex
    // of its own owner a unit passes without this.
    return unit.supply >= unit.strength * c.supplyPerStrength * 0.99f ||
           world.hexes[unitHex].ownerSlot == unit.ownerSlot;
}

}  // namespace

// ---- The defender rules ----

bool IsHostileAt(const World& world, std::uint8_t u, std::int32_t unitHex, std::uint8_t attacker,
                 std::int32_t targetHex, const Unit* trespasser) {
    // Decides whether region u, with a unit on unitHex, is hostile to the attacker of targetHex.
    // War is the simplest ground; the rest weighs who owns the target, who owns the ground under
    // the unit, and their masters. Slot 0 stands for nobody throughout.
    const Region* r = RegionOrNull(world, attacker);
    bool hostile = false;
    // Neutral, own and allied units skip the wider rules and are hostile only through a direct
    // war, tested at the end.
    const bool plainCase = attacker == 0 || u == 0 || u == attacker || (r && r->confirmedState.alliedSet.Has(u));
    if (!plainCase && r) {
        // h: the target's effective owner when R stands by it; n: its owner when that differs.
        const Hex& target = world.hexes[targetHex];
        const Region* targetOwner = RegionOrNull(world, target.ownerSlot);
        std::uint8_t h = target.ownerSlot;
        if (targetOwner && targetOwner->parentregion != 0) {
            const Region* master = world.FindRegionById(std::uint16_t(targetOwner->parentregion));
            h = master ? master->slotIndex : 0;
        }
        // h survives only if the attacker is allied or friendly with the target's effective owner.
        // Otherwise h and n become 0 and drop out of the tests below.
        if (h == attacker || !AlliedOrFriend(*r, h)) h = 0;
        const std::uint8_t n = h != 0 ? target.ownerSlot : 0;
        const Hex& at = world.hexes[unitHex];
        std::uint8_t m = at.ownerSlot;
        const Region* mRegion = RegionOrNull(world, m);
        const Region* mMaster = mRegion && m != 0 ? mRegion->FindMaster() : nullptr;
        std::uint8_t mm = mMaster ? mMaster->slotIndex : 0;
        // A unit on its owner's or its master's ground has no separate host, so that side is
        // dropped.
        if (m == u) m = 0;
        if (mm == u) mm = 0;
        const Region* owner = RegionOrNull(world, u);
        auto atWarWithU = [&](std::uint8_t slot) { return slot != 0 && AtWar(RegionOrNull(world, slot), u); };
        // True when u stands with its host x, and x is at war with the target's side or the
        // attacker is at war with x. A unit sheltering with an enemy of the attacker is thus
        // hostile without a war of its own.
        auto sidesWith = [&](std::uint8_t x) {
            if (x == 0 || !owner || !AlliedOrFriend(*owner, x)) return false;
            const Region* xr = RegionOrNull(world, x);
            return (xr && ((h && xr->confirmedState.atWarSet.Has(h)) || (n && xr->confirmedState.atWarSet.Has(n)))) ||
                   r->confirmedState.atWarSet.Has(x);
        };
        // Any one ground is enough: war with the attacker, war with the target's owner or master
        // whom the attacker stands by, or siding with a hostile host.
        hostile = AtWar(r, u) || atWarWithU(h) || (n != h && atWarWithU(n)) || sidesWith(m) || sidesWith(mm);
        // Applies only when the caller passes the unit itself and the attacker's policy asks for
        // it; units that ignore access are exempt.
        if (!hostile && trespasser && (r->confirmedState.policyFlags & kPolicyHostileToTrespassers) &&
            !(trespasser->unitFlags & kUnitIgnoresAccess)) {
            for (const std::uint8_t x : {m, mm}) {
                if (x == 0 || at.ownerSlot == u || trespasser->movementType == kUnboundMovement) continue;
                // Trespass matters only on ground of the attacker's own side: itself, an ally or a
                // friend.
                if (!(RelationClassOf(*r, x) & (kRelationSelf | kRelationAllied)) &&
                    !r->confirmedState.treatySets[kTreatyFriend].Has(x))
                    continue;
                // The granted access counts only if the unit's owner also has the policy to use
                // it. The bound on movementType comes first because it indexes accessSets.
                const bool mayPass = owner && (owner->confirmedState.policyFlags & kPolicyUseGrantedAccess) &&
                                     trespasser->movementType < kAccessSets &&
                                     owner->confirmedState.accessSets[trespasser->movementType].Has(at.ownerSlot);
                if (!mayPass) {
                    hostile = true;
                    break;
                }
            }
        }
    }
    // The plain cases jump straight here, so a war declared on an ally or on slot 0 still counts.
    return hostile || AtWar(r, u);
}

bool IsHostileDefender(const World& world, const Unit& unit, std::int32_t unitHex, std::uint8_t attacker,
                       std::int32_t targetHex, DefenderClauses clauses) {
    // Tests the cheap unit conditions first, then the politics, then fighting ability if asked
    // for. The trespass clause works by passing the unit on; null switches that rule off.
    const UnitClass* c = nullptr;
    if (!IsCandidateDefender(unit, c)) return false;
    if (!IsHostileAt(world, unit.ownerSlot, unitHex, attacker, targetHex, clauses.trespass ? &unit : nullptr))
        return false;
    if (clauses.ableToFight && !IsAbleToFight(world, unit, *c, unitHex)) return false;
    // A unit with this flag does not count as a defender, even when the tests above all pass.
    return !(unit.unitFlags & kUnitNeverExempt);
}

bool IsOwnerDefender(const World& world, const Unit& unit, std::int32_t unitHex, std::int32_t targetHex,
                     DefenderClauses clauses) {
    const UnitClass* c = nullptr;
    if (!IsCandidateDefender(unit, c)) return false;
    // The owner meant here is that of the target hex, not of the hex the unit stands on.
    const std::uint8_t ownerSlot = world.hexes[targetHex].ownerSlot;
    const Region* owner = RegionOrNull(world, ownerSlot);
    if (!owner || !(RelationClassOf(*owner, unit.ownerSlot) & (kRelationSelf | kRelationAllied))) return false;
    // Under fog of war an ally helps only if the hex's owner can know of it: the owner has spotted
    // it, or shares sightings with its owner or with a region that has. The owner's own units need
    // no such proof.
    if (unit.ownerSlot != ownerSlot && (world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) {
        const bool seen = unit.spottedBy.Has(ownerSlot) || owner->SharedSightings().Has(unit.ownerSlot) ||
                          unit.spottedBy.Intersects(owner->SharedSightings());
        if (!seen) return false;
    }
    if (clauses.ableToFight && !IsAbleToFight(world, unit, *c, unitHex)) return false;
    return !(unit.unitFlags & kUnitNeverExempt);
}

// Looks at the target and its neighbours and stops at the first defender found. The target itself
// is held only by units hostile to the attacker; on the neighbours, units of the target's owner
// and its allies count as well.
bool IsHexDefended(const World& world, std::int32_t targetHex, std::uint8_t attacker, DefenderClauses clauses) {
    std::int32_t around[kHexDirectionCount];
    NeighboursOf(world, targetHex, around);
    auto anyOn = [&](std::int32_t hexIndex, bool ownerRule) {
        const Hex& hex = world.hexes[hexIndex];
        // The presence bits spare the walk along the chain when no unit stands there.
        if (!(hex.presenceBits & kUnitsOfAnyBranch)) return false;
        for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) {
            if (IsHostileDefender(world, *unit, hexIndex, attacker, targetHex, clauses)) return true;
            if (ownerRule && IsOwnerDefender(world, *unit, hexIndex, targetHex, clauses)) return true;
        }
        return false;
    };
    if (anyOn(targetHex, false)) return true;
    for (const std::int32_t n : around)
        if (n >= 0 && anyOn(n, true)) return true;
    return false;
}

// ---- The passage bits ----

void Hex::RecomputePassageBits() {
    // Builds the bits from nothing, so a hex whose units have left loses its old ones.
    std::uint8_t bits = 0;
    if (presenceBits & (kPresenceUnitMask | kPresenceFacility)) {
        const World& world = TheWorld();
        for (const Unit* unit = FirstUnitOnHex(world, *this); unit; unit = NextUnitOnHex(*unit)) {
            if ((unit->unitFlags & kUnitDestroyed) || !IsSharedUnit(*unit) || !IsActive(*unit) || IsCarried(*unit))
                continue;
            const UnitClass* c = UnitClassOf(*unit);
            if (!c) continue;
            if (unit->unitFlags & kUnitFacility) {
                // Both linear flags must be present together; a class with just one of them lends
                // no passage.
                if ((c->classFlags2 & (F2::linear100 | F2::linear80)) == (F2::linear100 | F2::linear80))
                    bits |= kPassageLent;
                continue;
            }
            // Units in motion lend or mark nothing, so the bits describe those that stand still.
            if (unit->unitFlags & kUnitInMotion) continue;
            if (c->classFlags & F::engineer) bits |= kPassageEngineer;
            if ((c->classFlags & F::marksPassageLent) && (unit->confirmedOrder.orderWord & kOrderWordLendsPassage))
                bits |= kPassageLent;
            if (c->classFlags & F::marksPassage) bits |= kPassageMarked;
        }
    }
    // The byte is written only on a difference, and bits outside the passage mask are kept.
    if ((hexFlags & kPassageMask) != bits) hexFlags = std::uint8_t((hexFlags & ~kPassageMask) | bits);
}

// ---- The capture ----

namespace {

// Holds what one capture shares between its steps. p_ and e_, the losing region and its effective
// owner, stay null until TakeThisHex sets them, which has to happen before FacilityEffects runs.
// An object serves one hex and one capture.
class HexCaptureRun {
public:
    HexCaptureRun(World& world, Hex& hex, std::int32_t index)
        : world_(world), hex_(hex), index_(index), difficulty_(world.gameSetup.effectiveDifficulty[0]) {
        NeighboursOf(world, index, around_);
    }

    // A null recipient is passed over, so callers need not test the effective owner first.
    void Event(const Region* to, std::int32_t kind, std::int32_t amount, std::uint32_t hex, std::int32_t value) {
        if (to) world_.PostRegionEvent(to->slotIndex, kind, amount, hex, value, nullptr);
    }
    // The event for hex `index` and, when the difficulty is above `above`, its neighbours 5..0.
    void EventAround(const Region* to, std::int32_t index, int above, std::int32_t kind, std::int32_t amount,
                     std::int32_t value) {
        // The centre hex is always reported. The neighbours follow only at a difficulty above the
        // threshold, so 0 lets them in earlier than 1.
        Event(to, kind, amount, PackedOf(world_, index), value);
        if (difficulty_ <= above) return;
        std::int32_t around[kHexDirectionCount];
        NeighboursOf(world_, index, around);
        for (int d = kHexDirectionCount - 1; d >= 0; --d)
            if (around[d] >= 0) Event(to, kind, amount, PackedOf(world_, around[d]), value);
    }

    std::int32_t AlertNeighbours(std::uint8_t r, const Region& capturer, std::uint32_t spread, std::uint32_t mask,
                                 std::uint32_t category);
    std::int32_t TakeThisHex(std::uint8_t newOwner, const Region& capturer, std::uint32_t mask, std::uint32_t category,
                             std::uint32_t handOver, std::uint32_t activationFlag);

private:
    void FacilityEffects(Unit& f, std::uint8_t newOwner, std::uint32_t mask, std::uint32_t handOver, bool l0, bool l1);
    // Compares with the confirmed capital; a missing region has none.
    bool IsCapitalOf(const Region* region) const {
        return region && region->confirmedState.PackedCapital() == PackedOf(world_, index_);
    }
    float HexPopulation(const Region& owner) const {
        const std::uint32_t raw = world_.hexPopulation ? world_.hexPopulation[index_].Population() : 0;
        return AdjustedHexPopulation(raw, owner, GameUiMode() == kGameUiRunning, PopulationGrouping::kDivideFirst);
    }
    static void MarkTheatres(World& world, const Hex& hex, const Region* p, int value) {
        // The marks are kept for regions not run by a human; the rest are left out.
        if (!p || p->IsHuman()) return;
        world.theatres[hex.Theatre()].SetRegionState(p->slotIndex, kTheatreMarkField, value);
        world.theatreAreas[hex.TheatreAreaIndex()].SetRegionState(p->slotIndex, kTheatreMarkField, value);
    }

    World& world_;
    Hex& hex_;
    std::int32_t index_;
    int difficulty_;
    std::int32_t around_[kHexDirectionCount];
    // Lets only the first base or industrial facility of a capture post its loss, so a crowded hex
    // does not flood the news.
    bool facilityHandled_ = false;
    Region* p_ = nullptr;
    Region* e_ = nullptr;
};

void RaiseThreat(Region* region, int delta, int limit) {
    if (!region) return;
    // The limit decides whether to move, not where to stop: 195 plus 20 with a limit of 200 gives
    // 215. Callers must choose limits and steps that fit the eight-bit field; the largest here is
    // 219 and the smallest 11.
    if (delta > 0 && region->threatLevel < limit) region->threatLevel = std::uint8_t(region->threatLevel + delta);
    if (delta < 0 && region->threatLevel > limit) region->threatLevel = std::uint8_t(region->threatLevel + delta);
}
// Approval figures top out at 1, so a gain of 1.1 on 0.95 ends at 1.
void ScaleCapped(float& figure, float factor) { figure = std::min(figure * factor, 1.0f); }

// The active, uncarried bases of a hex whose class hosts units, with their production value.
std::int32_t ProductionValue(const World& world, const Hex& hex) {
    // A base adds its garrison size once for each group it can host. With size 3 and two matching
    // groups the sum is 6, and the doubled result 12.
    static constexpr std::uint32_t kTypeGroups[4] = {0x7F, 0x1F8000, 0x7E80, 0x100};
    std::int32_t sum = 0;
    for (const Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f) || !IsActive(*f) || IsCarried(*f)) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (!c || !(c->classFlags2 & F2::base) || c->facilityRole != 0 || c->garrisonSize == 0) continue;
        for (const std::uint32_t group : kTypeGroups)
            if (c->hostedTypes & group) sum += c->garrisonSize;
    }
    return 2 * sum;
}

// Returns the first live, active base with room for aircraft, or null. The callers use it as a yes
// or no.
Unit* ActiveHostingBase(const World& world, const Hex& hex) {
    for (Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f) || !IsActive(*f)) continue;
        const UnitClass* c = UnitClassOf(*f);
        if (c && (c->classFlags2 & F2::base) && c->aircraftCapacity != 0) return f;
    }
    return nullptr;
}

// Visits the six neighbours before the hex itself is taken. A neighbour with such a base or a
// capital raises an alarm; another may be captured along the way if spread is set. Returns how
// many hexes were captured.
std::int32_t HexCaptureRun::AlertNeighbours(std::uint8_t r, const Region& capturer, std::uint32_t spread, std::uint32_t mask,
                                      std::uint32_t category) {
    std::int32_t count = 0;
    const std::uint32_t here = PackedOf(world_, index_);
    for (const std::int32_t n : around_) {
        if (n < 0) continue;
        Hex& hex = world_.hexes[n];
        // Hexes the capturer already holds, and those whose owner stands outside the relation
        // mask, are passed over before anything is changed on them.
        if (hex.ownerSlot == r || !RelationAdmits(capturer, hex.ownerSlot, mask)) continue;
        const Region* o = EffectiveOwner(world_, hex.ownerSlot);
        Region* owner = world_.RegionAtSlot(hex.ownerSlot);
        hex.presenceBits |= Hex::kPresenceContested;
        Unit* complex = LiveFacilityInSlot(world_, hex, kComplexSlot);
        // Released before the defence test further down, so that troops coming out of storage can
        // count there.
        if (complex && complex->storedGarrison != 0.0f) complex->ReleaseStoredGarrison();

        if (ActiveHostingBase(world_, hex)) {
            // Activates what the owner's reserve can man, without disbanding or handing anything
            // on: both flags are 0 and there is no receiver.
            hex.HandleReserveUnits(0, 0, -1, -1);
            if (category != 0) {
                Event(o, 4, 2000, here, 4);
                Event(o, 4, 2000, here, 5);
                continue;
            }
            if (owner) {
                // Looked up again, as the release and the reserve handling may have changed the
                // facilities.
                complex = LiveFacilityInSlot(world_, hex, kComplexSlot);
                TheNewsServices().Post(*owner, owner->slotIndex, kNewsBaseAlert, r, complex ? complex->classId : 0,
                                       PackedOf(world_, n));
            }
            const std::int32_t t = ProductionValue(world_, hex);
            // A value t of 12 gives a weight of 13000 and an event value of 16; a base without
            // garrison room still gives 1000 and 4.
            const std::int32_t weight = (t + 1) * 1000;
            Event(o, 1, weight, PackedOf(world_, n), t + 4);
            EventAround(o, index_, 1, 8, weight, t + 4);
            Event(o, 4, weight, here, t + 4);
            continue;
        }
        // Reached only for a capital without an active aircraft base, since the branch above has
        // already moved on.
        if (owner && owner->confirmedState.PackedCapital() == PackedOf(world_, n)) {
            TheNewsServices().PostAlikeToAll(*owner, kNewsCapitalThreatened, r, owner->slotIndex, PackedOf(world_, n), 0);
            if (category != 0) {
                Event(o, 4, 2000, here, 4);
                Event(o, 4, 10000, here, 6);
            } else {
                Event(o, 1, 10000, PackedOf(world_, n), 7);
                EventAround(o, index_, 1, 8, 10000, 7);
                Event(o, 4, 10000, here, 6);
            }
            continue;
        }
        // The nested call passes spread 0, so it can alert its own neighbours but captures no
        // further: the spread reaches one ring.
        if (spread && !IsHexDefended(world_, n, r)) count += hex.Capture(r, 0, kRelationAtWar, category, 0, 0);
    }
    return count;
}

// Picks one case per facility, in this order: capital, base, industry, city, anything else. It
// reads hex_.ownerSlot as the loser, so it must run before the hex changes owner. Outside a war,
// only the capital case does anything.
void HexCaptureRun::FacilityEffects(Unit& f, std::uint8_t newOwner, std::uint32_t mask, std::uint32_t handOver, bool l0,
                              bool l1) {
    const UnitClass* c = UnitClassOf(f);
    if (!c) return;
    Region* p = p_;
    Region* e = e_;
    Region* winner = world_.RegionAtSlot(newOwner);
    const std::uint32_t here = PackedOf(world_, index_);
    const std::uint8_t pSlot = hex_.ownerSlot;
    // The share of strength a facility keeps: 98 percent when the taker holds the claim, otherwise
    // 90.
    const float b = hex_.claimSlot == newOwner ? 0.98f : 0.9f;
    // Higher alert and military approval leave the taker less. With x at 0.6, a claimed or marked
    // hex gives 0.7, another 0.94; the floors are 0.5 and 0.8.
    const float x = p ? p->alertlevel + p->milapproval : 0.0f;
    const float m = (hex_.claimSlot == pSlot || (hex_.hexFlags & Hex::kPassageMarked)) ? std::max(1.0f - 0.5f * x, 0.5f)
                                                                                      : std::max(1.0f - 0.1f * x, 0.8f);
    const float k = std::min(m, b);
    const bool war = handOver == 0 && (mask & kRelationAtWar);

    // The capital is recognised by its complex, so a capital hex without one falls to the other
    // cases.
    if (f.facilitySlot == kComplexSlot && IsCapitalOf(p)) {
        if (handOver == 0) {
            EventAround(e, index_, 0, 8, 10000, 7);
            Event(e, 4, 10000, here, 6);
            Event(e, 12, 10000, here, 6);
            // Events go out for any taking by force, while the blows to approval and threat need a
            // war as well.
            if ((mask & kRelationAtWar) && p) {
                TheNewsServices().PostAlikeToAll(*p, kNewsCapitalFallen, pSlot, here, 0, 0);
                TheNewsServices().Post(*p, pSlot, kNewsOurCapitalFallen, newOwner, p->confirmedState.PackedCapital());
                p->civapproval *= 0.9f;
                if (e) {
                    e->civapproval *= 0.9f;
                    e->milapproval *= 0.9f;
                }
                if (winner) {
                    ScaleCapped(winner->civapproval, 1.1f);
                    ScaleCapped(winner->milapproval, 1.1f);
                }
                RaiseThreat(p, 20, 200);
                RaiseThreat(winner, -40, 50);
                MarkTheatres(world_, hex_, p, kTheatreMarkBaseLost);
            }
        }
        // Treasure changes hands on a peaceful hand-over too, only without news. With a treasury
        // of 1000 and a fifth of the people in the capital, the loot is 100 for the people plus a
        // flat 100.
        if (p && p->treasury > 0.0f) {
            // A region whose reference population was never set loots as though it held one person.
            const float loot = HexPopulation(*p) / std::max(p->refpopulation, 1.0f) * p->treasury * kCapitalLootShare +
                               p->treasury * kCapitalTreasuryShare;
            p->treasury -= loot;
            if (winner) winner->treasury += loot;
            if (handOver == 0 && winner) {
                TheNewsServices().Post(*winner, newOwner, kNewsLootTaken, pSlot, Bits(loot));
                TheNewsServices().Post(*p, pSlot, kNewsLootLost, Bits(loot), newOwner);
            }
        } else if (handOver == 0 && winner) {
            // Reported when the loser is missing or has nothing in the treasury; the capital is
            // then given as 0 if there is no loser.
            TheNewsServices().Post(*winner, newOwner, kNewsEmptyTreasury, pSlot,
                                   p ? p->confirmedState.PackedCapital() : 0);
        }
        // A capital complex takes no strength loss and none of the city effects below.
        return;
    }
    if (!war) return;
    if (c->classFlags2 & F2::base) {
        // Through SetStrength: a base left below its ordered size is incomplete, with a cost left.
        f.SetStrength(b * f.strength);
        // The base's fuel and supplies are lost, so the fully supplied mark has to go with them.
        f.fuel = 0.0f;
        f.supply = 0.0f;
        f.reserveSupplies = 0.0f;
        f.unitFlags &= ~kUnitFullySupplied;
        f.unitFlags2 &= ~kUnit2CaptureCleared;
        if (!facilityHandled_ && p) TheNewsServices().PostAlikeToAll(*p, kNewsBaseTaken, newOwner, pSlot, f.classId, here);
        facilityHandled_ = true;
        // Read after the strength loss, so a base no longer active counts as 0. A garrison size of
        // 4 costs the loser 4 percent of civil approval and its effective owner 5 percent of
        // military approval.
        const std::int32_t g = IsActive(f) && !IsCarried(f) ? c->garrisonSize : 0;
        EventAround(e, index_, 1, 13, (g + 1) * 1000, g + 4);
        if (p) p->civapproval *= 1.0f - 0.01f * float(g);
        if (e) e->milapproval *= 0.99f - 0.01f * float(g);
        if (winner) {
            ScaleCapped(winner->civapproval, 1.01f);
            ScaleCapped(winner->milapproval, 1.02f);
        }
        RaiseThreat(p, 10, 180);
        RaiseThreat(winner, -20, 50);
        MarkTheatres(world_, hex_, p, kTheatreMarkBaseLost);
        return;
    }
    if (c->classFlags2 & F2::industrial) {
        float factor = b;
        const UnitOutputTable* table = c->outputTable.get();
        if ((c->classFlags2 & F2::outputFacility) && table && p &&
            (p->confirmedState.policyFlags & kPolicyProtectsIndustry)) {
            int best = 0;
            // Finds the product with the highest output; on a tie the lower number wins. The
            // policy's value word has one bit per product, and the bit of this one decides.
            for (int i = 1; i < kOutputTableProducts; ++i)
                if (table->values[i] > table->values[best]) best = i;
            if (table->values[best] > 0.0f && (p->confirmedState.policyValueWord & (1u << best))) factor = k;
        }
        f.SetStrength(factor * f.strength);
        if (!facilityHandled_ && p) TheNewsServices().Post(*p, pSlot, kNewsIndustryLost, pSlot, f.classId, here, newOwner);
        facilityHandled_ = true;
        // Uses the strength left after the loss: 0.5 gives 1500, and an event value of 1 + 4 = 5.
        const std::int32_t a = TruncateToInt32(f.strength * 3000.0f);
        // Open water and land use different event kinds. A hex that is neither, such as water that
        // is not open, sends none.
        if (l1) Event(e, 7, a, here, a / 1000 + 4);
        else if (!l0) Event(e, 14, a, here, a / 1000 + 4);
        RaiseThreat(p, 1, 160);
        RaiseThreat(winner, -2, 50);
        MarkTheatres(world_, hex_, p, kTheatreMarkBaseLost);
        return;
    }
    if ((c->classFlags2 & F2::city) && f.facilitySlot == kComplexSlot) {
        if (winner)
            TheNewsServices().PostAlikeToAll(*winner, hex_.claimSlot == newOwner ? kNewsCityRegained : kNewsCityTaken,
                                             pSlot, f.classId, here, newOwner);
        float v = c->levelWeight;
        float lv = 0.0f;
        if (hex_.claimSlot == pSlot) {
            // Loyalty counts only when the loser held the claim. It is measured in 240ths, with a
            // full mask read as 1, and adds up to 0.2 to the city's weight.
            const int level = hex_.neighbourFlags & Hex::kLoyaltyMask;
            lv = level == Hex::kLoyaltyMask ? 1.0f : std::min(float(level) * 0.0041666669f, 1.0f);
            v = std::min(v + 0.2f * lv, 1.0f);
        }
        // A weight of 0.5 gives 4500 and an event value of 8. This is the weight including
        // loyalty.
        const std::int32_t a = TruncateToInt32(v * 9000.0f);
        EventAround(e, index_, 1, 12, a, a / 1000 + 4);
        if (p) p->civapproval *= 0.995f - 0.01f * v;
        if (e) e->milapproval *= 0.99f - 0.01f * v;
        if (hex_.claimSlot == newOwner) v = std::min(lv + v, 1.0f);
        if (winner) {
            // Civil approval gains from a city only while it is below 0.75; military approval
            // gains regardless.
            if (winner->civapproval < 0.75f) ScaleCapped(winner->civapproval, 1.0f + 0.01f * v);
            ScaleCapped(winner->milapproval, 1.01f + 0.01f * v);
        }
        RaiseThreat(p, 1, 200);
        RaiseThreat(winner, -2, 50);
        MarkTheatres(world_, hex_, p, kTheatreMarkCityLost);
        return;
    }
    // Facilities of other kinds are worth the links on the hex: two links give 1000, so the land
    // event carries 2000 and the value 5.
    std::int32_t worth = 0;
    for (int slot = 0; slot < 2; ++slot)
        if (Hex::LinkState(hex_.linkStateConfirmed, slot) & (Hex::kLinkEnd0 | Hex::kLinkEnd1)) worth += 500;
    if (l1 && worth == 0) Event(e, 7, 2500, here, 4);
    else if (!l0) Event(e, 15, worth + 1000, here, worth / 1000 + 4);
}

// Force flag of a facility's reactivation after the capture.
std::uint32_t ReactivationForce(const Unit& f, bool wasActive, std::uint32_t activationFlag) {
    // Without a class the caller's flag stands. Otherwise force can be switched on here but never
    // off.
    const UnitClass* c = UnitClassOf(f);
    if (!c) return activationFlag;
    std::uint32_t force = activationFlag;
    if (wasActive) {
        // Naval and air bases in the default role, and most complexes, come back if they were
        // active before, house no garrison and kept more than 0.2 of their strength.
        const bool keptBase = c->facilityRole == 0 && (c->classFlags2 & F2::base) &&
                              ((c->classFlags2 & F2::navalBase) || (c->classFlags & F::airBaseOrCarrier));
        const bool complex = (c->classFlags2 & F2::complex) && !(c->complexKinds & 0x2);
        if ((keptBase || complex) && c->garrisonSize == 0 && f.strength > 0.2f) force = 1;
    }
    // This kind is forced active even if it was not before the capture.
    if ((c->classFlags2 & F2::complex) && (c->complexKinds & 0x8)) force = 1;
    return force;
}

// Checks whether the hex may be taken, settles who really gets it, applies the losses under the
// old owner, transfers it and then reactivates the facilities. The refusals all come before the
// first change to the hex. Returns 1 when it changed hands, else 0.
std::int32_t HexCaptureRun::TakeThisHex(std::uint8_t newOwner, const Region& capturer, std::uint32_t mask,
                                  std::uint32_t category, std::uint32_t handOver, std::uint32_t activationFlag) {
    const std::uint8_t pSlot = hex_.ownerSlot;
    const bool water = world_.terrainTypes && world_.terrainTypes[hex_.TerrainIndex()].IsWater();
    // Unowned water cannot be taken, and category 2 takes nothing on land.
    if (water && pSlot == 0) return 0;
    if (!water && category == 2) return 0;
    if (mask != kCaptureAnyRelation && category <= 2) {
        // The access set is rebuilt for the test, which alters the region; hence the cast away
        // from const.
        Region& r = const_cast<Region&>(capturer);
        const SlotSet* access = r.RebuildMovementAccess(category, 0, 0);
        if (!access || !access->Has(pSlot)) return 0;
    }
    // Tested against the region that asked; the final owner may still change below.
    if (pSlot == newOwner || !RelationAdmits(capturer, pSlot, mask)) return 0;

    if (handOver == 0) {
        const Region* claimant = world_.RegionAtSlot(hex_.claimSlot);
        // An ally of the capturer with the claim gets the hex, provided its own relation to the
        // loser also fits the mask.
        if (mask != kCaptureAnyRelation && claimant && hex_.claimSlot != newOwner &&
            RelationClassOf(capturer, hex_.claimSlot) == kRelationAllied && RelationAdmits(*claimant, pSlot, mask))
            newOwner = hex_.claimSlot;
        const Region* taker = world_.RegionAtSlot(newOwner);
        // A puppet passes the hex to its master unless its policy keeps conquests or it holds the
        // claim itself.
        if (taker && !(taker->confirmedState.policyFlags & kPolicyKeepsConquests) && taker->parentregion != 0 &&
            hex_.claimSlot != newOwner) {
            // A master whose record is missing leaves the conquest with the puppet rather than
            // handing it to the world organisation.
            if (const Region* master = taker->FindMaster()) newOwner = master->slotIndex;
        }
        // The redirection may lead back to the present owner, and then nothing happens.
        if (newOwner == pSlot) return 0;
    }
    const bool l0 = !IsLandHex(world_, hex_);
    const bool l1 = IsOpenWaterHex(world_, index_);
    // Taken before the transfer, after which the hex no longer leads to the loser.
    p_ = world_.RegionAtSlot(pSlot);
    e_ = EffectiveOwner(world_, pSlot);

    if (handOver == 0) {
        hex_.presenceBits |= Hex::kPresenceContested;
        for (const Unit* f = FirstUnitOnHex(world_, hex_); f; f = NextUnitOnHex(*f)) {
            const UnitClass* c = IsLiveFacility(*f) ? UnitClassOf(*f) : nullptr;
            if (c && (c->classFlags2 & F2::base)) {
                // One base is enough, since the call covers the whole hex in every category. The
                // break also leaves the chain, which the disposal may have changed.
                hex_.DisposeReserveUnits(newOwner, -1);
                break;
            }
        }
    }

    // The facilities as they stand before the change, with whether each was active.
    constexpr int kMaxFacilities = 32;
    // Handles and flags share an index, so the pass after the transfer can tell which facilities
    // were active. The list has the same limit of 32 as the transfer's.
    UnitHandle facilities[kMaxFacilities];
    bool wasActive[kMaxFacilities] = {};
    int facilityCount = 0;
    for (Unit* f = FirstUnitOnHex(world_, hex_); f && facilityCount < kMaxFacilities; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f)) continue;
        wasActive[facilityCount] = IsActive(*f);
        facilities[facilityCount++] = f->Handle();
    }
    for (int i = 0; i < facilityCount; ++i) {
        Unit* f = facilities[i].get();
        if (!f || !IsLiveFacility(*f)) continue;
        // Troops are let out here because TransferFacilities wipes what is still stored. On a
        // hand-over they are not released.
        if (f->facilitySlot == kComplexSlot && f->storedGarrison != 0.0f && handOver == 0) f->ReleaseStoredGarrison();
        FacilityEffects(*f, newOwner, mask, handOver, l0, l1);
    }
    // Sent once per hex on top of the facilities' own events, so an empty hex is reported too.
    if (handOver == 0 && (mask & kRelationAtWar)) {
        if (l1) Event(e_, 7, 2000, PackedOf(world_, index_), 4);
        else if (!l0) Event(e_, 15, 2800, PackedOf(world_, index_), 4);
    }

    if (Region* winner = world_.RegionAtSlot(newOwner); winner && p_) {
        // The taker gets as many units of product 10 as the spread level and four times as many of
        // product 3, limited by the loser's stock. Level 5 moves at most 5 and 20.
        const float product10 = std::min(float(hex_.spreadLevel), p_->productRecords[kStockProduct10].stock);
        if (product10 > 0.0f) {
            p_->productRecords[kStockProduct10].stock = std::max(p_->productRecords[kStockProduct10].stock - product10, 0.0f);
            winner->productRecords[kStockProduct10].stock += product10;
        }
        const float product3 = std::min(4.0f * float(hex_.spreadLevel), p_->productRecords[kStockProduct3].stock);
        if (product3 > 0.0f) {
            p_->productRecords[kStockProduct3].stock = std::max(p_->productRecords[kStockProduct3].stock - product3, 0.0f);
            winner->productRecords[kStockProduct3].stock += product3;
        }
    }
    if (handOver == 0) {
        // Reset only after the stocks above have read the level; a hand-over keeps it.
        hex_.spreadLevel = 1;
        hex_.hexFlags &= std::uint8_t(~Hex::kVisibilityClassMask);
    }
    hex_.RecomputePassageBits();
    // The zeros leave the claim where it is, keep the economic and current map population with the
    // loser, and allow city loot, even on a hand-over.
    hex_.TransferFacilities(newOwner, 0, 0, 0);

    for (int i = 0; i < facilityCount; ++i) {
        Unit* f = facilities[i].get();
        if (!f || !IsLiveFacility(*f)) continue;
        const std::uint32_t force = ReactivationForce(*f, wasActive[i], activationFlag);
        // Comes after the transfer, so each facility is switched on under its new owner. Both
        // order copies are covered, and pending is then matched to confirmed.
        f->SetInactive(false, 0, force);
        f->SetInactive(true, 0, force);
        f->pendingOrder = f->confirmedOrder;
    }

    Simulation& sim = world_.simulation;
    // A victory hex at (0, 0) means none is set. A hand-over does not win the game.
    if (handOver == 0 && !(sim.victoryHex.x == 0 && sim.victoryHex.y == 0) &&
        sim.victoryHex.Packed() == PackedOf(world_, index_)) {
        // The winner is the owner after any redirection, which can be an ally or a master instead
        // of the region that moved in.
        EndTheGameWithWinner(sim, kVictoryByHex, int(newOwner), PostLifecycleGameEvent);
    }
    return 1;
}

}  // namespace

// Alerts the neighbours first, then takes the hex, and returns the number of hexes that changed
// hands. The two steps are independent: neighbours may be alerted or captured even if this hex is
// then refused.
std::int32_t Hex::Capture(std::uint32_t newOwner, std::uint32_t spread, std::uint32_t relationMask,
                          std::uint32_t category, std::uint32_t handOver, std::uint32_t activationFlag) {
    World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, *this);
    // The slot is checked before it is narrowed to eight bits, where a larger number would wrap to
    // a valid one.
    if (index < 0 || newOwner >= std::uint32_t(kRegionSlots)) return 0;
    const Region* capturer = world.RegionAtSlot(std::int32_t(newOwner));
    if (!capturer) return 0;
    const std::uint8_t r = std::uint8_t(newOwner);
    HexCaptureRun capture(world, *this, index);
    std::int32_t count = 0;
    // A plain war capture alerts without spreading; with any other relation mask the neighbours
    // are visited only if spread is set.
    if (spread || relationMask == kRelationAtWar) count += capture.AlertNeighbours(r, *capturer, spread, relationMask, category);
    return count + capture.TakeThisHex(r, *capturer, relationMask, category, handOver, activationFlag);
}

}  // namespace vt
