// Engagement: whether a unit may fire on another (hostility, trespass, weapon range, sight), which
// kind of attack it makes, the bombardment of a whole hex, and the attacker's bookkeeping after it
// fired. The exchange of fire itself is Unit::ResolveCombat (units/combat_resolution.cpp).
#include <algorithm>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "sim/simulation_services.h"
#include "sim/visibility.h"
#include "units/combat_context.h"
#include "units/combat_effects.h"
#include "units/combat_value.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/movement_rate.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;

constexpr std::uint8_t kArmyCategory = 0;
constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kNavyCategory = 2;
constexpr std::uint8_t kSubmarineCategory = 3;
constexpr std::uint8_t kUnboundKind = 8;  // class kind that moves as movement type 3

// Unit::unitFlags of the air engagement.
// UnitOrder::orderWord.
constexpr std::uint32_t kKeepEngagement = 0x200;
// Set by PlayAttackEffect on the attacker's confirmed order, even when its class is unknown.
constexpr std::uint32_t kHasAttacked = 0x8000;
// World::techEffects entries of the range of area-fire weapons.
constexpr int kRangeEffect122 = 122;
constexpr int kRangeEffect126 = 126;
constexpr int kFighterType = 4;
constexpr int kAttackerType5 = 5;

constexpr std::uint32_t kAttackFlashColour = 0x9FFFFFFFu;
constexpr std::uint8_t kFlashA = 16, kFlashB = 8, kFlashC = 50;
// The longest wait in minutes, low enough to fit the 8-bit cooldown.
constexpr std::int32_t kMaxReload = 250;

bool HasAreaFire(const UnitClass& c) { return (c.classFlags & Flag::areaFire) != 0; }

// Whether the class's range against `category` is widened for the hex scale: against aircraft,
// ships and submarines always; against army units only for area fire or a class that moves by air
// (kind 8 excepted).
bool WidensRangeAgainst(const UnitClass& c, int category) {
    return category != 0 || HasAreaFire(c) || (c.category == kAirCategory && c.kind != kUnboundKind);
}

// The area-fire range effect of the attacker's region.
float RangeEffect(const World& world, std::uint8_t slot, const UnitClass& c) {
    // Bit rangeEffect122 chooses the entry; a class without it takes 126. The slot indexes the
    // table unchecked.
    return world.techEffects[slot][(c.classFlags & Flag::rangeEffect122) ? kRangeEffect122 : kRangeEffect126];
}

bool IsTypeFourOrFive(std::uint8_t type) { return type == kFighterType || type == kAttackerType5; }

// The attacker leaves the target: engagement and mission target dropped, unless its order keeps
// the engagement.
std::int32_t Refuse(Unit& unit) {
    if (!(unit.confirmedOrder.orderWord & kKeepEngagement)) Disengage(unit);
    return 0;
}

// An aircraft's flight after its attack: on air-combat figures against ground targets and aircraft
// already fighting; a type-5 attacker meeting a fighter that is not yet fighting only marks it.
void SetAirCombatFlight(World& world, Unit& attacker, const UnitClass& c, const Unit& target) {
    // A target without a class counts as type 0, so it takes the path to the air-combat figures
    // below.
    const UnitClass* tc = UnitClassOf(target);
    const std::uint8_t targetType = tc ? tc->unitType : 0;
    const bool grounded = IsGroundedAircraft(target);
    if (!grounded && IsTypeFourOrFive(targetType) && !(target.unitFlags & kUnitAirEngaged)) {
        // A type-5 target counts as a fighter only while it is dogfighting itself. Two type-5
        // aircraft that are not yet fighting therefore leave the attacker's flags as they were.
        const bool fighterMet = targetType == kFighterType || (target.unitFlags & kUnitDogfighting);
        if (fighterMet && c.unitType == kAttackerType5) attacker.unitFlags |= kUnitDogfighting;
        return;
    }
    attacker.unitFlags |= kUnitAirEngaged;
    ComputeAirCombatFigures(world, attacker, c);
}

}  // namespace

// ---- Kind and range of an attack ----

std::int32_t AttackKindAgainst(const World& world, const Unit& attacker, const Unit& target) {
    // The order of the tests decides the kind. An air attacker is settled first and so never gets
    // assault or direct fire, and area fire comes before the assault on a protected hex. Airborne
    // targets and submarines cannot be bombarded: against them an area-fire weapon falls through
    // to the other kinds.
    const UnitClass* c = UnitClassOf(attacker);
    const bool shielded = IsAirborne(target) || target.queueIndex == kSubmarineCategory;
    const bool areaFire = c && HasAreaFire(*c) && !shielded;
    if (attacker.queueIndex == kAirCategory) return areaFire ? kBombardment : kAirAttack;
    if (areaFire) return kBombardment;
    if (target.queueIndex == kArmyCategory && !(target.unitFlags & kUnitFacility)) {
        const Hex* hex = HexAtPacked(world, target.PackedPosition());
        if (hex && IsProtectedHex(world, *hex)) return kAssault;
    }
    return kDirectFire;
}

float WeaponReach(const World& world, std::uint8_t ownerSlot, const UnitClass& c, int category) {
    float r = c.ranges[category & 3];
    // A class without a range against this category must stay at 0, so it leaves before widening.
    if (r == 0.0f) return r;
    if (WidensRangeAgainst(c, category)) r = WidenedWeaponRange(world, r);
    // The region's range effect counts only against army and navy targets. Slot 0 has no region to
    // take an effect from and gets the plain range.
    if (ownerSlot != 0 && HasAreaFire(c) && (category == 0 || category == 2)) r = r * RangeEffect(world, ownerSlot, c);
    return r;
}

float RangeFraction(const World& world, float reach, std::int32_t distance) {
    // Distances 0 and 1 both need just 1 unit of range; each further hex needs hexScale more. With
    // hexScale 10 and reach 25, n is 26: distance 1 gives 26/26 = 1, distance 3 needs 21 and gives
    // 6/26 = 0.23, and distance 4 needs 31 and gives 0. A reach of 0 makes n 1, which still covers
    // distances 0 and 1. The products are 64-bit so that a long distance cannot overflow.
    const std::int64_t steps = distance != 0 ? std::int64_t(distance) - 1 : 0;
    const std::int64_t need = steps * world.mapHeader.hexScale + 1;
    // A range beyond what the counter holds reaches every hex of the map.
    const std::int64_t n = reach != 0.0f ? (reach < 1e9f ? TruncateToInt64(reach) : std::int64_t(1e9)) + 1 : 1;
    if (n < need || n <= 0) return 0.0f;
    return float(n - need + 1) / float(n);
}

float WeaponRangeRatio(const World& world, const Unit& attacker, const Unit& target) {
    const UnitClass* known = UnitClassOf(attacker);
    if (!known) return 0.0f;
    // An aircraft on the ground is shot at with the range against army units, not the one against
    // aircraft.
    const std::int32_t targetKind = IsGroundedAircraft(target) ? 0 : (target.queueIndex & 3);
    const std::int32_t distance = HexDistanceBetween(world, attacker.PackedPosition(), target.PackedPosition());
    return RangeFraction(world, WeaponReach(world, attacker.ownerSlot, *known, targetKind), distance);
}

// ---- What the local player sees of a fight ----

bool LocalPlayerSeesHex(const World& world, std::uint32_t packedHex) {
    // Without a visibility map or with fog of war off, every hex counts as seen, even one that
    // does not exist; the check for a missing hex comes after.
    if (!world.visibilityMap || !(world.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) return true;
    const Hex* hex = HexAtPacked(world, packedHex);
    if (!hex) return false;
    return SharedSightOfHex(world, world.localRegion, HexIndexOf(world, *hex)) != 0;
}

void NoteCombatHex(World& world, std::uint8_t firstSlot, std::uint8_t secondSlot, std::uint32_t packedHex) {
    const std::int32_t local = world.simulation.localSlot;
    if (local == firstSlot || local == secondSlot) world.simulation.lastCombatHex = packedHex;
}

// ---- The engagement ----

std::int32_t Unit::BeginCombat(Unit* target) {
    World& world = TheWorld();
    // Each refusal goes through Refuse, so a failed check also drops the old engagement unless the
    // order keeps it. The pointer test must come first, as the others read the target.
    if (!target || IsDestroyed(*target) || target->classId == 0 || !IsActive(*target) || IsCarried(*target))
        return Refuse(*this);
    Unit& t = *target;
    const UnitClass* known = UnitClassOf(*this);
    const Region* own = world.RegionAtSlot(ownerSlot);
    if (!known || !UnitClassOf(t) || !own) return Refuse(*this);
    const UnitClass& c = *known;
    CurrentCombatContext(*this);
    CurrentCombatContext(t);

    const std::int32_t kind = AttackKindAgainst(world, *this, t);
    // An aircraft with a home hex is judged from that base rather than from where it flies; this
    // hex feeds both the hostility and the bombardment check.
    const std::uint32_t referenceHex =
        movementType == kAirMovement && confirmedOrder.homeHex != 0 ? confirmedOrder.homeHex : PackedPosition();
    const std::uint32_t targetHex = t.PackedPosition();
    if (!own->IsUnitHostileAt(t, referenceHex, targetHex)) return Refuse(*this);
    if (kind == kBombardment && !own->MayBombardAt(t, referenceHex, targetHex)) return Refuse(*this);

    const float ratio = WeaponRangeRatio(world, *this, t);
    const bool sees = (unitFlags & kUnitMissile) || own->CanSeeUnit(t);
    // Written as a negated comparison so that an undefined ratio is refused too. Missiles need no
    // sight of the target.
    if (!(ratio > 0.0f) || !sees) return Refuse(*this);

    // The link must be set before the shots, because PlayAttackEffect takes its target point from
    // it afterwards.
    linkedUnit = t.Handle();
    std::int32_t result;
    if (kind == kBombardment) {
        // The whole hex is hit first, then the chosen target once more at the full ratio if it
        // still stands. A bombardment counts as made whatever the single shots achieve, while the
        // other kinds are refused on a result of 0.
        AttackHexUnits(targetHex, ratio);
        if (!IsDestroyed(t)) ResolveCombat(&t, kBombardment, ratio);
        result = 1;
    } else {
        result = ResolveCombat(&t, kind, ratio);
        if (result == 0) return Refuse(*this);
    }
    // A missile stops here: it spends no supplies, gains no experience and gets no cooldown.
    if (unitFlags & kUnitMissile) return result;
    PlayAttackEffect(kind);
    if (IsTypeFourOrFive(c.unitType) && !HasAreaFire(c)) SetAirCombatFlight(world, *this, c, t);
    return result;
}

void Unit::AttackHexUnits(std::uint32_t packedHex, float weight) {
    World& world = TheWorld();
    // Recorded before the weight test, so the hex is kept even when no shot follows;
    // PlayAttackEffect falls back on it when the linked unit is gone.
    engagedHex = packedHex;
    if (!(weight > 0.0f)) return;
    const Hex* hex = HexAtPacked(world, packedHex);
    if (!hex) return;
    float w = weight;
    int hits = 0;
    // The next link is read before each shot: a shot may destroy the unit and take it off the chain.
    for (Unit* unit = FirstUnitOnHex(world, *hex); unit;) {
        Unit* next = NextUnitOnHex(*unit);
        const bool eligible = unit->queueIndex != kSubmarineCategory && !IsDestroyed(*unit) && unit->classId != 0 &&
                              IsActive(*unit) && !IsCarried(*unit) && !IsAirborne(*unit);
        if (eligible) {
            ResolveCombat(unit, kBombardment, w);
            // The weight shrinks after each of the first four hits and then holds. Starting from
            // 1.0 the shots carry 1, 0.8, 0.64, 0.512, and 0.4096 from the fifth on.
            if (++hits <= 4) w = w * 0.8f;
        }
        unit = next;
    }
    // The complex takes the weight left over from the chain: the full weight if no unit was hit,
    // 0.64 of it after two hits.
    if (Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot)) ResolveCombat(complex, kBombardment, w);
}

void Unit::PlayAttackEffect(std::int32_t attackKind) {
    World& world = TheWorld();
    confirmedOrder.orderWord |= kHasAttacked;
    unitFlags &= ~kUnitLanded;
    const UnitClass* known = UnitClassOf(*this);
    if (!known) return;
    const UnitClass& c = *known;

    const Unit* engaged = linkedUnit.get();
    const std::uint32_t point = engaged ? engaged->PackedPosition() : engagedHex;
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    if (point != 0) {
        const HexCoord p = HexCoord::FromPacked(point);
        const float bearing = kHexDirectionBearings[DirectionTowardUnit(shape, x, y, std::int16_t(p.x), std::int16_t(p.y))];
        if (c.classFlags & Flag::turret) {
            // The turret angle is relative to the hull. One correction is enough while bearing and
            // facing each lie within a single turn: an eighth less three quarters is minus five
            // eighths, which becomes three eighths.
            float turret = bearing - facing;
            if (turret < 0.0f) turret = turret + kFacingFullTurn;
            else if (turret > kFacingFullTurn) turret = turret - kFacingFullTurn;
            targetHeading = turret;
        } else {
            aimAngle = bearing;
        }
        if (ownerSlot == world.simulation.localSlot || LocalPlayerSeesHex(world, point)) {
            const Hex* pointHex = HexAtPacked(world, point);
            // Sound 1 is for bombardment, 2 for fire on an aircraft category unit, 0 for the rest,
            // including a target that is gone.
            const int soundKind = attackKind == kBombardment ? 1 : engaged && engaged->queueIndex == kAirCategory ? 2 : 0;
            const std::uint8_t side = engaged ? engaged->ownerSlot : pointHex ? pointHex->ownerSlot : 0;
            TheSimulationServices().PlayMilitarySound(c.soundNumbers[soundKind], ownerSlot, side, point);
            NoteCombatHex(world, ownerSlot, side, point);
            MapView::AddOverlaySprite(point, engaged ? engaged->markerOffset[0] : 0.0f,
                                      engaged ? engaged->markerOffset[1] : 0.0f, kFlashA, kFlashB, kFlashC,
                                      kAttackFlashColour, 1.0f);
        }
    }

    // An area-fire weapon firing beyond its reach spends more supplies.
    float m = 1.0f;
    if (attackKind == kBombardment) {
        const std::int32_t distance = HexDistanceBetween(world, PackedPosition(), point);
        float r = c.ranges[0];
        if (r != 0.0f && WidensRangeAgainst(c, 0)) r = WidenedWeaponRange(world, r);
        const std::int32_t hexScale = world.mapHeader.hexScale;
        // This reach leaves out the region's range effect, so the surcharge falls on hexes beyond
        // the untaught range. With range 25 and hexScale 10 it is 2: distance 3 costs the normal
        // amount, and from distance 4 an effect of 1.2 makes m 1.44.
        const std::int64_t reach = hexScale > 0 ? TruncateToInt64(r / float(hexScale)) : 0;
        if (distance > reach + 1) {
            const float t = RangeEffect(world, ownerSlot, c);
            m = t * t;
        }
    }

    // With 0.5 supplies per strength, strength 10 and m = 1, a shot costs 4.95; the stock is held
    // at 0 when it cannot cover the cost.
    supply = supply - c.supplyPerStrength * strength * 0.99f * m;
    if (supply < 0.0f) supply = 0.0f;
    unitFlags &= ~kUnitFullySupplied;

    if (equipment < 1.0f) equipment = equipment + 0.001f;
    if (condition < 1.0f) condition = condition + 0.01f;
    // Growth is by multiplication, so a readiness of 0 stays 0, unlike the two ratings above,
    // which rise by fixed steps.
    if (readiness < 1.0f) readiness = readiness * 1.005f;
    // Must follow the changes to supply and ratings, so that the values are computed from the new
    // figures.
    ComputeCombatValues(*this);

    if (c.missileSupplies == 0.0f && c.cargoCapacity == 0) {
        cooldown = 0;
        return;
    }
    // Bombardment by anything but aircraft quadruples the wait; m lengthens it further for fire
    // beyond the normal reach.
    const float slowdown = attackKind == kBombardment && queueIndex != kAirCategory ? 4.0f : 1.0f;
    cooldown = ReloadMinutes(world, *this, c, m, slowdown);
}

std::uint8_t ReloadMinutes(const World& world, const Unit& unit, const UnitClass& c, float m, float slowdown) {
    // Better ratings shorten the wait. Quality and readiness 0.9 with equipment 0 give 35;
    // condition 1 takes off 9, leaving 26, and reaction 10 halves that to 13 when m is 1.
    float t = 35.0f / RootOrZero(unit.quality + 0.1f) / RootOrZero(unit.readiness + 0.1f) / Root4(unit.equipment + 1.0f);
    t = (t - unit.condition * 9.0f) / (1.0f + 0.1f * float(std::min<std::uint8_t>(c.reaction, 10))) * m;
    // The floor comes before the slowdown and the weather, so a bombardment slowed by 4 waits at
    // least 8 minutes, or 16 in bad weather.
    t = std::max(t, 2.0f);
    if (slowdown != 1.0f) t = t * slowdown;
    if (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) {
        const Hex* here = HexAtPacked(world, unit.PackedPosition());
        if (here && (here->Weather() & (0x1 | Hex::kSnowCover | Hex::kWetGround))) t = t * 2.0f;
    }
    // An endless or undefined wait (a unit without ratings) counts as the longest.
    return std::uint8_t(t < float(kMaxReload) ? TruncateToInt32(t) : kMaxReload);
}

std::uint8_t ReloadOnArrival(const World& world, const Unit& unit, const UnitClass& c) {
    // The same test as in PlayAttackEffect: a class with neither missile supplies nor cargo room
    // has no reload.
    if (c.missileSupplies == 0.0f && c.cargoCapacity == 0) return 0;
    switch (unit.queueIndex & 3) {
        case kAirCategory: return unit.cooldown;
        case kNavyCategory:
        // The sum is taken in 32 bits and capped before narrowing, so 249 becomes 250 instead of
        // wrapping.
        case kSubmarineCategory: return std::uint8_t(std::min<std::int32_t>(unit.cooldown + 2, kMaxReload));
        // Army units drop their old cooldown for a fresh wait at half length, still subject to the
        // 2-minute floor and the weather.
        default: return ReloadMinutes(world, unit, c, 0.5f, 1.0f);
    }
}

}  // namespace vt
