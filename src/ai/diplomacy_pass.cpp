// The diplomacy pass: a computer region works through its inbox once a day, answering offers,
// carrying out requested cancellations and discarding the rest.
//
// The walk holds the news lock, so that nobody else removes or prunes an item under it. What the
// pass decides for other regions (the commands and the answers it delivers) goes out after the
// walk, in the walk's order: posting a command runs its pending pass under the simulation-step
// lock, which the simulation thread holds while it raises news, and an answer delivered to a
// region that accepts offers unasked posts a command too. Taking that lock inside the news lock
// could deadlock the worker and the simulation.
#include "ai/diplomacy_pass.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/build_planner.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/trade_items.h"
#include "world/world.h"

namespace vt {

namespace {

// The e-mails the pass acts on, told apart by their templates' text action and responses.
constexpr std::uint8_t kOfferSummaryAction = 20;
constexpr std::uint8_t kAcceptResponse = 12;
constexpr std::uint8_t kCancelTreatyResponse = 35;
constexpr std::uint8_t kBreakOffResponse = 36;

// Reason news: by refusal reason 1..8 (0 none); reason 4 is chosen by RefusalReasonNews.
constexpr std::uint32_t kReasonNews[9] = {0, 0, 496, 493, 492, 0, 495, 0, 497};
constexpr std::int32_t kTreatyReason = 4;
constexpr std::uint32_t kDeepHostilityNews = 494;
constexpr std::uint32_t kPeopleAgainstNews = 490;
constexpr std::uint32_t kWordDoubtedNews = 491;

std::atomic<DiplomacyPassServices*> g_services{nullptr};

DiplomacyPassServices& DefaultServices() {
    static DiplomacyPassServices services;
    return services;
}

// What the walk decided, carried out after it.
struct Outgoing {
    enum Kind { kAccept, kNews, kCommand } kind;
    std::uint8_t to = 0;             // the proposer (acceptance, news)
    std::uint32_t templateId = 0;    // news
    std::uint8_t subject = 0;        // news
    std::uint32_t p1 = 0;            // news parameter 1
    std::string text;                // the offer text of an acceptance or of news
    std::uint32_t code = 0;          // command
    std::uint32_t args[3] = {};
};

class Outbox {
public:
    void Accept(std::uint8_t proposer, const char* text) {
        items_.push_back({Outgoing::kAccept, proposer, 0, 0, 0, text, 0, {}});
    }
    void News(std::uint8_t to, std::uint32_t templateId, std::uint8_t subject, const char* text, std::uint32_t p1) {
        items_.push_back({Outgoing::kNews, to, templateId, subject, p1, text ? text : "", 0, {}});
    }
    void Command(std::uint32_t code, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2) {
        items_.push_back({Outgoing::kCommand, 0, 0, 0, 0, {}, code, {a0, a1, a2}});
    }
    void Send(World& world, Region& region) {
        for (const Outgoing& o : items_) {
            switch (o.kind) {
            case Outgoing::kAccept:
                TheNewsServices().AcceptOffer(region, o.to, o.text.c_str());
                break;
            case Outgoing::kNews:
                if (Region* to = world.RegionAtSlot(o.to))
                    TheNewsServices().CreateNewsItem(*to, 0, o.templateId, o.subject,
                                                     o.text.empty() ? nullptr : o.text.c_str(), o.p1, 0, 0, 0, 0, 0,
                                                     0);
                break;
            case Outgoing::kCommand:
                PostPlannerCommand(o.code, region.slotIndex, HexCoord(), o.args[0], o.args[1], o.args[2]);
                break;
            }
        }
        items_.clear();
    }

private:
    std::vector<Outgoing> items_;
};

struct DiplomacyWalk {
    World& world;
    Region& region;
    AiActivityCounts& tally;
    Outbox& out;
};

// The proposer of an offer e-mail (the Concord's aid comes from slot 0), when its slot holds a live
// region: an e-mail from another machine carries any slot.
// `human` tells whether a human leads it.
Region* LiveProposer(World& world, std::uint8_t slot, bool& human) {
    Region* proposer = world.RegionAtSlot(slot);
    if (!proposer || !proposer->IsLive()) return nullptr;
    human = proposer->regionType == kRegionHuman;
    return proposer;
}

// What a counter-offer reads of its receiver: its GDP, and whether it counts itself at war with the
// counter-offering region (at war and not allied, its confirmed sets).
struct CounterFigures {
    float gdp = 0.0f;
    bool atWar = false;

    CounterFigures(const Region& proposer, std::uint8_t self)
        : gdp(proposer.gdp),
          atWar(proposer.confirmedState.atWarSet.Has(self) && !proposer.confirmedState.alliedSet.Has(self)) {}
};

void Refuse(DiplomacyWalk& walk, const Region& proposer, const char* text, std::uint32_t reasonNews) {
    const std::uint8_t p = proposer.slotIndex;
    walk.out.News(p, kOfferRefusedNews, p, text, walk.region.slotIndex);
    if (reasonNews) walk.out.News(p, reasonNews, walk.region.slotIndex, nullptr, 0);
    ++walk.tally.offersRefused;
}

// The counter-offer: the offer turned round, this region asking for money on top.
void Counter(DiplomacyWalk& walk, const Region& proposer, const char* text, const OfferEvaluation& e, float v) {
    const Simulation& sim = walk.world.simulation;
    const std::uint8_t self = walk.region.slotIndex;
    const CounterFigures figures(proposer, self);
    const float demand = CounterOfferDemand(e.shortfall, e.hasTreaty, e.mutualTreatyWeight, figures.gdp, v);
    DiplomacyOffer counter;
    counter.ReadText(text, 1);
    StrSet(counter.message, "");
    counter.state = 3;
    counter.sentDate = sim.currentDate;
    counter.sentMinute = sim.minute;
    counter.expiryDate = sim.currentDate + kCounterOfferDays;
    if (figures.atWar)
        counter.offerFlags |= DiplomacyOffer::atWarFlag;
    else
        counter.offerFlags &= ~DiplomacyOffer::atWarFlag;
    AddOfferTradeLine(counter.requested, demand, 1, false, 0);
    const char* written = counter.WriteText();
    if (!written) return;
    walk.out.News(proposer.slotIndex, kNewsReply, self, written, self);
    ++walk.tally.offersCountered;
    ++walk.tally.offersMade;
}

// Answers one offer e-mail. False when the item stays in the inbox for another day.
bool AnswerOffer(DiplomacyWalk& walk, NewsItem& item) {
    Region& region = walk.region;
    bool human = false;
    Region* proposer = LiveProposer(walk.world, item.sender, human);
    if (!proposer) return true;  // nobody to answer: consumed as an e-mail
    const std::uint8_t p = proposer->slotIndex;
    if (region.offerAcceptedFrom.Has(p)) return false;

    const char* text = StrGet(item.attachedText);
    DiplomacyOffer offer;
    offer.ReadText(text, 0);
    // A text that does not name this region as receiver and the sender as proposer is no offer
    // to answer (the acceptance would be refused when it executes, a counter-offer would be
    // nonsense).
    if (offer.receiverSlot != region.slotIndex || offer.proposerSlot != p) return true;
    OfferEvaluation e;
    float v = TheDiplomacyPassServices().EvaluateOffer(region, offer, e);
    if (!human) v += kComputerProposerBonus;

    const Region* master = region.FindMaster();
    if ((e.reason == 0 && v > 0.0f) || master == proposer) {
        walk.out.Accept(p, text);
        region.offerAcceptedFrom.Add(p);
        ++walk.tally.offersAccepted;
        return true;
    }
    if (e.reason != 0) {
        Refuse(walk, *proposer, text, RefusalReasonNews(region, *proposer, e.reason));
        return true;
    }
    if ((offer.offerFlags & DiplomacyOffer::incomingFlag) || e.moneyGiven > 0.0f) {
        Refuse(walk, *proposer, text, 0);
        return true;
    }
    Counter(walk, *proposer, text, e, v);
    return true;
}

// One item of a computer region's inbox. False when it stays.
bool HandleItem(DiplomacyWalk& walk, NewsItem& item) {
    const NewsTemplate* kind = walk.world.NewsTemplateById(item.templateId);
    if (!kind || !(item.newsFlags & NewsItem::emailFlag)) return true;
    if (kind->textAction == kOfferSummaryAction && kind->actionKinds[0] == kAcceptResponse)
        return AnswerOffer(walk, item);
    if (kind->actionKinds[1] == kCancelTreatyResponse) {
        walk.out.Command(CMD_CANCEL_TREATY, item.params[0], item.params[1], 1);
    } else if (kind->actionKinds[0] == kBreakOffResponse) {
        walk.out.Command(CMD_CANCEL_ALL_TREATIES, item.params[0], 1, kind->actionCode);
        walk.out.Command(CMD_CANCEL_TRADE_WITH, item.params[0], 1, 0);
    }
    return true;
}

// An item leaves the inbox, unless the interface holds it: then it is only flagged removed, and
// the prune frees it once the interface lets it go.
void Consume(IntrusiveList<NewsItem>::Iterator& at, NewsItem& item, NewsItem* const (&held)[kHeldNewsItems]) {
    item.newsFlags |= NewsItem::removedFlag;
    if (!HeldByInterface(&item, held)) RemoveNewsItemAt(at);
}

}  // namespace

std::uint32_t RefusalReasonNews(const Region& refuser, const Region& proposer, std::int32_t reason) {
    if (reason < 0 || reason >= std::int32_t(std::size(kReasonNews))) return 0;
    if (reason != kTreatyReason) return kReasonNews[reason];
    const std::uint8_t p = proposer.slotIndex;
    if (refuser.relation[p] + refuser.civilianRelation[p] - refuser.grievance[p] < -2.0f) return kDeepHostilityNews;
    if (refuser.civilianRelation[p] < 0.0f) return kPeopleAgainstNews;
    if (proposer.treatyintegrity + proposer.worldRelations < 1.0f) return kWordDoubtedNews;
    return kReasonNews[kTreatyReason];
}

float CounterOfferDemand(float shortfall, bool hasTreaty, float treatyWeight, float proposerGdp, float score) {
    float demand = shortfall;
    if (hasTreaty) demand += (treatyWeight + 0.01f) * proposerGdp * 0.002f * (0.5f - score);
    return std::max(demand, kLeastCounterDemand);
}

float DiplomacyPassServices::EvaluateOffer(Region& receiver, DiplomacyOffer& offer, OfferEvaluation& out) {
    return receiver.EvaluateOffer(offer, out);
}

DiplomacyPassServices& TheDiplomacyPassServices() {
    DiplomacyPassServices* services = g_services.load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedDiplomacyPassServices::ScopedDiplomacyPassServices(DiplomacyPassServices& services)
    : previous_(g_services.exchange(&services, std::memory_order_acq_rel)) {}

ScopedDiplomacyPassServices::~ScopedDiplomacyPassServices() {
    g_services.store(previous_, std::memory_order_release);
}

void AiPlayer::ConductDiplomacy(Region& region) {
    World& world = TheWorld();
    // The interface holds items of the local region's inbox only.
    NewsItem* held[kHeldNewsItems] = {};
    if (&region == world.localRegion) TheNewsServices().HeldItems(held);
    thread_local Outbox out;
    DiplomacyWalk walk{world, region, world.aiActivity[region.slotIndex], out};
    const bool computer = region.regionType == kRegionComputer;
    {
        const PlannerHoldTimer timer(WorldLock::News);
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
        IntrusiveList<NewsItem>::Iterator at(world.regionNews[region.slotIndex]);
        while (NewsItem* item = at.Next()) {
            if (item->newsFlags & NewsItem::removedFlag) continue;
            // A region the computer does not lead (in practice a defunct one) only clears its
            // inbox for the prune.
            if (!computer) {
                item->newsFlags |= NewsItem::removedFlag;
                continue;
            }
            if (HandleItem(walk, *item)) Consume(at, *item, held);
        }
    }
    out.Send(world, region);
}

}  // namespace vt
