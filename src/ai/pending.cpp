// Services of the computer players whose own issues come later. Each stand-in does nothing the
// game relies on, returns the neutral value and logs "not built yet" once.
#include "ai/ai_player.h"
#include "platform/pending_log.h"

namespace vt {

std::int32_t AiPlayer::ThreadProc(std::uint32_t) {
    LogPendingOnce("AiPlayer::ThreadProc");
    return 0;
}

}  // namespace vt
