#include "platform/pending_log.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/log.h"

namespace vt {

void LogPendingOnce(const char* serviceName) {
    // Never destroyed: services are still called while the World is released at exit.
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* seen = new std::set<std::string>;
    std::lock_guard<std::mutex> guard(*lock);
    if (seen->insert(serviceName).second) LogLine("not built yet: %s", serviceName);
}

}  // namespace vt
