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
void DiplomacyOffer::FormatSummary(char* buffer, std::size_t size) {
    LogPendingOnce("DiplomacyOffer::FormatSummary");
    if (buffer && size) buffer[0] = '\0';
}
void FormatRegionRanking(char* buffer, std::size_t size) {
    LogPendingOnce("FormatRegionRanking");
    if (buffer && size) buffer[0] = '\0';
}
float Region::EvaluateOffer(DiplomacyOffer&, OfferEvaluation&, bool) {
    LogPendingOnce("Region::EvaluateOffer");
    return -2.0f;
}
float Region::ValueOfferHalf(const OfferHalf&, bool, float*, bool, bool, std::int32_t*, bool*) {
    LogPendingOnce("Region::ValueOfferHalf");
    return 0.0f;
}
void OfferHalf::RecalcAndFillList(TradeItemListBox*) { LogPendingOnce("OfferHalf::RecalcAndFillList"); }

}  // namespace vt
