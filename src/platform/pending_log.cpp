#include "platform/pending_log.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace vt {

void LogPendingOnce(const char* serviceName) {
    // Never destroyed: services are still called while the World is released at exit. Placeholders
    // sit on daily paths, so a name already seen costs a lookup and nothing is allocated.
    static std::mutex* lock = new std::mutex;
    static std::set<std::string, std::less<>>* seen = new std::set<std::string, std::less<>>;
    const std::string_view name(serviceName);
    std::lock_guard<std::mutex> guard(*lock);
    if (seen->find(name) != seen->end()) return;
    seen->emplace(name);
    LogLine("not built yet: %s", serviceName);
}

}  // namespace vt
