// What the panel list fillers ask of services that other parts of the game build: one table, so
// that tests put their own answers in through ScopedPanelListServices.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

struct UnitClass;

class PanelListServices {
public:
    virtual ~PanelListServices() = default;
    // Whether the facility class belongs to department facility list `listIndex` (for the
    // production list: makes `product`, -1 any): ClassMatchesFacilityFilter.
    virtual bool ClassServesDepartment(const UnitClass& cls, std::int32_t product, std::int32_t listIndex);
    // The units of region `regionSlot` of `category` (-1 any) whose class's missile bit equals
    // `missileFlag`, as interface words of the list's items (the list emptied first):
    // SelectUnitsByFilter.
    virtual void SelectUnitsByFilter(IntrusiveList<SortItem>& list, std::int32_t category, std::int32_t missileFlag,
                                     std::int32_t regionSlot);
};

PanelListServices& ThePanelListServices();

// The facility filters 0..6 of the department lists (screens/facility_filter.cpp): 1 when the
// class belongs to filter `filter` (filter 0, the production list, asks for classes that make
// `product`, -1 any), 0 where a filter refuses it outright, else `fallback`; any other filter
// gives the fallback.
std::int32_t ClassMatchesFacilityFilter(const UnitClass& cls, std::int32_t product, std::int32_t fallback,
                                        std::int32_t filter);
// Whether a facility class belongs to a department's facility list `listIndex` (fallback 0).
bool ClassMatchesFacilityFilter(const UnitClass& cls, std::int32_t product, std::int32_t listIndex);
// Fills the list with the units that match the filter (built with the map selection; until then a
// placeholder that selects none).
void SelectUnitsByFilter(IntrusiveList<SortItem>& list, std::int32_t category, std::int32_t missileFlag,
                         std::int32_t regionSlot, std::int32_t clearFirst);

// Puts a table in for the scope; the previous one comes back at its end.
class ScopedPanelListServices {
public:
    explicit ScopedPanelListServices(PanelListServices& services);
    ~ScopedPanelListServices();
    ScopedPanelListServices(const ScopedPanelListServices&) = delete;
    ScopedPanelListServices& operator=(const ScopedPanelListServices&) = delete;

private:
    PanelListServices* previous_;
};

}  // namespace vt
