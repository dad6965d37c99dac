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

PanelListServices& ThePanelListServices() { return *Current(); }

ScopedPanelListServices::ScopedPanelListServices(PanelListServices& services) : previous_(Current()) {
    Current() = &services;
}

ScopedPanelListServices::~ScopedPanelListServices() { Current() = previous_; }

}  // namespace vt
