/*
 * Works out a unit's attack and defence figures from its class ratings, condition, terrain and
 * hex, and keeps them in a record that later shots reuse. CurrentCombatContext is the way in: it
 * creates the record when the unit has none and runs ComputeCombatContext while the unit's valid
 * bit is clear. The tests for airborne aircraft and protected ground and the range and distance
 * sums also serve other callers. Code that changes an input must clear the valid bit, or the old
 * figures stay in use.
 */
#include "units/combat_context.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;
using TFlag = TerrainType::TerrainFlag;

constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint32_t kAttackedBit = 0x8000;      // UnitOrder::orderWord: the unit has attacked
constexpr std::uint32_t kHalvedWhileMoving = 0x40000000;  // UnitClass::classFlags
// Unit::unitFlags bits that pair with terrain specialities; 0x10 is the shelter speciality.
constexpr std::uint32_t kShelterSpeciality = 0x10;
constexpr std::uint32_t kTerrainSpecialities = TFlag::kind2 | TFlag::kind4 | TFlag::kind8;
constexpr float kSpecialityFactor = 1.3f;
constexpr int kAttackEffectBase = 118;  // World::techEffects: attack by category from 118
constexpr int kDefenceEffectTop = 117;  // World::techEffects: defence of unit types 0 and 1 at 117, 116
constexpr float kWideRangeLimit = 400.0f;

bool HasWeatherRule(const World& world) {
    return (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0;
}

// The terrain speciality factor: 1.3 when the unit is trained for its ground, else 1.
float TerrainFactor(const World& world, const Unit& unit, const Hex* hex, const TerrainType* terrain) {
    // The two specialities do not add up: a unit that matches both shelter and terrain still gets
    // 1.3, not 1.69.
    if (hex && (unit.unitFlags & kShelterSpeciality) && IsProtectedHex(world, *hex)) return kSpecialityFactor;
    // Unit and terrain use the same bit positions for these specialities, so one AND of both words
    // with the mask finds a match.
    if (terrain && (terrain->terrainFlags & unit.unitFlags & kTerrainSpecialities)) return kSpecialityFactor;
    return 1.0f;
}

void ComputeCombatContext(Unit& unit, CombatContext& context) {
    World& world = TheWorld();
    Hex* hex = HexAtPacked(world, unit.PackedPosition());
    const TerrainType* terrain = hex && world.terrainTypes ? &world.terrainTypes[hex->TerrainIndex()] : nullptr;
    context.hex = hex;
    context.terrain = terrain;
    const UnitClass* unitClass = UnitClassOf(unit);
    // Without a class there are no ratings, so the figures are zeroed rather than left over from
    // an earlier computation.
    if (!unitClass) {
        std::memset(context.attack, 0, sizeof context.attack);
        std::memset(context.defence, 0, sizeof context.defence);
        context.assaultAttack = 0.0f;
        return;
    }
    const UnitClass& c = *unitClass;
    const float* effects = world.techEffects[unit.ownerSlot];
    const float f = TerrainFactor(world, unit, hex, terrain);

    float g = f;
    if ((unit.unitFlags & kUnitInMotion) && (c.classFlags & kHalvedWhileMoving)) g = g * 0.5f;
    // The mask keeps the index within the four effects 118 to 121; category 1, for example, reads
    // effect 119.
    g = effects[kAttackEffectBase + (unit.queueIndex & 3)] * g;
    // Multiplied from the left, the rating last and twice: ((G x value) x r) x r.
    for (int i = 0; i < 12; ++i) {
        // Ratings count by their square, so 20 gives four times the attack of 10. Floating-point
        // products depend on their grouping, so rearranging the expression can change the last
        // bits of the result.
        const float a = float(ClassCombatWord(c, i));
        context.attack[i] = g * unit.combatValueNow * a * a;
    }
    const float assault = float(c.attackValues[8]);
    context.assaultAttack = g * unit.combatValueNow * assault * assault;

    float d = f;
    if (!IsActive(unit)) d = d * 0.5f;
    // Fortification works as a percentage on top: 50 gives a factor of 1.5.
    d = (float(unit.fortification) * 0.01f + 1.0f) * d;
    if (c.unitType <= 1) d = effects[kDefenceEffectTop - c.unitType] * d;
    const bool air = unit.queueIndex == kAirCategory;
    const bool grounded = air && IsGroundedAircraft(unit);
    for (int k = 0; k < 4; ++k) {
        float value = d;
        int column = k;
        if (air) {
            // An aircraft on the ground defends with its fourth rating, except against
            // bombardment, which keeps the third. Aircraft get no ground factor, whether airborne
            // or not.
            if (grounded && k != kBombardment) column = 3;
        } else {
            value = GroundDefenceFactor(world, hex, terrain, k) * value;
        }
        const float w = float(c.defenceValues[column]);
        // Strength is added last, so a class with a rating of 0 still defends with its strength.
        // ResolveCombat divides by this figure.
        context.defence[k] = value * unit.combatValue * w * w + unit.strength;
    }
}

}  // namespace

float GroundDefenceFactor(const World& world, const Hex* hex, const TerrainType* terrain, int k) {
    float t = terrain ? terrain->defenceFactors[k] : 0.0f;
    if (hex) {
        const Unit* complex = LiveFacilityInSlot(world, *hex, kComplexSlot);
        const UnitClass* complexClass = complex ? UnitClassOf(*complex) : nullptr;
        if (complexClass && IsActive(*complex) && !IsCarried(*complex)) {
            t = std::max(t, float(complexClass->defenceValues[3]));
            // The tripling follows the max, so it also applies when the terrain's own factor is
            // the larger one.
            if ((complexClass->classFlags2 & Flag2::sheltering) && k == kAirAttack) t = t * 3.0f;
        }
        if (HasWeatherRule(world) && (hex->Weather() & (Hex::kSnowCover | Hex::kWetGround))) t = t * 2.0f;
    }
    // The floor is tested after the weather doubling: 0.2 alone counts as 1, but doubled by snow
    // it is 0.4 and stays 0.4.
    if (t < 0.3f) t = 1.0f;
    return t;
}

std::uint16_t ClassCombatWord(const UnitClass& unitClass, int index) {
    // The twelve words run through the attack values, the spare ninth rating and on into the
    // defence values, as the class record lays them out.
    static_assert(offsetof(UnitClass, combatRating9) == offsetof(UnitClass, attackValues) + 18);
    // Index 9 is therefore the spare rating, and 10 and 11 are the first two defence values. A
    // changed record layout stops the build here.
    static_assert(offsetof(UnitClass, defenceValues) == offsetof(UnitClass, attackValues) + 20);
    if (index < 0 || index >= 12) return 0;
    std::uint16_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(&unitClass) + offsetof(UnitClass, attackValues) + 2 * index,
                sizeof word);
    return word;
}

bool IsAirborne(const Unit& unit) {
    if (unit.queueIndex != kAirCategory) return false;
    if ((unit.confirmedOrder.orderWord & kAttackedBit) || (unit.unitFlags & kUnitInMotion)) return true;
    const UnitClass* c = UnitClassOf(unit);
    return c && c->group == kHoveringGroup && !(unit.unitFlags & kUnitLanded);
}

bool IsGroundedAircraft(const Unit& unit) { return unit.queueIndex == kAirCategory && !IsAirborne(unit); }

bool IsProtectedHex(const World& world, const Hex& hex) {
    if (hex.hexFlags & Hex::kSheltered) return true;
    return HasWeatherRule(world) && (hex.Weather() & 0x3) == 0x3;
}

float WidenedWeaponRange(const World& world, float r) {
    // The factor on r falls from s near zero to 1 at the limit. With s = 2, a range of 100 becomes
    // 100 x (2 - 0.25) = 175, plus hexSize[2].
    if ((world.gameSetup.ruleFlags & GameSetup::RuleFlag::norangemult) || !(r < kWideRangeLimit)) return r;
    const float s = world.simulation.hexSize[0];
    return r * (s - 0.0025f * r * (s - 1.0f)) + world.simulation.hexSize[2];
}

std::int32_t HexDistanceBetween(const World& world, std::uint32_t from, std::uint32_t to) {
    return HexDistance(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(from), HexCoord::FromPacked(to));
}

CombatContext* CombatContextOf(std::uint32_t handle) { return Ref<CombatContext>::FromOffset(handle).get(); }

CombatContext& CurrentCombatContext(Unit& unit) {
    CombatContext* context = CombatContextOf(unit.combatContext);
    if (!context) {
        context = NewRecord<CombatContext>();
        unit.combatContext = RecordOffset(context);
        // A new record holds no figures yet, so a valid bit still set on the unit would pass its
        // contents off as results.
        unit.ClearFlags3(kUnitCombatContextValid);
    }
    if (!(unit.Flags3() & kUnitCombatContextValid)) {
        ComputeCombatContext(unit, *context);
        unit.SetFlags3(kUnitCombatContextValid);
    }
    return *context;
}

void ReleaseCombatContext(std::uint32_t contextHandle) { DeleteRecord(CombatContextOf(contextHandle)); }

}  // namespace vt
