// The research phase of a region's AI: once a day a few unit designs (one or two design passes)
// and one group of techs, the best candidate of each started or only suggested by the cabinet's
// research seat.
//
// Runs on the region's AI worker while the simulation thread runs. The research list is read under
// its lock (by the class choice and the project lookups); the other figures are read without one,
// since what is chosen only leads to commands. The cursors are the region's own AI block, which a
// game image carries byte for byte: a cursor out of its range starts again from 0.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/ai_tables.h"
#include "regions/cabinet_review.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/research.h"
#include "sim/unit_cost.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kLastResearchClass = 20;             // the class cursor visits unit kinds 0..20
constexpr int kSweepsWithoutPriorities = 3;        // every third sweep ignores the group priorities
constexpr int kMissileCarrierCursors = 4;          // carrier kinds 0..3
constexpr int kMissileTargetCursors = 3;           // target kinds 0..2
constexpr int kTechGroupCursors = 7;               // 0 (no tech this call), then groups 1..6
constexpr std::uint32_t kDesignDayKey = 43;
constexpr std::uint32_t kTechDayKey = 30;
constexpr float kLevelScale = 0.01f;

// Seat 1 (research), pending: its lock word and request word.
constexpr std::uint32_t kSuggestDesignsOnly = 0x200000;
constexpr std::uint32_t kSuggestTechsOnly = 0x400000;
constexpr std::uint32_t kFirstGroupPriority = 0x100;      // << 3 x class group
constexpr std::uint32_t kSecondMissilePass = 0x40000;
constexpr std::uint32_t kFirstTechGroupEveryDay = 0x80000; // << (group - 1)
constexpr std::uint32_t kTwoDesignPasses = 0xC4900;
// Seat 1, confirmed: techs of effect kind 21 are worth more.
constexpr std::uint32_t kFavourEffect21 = 0x8000000;
constexpr std::uint8_t kFavouredEffectKind = 21;
constexpr float kFavouredEffectValue = 1800.0f;
// Seat 2 (finance): research may not cost more than the treasury holds.
constexpr std::uint32_t kResearchWithinTreasury = 0x10 | 0x200;
// Seat 5 (defence): the second design pass is a missile pass.
constexpr std::uint32_t kDefenceMissilePass = 0x10000000;
// A tech a computer region researches whatever its treasury.
constexpr std::uint32_t kTechIgnoresTreasury = Tech::TechFlag::column20;

constexpr std::uint32_t kDesignNews = 418;
constexpr std::uint32_t kDesignSuggestion = 17;
constexpr std::uint32_t kTechNews = 457;
constexpr std::uint32_t kTechSuggestion = 18;

// The price factor of a design by category: army, air, navy, submarine.
constexpr float kCategoryPriceFactor[4] = {3.0f, 2.0f, 0.5f, 1.0f};
constexpr float kPriceBase = 0.9f;

constexpr float kNoValue = -10000.0f;
constexpr float kTechCostScale = 4.9999999e-10f;
constexpr float kTechDayScale = 0.011111111f;

const CabinetSeat& PendingSeat(const Region& region, int post) { return region.pendingState.cabinetSeats[post]; }

bool IsHumanLed(const Region& region) { return region.regionType == kRegionHuman; }

// The money a design's research would tie up, by the price the region pays for a unit of it.
float DesignPrice(const Region& region, const UnitClass& c) {
    const float factor = kCategoryPriceFactor[c.category & 3];
    return (UnitMoneyTerm(c, 0.0f, region.slotIndex) + kPriceBase) * factor;
}

// Research that costs more than the treasury is refused when the year's balance is negative or
// the finance seat asks to stay within the treasury; a negative treasury refuses everything.
bool OverBudget(const Region& region, float price) {
    if (region.treasury < 0.0f) return true;
    if (!(price > region.treasury)) return false;
    return region.confirmedState.budgetBalance < 0.0f ||
           (PendingSeat(region, kFinancePost).postRequests & kResearchWithinTreasury) != 0;
}

class ResearchChoice {
public:
    explicit ResearchChoice(Region& region)
        : world_(TheWorld()), region_(region), tally_(world_.aiActivity[region.slotIndex]),
          requests_(PendingSeat(region, kResearchPost).postRequests) {}

    void Run() {
        if (region_.activeResearchCount >= region_.researchFacilityCount) return;
        const std::uint32_t key =
            std::uint32_t(region_.regionId) + world_.simulation.currentDate + world_.gameSetup.gameSeed;
        const int passes = (requests_ & kTwoDesignPasses) ? 2 : 1;
        if (passes == 2 || key % kDesignDayKey == 0 || region_.activeResearchCount == 0) {
            for (int p = 0; p < passes; ++p) DesignPass(p);
        }
        TechPart(key);
    }

private:
    // ---- Designs ----

    void DesignPass(int p) {
        std::uint8_t& cursor = region_.researchClassCursor;
        const std::uint32_t j = cursor <= kLastResearchClass ? cursor : 0;
        const bool missilePass =
            j == kMissileUnitKind ||
            (p == 1 && ((requests_ & kSecondMissilePass) ||
                        (PendingSeat(region_, kDefencePost).postRequests & kDefenceMissilePass)));
        if (missilePass)
            MissilePass();
        else
            ClassPass(j);
        if (j == std::uint32_t(kLastResearchClass)) {
            cursor = 0;
            region_.researchSweepCount = std::uint8_t(region_.researchSweepCount + 1);
        } else {
            cursor = std::uint8_t(j + 1);
        }
    }

    // The best score of one mode of the class choice, 0.0 when no class qualifies.
    std::uint32_t Best(std::uint32_t kind, float bias, std::int32_t target, std::uint8_t carriers, std::int32_t limit,
                       int researchable, int underResearch, float& score) const {
        score = 0.0f;
        return AiPlayer::ChooseUnitClass(region_, kind, bias, 0, 0, 0, target, carriers, limit, &score, researchable,
                                         underResearch, 0);
    }

    void ClassPass(std::uint32_t j) {
        const std::uint8_t group = kUnitKindGroup[j];
        if (region_.researchSweepCount % kSweepsWithoutPriorities != 0 &&
            !(requests_ & (kFirstGroupPriority << (3 * group))))
            return;
        const float bias = kLevelScale * float(region_.pendingState.orderPercents[group]);
        float built = 0.0f;
        float underway = 0.0f;
        float candidate = 0.0f;
        Best(j, bias, 0, 0, 0, 0, 0, built);
        Best(j, bias, 0, 0, 0, 1, 1, underway);
        const std::uint32_t c = Best(j, bias, 0, 0, 0, 1, 0, candidate);
        if (!(candidate > built) || !(candidate > underway) || c == 0) return;
        const UnitClass* design = UnitClassAt(world_, c);
        if (!design || region_.garrisonCapacity[design->Branch()] == 0) return;
        QueueOrSuggestDesign(c, *design);
    }

    void MissilePass() {
        const float bias = kLevelScale * float(region_.pendingState.orderPercents[3]);
        std::uint8_t& carrierCursor = region_.missileCarrierCursor;
        std::uint8_t& targetCursor = region_.missileTargetCursor;
        const int q = carrierCursor < kMissileCarrierCursors ? carrierCursor : 0;
        const int t = targetCursor < kMissileTargetCursors ? targetCursor : 0;
        const std::int32_t limit = region_.cargoCapacityMax[q];
        if (limit != 0) {
            const std::uint8_t carriers = std::uint8_t(1u << q);
            float built = 0.0f;
            float candidate = 0.0f;
            Best(kMissileUnitKind, bias, t, carriers, limit, 0, 0, built);
            const std::uint32_t c = Best(kMissileUnitKind, bias, t, carriers, limit, 1, 0, candidate);
            const UnitClass* design = c != 0 ? UnitClassAt(world_, c) : nullptr;
            if (built < candidate && design) QueueOrSuggestDesign(c, *design);
        }
        if (q + 1 < kMissileCarrierCursors) {
            carrierCursor = std::uint8_t(q + 1);
            targetCursor = std::uint8_t(t);
        } else {
            carrierCursor = 0;
            targetCursor = std::uint8_t((t + 1) % kMissileTargetCursors);
        }
    }

    void QueueOrSuggestDesign(std::uint32_t c, const UnitClass& design) {
        if (OverBudget(region_, DesignPrice(region_, design))) return;
        if (!(PendingSeat(region_, kResearchPost).postLocks & kSuggestDesignsOnly)) {
            region_.QueueResearch(c, ResearchProject::kUnitDesign);
            tally_.designs += 1;
            TheNewsServices().Post(region_, region_.slotIndex, kDesignNews, c, design.kind);
        } else {
            TheNewsServices().CreateNewsItem(region_, 0, kDesignSuggestion, region_.slotIndex, nullptr, c, design.kind,
                                             0, 0, 0, 0, 0);
        }
    }

    // ---- Techs ----

    void TechPart(std::uint32_t key) {
        std::uint8_t& cursor = region_.researchGroupCursor;
        const std::uint32_t g = cursor < kTechGroupCursors ? cursor : 0;
        cursor = std::uint8_t((g + 1) % kTechGroupCursors);
        if (g == 0) return;
        if (!(requests_ & (kFirstTechGroupEveryDay << (g - 1))) && key % kTechDayKey != 0 &&
            region_.activeResearchCount != 0)
            return;
        const std::uint32_t t = AiPlayer::ChooseTech(region_, g);
        const Tech* tech = t != 0 ? DefinedTechAt(world_, t) : nullptr;
        if (!tech) return;
        const bool blocked = OverBudget(region_, tech->cost) &&
                             (IsHumanLed(region_) || !(tech->techFlags & kTechIgnoresTreasury));
        if (!(PendingSeat(region_, kResearchPost).postLocks & kSuggestTechsOnly) && !blocked) {
            region_.QueueResearch(t, ResearchProject::kTech);
            tally_.techs += 1;
            TheNewsServices().Post(region_, region_.slotIndex, kTechNews, t);
        } else {
            TheNewsServices().CreateNewsItem(region_, 0, kTechSuggestion, region_.slotIndex, nullptr, t, 0, 0, 0, 0,
                                             0, 0);
        }
        // The screens read the choice on the window thread while the worker writes it.
        std::atomic_ref<std::uint32_t>(region_.lastResearchTech).store(std::uint32_t(t), std::memory_order_relaxed);
    }

    World& world_;
    Region& region_;
    AiActivityCounts& tally_;
    const std::uint32_t requests_;
};

// A tech the region may start: unknown, its defined prerequisites known, and no live project for
// it (the newest shared project decides: one cancelled or completed leaves the tech open again).
bool IsOpenTech(World& world, const Region& region, std::int32_t i, const Tech& tech, std::int32_t techCount) {
    const std::uint8_t slot = region.slotIndex;
    if (tech.knownBy.Has(slot)) return false;
    for (const std::int16_t p : tech.prerequisites) {
        if (p <= 0 || p >= techCount) continue;
        const Tech& before = world.techs[p];
        if (before.defined != 0 && !before.knownBy.Has(slot)) return false;
    }
    constexpr std::uint32_t kOver = ResearchProject::cancelledFlag | ResearchProject::completedFlag;
    const ResearchProject* project = FindSharedProject(world, slot, ResearchProject::kTech, i);
    return !project || (project->pendingFlags & kOver) != 0;
}

}  // namespace

void AiPlayer::ChooseResearch(Region& region) { ResearchChoice(region).Run(); }

std::uint32_t AiPlayer::ChooseTech(Region& region, std::uint32_t group) {
    World& world = TheWorld();
    const std::int32_t techCount = std::min(world.simulation.techCount, kTechCount);
    if (techCount < 2 || !world.techs) return 0;
    const float politic = HolderPolitic(region.confirmedState.cabinetSeats[kResearchPost]);
    const bool human = IsHumanLed(region);
    const bool favourEffect21 = (region.confirmedState.cabinetSeats[kResearchPost].postRequests & kFavourEffect21) != 0;
    float best = kNoValue;
    std::uint32_t result = 0;
    for (std::int32_t i = 1; i < techCount; ++i) {
        const Tech& tech = world.techs[i];
        if (tech.defined == 0 || tech.defined != group || !IsOpenTech(world, region, i, tech, techCount)) continue;
        float v = 1000.0f * (2.0f - politic) * tech.factors[0];
        const std::uint32_t spread = (std::uint32_t(region.hexCount) * std::uint32_t(i) + world.simulation.currentDate) % 100u;
        v += tech.factors[1] * 800.0f + float(tech.introYear) + float(spread);
        if (favourEffect21 &&
            (tech.effectKinds[0] == kFavouredEffectKind || tech.effectKinds[1] == kFavouredEffectKind))
            v += kFavouredEffectValue;
        for (int slot = 0; slot < 2; ++slot)
            if (tech.effectKinds[slot] != 0) v += std::fabs(tech.effectValues[slot] * 50.0f) + 10.0f;
        // Divisors from the data: one that is not above 0 makes no candidate (the value would be
        // infinite or not a number and win or spoil the comparison).
        const float costDivisor = (politic + 2.0f) * tech.cost * kTechCostScale;
        const float dayDivisor = tech.days * kTechDayScale;
        if (!(costDivisor > 0.0f) || !(dayDivisor > 0.0f)) continue;
        v = v / costDivisor;
        v = v / dayDivisor;
        v = v * (tech.factors[2] + (human ? 1.04f : 1.0f));
        if (!std::isfinite(v)) continue;
        if (v > best && (human || v > 0.0f)) {
            best = v;
            result = std::uint32_t(i);
        }
    }
    return result;
}

}  // namespace vt
