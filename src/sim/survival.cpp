// Survival and elimination (being built).
#include "platform/pending_log.h"
#include "regions/region.h"

namespace vt {

void Region::CheckSurvival(bool, std::int32_t, std::int32_t) { LogPendingOnce("Region::CheckSurvival"); }
void Region::PartitionTerritory(std::uint8_t) { LogPendingOnce("Region::PartitionTerritory"); }
std::int32_t Region::Dissolve(std::uint8_t, std::int32_t, std::int32_t) {
    LogPendingOnce("Region::Dissolve");
    return 0;
}
void Region::DisposeUnits(std::uint8_t) { LogPendingOnce("Region::DisposeUnits"); }
void Region::TryRevive() { LogPendingOnce("Region::TryRevive"); }

}  // namespace vt
