// Services of the computer players whose own issues come later. Each stand-in does nothing the
// game relies on, returns the neutral value and logs "not built yet" once.
#include "ai/ai_player.h"
#include "platform/pending_log.h"

namespace vt {

void AiPlayer::PlanStrategy(Region&) { LogPendingOnce("AiPlayer::PlanStrategy"); }
void AiPlayer::PlanStrategyAsColony(Region&) { LogPendingOnce("AiPlayer::PlanStrategyAsColony"); }

}  // namespace vt
