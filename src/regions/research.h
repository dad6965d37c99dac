// A research project: one tech or unit design a region researches, in the region's research list
// ordered by ascending id. Bytes 4..43 are stored in game images, so the layout is fixed. The
// record owns nothing beyond itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"

namespace vt {

struct Region;
struct UnitClass;
class World;

struct ResearchProject : ListNode {
    std::int32_t item;              // Tech index (kind 1) or UnitClass index (kind 2)
    std::uint8_t kind;
    std::uint8_t pendingOnly;       // 1 while only this machine's pending pass has made it
    std::uint8_t reserved18[2];
    std::uint32_t pendingFlags;     // changed on the pending pass
    std::uint32_t confirmedFlags;   // changed on the confirmed pass and by the daily research
    float remaining;                // research days still to do
    std::uint32_t id;               // sequence of the creating command
    std::uint32_t reserved36;
    std::uint32_t reserved40;

    static constexpr std::uint8_t kTech = 1;
    static constexpr std::uint8_t kUnitDesign = 2;

    // Bits of both flag words.
    static constexpr std::uint32_t queuedFlag = 0x1;
    static constexpr std::uint32_t heldFlag = 0x2;
    static constexpr std::uint32_t completedFlag = 0x8000000;  // the word becomes exactly this
    static constexpr std::uint32_t researchedLastDayFlag = 0x20000000;
    static constexpr std::uint32_t chosenForDayFlag = 0x40000000;
    static constexpr std::uint32_t cancelledFlag = 0x80000000;

    // Statuses for the local region's research screen.
    static constexpr int kStatusResearching = 1;
    static constexpr int kStatusWaiting = 2;
    static constexpr int kStatusBlocked = 3;  // a prerequisite is unknown
    static constexpr int kStatusHeld = 4;

    // Sets (set not 0) or clears `bits` in the flag word of the pass.
    void SetFlags(bool confirmed, std::uint32_t bits, std::uint32_t set);
    // Posts the hold (set not 0) or release of the project, in the local region's name.
    static void PostFlagChange(const ResearchProject& project, std::uint32_t set);
    // A project that the issuing machine's pending pass made and whose confirmed pass has not run:
    // the other machines do not have it yet, so no walk that decides a shared result may see it,
    // and the world hash leaves it out.
    bool IsPendingOnly() const { return pendingOnly != 0; }
    void SetPendingOnly(bool on) { pendingOnly = on ? 1 : 0; }
    // The money a day of research on the project costs the region in `slot` (0: at world prices).
    float GetDailyCost(std::uint32_t slot) const;
    // The research days the item takes from scratch.
    float GetDays() const;
    // The tech's name or the design's; "" when the item names nothing.
    const char* GetName() const;
    // kStatusResearching .. kStatusHeld, as the local region sees the project.
    int GetStatus() const;
    // Prerequisite n (0 or 1) of the tech or design, 0 when none.
    std::int32_t GetPrerequisite(int n) const;
    // Factor n (0..3) of a tech; 0 for a design.
    float GetTechFactor(int n) const;
};

// Links the project into a research list, which stays in ascending id order (a project goes after
// those with an equal id). The caller holds the research-lists lock.
void InsertProjectById(IntrusiveList<ResearchProject>& list, ResearchProject* project);

// The region's newest project of the kind and item that every machine has: the last one met from
// the tail of its research list, passing over a project that only this machine's pending pass has
// made (the other machines do not have it yet). Null when there is none. Takes the research-lists
// lock, so every walk that decides a shared result sees the list alike.
ResearchProject* FindSharedProject(World& world, std::uint8_t slot, std::uint32_t kind, std::int64_t item);
// That project of the region cancelled in both copies (the pending pass, then the confirmed one),
// as every machine cancels it; nothing when there is none.
void CancelSharedProject(World& world, Region& region, std::uint32_t kind, std::int64_t item);

// A design a region can order and hand over: named, not a facility, orderable and in use.
bool IsValidDesign(const UnitClass& c);

// The name of tech t for texts; the localized word for an unknown tech when t names no tech in use.
const char* GetTechName(std::int32_t t);

static_assert(sizeof(ResearchProject) == 44);
static_assert(std::is_trivially_copyable_v<ResearchProject>);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the checks guard the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ResearchProject, next) == 4);
static_assert(offsetof(ResearchProject, prev) == 8);
static_assert(offsetof(ResearchProject, item) == 12);
static_assert(offsetof(ResearchProject, kind) == 16);
static_assert(offsetof(ResearchProject, pendingOnly) == 17);
static_assert(offsetof(ResearchProject, pendingFlags) == 20);
static_assert(offsetof(ResearchProject, confirmedFlags) == 24);
static_assert(offsetof(ResearchProject, remaining) == 28);
static_assert(offsetof(ResearchProject, id) == 32);
static_assert(offsetof(ResearchProject, reserved36) == 36);
static_assert(offsetof(ResearchProject, reserved40) == 40);
#pragma GCC diagnostic pop

}  // namespace vt
