#include "world/lookups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/tech.h"
#include "world/unit_id_index.h"
#include "world/world.h"

namespace vt {

// ---- Lookups by id ----

namespace {

Unit* NoneIfDestroyed(Unit* unit) { return unit->unitFlags & kUnitDestroyed ? nullptr : unit; }

// The cached unit while its record still holds the unit that was cached: a record that has been
// freed or reused since has retired that handle. The two words are written apart, so a reader
// may see a pointer with another unit's handle; that pair fails the test and counts as a miss.
Unit* CachedUnit(const World& world) {
    Unit* unit = world.lastFoundUnit.load(std::memory_order_acquire);
    if (!unit) return nullptr;
    const std::uint32_t handle = world.lastFoundUnitHandle.load(std::memory_order_acquire);
    return UnitHandle::FromValue(handle).get() == unit ? unit : nullptr;
}

void CacheUnit(World& world, Unit* unit) {
    world.lastFoundUnitHandle.store(UnitHandle::Of(unit).value(), std::memory_order_release);
    world.lastFoundUnit.store(unit, std::memory_order_release);
}

// The lists are walked from the tail: records are appended there, and recent ones are looked up most.
template <class T, class Matches>
T* FindFromTail(const IntrusiveList<T>& list, Matches matches) {
    for (T* node = list.Tail(); node; node = IntrusiveList<T>::Prev(node))
        if (matches(*node)) return node;
    return nullptr;
}

}  // namespace

Unit* World::FindUnitById(std::uint32_t id) {
    Unit* found = FindUnitRecordById(id);
    return found ? NoneIfDestroyed(found) : nullptr;
}

Unit* World::FindUnitRecordById(std::uint32_t id) {
    if (id == 0) {
        CacheUnit(*this, nullptr);
        return nullptr;
    }
    if (Unit* cached = CachedUnit(*this); cached && cached->unitId == id) return cached;

    std::lock_guard<std::recursive_mutex> guard(Lock(WorldLock::UnitList));
    if (!unitIdIndex) unitIdIndex = new UnitIdIndex(*this);
    Unit* found = unitIdIndex->Find(*this, id);
    if (!found) {
        // A pending pass's record exists on this machine only: commands executed everywhere must
        // not find it.
        found = FindFromTail(units, [id](const Unit& unit) { return unit.unitId == id && !unit.IsPostedHere(); });
        if (found) unitIdIndex->Enter(*found);
    }
    CacheUnit(*this, found);
    return found;
}

bool StillInUnitList(const World& world, const Unit* unit) {
    return unit && (IntrusiveList<Unit>::Prev(unit) || world.units.Head() == unit);
}

ResearchProject* World::FindResearchProject(std::uint32_t id) {
    if (id == 0) {
        lastResearchProject = nullptr;
        return nullptr;
    }
    // Projects stay allocated for the whole game, so a cached one can be read whichever thread
    // replaced it meanwhile.
    if (ResearchProject* cached = lastResearchProject.load(); cached && cached->id == id) return cached;
    // The id's top byte is the slot of the issuing region, whose list holds the project.
    std::lock_guard<std::recursive_mutex> guard(Lock(WorldLock::ResearchLists));
    ResearchProject* found =
        FindFromTail(researchLists[id >> 24], [id](const ResearchProject& project) { return project.id == id; });
    lastResearchProject = found;
    return found;
}

TradeItem* World::FindTradeItemById(std::uint32_t id) {
    if (TradeItem* cached = lastFoundTradeItem.load(); cached && cached->itemId == id) return cached;
    TradeItem* found = FindFromTail(tradeItems, [id](const TradeItem& item) { return item.itemId == id; });
    lastFoundTradeItem = found;
    return found;
}

Region* World::FindRegionById(std::uint32_t id) const {
    if (id == 0) return regionsBySlot[0];  // the default region
    if (id >= std::uint32_t(kRegionIdCount)) return nullptr;
    if (const std::uint16_t index = gameSetup.regionIndexById[id])
        return index < kRegionTableSize ? regionsByIndex[index] : nullptr;
    // Regions that joined without an index entry are found in the slot table.
    const int lastSlot = std::clamp(simulation.regionCount, -1, kRegionSlots - 1);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        Region* region = regionsBySlot[slot];
        if (region && region->regionId == id) return region;
    }
    return nullptr;
}

// ---- Regions and research projects ----

std::uint8_t RegionSlot(const Region* region) { return region ? region->slotIndex : 0; }

bool TestCabinetFlag(const Region& region, int seat, std::uint32_t mask) {
    if (seat < 0 || seat >= kCabinetSeats) return false;
    return (region.pendingState.cabinetSeats[seat].postLocks & mask) != 0;
}

bool TestFlags(const ResearchProject& project, StateCopy which, std::uint32_t mask) {
    const std::uint32_t flags = which == StateCopy::kPending ? project.pendingFlags : project.confirmedFlags;
    return (flags & mask) != 0;
}

// ---- Unit weights ----

const Tech* DefinedTechAt(const World& world, std::int64_t index) {
    const std::int32_t count = world.techs ? std::min(world.simulation.techCount, kTechCount) : 0;
    if (index <= 0 || index >= count || !world.techs[index].defined) return nullptr;
    return &world.techs[index];
}

const UnitClass* UnitClassOf(const Unit& unit) { return UnitClassAt(unit.unitClass); }

const UnitClass* UnitClassAt(std::uint32_t index) { return UnitClassAt(TheWorld(), index); }

const UnitClass* UnitClassAt(const World& world, std::uint32_t index) {
    const std::int32_t count = std::min(world.simulation.unitClassCount, kUnitClassCount);
    if (!world.unitClasses || count <= 0 || index >= std::uint32_t(count)) return nullptr;
    return &world.unitClasses[index];
}

UnitClass* UnitClassRowAt(World& world, std::int64_t index) {
    return world.unitClasses && index >= 0 && index < kUnitClassCount ? &world.unitClasses[index] : nullptr;
}

const UnitClass* UnitClassRowAt(const World& world, std::int64_t index) {
    return UnitClassRowAt(const_cast<World&>(world), index);
}

namespace {

bool IsMissile(const Unit& unit) { return (unit.unitFlags & kUnitMissile) != 0; }
float OwnWeight(const Unit& unit) {
    const UnitClass* unitClass = UnitClassOf(unit);
    return unitClass ? unitClass->materialB * unit.strength : 0.0f;
}

// The total weight of a unit in a transport's chain, with every flag set. Being carried, it
// counts no cargo of its own; it is not asked whether its carrier link agrees, so that a chain
// read from a damaged file cannot lead the count into the next unit's siblings.
float CarriedUnitTotalWeight(const Unit& carried) {
    const float own = OwnWeight(carried);
    if (IsMissile(carried)) return own;
    return carried.reserveSupplies + carried.supply + own;
}

// Visits the carried units of a transport that still have strength. A chain is at most as long as
// there are units, which also ends a chain that a damaged file has closed into a loop.
template <class Visit>
void ForEachCarriedWithStrength(const Unit& transport, Visit visit) {
    std::uint32_t visited = 0;
    for (const Unit* carried = transport.firstCarried.get(); carried && visited < kMaxUnitHandleSlots;
         carried = carried->firstCarried.get(), ++visited) {
        if (carried->strength > 0.0f) visit(*carried);
    }
}

}  // namespace

// The sums keep the order of the game's own arithmetic: float addition is not associative, and
// every machine must add alike.
float TotalWeight(const Unit& unit, bool includeFuel, bool includeUnits, bool includeMissiles) {
    const float own = OwnWeight(unit);
    if (IsMissile(unit)) return own;
    float weight = includeFuel ? unit.reserveSupplies : 0.0f;
    if (!IsCarried(unit) && (includeUnits || includeMissiles)) {
        ForEachCarriedWithStrength(unit, [&](const Unit& carried) {
            if (IsMissile(carried) ? includeMissiles : includeUnits)
                weight += CarriedUnitTotalWeight(carried);
        });
    }
    return weight + unit.supply + own;
}

float CargoWeight(const Unit& unit, bool includeFuel, bool includeUnits, bool includeMissiles) {
    float weight = includeFuel ? unit.reserveSupplies : 0.0f;
    if (IsCarried(unit) || (!includeUnits && !includeMissiles)) return weight;
    ForEachCarriedWithStrength(unit, [&](const Unit& carried) {
        if (IsMissile(carried)) {
            if (includeMissiles) weight += OwnWeight(carried);
        } else if (includeUnits) {
            weight += OwnWeight(carried) + carried.supply + carried.reserveSupplies;
        }
    });
    return weight;
}

// ---- Money text ----

namespace {

// The rounding of money figures: a tenth away from zero, then truncated toward zero.
std::int32_t RoundMoney(double x) { return TruncateToInt32(x > 0 ? x + 0.1 : x - 0.1); }

// Later digit groups print without the sign, which the leading group carries.
int Group(std::int32_t n) { return std::abs(n % 1000); }

using NumberText = char[kMoneyTextSize];

// Decimals are shown rounded to the nearest, whatever mode the thread rounds in.
void FormatDecimals(NumberText& text, int decimals, double value) {
    const ScopedRoundToNearest rounding;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
}

void FormatNumber(NumberText& text, int decimals, bool abbreviate, bool coarse, double value) {
    const double magnitude = std::fabs(value);
    const bool coarseAbbreviation = abbreviate && coarse;
    constexpr std::size_t size = sizeof text;
    if (magnitude < 1000.0) {
        if (coarseAbbreviation) std::snprintf(text, size, "%s", value == 0.0 ? " - " : "< 1 M");
        else FormatDecimals(text, decimals, value);
    } else if (magnitude < 1e6) {
        if (coarseAbbreviation) {
            std::snprintf(text, size, "< 1 M");
        } else {
            const std::int32_t n = RoundMoney(value);
            std::snprintf(text, size, "%d,%3.3d", n / 1000, Group(n));
        }
    } else if (magnitude < 1e9) {
        if (coarseAbbreviation) {
            std::snprintf(text, size, "%d M", RoundMoney(value * 0.000001));
        } else if (abbreviate) {
            const std::int32_t n = RoundMoney(value * 0.0001);
            std::snprintf(text, size, "%d.%2.2d M", n / 100, std::abs(n % 100));
        } else {
            const std::int32_t n = RoundMoney(value);
            std::snprintf(text, size, "%d,%3.3d,%3.3d", n / 1000000, Group(n / 1000), Group(n));
        }
    } else if (magnitude < 1e12) {
        if (abbreviate) {
            const std::int32_t n = RoundMoney(value * 0.000001);
            std::snprintf(text, size, "%d,%3.3d M", n / 1000, Group(n));
        } else {
            const std::int32_t n = RoundMoney(value * 0.001);
            std::snprintf(text, size, "%d,%3.3d,%3.3d,%3.3d", n / 1000000, Group(n / 1000), Group(n), 0);
        }
    } else {
        const std::int32_t n = RoundMoney(value * 0.000001);
        if (abbreviate)
            std::snprintf(text, size, "%d,%3.3d,%3.3d M", n / 1000000, Group(n / 1000), Group(n));
        else
            std::snprintf(text, size, "%d,%3.3d,%3.3d,%3.3d,%3.3d", n / 1000000, Group(n / 1000), Group(n),
                          0, 0);
    }
}

}  // namespace

char* FormatMoney(char* buffer, bool withDollar, int decimals, const char* prefix, bool abbreviate,
                  const char* suffix, bool spaced, bool coarse, double value) {
    NumberText number;
    FormatNumber(number, decimals, abbreviate, coarse, value);
    const char* separator = spaced ? " " : "";
    const char* parts[] = {prefix ? prefix : "", separator, withDollar ? "$ " : "", number, separator,
                           suffix ? suffix : ""};
    std::size_t length = 0;
    for (const char* part : parts)
        while (*part && length + 1 < kMoneyTextSize) buffer[length++] = *part++;
    buffer[length] = '\0';
    return buffer;
}

// ---- Wide to 8-bit text ----

namespace {

constexpr char kUnmappable = '?';

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined stand for the
// control characters of the same value, as the system's conversion maps them.
constexpr char16_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToCodePage(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControlRange[i] == c) return static_cast<char>(0x80 + i);
    return kUnmappable;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::uint32_t WideLength(const char16_t* text) {
    std::uint32_t length = 0;
    while (text[length]) ++length;
    return length;
}

}  // namespace

void WideToMultiByte(char* dest, const char16_t* source, std::uint32_t size) {
    if (!dest || !source || size == 0) return;
    if (size == kWholeString) size = WideLength(source) + 1;
    std::uint32_t written = 0;
    for (const char16_t* c = source; *c && written < size - 1; ++c) {
        char byte = ToCodePage(*c);
        // A character outside the basic plane has no byte; its two halves make one '?'.
        if (IsHighSurrogate(c[0]) && IsLowSurrogate(c[1])) {
            ++c;
            byte = kUnmappable;
        }
        dest[written++] = byte;
    }
    dest[written] = '\0';
    dest[size - 1] = '\0';
}

}  // namespace vt
