// The diplomacy pass of a computer region (AiPlayer::ConductDiplomacy): the answer to every offer
// in its inbox (accept, refuse with a reason, or counter with a demand for money), the treaty
// cancellations other regions ask for, and the end of everything else in the inbox.
#pragma once

#include <cstdint>

namespace vt {

struct DiplomacyOffer;
struct OfferEvaluation;
struct Region;

// The smallest sum a counter-offer asks for, and how long it stands.
inline constexpr float kLeastCounterDemand = 1000000.0f;
inline constexpr std::uint32_t kCounterOfferDays = 30;
// What a computer proposer's offer is worth beyond its score.
inline constexpr float kComputerProposerBonus = 0.15f;

// The template of the news that gives the reason of a refusal to the proposer (0: none): by the
// refusal reason, and for reason 4 by how the refusing region sees the proposer.
std::uint32_t RefusalReasonNews(const Region& refuser, const Region& proposer, std::int32_t reason);

// The sum a counter-offer asks for: the shortfall c, with a treaty (t) the weight w of the treaties
// both halves hold, scaled by the proposer's GDP and how far the score v falls short; at least
// kLeastCounterDemand.
float CounterOfferDemand(float shortfall, bool hasTreaty, float treatyWeight, float proposerGdp, float score);

// What the pass calls outside the AI; tests replace it with ScopedDiplomacyPassServices.
class DiplomacyPassServices {
public:
    virtual ~DiplomacyPassServices() = default;
    // Region::EvaluateOffer on the pending sets.
    virtual float EvaluateOffer(Region& receiver, DiplomacyOffer& offer, OfferEvaluation& out);
};

DiplomacyPassServices& TheDiplomacyPassServices();

class ScopedDiplomacyPassServices {
public:
    explicit ScopedDiplomacyPassServices(DiplomacyPassServices& services);
    ~ScopedDiplomacyPassServices();
    ScopedDiplomacyPassServices(const ScopedDiplomacyPassServices&) = delete;
    ScopedDiplomacyPassServices& operator=(const ScopedDiplomacyPassServices&) = delete;

private:
    DiplomacyPassServices* previous_;
};

}  // namespace vt
