// The game's own event services and the scoped replacement tests use.
#include "screens/events/event_services.h"

#include "gui/gui_services.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "platform/result_codes.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/unit_actions.h"
#include "shell/application.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt {

namespace {

// The installed replacement, or null while the game's own services answer. It is borrowed: nothing
// here deletes it, so the object must outlive the scope that installed it.
EventServices* g_services = nullptr;

}  // namespace

HapScreen* EventServices::FindLayout(const char* name) { return FindHap(name); }

HapScreen* EventServices::ShowLayout(const char* name, std::int32_t mode, HapObject* container, std::int32_t udef,
                                     std::int32_t arg) {
    return ShowHap(name, mode, container, udef, arg);
}

HapScreen* EventServices::OpenLayoutAt(const char* name, std::int32_t mode, std::int32_t x, std::int32_t y,
                                       std::int32_t udef, std::int32_t anchorBottom) {
    return OpenHapAt(name, mode, x, y, udef, anchorBottom);
}

void EventServices::CloseScreen(HapScreen& screen, std::int32_t arg) { screen.Close(arg); }

// Drops the screen GameUi returns; ClosePopupMenusTellingFirst makes the same call and hands it
// on.
void EventServices::ClosePopupMenus(std::int32_t arg) { TheGameUi().ClosePopupMenus(arg); }

void EventServices::PostCommand(GameCommand* command) { GameCommand::Post(command); }

void EventServices::PlayUiSound(std::int32_t number) { TheGameUi().PlayUiSound(number, -1.0f); }

void EventServices::SetSpeed(std::int32_t level, bool apply) { TheWorld().simulation.SetSpeed(level, apply); }

bool EventServices::KeyHeld(std::uint32_t virtualKey) { return TheApplication().KeyHeld(virtualKey); }

void EventServices::RecomputeBudget(Region& region) { region.ComputeBudget(false); }

void EventServices::QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind) {
    region.QueueResearch(item, kind);
}

void EventServices::ManageFacilities(std::int32_t regionSlot, std::uint32_t packedHex, std::int32_t scope,
                                     std::int32_t action) {
    ManageFacilitiesInArea(regionSlot, packedHex, scope, action);
}

std::int32_t EventServices::PredictOfferReply(DiplomacyOffer& offer, std::uint8_t partnerSlot) {
    Region* local = TheWorld().localRegion;
    // Without a local region the result is the same 0 as a refusal, so a caller cannot tell the
    // two apart.
    return local ? local->PredictOfferReply(offer, partnerSlot) : 0;
}

HapScreen* EventServices::ClosePopupMenusTellingFirst(std::int32_t arg) { return TheGameUi().ClosePopupMenus(arg); }

std::int32_t EventServices::OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y) {
    // A root open as a window stays as it is; one shown inside a container leaves it.
    if (!root || WindowInFrame(root->parent)) return kResultFail;
    // The check above has ruled out a window's frame, so a parent found here is a container. A
    // root refused there has not been unlinked and keeps its place.
    if (root->parent) root->Unlink();
    return TheGuiServices().OpenWindow(root, kind, x, y, 0, TheGuiServices().ScreenRect());
}

void EventServices::CloseWindow(HapObject* root, std::int32_t noReopen) {
    // A null root is a valid argument, so its owner is read only when there is a root.
    TheGameUi().CloseWindow(root, noReopen, root ? root->owner : nullptr);
}

EventServices& TheEventServices() {
    // Made on the first call and never deleted, so no destructor ends it at exit.
    static EventServices* game = new EventServices;  // outlives every screen
    // Chosen anew on each call: a reference kept while a scope begins or ends still names the
    // earlier services.
    return g_services ? *g_services : *game;
}

// The old pointer is saved before the body overwrites it, which lets scopes nest: with A
// installed, a scope for B keeps A and puts it back.
ScopedEventServices::ScopedEventServices(EventServices& services) : previous_(g_services) { g_services = &services; }
// Scopes must end in reverse order; if A's ended before B's, this would reinstall A after its
// scope was over.
ScopedEventServices::~ScopedEventServices() { g_services = previous_; }

}  // namespace vt
