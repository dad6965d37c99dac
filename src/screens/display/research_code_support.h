// What the research and technology codes share (research_codes.cpp, tech_opinion_codes.cpp,
// tech_codes.cpp): the Tech a number names, the context project read whole, and the opinion word
// of a Tech factor.
//
// The simulation thread changes a project's flag words and remaining days during its day while
// the screens show them, so each is read as one atomic load; the project itself is reached only
// through its interface word (RefreshContext::ContextProject), so a project freed since is none.
#pragma once

#include <atomic>
#include <cstdint>

#include "regions/research.h"
#include "regions/state_copy.h"

namespace vt {

struct Tech;

// The defined Tech numbered `id` in the loaded table, or null (0, negative, past the Tech count,
// an unused row).
const Tech* ShownTech(std::int64_t id);
// The Tech of a project of kind 1 (null for a design or a Tech outside the table).
const Tech* ProjectTech(const ResearchProject& project);

// The pending (first) or confirmed flag word of the project.
inline std::uint32_t ProjectFlags(const ResearchProject& project, StateCopy which) {
    const std::uint32_t& word = which == StateCopy::kPending ? project.pendingFlags : project.confirmedFlags;
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word)).load(std::memory_order_relaxed);
}
inline bool ProjectHasFlags(const ResearchProject& project, StateCopy which, std::uint32_t mask) {
    return (ProjectFlags(project, which) & mask) != 0;
}
inline bool ProjectComplete(const ResearchProject& project) {
    return ProjectHasFlags(project, StateCopy::kPending, ResearchProject::completedFlag);
}
inline float ProjectRemainingDays(const ResearchProject& project) {
    return std::atomic_ref<float>(const_cast<float&>(project.remaining)).load(std::memory_order_relaxed);
}

// The `publicopinion` word (0..4) of a Tech factor f: (f + 1) x 2.5 truncated, clamped to 0..4
// (a factor that is no number counts as 0).
std::int32_t OpinionWordOfFactor(float factor);

}  // namespace vt
