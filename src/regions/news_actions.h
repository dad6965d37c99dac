// What answering a news or e-mail item does for the local region: the response buttons of the mail
// reader. Every change to the world goes out as a game command of the local region; the rest opens
// screens, moves the map or hides the template. Window thread.
#pragma once

#include <cstdint>

namespace vt {

struct GameCommand;
struct NewsItem;
struct Region;
struct Unit;

// The services the responses call. The game runs with the defaults, which call the real services
// by their own names; a test derives from the interface, records what it wants to see and installs
// it with ScopedNewsActionServices.
class NewsActionServices {
public:
    virtual ~NewsActionServices() = default;

    // GameCommand::Post.
    virtual void PostCommand(GameCommand* command);
    // InterfaceState::OpenDepartment: department d on sub-tab t (-1 its remembered one).
    virtual void OpenDepartment(std::int32_t department, std::int32_t subTab);
    // The interface's selected region.
    virtual void SelectRegion(std::int32_t slot);
    // Region::CentreMapOnCapital.
    virtual void CentreMapOnCapital(Region& region);
    // OpenHapAt of a layout at its own place.
    virtual void OpenLayout(const char* name);
    // InterfaceState::SelectHexPacked, then MapView::CenterOnHex on it.
    virtual void SelectAndCentreHex(std::uint32_t packedHex);
    // CentreMapOnUnit.
    virtual void CentreMapOnUnit(Unit& unit);
    // ResupplyUnitsAtHex.
    virtual void ResupplyUnitsAtHex(std::int32_t x, std::int32_t y);
    // Region::QueueResearch.
    virtual void QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind);
    // The item the player is answering by mail.
    virtual void SetReplyItem(NewsItem& item);
    // OpenDiplomacyPopup.
    virtual void OpenDiplomacyPopup(std::int32_t slot, const char* text, std::uint32_t swap);
    // Region::CreateNewsItem, Region::PostNews and Region::PostNewsToAll.
    virtual void CreateNewsItem(Region& recipient, std::uint32_t templateId, std::uint32_t sender, const char* text,
                                std::uint32_t p1);
    virtual void PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1);
    virtual void PostNewsToAll(Region& subject, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2);
};

// The table in use: the defaults unless a ScopedNewsActionServices is alive.
NewsActionServices& TheNewsActionServices();

class ScopedNewsActionServices {
public:
    explicit ScopedNewsActionServices(NewsActionServices& services);
    ~ScopedNewsActionServices();
    ScopedNewsActionServices(const ScopedNewsActionServices&) = delete;
    ScopedNewsActionServices& operator=(const ScopedNewsActionServices&) = delete;

private:
    NewsActionServices* previous_;
};

// Opens the diplomacy pop-up on region `slot`'s working offer, loaded from the text form (sides
// exchanged with `swap`): the region is the negotiation partner, the map goes to its capital and
// the diplomacy department opens (regions/offer_texts.cpp).
void OpenDiplomacyPopup(std::int32_t slot, const char* text, std::uint32_t swap);

}  // namespace vt
