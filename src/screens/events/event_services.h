// What the event frame and the actions reach outside the screens: layouts shown, opened and
// closed, game commands posted, interface sounds, the game's speed and the keys held. The game's
// services call the real routines; tests install recording doubles with ScopedEventServices
// (tests/screens/events/event_harness.h). Window thread only.
#pragma once

#include <cstdint>

namespace vt {

struct DiplomacyOffer;
struct GameCommand;
class HapObject;
class HapScreen;
struct Region;

class EventServices {
public:
    virtual ~EventServices() = default;

    // The registry's screen of that name, read from its layout file when needed (FindHap).
    virtual HapScreen* FindLayout(const char* name);
    // ShowHap: the layout shown in `container` (null: its default one).
    virtual HapScreen* ShowLayout(const char* name, std::int32_t mode, HapObject* container, std::int32_t udef,
                                  std::int32_t arg);
    // OpenHapAt: the layout opened as a window at (x, y) (-1, -1 centred).
    virtual HapScreen* OpenLayoutAt(const char* name, std::int32_t mode, std::int32_t x, std::int32_t y,
                                    std::int32_t udef, std::int32_t anchorBottom);
    // HapScreen::Close(arg).
    virtual void CloseScreen(HapScreen& screen, std::int32_t arg);
    // GameUi::ClosePopupMenus(arg): every open pop-up-menu window closed.
    virtual void ClosePopupMenus(std::int32_t arg);
    // GameCommand::Post: the command is the poster's no more.
    virtual void PostCommand(GameCommand* command);
    // Interface sound 1..63 at the options' volume.
    virtual void PlayUiSound(std::int32_t number);
    // Simulation::SetSpeed.
    virtual void SetSpeed(std::int32_t level, bool apply);
    // The key state of the input message being handled (kVkShift, kVkControl ...).
    virtual bool KeyHeld(std::uint32_t virtualKey);
    // Region::ComputeBudget of the region's pending copy: the panels show the new totals.
    virtual void RecomputeBudget(Region& region);
    // Region::QueueResearch(item, kind): a tech (1) or unit design (2) and its missing prerequisites.
    virtual void QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind);
    // ManageFacilitiesInArea: one programme (raise, lower, run, stop) over the region's facilities
    // of an area around the packed hex.
    virtual void ManageFacilities(std::int32_t regionSlot, std::uint32_t packedHex, std::int32_t scope,
                                  std::int32_t action);
    // Region::PredictOfferReply of the local region: how the region of `partnerSlot` would answer
    // the offer (2 accept, 1 not as it stands, 0 refuse); 0 without a local region.
    virtual std::int32_t PredictOfferReply(DiplomacyOffer& offer, std::uint8_t partnerSlot);
    // ---- Windows (the alert, the tool-tip window) ----
    // GameUi::ClosePopupMenus(arg): the screen of the first window closed, or null.
    virtual HapScreen* ClosePopupMenusTellingFirst(std::int32_t arg);
    // GameUi::OpenWindow: `root` opened as a window of `kind` at (x, y) inside the screen (a root
    // still shown in a container leaves it first); 0, or a failure code when refused.
    virtual std::int32_t OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y);
    // GameUi::CloseWindow(root, noReopen): with a null root only the focus, hover and text entry go.
    virtual void CloseWindow(HapObject* root, std::int32_t noReopen);
};

EventServices& TheEventServices();

class ScopedEventServices {
public:
    explicit ScopedEventServices(EventServices& services);
    ~ScopedEventServices();
    ScopedEventServices(const ScopedEventServices&) = delete;
    ScopedEventServices& operator=(const ScopedEventServices&) = delete;

private:
    EventServices* previous_;
};

}  // namespace vt
