// The movement phase of a unit's minute update: the unit turns toward where it goes, its marker
// glides across the map at the unit's speed, spending fuel and wearing down training and morale,
// and when the marker crosses into the next hex of the path the unit arrives there
// (Unit::PlaceAtHex) and the path moves on, searching its next stretch when one is used up. A land
// or naval unit that sees an enemy of its own kind able to fight it in the hex ahead stops short.
//
// Runs for every moving unit every minute: nothing here allocates (step arrays come from the
// World's pools) and the only mathematics are sqrtf and the game's own Atan2.
#include <algorithm>
#include <cmath>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "units/combat_value.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/hex_path_finder.h"
#include "units/move_path.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "units/update/target_choice.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kTurnPerMinute = 0.10471976f;  // six degrees
constexpr float kAngleTolerance = 0.001f;
// Unit::unitFlags.
constexpr std::uint32_t kUnitStepBlocked = 0x80000000u;
// UnitOrder::orderFlags.
constexpr std::uint32_t kOrderFlagOutOfFuel = 0x2;
constexpr std::uint32_t kOrderFlagAtSupplyPoint = 0x4;
constexpr std::uint32_t kOrderFlagsMoveHold = 0x1 | 0x10;
// UnitOrder::orderWord.
constexpr std::uint32_t kOrderWordReversing = 0x400;   // never backs up
constexpr std::uint32_t kOrderWordAirborne = 0x8000;   // the turret angle is relative
// Map pixels.
constexpr std::int32_t kColumnPixels = 18;
constexpr std::int32_t kRowPixels = 22;
constexpr float kSlopeBand = 6.0f / 11.0f;
// The speed of a unit backing up toward its destination.
constexpr std::int32_t kBackingUpPercent = 35;
// The step interval by category (army and air, navy and submarines) and speed option.
constexpr std::int32_t kStepIntervals[2][4] = {{2, 3, 8, 2}, {2, 8, 12, 2}};
constexpr std::int32_t kMissileStepInterval = 16;

float WrapAngle(float a) {
    if (a < 0.0f) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

// Turns `angle` toward `target` by at most `allowed`, the shorter way; true when it turned.
bool TurnToward(float& angle, float& target, float allowed, bool dry) {
    if (target == angle) return false;
    const float d = std::fabs(target - angle);
    if (d < kAngleTolerance) {
        target = angle;
        return false;
    }
    if (dry) return false;
    float sign = target > angle ? 1.0f : -1.0f;
    if (d > kPi) sign = -sign;
    float turned = angle + sign * std::min(allowed, d);
    if (std::fabs(turned - target) < kAngleTolerance) turned = target;
    angle = WrapAngle(turned);
    return true;
}

// The unit type by which enemies in the hex ahead are judged able to fight the mover.
int ContactTargetType(const Unit& unit, const UnitClass& c) {
    int t = c.unitType;
    if ((t == 4 || t == 5) && (unit.unitFlags & kUnitAirEngaged)) t = 3;
    if (t == 5 && (unit.unitFlags & kUnitDogfighting)) t = 4;
    return t;
}

// An enemy of the mover's category in the hex ahead that the owner sees and that can attack it.
bool ContactAhead(const World& world, const MinuteUpdateContext& c, const Hex& next, std::uint32_t nextWord) {
    const Unit& unit = *c.unit;
    const int category = unit.queueIndex;
    if (!next.HasUnitOfCategory(category)) return false;
    const std::int32_t sole = SoleUnitOwnerOnHex(world, next);
    if (sole >= 0 && IsNeverHostileSlot(*c.owner, std::uint8_t(sole))) return false;
    const int t = ContactTargetType(unit, *c.unitClass);
    const std::uint32_t base = BaseHexWord(world, c);
    for (const Unit* d = FirstUnitOnHex(world, next); d; d = NextUnitOnHex(*d)) {
        if (d->queueIndex != category || !IsTargetCandidate(*d)) continue;
        if (!c.owner->CanSeeUnit(*d)) continue;
        if (!c.owner->IsUnitHostileAt(*d, base, nextWord) && !c.owner->confirmedState.atWarSet.Has(d->ownerSlot))
            continue;
        const UnitClass* dc = UnitClassOf(*d);
        if (dc && dc->attackValues[t] != 0) return true;
    }
    return false;
}

// The unit has run dry: it stops where it can be supplied, else out of fuel.
void RunDry(const World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    unit.fuel = 0.0f;
    if (c.unitClass->IsMissile()) return;
    unit.unitFlags &= ~kUnitFullySupplied;
    const bool supplyPoint = c.ownHexPassable && c.supplyLevel > 0 && HoldsActiveFacility(world, *c.ownHex, F2::base, 0);
    if (!supplyPoint) {
        unit.confirmedOrder.orderFlags |= kOrderFlagOutOfFuel;
    } else if (c.movementClass != kHoveringGroup ||
               HoldsActiveFacility(world, *c.ownHex, 0, F::airBaseOrCarrier)) {
        unit.confirmedOrder.orderFlags |= kOrderFlagAtSupplyPoint;
    }
}

// The marker's move this minute: toward the hex centre only while no step is chosen.
void MoveMarker(Unit& unit) {
    if (unit.facingDirection == kNoFacingDirection) {
        for (int i = 0; i < 2; ++i) {
            const float v = unit.markerVelocity[i];
            const float back = -unit.markerOffset[i];
            unit.markerOffset[i] += v > 0.0f ? std::min(back, v) : std::max(back, v);
        }
        return;
    }
    unit.fortification = 0;
    unit.markerOffset[0] += unit.markerVelocity[0];
    unit.markerOffset[1] += unit.markerVelocity[1];
}

// Training and morale wear down while moving (faster at high speed, slower with experience and
// never slower than 0.99995 a minute), and in bad weather.
void WearWhileMoving(const World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    const bool weather = (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0;
    bool changed = false;
    if (!(c.unitClass->classFlags & F::noMoveWear)) {
        const float p = float(unit.confirmedOrder.speedPercent) / 100.0f;
        float f = 1.0f - (p * p * p * p - 4.0f * unit.equipment) * 0.00001f;
        if (weather && unit.movementType == kLandMovement && (c.ownHex->weatherFlags & Hex::kWetGround)) f = f * 0.9995f;
        f = std::min(f, 0.99995f);
        unit.quality *= f;
        unit.readiness *= f;
        changed = true;
    }
    if (weather && (c.ownHex->weatherFlags & 0x1)) {
        unit.quality *= 0.9999f;
        changed = true;
    }
    if (changed) ComputeCombatValues(unit);
}

// The centre of a hex in map pixels.
void HexCentre(HexCoord at, float& px, float& py) {
    px = float(kColumnPixels * at.x + 12);
    py = float(kRowPixels * at.y + 11 - ((at.x & 1) == 0 ? 11 : 0));
}

float MapPixelWidth(const World& world) { return float(world.mapHeader.width * kColumnPixels); }

}  // namespace

Unit* ActiveFacilityOn(const World& world, const Hex& hex, std::uint32_t flags2, std::uint32_t flags) {
    for (Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f) || !IsActive(*f)) continue;
        const UnitClass* fc = UnitClassOf(*f);
        if (fc && (fc->classFlags2 & flags2) == flags2 && (fc->classFlags & flags) == flags) return f;
    }
    return nullptr;
}

bool HoldsActiveFacility(const World& world, const Hex& hex, std::uint32_t flags2, std::uint32_t flags) {
    return ActiveFacilityOn(world, hex, flags2, flags) != nullptr;
}

std::int32_t PriceStep(const World& world, const MinuteUpdateContext& c, int direction, bool bySeaColumn) {
    const Unit& unit = *c.unit;
    const HexCoord n = HexNeighbour(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(unit.PackedPosition()),
                                    direction);
    const Hex* to = n.Packed() != 0 ? HexAtPacked(world, n.Packed()) : nullptr;
    if (!to) return 0;
    if (c.accessMask && !c.accessMask->Has(to->ownerSlot)) {
        const bool flownOver = to->ownerSlot == 0 && world.terrainTypes[to->TerrainIndex()].IsWater() &&
                               (c.movementClass == kFixedWingMoveClass || c.movementClass == kRotaryMoveClass);
        if (!flownOver) return 0;
    }
    std::int32_t entered;
    std::int32_t cost;
    if (bySeaColumn) {
        // By the sea column of both terrains, whatever stands on them; a mover of a land class
        // among the ships still comes ashore from a harbour onto its own terrain.
        const TerrainType& toTerrain = world.terrainTypes[to->TerrainIndex()];
        entered = toTerrain.StepValue(kSeaMoveClass);
        if (entered == 0 && c.movementClass != kSeaMoveClass && c.movementClass != kFixedWingMoveClass &&
            c.movementClass != kRotaryMoveClass && c.movementClass < kMoveClassCount &&
            HoldsActiveFacility(world, *c.ownHex, F2::navalBase, 0))
            entered = toTerrain.StepValue(c.movementClass);
        cost = world.terrainTypes[c.ownHex->TerrainIndex()].StepValue(kSeaMoveClass);
    } else {
        entered = unit.HexStepCost(n.Packed());
        cost = unit.HexStepCost(unit.PackedPosition());
    }
    if (entered == 0) return 0;
    if (cost == 0) cost = kDefaultHexStepCost;
    if (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) {
        if (c.ownHex->weatherFlags & Hex::kWetGround) cost *= 2;
        if (c.ownHex->weatherFlags & Hex::kSnowCover) cost *= 2;
    }
    return std::min<std::int32_t>(cost, 255);
}

namespace {

// Crossing into the hex under the marker: the path advances and the unit arrives there. False
// when the unit did not survive the arrival.
bool CrossIntoHex(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    float cx;
    float cy;
    HexCentre(HexCoord::FromPacked(unit.PackedPosition()), cx, cy);
    const HexCoord m = HexUnderMarker(world, cx + unit.markerOffset[0], cy + unit.markerOffset[1]);
    if (m.Packed() == unit.PackedPosition()) return true;
    // The step is priced toward the hex under the marker: into that hex when it is a neighbour,
    // else into the neighbour on the way there. A marker off the map has nowhere to go.
    const std::int32_t cost =
        m.Packed() == 0
            ? 0
            : PriceStep(world, c,
                        DirectionTowardUnit(HexMapShape::Of(world.mapHeader), unit.x, unit.y, m.x, m.y),
                        c.movementType == kSeaMovement);
    unit.SetHexStepMinutes(cost);
    if (cost == 0) {
        unit.unitFlags |= kUnitStepBlocked;
        unit.markerOffset[0] = 0.0f;
        unit.markerOffset[1] = 0.0f;
        return true;
    }
    if (!(m == unit.nextHex)) {
        unit.confirmedOrder.orderWord &= ~kOrderWordMoveUnderWay;
        return true;
    }
    if (MovePath* path = PathInUse(unit)) AdvanceMovePath(world, *path);
    Hex* left = c.ownHex;
    const std::uint8_t leftOwner = c.baseHex->ownerSlot;
    left->UnlinkUnit(&unit);
    left->RecomputePassageBits();
    Hex* arrived = unit.PlaceAtHex(m.Packed(), false, leftOwner);
    if (!arrived) return false;
    c.ownHex = arrived;
    if (c.baseHex == left) c.baseHex = arrived;

    // The marker keeps its place on the map, now measured from the new hex's centre.
    float nx;
    float ny;
    HexCentre(HexCoordOf(world, *arrived), nx, ny);
    float dx = cx + unit.markerOffset[0] - nx;
    if (world.mapHeader.WrapsEastWest()) {
        const float w = MapPixelWidth(world);
        if (dx > w * 0.5f) dx -= w;
        else if (dx < -w * 0.5f) dx += w;
    }
    unit.markerOffset[0] = dx;
    unit.markerOffset[1] = cy + unit.markerOffset[1] - ny;

    ReadOwnHex(world, c);
    if (unit.confirmedOrder.destination == HexCoordOf(world, *arrived)) {
        unit.facingDirection = kNoFacingDirection;
        unit.shortCountdown = 0;
    }
    if (c.movementClass != kHoveringGroup) unit.confirmedOrder.orderFlags |= kOrderFlagMoveHeld;
    return true;
}

}  // namespace

// ---- Shared with the mission step ----

MovePath* PathInUse(const Unit& unit) {
    MovePath* ret = MovePathOf(unit.paths[1]);
    if (ret && (ret->pathFlags & MovePath::kValid)) return ret;
    return MovePathOf(unit.paths[0]);
}

HexCoord HexUnderMarker(const World& world, float px, float py) {
    const std::int32_t width = world.mapHeader.width;
    const std::int32_t height = world.mapHeader.height;
    if (width <= 0 || height <= 0) return {};
    std::int32_t X = TruncateToInt32(px + 0.5f);
    const std::int32_t Y = TruncateToInt32(py + 0.5f);
    const std::int32_t pixelWidth = width * kColumnPixels;
    if (world.mapHeader.WrapsEastWest()) {
        if (X < 0) X += pixelWidth;
        else if (X >= pixelWidth) X -= pixelWidth;
    }
    if (X < 0 || Y < 0) return {};
    std::int32_t col = X / kColumnPixels;
    const std::int32_t r = X % kColumnPixels;
    const std::int32_t k = Y / 11;
    const std::int32_t q = Y % 11;
    std::int32_t s = (col & 1) ? -1 : 0;
    if (r < 6) {
        if (((k + 1 + s) & 1) != 0) {
            if (q > 0 && float(r) / float(q) < kSlopeBand) {
                col -= 1;
                s = 0;
            }
        } else if (q == 0 || float(r) / float(11 - q) < kSlopeBand) {
            col -= 1;
            s = -1;
        }
    }
    const std::int32_t row = (k + 1 + s) / 2;
    if (world.mapHeader.WrapsEastWest()) col = WrapHexColumn(col, width);
    if (col < 0 || col >= width || row < 0 || row >= height) return {};
    return HexCoord(std::uint16_t(col), std::uint16_t(row));
}

std::uint8_t PathStepDirection(const MovePath& p) {
    const std::uint8_t* steps = p.Steps();
    if (!steps || (p.pathFlags & MovePath::kNoMoveLeft) || p.cursor < 0 || p.cursor >= p.length)
        return kNoFacingDirection;
    int dir = steps[p.cursor] & MovePath::kStepDirectionMask;
    if ((p.pathFlags & MovePath::kStepsReversed) && dir < kNoFacingDirection) dir = 5 - dir;
    return std::uint8_t(std::min(dir, int(kNoFacingDirection)));
}

void AdvanceMovePath(World& world, MovePath& p, bool endHere) {
    if (p.pathFlags & MovePath::kNoMoveLeft) return;
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    if (const std::uint8_t* steps = p.Steps(); steps && p.length > 0) {
        if (const int dir = PathStepDirection(p); dir < kNoHexDirection)
            p.position = HexNeighbour(shape, HexCoord::FromPacked(p.position), dir).Packed();
        p.cursor += (p.pathFlags & MovePath::kBackward) ? -1 : 1;
        if (p.cursor >= 0 && p.cursor < p.length) return;
    }
    p.ReleaseSteps();
    if (endHere ||
        (p.waypointIndex >= 0 && p.waypointIndex < kMovePathWaypoints && p.position == p.waypoints[p.waypointIndex])) {
        const bool returning = (p.pathFlags & MovePath::kReturning) != 0;
        bool restarted = false;
        if (endHere || p.position == (returning ? p.from : p.to)) {
            if (p.pathFlags & MovePath::kPatrol) {
                p.pathFlags ^= MovePath::kBackward | MovePath::kReturning;
            } else if (p.pathFlags & MovePath::kLoop) {
                p.waypointIndex = 0;  // on toward the first waypoint again
                restarted = true;
            } else {
                p.pathFlags |= MovePath::kNoMoveLeft;
            }
        }
        if (!(p.pathFlags & MovePath::kNoMoveLeft) && !restarted) {
            p.waypointIndex += (p.pathFlags & MovePath::kReturning) ? -1 : 1;
            if (p.waypointIndex < 0 || p.waypointIndex >= kMovePathWaypoints || p.waypoints[p.waypointIndex] == 0)
                p.pathFlags |= MovePath::kNoMoveLeft;
        }
    }
    if (p.pathFlags & MovePath::kNoMoveLeft) return;
    if (p.waypointIndex < 0 || p.waypointIndex >= kMovePathWaypoints) {
        p.pathFlags |= MovePath::kNoMoveLeft;
        return;
    }
    HexPathFinder& finder = TheHexPathFinder();
    if (finder.FindPath(p.position, p.waypoints[p.waypointIndex]) != 0) {
        p.TakeSearchResult(finder);
    } else {
        p.searchEnd = finder.reached;
        p.pathFlags |= MovePath::kNoMoveLeft;
    }
}

void AimAtNextHex(World& world, MinuteUpdateContext& c) {
    Unit& unit = *c.unit;
    float ux;
    float uy;
    HexCentre(HexCoord::FromPacked(unit.PackedPosition()), ux, uy);
    float nx;
    float ny;
    HexCentre(unit.nextHex, nx, ny);
    float vx = nx - (ux + unit.markerOffset[0]);
    const float vy = ny - (uy + unit.markerOffset[1]);
    if (world.mapHeader.WrapsEastWest()) {
        const float w = MapPixelWidth(world);
        if (vx > w * 0.5f) vx -= w;
        else if (vx < -w * 0.5f) vx += w;
    }
    const float length = std::sqrt(vx * vx + vy * vy);
    if (!(length > 0.0f) || unit.hexStepMinutes == 0) {
        unit.markerVelocity[0] = 0.0f;
        unit.markerVelocity[1] = 0.0f;
        unit.unitFlags &= ~kUnitStepBlocked;
        return;
    }
    const float minutes = float(unit.hexStepMinutes);
    unit.markerVelocity[0] = vx / length * unit.moveRate / minutes;
    unit.markerVelocity[1] = vy / length * unit.moveRate / minutes;
    float aim = float(Atan2(vx, -vy));
    if (aim < 0.0f) aim += kTwoPi;

    const UnitOrder& order = unit.confirmedOrder;
    const HexCoord destination = order.destination;
    if (unit.queueIndex == 0 && !(destination.x == 0 && destination.y == 0) &&
        HexDistance(HexMapShape::Of(world.mapHeader), HexCoord::FromPacked(unit.PackedPosition()), destination) < 2 &&
        !(order.orderWord & kOrderWordReversing) && std::fabs(kPi - std::fabs(aim - unit.facing)) < kPi / 6.0f) {
        // Facing away one hex short of the goal: back up rather than turn round.
        aim -= kPi;
        if (aim < 0.0f) aim += kTwoPi;
        unit.SetSpeed(kBackingUpPercent);
    }
    unit.aimAngle = aim;
    unit.targetHeading = (order.orderWord & kOrderWordAirborne) ? WrapAngle(aim - unit.facing) : aim;
    unit.unitFlags &= ~(kUnitLanded | kUnitStepBlocked);
}

void PrepareStepRules(MinuteUpdateContext& c) {
    const Unit& unit = *c.unit;
    const UnitOrder& order = unit.confirmedOrder;
    if (c.unitClass->IsMissile()) {
        c.stepInterval = kMissileStepInterval;
    } else {
        const int row = c.unitClass->category >= 2 ? 1 : 0;
        c.stepInterval = kStepIntervals[row][order.Option(1) & 3];
    }
    c.stepMode = 1;
    if (c.movementClass == kHoveringGroup) {
        c.stepInterval *= 2;
        c.stepMode = 0;
    } else if (order.orderWord & 0x10000) {
        c.stepInterval *= 2;
    }
    if (unit.unitFlags & 0x1) {
        c.stepInterval = 2;
        c.stepMode = 2;
    }
    if ((order.orderWord & 0x2000006) && c.stepInterval > 3) {
        c.stepInterval /= 2;
        c.stepMode = 2;
    }
}

void RunMovement(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& unit = *c.unit;
    const UnitClass& cls = *c.unitClass;
    c.contactOnNextHex = false;

    HexPathFinder& finder = TheHexPathFinder();
    finder.useAltClass = (cls.classFlags & F::coastalMovement) ? 1u : 0u;
    finder.moveClass = c.movementClass;
    finder.accessSet = c.accessMask;
    finder.heuristicWeight = c.stepInterval;
    finder.ownershipWeight = c.stepMode;
    finder.ownerSlot = unit.ownerSlot;

    // Turning.
    const bool dry = unit.fuel == 0.0f && cls.missileFuel != 0.0f;
    const float r = (c.movementType == kAirMovement || c.movementType == kUnboundMovement) ? 1.0f : 0.5f;
    const float rate = float(c.minutes) * kTurnPerMinute;
    if (TurnToward(unit.facing, unit.aimAngle, rate * r, dry)) unit.unitFlags |= kUnitInMotion;
    if (TurnToward(unit.heading, unit.targetHeading, rate, dry)) unit.unitFlags &= ~kUnitUpdatedThisMinute;
    if (unit.confirmedOrder.destination.Packed() == unit.PackedPosition()) unit.facingDirection = kNoFacingDirection;

    if (!(unit.unitFlags & kUnitMissile) && (unit.confirmedOrder.orderFlags & kOrderFlagsMoveHold)) unit.CheckMoveHold();

    // A step held by the move hold waits where it is until the hold is released. A missile is
    // never held: nothing checks its hold, so its arrivals' hold marks would stop it for good.
    if (!(unit.confirmedOrder.orderWord & kOrderWordMoveUnderWay) ||
        ((unit.confirmedOrder.orderFlags & kOrderFlagMoveHeld) && !(unit.unitFlags & kUnitMissile)))
        return;
    const std::uint32_t nextWord = unit.nextHex.Packed();
    if (unit.queueIndex == 0 || unit.queueIndex == 2) {
        const Hex* next = nextWord != 0 ? HexAtPacked(world, nextWord) : nullptr;
        if (next && ContactAhead(world, c, *next, nextWord)) {
            c.contactOnNextHex = true;
            return;
        }
    }

    // Fuel for this minute's stretch.
    const float consumption = AdjustedFuelConsumption(world, unit, cls, false);
    const float range = cls.range;
    const float denominator = range + 2.0f * float(world.mapHeader.hexScale);
    const float use = denominator != 0.0f ? consumption * unit.strength * unit.speedFactor * unit.moveRateRatio *
                                                12.0f / 1440.0f * range / denominator
                                          : 0.0f;
    if (use > unit.fuel) {
        RunDry(world, c);
        return;
    }
    MoveMarker(unit);
    WearWhileMoving(world, c);
    unit.fuel -= use;
    if (unit.fuel < 0.01f) unit.fuel = 0.0f;
    unit.unitFlags &= ~kUnitFullySupplied;
    unit.unitFlags |= kUnitInMotion;
    // Display only: how many moving units the local player has in view.
    if (unit.x >= MapView::VisibleCol0() && unit.y >= MapView::VisibleRow0() && unit.x < MapView::VisibleCol1() &&
        unit.y < MapView::VisibleRow1())
        ++world.movingUnitsInView;

    CrossIntoHex(world, c);
}

}  // namespace vt
