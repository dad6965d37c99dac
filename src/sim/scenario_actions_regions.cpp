// The scenario event actions on regions: news, war and peace, treaties and offers, government and
// leaders, region figures, other events and the game itself. They run on every machine at the
// same minute, so none posts a command: the region services are called directly, first in their
// pending pass and then in their confirmed pass where a command would have run both, and plain
// figures are written into both state copies where both must show them.
//
// The parameters come from the scenario file or a game image. Every one used as an index (a
// product, a cabinet seat, a person, a treaty type, a bit) is checked first; an action whose index
// is outside its table ends at the common end with no news and without firing.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/log.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/slot_set.h"
#include "sim/command_services.h"
#include "sim/diplomacy.h"
#include "sim/game_end.h"
#include "sim/region_day_totals.h"
#include "sim/region_lifecycle.h"
#include "sim/scenario_actions_map.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "sim/simulation_services.h"
#include "sim/world_statistics.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "world/game_date.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/person.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kLastNewsTemplate = 3999;
// The e-mail response that fires the event which raised the item (the player's answer).
constexpr std::uint8_t kFireEventResponse = 59;
// Offers of actions 6 and 7 go out as this news template.
constexpr std::int32_t kScenarioOfferTemplate = 400;
constexpr std::int32_t kLastProductIndex = kProductsUsed - 1;
constexpr int kPolicyBits = 32;
constexpr int kScenarioReserveQueues = 4;  // the branch queues 0..3 of the reserve set

// aiFlags bits the actions write: the war declared by an event counts as the AI's own (its
// target's events follow), and the posture actions drive the policy bit 14 cycle.
constexpr std::uint32_t kAiDeclaredByEvent = kAiDeclaredWar;
constexpr std::uint32_t kAiHoldFire = kAiPostureOn;
constexpr std::uint32_t kAiStandDown = kAiPostureResting;
// The policy word's bit that goes with aiFlags 0x4 and 0x8.
constexpr std::uint32_t kPolicyEventPosture = 0x4000;
// The pending state word's bit of action 55.
constexpr std::uint32_t kStateEventSwitch = 0x4000;
// War footing: the defence post's and the trade post's concern bits.
constexpr std::uint32_t kDefenceWarFooting = 0x18;
constexpr std::uint32_t kTradeWarFooting = 0x2;
constexpr std::uint8_t kForcesPlanWar = 2;
constexpr std::int32_t kWarDefcon = 2;
constexpr std::int32_t kPeaceDefconCeiling = 3;
constexpr std::int32_t kSurrenderAsColony = 2;
constexpr int kTermYears = 4;

// Bits of p0 in action 2: the causes of war recorded against the object.
constexpr std::int32_t kCauseAttacked = 0x1;
constexpr std::int32_t kCauseInvaded = 0x2;
constexpr std::int32_t kCauseUnprovoked = 0x4;
constexpr std::int32_t kCauseReported = 0x8;

// Writes the same change into the pending and the confirmed copy.
template <class Change>
void InBothCopies(Region& region, Change change) {
    change(region.pendingState);
    change(region.confirmedState);
}

const std::int32_t* IntParams(const ScenarioEventRun& run) { return run.event.intParams; }
const float* FloatParams(const ScenarioEventRun& run) { return run.event.floatParams; }


bool InNewsRange(std::int32_t value) { return value >= 1 && value <= kLastNewsTemplate; }

bool SphereRuleOff() { return (TheWorld().gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere) != 0; }

// `field` := amount when `assign`, else += amount.
void SetOrAdd(float& field, bool assign, float amount) { field = assign ? amount : field + amount; }

// A person index the people table holds (0 names nobody); actions that name one refuse any other.
bool IsPersonIndex(std::int32_t index) {
    return index > 0 && index <= 0xFFFF && KnownLeader(std::uint16_t(index)) == index;
}

// The leader a government change is asked for: an index beyond any people table stands for none
// (the change itself refuses an index its table does not hold).
std::uint16_t LeaderParam(std::int32_t p) { return p > 0 && p < kPersonCount ? std::uint16_t(p) : 0; }
// A government type byte; a value no byte holds becomes one the change refuses.
std::uint8_t GovernmentTypeParam(std::int32_t p) { return p >= 0 && p <= 0xFF ? std::uint8_t(p) : 0xFF; }

// Action 1's and 59's parameters: each is p_i when set, else f_i's bits when set, else its default.
void TakeNewsParams(ScenarioEventRun& run) {
    for (int i = 0; i < 4; ++i) {
        if (IntParams(run)[i] != 0)
            run.newsParams[i] = IntParams(run)[i];
        else if (FloatParams(run)[i] != 0.0f)
            run.newsParams[i] = std::bit_cast<std::int32_t>(FloatParams(run)[i]);
    }
}

// ---- Diplomacy ----

void DeclareWarByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::uint8_t o = run.objectSlot;
    if (s.confirmedState.atWarSet.Has(o)) return;
    const std::int32_t causes = IntParams(run)[0];
    if (causes & kCauseAttacked) s.attackedBy.Add(o);
    if (causes & kCauseInvaded) s.invadedBy.Add(o);
    if (causes & kCauseUnprovoked) s.unprovokedWarBy.Add(o);
    if (causes & kCauseReported) s.warReportedFor.Add(o);
    s.grievance[o] += FloatParams(run)[0];
    CommandServices& services = TheCommandServices();
    const std::uint32_t silent = run.catchUp ? 1 : 0;
    services.DeclareWar(s, false, o, 1, silent);
    services.DeclareWar(s, true, o, 1, silent);
    s.SetAiFlags(kAiDeclaredByEvent);
    s.SetWarTarget(o);
    run.FireWithNews();
}

void EndWarBothWays(Region& s, Region& o) {
    s.EndWarWith(false, o.slotIndex, 0);
    s.EndWarWith(true, o.slotIndex, 0);
    o.EndWarWith(false, s.slotIndex, 0);
    o.EndWarWith(true, s.slotIndex, 0);
}

void AllianceBothWays(Region& s, Region& o) {
    s.SetAllianceTreaty(false, o.slotIndex);
    s.SetAllianceTreaty(true, o.slotIndex);
    o.SetAllianceTreaty(false, s.slotIndex);
    o.SetAllianceTreaty(true, s.slotIndex);
}

void SetTreatyByEvent(ScenarioEventRun& run) {
    const std::int32_t* p = IntParams(run);
    const std::uint32_t type = std::uint32_t(run.event.value);
    const std::uint32_t set = std::uint32_t(p[0]);
    const std::uint32_t opinion = std::uint32_t(p[1]);
    for (const bool confirmed : {false, true})
        run.subject->SetTreaty(confirmed, type, set, run.objectSlot, 1, opinion, 0);
    if (p[2] == 0) {
        for (const bool confirmed : {false, true})
            run.object->SetTreaty(confirmed, type, set, run.subjectSlot, 1, opinion, 0);
    }
    run.Fire();
}

// Actions 6 and 7: an offer of treaty type |t| (entered for t > 0, cancelled for t < 0), unless
// the subject already stands where the offer would take it. True when the offer went out.
bool ProposeTreatyOffer(ScenarioEventRun& run, std::int32_t t) {
    const std::int64_t type = t < 0 ? -std::int64_t(t) : std::int64_t(t);
    if (type < 1 || type >= kTreatyTypes) {
        LogLine("Scenario event %u names treaty type %lld, which is not one of types 1..%d",
                unsigned(run.event.eventId), static_cast<long long>(type), kTreatyTypes - 1);
        return false;
    }
    Region& s = *run.subject;
    const bool held = s.confirmedState.treatySets[type].Has(run.objectSlot);
    if (held == (t > 0)) return false;
    const std::int32_t* p = IntParams(run);
    const float* f = FloatParams(run);
    // An event of the game's first minute settles its offer at once: the scenario starts with it.
    const std::int32_t executeNow = run.event.dueMinute == 0 ? 1 : 0;
    const std::int32_t sense = t > 0 ? 1 : 0;
    // The money and goods of the offer: f0 from the proposer, f1 from the receiver, f2 of product p0
    // from the proposer and f3 of product p2 from the receiver, over p1 payments.
    s.ProposeOffer(1, run.objectSlot, kScenarioOfferTemplate, s.slotIndex, nullptr, 0, 0, std::int32_t(type), sense,
                   0, 0, f[0], f[1], p[0], f[2], p[1], p[2], f[3], nullptr, executeNow);
    return true;
}

void OfferTreaty(ScenarioEventRun& run, std::int32_t t, bool news) {
    if (!ProposeTreatyOffer(run, t)) return;
    if (news)
        run.FireWithNews();
    else
        run.Fire();
}

void MakeColonyOrSurrender(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    CommandServices& services = TheCommandServices();
    if (p[0] == kSurrenderAsColony) {
        if (run.HasObject()) {
            Region& o = *run.object;
            EndWarBothWays(s, o);
            services.HandOverClaimedHexes(s, o.slotIndex, true);
            services.MakeColony(o, s.slotIndex);
            services.ReassignColonies(s, 0);
        }
    } else {
        for (const bool confirmed : {false, true})
            services.SurrenderTo(s, confirmed, run.objectSlot, std::uint32_t(p[0]), std::uint32_t(p[1]),
                                 std::uint32_t(p[2]), std::uint32_t(p[3]));
    }
    s.regionFlags &= ~kRegionDissolved;
    run.FireWithNews();
}

// One side of action 17's war: at war at once in the confirmed copy, treaties and trade gone,
// relations soured, and the pending copy made to show it.
void GoToWarWithout(Region& region, std::uint8_t enemySlot) {
    RegionState& state = region.confirmedState;
    state.atWarSet.Add(enemySlot);
    state.peaceSet.Remove(enemySlot);
    state.slotFlagSet.Remove(enemySlot);
    state.defcon = std::max(state.defcon, kWarDefcon);
    // No command stands behind this war, so the cancellations take no count of their own.
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    services.CancelAllTreatiesWith(region, enemySlot, 0);
    services.CancelTradeItemsWith(region, enemySlot);
    region.relation[enemySlot] = std::min(region.relation[enemySlot], -0.5f);
    region.civilianRelation[enemySlot] = std::min(region.civilianRelation[enemySlot], 0.0f);
    region.pendingState = region.confirmedState;
}

// The colony rule's extension of a war: at war in the confirmed copies, truces gone.
void PutAtWarBothWays(Region& a, Region& b) {
    MarkAtWar(a.confirmedState, b.slotIndex);
    MarkAtWar(b.confirmedState, a.slotIndex);
}

void WarWithoutDeclaration(ScenarioEventRun& run) {
    Region& s = *run.subject;
    Region& o = *run.object;
    GoToWarWithout(s, o.slotIndex);
    GoToWarWithout(o, s.slotIndex);
    if (TheWorld().gameSetup.ruleFlags2 & GameSetup::RuleFlag2::colonypartreat) {
        ForEachOtherRegion(s, [&](Region& r) {
            if (&r == &o || !r.IsLive()) return;
            if (r.IsColonyOf(s)) PutAtWarBothWays(r, o);
            if (r.IsColonyOf(o)) PutAtWarBothWays(r, s);
        });
    }
    run.FireWithNews();
}

void CancelByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    Region& o = *run.object;
    const std::int32_t* p = IntParams(run);
    const bool bothWays = p[2] == 0;
    CommandServices& services = TheCommandServices();
    if (p[0] == 0 || p[0] == 1) {
        const std::uint32_t announce = p[1] == 0 ? 1 : 0;
        for (const bool confirmed : {false, true}) services.CancelAllTreatiesWith(s, confirmed, o.slotIndex, announce, 0);
        if (bothWays)
            for (const bool confirmed : {false, true})
                services.CancelAllTreatiesWith(o, confirmed, s.slotIndex, announce, 0);
    }
    if (p[0] == 0 || p[0] == 2) {
        for (const bool confirmed : {false, true}) services.CancelTradeItemsWith(s, confirmed, o.slotIndex);
        if (bothWays)
            for (const bool confirmed : {false, true}) services.CancelTradeItemsWith(o, confirmed, s.slotIndex);
    }
    run.FireWithNews();
}

// ---- Government and leaders ----

// Actions 19 and 31 with an object: the subject's sphere moves halfway to the object's and the
// two warm to each other.
void DrawTowardObject(ScenarioEventRun& run) {
    if (run.objectSlot == 0 || !run.object) return;
    Region& s = *run.subject;
    Region& o = *run.object;
    s.sphere = (o.sphere + s.sphere) * 0.5f;
    s.relation[o.slotIndex] += 0.5f;
    o.relation[s.slotIndex] += 0.5f;
}

void AddToSphere(Region& region, float amount) {
    if (!SphereRuleOff()) region.sphere += amount;
}

void BreakFromMasterByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    if (s.parentregion != 0) {
        const Region* master = s.FindMaster();
        run.newsParams[1] = master ? master->slotIndex : 0;
        const std::uint8_t type = p[1] == 0 ? kGovIndependent : GovernmentTypeParam(p[1]);
        TheCommandServices().ChangeGovernment(s, type, LeaderParam(p[0]), true, false, true, true, true);
        s.regionFlags &= ~kRegionDissolved;
    }
    run.FireWithNews();
}

void RevolutionByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    TheCommandServices().ChangeGovernment(s, kGovRevolutionary, LeaderParam(IntParams(run)[0]), true, true, false,
                                          true, true);
    s.regionFlags &= ~kRegionDissolved;
    DrawTowardObject(run);
    run.FireWithNews();
}

void GovernmentByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    TheCommandServices().ChangeGovernment(s, GovernmentTypeParam(p[1]), LeaderParam(p[0]), true, false, true, false,
                                          true);
    DrawTowardObject(run);
    AddToSphere(s, FloatParams(run)[0]);
    run.FireWithNews();
}

// Actions 20 and 32: a new head of state, chosen (p0 0) or the person p0. False when p0 names
// no person of the table.
bool InstallHeadOfStateByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t person = IntParams(run)[0];
    if (person != 0 && !IsPersonIndex(person)) {
        LogLine("Scenario event %u names person %d, whom the people table does not hold", unsigned(run.event.eventId),
                int(person));
        return false;
    }
    InstallHeadOfState(s, std::uint16_t(person));
    AddToSphere(s, FloatParams(run)[0]);
    run.newsParams[2] = s.headOfState;
    return true;
}

void NewHeadOfState(ScenarioEventRun& run) {
    if (InstallHeadOfStateByEvent(run)) run.FireWithNews();
}

void NewTermOfOffice(ScenarioEventRun& run) {
    if (!InstallHeadOfStateByEvent(run)) return;
    Region& s = *run.subject;
    const std::uint32_t today = TheWorld().simulation.currentDate;
    const std::int32_t days = IntParams(run)[1];
    s.termEndDate = days == 0 ? DayNumberYearsLater(today, kTermYears) : today + std::uint32_t(days);
    run.newsParams[1] = s.slotIndex;
    run.FireWithNews();
}

void RenameRegion(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t which = IntParams(run)[0];
    if (which < 0 || which > 2 || !s.altregionname[which]) return;
    // Each name owns its text: the region frees them apart.
    const StrRef chosen = StrDup(StrGet(s.altregionname[which]));
    StrFree(s.regionname);
    s.regionname = chosen;
    run.FireWithNews();
}

void MoveCapitalByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    World& world = TheWorld();
    const std::int32_t* p = IntParams(run);
    HexCoord at;
    const Hex* hex = ScenarioEventHex(world, p[0], p[1], &at);
    if (hex && hex->ownerSlot == s.slotIndex && at.Packed() != s.confirmedState.PackedCapital()) {
        CommandServices& services = TheCommandServices();
        services.MoveCapital(s, false, at.Packed(), 1);
        services.MoveCapital(s, true, at.Packed(), 1);
    }
    run.FireWithNews();
}

// ---- Figures ----

void SetDefconByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t value = run.event.value;
    const bool atWar = TheWorld().activeRegions.Intersects(s.confirmedState.atWarSet);
    const std::int32_t level = std::clamp(atWar ? std::max(value, kWarDefcon) : std::min(value, kPeaceDefconCeiling),
                                          kMinDefcon, kMaxDefcon);
    InBothCopies(s, [level](RegionState& state) { state.defcon = level; });
    run.Fire();
}

void SetRelationsByEvent(ScenarioEventRun& run) {
    const std::int32_t* p = IntParams(run);
    const float* f = FloatParams(run);
    auto change = [&](Region& self, std::uint8_t other) {
        SetOrAdd(self.relation[other], p[0] != 0, f[0]);
        SetOrAdd(self.civilianRelation[other], p[1] != 0, f[1]);
        SetOrAdd(self.grievance[other], p[2] != 0, f[2]);
    };
    change(*run.subject, run.objectSlot);
    if (p[3] != 0) change(*run.object, run.subjectSlot);
    run.FireWithNews();
}

void AddToProductStock(ScenarioEventRun& run) {
    const std::int32_t product = run.event.value;
    if (product < 0 || product > kLastProductIndex) {
        LogLine("Scenario event %u names product %d, which is not one of products 0..%d",
                unsigned(run.event.eventId), int(product), int(kLastProductIndex));
        return;
    }
    run.subject->productRecords[product].stock += FloatParams(run)[0];
    run.Fire();
}

// Approval and integrity figures are scaled by a positive factor and kept at most 1.
void ScaleApproval(float& figure, float factor) {
    if (factor > 0.0f) figure = std::min(figure * factor, 1.0f);
}

void ScaleApprovals(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const float* f = FloatParams(run);
    ScaleApproval(s.civapproval, f[0]);
    ScaleApproval(s.milapproval, f[1]);
    ScaleApproval(s.worldintegrity, f[2]);
    run.FireWithNews();
}

void SetPeopleAndFaith(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    s.RacePrimary = std::uint8_t(p[0]);
    s.RaceSecondary = std::uint8_t(p[1]);
    const std::uint8_t religion = std::uint8_t(p[2]);
    InBothCopies(s, [religion](RegionState& state) { state.religionstate = religion; });
    s.fanaticism = FloatParams(run)[0];
    run.FireWithNews();
}

// Action 37: one bit of a cabinet seat's locks or requests in the confirmed copy, which the
// pending copy's seat then follows. False when p0 names no seat.
bool ChangeCabinetSeatBit(ScenarioEventRun& run) {
    const std::int32_t* p = IntParams(run);
    if (p[0] < 0 || p[0] >= kCabinetSeats) {
        LogLine("Scenario event %u names cabinet seat %d, which is not one of seats 0..%d",
                unsigned(run.event.eventId), int(p[0]), kCabinetSeats - 1);
        return false;
    }
    Region& s = *run.subject;
    CabinetSeat& seat = s.confirmedState.cabinetSeats[p[0]];
    const std::uint32_t bit = 1u << (std::uint32_t(p[1]) % 32u);
    switch (p[2]) {
        case 3: seat.postLocks |= bit; break;
        case 2: seat.postLocks &= ~bit; break;
        case 1: seat.postRequests |= bit; break;
        case 0: seat.postRequests &= ~bit; break;
        default: break;
    }
    s.pendingState.cabinetSeats[p[0]] = seat;
    return true;
}

void MobilizeByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::uint8_t level = std::uint8_t(IntParams(run)[0]);
    InBothCopies(s, [level](RegionState& state) { state.mobilisationLevel = level; });
    CommandServices& services = TheCommandServices();
    services.MobilizeForWar(s, false, 0);
    services.MobilizeForWar(s, true, 0);
    run.FireWithNews();
}

// Every unit waiting in the region's branch reserve queues leaves the reserve. A confirmed
// activation frees the unit's entry in place, so the walk goes on by index.
void ActivateReserves(World& world, std::uint8_t slot) {
    CommandServices& services = TheCommandServices();
    for (int queue = 0; queue < kScenarioReserveQueues; ++queue) {
        for (std::uint32_t i = 1;; ++i) {
            UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kReserve, slot, queue);
            if (!block || i >= QueueBlockCount(block)) break;
            Unit* unit = block[i].unit.get();
            if (!unit || !IsSharedUnit(*unit)) continue;
            services.ActivateFromReserve(*unit, false);
            services.ActivateFromReserve(*unit, true);
        }
    }
}

void WarFooting(ScenarioEventRun& run) {
    Region& s = *run.subject;
    World& world = TheWorld();
    InBothCopies(s, [](RegionState& state) {
        state.cabinetSeats[kDefencePost].postRequests |= kDefenceWarFooting;
        state.cabinetSeats[kTradePost].postRequests |= kTradeWarFooting;
        state.forcesplan = kForcesPlanWar;
    });
    if (IntParams(run)[0] != 0) ActivateReserves(world, s.slotIndex);
    if (run.objectSlot != 0) {
        for (Region* region : world.regionsBySlot)
            if (region) region->SetChosenEnemy(run.objectSlot);
    }
    run.FireWithNews();
}

// The local region wins when it is anywhere in the winner set, named by this event or before.
void DeclareVictoryByEvent(ScenarioEventRun& run) {
    Simulation& sim = TheWorld().simulation;
    SlotSet winners = WinnersOf(sim);
    winners.Add(run.subjectSlot);
    EndTheGame(sim, IntParams(run)[0], winners, WinnerSetChange::kReplace, PostStatisticsGameEvent);
    sim.winnerSlot = run.subjectSlot;
    run.Fire();
}

void ChangeSphere(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const float* f = FloatParams(run);
    AddToSphere(s, f[0]);
    if (f[1] != 0.0f) s.sphere = f[1];
    if (f[0] == 0.0f && f[1] == 0.0f) s.sphere = 0.0f;
    run.FireWithNews();
}

void WorldOrganisationByEvent(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    const float f0 = FloatParams(run)[0];
    if (p[0] == 1) InBothCopies(s, [](RegionState& state) { state.SetStateFlags(kStateWorldOrgMember); });
    if (p[0] == 2) InBothCopies(s, [](RegionState& state) { state.ClearStateFlags(kStateWorldOrgMember); });
    s.worldintegrity = p[1] != 0 ? f0 : std::clamp(s.worldintegrity + f0, 0.0f, 1.0f);
    run.FireWithNews();
}

void SetAgendaAndStance(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    if (p[0] >= 0) s.playeragenda = std::uint8_t(p[0]);
    if (p[1] >= 0) {
        s.playeraistance = std::uint8_t(p[1]);
        const auto level = std::uint8_t(std::min<std::int64_t>(30 * std::int64_t(p[1]) + 10, 100));
        InBothCopies(s, [level](RegionState& state) { std::fill_n(state.aiLevels, 3, level); });
    }
    // Only this bit passes to the confirmed word: the rest of the pending word holds this
    // machine's own requests, which the other machines do not have.
    if (p[2] >= 0) {
        const bool on = (p[2] & 1) != 0;
        InBothCopies(s, [on](RegionState& state) {
            state.ChangeStateFlags(kStateEventSwitch, on);
        });
    }
    run.FireWithNews();
}

void SetForcesPosture(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    if (p[0] >= 0) {
        const std::uint8_t plan = p[0] == 0 ? 0 : kForcesPlanWar;
        InBothCopies(s, [plan](RegionState& state) { state.forcesplan = plan; });
    }
    if (p[2] >= 0) {
        bool posture = true;
        if (p[2] == 1) {
            s.SetAiFlags(kAiHoldFire);
        } else if (p[2] == 2) {
            s.ReplaceAiFlags(kAiHoldFire, kAiStandDown);
        } else {
            s.ClearAiFlags(kAiHoldFire | kAiStandDown);
            posture = false;
        }
        InBothCopies(s, [posture](RegionState& state) {
            state.policyFlags = posture ? state.policyFlags | kPolicyEventPosture : state.policyFlags & ~kPolicyEventPosture;
        });
    }
    if (p[3] >= 0) {
        const std::uint8_t plan = std::uint8_t(p[3] - 2);
        InBothCopies(s, [plan](RegionState& state) { state.forcesplan = plan; });
    }
    run.FireWithNews();
}

void SetAiTargets(ScenarioEventRun& run) {
    const std::int32_t which = IntParams(run)[0];
    if (which == 1) run.subject->SetWarTarget(run.objectSlot);
    if (which == 2) run.subject->SetNavalTarget(run.objectSlot);
    run.FireWithNews();
}

// ---- Other events ----

// Actions 1 and 59: the news alone. False when `value` is no news template id: the event
// returns at once and keeps its repeat.
bool NewsByEvent(ScenarioEventRun& run) {
    if (!InNewsRange(run.event.value)) return false;
    TakeNewsParams(run);
    run.FireWithNews();
    return true;
}

bool OffersResponse(const NewsTemplate* newsTemplate, std::uint8_t response) {
    return newsTemplate && std::find(std::begin(newsTemplate->actionKinds), std::end(newsTemplate->actionKinds),
                                     response) != std::end(newsTemplate->actionKinds);
}

bool NewsWithChoices(ScenarioEventRun& run) {
    if (!NewsByEvent(run)) return false;
    run.event.eventFlags &= ~ScenarioEvent::repeat;
    // The event fires when the player answers, through the response that fires it.
    if (OffersResponse(TheWorld().NewsTemplateById(std::uint32_t(run.event.value)), kFireEventResponse))
        run.event.eventFlags &= ~ScenarioEvent::fired;
    return true;
}

void RearmOtherEvent(ScenarioEventRun& run) {
    const std::int32_t* p = IntParams(run);
    run.newsTemplate = run.event.value;
    ScenarioEvent* other = FindScenarioEventById(std::uint32_t(p[0]));
    if (!other) return;
    other->eventFlags = (p[1] & 1) ? other->eventFlags | ScenarioEvent::fired : other->eventFlags & ~ScenarioEvent::fired;
    other->repeatCount = std::uint32_t(p[2]);
    other->eventFlags =
        p[2] != 0 ? other->eventFlags | ScenarioEvent::repeat : other->eventFlags & ~ScenarioEvent::repeat;
    run.Fire();
}

// The local inbox's items raised by the event are settled: a plain item goes, an objective's
// template is left an objective alone.
void SettleMailOfEvent(World& world, std::uint32_t eventId) {
    const Region* local = world.localRegion;
    if (!local) return;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    for (NewsItem* item : world.regionNews[local->slotIndex]) {
        if (item->eventId != eventId || (item->newsFlags & NewsItem::removedFlag)) continue;
        NewsTemplate* newsTemplate = world.NewsTemplateById(item->templateId);
        if (!newsTemplate) continue;
        if (newsTemplate->flags & NewsTemplate::objectiveFlag)
            newsTemplate->flags = NewsTemplate::objectiveFlag;
        else
            item->newsFlags |= NewsItem::removedFlag;
    }
}

void SetChoiceOfEvents(ScenarioEventRun& run) {
    World& world = TheWorld();
    const std::int32_t* p = IntParams(run);
    const std::int32_t choice = p[1];
    run.newsTemplate = run.event.value;
    bool found = false;
    for (const std::int32_t id : {p[0], p[2], p[3]}) {
        ScenarioEvent* other = FindScenarioEventById(std::uint32_t(id));
        if (!other) continue;
        found = true;
        other->choice = std::int8_t(choice);
        if (choice != 0) SettleMailOfEvent(world, other->eventId);
    }
    if (choice != 0) {
        TheNewsServices().RecountMail();
        RebuildNewsHexMarkers();
    }
    if (found) run.Fire();
}

void ChangePoints(Region& region, const std::int32_t* p, bool resetAllowed) {
    region.pointTotal += std::uint32_t(p[0]);
    if (p[1] != 0) region.pointTotal = std::uint32_t(p[1]);
    if (p[0] == 0 && p[1] == 0 && resetAllowed) region.pointTotal = 0;
}

void ChangePointsByEvent(ScenarioEventRun& run) {
    World& world = TheWorld();
    const std::int32_t* p = IntParams(run);
    if (p[2] < 1) {
        ChangePoints(*run.subject, p, true);
    } else {
        const int last = std::min(world.simulation.regionCount, kRegionSlots - 1);
        for (int slot = 1; slot <= last; ++slot) {
            Region* region = world.RegionAtSlot(slot);
            if (!region || region->regionType == kRegionEmpty) continue;
            if (p[1] == 2 && region->regionType == kRegionDefunct) continue;
            ChangePoints(*region, p, p[2] != 4);
        }
        if (p[2] > 2) {
            // A pending pass on another thread may add to the list meanwhile.
            std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
            for (const Unit* unit : world.units) {
                if (!IsSharedLiveUnit(*unit)) continue;
                Region* owner = world.RegionAtSlot(unit->ownerSlot);
                if (!owner) continue;
                Region* master = owner->FindMaster();
                (master ? master : owner)->pointTotal += unit->pointValue;
            }
        }
    }
    run.FireWithNews();
}

// The save of action 66: "SAVEGAME-<scenario>-<p0>", a plain file name of the save folder.
void SaveByEvent(ScenarioEventRun& run) {
    World& world = TheWorld();
    const Simulation& sim = world.simulation;
    const std::string scenario = SaveNamePart(std::string_view(sim.scenarioName, strnlen(sim.scenarioName, sizeof sim.scenarioName)));
    char name[sizeof world.saveNameBuffer];
    std::snprintf(name, sizeof name, "SAVEGAME-%s-%u", scenario.c_str(), unsigned(std::uint32_t(IntParams(run)[0])));
    SetSaveName(world, name);
    TheSimulationServices().SaveGame(false);  // a failure is logged by the save
    run.FireWithNews();
}

// Action 67: a flag of the subject's stance toward the object, and one bit of its policy word.
// False when the bit is outside the word.
bool SetStanceAndPolicy(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    const std::int64_t bit = p[1] < 0 ? -std::int64_t(p[1]) : std::int64_t(p[1]);
    if (bit >= kPolicyBits) {
        LogLine("Scenario event %u names policy bit %lld, which is not one of bits 0..%d", unsigned(run.event.eventId),
                static_cast<long long>(bit), kPolicyBits - 1);
        return false;
    }
    if (p[0] != 0 && run.objectSlot != 0) {
        const std::uint8_t flag = std::uint8_t(p[0]);
        const std::uint8_t o = run.objectSlot;
        InBothCopies(s, [flag, o](RegionState& state) { state.regionSettings[o].flagByte10 = flag; });
        run.FireWithNews();
    }
    if (p[1] != 0) {
        const std::uint32_t mask = 1u << bit;
        const bool on = p[1] > 0;
        InBothCopies(s, [mask, on](RegionState& state) {
            state.policyFlags = on ? state.policyFlags | mask : state.policyFlags & ~mask;
        });
        run.FireWithNews();
    }
    return true;
}

void SetScenarioFigures(ScenarioEventRun& run) {
    Region& s = *run.subject;
    const std::int32_t* p = IntParams(run);
    const float* f = FloatParams(run);
    SetOrAdd(s.unitMoraleTarget, p[0] != 0, f[0]);
    SetOrAdd(s.unitEfficiencyTarget, p[1] != 0, f[1]);
    SetOrAdd(s.scenarioFigure2, p[2] != 0, f[2]);
    SetOrAdd(s.scenarioFigure3, p[3] != 0, f[3]);
    run.FireWithNews();
}

void SetAllianceLeaders(ScenarioEventRun& run) {
    Simulation& sim = TheWorld().simulation;
    if (run.subjectSlot != 0) sim.axisLeaderSlot = run.subjectSlot;
    if (run.objectSlot != 0) sim.alliesLeaderSlot = run.objectSlot;
    sim.allianceNameSet = std::uint8_t(IntParams(run)[0]);
    run.FireWithNews();
}

}  // namespace

bool RunRegionEventAction(ScenarioEventRun& run, ScenarioActionEnd& end) {
    end = ScenarioActionEnd::kCommonEnd;
    Region* s = run.subject;
    if (!s) return false;
    const std::int32_t* p = IntParams(run);
    const bool subject = run.HasSubject();
    const bool both = subject && run.HasObject();

    switch (run.event.action) {
        case 1:
            if (!NewsByEvent(run)) end = ScenarioActionEnd::kReturnAtOnce;
            return true;
        case 2:
            if (both) DeclareWarByEvent(run);
            return true;
        case 3:
            if (both) {
                EndWarBothWays(*s, *run.object);
                run.FireWithNews();
            }
            return true;
        case 4:
            if (both) {
                AllianceBothWays(*s, *run.object);
                run.FireWithNews();
            }
            return true;
        case 5:
            if (both) SetTreatyByEvent(run);
            return true;
        case 6:
            if (both) OfferTreaty(run, run.event.value, false);
            return true;
        case 7:
            if (both) {
                const std::int32_t t = p[0] != 0 ? p[0] : p[1];
                if (t != 0) OfferTreaty(run, t, true);
            }
            return true;
        case 8:
            if (subject) MakeColonyOrSurrender(run);
            return true;
        case 13:
            if (subject) SetDefconByEvent(run);
            return true;
        case 14:
            if (both) SetRelationsByEvent(run);
            return true;
        case 15:
            s->treasury += FloatParams(run)[0];
            run.Fire();
            return true;
        case 16: AddToProductStock(run); return true;
        case 17:
            if (both) WarWithoutDeclaration(run);
            return true;
        case 18:
            if (subject) BreakFromMasterByEvent(run);
            return true;
        case 19:
            if (subject) RevolutionByEvent(run);
            return true;
        case 20:
            if (subject) NewHeadOfState(run);
            return true;
        case 21:
            if (subject) {
                AddToSphere(*s, FloatParams(run)[0]);
                run.FireWithNews();
            }
            return true;
        case 24:
            if (subject) ScaleApprovals(run);
            return true;
        case 26:
            s->flagnum = std::int16_t(p[0]);
            run.FireWithNews();
            return true;
        case 27: RenameRegion(run); return true;
        case 29:
            if (subject) MoveCapitalByEvent(run);
            return true;
        case 30:
            if (subject) SetPeopleAndFaith(run);
            return true;
        case 31:
            if (subject) GovernmentByEvent(run);
            return true;
        case 32:
            if (subject) NewTermOfOffice(run);
            return true;
        case 35:
            if (subject) {
                const float* f = FloatParams(run);
                SpreadOpinion(*s, 0.5f, f[0], f[1], 0.0f, 0.0f, f[2], f[3]);
                run.FireWithNews();
            }
            return true;
        case 37:
            if (subject && ChangeCabinetSeatBit(run)) run.FireWithNews();
            return true;
        case 38: MobilizeByEvent(run); return true;
        case 39:
            if (subject) WarFooting(run);
            return true;
        case 46: DeclareVictoryByEvent(run); return true;
        case 49:
            if (both) CancelByEvent(run);
            return true;
        case 53: ChangeSphere(run); return true;
        case 54: WorldOrganisationByEvent(run); return true;
        case 55:
            if (subject) SetAgendaAndStance(run);
            return true;
        case 56:
            if (subject) SetForcesPosture(run);
            return true;
        case 57:
            if (both) SetAiTargets(run);
            return true;
        case 59:
            if (!NewsWithChoices(run)) end = ScenarioActionEnd::kReturnAtOnce;
            return true;
        case 60: RearmOtherEvent(run); return true;
        case 61: SetChoiceOfEvents(run); return true;
        case 62: ChangePointsByEvent(run); return true;
        case 66: SaveByEvent(run); return true;
        case 67: SetStanceAndPolicy(run); return true;
        case 73:
            if (subject) SetScenarioFigures(run);
            return true;
        case 75: SetAllianceLeaders(run); return true;
        default: return false;
    }
}

void ScenarioEventRun::Fire() { event.eventFlags |= ScenarioEvent::fired; }
void ScenarioEventRun::FireWithNews() {
    Fire();
    newsTemplate = event.value;
}

}  // namespace vt
