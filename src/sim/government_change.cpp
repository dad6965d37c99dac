// Region::ChangeGovernment (being built).
#include "platform/pending_log.h"
#include "regions/region.h"

namespace vt {

void Region::ChangeGovernment(std::uint8_t, std::uint16_t, bool, bool, bool, bool, bool) {
    LogPendingOnce("Region::ChangeGovernment");
}

}  // namespace vt
