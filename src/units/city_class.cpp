#include "units/city_class.h"

#include <algorithm>
#include <cstdint>

#include "regions/region.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kCityLevelEffect = 17;  // World::techEffects entry of the city technology
constexpr int kCityTiers = 3;
constexpr std::int64_t kCityClassesPerTier = 10;
constexpr std::int64_t kCapitalCityClass = 9;  // within a tier

}  // namespace

bool IsCityClass(const UnitClass& c) {
    using F2 = UnitClass::ClassFlag2;
    return (c.classFlags2 & F2::city) && (c.classFlags2 & F2::complex) && !(c.classFlags2 & F2::notResearchable);
}

void GradeCity(World& world, Unit& unit, const Region* owner, const Hex& hex, float population) {
    const std::int32_t classes = std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount);
    const float level = world.techEffects[unit.ownerSlot][kCityLevelEffect];
    const int tier = std::clamp(TruncateToInt32(level + 0.05f) - 1, 0, kCityTiers - 1);
    const std::int64_t base = std::int64_t(world.theatres[hex.Theatre()].cityClassBase) + tier * kCityClassesPerTier;
    // The series comes from the data: it must lie in the class table before it is read.
    if (base < 1 || base + kCapitalCityClass >= classes) return;

    std::int64_t chosen = base + kCapitalCityClass - 1;
    if (owner && owner->confirmedState.capitalx == unit.x && owner->confirmedState.capitaly == unit.y &&
        owner->parentregion == 0) {
        chosen = base + kCapitalCityClass;
    } else {
        const float people = population * 0.001f;
        for (std::int64_t candidate = base; candidate < base + kCapitalCityClass; ++candidate) {
            if (people < world.unitClasses[candidate].populationThreshold) {
                // A city below the first threshold keeps the tier's first class, not the class
                // before the series.
                chosen = std::max(candidate - 1, base);
                break;
            }
        }
    }
    if (chosen == unit.classId || !(world.unitClasses[chosen].classFlags & UnitClass::ClassFlag::facility)) return;
    unit.classId = std::uint16_t(chosen);
    unit.unitClass = std::uint32_t(chosen);
}

}  // namespace vt
