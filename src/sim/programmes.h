// Two late steps of a region's daily research routine. The special programmes build the items the
// region ordered, paying day by day, launch at most one item a day from stock, and keep a smoothed
// level per kind that unit upkeep, sighting and interception read. The foreign operations apply the
// region's standing stance toward every other region: money shared with allies, aid paid to a
// target and covert actions against a target's approvals, each with its yearly cost for the budget.
//
// News goes through the daily economy's news seam (sim/production.h).
#pragma once

#include <cstdint>

namespace vt {

struct Region;

inline constexpr int kProgrammeKinds = 3;

// News the steps raise.
inline constexpr std::uint32_t kNewsProgrammeLaunched = 35;       // to the region, p1 = kind
inline constexpr std::uint32_t kNewsProgrammeLaunchSeen = 148;    // to every live region, p1 = slot
inline constexpr std::uint32_t kNewsProgrammeUnpaid = 155;        // a building day could not be paid
inline constexpr std::uint32_t kNewsLaunchUnpaid = 252;           // p1 = kind
inline constexpr std::uint32_t kNewsProgrammeItemReady = 261;     // p1 = kind
inline constexpr std::uint32_t kNewsCovertOperation = 1842;       // p1 = target slot
inline constexpr std::uint32_t kNewsAidPaid = 1844;               // p1 = target slot

// Bits of TargetPolicy::flags the operations act on.
inline constexpr std::uint32_t kPolicyPayTarget = 0x100000;         // money to the target, approval up
inline constexpr std::uint32_t kPolicyUnderminePublic = 0x200000;   // the target's public approval down
inline constexpr std::uint32_t kPolicyUndermineBoth = 0x20;         // both its approvals down
inline constexpr std::uint32_t kPolicyStirColony = 0x400000;        // a colony target only: public down
inline constexpr std::uint32_t kPolicyBackColony = 0x800000;        // a colony target only: public up

// Days an item of a kind takes to build, and what building one costs per unit of GDP per head.
float ProgrammeBuildDays(int kind);
float ProgrammeBuildCost(int kind);
// What launching one item costs per unit of GDP per head.
inline constexpr float kLaunchCostPerGdpc = 17500.0f;

// The launch of the day, the building of every kind and the levels.
void RunSpecialProgrammes(Region& region);
// The operations toward every other region (a colony runs none).
void RunForeignOperations(Region& region);
// Both, in the order the research routine runs them.
void RunProgrammesAndOperations(Region& region);

}  // namespace vt
