// Services of the World whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once.
#include "platform/pending_log.h"
#include "world/tech.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

}  // namespace vt
