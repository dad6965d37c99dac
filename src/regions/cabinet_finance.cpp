// The finance minister (post 2) and the research minister (post 1). The finance minister judges
// the money: concerns, taxes and social spending in small daily steps, the dearest bond repaid or
// a new one issued, the advisor's news and the finance ratings. The research minister moves the
// three research spending levels. Neither touches what the player has locked in the post.
#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

#include "regions/budget.h"
#include "regions/cabinet_review.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "sim/trade_items.h"
#include "sim/world_market.h"
#include "world/game_math.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kTaxRates = 8;
constexpr int kSocialCategories = 8;

// News of the finance and research advisors.
constexpr std::uint32_t kNewsUnrest = 176;
constexpr std::uint32_t kNewsFinanceReport = 102;
constexpr std::uint32_t kNewsSocialNeglect = 15;
constexpr std::uint32_t kNewsMilitaryDiscontent = 444;
constexpr std::uint32_t kNewsRepaymentHeld = 989;
constexpr std::uint32_t kNewsIssueHeld = 260;
constexpr std::uint32_t kNewsResearchNeglect = 16;

constexpr std::uint32_t kSocialNeglectDay = 51;
constexpr std::uint32_t kResearchNeglectDay = 9;

// Lock bits of the finance post.
constexpr std::uint32_t kLockSeparateRate = 0x100;
// TaxLocked doesn't look at this bit, so TaxTarget and ScaleTaxes must test it themselves before
// they write a rate.
constexpr std::uint32_t kLockAllTaxes = 0x10000;
// Bonds are still weighed under this lock; the advisor then posts news in place of the repayment
// or issue.
constexpr std::uint32_t kLockBonds = 0x40000;
constexpr std::uint32_t kLockAllSocial = 0x100000;
// Lock bit of the research post.
constexpr std::uint32_t kLockResearch = 0x100000;

constexpr std::uint32_t kBondTermMonths = 12;

std::uint32_t CategoryLock(int c) { return 0x1u << c; }

// The working data of one finance review. The first members are filled by position in
// ReviewFinancePost, so their order matters. p, q, T, W and civ are copies that stay fixed during
// the review, while Rate and Social read the region afresh, so later steps see what earlier ones
// wrote.
struct FinanceView {
    Region& r;
    CabinetSeat* seats;
    std::uint32_t locks;
    float p, q, T, W, civ;
    BudgetOutlook budget;
    float ratio = 0.0f;
    float taxLoad = 0.0f;
    float taxRoom = 0.0f;
    float socialTotal = 0.0f;

    bool TaxLocked(int i) const { return (locks & CategoryLock(i)) != 0; }
    bool SocialLocked(int c) const { return (locks & (CategoryLock(c) | kLockAllSocial)) != 0; }
    float Rate(int i) const { return r.confirmedState.taxRates[i]; }
    // Tests neither lock nor ceiling; callers do that.
    void SetRate(int i, float v) { SetBothCopies(r.confirmedState.taxRates[i], r.pendingState.taxRates[i], v); }
    float Social(int c) const { return r.confirmedState.socialSpending[c]; }
    void SetSocial(int c, float v) {
        SetBothCopies(r.confirmedState.socialSpending[c], r.pendingState.socialSpending[c], v);
    }
    // Without a world market the default is 0, and only the wealth part of the spending formulas
    // remains.
    float SocialDefault(int c) const {
        const WorldMarket* market = TheWorld().worldMarket;
        return market ? market->socialdefaults[c] : 0.0f;
    }
};

// The eight rates weighed by how hard each bites, and the ninth whole.
float TaxLoad(const RegionState& s) {
    // The first four rates count by their mean. With every rate at its ceiling the load is 0.65 +
    // 0.019 + 0.278 + 0.05, about 0.997.
    return 0.25f * (s.taxRates[0] + s.taxRates[1] + s.taxRates[2] + s.taxRates[3]) + s.taxRates[4] / 26.0f +
           s.taxRates[5] + s.taxRates[6] + s.taxRates[7] + s.extraTaxRate;
}

// The approval the minister expects for the money in hand.
float ApprovalTarget(float T) {
    if (T > 1e11f) return 0.5f;
    // A treasury of 50 billion gives 0.05 + 0.4 = 0.45.
    if (T > 1e10f) return T * 1e-12f + 0.4f;
    if (T > 2e9f) return T * 1e-11f + 0.3f;
    if (T > 0.0f) return T * 5e-10f + 0.2f;
    return 0.2f;
}

// Translates the post's requests into concern bits. Requests add up: 0x210 sets 0x800000 and
// 0x800004, which together make 0x800004.
std::uint32_t RequestedFinanceConcerns(std::uint32_t req) {
    std::uint32_t flags = 0;
    if (req & 0x4) flags |= 0x100;
    if (req & 0x10) flags |= 0x800000;
    if (req & 0x200) flags |= 0x800004;
    if (req & 0x400) flags |= 0x62;
    if (req & 0x200000) flags |= 0x10020c2;
    if (req & 0x400000) flags |= 0x83000000;
    return flags;
}

// Category c reports through bit 24 + c when its rating is too low. With W = 1 and p = 0.1 the
// mark is 0.2 for most categories, 0.3 for category 7 and 0.45 for category 2, whose mark ignores
// p.
std::uint32_t SocialConcerns(const FinanceView& v, std::uint32_t req) {
    const float* rs = v.r.socialRatings;
    const float low = 0.3f * v.W - v.p;
    std::uint32_t flags = 0;
    if (rs[2] < 0.45f * v.W) flags |= 0x4000000;
    if (rs[0] < low) flags |= 0x1000000;
    if (rs[1] < low) flags |= 0x2000000;
    if (rs[3] < low) flags |= 0x8000000;
    if (rs[4] < low) flags |= 0x10000000;
    if (rs[5] < low) flags |= 0x20000000;
    if (rs[6] < low) flags |= 0x40000000;
    if (rs[7] < 0.4f * v.W - v.p) flags |= 0x80000000;
    if (req & 0x400000) flags |= 0x80000000;
    return flags;
}

// Adds to the flags it is given. The order matters: the last test reads bit 0x100, which the
// days-of-money chain may just have set.
std::uint32_t BudgetConcerns(const FinanceView& v, std::uint32_t req, std::uint32_t flags) {
    if (req & 0x100) flags |= 0x4;
    if (req & 0x20) flags |= 0x8000;
    // With p = 0 this means a deficit above 4 % of GDP, since 25 x -0.04 = -1.
    if (v.ratio < -1.0f) flags |= 0x1c;
    if (req & 0x10) {
        if (v.ratio < 0.0f)
            flags |= 0xc;
        else if (v.ratio > 1.0f)
            flags |= 0x2;
    }
    if (v.taxRoom < -0.1f) flags |= 0x2;
    if (v.r.inflation > 0.2f - 0.05f * v.q) flags |= 0x80;
    const float days = v.budget.daysOfMoney;
    // At most one branch of this chain applies. With q = 1 and p = 0.2 the shortage mark is 1.6
    // days. A region with over 20 days of money but request 0x100 skips the second branch and is
    // still tested by the third.
    if (days < 2.0f * v.q - 2.0f * v.p) {
        flags |= 0x10c;
    } else if (days > 20.0f && !(req & 0x100)) {
        flags |= 0x200;
    } else if (v.T < v.budget.dailyExpenses || (v.T < 1e9f && !(req & (0x200 | 0x400)))) {
        flags |= 0x100;
    }
    if (v.r.socialRatings[2] < 1.0f && days > 30.0f) flags |= 0x4000000;
    if (days > 20.0f && v.taxRoom < 20.0f && !((req | flags) & 0x100)) flags |= 0x2;
    return flags;
}

void PostFinanceNews(FinanceView& v, float avgRatings, float avgLevels) {
    Region& r = v.r;
    if (v.civ < 0.24f - v.p / 2.0f) PostAdvisorNews(r, kNewsUnrest);
    // The approval travels as the bit pattern of the float in an integer argument, so a reader
    // must cast it back rather than convert it. The last argument is 1 when approval has fallen
    // since the day began.
    PostAdvisorNews(r, kNewsFinanceReport, std::bit_cast<std::uint32_t>(v.civ),
                    v.civ < r.civapprovalAtDayStart ? 1u : 0u);
    // Posted only while all social spending is locked, when the minister can't raise it himself.
    // The averages were taken before this review changed any level.
    if (avgRatings < 0.5f && avgLevels < 0.25f && (v.locks & kLockAllSocial) && RareAdvisorDay(r, kSocialNeglectDay))
        PostAdvisorNews(r, kNewsSocialNeglect);
    if (v.civ < 0.25f && r.milapproval < 0.4f && r.confirmedState.defcon == 4)
        PostAdvisorNews(r, kNewsMilitaryDiscontent);
}

// Bits are added to the other seats, never cleared, and wait there for those posts' own reviews.
void PassConcernsToOtherPosts(FinanceView& v, std::uint32_t all) {
    CabinetSeat* seats = v.seats;
    if (all & 0x8) {
        seats[kMilitaryMoralePost].concernFlags |= 0x1;
        seats[kDefencePost].concernFlags |= 0x20;
        seats[kForeignAffairsPost].concernFlags |= 0x1;
        seats[kTradePost].concernFlags |= 0x1;
        // ReviewCabinetPost1 picks this up as an old concern, and it switches MoveResearchLevels
        // from raising to cutting.
        seats[kResearchPost].concernFlags |= 0x2;
    }
    if (all & 0x100) {
        seats[kTradePost].concernFlags |= 0x1c0;
        // At peace means that no active region is in the war set. A treasury below zero passes the
        // extra bit even in wartime.
        const bool atPeace = !TheWorld().activeRegions.Intersects(v.r.confirmedState.atWarSet);
        if (atPeace || v.T < 0.0f) seats[kTradePost].concernFlags |= 0x20;
    }
}

// The overall tax level the minister aims at; rates raised or trimmed directly on the way.
float TaxTarget(FinanceView& v, std::uint32_t all) {
    // Returning L unchanged means "no scaling": ScaleTaxes compares the target with the same
    // stored load.
    const float L = v.taxLoad;
    float target = L;
    if (v.locks & kLockAllTaxes) return target;
    // Lowering stops once the load is down to 0.1 - p / 2. From a load of 0.4 the three cuts below
    // aim at 0.384, 0.396 or 0.398; the last applies to a mild deficit with no tax room.
    if ((all & 0x2) && L > 0.1f - v.p / 2.0f) {
        if (v.ratio > 0.0f) {
            if (v.taxRoom < 0.0f)
                target = 0.96f * L;
            else if (v.ratio > 1.0f)
                target = 0.99f * L;
        } else if (v.ratio > -1.0f && v.taxRoom < 0.0f) {
            target = 0.995f * L;
        }
    }
    if (all & 0x4) {
        if (v.taxRoom > 0.0f) {
            // In a heavy deficit each unlocked rate also gains 1 % of its ceiling at once, 0.0065
            // for a ceiling of 0.65. This comes on top of the later scaling, because taxLoad isn't
            // recomputed.
            if (v.ratio < -1.0f)
                for (int i = 0; i < kTaxRates; ++i)
                    if (!v.TaxLocked(i)) v.SetRate(i, v.Rate(i) + 0.01f * kTaxRateCaps[i]);
            // The more days of money, the lower the load that still gets raised: below 0.6 at 4
            // days, below 0 and so not at all from 16 days on.
            if (target < 0.8f - 0.05f * v.budget.daysOfMoney) target = 1.02f * target;
        }
        // Skipped when there is also a concern to lower taxes. The raises compound: 1.02 x 1.005 x
        // 1.01 is about 1.035, so a load of 0.4 aims at 0.414.
        if (!(all & 0x2)) {
            if (v.taxRoom > -0.1f) target = 1.005f * target;
            if (v.T < v.budget.dailyExpenses && v.taxRoom > -0.15f) target = 1.01f * target;
        }
        // Scaling can't lift a rate from zero, so an unlocked zero rate is first seeded with a
        // tenth of its ceiling.
        for (int i = 0; i < kTaxRates; ++i)
            if (!v.TaxLocked(i) && v.Rate(i) == 0.0f) v.SetRate(i, 0.1f * kTaxRateCaps[i]);
    }
    // These trims need no concern to raise or lower taxes, and they don't alter the target.
    if (all & 0x8040)
        for (int i : {2, 3})
            if (!v.TaxLocked(i)) v.SetRate(i, v.Rate(i) * 0.996f);
    if ((all & 0x40) && !v.TaxLocked(7)) v.SetRate(7, v.Rate(7) * 0.996f);
    return target;
}

// The live bond of the region that costs the most interest; the first met wins a tie.
TradeItem* DearestBond(const Region& r) {
    World& world = TheWorld();
    const float prime = world.worldMarket ? world.worldMarket->primerate : 0.0f;
    TradeItem* dearest = nullptr;
    float dearestRate = 0.0f;
    // Held for the whole scan, so the shared list is read under its own lock.
    std::lock_guard lock(world.Lock(WorldLock::TradeItems));
    for (TradeItem* item : world.tradeItems) {
        // Slot 0 is the bank's slot, so this keeps just the bonds this region owes to the bank.
        if (item->kind != TradeItem::kBond || item->payerSlot != r.slotIndex || item->payeeSlot != 0) continue;
        // Written as a negated comparison so that an amount that is not a number is skipped too.
        if (!(item->amount >= 1.0f)) continue;
        const float rate = EffectiveRate(*item, prime);
        // The null test lets the first bond in even at a rate of zero or less.
        if (!dearest || rate > dearestRate) {
            dearest = item;
            dearestRate = rate;
        }
    }
    return dearest;
}

void RepayDearestBond(FinanceView& v, std::uint32_t all) {
    Region& r = v.r;
    // A repayment request already standing blocks another one.
    if (!(all & 0x200) || (r.confirmedState.stateFlags & kStateBondRepayRequest)) return;
    // With q = 0.5 the region needs more than 12 days of money, and the treasury plus a twelfth of
    // the yearly balance must not be negative.
    if (!(10.0f * v.q + v.budget.daysOfMoney > 17.0f) || !(v.budget.balance / 12.0f + v.T >= 0.0f)) return;
    // Tested after the money checks but before a bond is looked for, so the news tells that
    // repayment is affordable, not that a bond was found.
    if (v.locks & kLockBonds) {
        PostAdvisorNews(r, kNewsRepaymentHeld);
        return;
    }
    const TradeItem* bond = DearestBond(r);
    // The treasury must hold more than twice the bond, so over half of it remains after paying the
    // amount.
    if (!bond || !(2.0f * bond->amount < v.T)) return;
    const std::uint32_t bondId = bond->itemId;
    r.RepayBond(false, bondId);
    r.RepayBond(true, bondId);
}

void IssueBondIfWorthIt(FinanceView& v, std::uint32_t all) {
    Region& r = v.r;
    if (!(all & 0x100)) return;
    World& world = TheWorld();
    const std::uint32_t flags = r.confirmedState.stateFlags;
    // A concern to repay (0x200) blocks issuing unless the treasury is below zero. With q = 1 and
    // p = 0.2 the credit rating must exceed 0.1. A game set up with no initial funds issues no
    // bonds here.
    const bool wanted = (!(all & 0x200) || v.T < 0.0f) && !(flags & (kStateBondIssueRequest | kStateBondIssued)) &&
                        (v.q + 1.0f) * 0.1f - v.p / 2.0f < r.creditrating && world.gameSetup.initialfunds != 0;
    if (wanted) {
        const float rate = TheTradeItemServices().GetBondInterestRate(r, std::int32_t(kBondTermMonths));
        const float limit = GetBondLimit(r);
        // The highest interest rate accepted grows with need. With under 2 days of money, a
        // negative treasury below the limit, q = 0.5 and p = 0.1, it is 0.15 + 0.1 + 0.1 + 0.05 +
        // 0.02 = 0.42.
        float threshold = v.budget.daysOfMoney < 2.0f ? 0.15f : 0.1f;
        if (v.T < limit) threshold += 0.1f;
        if (v.T < 0.0f) threshold += 0.1f;
        // The second test drops bonds too small to matter: the limit must exceed a ten-thousandth
        // of GDP.
        if (rate < threshold + (0.1f - 0.1f * v.q) + 0.2f * v.p && r.gdp * 0.0001f < limit) {
            if (v.locks & kLockBonds) {
                PostAdvisorNews(r, kNewsIssueHeld);
            } else if (Region* bank = world.RegionAtSlot(0)) {
                // The bank's serial numbers every bond; none once its serials run out.
                const std::uint32_t bondId = bank->NextObjectId();
                if (bondId != 0) {
                    // Both copies get the same id, so they name the same bond.
                    r.IssueBond(false, bondId, kBondTermMonths);
                    r.IssueBond(true, bondId, kBondTermMonths);
                }
            }
        }
    }
    // Set whenever concern 0x100 stands, whether or not a bond was issued.
    v.seats[kTradePost].concernFlags |= 0xe0;
}

// First pass: each unlocked category drifts towards what the minister thinks the region can afford.
void RaiseAffordableSocialSpending(FinanceView& v, std::uint32_t all, float M) {
    const float Y = v.budget.balance;
    const float dailyExp = v.budget.dailyExpenses;
    for (int c = 0; c < kSocialCategories; ++c) {
        if (v.SocialLocked(c)) continue;
        const float s = ((all & 0x800008) ? 0.4f : 0.7f) - v.p;
        // g is the mark that both rating and level must be under for a raise. With W = 1, p = 0.1,
        // a default of 0.5 and no spending concern, s is 0.6 and g is (0.6 + 0.4) x 0.5 = 0.5.
        float g = std::min((std::min(v.SocialDefault(c) * s * 2.0f * v.W, s) + 0.4f * v.W * v.W) * 0.5f, 2.0f);
        // The reductions multiply. A treasury below -1e9 with positive daily expenses passes all
        // three halvings, so g = 0.5 shrinks to 0.0625 before the balance is even considered.
        if (v.T < 0.0f) g *= 0.5f;
        if (v.T < -1e9f) g *= 0.5f;
        if (v.T < 2.0f * dailyExp) g *= 0.5f;
        if (Y < 0.0f) g *= 0.6f;
        if (v.ratio < -1.0f) g *= 0.6f;
        if (v.ratio < -4.0f) g *= 0.6f;
        // The cap of 2 was applied before this, so the bonuses here and below can take g past it.
        g *= 1.0f + 0.099009894f * M;
        if (v.ratio > 0.0f && Y > 0.0f) g *= 1.2f;
        // The step doesn't depend on the gap: with p = 0.1 the level gains 0.005 per review.
        if (g > v.r.socialRatings[c] && g > v.Social(c)) v.SetSocial(c, v.Social(c) + 0.05f * (0.2f - v.p));
        // A category that costs more than a quarter of all social spending loses 1 %. The total is
        // the one summed at the start of the review, before any level moved.
        if (v.r.socialCosts[c] * v.Social(c) > 0.25f * v.socialTotal) v.SetSocial(c, v.Social(c) * 0.99f);
    }
}

// Second pass, with money to spare and concern for the people: lagging categories rise further.
void RaiseNeglectedSocialSpending(FinanceView& v, std::uint32_t all, float M) {
    // Needs an approval concern, over two days of expenses in hand and a yearly surplus; the
    // spending concern 0x800000 cancels the pass.
    if (!(all & 0x600000) || !(v.T > 2.0f * v.budget.dailyExpenses) || !(v.budget.balance > 0.0f)) return;
    if (all & 0x800000) return;
    const float rootM = std::sqrt(M);
    for (int c = 0; c < kSocialCategories; ++c) {
        if (v.SocialLocked(c)) continue;
        // With W = 1, M = 1 and a default of 0.5, h is (0.4 + 1) x 0.5 = 0.7. Under concern 0x8 a
        // level already above h is left alone.
        const float h = (0.4f * v.W + 2.0f * M * v.SocialDefault(c)) * 0.5f;
        if ((all & 0x8) && v.Social(c) > h) continue;
        const float f = v.ratio >= 0.0f ? rootM : 1.0f;
        if (v.r.socialRatings[c] < h * v.W * f && v.Social(c) < std::min((0.6f - v.p) * rootM * v.W, 2.0f))
            v.SetSocial(c, v.Social(c) + 0.05f * (0.3f - v.p));
    }
}

// Runs after both raising passes, so it can take back on the same day what they gave.
void CutSocialSpending(FinanceView& v, std::uint32_t all) {
    if (!(all & 0x800008)) return;
    const float Y = v.budget.balance;
    const float dailyExp = v.budget.dailyExpenses;
    // With p = 0.1 the cut is 1.5 %, or 3.5 % when less than a day's expenses is left and the
    // balance is negative.
    float k = 1.0f - 0.05f * (v.p + 0.2f);
    if (v.T < dailyExp && Y < 0.0f) k -= 0.02f;
    for (int c = 0; c < kSocialCategories; ++c) {
        if (v.SocialLocked(c)) continue;
        // Money trouble shrinks the rating a category may keep without a cut. With W = 1, a
        // treasury below zero and a heavy deficit, room is 0.5 x 0.8 x 0.8 = 0.32; a default of
        // 0.5 and p = 0.1 then cut any category rated above 0.06.
        float room = v.W;
        if (v.T < 0.0f) room *= 0.5f;
        if (v.ratio < -1.0f) room *= 0.8f;
        if (v.ratio < -4.0f) room *= 0.8f;
        if (Y < 0.0f) room *= 0.8f;
        if (v.T < 2.0f * dailyExp) room = std::min(room, 1.0f);
        if (room * v.SocialDefault(c) - v.p < v.r.socialRatings[c]) v.SetSocial(c, v.Social(c) * k);
    }
}

// The last social step: small fixed raises that can follow a cut made just before.
void RaiseSocialSpendingOfConcern(FinanceView& v, std::uint32_t all) {
    auto raise = [&v](int c) {
        if (!v.SocialLocked(c) && v.Social(c) < 2.0f) v.SetSocial(c, v.Social(c) + 0.01f);
    };
    const float* rs = v.r.socialRatings;
    // Category 2 comes before the treasury test, so it is raised even when the region has no
    // money.
    if ((all & 0x4000000) && rs[2] < 1.18f + v.p) raise(2);
    if (!(v.T > 0.0f)) return;
    const float low = 1.18f - v.p;
    const struct {
        int category;
        std::uint32_t concern;
    } raises[] = {{4, 0x80000000}, {1, 0x82000000}, {0, 0x81000000}, {5, 0x20000000}, {6, 0x40000000}, {3, 0x8000000}};
    for (const auto& step : raises)
        if ((all & step.concern) && rs[step.category] < low) raise(step.category);
}

// The rates move together to the target load: every unlocked rate by one factor, each within its
// ceiling; the separate rate never ends above its own.
void ScaleTaxes(FinanceView& v, float target) {
    if (v.locks & kLockAllTaxes) return;
    const float L = v.taxLoad;
    Region& r = v.r;
    // A zero load can't be scaled and would divide by zero.
    if (target != L && L > 0.0f) {
        // A load of 0.4 with target 0.408 gives 1.02, so a rate of 0.3 becomes 0.306. Locked rates
        // stay put, so the real load moves less than the target asks.
        const float factor = std::min(target, 0.95f) / L;
        for (int i = 0; i < kTaxRates; ++i)
            if (!v.TaxLocked(i)) v.SetRate(i, std::min(v.Rate(i) * factor, kTaxRateCaps[i]));
        if (!(v.locks & kLockSeparateRate))
            SetInBothCopies(r, &RegionState::extraTaxRate, r.confirmedState.extraTaxRate * factor);
    }
    // Outside the branch above, so the ceiling holds even on days without scaling.
    if (r.confirmedState.extraTaxRate > kExtraTaxRateCap) SetInBothCopies(r, &RegionState::extraTaxRate, kExtraTaxRateCap);
}

}  // namespace

void Region::ReviewFinancePost() {
    Minister minister;
    // With no minister in the post nothing moves, not even the review ratings.
    if (!FindMinister(*this, kFinancePost, minister)) return;
    CabinetSeat* seats = confirmedState.cabinetSeats;
    CabinetSeat& seat = seats[kFinancePost];
    FinanceView v{*this, seats, seat.postLocks, minister.p, minister.q, treasury, wealthFactor, civapproval,
                  ReadBudgetOutlook(*this)};
    const std::uint32_t req = seat.postRequests;
    // Must be read before concernFlags is overwritten below. Through `all`, yesterday's concerns
    // and those other posts have added act once more.
    const std::uint32_t old = seat.concernFlags;

    std::uint32_t flags = RequestedFinanceConcerns(req);
    // Has to come before taxRoom is worked out, which weighs the load more heavily under this
    // concern.
    if (v.civ < ApprovalTarget(v.T) - v.p / 2.0f) flags |= 0x200000;
    flags |= SocialConcerns(v, req);

    float avgRatings = 0.0f;
    float avgLevels = 0.0f;
    for (int c = 0; c < kSocialCategories; ++c) {
        v.socialTotal += socialCosts[c] * v.Social(c);
        avgRatings += socialRatings[c];
        avgLevels += v.Social(c);
    }
    avgRatings /= float(kSocialCategories);
    avgLevels /= float(kSocialCategories);
    // A deficit of 2 % of GDP with p = 0.1 gives -0.5 - 0.1 = -0.6.
    v.ratio = 25.0f * v.budget.balance / gdp - v.p;
    v.taxLoad = TaxLoad(confirmedState);
    // Approval left after the tax load: 0.5 approval, 0.4 load and p = 0.1 leave 0.2, or 0.16
    // under the approval concern. A low treasury adds 0.1 and a negative one 0.1 more, which makes
    // raises easier.
    v.taxRoom = v.civ - ((flags & 0x200000) ? 0.6f : 0.5f) * v.taxLoad - v.p;
    if (v.T < 2e9f) v.taxRoom += 0.1f;
    if (v.T < 0.0f) v.taxRoom += 0.1f;

    flags = BudgetConcerns(v, req, flags);
    seat.concernFlags = flags;
    const std::uint32_t all = old | flags | req;

    PostFinanceNews(v, avgRatings, avgLevels);
    PassConcernsToOtherPosts(v, all);
    // The target is fixed here but applied last by ScaleTaxes.
    const float target = TaxTarget(v, all);
    if (all & 0x4) seats[kTradePost].concernFlags |= 0x110;
    RepayDearestBond(v, all);
    IssueBondIfWorthIt(v, all);

    const float M = SpendingMultiplier(v.T);
    RaiseAffordableSocialSpending(v, all, M);
    RaiseNeglectedSocialSpending(v, all, M);
    // Set after `all` was formed, so on this post the bit first counts in the next review.
    if (all & 0x200000) {
        seat.concernFlags |= 0x2000;
        seats[kTradePost].concernFlags |= 0x4200;
    }
    CutSocialSpending(v, all);
    RaiseSocialSpendingOfConcern(v, all);
    ScaleTaxes(v, target);

    // Moves slowly: 98 % of the old value plus 4 % of approval. A steady approval settles at twice
    // itself, so 0.5 or more leads to the cap of 1.
    reviewRatingB[2] = std::min((49.0f * reviewRatingB[2] + 2.0f * v.civ) * 0.02f, 1.0f);
    // Settles at the mean of solvency (1 or 0), approval and credit rating: 1, 0.5 and 0.6 lead to
    // 0.7.
    reviewRatingA[2] =
        std::min((47.0f * reviewRatingA[2] + (v.T > 0.0f ? 1.0f : 0.0f) + v.civ + creditrating) * 0.02f, 1.0f);
}

// ---- Research ----

namespace {

constexpr float kResearchLevelCap = 0.99f;
constexpr float kProjectResearchLevelCap = 1.99f;

// R1 is milspendresearch, R2 and R3 the two research budgets after it.
struct ResearchLevels {
    Region& r;
    float Get(int k) const { return r.confirmedState.researchSpending[k]; }
    void Set(int k, float value) {
        SetBothCopies(r.confirmedState.researchSpending[k], r.pendingState.researchSpending[k], value);
    }
    // Neither Add nor Scale clamps, so callers test the level first.
    void Add(int k, float delta) { Set(k, Get(k) + delta); }
    void Scale(int k, float factor) { Set(k, Get(k) * factor); }
    // The raise rule: a level below its aim grows by 0.4 % and a little, never past its ceiling.
    void RaiseTowards(int k, float aim, float ceiling) {
        // A level of 0.5 becomes 0.503. The added 0.001 lets a level leave zero, and one already
        // at its ceiling isn't moved.
        if (Get(k) < std::min(aim, ceiling)) Set(k, std::min(Get(k) * 1.004f + 0.001f, ceiling));
    }
};
constexpr int R1 = 0;
constexpr int R2 = 1;
constexpr int R3 = 2;

void MoveResearchLevels(Region& r, const Minister& m, std::uint32_t all) {
    ResearchLevels levels{r};
    const float T = r.treasury;
    const float M = SpendingMultiplier(T);
    // Includes bit 0x80000, which ReviewCabinetPost1 sets for certain requests; it raises the
    // share of M in the aims below.
    const std::uint32_t u = all & 0x32c0004;
    const bool projects = r.activeResearchCount > 0;
    const float d = float(r.confirmedState.defcon);
    const float e = 0.1f * m.q;
    if (!(all & 0x2)) {
        const float k = u != 0 ? 0.4f : 0.2f;
        // With defcon 3, k = 0.4, M = 1, a running project and q = 1 the aim is 0.6 + 0.4 + 0.25 +
        // 0.1 = 1.35, held to 0.99.
        levels.RaiseTowards(R2, 0.2f * d + k * M + (projects ? 0.25f : 0.0f) + e, kResearchLevelCap);
        levels.RaiseTowards(R3, 0.2f * d + k * M + (projects ? 0.5f : 0.0f) + e, kProjectResearchLevelCap);
        levels.RaiseTowards(R1, (projects ? 0.25f : 0.0f) + k * M + e, kResearchLevelCap);
    } else if (T < -1e9f || (T < 1e9f && r.parentregion != 0)) {
        // Set outright, not in steps. A region with a parent gets here already below 1e9.
        levels.Set(R2, 0.1f);
        levels.Set(R3, 0.1f);
        levels.Set(R1, 0.05f);
    } else if (T >= 0.0f) {
        const float k = u != 0 ? 0.4f : 0.1f;
        // With k = 0.1, a project, defcon 3 and q = 1 the mark is 0.475; levels above it shrink by
        // 0.4 % per review. The mark for R1 leaves out projects and defcon.
        const float ease = k + (projects ? 0.2f : 0.0f) + 0.025f * d + e;
        if (levels.Get(R2) > ease) levels.Scale(R2, 0.996f);
        if (levels.Get(R3) > ease) levels.Scale(R3, 0.996f);
        if (levels.Get(R1) > e + k) levels.Scale(R1, 0.996f);
    } else {
        // A mild debt halves the levels at each review: 0.8, 0.4, 0.2.
        levels.Scale(R1, 0.5f);
        levels.Scale(R2, 0.5f);
        levels.Scale(R3, 0.5f);
    }
    // These raises also follow the cutting branches, so a concern for one budget softens its cut.
    if ((all & 0x4) && levels.Get(R1) < 0.99f) levels.Add(R1, 0.002f);
    if ((all & 0x32c0000) && levels.Get(R2) < 0.99f) levels.Add(R2, 0.005f);

    // Balance: good research shifts money from projects to the standing budgets, poor research
    // the other way.
    const float rating = r.researchRating;
    if (rating >= 0.6f) {
        // Each shift takes from R3 exactly what it gives, so the sum of the levels is unchanged.
        // When both budgets are low, R3 gives 0.01 in all.
        if (u != 0 && rating > 1.0f && levels.Get(R3) > 0.9f && !(all & 0x8)) {
            if (levels.Get(R2) < 0.9f) {
                levels.Add(R2, 0.005f);
                levels.Add(R3, -0.005f);
            }
            if (levels.Get(R1) < 0.9f) {
                levels.Add(R1, 0.005f);
                levels.Add(R3, -0.005f);
            }
        }
    } else if (levels.Get(R3) < 0.4f) {
        // R2 and R1 pay only while above 0.4, and not while a concern asks for that budget.
        if (levels.Get(R2) > 0.4f && u == 0) {
            levels.Add(R3, 0.005f);
            levels.Add(R2, -0.005f);
        }
        if (levels.Get(R1) > 0.4f && !(all & 0x4)) {
            levels.Add(R3, 0.005f);
            levels.Add(R1, -0.005f);
        }
    }
}

}  // namespace

void Region::ReviewCabinetPost1() {
    Minister minister;
    if (!FindMinister(*this, kResearchPost, minister)) return;
    CabinetSeat& seat = confirmedState.cabinetSeats[kResearchPost];
    const std::uint32_t req = seat.postRequests;
    const std::uint32_t old = seat.concernFlags;
    // Replaces the old flags, which were saved just above and still count in `all`.
    seat.concernFlags = (req & (0x100 | 0x800 | 0x4000)) ? 0x80000 : 0;
    const std::uint32_t all = old | seat.concernFlags | req;
    const float* levels = confirmedState.researchSpending;
    // The news needs the lock: without it the minister moves the levels himself.
    if (researchRating < 0.5f && levels[R3] < 0.5f && levels[R1] < 0.5f && (seat.postLocks & kLockResearch) &&
        (all & 0x2) && RareAdvisorDay(*this, kResearchNeglectDay))
        PostAdvisorNews(*this, kNewsResearchNeglect);
    if (!(seat.postLocks & kLockResearch)) MoveResearchLevels(*this, minister, all);

    // A steady state settles at approval plus half the research rating, capped at 1; the rating
    // below settles at the mean of the two.
    reviewRatingB[1] = std::min((2.0f * civapproval + 48.0f * reviewRatingB[1] + researchRating) * 0.02f, 1.0f);
    reviewRatingA[1] = std::min((48.0f * reviewRatingA[1] + civapproval + researchRating) * 0.02f, 1.0f);
}

}  // namespace vt
