// The missile reload of a unit's minute update: a carrier (ship, submarine, aircraft or launcher)
// takes missiles out of its region's stock, one strength point a minute, while it has room and the
// stock has missiles of the kinds it asks for. While loading goes on the carrier is updated again
// the next minute. The loading itself (where the stock unit is, the weight test, the missile or
// whole unit going aboard, a standing attack order) is Unit::Loadinto seen from the stock unit;
// this phase chooses the stock unit and how much may go aboard.
#include "regions/region.h"
#include "units/combat_context.h"
#include "units/missile_stock.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "units/update/minute_update.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::targetCategories of a carrier.
constexpr std::uint8_t kLoadSelectedKinds = 0x80;
constexpr std::uint8_t kSwitchToSelectedLoading = 0x40;
constexpr std::uint8_t kSelectedKindBits = 0x3F;
// UnitOrder::optionBits.
constexpr std::uint32_t kNoAutomaticLoading = 0x10000;
// Unit::unitFlags of a boarded unit that stop with it: escorting, fully supplied.
constexpr std::uint32_t kBoardedUnitCleared = 0x4200000;

// The kinds of target a selected loading takes, from the carrier's selected-kind bits.
std::uint8_t KindMask(std::uint8_t selected) {
    std::uint8_t mask = 0;
    if (selected & 0x01) mask |= 0x0A;
    if (selected & 0x04) mask |= 0x09;
    if (selected & 0x10) mask |= 0x04;
    if (selected & 0x20) mask |= 0x20;
    return mask;
}

// The phase proper: 1 while loading goes on, 0 when there is nothing more to load.
int Reload(World& world, MinuteUpdateContext& ctx) {
    Unit& carrier = *ctx.unit;
    const UnitClass& c = *ctx.unitClass;
    if (c.cargoCapacity == 0 || !ctx.ownHexPassable || ctx.supplyLevel <= 0) return 0;
    if (ctx.movementType == kAirMovement && !IsGroundedAircraft(carrier)) return 0;
    const float load = MissilePlacesUsed(carrier);
    if (!(float(c.cargoCapacity) * carrier.strength > load)) return 0;

    const UnitOrder& order = carrier.confirmedOrder;
    std::uint8_t kindMask = 0;
    if (order.targetCategories & kLoadSelectedKinds) {
        if (!(order.targetCategories & kSelectedKindBits)) return 0;
        kindMask = KindMask(order.targetCategories);
    }
    if (kindMask == 0 && (order.optionBits & kNoAutomaticLoading)) return 0;

    const std::int32_t amount = MissilePlacesPerLoad(carrier, c, load);
    if (amount <= 0) return 0;
    Unit* stock = ChooseStockMissile(world, carrier, CarrierKindBit(carrier, c), amount, kindMask);
    if (!stock) return 0;

    // A stock unit whose count ran out still goes aboard once: the count of a load that was asked
    // for is at least 1.
    if (stock->confirmedOrder.missionCount == 0) stock->confirmedOrder.missionCount = 1;
    const bool missile = (stock->unitFlags & kUnitMissile) != 0;
    const float strengthBefore = stock->strength;
    const UnitHandle firstBefore = carrier.firstCarried;
    stock->Loadinto(&carrier, 0);
    if (missile && stock->strength < strengthBefore) ++world.unitActivity.missilesLoaded;
    if (carrier.firstCarried != firstBefore)
        if (Unit* boarded = carrier.firstCarried.get()) boarded->unitFlags &= ~kBoardedUnitCleared;
    return 1;
}

}  // namespace

void RunMissileReload(MinuteUpdateContext& ctx) {
    Unit& carrier = *ctx.unit;
    UnitOrder& order = carrier.confirmedOrder;
    // A switch to selected loading turns automatic loading off for good.
    if (order.targetCategories & kSwitchToSelectedLoading) {
        order.targetCategories &= std::uint8_t(~kSwitchToSelectedLoading);
        if (order.targetCategories & kLoadSelectedKinds) order.optionBits |= kNoAutomaticLoading;
    }
    if (!(carrier.unitFlags & kUnitLoadingGoesOn) && carrier.longCountdown != 0) return;
    carrier.unitFlags &= ~kUnitLoadingGoesOn;

    if (Reload(TheWorld(), ctx)) {
        carrier.unitFlags |= kUnitLoadingGoesOn;
        carrier.unitFlags &= ~kUnitUpdatedThisMinute;
    }
}

}  // namespace vt
