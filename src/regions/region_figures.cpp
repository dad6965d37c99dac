// How two regions stand with each other and how a region stands in the world: read-only figures
// for the screens, the map colours, the computer players and the scenario conditions.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "regions/region.h"
#include "world/float_convert.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kRelationLevelScale = 4.7619047f;  // one level per 0.21 of score
constexpr float kStandingLevelScale = 2.9411764f;  // one level per 0.34 of standing
constexpr std::int32_t kHighestRelationLevel = 4;
constexpr std::int32_t kHighestStandingLevel = 2;

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

}  // namespace

// The three numbered blocks end where the next named field begins.
static_assert(offsetof(Region, integrityRatingA) + 4 * Region::kFigureEntries == offsetof(Region, productRecords));
static_assert(offsetof(Region, activeUnitCounts) + 2 * Region::kUnitCounterWords ==
              offsetof(Region, moraleResearchTerm));
static_assert(offsetof(Region, reserveMissileStrength) == offsetof(Region, activeMissileStrength) + 16);

// Entry n is the 4-byte word n places after integrityRatingA, so the index runs on across the
// named fields behind it. An index outside the block returns false and leaves value as it was.
bool Region::ReadFigure(int n, float& value) const {
    if (n < 0 || n >= kFigureEntries) return false;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&integrityRatingA) + 4 * n, sizeof value);
    return true;
}

// Hands over the same words bit for bit, with no conversion: a word that holds the float 1.0 reads
// here as 1065353216. The caller has to know which type an entry has.
bool Region::ReadFigure(int n, std::int32_t& value) const {
    if (n < 0 || n >= kFigureEntries) return false;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&integrityRatingA) + 4 * n, sizeof value);
    return true;
}

// The counters are unsigned 16-bit words, so the widened result lies in 0..65535 and is never
// negative.
bool Region::ReadUnitCounter(int i, std::int32_t& value) const {
    if (i < 0 || i >= kUnitCounterWords) return false;
    std::uint16_t word = 0;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(activeUnitCounts) + 2 * i, sizeof word);
    value = word;
    return true;
}

bool Region::ReadDailyTally(int j, std::int32_t& value) const {
    if (j < 0 || j >= kDailyTallies) return false;
    // One index spans both arrays: j = 5 reads reserveMissileStrength[1].
    value = j < 4 ? activeMissileStrength[j] : reserveMissileStrength[j - 4];
    return true;
}

float Region::GetTensionWith(std::uint8_t other) const {
    const float a = std::min(1.0f, -relation[other]);
    const float b = std::min(1.0f, -civilianRelation[other]);
    const float g = std::min(1.0f, grievance[other]);
    const Region* them = TheWorld().RegionAtSlot(other);
    const float s = them ? std::fabs(sphere - them->sphere) : 0.0f;
    float t = (3.0f * a + b + 4.0f * g + s) * 0.1f;
    if (them && them->govtype != govtype) t = (t + 0.03f) * 1.05f;
    return std::max(0.0f, t);
}

// Zero relations without tension score 0.5. A hostile relation counts twice, directly and through
// the tension.
float Region::GetRelationScore(std::uint8_t other) const {
    return Clamp01(0.5f * (civilianRelation[other] * 0.25f + relation[other] - 0.5f * GetTensionWith(other) + 1.0f));
}

// A score of 0.5 scales to 2.38 and gives level 2; a full 1.0 gives 4.76, level 4.
std::int32_t Region::GetRelationLevel(std::uint8_t other) const {
    return std::min(TruncateToInt32(GetRelationScore(other) * kRelationLevelScale), kHighestRelationLevel);
}

float Region::GetStanding(std::int32_t kind) const {
    switch (kind) {
    case 0: {
        const std::int32_t largest = TheWorld().simulation.largestArmyCount;
        // Avoids dividing by zero; 0.5 is also the answer for an unknown kind.
        if (largest <= 0) return 0.5f;
        // Nine tenths of the largest army already earns the full 1.0.
        return Clamp01(float(activeUnitCounts[0]) / (0.9f * float(largest)));
    }
    case 1: return Clamp01(0.44f * wealthFactor);
    case 2: return Clamp01((treatyintegrity + integrityRatingA + worldRelations + 2.0f * worldintegrity) * 0.22f);
    case 3: return Clamp01(1.5f * civapproval);
    default: return 0.5f;
    }
}

std::int32_t Region::GetStandingLevel(std::int32_t kind) const {
    return std::min(TruncateToInt32(GetStanding(kind) * kStandingLevelScale), kHighestStandingLevel);
}

std::int32_t Region::CountTreatiesWith(std::uint8_t other) const {
    const Region* them = TheWorld().RegionAtSlot(other);
    std::int32_t count = 0;
    for (int type = 0; type < kTreatyTypes; ++type) {
        // Both directions count, so a type that each region records for the other adds 2.
        if (confirmedState.treatySets[type].Has(other)) ++count;
        if (them && them->confirmedState.treatySets[type].Has(slotIndex)) ++count;
    }
    return count;
}

std::int32_t Region::CountDependents() const {
    const World& world = TheWorld();
    std::int32_t count = 0;
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount && slot < kRegionSlots; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || region == this || region->regionType == kRegionEmpty) continue;
        // parentregion is matched against a region id, not a slot. The zero test keeps parentless
        // regions from counting under a region with id 0.
        if (region->parentregion != 0 && std::uint16_t(region->parentregion) == regionId) ++count;
    }
    return count;
}

}  // namespace vt
