// Services that are not built yet log one line the first time they are called.
#pragma once

namespace vt {
void LogPendingOnce(const char* serviceName);
}
