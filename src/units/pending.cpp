// Services of the unit code that are not built yet.
#include "platform/pending_log.h"
#include "units/unit.h"

namespace vt {

void ReleaseMovePath(std::uint32_t) { LogPendingOnce("ReleaseMovePath"); }
void ReleaseCombatContext(std::uint32_t) { LogPendingOnce("ReleaseCombatContext"); }

}  // namespace vt
