// Services of the GUI toolkit whose own issues come later. Each stand-in does nothing the game
// relies on, returns the neutral value and logs "not built yet" once.
#include "gui/font.h"
#include "gui/hap_object.h"
#include "platform/pending_log.h"

namespace vt {


}  // namespace vt
