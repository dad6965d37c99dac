// The strategy planners' shared pieces: the values one daily strategy pass of a computer region
// carries from partner to partner, the per-partner values of its walk, and the steps the
// strategy files give each other.
//
//   ai/strategy_pass.cpp     the independent region's pass: draws, surrender test, the walk
//   ai/strategy_war.cpp      war, peace and treaty decisions
//   ai/strategy_posture.cpp  military posture and standing policies (after the walk)
//   ai/strategy_deals.cpp    money gifts and product deals (independent region and colony)
//   ai/strategy_sales.cpp    unit and missile sale offers (independent region and colony)
//   ai/strategy_colony.cpp   the colony's pass
//
// A pass runs on the region's own worker without the simulation lock. It changes the world only
// through game commands and offers, and writes directly only the AI block of region records
// (relaxed atomics where other threads write the same bytes), the AI mark of the units it offers
// and the theatre state byte of its capital.
#pragma once

#include <cstdint>

#include "platform/tick_clock.h"
#include "world/float_convert.h"

namespace vt {

struct AiActivityCounts;
struct Region;
struct World;

// The draw term of a treasury: its value converted toward zero to a 64-bit integer, low 32 bits.
inline std::uint32_t TreasuryDrawTerm(float treasury) {
    return static_cast<std::uint32_t>(TruncateToInt64(static_cast<double>(treasury)));
}

// What one strategy pass of a region shares between its steps (independent region or colony).
struct StrategyPass {
    World& world;
    Region& region;
    std::uint8_t slot;
    AiActivityCounts& tally;  // the machine-local counts of the runner's "ai" line
    std::uint32_t r = 0;      // R: grows over the walk (the colony's pass keeps Rm in `rm`)
    std::uint32_t r2 = 0;     // R2: advanced by the product deals
    std::uint32_t rm = 0;     // the colony's Rm (master's treasury term + R + master slot)
    bool engaged = false;     // at war with a partner or chose it as enemy during the walk
    bool surrender = false;   // the surrender test held before the walk
    int diff0 = 0;            // the difficulty bytes in force, entries 0 and 2
    int diff2 = 0;

    // Takes the region's draws (R from its treasury, the tick count and the date; R2 from the
    // tick count) and the difficulty bytes.
    StrategyPass(World& world, Region& region);
};

// Bits of the defence seat's request word (seat 5's postRequests) that the planners read and set.
inline constexpr std::uint32_t kDefenceWarPriority = 0x8;  // set on war footing
inline constexpr std::uint32_t kDefenceWarBits = 0x18;     // either lets the planner declare war
inline constexpr std::uint32_t kDefenceRequest400 = 0x400; // dropped at peace

// The console switches (Options::cheatFlags) whose random gates the planners pass at once.
inline constexpr std::uint32_t kStrategyCheatEventNow = 0x10;
inline constexpr std::uint32_t kStrategyCheatMoreOffers = 0x40;

// StrategyPartner::relationClass.
inline constexpr int kPartnerAllied = 1;
inline constexpr int kPartnerNeutral = 2;
inline constexpr int kPartnerAtWar = 3;

// One partner of the walk and the values computed for it (not stored between passes).
struct StrategyPartner {
    Region& region;
    std::uint8_t slot = 0;
    bool computer = false;     // partner kind is not human
    bool ownColony = false;    // the partner's parentregion is this region's id
    bool blocMember = false;   // allied with a sphere leader, a leader itself, or its master is
    float bias = 0.0f;         // b
    int relationClass = 2;     // 1 allied, 2 neutral, 3 at war (pending sets of the region)
    float rel = 0.0f;          // the region's main relation toward the partner
    // Set by the product deals for the sale step that follows them.
    float willingness = 0.0f;  // W
    std::uint32_t m = 0;       // the deal draw m (0..4)
    int theatreState = 0;      // ts: the partner's state in the theatre of its capital (0..3)
};

// ---- The frame (ai/strategy_pass.cpp) ----

// The bias b toward a partner: 0.05 x diff2 for a computer partner, 0 for a human one, less 0.05
// when their government types differ.
float StrategyBias(const StrategyPass& pass, const Region& partner);
// The surrender test of a strategy pass; the colony's leaves out the land-unit condition.
bool StrategySurrenderDue(const Region& region, bool countLandUnits);
// Whether the walk goes on to the product deals and sales with a partner after its war and treaty
// decisions: not at war with it (by class or by a war declared in this pass), and the partner
// has no master unless it is an own colony.
bool PartnerTrades(const StrategyPass& pass, const StrategyPartner& partner);
// Posts a command in `issuer`'s name with up to three argument words (no hex).
void PostStrategyCommand(std::uint8_t issuer, std::uint32_t code, std::uint32_t a0 = 0, std::uint32_t a1 = 0,
                         std::uint32_t a2 = 0);
// The surrender that ends a pass: CMD_SURRENDER naming nobody, so the region is eliminated.
void SurrenderAfterPass(StrategyPass& pass);
// Whether a console switch of kStrategyCheat... is on (machine-local: it only opens gates of the
// draws, whose results travel as commands).
bool StrategyCheat(std::uint32_t cheatFlag);

// ---- Money gifts and product deals (ai/strategy_deals.cpp) ----

// The money gift of an independent region to an allied partner (Parts' first row).
void GiveAllyMoney(StrategyPass& pass, const StrategyPartner& partner);
// The money gift of an independent region to its own colony.
void GiveColonyMoney(StrategyPass& pass, const StrategyPartner& partner);
// The independent region's product deals with an allied or neutral partner that has no master
// (or is an own colony): computes W and the draws, then sells or buys. Returns true when the
// partner is done for this pass (it closes deals with the region, or W does not pass).
bool MakeProductDeals(StrategyPass& pass, StrategyPartner& partner);
// The colony's money gift to its master (the colony row; draws from `pass.rm`).
void GiveMasterMoney(StrategyPass& pass, const StrategyPartner& master);
// The colony's product deal with its master: the colony's draws (Rm, the unchanged R2) and its
// larger amounts and simpler prices.
void MakeColonyProductDeals(StrategyPass& pass, StrategyPartner& master);
// Field 2 of the partner's state byte in the theatre that holds its confirmed capital (ts, 0..3);
// 0 without a capital or with one off the map.
int PartnerTheatreState(World& world, const Region& partner);

// ---- Unit and missile sale offers (ai/strategy_sales.cpp) ----

// The independent region's unit or missile sale to a partner whose deals passed.
void OfferUnitSale(StrategyPass& pass, StrategyPartner& partner);
// The colony's unit or missile sale to its master: no gates, the kind from Rm, a reserve above 50
// and the price undivided.
void OfferColonyUnitSale(StrategyPass& pass, StrategyPartner& master);

// ---- The colony's pass (ai/strategy_colony.cpp) ----

// The colony's daily pass on a pass whose draws are taken (AiPlayer::PlanStrategyAsColony builds
// it): sets `pass.rm` once the master is known.
void PlanColonyStrategy(StrategyPass& pass);

// ---- War, peace and treaties (ai/strategy_war.cpp) ----

// The decisions of the partner's relation class (allied, neutral, at war) and the own-colony rule.
void DecideWarAndTreaties(StrategyPass& pass, StrategyPartner& partner);

// ---- Posture and standing policies (ai/strategy_posture.cpp) ----

// The steps after a walk that ended without surrender.
void SetPostureAndPolicies(StrategyPass& pass);
// Field 0 of the region's state in the theatre and the theatre area of its capital := 2 (the
// capital's column wrapped onto the map); nothing for no capital or one off the map.
void MarkCapitalTheatre(World& world, std::uint8_t slot, std::uint32_t packedCapital);

}  // namespace vt
