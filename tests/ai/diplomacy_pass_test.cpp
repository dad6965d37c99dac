// The diplomacy pass over an inbox of offer e-mails (DIPOFFER texts) judged by a scripted
// evaluation: acceptance, refusal with its reason news, counter-offers, requested cancellations,
// and what becomes of the items (consumed, left for another day, or flagged for the prune).
#include "ai/diplomacy_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ai/ai_activity.h"
#include "ai_fixture.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/trade_item.h"
#include "sim/game_command.h"
#include "sim/trade_items.h"
#include "world/record_heap.h"

namespace vt::test {
namespace {

// Runs AiPlayer::ConductDiplomacy for the region in slot 1 over a hand-built inbox and checks what
// it leaves behind. Each mail is pushed at the head and the walk starts there, so the last mail
// added is the first one handled. The judge scores an offer by the money in it. Results are read
// from the command queue (acceptances, cancellations), from the recorder (news to the proposer)
// and from the inbox (items left or flagged). Queue, recorder, judge count and offerAcceptedFrom
// carry over between passes, so a test with several passes resets the ones it depends on.
constexpr std::uint32_t kOfferMail = 400;
constexpr std::uint32_t kCancelRequest = 610;
constexpr std::uint32_t kBreakOff = 611;
constexpr std::uint32_t kPlainMail = 612;
constexpr std::uint32_t kLinkedNews = 613;

// What one offer is worth to the scripted judge, by the money it offers (the key of the script).
struct Verdict {
    // Decides alone when there is no reason and no money asked: -0.1 is accepted from a computer
    // region but countered when a human proposes.
    float score = 0.0f;
    // 0 means no objection. Another value leads to a refusal, unless the proposer is the region's
    // master, whose offer is accepted all the same.
    std::int32_t reason = 0;
    // Becomes the money demanded in a counter-offer, raised to one million when it is smaller.
    float shortfall = 0.0f;
    // Together with treatyWeight this adds a treaty share, scaled by the proposer's gdp, to the
    // demand of a counter-offer.
    bool hasTreaty = false;
    float treatyWeight = 0.0f;
    // A value above 0 rules out a counter-offer: a human's -0.1, otherwise countered, is refused
    // when 5.0 is asked.
    float moneyAsked = 0.0f;
};

// Stands in for the real evaluation, so a test fixes the verdict and observes only what the pass
// makes of it.
class ScriptedJudge : public DiplomacyPassServices {
public:
    float EvaluateOffer(Region&, DiplomacyOffer& offer, OfferEvaluation& out) override {
        out = OfferEvaluation{};
        // The key is an exact float that has been through the offer's text, so scripts use small
        // whole amounts such as 1.0f and 2.0f. An amount nobody scripted gets a default Verdict
        // from operator[], that is score 0 and no reason, not an error.
        const Verdict& v = script[offer.offered.tradeItems.IsEmpty() ? 0.0f : OfferedMoney(offer)];
        out.reason = v.reason;
        out.shortfall = v.shortfall;
        out.hasTreaty = v.hasTreaty;
        out.mutualTreatyWeight = v.treatyWeight;
        out.moneyGiven = v.moneyAsked;
        // Counting the calls lets a test tell an offer that was judged from one that was skipped
        // or dropped unread.
        ++evaluated;
        return v.score;
    }
    static float OfferedMoney(const DiplomacyOffer& offer) {
        // Reads the first trade line only and needs the list to be non-empty; EvaluateOffer checks
        // that before calling.
        return static_cast<TradeItem*>(RecordAddress(offer.offered.tradeItems.At(0)))->payment;
    }
    std::map<float, Verdict> script;
    int evaluated = 0;
};

struct Delivered {
    int to;
    std::uint32_t templateId;
    int subject;
    std::uint32_t p1;
    std::string text;
};

// Keeps news in memory instead of putting it in an inbox, so answers sent to the proposer never
// turn up as new mail during a test.
class RecordingNews : public NewsServices {
public:
    void CreateNewsItem(Region& recipient, std::uint32_t, std::uint32_t templateId, std::uint32_t sender,
                        const char* text, std::uint32_t p1, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint8_t, std::uint32_t) override {
        // Null text is stored as an empty string, because building a std::string from a null
        // pointer is undefined. The sender argument is kept as `subject`, the region the news is
        // about.
        delivered.push_back({recipient.slotIndex, templateId, int(sender), p1, text ? text : ""});
    }
    // Fills the caller's array with the items the interface is said to have open; by default all
    // entries are null and nothing is held.
    void HeldItems(NewsItem* (&items)[kHeldNewsItems]) override {
        for (int i = 0; i < kHeldNewsItems; ++i) items[i] = held[i];
    }
    std::vector<std::uint32_t> Templates() const {
        std::vector<std::uint32_t> out;
        for (const Delivered& d : delivered) out.push_back(d.templateId);
        return out;
    }
    std::vector<Delivered> delivered;
    NewsItem* held[kHeldNewsItems] = {};
};

struct Posted {
    std::uint32_t code;
    std::uint32_t a0, a1, a2;
    std::string payload;
    // Memberwise equality lets a whole queue be compared with an expected vector, which checks
    // order and payload at once.
    bool operator==(const Posted&) const = default;
};

class DiplomacyPassTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        // The overrides are built here and not as plain members, so that they come into force
        // after the base fixture is set up. They refer to `judge` and `recorder`, which must
        // outlive them.
        judge_ = std::make_unique<ScopedDiplomacyPassServices>(judge);
        news_ = std::make_unique<ScopedNewsServices>(recorder);
        // The four action kinds are the responses a mail of this template offers. The pass tells
        // an offer from a cancellation by the template, so a mail needs a registered one to be
        // acted on.
        AddTemplate(kOfferMail, kOfferSummary, {12, 13, 14, 57});
        AddTemplate(kNewsReply, kOfferSummary, {12, 13, 14, 57});
        AddTemplate(kCancelRequest, 1, {0, 35, 0, 0});
        // The action code ends up as the third argument of the command that cancels all treaties.
        AddTemplate(kBreakOff, 1, {36, 0, 0, 0}).actionCode = kLinkedNews;
        AddTemplate(kPlainMail, 1, {0, 0, 0, 0});
        // Expiry dates are counted from this day: offers built here run to 2450015, counter-offers
        // to 2450030.
        world().simulation.currentDate = 2450000;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, and before the base fixture takes its world down.
        news_.reset();
        judge_.reset();
        AiTest::TearDown();
    }

    static constexpr std::uint8_t kOfferSummary = 20;
    // Registers the template in the world under its id, replacing one already there, and returns
    // it so that a caller can set further fields. The id is narrowed to 16 bits, so it must stay
    // below 65536.
    NewsTemplate& AddTemplate(std::uint32_t id, std::uint8_t textAction, std::array<std::uint8_t, 4> responses) {
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = std::uint16_t(id);
        t->flags = NewsTemplate::emailFlag;
        t->category = 1;
        t->textAction = textAction;
        std::copy(responses.begin(), responses.end(), t->actionKinds);
        world().newsTemplates[id] = t;
        return *t;
    }

    // The text of an offer from `proposer` to region 1 that offers `money` (the judge's key).
    std::string OfferText(int proposer, float money, bool reply = false) {
        DiplomacyOffer offer;
        offer.receiverSlot = 1;
        offer.proposerSlot = std::uint8_t(proposer);
        offer.state = 3;
        offer.expiryDate = world().simulation.currentDate + 15;
        // Marks the text as an answer to an earlier offer; such a reply is refused where a first
        // offer would be countered.
        if (reply) offer.offerFlags |= DiplomacyOffer::incomingFlag;
        AddOfferTradeLine(offer.offered, money, 1, false, 0);
        return offer.WriteText();
    }
    // A mail put at the head of region `slot`'s inbox (the newest).
    NewsItem* Mail(std::uint32_t templateId, int sender, const std::string& text = "", std::uint32_t p0 = 0,
                   std::uint32_t p1 = 0, int slot = 1) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = templateId;
        item->sender = std::uint8_t(sender);
        item->recipient = std::uint8_t(slot);
        item->newsFlags = NewsItem::emailFlag;
        item->params[0] = p0;
        item->params[1] = p1;
        // The item gets its own copy of the text, since the string passed in may be a temporary.
        // Without text the pointer stays as Init left it.
        if (!text.empty()) item->attachedText = StrDup(text.c_str());
        world().regionNews[slot].PushFront(item);
        return item;
    }
    NewsItem* Offer(int proposer, float money, bool reply = false) {
        return Mail(kOfferMail, proposer, OfferText(proposer, money, reply));
    }
    // Lists the items in inbox order, newest first. The pointers are good for comparing identity;
    // after a pass has consumed an item its old pointer must not be followed.
    std::vector<NewsItem*> Inbox(int slot = 1) {
        std::vector<NewsItem*> out;
        for (NewsItem* item : world().regionNews[slot]) out.push_back(item);
        return out;
    }
    // Reads the queue without emptying it, so commands from an earlier pass are still there on the
    // next call unless the test clears them.
    std::vector<Posted> Commands() {
        std::vector<Posted> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            out.push_back({c.code, c.args[0], c.args[1], c.args[2], c.PayloadText()});
        }
        return out;
    }
    void Human(int slot) { world().RegionAtSlot(slot)->regionType = kRegionHuman; }
    const AiActivityCounts& Tally() { return world().aiActivity[1]; }

    ScriptedJudge judge;
    RecordingNews recorder;

private:
    std::unique_ptr<ScopedDiplomacyPassServices> judge_;
    std::unique_ptr<ScopedNewsServices> news_;
};

// Both offers would be accepted on their score. The newer one is met first, and once it is
// accepted slot 2 is in offerAcceptedFrom, so the older one stays in the inbox without being
// judged.
TEST_F(DiplomacyPassTest, AnAcceptedOfferHoldsBackTheProposersOlderOneUntilTheNextDay) {
    judge.script[1.0f] = {0.5f};
    judge.script[2.0f] = {0.5f};
    NewsItem* older = Offer(2, 1.0f);
    const std::string newerText = OfferText(2, 2.0f);
    Mail(kOfferMail, 2, newerText);
    AiPlayer::ConductDiplomacy(*region);
    EXPECT_EQ(Inbox(), std::vector<NewsItem*>{older});
    EXPECT_EQ(judge.evaluated, 1);
    EXPECT_EQ(Commands(), (std::vector<Posted>{{CMD_EXECUTE_OFFER, 2, 0, 0, newerText}}));
    // The text travels with its terminating zero, as every text payload does.
    EXPECT_EQ(world().commandQueue.Head()->command->payloadSize, newerText.size() + 1);
    EXPECT_TRUE(region->offerAcceptedFrom.Has(2));
    EXPECT_EQ(Tally().offersAccepted, 1);

    // The next day (the daily reset clears the set) the older offer is answered.
    region->offerAcceptedFrom = SlotSet{};
    AiPlayer::ConductDiplomacy(*region);
    EXPECT_TRUE(Inbox().empty());
    // One command from each day, as the queue was not cleared in between.
    EXPECT_EQ(Commands().size(), 2u);
}

// The newer offer (money 2) is turned down first, once for reason 3 and once with a counter-offer
// for -0.5. Neither adds the proposer to offerAcceptedFrom, so the older offer (money 1) is still
// judged and accepted: two evaluations but a single command.
TEST_F(DiplomacyPassTest, ARefusedOrCounteredOfferLetsTheProposersOtherOneBeAnsweredInTheSamePass) {
    for (const Verdict first : {Verdict{-2.0f, 3}, Verdict{-0.5f}}) {
        SCOPED_TRACE(first.reason);
        Human(2);
        judge.script[1.0f] = {0.5f};
        judge.script[2.0f] = first;
        Offer(2, 1.0f);
        Offer(2, 2.0f);
        AiPlayer::ConductDiplomacy(*region);
        EXPECT_TRUE(Inbox().empty());
        EXPECT_EQ(judge.evaluated, 2);
        ASSERT_EQ(Commands().size(), 1u);
        EXPECT_EQ(Commands()[0].code, CMD_EXECUTE_OFFER);
        ASSERT_FALSE(recorder.delivered.empty());
        // Only the first item is checked, because reason 3 sends a second one that explains the
        // refusal.
        EXPECT_EQ(recorder.delivered[0].templateId, first.reason ? kOfferRefusedNews : kNewsReply);
        // The next verdict starts from a clean slate; with slot 2 still in the accepted set its
        // offers would be held back.
        recorder.delivered.clear();
        ClearCommandList(world().commandQueue);
        judge.evaluated = 0;
        region->offerAcceptedFrom = SlotSet{};
    }
}

// Each row is one offer from slot 2 and the answer expected. The rows fix the order of the tests:
// a master is accepted whatever the verdict, then a reason refuses, then the score decides. A
// human must score above 0, a computer region passes at -0.1 and fails at -0.2. What fails on
// score is countered, unless the offer is itself a reply or asks for money.
TEST_F(DiplomacyPassTest, WhoProposesAndHowTheOfferScoresDecideTheAnswer) {
    struct Case {
        const char* name;
        bool human;
        bool master;
        bool reply;
        Verdict verdict;
        // Reasons 2, 3, 6 and 8 add a second item that explains the refusal; 1, 5 and 7 send the
        // refusal alone.
        std::vector<std::uint32_t> news;  // delivered to the proposer, in order
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"master, reason and bad score", false, true, false, {-2.0f, 6}, {}, true},
        {"computer, just below 0", false, false, false, {-0.1f}, {}, true},
        {"human, just below 0: countered", true, false, false, {-0.1f}, {kNewsReply}, false},
        {"computer, below -0.15: countered", false, false, false, {-0.2f}, {kNewsReply}, false},
        {"human, 0: countered", true, false, false, {0.0f}, {kNewsReply}, false},
        {"a reply is never countered", true, false, true, {-0.1f}, {kOfferRefusedNews}, false},
        {"money asked: refused", true, false, false, {-0.1f, 0, 0.0f, false, 0.0f, 5.0f}, {kOfferRefusedNews}, false},
        {"reason 1", true, false, false, {-2.0f, 1}, {kOfferRefusedNews}, false},
        {"reason 5", false, false, false, {-2.0f, 5}, {kOfferRefusedNews}, false},
        {"reason 7", true, false, false, {-2.0f, 7}, {kOfferRefusedNews}, false},
        {"reason 2", true, false, false, {-2.0f, 2}, {kOfferRefusedNews, 496}, false},
        {"reason 3", true, false, false, {-2.0f, 3}, {kOfferRefusedNews, 493}, false},
        {"reason 6", true, false, false, {-2.0f, 6}, {kOfferRefusedNews, 495}, false},
        {"reason 8", true, false, false, {-2.0f, 8}, {kOfferRefusedNews, 497}, false},
    };
    Region* proposer = world().RegionAtSlot(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proposer->regionType = c.human ? kRegionHuman : kRegionComputer;
        // Written for every row, so the master from the first row does not linger and force the
        // later ones to be accepted.
        region->parentregion = c.master ? proposer->regionId : 0;
        judge.script[1.0f] = c.verdict;
        // Kept for the comparison below: the refusal has to carry the very text that was sent.
        const std::string text = OfferText(2, 1.0f, c.reply);
        Mail(kOfferMail, 2, text);
        recorder.delivered.clear();
        ClearCommandList(world().commandQueue);
        region->offerAcceptedFrom = SlotSet{};
        AiPlayer::ConductDiplomacy(*region);
        EXPECT_TRUE(Inbox().empty());
        EXPECT_EQ(recorder.Templates(), c.news);
        EXPECT_EQ(Commands().size(), c.accepted ? 1u : 0u);
        if (!c.news.empty() && c.news[0] == kOfferRefusedNews) {
            // The refusal goes to the proposer about itself, with the offer and the refuser's slot.
            const Delivered& refusal = recorder.delivered[0];
            EXPECT_EQ(refusal.to, 2);
            EXPECT_EQ(refusal.subject, 2);
            EXPECT_EQ(refusal.p1, 1u);
            EXPECT_EQ(refusal.text, text);
            if (c.news.size() > 1) {
                // The explaining item is about the refuser, slot 1, while the refusal before it is
                // about the proposer.
                EXPECT_EQ(recorder.delivered[1].subject, 1);
            }
        }
    }
}

TEST_F(DiplomacyPassTest, ACounterOfferTurnsTheOfferRoundAndAsksAtLeastAMillionForThirtyDays) {
    Region* proposer = world().RegionAtSlot(2);
    Human(2);
    proposer->gdp = 1.0e12f;
    // A war with slot 1 on the proposer's side is what the counter-offer's atWarFlag is checked
    // against.
    proposer->confirmedState.atWarSet.Add(1);
    struct Case {
        Verdict verdict;
        float demand;
    };
    // (0.5 + 0.01) x 1e12 x 0.002 x (0.5 - (-0.5)) = 1.02e9, on top of the shortfall.
    for (const Case& c : {Case{{-0.5f, 0, 20.0f}, 1.0e6f}, Case{{-0.5f, 0, 3.0e6f}, 3.0e6f},
                          Case{{-0.5f, 0, 1.0e6f, true, 0.5f}, 1.0e6f + 1.02e9f}}) {
        SCOPED_TRACE(c.demand);
        judge.script[1.0f] = c.verdict;
        Offer(2, 1.0f);
        recorder.delivered.clear();
        AiPlayer::ConductDiplomacy(*region);
        ASSERT_EQ(recorder.delivered.size(), 1u);
        const Delivered& answer = recorder.delivered[0];
        EXPECT_EQ(answer.templateId, kNewsReply);
        EXPECT_EQ(answer.to, 2);
        EXPECT_EQ(answer.subject, 1);
        EXPECT_EQ(answer.p1, 1u);
        DiplomacyOffer counter;
        // Reading the text back checks what the proposer would receive, not just what was put in.
        counter.ReadText(answer.text.c_str(), 0);
        EXPECT_EQ(counter.proposerSlot, 1);
        EXPECT_EQ(counter.receiverSlot, 2);
        EXPECT_EQ(counter.sentDate, world().simulation.currentDate);
        EXPECT_EQ(counter.expiryDate, world().simulation.currentDate + 30);
        EXPECT_EQ(counter.state, 3);
        EXPECT_TRUE(counter.offerFlags & DiplomacyOffer::incomingFlag);
        EXPECT_TRUE(counter.offerFlags & DiplomacyOffer::atWarFlag);
        // The offered money is now asked of the proposer, and the demand comes after it.
        ASSERT_EQ(counter.requested.tradeItems.Count(), 2);
        EXPECT_EQ(static_cast<TradeItem*>(RecordAddress(counter.requested.tradeItems.At(0)))->payment, 1.0f);
        // The margin is relative because floats near 1e9 are 64 apart. For 1.021e9 it is about
        // 10,000, still far too small to hide a missing million.
        EXPECT_NEAR(static_cast<TradeItem*>(RecordAddress(counter.requested.tradeItems.At(1)))->payment, c.demand,
                    c.demand * 1e-5f);
        EXPECT_TRUE(counter.offered.tradeItems.IsEmpty());
    }
    // The tallies are not reset between cases, so three rounds give 3. A counter-offer counts as
    // an offer made as well.
    EXPECT_EQ(Tally().offersCountered, 3);
    EXPECT_EQ(Tally().offersMade, 3);
}

// Calls the chooser directly with reason 4, whose news depends on relations. The first row also
// has a negative civilian relation, so it shows 494 winning over 490. The last two rows differ
// only in worldRelations, 0.4 against 0.5, and that alone switches 491 to 492.
TEST_F(DiplomacyPassTest, TheReasonForATreatyRefusalFollowsHowTheRefuserSeesTheProposer) {
    Region* proposer = world().RegionAtSlot(2);
    struct Case {
        float rel, civilian, grievance, integrity, opinion;
        std::uint32_t news;
    };
    for (const Case& c : {Case{-1.0f, -0.5f, 0.6f, 1.0f, 1.0f, 494}, Case{0.0f, -0.1f, 0.0f, 1.0f, 1.0f, 490},
                          Case{0.0f, 0.0f, 0.0f, 0.5f, 0.4f, 491}, Case{0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 492}}) {
        SCOPED_TRACE(c.news);
        region->relation[2] = c.rel;
        region->civilianRelation[2] = c.civilian;
        region->grievance[2] = c.grievance;
        proposer->treatyintegrity = c.integrity;
        proposer->worldRelations = c.opinion;
        EXPECT_EQ(RefusalReasonNews(*region, *proposer, 4), c.news);
    }
    // Numbers outside the known reasons give 0, meaning there is no news to send.
    EXPECT_EQ(RefusalReasonNews(*region, *proposer, 9), 0u);
    EXPECT_EQ(RefusalReasonNews(*region, *proposer, -1), 0u);
}

TEST_F(DiplomacyPassTest, CancellationRequestsAndBreakOffsPostTheirCommandsAndOtherMailIsConsumed) {
    // The two parameters, 3 and 12, become the first two arguments of the treaty cancellation; the
    // third is the region's own slot.
    Mail(kCancelRequest, 3, "", 3, 12);
    Mail(kBreakOff, 2, "", 2);
    Mail(kPlainMail, 2);
    Mail(999, 2);                                  // no template
    Mail(kOfferMail, 7, OfferText(7, 1.0f));      // slot 7 holds no region
    world().RegionAtSlot(3)->regionType = kRegionDefunct;
    Mail(kOfferMail, 3, OfferText(3, 1.0f));      // a defunct proposer
    // The offer is complete apart from this flag, so the flag alone keeps it from the judge.
    Offer(2, 1.0f)->newsFlags &= ~NewsItem::emailFlag;  // not an e-mail
    AiPlayer::ConductDiplomacy(*region);
    EXPECT_TRUE(Inbox().empty());
    EXPECT_EQ(judge.evaluated, 0);
    EXPECT_TRUE(recorder.delivered.empty());
    // The walk goes from the newest item: the break-off before the request.
    EXPECT_EQ(Commands(), (std::vector<Posted>{{CMD_CANCEL_ALL_TREATIES, 2, 1, kLinkedNews, ""},
                                               {CMD_CANCEL_TRADE_WITH, 2, 1, 0, ""},
                                               {CMD_CANCEL_TREATY, 3, 12, 1, ""}}));
}

// An item on screen cannot be freed while the interface still points at it. The pass answers it,
// sets removedFlag and leaves it in the list; PruneInbox frees it once HeldItems no longer reports
// it.
TEST_F(DiplomacyPassTest, AnItemTheInterfaceHoldsIsFlaggedAndFreedByThePruneOnceLetGo) {
    world().localRegion = region;
    judge.script[1.0f] = {-2.0f, 1};
    NewsItem* held = Offer(2, 1.0f);
    recorder.held[2] = held;
    AiPlayer::ConductDiplomacy(*region);
    ASSERT_EQ(Inbox(), std::vector<NewsItem*>{held});
    EXPECT_TRUE(held->newsFlags & NewsItem::removedFlag);
    // Without the flag check this second pass would judge the same offer again and send a second
    // refusal.
    AiPlayer::ConductDiplomacy(*region);
    EXPECT_EQ(judge.evaluated, 1) << "a flagged item is skipped";

    region->PruneInbox();
    EXPECT_EQ(Inbox().size(), 1u) << "still held";
    recorder.held[2] = nullptr;
    region->PruneInbox();
    EXPECT_TRUE(Inbox().empty());
}

// A defunct region answers nothing: both mails stay in the list, marked for the prune, with no
// evaluation and no command.
TEST_F(DiplomacyPassTest, ADefunctRegionsInboxIsOnlyFlagged) {
    region->regionType = kRegionDefunct;
    Offer(2, 1.0f);
    Mail(kCancelRequest, 3, "", 3, 12);
    AiPlayer::ConductDiplomacy(*region);
    ASSERT_EQ(Inbox().size(), 2u);
    for (NewsItem* item : Inbox()) EXPECT_TRUE(item->newsFlags & NewsItem::removedFlag);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(judge.evaluated, 0);
}

}  // namespace
}  // namespace vt::test
