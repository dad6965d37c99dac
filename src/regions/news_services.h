// The one news seam. Every area of the game raises news through the posting members below, so a
// test records the news of any area by replacing this one table; the rest are what posting and
// delivery need of the screens, the map, the sound and the network, which the tests of the news
// code itself replace. The defaults call the real services.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct NewsItem;
struct Region;
struct Unit;

inline constexpr int kHeldNewsItems = 10;  // item references the interface keeps

// Whether `item` is one of the items the interface holds (NewsServices::HeldItems). A held item is
// never freed: whoever would remove it flags it removed and leaves it for the prune.
bool HeldByInterface(const NewsItem* item, NewsItem* const (&held)[kHeldNewsItems]);

class NewsServices {
public:
    virtual ~NewsServices() = default;

    // ---- Posting (Region::PostNews, Region::PostNewsToAll, Region::CreateNewsItem) ----
    // News or e-mail of a template for `recipient` about the region of `subjectSlot`; floats
    // travel in p1..p4 as their bits.
    virtual void PostNews(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, const char* text,
                          std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::uint32_t p4,
                          std::uint8_t extra = 0, std::uint32_t allowNonLocal = 0, std::uint32_t eventId = 0,
                          std::uint32_t allowDuringSetup = 0);
    // News about `subject` to every live region, the template by the recipient's relation to it
    // (itself, allied, other, at war; 0 sends that group nothing).
    virtual void PostNewsToAll(Region& subject, std::uint32_t templateSelf, std::uint32_t templateAllied,
                               std::uint32_t templateOther, std::uint32_t templateAtWar, std::uint32_t p1,
                               std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t eventId = 0,
                               std::uint32_t allowDuringSetup = 0);
    // One item built and delivered without the schedule and thresholds of PostNews.
    virtual void CreateNewsItem(Region& recipient, std::uint32_t checkLocal, std::uint32_t templateId,
                                std::uint32_t sender, const char* text, std::uint32_t p1, std::uint32_t p2,
                                std::uint32_t p3, std::uint32_t p4, std::uint32_t bonus, std::uint8_t extra,
                                std::uint32_t eventId);

    // The two forms most areas post in: no text, no extra byte and no leave beyond the defaults.
    void Post(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1 = 0,
              std::uint32_t p2 = 0, std::uint32_t p3 = 0, std::uint32_t p4 = 0) {
        PostNews(recipient, subjectSlot, templateId, nullptr, p1, p2, p3, p4);
    }
    void PostToAll(Region& subject, std::uint32_t templateSelf, std::uint32_t templateAllied,
                   std::uint32_t templateOther, std::uint32_t templateAtWar, std::uint32_t p1 = 0, std::uint32_t p2 = 0,
                   std::uint32_t p3 = 0, std::uint32_t p4 = 0) {
        PostNewsToAll(subject, templateSelf, templateAllied, templateOther, templateAtWar, p1, p2, p3, p4);
    }

    // News about `subject` for every region with one template whatever the relation.
    void PostAlikeToAll(Region& subject, std::uint32_t templateId, std::uint32_t p1 = 0, std::uint32_t p2 = 0,
                        std::uint32_t p3 = 0, std::uint32_t p4 = 0) {
        PostNewsToAll(subject, templateId, templateId, templateId, templateId, p1, p2, p3, p4);
    }

    // ---- Texts that delivery composes with ----
    // Unit::FormatName with both options on.
    virtual const char* UnitName(Unit& unit);
    // FormatSphereLevelName.
    virtual const char* SphereLevelName(std::int32_t level);
    // The summary of an offer in its text form (DiplomacyOffer::ReadText, FormatSummary).
    virtual std::string OfferSummary(const char* offerText);
    // FormatRegionRanking.
    virtual std::string RegionRanking();

    // ---- The local player's side ----
    // Whether the local region, asked by EvaluateOffer, takes the offer text from `senderSlot`
    // as it stands; the caller then posts the acceptance.
    virtual bool WouldAcceptOffer(Region& local, const char* offerText);
    // Posts the acceptance (command 0xB4 with the proposer and a copy of the text).
    virtual void AcceptOffer(Region& local, std::uint8_t proposerSlot, const char* offerText);
    // GameUi::PlayUiSound at the effects volume.
    virtual void PlaySound(std::int32_t sound);
    // Simulation::SetSpeed with 0.
    virtual void PauseGame();
    // The items the interface holds open (selected mail, objective, briefing, pause and reply
    // items, ...); unused entries null. Pruning spares them.
    virtual void HeldItems(NewsItem* (&items)[kHeldNewsItems]);
    // The interface takes the copy as its current objective (side panels 2 and 6 open).
    virtual void ShowObjective(NewsItem& item);
    // The interface closes its briefing windows and takes the copy as its current briefing (side
    // panel 1 opens unless the options keep it shut).
    virtual void ShowBriefing(NewsItem& item);
    // The copy becomes the pending pause item; the window thread is told (WM_APP+2, code 3).
    virtual void ShowPauseItem(NewsItem& item);
    // InterfaceState::RecountMailItems.
    virtual void RecountMail();
    // A floating sprite over a hex of located news (MapView::AddOverlaySprite).
    virtual void MarkHexOnMap(std::uint32_t packedHex);
    // Sends the item, with `recipient` as its inbox, to the machine of a network player id (0:
    // the host) as system message 106.
    virtual void SendItem(const NewsItem& item, std::uint8_t recipient, std::uint32_t playerId);
};

NewsServices& TheNewsServices();

class ScopedNewsServices {
public:
    explicit ScopedNewsServices(NewsServices& services);
    ~ScopedNewsServices();
    ScopedNewsServices(const ScopedNewsServices&) = delete;
    ScopedNewsServices& operator=(const ScopedNewsServices&) = delete;

private:
    NewsServices* previous_;
};

}  // namespace vt
