// The small bookkeeping of a region: territory counts and the lost/gained tallies that move when a
// hex changes owner, the casualty tallies that combat adds to, and the party poll with its text.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kParties = 4;
constexpr std::uint32_t kLeftParty = 0;
constexpr std::uint32_t kRightParty = 2;
constexpr std::uint32_t kOtherParty = 3;

// The language keeps six names per party, the four lists one after the other (kPartyNameLists):
// party p's variant v is entry 6p + v of that run. A variant past the run's end (a bad byte in a
// saved game) names nobody.
constexpr std::uint32_t kPartyNameVariants = 6;
constexpr int kRulingPartyPhrase = 86;  // entry of "localphrases" that marks the ruling party

constexpr float kMinimumShare = 0.02f;
constexpr float kNeutralMilApproval = 0.65f;
constexpr float kNeutralUnemployment = 0.1f;
constexpr std::size_t kPollTextBytes = 1024;

std::int32_t SaturatingSum(std::int32_t value, std::int64_t delta) {
    const std::int64_t sum = std::int64_t(value) + delta;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(sum);
}

void MoveCount(std::int32_t& count, std::int32_t delta) {
    const std::int32_t moved = SaturatingSum(count, delta);
    count = moved < 0 ? 0 : moved;
}

void AddToTallies(std::int32_t (&tallies)[3], std::int64_t amount) {
    for (std::int32_t& tally : tallies) tally = SaturatingSum(tally, amount);
}

// The sum of the cabinet ministers' politics. A seat may name a person the people table does not
// hold (the record comes from a file or a peer's command): such a seat adds nothing.
float CabinetPolitic(const Region& region) {
    const Person* persons = TheWorld().persons;
    float sum = 0.0f;
    for (const CabinetSeat& seat : region.confirmedState.cabinetSeats)
        if (persons && seat.postPerson < std::uint32_t(kPersonCount)) sum += persons[seat.postPerson].politic;
    return sum;
}

const char* PartyName(const Region& region, std::uint32_t party) {
    const std::uint32_t entry = party * kPartyNameVariants + region.partyNameVariant[party];
    const char* name = LocalizedFamilyText(kPartyNameLists, int(entry));
    return name ? name : "";
}

// Appends to the text, cutting what does not fit; the text stays terminated.
class BoundedText {
public:
    [[gnu::format(printf, 2, 3)]] void Append(const char* format, ...) {
        if (used_ + 1 >= sizeof text_) return;
        va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(text_ + used_, sizeof text_ - used_, format, args);
        va_end(args);
        if (written < 0) return;
        used_ += std::size_t(written);
        if (used_ >= sizeof text_) used_ = sizeof text_ - 1;
    }
    const char* Get() const { return text_; }

private:
    char text_[kPollTextBytes] = {};
    std::size_t used_ = 0;
};

double Percent(float share) { return double(100.0f * share); }

}  // namespace

void Region::AddHexCount(std::int32_t delta, bool isLand) { CountHexChange(delta, isLand, !GameLaunching()); }

void Region::CountHexChange(std::int32_t delta, bool isLand, bool countTallies) {
    if (countTallies) {
        if (delta < 0) AddToTallies(hexesLost, -std::int64_t(delta));
        else if (delta > 0) AddToTallies(hexesGained, delta);
    }
    MoveCount(hexCount, delta);
    MoveCount(dayHexCount, delta);
    if (!isLand) return;
    MoveCount(landHexCount, delta);
    MoveCount(dayLandHexCount, delta);
}

void Region::AddMilitaryCasualties(float amount) {
    for (float& tally : militaryCasualties) tally += amount;
    militaryCasualtiesToday += amount;
    poptotalarmy -= amount;
    if (poptotalarmy < 0.0f) poptotalarmy = 0.0f;
}

void Region::AddCivilianCasualties(float amount) {
    for (float& tally : civilianCasualties) tally += amount;
    civilianCasualtiesToday += amount;
}

// Each step moves share between the ruling party and one other, in the order written, so that
// when the ruling party is the one that loses, loss and gain cancel. A ruling party beyond the
// four (a bad byte in a saved game) holds no share: every party then polls as opposition and the
// ruling side of each step falls away.
std::uint32_t Region::UpdatePartyPoll() {
    float* s = partyShares;
    float outsideShare = 0.0f;
    float& ruling = rulingParty < kParties ? s[rulingParty] : outsideShare;

    const float opposition = 1.0f - civapproval;
    for (std::uint32_t i = 0; i < kParties; ++i) s[i] = opposition * (i == kOtherParty ? 0.16666667f : 0.5f);
    ruling = civapproval;

    const float cabinet = 0.01f * CabinetPolitic(*this);
    if (cabinet >= 0.0f) {
        s[kRightParty] -= cabinet;
        ruling += cabinet;
    } else {
        s[kLeftParty] += cabinet;
        ruling -= cabinet;
    }

    const float military = (kNeutralMilApproval - milapproval) * 0.1f;
    s[kLeftParty] += military;
    ruling -= military;

    const float jobs = 0.5f * (kNeutralUnemployment - unemployment);
    s[kRightParty] -= jobs;
    ruling += jobs;

    // The floor also catches a share that a bad figure made NaN.
    for (std::uint32_t i = 0; i < kParties; ++i)
        if (!(s[i] >= kMinimumShare)) s[i] = kMinimumShare;
    const float total = s[0] + s[1] + s[2] + s[3];
    for (std::uint32_t i = 0; i < kParties; ++i) s[i] /= total;

    std::uint32_t leader = 0;
    for (std::uint32_t i = 1; i < kParties; ++i)
        if (s[i] > s[leader]) leader = i;
    return leader;
}

// Without a valid ruling party there is no first line: the four parties are listed alike.
StrRef Region::FormatPartyPoll() {
    const ScopedRoundToNearest rounding;  // the shares show to the nearest tenth
    BoundedText text;
    if (rulingParty < kParties) {
        const char* phrase = LocalizedText("localphrases", kRulingPartyPhrase);
        text.Append("%3.1f%% - %s %s\n", Percent(partyShares[rulingParty]), PartyName(*this, rulingParty),
                    phrase ? phrase : "");
    }
    for (std::uint32_t party = 0; party < kParties; ++party)
        if (party != rulingParty) text.Append("%3.1f%% - %s\n", Percent(partyShares[party]), PartyName(*this, party));
    text.Append("\n\n");
    return StrDup(text.Get());
}

}  // namespace vt
