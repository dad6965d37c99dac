// Services of the regions whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once.
#include "platform/pending_log.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "world/simulation.h"

namespace vt {

void Region::AbsorbFigures(Region&, Region&) { LogPendingOnce("Region::AbsorbFigures"); }

// The actions that game commands carry.
void Region::SurrenderTo(bool, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    LogPendingOnce("Region::SurrenderTo");
}
void Region::MobilizeForWar(bool, std::uint32_t) { LogPendingOnce("Region::MobilizeForWar"); }

}  // namespace vt
