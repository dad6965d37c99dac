/*
 * Turns the state of the World into the values and texts that the research, state and end-of-game
 * screens show. A research item's status comes from its open project when the caller hands one
 * over, and otherwise from what the local region knows or has queued; funding and prerequisites
 * are then weighed only for items that are listed. The two text builders return pointers into
 * buffers of the calling thread, so a text needed beyond the next call of the same function must
 * be copied. The end-of-game set-up instead changes the interface: it marks the windows, resets
 * the modes and picks the sound from the result.
 */
#include "screens/research_status.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/slot_set.h"
#include "screens/game_life.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "sim/world_statistics.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

// Levels run from 0 to 4; those from 2 up take the second name of the alliance pair.
constexpr int kSphereLevelCount = 5;
// "cwalliance" holds two names per alliance pair; pair 4 always names the leaders themselves.
constexpr int kLeaderNamedAlliancePair = 4;

// The research money the local player gives: rate 1 of the pending research spending.
constexpr int kResearchFundingRate = 1;

bool TechKnownLocally(const Tech& tech, int localSlot) { return tech.knownBy.Has(localSlot); }

// The status a tech id has of itself: known, or one that names no tech.
int TechStatus(const World& world, std::int32_t id, int localSlot) {
    // The count is held to the table's size, and without a table it is 0, so that each id the
    // caller passes then reads as known.
    const std::int32_t count = world.techs ? std::min(world.simulation.techCount, kTechCount) : 0;
    if (id >= count) return kResearchKnown;
    const Tech& tech = world.techs[id];
    return !tech.defined || TechKnownLocally(tech, localSlot) ? kResearchKnown : kResearchNotAvailable;
}

// A design the region knows, or one of its projects still open (not cancelled or completed)
// found from the tail of its research list.
int DesignStatus(World& world, std::int32_t id, int localSlot) {
    if (RegionKnowsDesign(world, id, localSlot)) return kResearchKnown;
    // The lock is held for the whole walk, as the project pointers are read straight from the
    // list.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
    const IntrusiveList<ResearchProject>& list = world.researchLists[localSlot];
    for (const ResearchProject* p = list.Tail(); p; p = IntrusiveList<ResearchProject>::Prev(p)) {
        if (p->kind != ResearchProject::kUnitDesign || p->item != id) continue;
        // The match nearest the tail decides alone: if it is closed, the design is not available,
        // even if an earlier entry for it is still open.
        const bool closed = p->pendingFlags & (ResearchProject::cancelledFlag | ResearchProject::completedFlag);
        return closed ? kResearchNotAvailable : kResearchListedResearching;
    }
    return kResearchNotAvailable;
}

// Prerequisite n of the item, as a tech index (0 when none or the item names nothing).
std::int32_t PrerequisiteOf(const World& world, std::int32_t id, std::int32_t kind, int n) {
    if (kind == ResearchProject::kTech) {
        const std::int32_t count = world.techs ? std::min(world.simulation.techCount, kTechCount) : 0;
        return id > 0 && id < count ? world.techs[id].prerequisites[n] : 0;
    }
    if (kind == ResearchProject::kUnitDesign) {
        // The cast turns a negative id into a very large index; the test below also keeps id 0
        // from giving prerequisites.
        const UnitClass* c = UnitClassAt(world, std::uint32_t(id));
        return c && id > 0 ? c->prerequisites[n] : 0;
    }
    return 0;
}

// One unknown prerequisite is enough; an index for which no defined tech is found holds nothing
// up.
bool AwaitsPrerequisite(const World& world, std::int32_t id, std::int32_t kind, int localSlot) {
    for (int n = 0; n < 2; ++n) {
        const Tech* tech = DefinedTechAt(world, PrerequisiteOf(world, id, kind, n));
        if (tech && !TechKnownLocally(*tech, localSlot)) return true;
    }
    return false;
}

bool InWinnerSet(const Simulation& simulation, std::int32_t slot) {
    if (slot < 0 || slot >= 256) return false;
    // The set is an array of 32-bit words: slot 37 is bit 5 of word 1. The range test above keeps
    // the index within words 0 to 7.
    return (simulation.winnerSet[slot >> 5] >> (slot & 31) & 1u) != 0;
}

}  // namespace

int GetResearchItemStatus(const ResearchProject* project, std::int32_t id, std::int32_t kind) {
    World& world = TheWorld();
    const Region* local = world.localRegion;
    if (!local) return kResearchNotAvailable;
    const int localSlot = local->slotIndex;
    if (project) {
        id = project->item;
        kind = project->kind;
    }

    int status = kResearchNotAvailable;
    if (id >= 1) {
        if (kind == ResearchProject::kTech) status = TechStatus(world, id, localSlot);
        else if (kind == ResearchProject::kUnitDesign) status = DesignStatus(world, id, localSlot);
    }

    // A cancelled or completed project does not count as open, so its item falls back to the
    // status found above.
    const bool openProject =
        project && !(project->pendingFlags & (ResearchProject::cancelledFlag | ResearchProject::completedFlag));
    if (openProject) {
        // Held comes before funding and prerequisites, so a held project shows as held even with
        // no research money.
        if (project->pendingFlags & ResearchProject::heldFlag) return kResearchHeld;
        status = (project->confirmedFlags & ResearchProject::researchedLastDayFlag) ? kResearchListedResearching
                                                                                     : kResearchListed;
    } else if (status != kResearchListed && status != kResearchListedResearching) {
        // Known and unavailable items end here. Without an open project, only a design found open
        // in the region's list goes on to the checks below.
        return status;
    }

    // Funding is tested first: an item that lacks both money and a prerequisite shows as unfunded.
    if (local->pendingState.researchSpending[kResearchFundingRate] == 0.0f) return kResearchUnfunded;
    return AwaitsPrerequisite(world, id, kind, localSlot) ? kResearchAwaitingPrerequisite : status;
}

int CountRegionsAtSphereLevel(std::int32_t level) {
    return CountRegionsAtSphereLevels(TheWorld(), level, level);
}

const char* FormatSphereLevelName(std::int32_t level) {
    // The news texts ask for it on the simulation thread while the screens ask on theirs.
    thread_local char buffer[kSphereNameSize];
    buffer[0] = '\0';
    if (level < 0 || level >= kSphereLevelCount) return buffer;
    World& world = TheWorld();
    const Simulation& simulation = world.simulation;
    const bool upper = level >= 2;
    const int pair = simulation.allianceNameSet;
    // Pair 1 has names 2 and 3: level 1 takes name 2, level 3 takes name 3.
    const char* name = LocalizedText("cwalliance", 2 * pair + (upper ? 1 : 0));
    if (!name || !*name || pair == kLeaderNamedAlliancePair) {
        // Upper levels are named after the allies' leader, lower ones after the axis leader; with
        // no region in that slot the name is empty.
        Region* leader = world.RegionAtSlot(upper ? simulation.alliesLeaderSlot : simulation.axisLeaderSlot);
        name = leader ? leader->GetDisplayName(0) : "";
    }
    // The format comes from the language files: it is filled, never used as a format itself.
    const std::string text = FormatPhraseWithText(LocalizedText("spherenames", level), name);
    // The copy is cut to 22 characters plus the NUL, whatever the length of the translated phrase.
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    return buffer;
}

const char* FormatRegionNameList(const SlotSet& slots) {
    thread_local std::string text;
    text.clear();
    World& world = TheWorld();
    const bool networkGame = IsNetworkGame();
    const std::int32_t last = world.simulation.LastRegionSlot();
    // The last slot is included, and a slot in the set that has no region adds neither a name nor
    // a separator.
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        if (!slots.Has(slot)) continue;
        Region* region = world.RegionAtSlot(slot);
        if (!region) continue;
        if (!text.empty()) text += "; ";
        text += region->GetDisplayName(0);
        // The length is tested after a name is added, so names stay whole and the text may run
        // past the limit by that last piece and the dots.
        if (text.size() > kRegionListCutLength) {
            text += " ...";
            return text.c_str();
        }
        if (networkGame) {
            // Players choose their names: a leader's name is cut as a display name is.
            const char* leader = region->GetLeaderName();
            text += " (";
            // With a position and a count, append works on a temporary string made from the name,
            // so a name shorter than the limit is taken whole; a null leader gives empty brackets.
            text.append(leader ? leader : "", 0, kListedLeaderNameChars);
            text += ")";
            if (text.size() > kRegionListCutLength) {
                text += "...";
                return text.c_str();
            }
        }
    }
    return text.c_str();
}

void PrepareEndOfGameScreen(HapScreen& screen) {
    GameUi& ui = TheGameUi();
    // The window kind is set on the parent of this screen's root as well as on the active root,
    // each only if it exists.
    if (screen.root && screen.root->parent) screen.root->parent->windowKind = std::uint8_t(kWindowKindMustAnswer);
    if (ui.activeRoot) ui.activeRoot->windowKind = std::uint8_t(kWindowKindMustAnswer);
    ResetInterfaceModes();
    const Simulation& simulation = TheWorld().simulation;
    // Both conditions must hold: a local slot in the winner set still loses with code 90, and code
    // 89 wins only with the slot in the set.
    const bool won = simulation.victoryCode < kFirstLossVictoryCode && InWinnerSet(simulation, simulation.localSlot);
    TheGameLifeServices().PlayUiSound(won ? kGameWonSound : kGameLostSound, 1.0f);
}

}  // namespace vt
