// Services of the unit code that are not built yet.
#include "platform/pending_log.h"
#include "world/hex.h"

namespace vt {

}  // namespace vt
