// The trade minister (post 0) and the defence minister (post 5). The trade minister goes through
// the eleven products and moves their trade settings (price factor, production level, sales,
// asking and buying prices), warning of shortages; the defence minister moves the DEFCON, the
// three military spending levels and conscription, and reports empty base places.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "regions/budget.h"
#include "regions/cabinet_review.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kNewsDefenceAsksForTrade = 307;
constexpr std::uint32_t kNewsShortageWithCivilDemand = 310;
constexpr std::uint32_t kNewsShortage = 315;
constexpr std::uint32_t kNewsBasePlacesFree = 118;
constexpr std::uint32_t kNewsMissilePlacesFree = 68;

constexpr int kElectricity = 7;
constexpr std::uint32_t kSellSurplus = 0x4;  // ProductTradeSettings::tradeFlags

// A product whose figures are counted in tens (stocks held for longer).
bool CountedInTens(int i) { return i == 3 || i == 9; }

struct TradeView {
    Region& r;
    std::uint32_t req;
    float p, q, T, W;
    BudgetOutlook budget;
    float ratio;      // without the minister's leaning
    bool colony;
    bool noElectricitySales;
};

struct ProductView {
    const ProductRecord& R;
    const WorldMarketProduct& M;
    ProductTradeSettings& P;
    int i;
    float w;    // the world price
    float f5;   // the stock the minister wants in hand
    bool canProd;
    bool noProd;
};

void ReleaseStock(ProductView& x) {
    const float e = std::max(x.R.totalDemand - x.R.production, 0.0f) * 30.0f + x.f5;
    const float spare = x.R.stock - x.R.exportOffer;
    if (e < spare) x.P.exportTransfer += (spare - e) * 0.1f;
}

void ReleaseSurplus(ProductView& x, std::uint32_t a) {
    if ((a & 0x40) && x.canProd) ReleaseStock(x);
    if ((a & 0x20) && !x.canProd) ReleaseStock(x);
    if ((a & 0x80) && x.i < 8 && x.i != 3) ReleaseStock(x);
}

// The price factor comes down when goods sell dearer than the world pays.
void LowerDearPrice(const TradeView& v, ProductView& x, std::uint32_t a) {
    if (!(a & 0x200) || !x.canProd) return;
    float c = v.p + 1.0f;
    if (a & 0x100) c = std::max(c, std::sqrt(v.W) * x.w / x.R.unitCost);
    if (v.req & 0x200) c -= 0.15f;
    if (!(x.P.priceFactor / c > 1.0f) || !(v.budget.dailyExpenses < v.T)) return;
    float f = std::sqrt(x.P.priceFactor / c);
    if (!(v.req & 0x200)) f = (f + 4.0f) * 0.2f;
    x.P.priceFactor = std::sqrt(x.P.priceFactor * x.P.priceFactor / f);
}

// A region short of money asks more for what it makes, up to the price limit.
void RaiseCheapPrice(const TradeView& v, ProductView& x, std::uint32_t a) {
    if (!x.canProd || !((a & 0x100) || ((a & 0x1000) && !(a & 0x200)))) return;
    const ProductRecord& R = x.R;
    float g = v.p + 1.2f + 0.1f * v.q;
    if (v.T < 0.0f) g += 0.2f;
    if (v.budget.balanceBase < 0.0f) g += 0.05f;
    if (v.budget.balance < 0.0f) g += 0.05f;
    if (v.ratio < -1.0f) g += 0.1f;
    if (v.ratio < -4.0f) g += 0.1f;
    if (R.capacity < R.totalDemand) g += 0.2f;
    if (R.capacity < 0.5f * R.totalDemand && R.stock < x.f5) g += 0.2f * v.q;
    if (v.req & 0x100) g += 0.15f;
    if (v.req & 0x1000) g += 0.1f;
    const float P0 = x.P.priceFactor;
    const float m = std::min(R.unitCost * P0 / (g * x.w), P0 / g);
    if (!(m < 1.0f)) return;
    float f = RootOrZero(m);
    if (!(v.req & 0x100)) f = (f + 4.0f) * 0.2f;
    if (!(f > 0.0f)) return;
    x.P.priceFactor = std::min(std::sqrt(P0 * P0 / f), GetProductPriceFactor(v.r, x.i));
}

void SetExportSwitches(const TradeView& v, ProductView& x, std::uint32_t a) {
    const ProductRecord& R = x.R;
    ProductTradeSettings& P = x.P;
    if (v.colony) {
        P.exportShare = 0.0f;
        return;
    }
    const float held = R.totalDemand / 12.0f + x.f5;
    if (x.w <= (v.p + 0.9f) * R.unitCost) {
        P.exportShare = 0.0f;
        if (x.w < ((1.6f - v.p) + (1.0f - v.q)) * R.unitCost && (held + std::max(R.netExport, 0.0f)) * 3.0f < R.stock) {
            P.tradeFlags |= kSellSurplus;
            P.rate = 1.0f;
        }
    } else {
        P.exportShare = 1.0f;
    }
    if ((a & 0x9001) && (R.minExportPrice < (0.5f * v.p + 1.0f) * R.unitCost || x.M.worldDemand < R.exportOffer)) {
        if (std::max(365.0f * R.netExport, 0.0f) + R.totalDemand < R.production && R.totalDemand / 52.0f < R.stock) {
            P.tradeFlags |= kSellSurplus;
            if ((a & 0x1) && (a & 0x8000)) P.rate = R.stock <= R.totalDemand / 52.0f ? 1.0f : P.rate * 0.9f;
        }
    }
    if ((a & 0x1010) && !(x.i == kElectricity && v.noElectricitySales)) {
        P.exportShare = 1.0f;
        if ((0.5f * v.p + 1.0f) * R.unitCost < R.minExportPrice && R.exportOffer < x.M.worldDemand) {
            P.tradeFlags &= ~kSellSurplus;
            P.productionLevel = 1.0f;
        }
    }
}

void StopSales(ProductView& x) {
    x.P.exportShare = 0.0f;
    x.P.exportTransfer = 0.0f;
    if (x.i != kElectricity) x.P.tradeFlags &= ~kSellSurplus;
    x.P.productionLevel = 1.0f;
}

// What the minister does with a product left in his hands.
void ReviewUnlockedProduct(const TradeView& v, ProductView& x, std::uint32_t& a) {
    const ProductRecord& R = x.R;
    ProductTradeSettings& P = x.P;
    if (x.i == kElectricity) {
        P.tradeFlags |= kSellSurplus;
        P.rate = 1.05f;
    } else if (!v.colony) {
        if (a & 0x80000000) {
            if (!(P.tradeFlags & kSellSurplus)) {
                // Written so that a demand over no capacity (0 / 0) gives full production.
                const float level = R.totalDemand / R.capacity + 0.05f;
                if (P.productionLevel < 1.0f) P.productionLevel = level < 1.0f ? level : 1.0f;
            } else {
                P.rate = std::max(P.rate, 1.0f);
            }
        }
    } else {
        P.productionLevel = std::max(P.productionLevel, 1.0f);
        P.tradeFlags &= ~kSellSurplus;
    }
    if (P.priceFactor > v.p + 1.4f && x.w * 1.2f < R.unitCost * P.priceFactor &&
        (!(a & 0x100) ||
         (!(v.req & 0x100) && (v.budget.balanceBase > 0.0f || v.budget.balance > 0.0f || v.ratio > -1.0f))))
        a |= 0x200;
    float s;
    if (R.totalDemand <= R.capacity) {
        if (R.unitCost < (0.1f * v.q + 0.8f) * x.w) a |= 0x10;
        s = 0.95f;
    } else {
        const WorldMarket* market = TheWorld().worldMarket;
        if (v.T < market->wmrelrate * 2e10f) a |= 0x100;
        s = 1.05f;
    }
    if ((a & 0x4000) && x.i == 0) {
        a |= 0x200;
        s *= 1.05f;
        ReleaseSurplus(x, a);
    } else if (!(x.i == kElectricity && v.noElectricitySales)) {
        ReleaseSurplus(x, a);
    }
    LowerDearPrice(v, x, a);
    RaiseCheapPrice(v, x, a);
    if (!(a & 0x1)) s *= 1.05f;
    if (x.i != kElectricity && R.totalDemand / 12.0f + x.f5 < R.stock &&
        (!CountedInTens(x.i) || R.totalDemand < R.capacity) && R.exportOffer < x.M.worldDemand && R.unitCost < x.w)
        P.exportTransfer += R.stock / 52.0f;
    SetExportSwitches(v, x, a);
    if ((a & 0x2) && x.noProd) StopSales(x);
    if ((a & 0x4) && (x.canProd || x.i == 3)) StopSales(x);

    // The highest price the region pays for imports.
    float c = s - v.p;
    if (v.T > 0.0f) c *= 1.05f;
    if (v.r.gdp / 60.0f < v.T) c *= 1.15f;
    if (x.noProd) c += 4.0f * v.p + 1.0f;
    if (x.canProd) c -= v.p;
    const float bid = R.unitCost * 2.0f * std::max(x.M.wmmargin, P.priceFactor) * c;
    float cap = std::max(x.w, x.M.wmfullcost) * 2.0f;
    if (v.W < 1.0f) cap *= Root4(v.W);
    P.maxImportPrice = std::max(P.maxImportPrice, std::min(bid, cap));
}

// Selling a surplus: the production level follows demand over capacity.
void FollowDemandWhileSelling(const TradeView& v, ProductView& x) {
    const ProductRecord& R = x.R;
    ProductTradeSettings& P = x.P;
    if (!(P.tradeFlags & kSellSurplus)) return;
    const float e = std::max(365.0f * R.netExport, 0.0f);
    if (e + R.totalDemand <= 0.0f) {
        P.productionLevel = 0.0f;
    } else if (R.capacity <= 0.0f) {
        P.productionLevel = 1.0f;
    } else {
        float t = P.rate;
        if (R.stock < 5.0f * x.f5) t += 0.1f;
        if (R.stock < x.f5) t += 0.4f;
        const float d = v.r.IsHuman() ? R.totalDemand : R.totalDemand + e;
        P.productionLevel = std::min(d / R.capacity * t, 1.0f);
    }
}

void SetAskingPrice(const TradeView& v, ProductView& x) {
    const ProductRecord& R = x.R;
    ProductTradeSettings& P = x.P;
    const float w = x.w;
    if (R.exportOffer > 2.0f || P.exportTransfer > 0.0f || R.netExportValue > 0.0f) {
        if (R.exportOffer < 2.0f || R.netExportValue > 0.0f) {
            if (P.minExportPrice <= 0.85f * w)
                P.minExportPrice = 0.92f * w;
            else if (x.i != kElectricity)
                P.minExportPrice = std::min(1.01f * P.minExportPrice, std::max(2.0f * w, 2.0f * x.M.wmfullcost));
        } else {
            P.minExportPrice = P.minExportPrice <= 0.97f * w ? P.minExportPrice * 0.99f : 0.96f * w;
        }
    } else {
        P.minExportPrice = (0.05f * v.q + 0.9f - 0.2f * v.p) * w;
    }
    P.minExportPrice = std::max(P.minExportPrice, (v.p + 0.6f) * R.unitCost);
}

void CheckRelease(ProductView& x) {
    const ProductRecord& R = x.R;
    ProductTradeSettings& P = x.P;
    if ((R.exportOffer > 2.0f || P.exportTransfer > 0.0f) && R.stock - R.exportOffer - P.exportTransfer < x.f5)
        P.exportTransfer -= x.f5;
}

void ReviewProduct(const TradeView& v, int i, std::uint32_t all, std::uint32_t locks) {
    Region& r = v.r;
    const WorldMarket& market = *TheWorld().worldMarket;
    ProductTradeSettings settings = r.confirmedState.productSettings[i];
    const ProductTradeSettings before = settings;
    const ProductRecord& R = r.productRecords[i];
    const WorldMarketProduct& M = market.products[i];
    float f5 = R.totalDemand / 60.0f * v.q;
    if (CountedInTens(i)) f5 *= 10.0f;
    const bool canProd = M.wmprodperpersonmax > 0.0f && i != 3;
    const bool noProd = M.wmprodperpersonmax == 0.0f || i == 3;
    ProductView x{R, M, settings, i, M.worldPrice, f5, canProd, noProd};
    std::uint32_t a = all;

    if (R.production < R.totalDemand && R.stock < f5) {
        a |= 0x80000000;
        if (R.stock < 1.0f && R.consumption + 1.0f < R.totalDemand)
            PostAdvisorNews(r, R.civilDemand > 0.0f ? kNewsShortageWithCivilDemand : kNewsShortage, std::uint32_t(i));
    }
    const bool unlocked = !(locks & (0x1u << i));
    if (unlocked) ReviewUnlockedProduct(v, x, a);
    FollowDemandWhileSelling(v, x);
    if (settings.exportTransfer > 0.0f && settings.exportTransfer < 50.0f) settings.exportTransfer = 0.0f;
    if (unlocked) SetAskingPrice(v, x);
    const bool checkLocked = (a & 0x8) || ((a & 0x4) && canProd) || ((a & 0x2) && noProd) || v.q > 0.9f;
    if (unlocked || checkLocked) CheckRelease(x);

    // Only what the minister changed reaches the pending copy, whose other settings may carry the
    // player's commands still on their way.
    ProductTradeSettings& pending = r.pendingState.productSettings[i];
    auto* changed = reinterpret_cast<const std::uint32_t*>(&settings);
    auto* was = reinterpret_cast<const std::uint32_t*>(&before);
    auto* pendingWords = reinterpret_cast<std::uint32_t*>(&pending);
    for (std::size_t word = 0; word < sizeof(ProductTradeSettings) / sizeof(std::uint32_t); ++word)
        if (changed[word] != was[word]) pendingWords[word] = changed[word];
    r.confirmedState.productSettings[i] = settings;
}

}  // namespace

void Region::ReviewTradePost() {
    Minister minister;
    if (!FindMinister(*this, kTradePost, minister)) return;
    World& world = TheWorld();
    if (!world.worldMarket) return;
    CabinetSeat& seat = confirmedState.cabinetSeats[kTradePost];
    const std::uint32_t req = seat.postRequests;
    const std::uint32_t old = seat.concernFlags;
    std::uint32_t flags = (req & 0x10) ? 0xe8u : 0u;
    if (req & 0x400) flags |= 0x800;
    if (req & 0x1000) flags |= 0x1e8;
    seat.concernFlags = flags;
    std::uint32_t all = old | flags | req;
    if ((all & 0x1) && treasury < 0.0f) all |= 0x8000;

    const BudgetOutlook budget = ReadBudgetOutlook(*this);
    const TradeView v{*this,
                      req,
                      minister.p,
                      minister.q,
                      treasury,
                      wealthFactor,
                      budget,
                      25.0f * budget.balance / gdp,
                      parentregion != 0,
                      (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::noelecsale) != 0};

    if ((confirmedState.cabinetSeats[kDefencePost].postRequests & (0x8 | 0x10)) && !(all & 0x2))
        PostAdvisorNews(*this, kNewsDefenceAsksForTrade);
    for (int i = 0; i < kProductsUsed; ++i) ReviewProduct(v, i, all, seat.postLocks);

    const float civ = civapproval;
    reviewRatingB[0] = std::min((2.0f * civ + 49.0f * reviewRatingB[0]) * 0.02f, 1.0f);
    reviewRatingA[0] = std::min((49.0f * reviewRatingA[0] + civ) * 0.02f, 1.0f);
}

// ---- Defence ----

namespace {

constexpr std::uint32_t kLockConscription = 0x1;
constexpr std::uint32_t kLockMilitarySpending = 0x2;
constexpr std::uint32_t kNoBaseNewsFirst = 0x100;  // RegionState::stateFlags, << kind

std::uint32_t RequestedDefenceConcerns(Region& r, std::uint32_t req) {
    std::uint32_t flags = 0;
    if (req & 0x8) flags |= 0x10220402;
    if (req & 0x10) flags |= 0x10220000;
    if (req & 0x20) flags |= 0x81040044;
    if (req & 0x4000) flags |= 0x10020402;
    if (req & 0x8000000) {
        flags |= 0x10020000;
        r.confirmedState.cabinetSeats[kResearchPost].concernFlags |= 0x20c0000;
    }
    if ((req & 0x40) && !(req & 0x20000)) flags |= 0x80400000;
    return flags;
}

std::uint32_t ReserveConcerns(const Region& r, const Minister& m, std::uint32_t req, std::uint32_t flags) {
    const float res = r.popminreserve;
    const float d = float(r.confirmedState.defcon);
    if (res > 3.0f * r.poptotalarmy && res > 20000.0f * d + 200000.0f * m.p + 50000.0f * m.q + 80000.0f &&
        !(req & 0x20000))
        flags |= 0x80000000;
    else if (res < 7000.0f * d + 45000.0f * (m.p + 1.0f) - 10000.0f * m.q)
        flags |= 0x20000;
    if (res < 10000.0f && !((req | flags) & 0x200000)) flags |= 0x400000;
    return flags;
}

// The level moves one step a day at most: down in peace, up when war threatens and money allows.
std::int32_t NextDefcon(const Region& r, std::int32_t d, std::uint32_t& all) {
    const World& world = TheWorld();
    if (r.regionFlags & kRegionSphereLeader) return world.simulation.worldDefcon[0];
    const bool atWar = world.activeRegions.Intersects(r.confirmedState.atWarSet);
    if (!atWar && !(all & 0x1a)) return d > kMinDefcon ? d - 1 : d;
    const float T = r.treasury;
    auto raise = [&] {
        if (T > 0.0f && (atWar || d < 3)) d += 1;
    };
    if (d > 3) {
        if (all & 0x20)
            d -= 1;
        else
            all |= 0x400;
    } else if (!(all & 0x20)) {
        raise();
    } else {
        bool settled = false;
        if (all & 0x1a) {
            if (d < 2)
                raise();
            else if (T >= 0.0f)
                settled = true;
        }
        if (!settled && d > 2) d -= 1;
    }
    return d;
}

float ScaledDown(float level, float target) { return level > target ? level * 0.996f : level; }

void CutMilitarySpending(Region& r, const Minister& m, float d, float E) {
    RegionState& cs = r.confirmedState;
    const float base = 0.1f * d + 0.5f + m.p + 0.1f * m.q;
    const float salaryAim = cs.milspendsalary * r.militaryPersonnelCost / E > 0.1f ? 0.2f * base : base;
    SetInBothCopies(r, &RegionState::milspendsalary, ScaledDown(cs.milspendsalary, salaryAim));
    const float operationsAim = cs.milspendmaint * r.militaryOperationsCost / E > 0.1f ? 0.2f * base : base;
    if (cs.milspendmaint > operationsAim) {
        float level = cs.milspendmaint * 0.996f;
        if (GovernmentFactor(r.govtype, kGovFactorSalaries) * r.militaryPersonnelCost * 2.0f < r.militaryOperationsCost)
            level *= 0.996f;
        SetInBothCopies(r, &RegionState::milspendmaint, level);
    }
    const float intelligenceAim = r.intelligenceCost * cs.intelligenceSpending / E > 0.05f ? 0.2f * base : base;
    SetInBothCopies(r, &RegionState::intelligenceSpending, ScaledDown(cs.intelligenceSpending, intelligenceAim));
}

void RaiseMilitarySpending(Region& r, const Minister& m, float d) {
    RegionState& cs = r.confirmedState;
    const float t = 0.25f * m.q + 4.0f * m.p + 0.25f * d + 1.0f;
    if (cs.milspendmaint < t) SetInBothCopies(r, &RegionState::milspendmaint, cs.milspendmaint * 1.004f);
    if (cs.milspendsalary < t) {
        float level = cs.milspendsalary * 1.004f;
        if (GovernmentFactor(r.govtype, kGovFactorSalaries) * r.militaryPersonnelCost < r.militaryOperationsCost)
            level *= 1.004f;
        SetInBothCopies(r, &RegionState::milspendsalary, level);
    }
}

void SetConscription(Region& r, bool on) {
    for (RegionState* s : {&r.confirmedState, &r.pendingState}) {
        if (on)
            s->SetStateFlags(kStateConscription);
        else
            s->ClearStateFlags(kStateConscription);
    }
}

void ReportFreeBasePlaces(Region& r) {
    const std::uint32_t stateFlags = r.confirmedState.stateFlags;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t capacity = r.garrisonCapacity[k];
        const std::int32_t held = r.garrisonCount[k];
        if (!(stateFlags & (kNoBaseNewsFirst << k)) && held < capacity - 1)
            PostAdvisorNews(r, kNewsBasePlacesFree, std::uint32_t(capacity - held), std::uint32_t(k));
    }
    if (!(stateFlags & (kNoBaseNewsFirst << 3)) && std::int32_t(r.garrisonCount[3]) < std::int32_t(r.garrisonCapacity[3]) - 1)
        PostAdvisorNews(r, kNewsMissilePlacesFree);
}

}  // namespace

void Region::ReviewDefencePost() {
    Minister minister;
    if (!FindMinister(*this, kDefencePost, minister)) return;
    CabinetSeat& seat = confirmedState.cabinetSeats[kDefencePost];
    const std::uint32_t req = seat.postRequests;
    const std::uint32_t old = seat.concernFlags;
    const std::uint32_t locks = seat.postLocks;
    std::uint32_t flags = RequestedDefenceConcerns(*this, req);
    flags = ReserveConcerns(*this, minister, req, flags);
    seat.concernFlags = flags;
    std::uint32_t all = old | flags | req;

    const std::int32_t was = confirmedState.defcon;
    const std::int32_t level = std::clamp(NextDefcon(*this, was, all), kMinDefcon, kMaxDefcon);
    if (level != was) {
        confirmedState.defcon = level;
        pendingState.defcon = level;
    }
    const float d = float(level);
    const bool spendingLocked = (locks & kLockMilitarySpending) != 0;
    if ((all & 0x20) && !spendingLocked) CutMilitarySpending(*this, minister, d, ReadBudgetOutlook(*this).yearlyExpenses);
    if ((all & 0x400) && !spendingLocked) RaiseMilitarySpending(*this, minister, d);
    if (all & 0x20000) {
        if (!spendingLocked && confirmedState.milspendsalary < (minister.p + 1.0f) * 2.0f)
            SetInBothCopies(*this, &RegionState::milspendsalary, confirmedState.milspendsalary * 1.004f);
        if (!(locks & kLockConscription)) SetConscription(*this, true);
    }
    if ((all & 0x80000000) && !(locks & kLockConscription)) SetConscription(*this, false);
    ReportFreeBasePlaces(*this);

    const float salary = confirmedState.milspendsalary;
    const float maint = confirmedState.milspendmaint;
    reviewRatingB[5] =
        std::min((48.0f * reviewRatingB[5] + milapproval + 0.5f * maint + 0.5f * salary) * 0.02f, 1.0f);
    reviewRatingA[5] = std::min(
        (2.0f * milapproval + 45.0f * reviewRatingA[5] + alertlevel + 0.5f * maint + 0.5f * salary) * 0.02f, 1.0f);
}

}  // namespace vt
