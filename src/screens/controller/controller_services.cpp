/*
 * Passes the controller's sound and autosave requests to a replaceable services object, with one
 * shared default answering while none is installed.
 */
#include "screens/controller/controller_services.h"

#include "screens/game_ui.h"

namespace vt {

namespace {

ControllerServices* g_services = nullptr;

// Restarting only moves the interval's start; no map is written.
constexpr std::int32_t kAutosaveRestartOnly = 1;

}  // namespace

void ControllerServices::PlayUiSound(std::int32_t number) { TheGameUi().PlayUiSound(number, -1.0f); }

void ControllerServices::RestartEditorAutosave() { AutosaveMapIfDue(kAutosaveRestartOnly); }

ControllerServices& TheControllerServices() {
    static ControllerServices defaults;
    return g_services ? *g_services : defaults;
}

ScopedControllerServices::ScopedControllerServices(ControllerServices& services) : previous_(g_services) {
    g_services = &services;
}

// Scopes must end in reverse order of their start, or this puts back a pointer to services whose
// scope is over.
ScopedControllerServices::~ScopedControllerServices() { g_services = previous_; }

}  // namespace vt
