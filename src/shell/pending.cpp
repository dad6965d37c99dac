// Services of the shell whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once.
#include "platform/pending_log.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/lobby_settings.h"
#include "shell/window_messages.h"
#include "sim/command_executor.h"

namespace vt {


}  // namespace vt
