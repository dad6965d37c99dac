// Services of the unit code that are not built yet.
#include "platform/pending_log.h"
#include "world/hex.h"

namespace vt {

// The links a destroyed facility leaves behind.
void Hex::ConnectLink(int) { LogPendingOnce("Hex::ConnectLink"); }

}  // namespace vt
