// One exchange of fire: the attacker's hit on the target from the two combat contexts, the losses
// it causes, the answer of the target's region to a unit that was not at war with it, and then the
// survivor's shock (disruption, retreat, morale, experience, a city's people) or the destroyed
// target's news, region events and the attacker's gains. Only the attacker fires; the target fires
// back in its own minute update.
#include <algorithm>

#include "mapview/map_view.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/command_services.h"
#include "sim/hex_scan.h"
#include "sim/simulation_services.h"
#include "sim/unit_cost.h"
#include "units/city_class.h"
#include "units/combat_context.h"
#include "units/combat_effects.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint8_t kArmyCategory = 0;
constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kNavyCategory = 2;
constexpr std::uint8_t kBomberType = 1;  // UnitClass::unitType that takes bombardment and fire apart

// Unit::unitFlags of the air engagement (see the engagement).

constexpr int kStackedWithoutPenalty = 7;
constexpr int kRetreatToleranceOption = 8;
constexpr std::uint32_t kAttackedByCombat = 3;  // Region::ReactToAttack: a unit fired on ours
constexpr float kGrievanceLimit = 0.65f;

// News templates.
constexpr std::uint32_t kNewsAllyFacilityHit = 124;
constexpr std::uint32_t kNewsNeutralUnitHitAtHome = 125;
constexpr std::uint32_t kNewsNeutralFacilityHit = 126;
constexpr std::uint32_t kNewsFacilityHit = 144;
constexpr std::uint32_t kNewsLinkFacilityDestroyed = 145;
constexpr std::uint32_t kNewsFacilityDamaged = 364;
constexpr std::uint32_t kNewsNeutralUnitHitAbroad = 379;
constexpr std::uint32_t kNewsAllyUnitHit = 380;
constexpr std::uint32_t kNewsEnemyDestroyed = 399;
constexpr std::uint32_t kNewsMissileDestroyed = 408;
constexpr std::uint32_t kNewsBaseDestroyed = 451;
constexpr std::uint32_t kNewsBaseDestroyedToAll = 452;
constexpr std::uint32_t kNewsIndustryDestroyed = 453;
constexpr std::uint32_t kNewsIndustryDestroyedToAll = 454;
constexpr std::uint32_t kNewsCityDestroyed = 455;
constexpr std::uint32_t kNewsCityDestroyedToAll = 456;
constexpr std::uint32_t kNewsUnitLost = 459;

// Region events for the computer players.
constexpr std::int32_t kEventArmyContact = 2;
constexpr std::int32_t kEventArmyThreat = 4;
constexpr std::int32_t kEventNavalThreat = 7;
constexpr std::int32_t kEventAirThreat = 11;
constexpr std::int32_t kEventValue = 4;
constexpr std::int32_t kArmyEventAmount = 1500;
constexpr std::int32_t kLargeEventAmount = 10000;

constexpr std::uint32_t kDestroyedFlashColour = 0xBFFFFFFFu;
constexpr std::uint32_t kDestroyedFlashB = 16, kDestroyedFlashC = 100;

bool IsAtWar(const Region& region, std::uint8_t slot) { return region.confirmedState.atWarSet.Has(slot); }

// Allied and not at war.
bool IsAlly(const Region& region, std::uint8_t slot) {
    return region.confirmedState.alliedSet.Has(slot) && !IsAtWar(region, slot);
}

// The target type the attacker's values are read for: a grounded aircraft is a land target; an
// aircraft in an attack (or a type-5 aircraft caught dogfighting) answers as a lighter type.
int TargetTypeOf(const Unit& target, const UnitClass& targetClass) {
    int t = targetClass.unitType;
    // This test comes first, so an aircraft on the ground is type 0 whatever its engagement flags
    // say.
    if (IsGroundedAircraft(target)) return 0;
    if (t == 4 || t == 5) {
        // Being engaged wins over dogfighting: a type 5 aircraft with both flags answers as 3,
        // with dogfighting alone as 4. The result indexes CombatContext::attack.
        if (target.unitFlags & kUnitAirEngaged) return 3;
        if (t == 5 && (target.unitFlags & kUnitDogfighting)) return 4;
    }
    return t;
}

// Units of the attacker's category stacked on its hex, the attacker included.
int StackedUnits(const World& world, const Unit& attacker) {
    const Hex* hex = HexAtPacked(world, attacker.PackedPosition());
    // The hex's category mark saves walking the chain when no unit of this category is there. A
    // result of 0 means no stacking penalty.
    if (!hex || !hex->HasUnitOfCategory(attacker.queueIndex)) return 0;
    int n = 0;
    for (const Unit* unit = FirstUnitOnHex(world, *hex); unit; unit = NextUnitOnHex(*unit)) {
        if (unit->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) continue;
        n += unit->classId != 0 && IsActive(*unit) && unit->queueIndex == attacker.queueIndex;
    }
    return n;
}

// The strength below which a unit of the class is destroyed.
float DestructionThreshold(const UnitClass& c) {
    // The wholeUnits flag is tested before the facility, so a class without it is lost below 2
    // even when it is a facility. With the flag, a unit at 0.15 is destroyed while a facility at
    // 0.15 still stands.
    if (!(c.classFlags & Flag::wholeUnits)) return 2.0f;
    return c.IsFacility() ? 0.01f : 0.2f;
}

// The hex's people as its owner's figures count them while a game runs.
float CityPopulation(const World& world, const Hex& hex, bool running) {
    const std::int32_t index = HexIndexOf(world, hex);
    if (index < 0 || !world.hexPopulation) return 0.0f;
    const std::uint32_t decoded = world.hexPopulation[index].Population();
    const Region* owner = world.RegionAtSlot(hex.ownerSlot);
    // Without an owner there are no regional figures to adjust by, so the stored count is returned
    // as it is.
    return owner ? AdjustedHexPopulation(decoded, *owner, running, PopulationGrouping::kDivideFirst) : float(decoded);
}

// A city loses `killed` people: its owner counts the casualties and loses approval by their share
// of its people; the hex and (while a game runs) the hex owner's figures shrink by them.
void KillCityPeople(World& world, const Hex& hex, Region* cityOwner, float killed, bool running) {
    if (cityOwner) {
        // The share stops at 1, so one strike at most halves approval; killing a tenth of the
        // people multiplies it by 0.95. The comparison also keeps a refpopulation of 0 from
        // becoming the divisor.
        const float share = killed >= cityOwner->refpopulation ? 1.0f : killed / cityOwner->refpopulation;
        cityOwner->AddCivilianCasualties(killed);
        cityOwner->civapproval = (1.0f - share * 0.5f) * cityOwner->civapproval;
    }
    const std::int32_t index = HexIndexOf(world, hex);
    if (index < 0 || !world.hexPopulation) return;
    HexWord& word = world.hexPopulation[index];
    // This can go negative, because the killed figure may come from the adjusted count while the
    // hex stores the plain one. The sign decides below how the loss is split, so it must not be
    // clamped before that.
    float left = float(word.Population()) - killed;
    Region* hexOwner = world.RegionAtSlot(hex.ownerSlot);
    if (running && hexOwner) {
        hexOwner->refpopulation = hexOwner->refpopulation - killed;
        if (left >= 0.0f) {
            hexOwner->mapPopulation = hexOwner->mapPopulation - killed;
        } else {
            // The hex gives up only what it held, and the excess comes off the owner's population.
            // With 100 people stored and 120 killed, left is -20: mapPopulation drops by 100 and
            // population by 20, while refpopulation has already dropped by 120.
            hexOwner->population = hexOwner->population + left;
            hexOwner->mapPopulation = hexOwner->mapPopulation - (killed + left);
        }
    }
    // A hex never holds fewer than no people, whether or not a game runs.
    if (!(left > 0.0f)) left = 0.0f;
    // The count is stored unsigned, so a negative value must be cleared before the conversion. The
    // fraction is cut off, not rounded.
    word.SetPopulation(std::uint32_t(TruncateToInt64(left)));
}

// Whether the target's region holds the attacker's fire justified: the attacker is one it would
// itself fire on from the target's side.
bool AttackJustified(const Region& targetRegion, const Unit& attacker, std::uint32_t targetReferenceHex,
                     std::int32_t kind) {
    const std::uint8_t a = attacker.ownerSlot;
    // Fire from slot 0 or from the region itself is not justified, whatever the hostility tests
    // would say.
    if (a == 0 || a == targetRegion.slotIndex) return false;
    const std::uint32_t attackerHex = attacker.PackedPosition();
    if (!targetRegion.IsUnitHostileAt(attacker, targetReferenceHex, attackerHex)) return false;
    // Bombardment needs a second permission on top of hostility; the other kinds pass on hostility
    // alone.
    return kind != kBombardment || targetRegion.MayBombardAt(attacker, targetReferenceHex, attackerHex);
}

// Whether the local player is shown the destruction of `target`.
bool LocalPlayerSeesLoss(const World& world, const Unit& target) {
    if (LocalPlayerSeesHex(world, target.PackedPosition())) return true;
    const std::int32_t local = world.simulation.localSlot;
    // A negative local slot means there is no local region to hide the loss from, so it is shown.
    // The slot is cast to 8 bits further down only after IsValidSlot has accepted it.
    if (local < 0 || local == target.ownerSlot) return true;
    if (!SlotSet::IsValidSlot(local)) return false;
    if (target.spottedBy.Has(std::uint8_t(local))) return true;
    const Region* region = world.localRegion;
    if (!region) return false;
    const SlotSet& shared = region->SharedSightings();
    // Either the victim's region shares its sightings with the local region, or one of the sharing
    // regions has spotted the target.
    return shared.Has(target.ownerSlot) || target.spottedBy.Intersects(shared);
}

}  // namespace

// Returns 1 when a shot was resolved and 0 when nothing was fired: no target, a target already
// destroyed, a missing class or no attack value against it. The order matters: damage is worked
// out from both contexts before losses are applied, the target region answers next, and only then
// do the survivor and destroyed paths part. Destroy comes last because the news, events and
// effects before it still read the target.
std::int32_t Unit::ResolveCombat(Unit* target, std::int32_t attackKind, float rangeRatio) {
    World& world = TheWorld();
    if (!target || IsDestroyed(*target)) return 0;
    Unit& t = *target;
    const std::uint32_t targetHex = t.PackedPosition();
    // Noted before the class and attack value checks, so engagedHex changes even when the call
    // then returns 0.
    engagedHex = targetHex;
    const UnitClass* attackerClass = UnitClassOf(*this);
    const UnitClass* targetClass = UnitClassOf(t);
    if (!attackerClass || !targetClass) return 0;
    const UnitClass& ac = *attackerClass;
    const UnitClass& tc = *targetClass;
    const std::uint8_t a = ownerSlot;
    const std::uint8_t d = t.ownerSlot;

    // An aircraft is judged by its home hex when it has one, not by where it was hit. Only the
    // justification test uses this; damage, news and effects use the actual hex.
    const std::uint32_t targetReference =
        t.movementType == kAirMovement && t.confirmedOrder.homeHex != 0 ? t.confirmedOrder.homeHex : targetHex;

    const int type = TargetTypeOf(t, tc);
    std::int32_t kind = attackKind;
    // Only direct fire turns into an assault; air attack and bombardment keep their kind on
    // protected ground. The new kind selects both the attacker's assaultAttack and the target's
    // fourth defence figure.
    if (kind == kDirectFire && tc.category == kArmyCategory && !tc.IsFacility()) {
        const Hex* hex = HexAtPacked(world, targetHex);
        if (hex && IsProtectedHex(world, *hex)) kind = kAssault;
    }

    const CombatContext& own = CurrentCombatContext(*this);
    float v = kind == kAssault ? own.assaultAttack : type < 8 ? own.attack[type] : 0.0f;
    // Leaving here means no losses, no news and no diplomatic answer, so a weapon useless against
    // this type does not count as an attack.
    if (v == 0.0f) return 0;

    const int stacked = StackedUnits(world, *this);
    // Beyond seven units the stack shares the fire of seven: with 14 on the hex, each attacks at
    // 7/14, half its value.
    if (stacked > kStackedWithoutPenalty) v = (float(kStackedWithoutPenalty) / float(stacked)) * v;
    // Bombardment gets weaker as the target thins out: at half its default size, the attack is
    // multiplied by 0.5 x 0.6 = 0.3.
    if (kind == kBombardment) v = (t.strength / DefaultUnitSize(tc, world.worldMarket)) * 0.6f * v;
    if (!(tc.classFlags & Flag::missileImmune) && (unitFlags & kUnitMissile)) {
        // A class with both kinds gets the factor 5, as this test comes first.
        if (ac.classFlags2 & Flag2::missileKind40000) v = v * 5.0f;
        else if (ac.classFlags2 & Flag2::missileKind20000) v = v * 10.0f;
    }

    // The mask keeps the index inside the four defence figures.
    const float w = CurrentCombatContext(t).defence[kind & 3];
    float ratio = rangeRatio;
    // Signature matters only for shots below full effect. At signature 70 the factor is 80/80 = 1;
    // at 30 it is 2, so a ratio of 0.4 becomes 0.8; at 150 it is 0.5 and 0.4 becomes 0.2. The
    // result never rises above 1.
    if (ratio < 1.0f) ratio = std::min(1.0f, (80.0f / (float(tc.signature) + 10.0f)) * ratio);

    // Taking the root makes losses grow more slowly than the attack. An attack of 200 on strength
    // 10 with defence 50 puts 200 x 10 / 50 x 0.1 = 4 under the root, and the range ratio then
    // scales the result.
    float damage = RootOrZero((v * t.strength) / w * 0.1f) * ratio;
    float cap = t.strength;
    // Without area fire an attacker removes at most its own strength, or ten times that for a
    // wholeUnits class. An attacker of strength 3 takes at most 3 from a target of 20, while area
    // fire is limited only by what the target has.
    if (!(ac.classFlags & Flag::areaFire))
        cap = std::min(cap, (ac.classFlags & Flag::wholeUnits) ? 10.0f * strength : strength);
    // Facility damage shrinks with the strength left: at 0.2 the hit is multiplied by 0.225. The
    // small constant lets a nearly ruined facility still lose something. This precedes the cap,
    // which therefore still holds.
    if (tc.IsFacility() && damage > 0.0f) damage = (t.strength + 0.025f) * damage;
    damage = std::min(damage, cap);
    if (damage > 0.0f) t.ApplyLosses(damage);
    // Read after the losses, so it judges the remaining strength. Everything below depends on this
    // one result.
    const bool destroyed = t.strength < DestructionThreshold(tc);

    Region* attackerRegion = world.RegionAtSlot(a);
    Region* targetRegion = world.RegionAtSlot(d);
    NewsServices& news = TheNewsServices();

    // The target's region answers fire from a region it is not at war with.
    if (!tc.IsMissile() && targetRegion && a != d && !IsAtWar(*targetRegion, a)) {
        const Hex* hex = HexAtPacked(world, targetHex);
        const std::uint8_t groundOwner = hex ? hex->ownerSlot : 0;
        // An ally only gets a message; the ReactToAttack call and the grievance below are for
        // regions that are neither allied nor at war.
        if (IsAlly(*targetRegion, a)) {
            if (tc.IsFacility()) news.Post(*targetRegion, d, kNewsAllyFacilityHit, t.classId, targetHex, a);
            else news.Post(*targetRegion, d, kNewsAllyUnitHit, t.unitId, groundOwner, a);
        } else {
            const bool atHome = groundOwner == d;
            // ReactToAttack is called only when the target stood on its own region's ground, as
            // the short-circuit skips it abroad. A nonzero answer ends the matter without
            // grievance or news.
            if (!atHome || targetRegion->ReactToAttack(a, kAttackedByCombat, movementType) == 0) {
                if (AttackJustified(*targetRegion, *this, targetReference, kind)) {
                    float& grievance = targetRegion->grievance[a];
                    // The limit decides whether to add, not where the sum stops: 0.64 still
                    // becomes 0.68, and after that nothing more is added. A hit that is justified
                    // but not fatal changes nothing.
                    if (destroyed && grievance < kGrievanceLimit) grievance = grievance + 0.04f;
                } else if (!atHome) {
                    news.Post(*targetRegion, d, kNewsNeutralUnitHitAbroad, t.unitId, groundOwner, a);
                } else if (tc.IsFacility()) {
                    news.Post(*targetRegion, d, kNewsNeutralFacilityHit, t.classId, targetHex, a, a);
                } else {
                    news.Post(*targetRegion, d, kNewsNeutralUnitHitAtHome, a, a);
                }
            }
        }
    }

    const bool running = GameUiMode() == kGameUiRunning;
    if (!destroyed) {
        // A surviving missile takes no shock and leaves before the recomputation at the end of
        // this branch.
        if (tc.IsMissile()) return 1;
        if (!tc.IsFacility()) {
            // Shock follows the ratio of attack to defence, not the losses, so range does not
            // soften it. At q = 2, fire other than bombardment adds 0.2 damage, or 0.1 for the
            // bomber type.
            const float q = v / w;
            if (kind == kBombardment) {
                t.damage = t.damage + (tc.unitType == kBomberType ? RootOrZero(q) * 0.33333334f : q * 0.16666667f);
            } else {
                t.damage = t.damage + (tc.unitType == kBomberType ? q * 0.05f : q * 0.1f);
                const float tolerance = float(t.confirmedOrder.Option(kRetreatToleranceOption)) * 0.25f;
                // The unit withdraws once damage passes a quarter of option plus readiness: option
                // 1 with readiness 1 gives 0.5. Bombardment does not reach this test, so its
                // damage only builds up until another kind of fire triggers the retreat.
                if (t.damage > tolerance + t.readiness * 0.25f && !(t.unitFlags & kUnitNeverExempt)) {
                    t.Retreat(PackedPosition());
                    t.readiness = t.readiness * 0.9f;
                }
            }
            // Each hit wears away one point of fortification, which lowers the defence factor by
            // 0.01 when the context is next worked out.
            if (t.fortification > 0) --t.fortification;
            t.readiness = t.readiness * 0.995f;
            if (kind == kBombardment) {
                if (t.equipment < 0.25f) t.equipment = t.equipment + 0.0005f;
            } else {
                // The unqualified equipment is the attacker's, so the target gains more from a
                // poorly equipped enemy: 0.002 against 0, but 0.001 against 1.
                t.equipment = t.equipment + 0.002f / (equipment + 1.0f);
                if (damage > 1.0f) {
                    t.equipment = t.equipment + 0.004f / (equipment + 1.0f);
                    t.readiness = t.readiness * 0.99f;
                }
            }
        } else {
            const Hex* hex = HexAtPacked(world, targetHex);
            if (hex && (tc.classFlags2 & Flag2::city)) {
                const float people = CityPopulation(world, *hex, running);
                // For a city the damage figure serves as the share of people killed: 0.1 kills a
                // tenth. The count is read again for GradeCity because this call has just lowered
                // it.
                KillCityPeople(world, *hex, targetRegion, people * damage, running);
                if (IsCityClass(tc)) GradeCity(world, t, targetRegion, *hex, CityPopulation(world, *hex, running));
            }
            if (targetRegion) {
                news.Post(*targetRegion, d, kNewsFacilityHit, t.classId, targetHex);
                news.Post(*targetRegion, d, kNewsFacilityDamaged, t.classId);
            }
        }
        // Clamped only after the retreat test, which has to see the full sum.
        t.damage = std::min(t.damage, 1.0f);
        t.unitFlags &= ~kUnitUpdatedThisMinute;
        MakeUnitQueueEntryDue(t);
        // Strength, readiness and fortification have changed, so the combat values must be
        // refreshed before the next shot uses them.
        ComputeCombatValues(t);
        return 1;
    }

    // ---- The target is destroyed ----
    if (tc.IsMissile()) {
        if (attackerRegion) news.Post(*attackerRegion, a, kNewsMissileDestroyed);
    } else if (!tc.IsFacility()) {
        // Only units count towards kills and killScore; missiles and facilities do not.
        ++kills;
        if (attackerRegion) attackerRegion->killScore += t.killValue;
        if (targetRegion) news.Post(*targetRegion, d, kNewsUnitLost, t.unitId, targetHex);
        if (attackerRegion) news.Post(*attackerRegion, a, kNewsEnemyDestroyed, t.classId);
        // An attacker its victim never saw is reported where the victim fell.
        const std::uint32_t eventHex = d != a && targetRegion && !targetRegion->CanSeeUnit(*this) ? targetHex
                                                                                                 : PackedPosition();
        // The attacker's category, not the victim's, chooses the event sent to the victim's
        // region.
        switch (queueIndex) {
        case kArmyCategory:
            world.PostRegionEvent(d, kEventArmyContact, kArmyEventAmount, eventHex, kEventValue, nullptr);
            world.PostRegionEvent(d, kEventArmyThreat, kArmyEventAmount, eventHex, kEventValue, nullptr);
            break;
        case kAirCategory:
            // An air kill is reported only when the two regions are at war, while army and naval
            // kills are reported regardless.
            if (targetRegion && IsAtWar(*targetRegion, a))
                world.PostRegionEvent(d, kEventAirThreat, kLargeEventAmount, eventHex, kEventValue, nullptr);
            break;
        case kNavyCategory: {
            world.PostRegionEvent(d, kEventNavalThreat, kLargeEventAmount, eventHex, kEventValue, nullptr);
            if (world.gameSetup.effectiveDifficulty[0] > 1) {
                const HexMapShape shape = HexMapShape::Of(world.mapHeader);
                // At higher difficulty the same threat is also posted for the hexes around the
                // event, so the alarm covers an area rather than a single hex.
                for (int direction = kHexDirectionCount - 1; direction >= 0; --direction) {
                    const std::uint32_t around = HexNeighbour(shape, HexCoord::FromPacked(eventHex), direction).Packed();
                    world.PostRegionEvent(d, kEventNavalThreat, kLargeEventAmount, around, kEventValue, nullptr);
                }
            }
            break;
        }
        default:
            break;  // a submarine's kill stays unreported
        }
    } else {
        Hex* hex = HexAtPacked(world, targetHex);
        if (tc.classFlags2 & Flag2::city) {
            // The full count is passed here instead of a share by damage, since the whole city
            // falls.
            if (hex) KillCityPeople(world, *hex, targetRegion, CityPopulation(world, *hex, running), running);
            if (targetRegion) {
                news.Post(*targetRegion, d, kNewsCityDestroyed, targetHex);
                news.PostAlikeToAll(*targetRegion, kNewsCityDestroyedToAll, d, targetHex);
            }
        } else if (tc.classFlags2 & Flag2::base) {
            if (tc.aircraftCapacity != 0 && hex) {
                // The order of the tests decides for classes with several marks: a facility role
                // gives 0 even for a naval base, and a naval base gives 2 even when it also takes
                // aircraft.
                const std::int32_t baseKind = tc.facilityRole != 0                     ? 0
                                              : (tc.classFlags2 & Flag2::navalBase)   ? 2
                                              : (tc.classFlags & Flag::airBaseOrCarrier) ? 1
                                                                                        : 0;
                hex->DisposeReserveUnits(0, baseKind);
            }
            if (targetRegion) {
                news.Post(*targetRegion, d, kNewsBaseDestroyed, t.classId, targetHex);
                news.PostAlikeToAll(*targetRegion, kNewsBaseDestroyedToAll, d, t.classId, targetHex);
            }
        } else if (tc.classFlags2 & Flag2::industrial) {
            if (targetRegion) {
                news.Post(*targetRegion, d, kNewsIndustryDestroyed, t.classId, targetHex);
                news.PostAlikeToAll(*targetRegion, kNewsIndustryDestroyedToAll, d, t.classId);
            }
        } else if (tc.classFlags2 & Flag2::linear80) {
            // A linear facility has only the general message, with none addressed to its owner
            // separately.
            if (targetRegion) news.PostAlikeToAll(*targetRegion, kNewsLinkFacilityDestroyed, d, targetHex);
        }
        t.DestroyFacility(0);
    }

    // The attacker's gains, and its engagement and attack mission on the target end.
    equipment = equipment + 0.02f;
    // Readiness climbs by a tenth below 1 and by a hundredth from there on: 0.95 becomes 1.045,
    // and the next kill gives about 1.055.
    readiness = readiness < 1.0f ? readiness * 1.1f : readiness * 1.01f;
    // Must follow the two gains above, so that the attacker's next shot is worked out with them.
    ComputeCombatValues(*this);
    const UnitHandle victim = t.Handle();
    if (linkedUnit == victim) linkedUnit = UnitHandle::None();
    // Only the confirmed order is compared with the victim; a match clears the mission in the
    // pending order as well, so neither order carries it on.
    if (confirmedOrder.missionParameter == victim) {
        for (UnitOrder* order : {&confirmedOrder, &pendingOrder}) {
            order->missionParameter = UnitHandle::None();
            order->missionTarget = 0;
        }
    }

    // Has to run before Destroy, because it reads the target's position and who has spotted it.
    if (LocalPlayerSeesLoss(world, t)) {
        MapView::AddOverlaySprite(targetHex, t.markerOffset[0], t.markerOffset[1], 0, kDestroyedFlashB,
                                  kDestroyedFlashC, kDestroyedFlashColour, 1.0f);
        TheSimulationServices().PlayMilitarySound(tc.lossSound, a, d, targetHex);
        NoteCombatHex(world, a, d, targetHex);
    }
    // The returned loss goes into every unitsKilled tally of the attacker's region, each of them
    // rising by the same amount.
    const std::int32_t lost = t.Destroy(0);
    if (attackerRegion)
        for (std::int32_t& tally : attackerRegion->unitsKilled) tally += lost;
    return 1;
}

}  // namespace vt
