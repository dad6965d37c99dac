// A facility's size and order state: the size setters, construction, activation with its
// manpower, standing down and the daily dismantling, holding, destruction and the release of a
// complex's stored garrison.
#include <algorithm>
#include <cmath>

#include "regions/region.h"
#include "sim/command_services.h"
#include "sim/facility_step.h"
#include "sim/hex_scan.h"
#include "units/combat_value.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_terrain.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

// UnitOrder::orderFlags of a facility.
constexpr std::uint32_t kOrderConstruction = 0x80000000u;
constexpr std::uint32_t kOrderHold = 0x40000000;
constexpr std::uint32_t kOrderStandDown = 0x20000000;
constexpr std::uint32_t kOrderDemolish = 0x02000000;
constexpr std::uint32_t kOrderConstructionPartner = 0x01000000;  // goes with the construction marker

constexpr int kMaterialA = 9;   // products a facility is built of, refunded when it is taken down
constexpr int kMaterialB = 10;
constexpr float kDismantlingRefund = 0.75f;
constexpr float kDismantlingPace = 10.0f;
constexpr float kCompleteSize = 1.0f;
constexpr float kGarrisonUnit = 1.0f;
constexpr float kGarrisonSplitAbove = 1.2f;  // a rest below this goes whole into the last unit
// More stored units than a complex could ever have held (a damaged image): one unit comes out and
// the rest stays, rather than a flood of records.
constexpr float kMostGarrisonUnits = 10000.0f;

StateCopy CopyOf(bool confirmed) { return confirmed ? StateCopy::kConfirmed : StateCopy::kPending; }

const UnitClass* ClassNow(const Unit& unit) { return unit.classId != 0 ? UnitClassOf(unit) : nullptr; }

Hex* HexOf(const Unit& unit) { return HexAt(TheWorld(), unit.x, unit.y); }

// The cost still to build from `size` to the target.
float CostLeft(const Unit& unit, float size) {
    const UnitClass* c = ClassNow(unit);
    return c ? BuildTimeOf(*c) * std::max(unit.targetSize - size, 0.0f) : 0.0f;
}

void SetIncompleteInBoth(Unit& unit, bool incomplete) {
    if (incomplete) {
        unit.confirmedOrder.orderState |= kOrderStateIncomplete;
        unit.pendingOrder.orderState |= kOrderStateIncomplete;
    } else {
        unit.confirmedOrder.orderState &= ~kOrderStateIncomplete;
        unit.pendingOrder.orderState &= ~kOrderStateIncomplete;
    }
}

void RecomputeHexPassage(const Unit& unit) {
    if (Hex* hex = HexOf(unit)) hex->RecomputePassageBits();
}

bool IsBase(const UnitClass* c) { return c && (c->classFlags2 & ClassFlag2::base); }

// The movement category of the reserve units a base keeps: 2 a naval base, 1 an air base, else 0
// (and 0 for a base with a special role).
std::int32_t ReserveCategoryOf(const UnitClass& c) {
    if (c.facilityRole != 0) return 0;
    if (c.classFlags2 & ClassFlag2::navalBase) return 2;
    if (c.classFlags & ClassFlag::airBaseOrCarrier) return 1;
    return 0;
}

bool IsInactiveIn(const Unit& unit, const UnitOrder& order) {
    return (order.orderState & kOrderStateInactive) || (unit.unitFlags & kUnitDestroyed) || unit.classId == 0;
}

}  // namespace

// ---- Size ----

void Unit::SetStrength(float size) {
    strength = size;
    const bool incomplete = !(size >= targetSize);
    SetIncompleteInBoth(*this, incomplete);
    remainingCost = incomplete ? CostLeft(*this, size) : 0.0f;
    ComputeCombatValues(*this);
}

void Unit::SetTargetStrength(float size) {
    targetSize = size;
    const bool incomplete = size > strength;
    SetIncompleteInBoth(*this, incomplete);
    remainingCost = incomplete ? CostLeft(*this, strength) : 0.0f;
}

// ---- Order state ----

void Unit::SetUnderConstruction(bool confirmed, std::uint32_t on) {
    OrderCount count(confirmed, *this, 1);
    UnitOrder& o = Order(CopyOf(confirmed));
    Region* owner = TheWorld().RegionAtSlot(ownerSlot);
    if (on) {
        CancelOrders(confirmed);
        o.orderFlags |= kOrderConstruction;
        o.orderState |= kOrderStateInactive | kOrderStateIncomplete;
        if (confirmed) {
            remainingCost = CostLeft(*this, strength);
            if (owner) owner->facilitiesUnderConstruction = std::uint16_t(owner->facilitiesUnderConstruction + 1);
        }
    } else {
        o.orderFlags &= ~(kOrderConstruction | kOrderConstructionPartner);
        o.orderState &= ~kOrderStateIncomplete;
        if (confirmed && owner && owner->facilitiesUnderConstruction > 0) --owner->facilitiesUnderConstruction;
    }
    count.Step();
}

void Unit::SetInactive(bool confirmed, std::uint32_t inactive, std::uint32_t force) {
    World& world = TheWorld();
    const bool wanted = inactive != 0;
    const UnitClass* c = ClassNow(*this);
    Region* owner = world.RegionAtSlot(ownerSlot);
    UnitOrder& o = Order(CopyOf(confirmed));
    const float activationManpower = IsBase(c) ? float(c->personnel) : 0.0f;
    const float baseManpower = IsBase(c) ? float(c->personnel) * strength : 0.0f;

    // What this machine's pending pass promised is given back in the confirmed pass whatever the
    // outcome; other machines never promised anything.
    if (confirmed && owner) {
        if ((localMarks & kUnitActivationReserved) && !wanted) {
            owner->reservedActivationManpower -= activationManpower;
            localMarks &= ~kUnitActivationReserved;
        }
        if ((localMarks & kUnitDeactivationCredited) && wanted) {
            owner->reservedActivationManpower += baseManpower;
            localMarks &= ~kUnitDeactivationCredited;
        }
    }

    if (IsInactiveIn(*this, o) == wanted) {
        // Nothing to change in this copy. The two passes still balance the count: a pending pass
        // that finds only its own copy changed by an earlier command counts once, and the confirmed
        // pass gives back what is outstanding; when both copies agree nothing moves at all.
        if (!confirmed) {
            if (IsInactiveIn(*this, confirmedOrder) != wanted) CountPendingOrderChange(*this);
        } else if (PendingOrderChangeCount(*this) > 0) {
            CountConfirmedOrderChange(*this);
        }
        return;
    }

    OrderCount count(confirmed, *this, 1);
    if (!wanted) {
        if (strength < kCompleteSize && !force) {
            SetUnderConstruction(confirmed, 1);
        } else {
            bool activates = true;
            if (IsBase(c) && owner) {
                const float m = activationManpower;
                if (!confirmed) {
                    if (owner->popminreserve - owner->reservedActivationManpower <= m) {
                        activates = false;
                    } else {
                        owner->reservedActivationManpower += m;
                        localMarks |= kUnitActivationReserved;
                    }
                } else if (m < owner->popminreserve) {
                    owner->popminreserve -= m;
                    owner->poptotalarmy += m;
                } else {
                    activates = false;
                    pendingOrder.orderState =
                        (pendingOrder.orderState & ~kOrderStateInactive) | (confirmedOrder.orderState & kOrderStateInactive);
                }
            }
            if (activates) {
                o.orderFlags &= ~(kOrderConstruction | kOrderStandDown | kOrderConstructionPartner);
                o.orderState &= ~(kOrderStateInactive | kOrderStateIncomplete);
            }
        }
        if (confirmed) {
            unitFlags &= ~kUnitUpdatedThisMinute;
            MakeUnitQueueEntryDue(*this);
            RecomputeHexPassage(*this);
            ComputeCombatValues(*this);
        }
    } else if (!(c && (c->classFlags2 & ClassFlag2::city))) {
        if (IsBase(c) && owner) {
            const float m = baseManpower;
            if (!confirmed) {
                owner->reservedActivationManpower -= m;
                localMarks |= kUnitDeactivationCredited;
            } else {
                owner->popminreserve += m;
                owner->poptotalarmy -= m;
                if (c->aircraftCapacity != 0) {
                    if (Hex* hex = HexOf(*this)) hex->HandleReserveUnits(0, 1, -1, ReserveCategoryOf(*c));
                }
            }
        }
        CancelOrders(confirmed);
        o.orderState |= kOrderStateInactive;
        if (confirmed) {
            damage = 0.0f;
            RecomputeHexPassage(*this);
            ComputeCombatValues(*this);
        }
    }
    count.Step();
}

void Unit::StandDown(bool confirmed, std::uint32_t on, std::uint32_t demolish) {
    OrderCount count(confirmed, *this, 1);
    UnitOrder& o = Order(CopyOf(confirmed));
    if (on) {
        CancelOrders(confirmed);
        o.orderFlags |= kOrderStandDown;
        if (demolish)
            o.orderFlags |= kOrderDemolish;
        else
            o.orderFlags &= ~kOrderDemolish;
        o.orderState = (o.orderState | kOrderStateInactive) & ~kOrderStateIncomplete;
        if (confirmed) RecomputeHexPassage(*this);
    } else {
        o.orderFlags &= ~(kOrderStandDown | kOrderDemolish);
    }
    count.Step();
}

void Unit::SetHoldFlag(bool confirmed, std::uint32_t on) {
    OrderCount count(confirmed, *this, 1);
    UnitOrder& o = Order(CopyOf(confirmed));
    if (on)
        o.orderFlags |= kOrderHold;
    else
        o.orderFlags &= ~kOrderHold;
    count.Step();
}

// ---- Destruction and dismantling ----

void Unit::DestroyFacility(std::int32_t dispose) {
    World& world = TheWorld();
    const std::uint8_t slot = facilitySlot;
    InitAsClass(true, 0, slot);
    Hex* hex = HexOf(*this);
    if (!hex) return;
    const std::int32_t index = HexIndexOf(world, *hex);
    if (slot == kComplexSlot) {
        hex->DisposeReserveUnits(dispose ? -1 : 0, -1);
        // The complex carries the hex's other facilities; destroying one leaves it in the chain.
        for (Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u)) {
            if (u != this && IsLiveFacility(*u) && u->facilitySlot < kComplexSlot) u->DestroyFacility(dispose);
        }
        if (!IsLandHex(world, *hex)) {
            constexpr std::uint8_t kAnyEnd = (Hex::kLinkEnd0 | Hex::kLinkEnd1) * 0x11;
            for (int s = 0; s < 2; ++s)
                if (hex->linkStateConfirmed & kAnyEnd) hex->RemoveLink(s);
        }
    }
    if (index >= 0) UpdateFacilityMark(world, index);
    hex->RecomputePassageBits();
}

void Unit::AdvanceDismantling() {
    World& world = TheWorld();
    const UnitClass* c = ClassNow(*this);
    Hex* hex = HexOf(*this);
    if (!c || !hex) return;
    const EngineeringWork engineers = EngineersAround(HexCoord(std::uint16_t(x), std::uint16_t(y)), hex->ownerSlot);
    const float e = EngineeringFactor(engineers.work);
    const float f = HexOutputFactor(*hex, hex->spreadLevel);
    const float rate = kDismantlingPace * f * e / BuildTimeOf(*c);

    float d = std::min(rate, strength);
    bool refund = true;
    if (confirmedOrder.orderFlags & kOrderDemolish) {
        const bool developedOwnHex = hex->claimSlot == ownerSlot && (hex->neighbourFlags & Hex::kLoyaltyMask) != 0;
        if (engineers.marked || developedOwnHex) {
            d = strength;
            refund = false;
        }
    }
    if (refund) {
        if (Region* owner = world.RegionAtSlot(ownerSlot)) {
            const float area = world.mapHeader.areaFactor;
            owner->productRecords[kMaterialA].stock += kDismantlingRefund * c->materialA * area * d;
            owner->productRecords[kMaterialB].stock += kDismantlingRefund * c->materialB * area * d;
        }
    }
    strength -= d;
    if (!(strength > 0.0f)) {
        DestroyFacility(1);
        return;
    }
    if (facilitySlot == kComplexSlot) {
        // What is left of the complex bounds the hex's links and its other facilities.
        BoundLinkConditionByComplex(world, *hex, strength);
        for (Unit* u = FirstUnitOnHex(world, *hex); u; u = NextUnitOnHex(*u)) {
            if (u != this && IsLiveFacility(*u) && u->facilitySlot < kComplexSlot && u->strength > strength)
                u->strength = strength;
        }
    }
    remainingCost = CostLeft(*this, strength);
}

// ---- The stored garrison ----

void Unit::ReleaseStoredGarrison() {
    World& world = TheWorld();
    // A stored amount that is no number (from a damaged image) releases nothing and is dropped.
    if (!std::isfinite(storedGarrison)) {
        storedGarrison = 0.0f;
        return;
    }
    Region* owner = world.RegionAtSlot(ownerSlot);
    while (storedGarrison > 0.0f) {
        const float before = storedGarrison;
        float a;
        if (storedGarrison >= kGarrisonSplitAbove) {
            a = kGarrisonUnit;
            storedGarrison -= kGarrisonUnit;
        } else {
            a = storedGarrison;
            storedGarrison = 0.0f;
        }
        for (UnitOrder* o : {&confirmedOrder, &pendingOrder})
            if (o->missionCount > 0) --o->missionCount;
        Unit* made = owner ? TheFacilityStepServices().BuildUnitAt(*owner, kComplexStockClass,
                                                                   HexCoord::FromPacked(PackedPosition()))
                           : nullptr;
        if (!made) break;  // no unit can be made: the rest waits
        made->strength *= a;
        made->quality = quality;
        made->readiness = owner->unitEfficiencyTarget;
        // An amount so large that taking one unit off leaves it as it was (or, under the game's
        // rounding toward zero, takes off only its last digit) would never end.
        if (storedGarrison == before || before > kMostGarrisonUnits) {
            storedGarrison = before;
            break;
        }
    }
}

}  // namespace vt
