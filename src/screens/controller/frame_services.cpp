/*
 * Routes interface sounds through one replaceable table pointer, which starts at the defaults and
 * so is never null.
 */
#include "screens/controller/frame_services.h"

#include "screens/game_ui.h"

namespace vt {

namespace {

// Returned by reference, so that the scopes can reassign the pointer itself.
FrameServices*& Current() {
    static FrameServices defaults;
    static FrameServices* current = &defaults;
    return current;
}

}  // namespace

void FrameServices::PlayUiSound(std::int32_t number) { TheGameUi().PlayUiSound(number, -1.0f); }

FrameServices& TheFrameServices() { return *Current(); }

ScopedFrameServices::ScopedFrameServices(FrameServices& services) : previous_(Current()) { Current() = &services; }

ScopedFrameServices::~ScopedFrameServices() { Current() = previous_; }

}  // namespace vt
