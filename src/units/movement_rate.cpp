#include "units/movement_rate.h"

#include <algorithm>
#include <cmath>

#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint8_t kAirCategory = 1;
constexpr std::uint8_t kArmyCategory = 0;
constexpr std::uint8_t kSpeedCappedKind = 20;   // never faster than its normal speed
constexpr int kArmyFuelEffect = 13;             // techEffects entry: army fuel consumption
constexpr float kClassSpeedScale = 12.0f;
constexpr float kFastClassSpeed = 12000.0f;     // above it the gain in speed is damped
constexpr float kOneDayInMinutes = 0.000694444444f;  // 1 / 1440
constexpr float kMapUnitsPerStep = 22.0f;
constexpr float kMissileRangeLimit = 1000.0f;   // shorter missile ranges spend fuel faster

bool IsMissile(const Unit& unit) { return (unit.unitFlags & kUnitMissile) != 0; }

constexpr std::uint8_t kMaxSpeedPercent = 200;
constexpr std::uint8_t kSlowSpeedPercent = 35;  // a unit backing up or circling
constexpr std::uint8_t kNormalSpeedPercent = 100;

// The confirmed speed percent within what the class allows: 0 means normal speed.
void ClampSpeedPercent(Unit& unit) {
    std::uint8_t& percent = unit.confirmedOrder.speedPercent;
    if (percent == 0) percent = kNormalSpeedPercent;
    if (percent > kMaxSpeedPercent) percent = kMaxSpeedPercent;
    if (unit.classKind == kSpeedCappedKind && percent > kNormalSpeedPercent) percent = kNormalSpeedPercent;
}

}  // namespace

namespace {

bool IsShortRangeMissile(const World& world, const UnitClass& c) {
    return c.IsMissile() && !(world.gameSetup.ruleFlags & GameSetup::RuleFlag::nomisrangemult) &&
           c.range < kMissileRangeLimit;
}

}  // namespace

float MissileRangeStretch(const World& world, const UnitClass& c) {
    if (!IsShortRangeMissile(world, c)) return 1.0f;
    const float h = world.simulation.hexSize[0];
    return h - c.range * 0.001f * (h - 1.0f);
}

float AdjustedFuelConsumption(const World& world, const Unit& unit, const UnitClass& c,
                              bool armyMissilesUseFuelEffect) {
    float consumption = c.consumption;
    if (IsShortRangeMissile(world, c)) {
        consumption = consumption / MissileRangeStretch(world, c);
    } else if (c.category == kArmyCategory && (!c.IsMissile() || armyMissilesUseFuelEffect)) {
        consumption = consumption * world.techEffects[unit.ownerSlot][kArmyFuelEffect];
    }
    return consumption;
}

std::int32_t RangeInHexes(const World& world, const Unit& unit, const UnitClass& c, bool armyMissilesUseFuelEffect) {
    if (unit.strength == 0.0f && !IsMissile(unit)) return 0;
    const float hexScale = float(world.mapHeader.hexScale);
    const float q = unit.speedFactor > 0.0f ? unit.speedFactor : 1.0f;
    if (c.consumption == 0.0f) return std::max(world.mapHeader.width, world.mapHeader.height);
    if (!(hexScale > 0.0f)) return 0;
    float a;
    float b;
    if (IsMissile(unit)) {
        a = c.missileFuel;
        b = 1.0f;
    } else {
        a = unit.reserveSupplies * 8.0f + unit.fuel;
        b = unit.strength;
    }
    const float consumption = AdjustedFuelConsumption(world, unit, c, armyMissilesUseFuelEffect);
    return TruncateToInt32(((float(c.speed) / hexScale) * (a / (b * consumption))) / q + 0.9f);
}

namespace {

// Without a class speed or a map scale nothing can move (a loaded map always has a scale): the
// move rate and the speed factor are then 0 and the answer is false.
bool SetStillUnlessMobile(const World& world, Unit& unit, const UnitClass& c) {
    if (c.speed != 0 && float(world.mapHeader.hexScale) > 0.0f) return true;
    unit.moveRate = 0.0f;
    unit.speedFactor = 0.0f;
    return false;
}

// The figures at speed factor s (the percent as a fraction).
void ApplySpeedFactor(const World& world, Unit& unit, const UnitClass& c, float s) {
    const float hexScale = float(world.mapHeader.hexScale);
    const float classSpeed = float(c.speed);
    if (c.group == kHoveringGroup && (unit.unitFlags & kUnitAirEngaged)) s = std::min(s, 0.5f);

    const float d = classSpeed * kClassSpeedScale;
    const float g = d > kFastClassSpeed ? std::sqrt(kFastClassSpeed / d) : 1.0f;
    const float m = (d / hexScale) * kOneDayInMinutes * kMapUnitsPerStep;
    const float k = world.mapHeader.lengthFactor;
    if (c.group == kHoveringGroup) unit.moveRate = m * 0.25f * k * s * g;
    else if (c.category == kAirCategory) unit.moveRate = m * 0.5f * k * s * g;
    else unit.moveRate = k * m * s;
    unit.moveRateRatio = unit.moveRate / m;

    float factor = s > 1.0f ? s : 1.0f;
    if ((unit.unitFlags & kUnitAirEngaged) && !c.IsMissile()) factor = factor * 1.5f;
    if (unit.movementType == kSeaMovement) factor = factor * 0.6f;
    unit.speedFactor = factor;

    unit.stepMinutes = RangeInHexes(world, unit, c, false);
}

}  // namespace

void ComputeMovementFigures(const World& world, Unit& unit, const UnitClass& c) {
    if (!SetStillUnlessMobile(world, unit, c)) return;
    ClampSpeedPercent(unit);
    // The slow 35 % (backing up, circling) moves by exactly 0.35: 35 x 0.01 falls short of it in the
    // game's arithmetic.
    const std::uint8_t percent = unit.confirmedOrder.speedPercent;
    ApplySpeedFactor(world, unit, c, percent == kSlowSpeedPercent ? 0.35f : float(percent) * 0.01f);
}

void ComputeAirCombatFigures(const World& world, Unit& unit, const UnitClass& c) {
    if (!SetStillUnlessMobile(world, unit, c)) return;
    unit.confirmedOrder.speedPercent = 50;
    // Exactly one half: the percent times 0.01 need not give the same bits in every rounding mode.
    ApplySpeedFactor(world, unit, c, 0.5f);
}

std::uint8_t SpeedPercentOfOption(const UnitOrder& order) { return std::uint8_t((order.Option(0) + 1) * 50); }

void Unit::SetSpeed(std::int32_t percent) {
    const World& world = TheWorld();
    const UnitClass* known = UnitClassOf(*this);
    if (!known) return;
    const UnitClass& c = *known;
    // An immobile class keeps its percent; the figures below bring any percent within what the
    // class allows. A percent beyond the byte is held at the byte's top rather than wrapped, so
    // that an order for more than the top speed never comes out as a crawl.
    if (c.speed != 0) {
        std::uint8_t& stored = confirmedOrder.speedPercent;
        if (percent == -1) stored = SpeedPercentOfOption(confirmedOrder);
        else if (percent != 0) stored = std::uint8_t(std::clamp<std::int32_t>(percent, 0, 255));
    }
    ComputeMovementFigures(world, *this, c);
}

}  // namespace vt
