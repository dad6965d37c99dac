// Technologies: one record per TTR line (texts from TTRTEXT); row 0 is never a tech. Stored whole in
// game images; the two texts are cleared on load and refilled when the data set is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "regions/slot_set.h"
#include "world/record_heap.h"

namespace vt {

inline constexpr int kTechCount = 2048;

struct Tech {
    std::uint8_t defined;          // 0 = row unused; else the tech's category
    std::uint8_t introYear;        // compared with tech levels
    std::int16_t completionNews;   // news template id, 0 = none
    StrRef name;
    StrRef description;
    std::int16_t prerequisites[2]; // tech indexes, 0 = none
    std::uint8_t effectKinds[2];   // effect codes; 200..231 set tech-effect flag bits
    std::uint8_t pad18[2];
    float effectValues[2];         // fractions (0.15 = +15 %)
    float days;
    float cost;
    float factors[4];              // TTR columns 12, 13, 14 and 21
    std::uint32_t techFlags;       // TechFlag bits
    SlotSet knownBy;               // set of region slots that know the tech

    struct TechFlag {
        enum : std::uint32_t {
            tradeable = 0x1,         // offered by the world organisation
            grantedByLevel = 0x2,    // granted by tech level when a load finishes
            column17 = 0x4,          // TTR columns 17..20: meanings not given
            column18 = 0x8,
            column19 = 0x10,
            column20 = 0x20,
        };
    };

    // The tech's weight 0..3 (regions/research.cpp, like the other queries below).
    int GetSizeClass() const;
    // n 0, 1: the two prerequisites; 2, 3: those of the first; 4, 5: those of the second; else 0.
    std::int32_t GetPrerequisite(int n) const;
    // 1 when tech t lies anywhere below this tech in the prerequisite tree, else 0.
    int DependsOn(std::int32_t t) const;
    // One effect line (slot n 0 or 1) in a 64-byte buffer that every call shares.
    const char* FormatEffect(int n) const;

    // Frees the two texts (the table rows are image bytes: no destructor).
    void Release() {
        StrFree(name);
        StrFree(description);
    }
};

static_assert(std::is_trivially_copyable_v<Tech>);
static_assert(sizeof(Tech) == 88);
static_assert(offsetof(Tech, defined) == 0);
static_assert(offsetof(Tech, introYear) == 1);
static_assert(offsetof(Tech, completionNews) == 2);
static_assert(offsetof(Tech, name) == 4);
static_assert(offsetof(Tech, description) == 8);
static_assert(offsetof(Tech, prerequisites) == 12);
static_assert(offsetof(Tech, effectKinds) == 16);
static_assert(offsetof(Tech, effectValues) == 20);
static_assert(offsetof(Tech, days) == 28);
static_assert(offsetof(Tech, cost) == 32);
static_assert(offsetof(Tech, factors) == 36);
static_assert(offsetof(Tech, techFlags) == 52);
static_assert(offsetof(Tech, knownBy) == 56);

}  // namespace vt
