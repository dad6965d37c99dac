// What the cabinet's daily reviews share: the posts, the minister's two figures, the budget
// figures the finance, trade and defence ministers judge by, and the writes that keep both state
// copies alike.
#pragma once

#include <cstdint>

#include "regions/region.h"

namespace vt {

struct Person;

// The cabinet posts (kTradePost … kDefencePost, regions/region_state.h) are also the review
// domains of the ratings.

// Periods of the day (1..11 run passes) in which each review runs.
inline constexpr std::int32_t kFinanceReviewPeriod = 4;
inline constexpr std::int32_t kDefenceReviewPeriod = 5;
inline constexpr std::int32_t kMoraleReviewPeriod = 6;
inline constexpr std::int32_t kResearchReviewPeriod = 7;
inline constexpr std::int32_t kTradeReviewPeriod = 8;
inline constexpr std::int32_t kForeignAffairsReviewPeriod = 9;
// Slots between two regions of one pass: a period's 24 passes visit every slot once.
inline constexpr std::int32_t kCabinetPassesPerPeriod = 24;

// The post holder's leaning and temper as the reviews use them: p = politic x 0.1, q = trait + 0.1.
struct Minister {
    float p = 0.0f;
    float q = 0.0f;
};

// Whether the post is one the minister acts in: filled, under review (status non-zero) and held
// by a person of the table. A person index outside the table (game images carry it unchecked)
// counts as an unfilled post and is logged. Figures that are not finite count as 0, so a bad
// record cannot spread NaN into the settings.
bool FindMinister(const Region& region, int post, Minister& out);
// The person a seat names, or null when its index lies outside the person table (game images carry
// it unchecked). The one check of a seat's person index.
const Person* SeatHolder(const CabinetSeat& seat);
// The political position of the seat's holder, 0 without a holder or when it is not finite.
float HolderPolitic(const CabinetSeat& seat);

// The budget as the ministers read it: Y0 and Y the yearly balance without and with the market and
// unpaid terms, the yearly expenses E, dailyExp what a day of spending costs, and the number of
// days the money lasts.
struct BudgetOutlook {
    float balanceBase = 0.0f;     // Y0
    float balance = 0.0f;         // Y
    float yearlyExpenses = 0.0f;  // E
    float dailyExpenses = 0.0f;   // dailyExp
    float daysOfMoney = 0.0f;     // (Y / 365 + T) / dailyExp
};
// `copy` picks the state whose budget is read: the ministers read the confirmed one, the player's
// screens the pending one.
BudgetOutlook ReadBudgetOutlook(const Region& region, StateCopy copy = StateCopy::kConfirmed);

// A setting the minister changes: the same value in the confirmed and the pending copy. A value
// the confirmed copy already holds writes nothing, so the pending copy keeps the player's commands
// still on their way.
inline void SetBothCopies(float& confirmed, float& pending, float value) {
    if (confirmed == value) return;
    confirmed = value;
    pending = value;
}
inline void SetInBothCopies(Region& region, float RegionState::*field, float value) {
    SetBothCopies(region.confirmedState.*field, region.pendingState.*field, value);
}

// The news the advisors raise: from the region to itself, about itself, without a text.
void PostAdvisorNews(Region& region, std::uint32_t templateId, std::uint32_t p1 = 0, std::uint32_t p2 = 0);

// Whether this is the day (with the region's hex count and the game seed) that a rare advisor
// note falls due, `dayOfCycle` of 500; the console's event switch makes every day one.
bool RareAdvisorDay(const Region& region, std::uint32_t dayOfCycle);

// 1, 2 or 4 by the treasury: how freely a minister spends.
float SpendingMultiplier(float treasury);

}  // namespace vt
