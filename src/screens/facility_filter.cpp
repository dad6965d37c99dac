/*
 * Decides whether a unit class belongs under one of the facility filters, numbered 0 to 6. The
 * four-argument form holds the rules and reports a miss as the caller's fallback value; the
 * three-argument form calls it with fallback 0 to get a plain yes or no.
 */
#include "screens/panel_list_services.h"

#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

constexpr std::int32_t kProductsWithOutput = 11;
constexpr std::int32_t kResearchTechKind = 21;  // a facility reached by this kind of tech does research
constexpr std::uint8_t kMilitaryComplexKind = 0x04;
constexpr std::uint8_t kRuralComplexKinds = 1;
constexpr std::uint32_t kAnyHostedType = 0x1FFFFF;

// The kind of the class's first prerequisite tech, -1 when it names no defined tech.
std::int32_t FirstPrerequisiteKind(const UnitClass& c) {
    // Prerequisite 0 means none, so it is not looked up; the -1 for no tech can never equal
    // kResearchTechKind.
    const Tech* tech = c.prerequisites[0] != 0 ? DefinedTechAt(TheWorld(), c.prerequisites[0]) : nullptr;
    return tech ? std::int32_t(tech->defined) : -1;
}

}  // namespace

std::int32_t ClassMatchesFacilityFilter(const UnitClass& c, std::int32_t product, std::int32_t fallback,
                                        std::int32_t filter) {
    const std::uint8_t role = c.facilityRole;
    const bool military = (c.classFlags2 & F2::complex) && (c.complexKinds & kMilitaryComplexKind);
    const bool host = (c.classFlags2 & F2::base) != 0;
    const auto oneOr = [&](bool matches) { return matches ? 1 : fallback; };
    switch (filter) {
        case 0: {
            const UnitOutputTable* table = c.outputTable.get();
            // A negative product accepts any output facility that has a table; the upper bound
            // must be tested before the table is indexed.
            if (!(c.classFlags2 & F2::outputFacility) || !table || product >= kProductsWithOutput) return fallback;
            return oneOr(product < 0 || table->values[product] > 0.0f);
        }
        case 1: return oneOr(role == UnitClass::kRoleResearch || role == UnitClass::kRoleLaunch ||
                             FirstPrerequisiteKind(c) == kResearchTechKind);
        // The kinds must equal 1 exactly: a class with kinds 5 (1 and 4) misses.
        case 2: return oneOr(c.complexKinds == kRuralComplexKinds && !(c.classFlags2 & F2::complex));
        case 3: return oneOr(role == UnitClass::kRoleIntelligence);
        case 4:
            return oneOr(military || role == UnitClass::kRoleCounted ||
                         (host && role == UnitClass::kRoleMilitaryBase &&
                          ((c.garrisonSize > 0 && (c.hostedTypes & kAnyHostedType)) || c.aircraftCapacity > 0)));
        case 5:
            // As filter 4, but a garrison alone does not qualify a base.
            return oneOr(military || role == UnitClass::kRoleCounted ||
                         (host && role == UnitClass::kRoleMilitaryBase && c.aircraftCapacity > 0));
        case 6:
            // This filter answers a plain 0 for most misses, whatever the fallback; only a
            // military base role without the base flag or a research prerequisite can reach the
            // fallback.
            if (host) return role == UnitClass::kRoleMilitaryBase || role == UnitClass::kRoleCounted ? 1 : 0;
            if (role == UnitClass::kRoleCounted) return 1;
            if (role != UnitClass::kRoleMilitaryBase) return 0;
            if (FirstPrerequisiteKind(c) == kResearchTechKind) return 0;
            return oneOr(military);
        default: return fallback;
    }
}

bool ClassMatchesFacilityFilter(const UnitClass& c, std::int32_t product, std::int32_t listIndex) {
    return ClassMatchesFacilityFilter(c, product, 0, listIndex) != 0;
}

}  // namespace vt
