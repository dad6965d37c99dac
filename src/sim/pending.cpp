// Services of the simulation whose own issues come later, and the default simulation services
// whose real declarations are not in place yet (their owners are named in each log line). Each
// stand-in does nothing the game relies on, returns the neutral value and logs "not built yet"
// once.
#include "platform/pending_log.h"
#include "platform/result_codes.h"
#include "sim/daily_services.h"
#include "sim/game_start.h"
#include "sim/simulation_services.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/simulation.h"

namespace vt {}  // namespace vt
