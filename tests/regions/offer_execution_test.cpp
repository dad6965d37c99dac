// Carrying out accepted offers: refusals, the dry runs and their news, what each kind of item
// moves, and contracts.
#include "regions/offer_execution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "sim/game_command.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/game_date.h"
#include "world/map_file.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint32_t kPeace = 4;
constexpr std::uint32_t kPlain = 20;
constexpr std::uint16_t kTanks = 2;
// The simulation's date and the expiry date set by Offer() both start from this value, so an offer
// is on its last valid day until a test moves the clock.
constexpr std::uint32_t kToday = 2451600;

// News as "template:recipient:p1:p2".
class NewsLog final : public AreaNews {
public:
    // News arrives through two calls whose parameters come in different orders. Both are cut down
    // to the same four fields, so one expected list covers either path.
    void Posted(Region& recipient, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t, std::uint32_t) override {
        Note(templateId, recipient, p1, p2);
    }
    void CreateNewsItem(Region& recipient, std::uint32_t, std::uint32_t templateId, std::uint32_t, const char*,
                        std::uint32_t p1, std::uint32_t p2, std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t,
                        std::uint32_t) override {
        Note(templateId, recipient, p1, p2);
    }
    void Note(std::uint32_t id, const Region& r, std::uint32_t p1, std::uint32_t p2) {
        // Other templates are dropped, so a test can compare the whole list exactly without naming
        // unrelated news. A call with 403, region 1, 2 and 2 is kept as "403:1:2:2". An empty list
        // therefore means only that none of these templates was posted.
        if (id == 165 || id == 166 || (id >= 400 && id <= 405) || id == 981)
            items.push_back(std::to_string(id) + ":" + std::to_string(r.slotIndex) + ":" + std::to_string(p1) + ":" +
                            std::to_string(p2));
    }
    std::vector<std::string> items;
};

// Units change hands and the judgement of the relation effect is fixed.
class Handover final : public OfferExecutionServices {
public:
    // The request is recorded and the unit itself is left alone, so tests must look at this list
    // and not at the unit's owner.
    void ChangeUnitOwner(Unit& unit, std::uint8_t slot) override { owners.push_back({unit.unitId, slot}); }
    void GiveStrengthToRegion(Unit& unit, std::uint8_t slot, std::int32_t n) override {
        strength.push_back({unit.unitId, slot, n});
    }
    float ValueReceivedHalf(Region&, DiplomacyOffer&) override { return value; }
    float EvaluateOffer(Region&, DiplomacyOffer&) override { return judgement; }
    struct Owner {
        std::uint32_t id;
        std::uint8_t slot;
    };
    struct Strength {
        std::uint32_t id;
        std::uint8_t slot;
        std::int32_t n;
    };
    std::vector<Owner> owners;
    std::vector<Strength> strength;
    // Both figures are read when the overrides are called, so a test has to set them before
    // Accept().
    float value = 0.0f;
    float judgement = 0.0f;
};

// The world organisation (0) and regions 1 (proposer), 2 (acceptor) and 3; a 6 x 6 map of region 1.
class OfferExecutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // A fatal failure in SetUp makes gtest skip the test body, so the hex loop below and the
        // tests never index a map that was not made.
        ASSERT_EQ(NewMapOfSize(*world_, 6, 6), 0);
        for (int slot = 0; slot <= 3; ++slot) {
            Region* r = PlaceRegion(*world_, slot);
            r->regionType = kRegionComputer;
            // The common baseline for the sums in the tests: a payment of 100 from region 1 to
            // region 2 must leave 4900 and 5100.
            r->treasury = 5000.0f;
            r->gdp = 1500.0f;
        }
        // The acceptor is the local region. The pointer here and localSlot below name the same
        // region and have to be changed together.
        world_->localRegion = world_->regionsBySlot[2];
        sim().regionCount = 3;
        sim().localSlot = 2;
        sim().currentDate = kToday;
        sim().techCount = 8;
        sim().unitClassCount = 4;
        for (int t = 1; t < 8; ++t) world_->techs[t].defined = 1;
        for (const std::uint32_t type : {kPeace, kPlain}) {
            world_->treatyTypes[type].name = StrDup("treaty");
            world_->treatyTypes[type].weight = 1.0f;
        }
        UnitClass& tanks = world_->unitClasses[kTanks];
        tanks.name = StrDup("Tanks");
        tanks.baseQuantity = 1;
        // Region 1 starts with the whole map, so a hex that a test does not reassign is the
        // proposer's to give.
        for (std::int32_t h = 0; h < world_->HexCount(); ++h) world_->hexes[h].ownerSlot = 1;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Simulation& sim() { return world_->simulation; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    // An offer from `proposer` to region 2, open until today.
    DiplomacyOffer& Offer(std::uint8_t proposer = 1) {
        // Assigning a new offer destroys the previous one, so a reference from an earlier call
        // dangles afterwards and nothing from the old halves carries over.
        offer_ = std::make_unique<DiplomacyOffer>();
        offer_->proposerSlot = proposer;
        offer_->receiverSlot = 2;
        offer_->expiryDate = kToday;
        return *offer_;
    }
    static TradeItem& AddLine(OfferHalf& half, float payment, std::uint8_t frequency = 0, std::int16_t count = 0) {
        TradeItem* line = NewRecord<TradeItem>();
        line->payment = payment;
        line->frequency = frequency;
        line->count = count;
        // The half stores an offset to the record, not a pointer. The returned reference lets a
        // test fill in further fields, such as itemId or itemFlags, before Accept() writes the
        // text.
        half.tradeItems.Push(RecordOffset(line));
        return *line;
    }
    Unit* InReserve(std::uint8_t owner) {
        Unit* unit = R(owner).CreateUnit(true, 0, kTanks, 1.0f, 0, 0);
        if (!unit) return nullptr;
        // This order state is what makes the unit count as a reserve; a test that sets it back to
        // 0 gets a unit that cannot be handed over.
        unit->confirmedOrder.orderState = kOrderStateInactive;
        return unit;
    }
    // Region 2 accepts: the text as the proposer wrote it.
    void Accept(std::uint8_t proposer = 1) {
        ScopedNewsServices useNews(news_);
        ScopedOfferExecutionServices useHandover(handover_);
        // The offer is turned into text and read back by ExecuteOffer, so a field that the text
        // does not carry has no effect here. The proposer is also passed separately, which lets a
        // test make the two disagree.
        const std::string text = offer_->WriteText();
        R(2).ExecuteOffer(0x02000001, proposer, text.c_str(), 0);
    }

    std::unique_ptr<World> world_;
    std::unique_ptr<DiplomacyOffer> offer_;
    NewsLog news_;
    Handover handover_;
};

TEST_F(OfferExecutionTest, WarRefusesOnlyOffersSentInPeace) {
    // Only the acceptor's own war set is filled, and that alone is enough for the refusal.
    R(2).confirmedState.atWarSet.Add(1);
    Offer().offered.treaties[kPlain] = 1;
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"166:2:1:0"}));
    EXPECT_FALSE(R(1).confirmedState.treatySets[kPlain].Has(2));

    news_.items.clear();
    // The flag says the offer was already sent in wartime, so the same war no longer blocks it.
    // Both sides then get template 402, the acceptor first.
    Offer().offerFlags |= DiplomacyOffer::atWarFlag;
    offer_->offered.treaties[kPlain] = 1;
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"402:2:1:0", "402:1:2:0"}));
    EXPECT_TRUE(R(1).confirmedState.treatySets[kPlain].Has(2));
}

TEST_F(OfferExecutionTest, AnOfferRunsOnItsExpiryDayAndLapsesTheDayAfter) {
    Offer();
    AddLine(offer_->offered, 100.0f);
    // One day past expiry the offer is refused with template 165 and no money moves. The same
    // offer object is accepted again below, with only the clock set back.
    sim().currentDate = kToday + 1;
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"165:2:1:0"}));
    EXPECT_EQ(R(2).treasury, 5000.0f);
    sim().currentDate = kToday;
    news_.items.clear();
    Accept();
    EXPECT_EQ(R(2).treasury, 5100.0f);
    EXPECT_EQ(R(1).treasury, 4900.0f);
}

TEST_F(OfferExecutionTest, AHalfThatCannotBeDeliveredStopsBothAndEachSideIsTold) {
    // One short of the 1000 offered, so the proposer's half fails its dry run.
    R(1).treasury = 999.0f;
    Offer();
    AddLine(offer_->offered, 1000.0f);
    // Region 2 could deliver this treaty. It must still not come about, because both halves are
    // tried before either is carried out.
    offer_->requested.treaties[kPlain] = 1;
    Accept();
    // The side whose half fails gets 403 with the reason code last, and the other side gets 404
    // with 0. Region 2 is told first in either case.
    EXPECT_EQ(news_.items, (std::vector<std::string>{"404:2:1:0", "403:1:2:2"}));
    EXPECT_EQ(R(1).treasury, 999.0f);
    EXPECT_FALSE(R(2).confirmedState.treatySets[kPlain].Has(1));

    // The acceptor's own treaty already holds: code 1 is the acceptor's.
    news_.items.clear();
    // With the money back, the offered half passes and the only failure left is the requested
    // treaty, so 403 now goes to region 2.
    R(1).treasury = 5000.0f;
    R(2).confirmedState.treatySets[kPlain].Add(1);
    Offer();
    AddLine(offer_->offered, 1000.0f);
    offer_->requested.treaties[kPlain] = 1;
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"403:2:1:1", "404:1:2:0"}));
    EXPECT_EQ(R(1).treasury, 5000.0f);
}

TEST_F(OfferExecutionTest, AnAcceptanceCommandTellsBothSidesTooWhenAHalfFails) {
    R(1).treasury = 999.0f;
    Offer();
    AddLine(offer_->offered, 1000.0f);
    const std::string text = offer_->WriteText();
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t(CMD_EXECUTE_OFFER), std::uint8_t(2));
    command->args[0] = 1;
    // The extra byte carries the terminating zero of the text into the payload.
    command->SetPayload(text.c_str(), std::uint32_t(text.size() + 1));
    {
        ScopedNewsServices useNews(news_);
        GameCommand::Execute(command, false);
        // Executing with false must post none of the logged news; the same command run with true
        // reports the failure to both sides.
        EXPECT_TRUE(news_.items.empty());
        GameCommand::Execute(command, true);
    }
    GameCommand::Destroy(command);
    EXPECT_EQ(news_.items, (std::vector<std::string>{"404:2:1:0", "403:1:2:2"}));
}

TEST_F(OfferExecutionTest, TheWorldOrganisationNeverFailsForMoneyGoodsTechsOrDesigns) {
    R(0).treasury = 0.0f;
    Offer(0);
    AddLine(offer_->offered, 250.0f);
    TradeItem& goods = AddLine(offer_->offered, 40.0f);
    // The flag turns the amount from money into a quantity of goods: 40 arrives as stock of
    // product 3, and the treasury grows by the 250 of the other line alone.
    goods.itemFlags = TradeItem::productLineFlag;
    goods.product = 3;
    offer_->offered.techs.Push(5);
    offer_->offered.unitClasses.Push(kTanks);
    Accept(0);
    EXPECT_EQ(R(2).treasury, 5250.0f);
    EXPECT_EQ(R(2).productRecords[3].stock, 40.0f);
    EXPECT_TRUE(world_->techs[5].knownBy.Has(2));
    EXPECT_TRUE(world_->unitClasses[kTanks].knownBy.Has(2));

    // Region 1 does not know tech 6: code 4 to region 1.
    news_.items.clear();
    Offer().offered.techs.Push(6);
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"404:2:1:0", "403:1:2:4"}));
    EXPECT_FALSE(world_->techs[6].knownBy.Has(2));
}

TEST_F(OfferExecutionTest, RecurringLinesLeaveAContractNumberedByTheWorldOrganisation) {
    Offer();
    AddLine(offer_->offered, 10.0f, 3, 1);   // once only
    AddLine(offer_->offered, 20.0f, 3, 12);  // monthly, twelve times
    // The next contract takes serial 42, which is combined with 0x800000 to give the id checked
    // below.
    R(0).objectIdSerial = 41;
    Accept();
    // Both lines pay at once, 10 + 20. The single payment is then used up and leaves no contract,
    // while the other keeps 11 of its 12 payments.
    EXPECT_EQ(R(2).treasury, 5030.0f);
    ASSERT_EQ(world_->tradeItems.Count(), 1);
    const TradeItem& contract = *world_->tradeItems.Head();
    EXPECT_EQ(contract.count, 11);
    EXPECT_EQ(contract.initialCount, 12);
    EXPECT_EQ(contract.payerSlot, 1);
    EXPECT_EQ(contract.payeeSlot, 2);
    EXPECT_EQ(contract.itemId, 0x800000u | 42u);
    EXPECT_EQ(contract.startDate, kToday);
    EXPECT_EQ(contract.scheduleDay, GameDate(kToday).day);

    // Its end can be offered back by either side, and ends it.
    Offer();
    // A line carrying the id of an existing contract asks for that contract to end. Here it stands
    // in the requested half, so the payee gives it up.
    AddLine(offer_->requested, 0.0f).itemId = contract.itemId;
    Accept();
    EXPECT_EQ(contract.kind, TradeItem::kDead);

    // Once the serial has run out, the payment moves but no contract is made.
    R(0).objectIdSerial = 0x7FFFFF;
    Offer();
    AddLine(offer_->offered, 20.0f, 3, 12);
    Accept();
    // The one entry is the contract ended above: it is marked dead but stays in the list, which
    // also keeps the reference to it usable.
    EXPECT_EQ(world_->tradeItems.Count(), 1);
}

TEST_F(OfferExecutionTest, ContractsOfOtherRegionsCannotBeEndedByAnOffer) {
    TradeItem* foreign = NewRecord<TradeItem>();
    foreign->itemId = 0x3000005;
    foreign->payerSlot = 1;
    // Region 1 is a party to this contract, but its partner is region 3 and not the acceptor, so
    // the offered half fails with code 2.
    foreign->payeeSlot = 3;
    world_->tradeItems.PushBack(foreign);
    Offer();
    AddLine(offer_->offered, 0.0f).itemId = foreign->itemId;
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"404:2:1:0", "403:1:2:2"}));
    EXPECT_EQ(foreign->kind, TradeItem::kContract);
}

TEST_F(OfferExecutionTest, OnlyCompleteReserveUnitsOfTheGiverChangeHands) {
    Unit* reserve = InReserve(1);
    Unit* active = InReserve(1);
    ASSERT_TRUE(reserve && active);
    active->confirmedOrder.orderState = 0;
    Offer().offered.units.Push(UnitHandle::Of(active).value());
    // Units and quantities are parallel lists, so each unit pushed needs its own entry here. For
    // this kind of unit 0 goes with handing over the whole unit.
    offer_->offered.quantities.Push(0);
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"404:2:1:0", "403:1:2:6"}));
    EXPECT_TRUE(handover_.owners.empty());

    Offer().offered.units.Push(UnitHandle::Of(reserve).value());
    offer_->offered.quantities.Push(0);
    Accept();
    // Exactly one transfer also shows that the refused offer before it left nothing behind.
    ASSERT_EQ(handover_.owners.size(), 1u);
    EXPECT_EQ(handover_.owners[0].id, reserve->unitId);
    EXPECT_EQ(handover_.owners[0].slot, 2);
}

TEST_F(OfferExecutionTest, HexesOfEitherSideChangeHandsAndAThirdRegionsFail) {
    // This hex already belongs to the acceptor. Listing it does no harm: the offer still goes
    // through and the hex keeps its owner.
    HexAt(*world_, 2, 2)->ownerSlot = 2;
    HexAt(*world_, 4, 1)->ownerSlot = 3;
    // Each bit of the mask switches on the list with the same index, so 0x2 goes with hexLists[1]
    // and 0x1 with hexLists[0].
    Offer().offered.hexListMask = 0x2;
    offer_->offered.hexLists[1].Push(HexCoord(2, 2).Packed());
    offer_->offered.hexLists[1].Push(HexCoord(1, 1).Packed());
    Accept();
    EXPECT_EQ(HexAt(*world_, 1, 1)->ownerSlot, 2);
    EXPECT_EQ(HexAt(*world_, 2, 2)->ownerSlot, 2);
    EXPECT_NE(std::find(news_.items.begin(), news_.items.end(), "981:2:1:2"), news_.items.end());

    news_.items.clear();
    Offer().offered.hexListMask = 0x1;
    offer_->offered.hexLists[0].Push(HexCoord(3, 3).Packed());
    // Region 3's hex comes second on purpose. The deliverable hex before it must stay with region
    // 1, so the list is checked in full before a hex moves.
    offer_->offered.hexLists[0].Push(HexCoord(4, 1).Packed());
    Accept();
    EXPECT_EQ(news_.items, (std::vector<std::string>{"404:2:1:0", "403:1:2:8"}));
    EXPECT_EQ(HexAt(*world_, 3, 3)->ownerSlot, 1);
}

TEST_F(OfferExecutionTest, ATextForOtherRegionsIsNotCarriedOut) {
    // The text names region 3 as receiver while region 2 carries it out. This mismatch, like the
    // wrong proposer below, ends without logged news or payment.
    Offer().receiverSlot = 3;
    AddLine(offer_->offered, 100.0f);
    Accept();
    Offer();
    AddLine(offer_->offered, 100.0f);
    Accept(3);  // region 3 claims region 1's offer
    EXPECT_TRUE(news_.items.empty());
    EXPECT_EQ(R(2).treasury, 5000.0f);
}

TEST_F(OfferExecutionTest, SendingStampsTheOfferAndMarksWarAsTheReceiverSeesIt) {
    sim().localSlot = 1;
    sim().minute = 777;
    // Sending looks at the pending state, whereas acceptance in the tests above depends on the
    // confirmed one.
    R(2).pendingState.atWarSet.Add(1);
    ScopedNewsServices useNews(news_);
    Offer().Send();
    EXPECT_EQ(offer_->sentDate, kToday);
    EXPECT_EQ(offer_->sentMinute, 777u);
    // Searching backwards from position 0 makes this a prefix test. The line starts with receiver
    // 2 and proposer 1, and 777 is the minute just stamped.
    EXPECT_EQ(std::string(StrGet(offer_->text)).rfind("DIPOFFER\n2, 1, 0, 0, 2451600, 777, 2451600, 0, 1\n", 0), 0u);
    R(2).pendingState.alliedSet.Add(1);  // an ally is never at war with it
    offer_->offerFlags |= DiplomacyOffer::incomingFlag;
    offer_->Send();
    // The war set still contains region 1, so the flag is off only because the alliance takes
    // precedence.
    EXPECT_FALSE(offer_->offerFlags & DiplomacyOffer::atWarFlag);
    EXPECT_EQ(news_.items, (std::vector<std::string>{"400:2:1:0", "405:2:1:0"}));
}

TEST_F(OfferExecutionTest, TheRelationEffectFollowsTheAcceptorsJudgement) {
    handover_.judgement = 0.5f;
    handover_.value = 2.02f;  // a = gdp / 1,500 = 1: x = 2.02, f = sqrt(2.02)
    // Both grievances start at 1 so that the reduction on each side can be measured.
    R(2).grievance[1] = 1.0f;
    R(1).grievance[2] = 1.0f;
    Offer();
    Accept();
    // About 1.5 x 1.4213 x 0.015 = 0.0320. The proposer's relation rises by that amount and each
    // grievance falls by half of it, to about 0.984.
    const float boost = 1.5f * std::sqrt(2.02f) * 0.015f;
    EXPECT_NEAR(R(1).relation[2], boost, 1e-5f);
    EXPECT_NEAR(R(1).grievance[2], 1.0f - boost * 0.5f, 1e-5f);
    EXPECT_NEAR(R(2).grievance[1], 1.0f - boost * 0.5f, 1e-5f);
}

}  // namespace
}  // namespace vt
