// A unit passes to another region (it defects, it is dealt, its region leaves play, its base changed
// hands) and a deal's other way of handing over forces, strength moved into the reserve of another
// region. After a change the unit is an idle unit of its new owner: no order, no target, the new
// owner's default options, in the new owner's counts and queues.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/log.h"
#include "regions/region.h"
#include "regions/relation_class.h"
#include "regions/two_copy.h"
#include "screens/interface_state.h"
#include "sim/unit_cost.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/missile_stock.h"
#include "units/reserve_activation.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"
#include "units/missile_counts.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kDefaultOptionsSet = 0x80000000u;  // UnitOrder::optionBits: defaults taken
constexpr std::uint8_t kAllCategories = 0x0F;
constexpr std::uint8_t kAllCategoriesAndFacilities = 0x1F;
constexpr std::uint32_t kSpecialityFlags = 0x2 | 0x4 | 0x8 | 0x10;  // training grade and terrain skills
constexpr std::uint32_t kAnyOwner = 15;
constexpr float kGoodsShare = 0.9f;
constexpr int kProductFuel = 3;
constexpr int kProduct6 = 6;
constexpr int kProduct9 = 9;
constexpr int kProductSupplies = 10;

// The share of a dealt unit that stays with it, by category and level: the rest of its goods goes
// into the new owner's stocks.
constexpr float kKeptFraction[4][5] = {
    {1.0f, 0.75f, 0.5f, 0.35f, 0.25f},
    {1.0f, 0.8f, 0.65f, 0.55f, 0.5f},
    {1.0f, 0.8f, 0.65f, 0.55f, 0.5f},
    {1.0f, 0.8f, 0.65f, 0.55f, 0.5f},
};
constexpr int kHighestLevel = 4;

// The level of the kept share: the game's difficulty when a player takes part in the deal, its
// mirror between two computer regions. The difficulty byte comes with a setup that the host sends
// and that games store, so it is held to the table's levels.
int DealLevel(const World& world, const Region* from, const Region& to) {
    const int difficulty = std::clamp<int>(world.gameSetup.effectiveDifficulty[0], 0, kHighestLevel);
    const bool human = (from && from->IsHuman()) || to.IsHuman();
    return human ? difficulty : kHighestLevel - difficulty;
}

void AddStock(Region* region, int product, float amount) {
    if (region) region->productRecords[product].stock += amount;
}

// The unit's reserve supplies go back to the stocks of the region it leaves.
void HandBackReserveSupplies(Unit& unit, Region* from) {
    AddStock(from, kProductSupplies, unit.reserveSupplies);
    unit.unitFlags &= ~kUnitFullySupplied;
    unit.reserveSupplies = 0.0f;
}

// A dealt unit keeps the fraction f of itself; the new owner's stocks take the rest of its goods,
// supplies and fuel.
void SplitDealtGoods(World& world, Unit& unit, const Region* from, Region& to) {
    const int level = DealLevel(world, from, to);
    const float f = kKeptFraction[unit.queueIndex & 3][level];
    const float given = 1.0f - f;
    float g6 = 0.0f, g9 = 0.0f, g10 = 0.0f;
    if (const UnitClass* c = UnitClassOf(unit)) {
        // A unit of strength 0 is valued at its class's default strength (size 0).
        g6 = UnitMaterialTerm(*c, kProduct6, unit.strength, world.worldMarket);
        g9 = UnitMaterialTerm(*c, kProduct9, unit.strength, world.worldMarket);
        g10 = UnitMaterialTerm(*c, kProductSupplies, unit.strength, world.worldMarket);
    }
    AddStock(&to, kProductSupplies, (kGoodsShare * g10 + unit.supply + unit.reserveSupplies) * given);
    AddStock(&to, kProduct9, kGoodsShare * g9 * given);
    AddStock(&to, kProduct6, kGoodsShare * g6 * given);
    AddStock(&to, kProductFuel, unit.fuel * given);
    unit.strength = unit.strength * f;
    unit.supply = unit.supply * f;
    unit.fuel = unit.fuel * f;
}

// The old owner's count of the unit falls and the new owner's rises, once, by the unit's state as
// it enters the change. It is done before anything may destroy or activate the unit: a destruction
// then lowers the new owner's count that this raised (the old owner's fell here), and an activation
// moves the new owner's reserve count that holds the unit.
void MoveCount(Region* from, Region& to, const Unit& unit) {
    if (from)
        if (std::uint16_t* count = UnitCountOf(*from, unit)) Region::LowerCount(*count);
    if (std::uint16_t* count = UnitCountOf(to, unit)) *count = std::uint16_t(*count + 1);
}

// The condition a unit brings to its new owner: it loses its kills, readiness, experience and
// skills, and its training and morale suffer by how its old owner stood with the new one.
void ChangeSidesCondition(Unit& unit, const Region* from, std::uint8_t newOwnerSlot) {
    unit.kills = 0;
    unit.tallyBits = 0;
    unit.condition = 0.0f;
    unit.equipment = 0.0f;
    unit.unitFlags &= ~kSpecialityFlags;
    std::fill(std::begin(unit.garrisonCount), std::end(unit.garrisonCount), std::uint8_t(0));
    const std::uint32_t relation = from ? RelationClassOf(*from, newOwnerSlot) : kRelationAtWar;
    if (relation == kRelationAtWar) {
        unit.quality = 0.1f;
        unit.readiness = unit.readiness * 0.5f;
    } else if (relation == kRelationAllied) {
        unit.quality = unit.quality * 0.9f;
        unit.readiness = unit.readiness * 0.9f;
    } else {
        unit.quality = unit.quality * 0.6f;
        unit.readiness = unit.readiness * 0.5f;
    }
}

}  // namespace

// keepCondition: the disposal of a leaving region's units (Region::DisposeUnits, through the
// life-cycle services) passes the heir's slot here, so a unit that goes to an heir keeps its
// condition; defections, deals and stranded reserve units pass 0.
void Unit::ChangeOwner(std::uint8_t newOwnerSlot, std::uint8_t keepCondition, std::uint32_t asDeal) {
    World& world = TheWorld();
    Region* to = world.RegionAtSlot(newOwnerSlot);
    if (IsDestroyed(*this)) return;
    if (!to) {
        LogLine("Unit 0x%X cannot pass to slot %u: no region there", unitId, unsigned(newOwnerSlot));
        return;
    }
    Region* from = world.RegionAtSlot(ownerSlot);

    // A unit still being built does not change hands: it is given up in favour of the new owner.
    if (classId != 0 && (confirmedOrder.orderState & kOrderStateIncomplete)) {
        if (from) from->DisbandUnit(unitId, newOwnerSlot);
        else Destroy(1);
        return;
    }
    if (classId == kCommandUnitClass || (unitFlags & kUnitCovert)) {
        Destroy(1);
        return;
    }

    ownerSlot = newOwnerSlot;
    UpdateUnitOwnerMarkAt(world, *this);
    world.unitActivity.ownerChanges += 1;
    // The mission, targets and movement end, and option 6 comes from the new owner's defaults.
    CancelOrders(true);

    const UnitClass* c = UnitClassOf(*this);
    if (!(unitFlags & kUnitMissile)) {
        const RegionState& defaults = to->confirmedState;
        confirmedOrder.optionBits = defaults.orderDefaults[0] | kDefaultOptionsSet;
        confirmedOrder.options = defaults.orderDefaults[1];
        confirmedOrder.targetCategories = (unitFlags & kUnitFacility) ? kAllCategoriesAndFacilities : kAllCategories;

        std::uint32_t home = 0;
        const bool keptWhole = asDeal && (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::dipunitreal);
        if (asDeal) {
            if (keptWhole) {
                home = PackedPosition();
            } else {
                to->GetHomeBase(home, movementType);
                SplitDealtGoods(world, *this, from, *to);
            }
            HandBackReserveSupplies(*this, from);
        }

        MoveCount(from, *to, *this);
        if (!IsPlaced() && !IsCarried(*this)) {
            to->GetHomeBase(home, movementType);
            if (home == 0) {
                Destroy(1);
                return;
            }
        }
        if (home != 0) {
            if (Hex* left = IsPlaced() ? HexAt(world, x, y) : nullptr) {
                left->UnlinkUnit(this);
                left->RecomputePassageBits();
            }
            if (!PlaceAtHex(home, false, 0) && IsDestroyed(*this)) return;
        }

        Hex* hex = IsPlaced() ? HexAt(world, x, y) : nullptr;
        const bool staysAtBase = !keptWhole && hex && IsAtOwnBase(*hex, *this);
        // A facility's inactive bit is its service state, which the reserve activation does not
        // keep: only a unit in the reserve is called up.
        const bool inReserve = (confirmedOrder.orderState & kOrderStateInactive) && !(unitFlags & kUnitFacility);
        if (!staysAtBase && inReserve) {
            unitFlags |= kUnitIgnoresAccess;
            ActivateFromReserve(false);
            ActivateFromReserve(true);
            if (IsDestroyed(*this)) return;
            hex = IsPlaced() ? HexAt(world, x, y) : nullptr;
            if (!asDeal && (!hex || to->MayEnterHex(*hex, movementType))) unitFlags &= ~kUnitIgnoresAccess;
            else ReturnToBase(false, true, 0, kAnyOwner);
        }
        if (reserveSupplies > 0.0f && hex && hex->spreadLevel > 0) {
            HandBackReserveSupplies(*this, from);
        }
        if (!keepCondition) ChangeSidesCondition(*this, from, newOwnerSlot);
    } else if (c) {
        if (c->classFlags2 & F2::launchOption2000) confirmedOrder.optionBits |= kLaunchOption;
        else confirmedOrder.optionBits &= ~kLaunchOption;
        const bool reserve = (confirmedOrder.orderState & kOrderStateInactive) != 0;
        const std::int32_t n = TruncateToInt32(strength);
        if (from) MissileCountOf(*from, *c, reserve) -= n;
        MissileCountOf(*to, *c, reserve) += n;
    }

    if (IsDestroyed(*this)) {
        DetachUnitQueueEntry(*this);
        queueEntry = 0;
        return;
    }
    QueueUnitByState(world, *this);

    // The new owner confirms the unit's order as it now stands: whatever the old owner had posted
    // for it is refused for the new owner, so nothing would ever lower the count it raised.
    {
        std::lock_guard<std::mutex> guard(ChangeCountLock(this));
        std::atomic_ref<std::int16_t>(pendingOrderChanges).store(0, std::memory_order_release);
        pendingOrder = confirmedOrder;
    }
    ComputeCombatValues(*this);
    CurrentCombatContext(*this);
    RequestScreenRefresh();
}

void Unit::GiveStrengthToRegion(std::uint8_t slot, std::int32_t n) {
    World& world = TheWorld();
    Region* receiver = world.RegionAtSlot(slot);
    if (!receiver || IsDestroyed(*this) || classId == 0) return;
    // Whole points only, never more than the unit holds; a unit at or below 0 gives nothing.
    const std::uint32_t held = strength > 0.0f ? std::uint32_t(TruncateToInt32(strength)) : 0u;
    const std::uint32_t k = std::min(std::uint32_t(n), held);
    if (k == 0) return;

    const UnitClass* c = UnitClassOf(*this);
    const std::uint32_t mode = c && (c->classFlags2 & F2::launchOption2000) ? kCreateLaunchOption : 0u;
    if (Unit* stock = TopUpStock(*receiver, classId, mode, float(k))) ComputeCombatValues(*stock);
    strength -= float(k);
    // The caller disposes of a unit left with less than a whole point.
    if (strength < 1.0f) strength = 0.0f;
    ComputeCombatValues(*this);
}

}  // namespace vt
