// Unit and missile sale offers of the strategy planners: a computer region offers surplus reserve
// units or part of a missile stock, priced by what the units are worth, to a less advanced allied
// or neutral partner (an independent region) or to its master (a colony).
//
// The candidates are collected from the world unit list under the unit-list lock, as handles with
// their keys and values, and the lock is let go before anything is offered: an offer raises news,
// and the news lock comes before the unit-list lock. The units offered are marked AI-assigned so
// that the region's unit planners leave them alone while the offer is open.
//
// The minute update changes units without the unit-list lock, and the simulation the regions'
// counts and figures: the unit tests and values are read by small readers that write nothing
// shared (MissileCandidate, ReserveCandidate, UnitValue, SpareReserve, MissileReports, the gates).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/build_planner.h"
#include "ai/strategy_pass.h"
#include "regions/region.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag2 = UnitClass::ClassFlag2;

constexpr std::int32_t kOfferTemplate = 400;
constexpr std::int32_t kFirstSaleDay = 45;
constexpr std::uint32_t kSeatWantsArms = 0x202008;        // the partner's foreign-affairs requests
constexpr std::uint32_t kMissileSale = 4;                 // the sale kind that sells missiles
constexpr std::int32_t kLeastMissileReports = 80;         // Region::dailyPublishedCount above this
constexpr std::uint32_t kNeverSoldMissiles = Flag2::specialMissileKinds;
constexpr std::uint32_t kNeverSoldUnits = kUnitCovert | kUnitFacility | kUnitMissile;
constexpr float kFullEnough = 0.9f;                       // of the target size
constexpr std::int32_t kReservePerHostingBase = 20;
constexpr std::int32_t kColonyReserve = 50;
constexpr std::uint32_t kNavalBases = 2;
constexpr float kNoKey = -10000.0f;
constexpr float kPriceMargin = 0.9f;

// What a unit of the class is worth to its owner at a strength (its default size at 0): the
// products it is made of at the owner's prices and its money cost at the owner's price level.
float UnitValue(const World& world, const Unit& unit, const UnitClass& c, float strength) {
    const WorldMarket* market = world.worldMarket;
    float goods = 0.0f;
    if (const Region* owner = world.RegionAtSlot(unit.ownerSlot)) {
        const ProductRecord* prices = owner->productRecords;
        goods = UnitMaterialTerm(c, 10, strength, market) * prices[10].price +
                UnitMaterialTerm(c, 6, strength, market) * prices[6].price +
                UnitMaterialTerm(c, 9, strength, market) * prices[9].price;
    }
    return goods + UnitMoneyTerm(c, strength, unit.ownerSlot);
}

// How gladly a class is sold: rare and old designs first, retiring ones more, those that need
// prerequisite techs less.
float SaleScore(const UnitClass& c, std::int32_t calendarYear) {
    float score = float(c.rarity) - 0.02f * float(c.introYear);
    if (c.retireYear != 0 && std::int32_t(c.retireYear) < calendarYear + 5) score += 5.0f;
    if (c.prerequisites[0] != 0) score -= 1.0f;
    if (c.prerequisites[1] != 0) score -= 3.0f;
    return score;
}

// In the reserve by the confirmed order: inactive and not in production.
bool InReserve(const Unit& unit) {
    return (unit.confirmedOrder.orderState & (kOrderStateInactive | kOrderStateIncomplete)) == kOrderStateInactive;
}

bool IsOwnShared(const Unit& unit, std::uint8_t slot) { return unit.ownerSlot == slot && IsSharedLiveUnit(unit); }

struct Candidate {
    UnitHandle unit;
    float key;
    float value;  // UnitValue at the unit's strength (the missile stock's: at the quantity sold)
};

// Offers `units` (zero-terminated ids, with the quantities) for `money`, in one period.
void OfferUnits(StrategyPass& pass, const Region& buyer, const std::uint32_t* units, const std::uint32_t* quantities,
                float money) {
    pass.region.ProposeOffer(0, buyer.slotIndex, kOfferTemplate, pass.slot, units, 0, 0, 0, 0, 0, 0, 0.0f, money, 0,
                             0.0f, 1, 0, 0.0f, quantities, 0);
    pass.tally.offersMade += 1;
    pass.tally.sales += 1;
}

// Whether the unit is a missile stock of the region in the reserve holding more than `quantity`
// that may be sold; its key and the value of `quantity` of it go to `out`.
bool MissileCandidate(const World& world, const Unit& u, std::uint8_t slot, float quantity, std::int32_t year,
                      Candidate& out) {
    if (!(u.unitFlags & kUnitMissile) || !IsOwnShared(u, slot) || !InReserve(u) || !(u.strength > quantity)) return false;
    const UnitClass* c = UnitClassAt(world, u.classId);
    if (!c || (c->classFlags2 & kNeverSoldMissiles)) return false;
    out = {u.Handle(), SaleScore(*c, year) - (UnitValue(world, u, *c, 1.0f) * 0.000001f + 0.0000009f),
           UnitValue(world, u, *c, quantity)};
    return true;
}

// Whether the day's reports of the region allow a missile sale.
bool MissileReports(const Region& region) { return region.dailyPublishedCount > kLeastMissileReports; }

// Part of the region's best missile stock: T0 strength points of the stock that scores highest,
// of those holding more than T0.
void SellMissiles(StrategyPass& pass, const Region& buyer, float divisor) {
    World& world = pass.world;
    if (!MissileReports(pass.region)) return;
    const std::uint32_t t0 = (pass.r2 % 5) * 5 + 10;
    const float quantity = float(t0);
    const std::int32_t year = YearOfDay(world.simulation.currentDate);
    Candidate best{UnitHandle::None(), kNoKey, 0.0f};
    {
        const PlannerHoldTimer timer(WorldLock::UnitList);
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        Candidate found;
        for (const Unit* u = world.units.Head(); u; u = IntrusiveList<Unit>::Next(u))
            // On equal keys the stock met first stays.
            if (MissileCandidate(world, *u, pass.slot, quantity, year, found) && found.key > best.key) best = found;
    }
    const Unit* stock = best.unit.get();
    if (!stock) return;
    const std::uint32_t units[2] = {stock->unitId, 0};
    const std::uint32_t quantities[2] = {t0, 0};
    OfferUnits(pass, buyer, units, quantities, (best.value + kPriceMargin) / divisor);
}

// Whether the region holds more reserve units of branch c than it keeps: above 50 for a colony,
// else above 20 for each base of the kind that hosts units, with a sea base unless they are air
// units.
bool SpareReserve(const Region& region, std::uint32_t c, bool colony) {
    const std::uint32_t k = std::min<std::uint32_t>(c, 2);
    const std::int32_t reserve = region.reserveUnitCounts[c];
    if (colony) return reserve > kColonyReserve;
    return reserve > kReservePerHostingBase * std::int32_t(region.baseCountsFlagged[k]) &&
           (k == 1 || region.baseCounts[kNavalBases] > 0);
}

// Whether the region has reserve units of branch c to spare and a home base to keep them at.
bool HasReserveToSell(StrategyPass& pass, std::uint32_t c, bool colony) {
    if (!SpareReserve(pass.region, c, colony)) return false;
    std::uint32_t home = 0;
    {
        // The search walks the region's facility queue, which the minute changes, and the base
        // hex's chain: it runs between two minutes of the simulation.
        std::lock_guard<std::recursive_mutex> step(pass.world.Lock(WorldLock::SimulationStep));
        std::lock_guard<std::recursive_mutex> chains(pass.world.Lock(WorldLock::HexChains));
        pass.region.GetHomeBase(home, std::min<std::uint32_t>(c, 2));
    }
    return home != 0;
}

// Whether the unit is a reserve unit of the region of branch c that may be sold: near its full
// size, not a facility, missile or covert unit, of a class with a kind or sub-type, and not given
// to a planner; its key and value go to `out`.
bool ReserveCandidate(const World& world, const Unit& u, std::uint8_t slot, std::uint32_t c, std::int32_t year,
                      Candidate& out) {
    if (!IsOwnShared(u, slot) || (u.unitFlags & kNeverSoldUnits) || !InReserve(u) || (u.Flags3() & kUnitAiAssigned) ||
        !(u.strength >= kFullEnough * u.targetSize))
        return false;
    const UnitClass* k = UnitClassAt(world, u.classId);
    if (!k || k->category != c || (k->group == 0 && k->kind == 0)) return false;
    const float value = UnitValue(world, u, *k, u.strength);
    out = {u.Handle(), SaleScore(*k, year) - (value * 0.000000001f + 0.0000000009f), value};
    return true;
}

// Up to n of the region's best reserve units of branch c, near their full size and not yet given
// to a planner.
void SellReserveUnits(StrategyPass& pass, const Region& buyer, std::uint32_t c, float divisor, bool colony) {
    World& world = pass.world;
    if (!HasReserveToSell(pass, c, colony)) return;
    std::uint32_t n = pass.r2 % 10 + 5;
    if (c > 0) n /= 3;
    const std::int32_t year = YearOfDay(world.simulation.currentDate);

    thread_local std::vector<Candidate> candidates;
    candidates.clear();
    {
        const PlannerHoldTimer timer(WorldLock::UnitList);
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        Candidate found;
        for (const Unit* u = world.units.Head(); u; u = IntrusiveList<Unit>::Next(u))
            if (ReserveCandidate(world, *u, pass.slot, c, year, found)) candidates.push_back(found);
    }
    // Taken from the largest key down; of equal keys the unit met later in the list goes first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    std::vector<std::uint32_t> units;
    float total = 0.0f;
    for (auto it = candidates.rbegin(); it != candidates.rend() && units.size() < n; ++it) {
        Unit* u = it->unit.get();
        if (!u) continue;
        u->SetFlags3(kUnitAiAssigned);
        units.push_back(u->unitId);
        total += it->value + kPriceMargin;
    }
    if (units.empty()) return;
    units.push_back(0);
    OfferUnits(pass, buyer, units.data(), nullptr, total / divisor);
}

void SellKind(StrategyPass& pass, const Region& buyer, std::uint32_t c, float divisor, bool colony) {
    if (c == kMissileSale) SellMissiles(pass, buyer, divisor);
    else SellReserveUnits(pass, buyer, c, divisor, colony);
}

// The interval n of the draws on which a sale to the partner is tried.
std::uint32_t SaleInterval(const StrategyPass& pass, const StrategyPartner& partner) {
    const bool allied = partner.relationClass == kPartnerAllied;
    if (pass.region.worldavail & partner.region.armsavail) return allied ? 2 : 4;
    std::int32_t n = (allied ? 15 : 35) - TruncateToInt32(10.0f * partner.willingness - 8.0f);
    if (pass.region.treasury < 3000000000.0f) n -= 10;
    return std::uint32_t(std::max(n, 2));
}

bool SaleGatesPass(const StrategyPass& pass, const StrategyPartner& partner) {
    const World& world = pass.world;
    const Region& region = pass.region;
    const bool cheat = StrategyCheat(kStrategyCheatMoreOffers);
    if (world.simulation.daysElapsed <= kFirstSaleDay && !cheat) return false;
    const bool atPeace = !world.activeRegions.Intersects(region.pendingState.atWarSet) &&
                         !(region.pendingState.cabinetSeats[kDefencePost].postRequests & kDefenceWarBits) && !pass.engaged;
    if (!atPeace && partner.relationClass != kPartnerAllied) return false;
    if (!(region.techlevel > partner.region.techlevel)) return false;
    const std::uint32_t seat = partner.region.confirmedState.cabinetSeats[kForeignAffairsPost].postRequests;
    if (!(pass.r2 % std::uint32_t(33 - 8 * partner.theatreState) == 0 || cheat || partner.computer ||
          (seat & kSeatWantsArms)))
        return false;
    return pass.r2 % SaleInterval(pass, partner) == 0;
}

}  // namespace

void OfferUnitSale(StrategyPass& pass, StrategyPartner& partner) {
    if (!SaleGatesPass(pass, partner)) return;
    const float w = partner.willingness;
    SellKind(pass, partner.region, partner.m, w >= 1.0f ? std::sqrt(w) : w, false);
}

void OfferColonyUnitSale(StrategyPass& pass, StrategyPartner& master) {
    SellKind(pass, master.region, pass.rm % 5, 1.0f, true);
}

}  // namespace vt
