// The names units are shown by: a custom name, the unit's number and kind, or its design name.
#include <cstdio>
#include <mutex>

#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Each formatter keeps its text in its own buffer per thread: the screens and the trace lines of
// the simulation name units at the same time.
constexpr std::size_t kNameBufferSize = 36;  // 35 characters and the terminator
// Overwritten by the next call that formats into it on the same thread, so a caller that needs two
// names at once must copy the first.
thread_local char t_nameBuffer[kNameBufferSize];
thread_local char t_labelBuffer[kNameBufferSize];

constexpr std::uint32_t kShownByDesign = 0x20000000;  // Unit::unitFlags3
constexpr int kDefaultSuffix = 4;

const char* KindAbbreviation(const Unit& unit) { return LocalizedTextOrEmpty("milclassabbr", unit.classKind); }
const char* KindShortName(const Unit& unit) { return LocalizedTextOrEmpty("milclassshort", unit.classKind); }

// Returns the class's own text rather than a thread buffer, and an empty string for a unit without
// a class.
const char* DesignName(const Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    return c ? StrGet(c->name) : "";
}

// Group numbers appear only on the local region's units, and only for groups above 0.
bool GroupShown(const Unit& unit, std::int32_t showGroup) {
    return showGroup != 0 && unit.group > 0 && unit.ownerSlot == TheWorld().simulation.localSlot;
}

// The local region's own units and those of its allies it is not at war with.
bool IsFriendly(const Unit& unit) {
    const World& world = TheWorld();
    const std::int32_t local = world.simulation.localSlot;
    if (unit.ownerSlot == local) return true;
    // With a local slot outside the region table there is no region to ask about allies, so other
    // owners' units count as not friendly.
    const Region* region = local >= 0 && local < kRegionSlots ? world.regionsBySlot[local] : nullptr;
    if (!region) return false;
    const RegionState& state = region->State(StateCopy::kPending);
    return state.alliedSet.Has(unit.ownerSlot) && !state.atWarSet.Has(unit.ownerSlot);
}

// Decides whether the design name replaces the number and kind. The tests run from the unit's own
// nature, through the list options and unfinished construction, to ownership: a unit that is not
// friendly is shown by design whatever the options say.
bool ShownByDesign(const Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    if ((c && (c->IsMissile() || c->IsFacility())) || (unit.Flags3() & kShownByDesign)) return true;
    const std::uint32_t lists = TheOptions().interfaceFlags;
    using Interface = Options::InterfaceFlag;
    // The mixed option overrides this one: with both set, the choice passes to the tests below and
    // FormatName may still build the mixed label.
    if ((lists & Interface::bshowequipinlists) && !(lists & Interface::bshowmixedinlists)) return true;
    if (!(unit.unitFlags & kUnitDestroyed) && c && (unit.confirmedOrder.orderState & kOrderStateIncomplete))
        return true;
    return !IsFriendly(unit);
}

}  // namespace

// Picks the ending by the last digit, except for 11 to 13: 21 takes entry 1 and 103 takes entry 3,
// but 112 has last two digits 12 and takes the fallback. Zero has its own entry, and a null
// fallback gives an empty string.
const char* OrdinalSuffix(std::uint32_t n, const char* fallback) {
    if (n == 0) return LocalizedTextOrEmpty("numsuffix", 0);
    const std::uint32_t lastTwo = n % 100;
    const std::uint32_t last = n % 10;
    if (last >= 1 && last <= 3 && !(lastTwo >= 11 && lastTwo <= 13)) return LocalizedTextOrEmpty("numsuffix", int(last));
    return fallback ? fallback : "";
}

// A custom name wins over every display option. The result may lie in the name buffer, in the
// label buffer or in the class's own text, so callers must neither write to it nor assume which
// one they hold. Text beyond 35 characters is cut off.
const char* Unit::FormatName(std::int32_t allowLabel, std::int32_t showGroup) {
    const bool withGroup = GroupShown(*this, showGroup);
    if (name) {
        if (withGroup) std::snprintf(t_nameBuffer, kNameBufferSize, "[%d] %s %s", group, KindAbbreviation(*this), StrGet(name));
        else std::snprintf(t_nameBuffer, kNameBufferSize, "%s %s", KindAbbreviation(*this), StrGet(name));
        return t_nameBuffer;
    }
    if (ShownByDesign(*this)) return DesignName(*this);
    if ((TheOptions().interfaceFlags & Options::InterfaceFlag::bshowmixedinlists) && allowLabel)
        return FormatLabelPart(showGroup);
    const char* suffix = OrdinalSuffix(ordinal, LocalizedTextOrEmpty("numsuffix", kDefaultSuffix));
    if (withGroup) std::snprintf(t_nameBuffer, kNameBufferSize, "[%d] %d%s %s", group, ordinal, suffix, KindShortName(*this));
    else std::snprintf(t_nameBuffer, kNameBufferSize, "%d%s %s", ordinal, suffix, KindShortName(*this));
    return t_nameBuffer;
}

// Missiles and units marked to be shown by design get the bare design name, without group or
// number. It is still copied into the label buffer, so every path returns the same storage.
const char* Unit::FormatLabelPart(std::int32_t showGroup) {
    const UnitClass* c = UnitClassOf(*this);
    if ((c && c->IsMissile()) || (Flags3() & kShownByDesign)) {
        std::snprintf(t_labelBuffer, kNameBufferSize, "%s", DesignName(*this));
        return t_labelBuffer;
    }
    const char* suffix = OrdinalSuffix(ordinal, LocalizedTextOrEmpty("numsuffix", kDefaultSuffix));
    if (GroupShown(*this, showGroup))
        std::snprintf(t_labelBuffer, kNameBufferSize, "[%d] %s %d%s %s", group, KindAbbreviation(*this), ordinal, suffix,
                      DesignName(*this));
    else
        std::snprintf(t_labelBuffer, kNameBufferSize, "%s %d%s %s", KindAbbreviation(*this), ordinal, suffix,
                      DesignName(*this));
    return t_labelBuffer;
}

const char* Unit::SetCustomName(const char* text) {
    // The old text is released and the new one stored under one hold of the unit list lock.
    std::lock_guard<std::recursive_mutex> guard(TheWorld().Lock(WorldLock::UnitList));
    StrFree(name);
    if (text) StrSet(name, text);
    return name ? StrGet(name) : nullptr;
}

}  // namespace vt
