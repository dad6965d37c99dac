// The computer players: one worker thread per region slot that this machine runs. A worker steps
// in real time (one Think every 50 ms while the game runs): at most one phase of its region's
// daily cycle, then the intake and answer of the region events the simulation posted for it.
// The AI changes the world only by posting game commands; it writes directly only its own
// bookkeeping (phase word, unit lists and counts, event lists, the units' AI marks).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Region;
struct RegionEvent;
struct Unit;

// Bits of Region::aiPhase, in the order the daily cycle sets them; the simulation thread clears
// the completion bit (kAiPhaseCycleComplete) at the end of each day.
inline constexpr std::uint32_t kAiPhaseStrategyDone = 0x4000;
inline constexpr std::uint32_t kAiPhaseForcesDone = 0x2;
inline constexpr std::uint32_t kAiPhaseBuildsDone = 0x1;
inline constexpr std::uint32_t kAiPhaseResearchDone = 0x4;
inline constexpr std::uint32_t kAiPhaseCycleComplete = 0x8000;

// Real-time pause between two steps of a worker.
inline constexpr std::uint32_t kAiStepSleepMs = 50;
// A worker's exit code is its slot plus this.
inline constexpr std::int32_t kAiWorkerExitBase = 100;

struct AiPlayer {
    // ---- The worker and its daily cycle (ai/ai_worker.cpp) ----
    // The worker of region slot `slot`: refreshes the unit lists, then steps while the AI workers'
    // run event is set; returns slot + 100 when their quit event is set.
    static std::int32_t ThreadProc(std::uint32_t slot);
    // One turn of the worker loop: Think on the slot's region (when it holds a record of a type
    // other than empty), the 50 ms sleep, and the pause check (a paused game resets the shared run
    // event, so every worker blocks at its next wait). Tests and the headless runner call it.
    static void WorkerStep(std::uint32_t slot);
    // At most one phase of the region's daily cycle, then the intake of its new events.
    static void Think(Region& region);
    // The first day period in which the cycle of a slot may start: slots spread over six groups.
    static std::uint8_t StartPeriod(std::uint32_t slot) { return std::uint8_t(slot % 6 + 1); }

    // ---- Unit lists (ai/ai_unit_lists.cpp) ----
    // Rebuilds the region's four branch lists of usable units and Region::aiUnitCounts.
    static void RefreshUnitLists(Region& region);

    // ---- Region events (ai/region_event_lists.cpp, ai/event_response.cpp, ai/event_review.cpp) ----
    // Takes the region's whole inbox and merges it, answering each new event.
    static void TakeInbox(Region& region);
    // Inserts each record of `chain` (in chain order) into the region's sorted event list, marks a
    // kind-15 twin of the event behind it, and with `respond` answers it at once.
    static void MergeRegionEvents(Region& region, RegionEvent* chain, bool respond);
    // Sends suitable units of the region toward one event; the caller holds the event-list lock.
    static void RespondToEvent(Region& region, RegionEvent& event);
    // The daily review of the region's own events and those of the regions it supports.
    static void RespondToRegionEvents(Region& region);

    // ---- Unit class choice (ai/unit_class_choice.cpp) ----
    // The best class of unit kind `kind` (0..21) for the region, 0 when none qualifies. The 29
    // attribute weights are rows A and B of the kind (for kind 8 those of missile target kind
    // `targetKind`, 0..3) mixed by a draw around `bias`, with the favour boosts, and shifted by the
    // region's reserve, treasury and quality level. Modes: neither flag, the designs the region
    // knows; `researchable`, designs it could start researching; `underResearch` (wins over the
    // other), designs of its open design projects. For kind 8 only missiles of the target kind,
    // one of the carrier kinds of `carrierMask` and a carrier weight up to `carrierLimit` count.
    // `outScore` (may be null) receives the best score, less the score of `referenceClass` when
    // that is not 0; it is left alone when the result is 0. Exactly two draws of the process
    // generator per call. Reads the world only.
    static std::uint32_t ChooseUnitClass(const Region& region, std::uint32_t kind, float bias, int favour34,
                                         int favour6, int favour5, std::int32_t targetKind, std::uint8_t carrierMask,
                                         std::int32_t carrierLimit, float* outScore, int researchable,
                                         int underResearch, std::uint32_t referenceClass);

    // ---- Research choice (ai/research_choice.cpp) ----
    // The best tech of tech group `group` for the region to research, 0 when there is none: a tech
    // of the group it does not know, whose prerequisites it knows and that has no live project.
    static std::uint32_t ChooseTech(Region& region, std::uint32_t group);
    // ---- The build and replace planner (ai/build_planner.cpp and the files it names) ----
    // The daily look over everything the region owns on the map: its complexes (facilities,
    // production, garrison, level, claimants, foreign operations) and its other units (missile
    // rides, transport duty, renewal), then its hotspots and target events.
    static void PlanBuildAndReplace(Region& region);
    // The region's own and its allies' army units on the hex that the region can see (none of a
    // region it is also at war with); 0 when the hex holds no unit of movement types 0..3.
    static std::int32_t CountGarrison(Region& region, Hex& hex);
    // One planner event (priority held to 1..10,000) put into the region's own list unanswered; the
    // day's review answers it.
    static void AddPlannerEvent(Region& region, std::uint16_t kind, std::int32_t priority, std::uint32_t hex,
                                std::int32_t wanted, std::int32_t present, std::uint16_t flags);

    // ---- Phase routines of the later planners (ai/pending.cpp until built) ----
    static void PlanStrategy(Region& region);
    static void PlanStrategyAsColony(Region& region);
    static void ConductDiplomacy(Region& region);
    // The planner's last step: the region's AI hotspots and its war and naval target events.
    static void PlanHotspotsAndTargets(Region& region);
    static void BuildNewUnits(Region& region);
    static void BuildUnitQuota(Region& region);
    static void ChooseResearch(Region& region);
};

// Whether an event has had all the units it wants (its AI counters are signed).
bool HasAllItWants(const RegionEvent& event);
// Whether the unit an event names is gone from `region`'s reach: destroyed, out of service, in
// reserve, carried, or another region's unit out of its sight. The response then has no target and
// the daily review drops the event.
bool EventUnitGone(const Region& region, const Unit& unit);

// The routines the daily phases call, as one table: the defaults call the real ones by their own
// names. A test derives from it and records the calls; a later planner fills its routine in
// AiPlayer and needs no change here.
class AiPhaseRoutines {
public:
    virtual ~AiPhaseRoutines() = default;
    // Strategy phase.
    virtual void PlanStrategy(Region& region) { AiPlayer::PlanStrategy(region); }
    virtual void PlanStrategyAsColony(Region& region) { AiPlayer::PlanStrategyAsColony(region); }
    virtual void ConductDiplomacy(Region& region) { AiPlayer::ConductDiplomacy(region); }
    // Forces phase.
    virtual void RefreshUnitLists(Region& region) { AiPlayer::RefreshUnitLists(region); }
    virtual void PlanBuildAndReplace(Region& region) { AiPlayer::PlanBuildAndReplace(region); }
    virtual void RespondToRegionEvents(Region& region) { AiPlayer::RespondToRegionEvents(region); }
    // Builds phase.
    virtual void BuildNewUnits(Region& region) { AiPlayer::BuildNewUnits(region); }
    virtual void BuildUnitQuota(Region& region) { AiPlayer::BuildUnitQuota(region); }
    // Research phase.
    virtual void ChooseResearch(Region& region) { AiPlayer::ChooseResearch(region); }
    // The event intake that ends every Think.
    virtual void TakeInbox(Region& region) { AiPlayer::TakeInbox(region); }
};

// The table in use: the defaults unless a ScopedAiPhaseRoutines is alive.
AiPhaseRoutines& TheAiPhaseRoutines();

// Makes `routines` current for the life of the object; the previous table returns after.
class ScopedAiPhaseRoutines {
public:
    explicit ScopedAiPhaseRoutines(AiPhaseRoutines& routines);
    ~ScopedAiPhaseRoutines();
    ScopedAiPhaseRoutines(const ScopedAiPhaseRoutines&) = delete;
    ScopedAiPhaseRoutines& operator=(const ScopedAiPhaseRoutines&) = delete;

private:
    AiPhaseRoutines* previous_;
};

}  // namespace vt
