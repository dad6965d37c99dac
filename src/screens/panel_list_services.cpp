/*
 * Keeps one process-wide pointer to the services table in use, starting at forwarding defaults;
 * scoped overrides swap it without a lock.
 */
#include "screens/panel_list_services.h"


namespace vt {

namespace {

PanelListServices*& Current() {
    static PanelListServices defaults;
    static PanelListServices* current = &defaults;
    return current;
}

}  // namespace

bool PanelListServices::ClassServesDepartment(const UnitClass& cls, std::int32_t product, std::int32_t listIndex) {
    return ClassMatchesFacilityFilter(cls, product, listIndex);
}

void PanelListServices::SelectUnitsByFilter(IntrusiveList<SortItem>& list, std::int32_t category,
                                            std::int32_t missileFlag, std::int32_t regionSlot) {
    // Without the qualifier the name finds this four-argument member, which hides the free
    // function.
    vt::SelectUnitsByFilter(list, category, missileFlag, regionSlot, 1);
}

PanelListServices& ThePanelListServices() { return *Current(); }

ScopedPanelListServices::ScopedPanelListServices(PanelListServices& services) : previous_(Current()) {
    Current() = &services;
}

// Nested overrides must end in reverse order, or an already ended scope's table becomes current
// again.
ScopedPanelListServices::~ScopedPanelListServices() { Current() = previous_; }

}  // namespace vt
