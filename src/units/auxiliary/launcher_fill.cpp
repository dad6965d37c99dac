// The cargo section of a facility's minute: a launcher takes missiles out of its region's stock,
// one strength point per run, as a new carried missile of its own. A run that found a missile to
// take runs again at the facility's next update (the missile loading flag, which also wakes the
// facility early) instead of waiting for its cargo countdown, so a launcher fills one missile per
// update; the first run that finds nothing lets it wait again.
#include "units/missile_stock.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::optionBits of a launcher: it takes no missiles from the stock.
constexpr std::uint32_t kTakeNoMissiles = 0x10000;

// The stock unit the launcher takes from now: one whose deploy order offers it to any launcher or
// names this one, that fits into one load. Null when the launcher is full, has no missile places,
// takes no missiles, or stands where its region supplies nothing.
Unit* StockMissileFor(World& world, const Unit& launcher, std::int32_t supplyLevel) {
    const UnitClass* c = UnitClassOf(launcher);
    if (!c || c->cargoCapacity == 0 || supplyLevel <= 0) return nullptr;
    const float load = MissilePlacesUsed(launcher);
    if (!(float(c->cargoCapacity) * launcher.strength > load)) return nullptr;
    const std::int32_t places = MissilePlacesPerLoad(launcher, *c, load);
    if ((launcher.confirmedOrder.optionBits & kTakeNoMissiles) || places < 1) return nullptr;
    return ChooseStockMissile(world, launcher, UnitClass::kCarrierFacility, places, 0);
}

}  // namespace

void Unit::LoadStockMissile(std::int32_t supplyLevel) {
    World& world = TheWorld();
    unitFlags &= ~kUnitLoadingGoesOn;
    Unit* stock = StockMissileFor(world, *this, supplyLevel);
    if (!stock) return;
    // A count that ran out still hands out the one missile this launcher found.
    if (stock->confirmedOrder.missionCount == 0) stock->confirmedOrder.missionCount = 1;
    const UnitHandle firstBefore = firstCarried;
    stock->Loadinto(this, 0);
    if (firstCarried != firstBefore) ++world.unitActivity.specialQueues[ownerSlot].launcherMissilesLoaded;
    // Found, whether or not it went aboard: the launcher looks again at its next update.
    unitFlags |= kUnitLoadingGoesOn;
    unitFlags &= ~kUnitUpdatedThisMinute;
}

}  // namespace vt
