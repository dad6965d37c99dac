#include "screens/facility_survey.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "screens/interface_state.h"
#include "sim/hex_scan.h"
#include "units/facility_list_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

std::atomic<std::thread::id>& WindowThreadId() {
    static std::atomic<std::thread::id> id{};
    return id;
}

// What the choice rules compare of a unit: its strength, whether it works (live and active in the
// surveyed copy), and the loyalty level and output factor of its hex.
struct Standing {
    UnitHandle unit = UnitHandle::None();
    float strength = 0.0f;
    bool active = false;
    float loyalty = 0.0f;
    float efficiency = 0.0f;
};

// u comes before b by the loyalty of its hex, then by its hex's output factor.
bool LessLoyalThan(const Standing& u, const Standing& b) {
    return u.loyalty < b.loyalty || (u.loyalty == b.loyalty && u.efficiency < b.efficiency);
}
bool MoreLoyalThan(const Standing& u, const Standing& b) { return LessLoyalThan(b, u); }

// The weakest: clearly weaker, or about as strong (within -below..+above of b) on a less loyal hex.
bool Weaker(const Standing& u, const Standing& b, float below, float above) {
    if (u.strength < b.strength - below) return true;
    return u.strength >= b.strength - below && u.strength <= b.strength + above && LessLoyalThan(u, b);
}

// The rules; an empty holder always takes the candidate.
enum class Rule { kWeakestInstance, kWeakestActive, kBestInactive, kWeakestConstruction, kSite };

bool Replaces(Rule rule, const Standing& u, const Standing& b) {
    if (b.unit.IsNone()) return true;
    switch (rule) {
        case Rule::kWeakestInstance: return Weaker(u, b, 0.05f, 0.05f);
        case Rule::kWeakestActive: return Weaker(u, b, 0.2f, 0.1f);
        case Rule::kBestInactive:
            if (u.strength > b.strength + 0.2f) return true;
            return u.strength >= b.strength - 0.1f && u.strength <= b.strength + 0.2f && MoreLoyalThan(u, b);
        case Rule::kWeakestConstruction:
            return u.strength < b.strength || (u.strength == b.strength && LessLoyalThan(u, b));
        case Rule::kSite:
            // A working unit is the better site; between two alike the more loyal hex is.
            if (u.active != b.active) return u.active;
            return MoreLoyalThan(u, b);
    }
    return false;
}

void Offer(Rule rule, const Standing& u, Standing& holder) {
    if (Replaces(rule, u, holder)) holder = u;
}

// Whether a unit of class `c` is related to the surveyed class: the class it needs beside it, or,
// when it names none, a complex of a kind the surveyed class shares.
bool IsRelated(const UnitClass& surveyed, std::uint32_t classId, const UnitClass* c) {
    const std::uint32_t needed = surveyed.linkedClasses[0];
    if (needed != 0) return classId == needed;
    return c && (c->classFlags2 & UnitClass::ClassFlag2::complex) && (c->complexKinds & surveyed.complexKinds);
}

}  // namespace

void MarkWindowThread() { WindowThreadId().store(std::this_thread::get_id()); }

bool OnWindowThread() {
    const std::thread::id id = WindowThreadId().load();
    return id != std::thread::id() && id == std::this_thread::get_id();
}

FacilitySurvey SurveyFacilities(World& world, std::uint8_t regionSlot, std::uint32_t classId, StateCopy copy) {
    FacilitySurvey survey;
    const UnitClass* surveyed = classId != 0 ? UnitClassAt(world, classId) : nullptr;
    if (!surveyed) return survey;
    const bool findsSites = !(surveyed->classFlags2 & UnitClass::ClassFlag2::complex);

    Standing weakestInstance, weakestActive, bestInactive, weakestConstruction;
    // Units of related classes, in unit-list order: whether one more instance may stand on their
    // hex is asked after the walk, since that question walks the hex chains.
    std::vector<Standing> sites;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (const Unit* u = world.units.Head(); u; u = IntrusiveList<Unit>::Next(u)) {
            if (!u->IsPlaced() || IsDestroyed(*u)) continue;
            const Hex* hex = HexAt(world, u->x, u->y);
            if (!hex || hex->ownerSlot != regionSlot) continue;
            const UnitOrder& order = u->Order(copy);
            const bool standingDown = (order.orderFlags & kOrderFlagStandDown) != 0;
            const bool instance = u->classId == classId;
            if (!instance && (!findsSites || standingDown || !IsRelated(*surveyed, u->classId, UnitClassOf(*u))))
                continue;

            Standing s;
            s.unit = u->Handle();
            s.strength = u->strength;
            s.active = u->classId != 0 && !(order.orderState & kOrderStateInactive);
            s.loyalty = hex->LoyaltyLevel();
            s.efficiency = HexOutputFactor(*hex, hex->spreadLevel);
            if (!instance) {
                sites.push_back(s);
                continue;
            }
            const bool complex = u->facilitySlot == kComplexSlot;
            if (standingDown) {
                ++survey.standingDownCount;
            } else if ((order.orderState & kOrderStateIncomplete) && (order.orderFlags & kOrderFlagCountedAtComplex)) {
                ++survey.constructionCount;
                if (!complex) Offer(Rule::kWeakestConstruction, s, weakestConstruction);
            } else {
                if (!complex) Offer(Rule::kWeakestInstance, s, weakestInstance);
                ++survey.listedCount;
                if (s.active) {
                    ++survey.activeCount;
                    if (!complex) Offer(Rule::kWeakestActive, s, weakestActive);
                } else {
                    Offer(Rule::kBestInactive, s, bestInactive);
                }
            }
        }
    }

    Standing site;
    for (const Standing& s : sites) {
        const Unit* u = s.unit.get();
        Hex* hex = u ? HexAt(world, u->x, u->y) : nullptr;
        if (!hex || hex->ownerSlot != regionSlot) continue;
        const bool confirmed = copy == StateCopy::kConfirmed;
        if (hex->BuildFacility(confirmed, 0, regionSlot, classId, 1.0f, 1, 0.0f, 0) == 0) continue;
        Offer(Rule::kSite, s, site);
    }

    survey.weakestInstance = weakestInstance.unit;
    survey.weakestActive = weakestActive.unit;
    survey.bestInactive = bestInactive.unit;
    survey.weakestConstruction = weakestConstruction.unit;
    survey.siteUnit = site.unit;
    if (const Unit* u = site.unit.get()) survey.buildSite = u->PackedPosition();
    return survey;
}

FacilitySurvey InterfaceState::SurveyFacilityClass(std::uint8_t regionSlot, std::uint32_t classId) {
    const FacilitySurvey survey = SurveyFacilities(TheWorld(), regionSlot, classId, StateCopy::kPending);
    if (!OnWindowThread()) return survey;
    surveyActiveCount = survey.activeCount;
    surveyListedCount = survey.listedCount;
    surveyConstructionCount = survey.constructionCount;
    surveyStandingDownCount = survey.standingDownCount;
    surveyWeakestInstance = UnitInterfaceWord(survey.weakestInstance);
    surveyWeakestActive = UnitInterfaceWord(survey.weakestActive);
    surveyBestInactive = UnitInterfaceWord(survey.bestInactive);
    surveyWeakestConstruction = UnitInterfaceWord(survey.weakestConstruction);
    surveySiteHex = survey.buildSite;
    return survey;
}

}  // namespace vt
