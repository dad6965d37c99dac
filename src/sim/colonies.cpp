// Activation and colonies (being built).
#include "platform/pending_log.h"
#include "regions/region.h"

namespace vt {

void Region::Activate() { LogPendingOnce("Region::Activate"); }
void Region::HandOverClaimedHexes(std::uint8_t, bool) { LogPendingOnce("Region::HandOverClaimedHexes"); }
void Region::ReassignColonies(std::uint8_t) { LogPendingOnce("Region::ReassignColonies"); }
void Region::MakeColony(std::uint8_t) { LogPendingOnce("Region::MakeColony"); }
void Region::ReleaseColony() { LogPendingOnce("Region::ReleaseColony"); }

}  // namespace vt
