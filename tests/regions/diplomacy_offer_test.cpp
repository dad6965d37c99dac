// The offer record's operations and its text form.
#include "regions/diplomacy_offer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "regions/offer_text.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "support/region_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/map_file.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

// Checks how an offer's two halves take and drop items, and how the whole offer is written as text
// and read back. AddItem and RemoveItem consult the world's tech, treaty and unit tables, so the
// fixture fills small ones before a test touches the record. Text tests go through Written, which
// also hands the result to the strict parser, or feed hand-made text to ReadText. Trade lines are
// held as record offsets and have to be resolved with RecordAddress before use.
constexpr int kTechs = 12;
constexpr int kClasses = 8;
constexpr std::uint32_t kAncestor = 20;    // no parent
constexpr std::uint32_t kDescendant = 21;  // parent kAncestor
constexpr std::uint32_t kPeace = 4;
constexpr std::uint32_t kDesign = 3;       // needs tech 6
constexpr std::uint16_t kMissiles = 5;     // a unit class for the units of the tests

// Regions 1 (local) and 2; a small tech tree, a few designs and treaty types.
//   tech 5 needs 4 and 3; 4 needs 2; 3 (known to region 2) needs 1; 6 needs 7.
class OfferRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // A fatal failure here ends SetUp and keeps the test body from running on a world without
        // a map; TearDown still runs.
        ASSERT_EQ(NewMapOfSize(*world_, 6, 6), 0);
        for (int slot = 1; slot <= 2; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionHuman;
        world_->localRegion = world_->regionsBySlot[1];
        sim().regionCount = 2;
        sim().localSlot = 1;
        sim().techCount = kTechs;
        sim().unitClassCount = kClasses;
        // Techs 1 to 11 exist. Number 0 stays undefined because a prerequisite of 0 means that
        // there is none.
        for (int t = 1; t < kTechs; ++t) world_->techs[t].defined = 1;
        Prerequisites(5, 4, 3);
        Prerequisites(4, 2, 0);
        Prerequisites(3, 1, 0);
        Prerequisites(6, 7, 0);
        // Region 2 knows tech 3 and nothing else, which cuts the branch through 3 to 1 when
        // something is given to it.
        world_->techs[3].knownBy.Add(2);
        for (const std::uint32_t type : {1u, 3u, kPeace, 10u, kAncestor, kDescendant}) Treaty(type, 0);
        // Has to follow the loop, since Treaty writes a parent of 0 for each type it names.
        world_->treatyTypes[kDescendant].parent = std::uint8_t(kAncestor);
        UnitClass& design = world_->unitClasses[kDesign];
        design.name = StrDup("Lancer");
        design.baseQuantity = 1;
        design.prerequisites[0] = 6;
        UnitClass& missiles = world_->unitClasses[kMissiles];
        missiles.name = StrDup("Dart");
        missiles.baseQuantity = 10;
    }
    void TearDown() override {
        // The offer goes before the world, so its records are released while the world still
        // exists.
        offer_.reset();
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Simulation& sim() { return world_->simulation; }
    void Prerequisites(int t, int a, int b) {
        world_->techs[t].prerequisites[0] = std::int16_t(a);
        world_->techs[t].prerequisites[1] = std::int16_t(b);
    }
    void Treaty(std::uint32_t type, std::uint8_t parent) {
        world_->treatyTypes[type].name = StrDup(("treaty " + std::to_string(type)).c_str());
        world_->treatyTypes[type].parent = parent;
    }
    // Gives a unit of region 1 or null when CreateUnit refuses, so callers check the result before
    // they take a handle.
    Unit* MakeUnit(float strength) {
        Unit* unit = world_->regionsBySlot[1]->CreateUnit(true, 0, kMissiles, 1.0f, 0, 0);
        if (unit) unit->strength = strength;
        return unit;
    }
    static std::vector<std::uint32_t> Items(const OfferArray& a) {
        std::vector<std::uint32_t> v;
        for (std::int32_t i = 0; i < a.Count(); ++i) v.push_back(a.At(i));
        return v;
    }
    // Writes the text and checks that the executor's strict reader takes it whole.
    std::string Written(DiplomacyOffer& offer) {
        // The null check is an EXPECT followed by a return, because the fatal ASSERT macros cannot
        // be used in a function that returns a value.
        const char* text = offer.WriteText();
        EXPECT_NE(text, nullptr);
        if (!text) return {};
        EXPECT_EQ(std::strlen(text), std::size_t(offer.textLength));
        // Strictly less, because the terminating zero is not part of textLength: a capacity of
        // 4096 holds at most 4095 characters.
        EXPECT_LT(offer.textLength, offer.textCapacity);
        OfferText parsed;
        EXPECT_TRUE(ParseOfferText(text, parsed)) << text;
        return text;
    }

    std::unique_ptr<World> world_;
    // Built with the fixture, before SetUp has created a world, so constructing an empty offer
    // must not need one.
    std::unique_ptr<DiplomacyOffer> offer_ = std::make_unique<DiplomacyOffer>();
    OfferHalf& half() { return offer_->offered; }
};

// ---- The record ----

TEST_F(OfferRecordTest, TreatyItemsStoreEntryOrCancellationAndRefuseIndicesOutsideTheTable) {
    // A value of 1000 plus the type asks for cancellation: 1004 is treaty 4, stored as 1 with bit
    // 0x80 added. The plain 4 that follows replaces the byte, so the cancellation bit is gone.
    half().AddItem(OfferHalf::kItemTreaty, 1004, 2, false, false);
    EXPECT_EQ(half().treaties[4], 0x81);
    half().AddItem(OfferHalf::kItemTreaty, 4, 2, false, false);
    EXPECT_EQ(half().treaties[4], 1);
    // 999 and 1128 would name bytes past the 128 of the half.
    const std::uint8_t before[kOfferTreatySlots] = {};
    OfferHalf empty;
    // Both 1000 and 0 name treaty 0, which is refused as well, so byte 0 stays clear.
    for (const std::uint32_t value : {999u, 1128u, 1000u, 0u}) empty.AddItem(OfferHalf::kItemTreaty, value, 2, false, false);
    EXPECT_EQ(std::memcmp(empty.treaties, before, sizeof before), 0);
}

TEST_F(OfferRecordTest, ATechBringsTheChainTheReceiverLacks) {
    half().AddItem(OfferHalf::kItemTech, 5, 2, false, false);  // local gives to region 2
    // The walk goes down the first prerequisite before the second: 5, its 4, then 2 under 4.
    EXPECT_EQ(Items(half().techs), (std::vector<std::uint32_t>{5, 4, 2}));  // 3 is known, so is not 1
    // Tech 4 came in with 5, so adding it again leaves the count at three.
    half().AddItem(OfferHalf::kItemTech, 4, 2, false, false);
    EXPECT_EQ(half().techs.Count(), 3);

    // Given by region 2 to the local region, which knows nothing: the whole tree.
    OfferHalf received;
    // The fourth argument turns the direction round: region 2 gives and the local region receives,
    // so the local region's knowledge decides what is missing.
    received.AddItem(OfferHalf::kItemTech, 5, 2, true, false);
    EXPECT_EQ(Items(received.techs), (std::vector<std::uint32_t>{5, 4, 2, 3, 1}));

    OfferHalf design;
    // A design brings the tech it needs and that tech's own prerequisites, but is itself listed
    // among the unit classes.
    design.AddItem(OfferHalf::kItemUnitClass, kDesign, 2, false, false);
    EXPECT_EQ(Items(design.unitClasses), (std::vector<std::uint32_t>{kDesign}));
    EXPECT_EQ(Items(design.techs), (std::vector<std::uint32_t>{6, 7}));
}

TEST_F(OfferRecordTest, UnitsAndHexListsAreAddedOnce) {
    Unit* unit = MakeUnit(3.0f);
    ASSERT_NE(unit, nullptr);
    const std::uint32_t handle = UnitHandle::Of(unit).value();
    half().AddItem(OfferHalf::kItemUnit, handle, 2, false, false, 2);
    // The unit is already in the half, so the second call is dropped whole and the quantity stays
    // 2, not 7. Units and quantities run in parallel, and one must not grow without the other.
    half().AddItem(OfferHalf::kItemUnit, handle, 2, false, false, 7);
    EXPECT_EQ(Items(half().units), (std::vector<std::uint32_t>{handle}));
    EXPECT_EQ(Items(half().quantities), (std::vector<std::uint32_t>{2}));

    // Lists are numbered from 1 here, so 1 sets bit 0 and 4 sets bit 3, giving 0x9. The values 0,
    // 5 and 33 set no bit.
    for (const std::uint32_t list : {1u, 4u, 0u, 5u, 33u}) half().AddItem(OfferHalf::kItemHexList, list, 2, false, false);
    EXPECT_EQ(half().hexListMask, 0x9u);
}

TEST_F(OfferRecordTest, RemovingATechTakesItsDependantsAndAbsentItemsChangeNothing) {
    half().AddItem(OfferHalf::kItemUnitClass, kDesign, 2, false, false);  // techs 6, 7
    half().AddItem(OfferHalf::kItemTech, 5, 2, false, false);             // techs 5, 4, 2
    // Tech 9 exists in the table but not in the half, so its removal must leave the order and the
    // content alone.
    half().RemoveItem(OfferHalf::kRowTech, 9, false);
    EXPECT_EQ(Items(half().techs), (std::vector<std::uint32_t>{6, 7, 5, 4, 2}));

    // Removal climbs towards whatever needs the tech, while adding goes down to what the tech
    // needs. Leaving 6 or the design behind would offer something without its basis.
    half().RemoveItem(OfferHalf::kRowTech, 7, false);  // 6 needs 7, the design needs 6
    EXPECT_EQ(Items(half().techs), (std::vector<std::uint32_t>{5, 4, 2}));
    EXPECT_TRUE(half().unitClasses.IsEmpty());
    half().RemoveItem(OfferHalf::kRowTech, 2, false);  // 4 needs 2, 5 needs 4
    EXPECT_TRUE(half().techs.IsEmpty());
}

TEST_F(OfferRecordTest, AnAncestorInTheHalfClearsItsDescendant) {
    half().AddItem(OfferHalf::kItemTreaty, kAncestor, 2, false, true);
    // The ancestor already covers this treaty, so its own byte stays 0. Code that asks whether it
    // is part of the offer has to use HasTreatyOrAncestor and not read the byte.
    half().AddItem(OfferHalf::kItemTreaty, kDescendant, 2, false, true);
    EXPECT_EQ(half().treaties[kAncestor], 1);
    EXPECT_EQ(half().treaties[kDescendant], 0);
    EXPECT_TRUE(HasTreatyOrAncestor(half().treaties, int(kDescendant)));
}

TEST_F(OfferRecordTest, AncestorWalkEndsOnCyclesAndParentsOutsideTheTable) {
    // Types 30 and 31 name each other as parent, and 200 lies past the 128 treaty bytes. The walk
    // has to stop in both cases and answer no.
    world_->treatyTypes[30].parent = 31;
    world_->treatyTypes[31].parent = 30;
    world_->treatyTypes[32].parent = 200;
    std::uint8_t treaties[kOfferTreatySlots] = {};
    EXPECT_FALSE(HasTreatyOrAncestor(treaties, 30));
    EXPECT_FALSE(HasTreatyOrAncestor(treaties, 32));
    treaties[31] = 1;
    // The parent of 30 is now set, so the walk finds it in one step although the chain is a loop.
    EXPECT_TRUE(HasTreatyOrAncestor(treaties, 30));
}

TEST_F(OfferRecordTest, TradeLinesFromTheTemplateNeedAWholeAmountOrALiveId) {
    // AddItem takes the terms of a trade line from this scratch record, so the payment and the id
    // set here decide whether a line is accepted.
    TradeItem& template0 = world_->scratchTradeItems[0];
    template0.payment = 0.5f;
    half().AddItem(OfferHalf::kItemTradeLine, 3, 2, false, false);
    EXPECT_TRUE(half().tradeItems.IsEmpty());
    template0.payment = 1.0f;
    half().AddItem(OfferHalf::kItemTradeLine, 3, 2, false, false);   // product 3
    half().AddItem(OfferHalf::kItemTradeLine, 11, 2, false, false);  // money
    ASSERT_EQ(half().tradeItems.Count(), 2);
    // The array holds offsets, not pointers, so an entry is turned into an address before it is
    // read.
    const auto* goods = static_cast<const TradeItem*>(RecordAddress(half().tradeItems.At(0)));
    const auto* money = static_cast<const TradeItem*>(RecordAddress(half().tradeItems.At(1)));
    EXPECT_EQ(goods->itemFlags & TradeItem::productLineFlag, TradeItem::productLineFlag);
    EXPECT_EQ(goods->product, 3);
    EXPECT_EQ(money->itemFlags & TradeItem::productLineFlag, 0u);
    EXPECT_FALSE(goods->next);

    // A live contract's end is offered once.
    template0.itemId = 0x5000001;
    half().AddItem(OfferHalf::kItemTradeLine, 11, 2, false, false);
    half().AddItem(OfferHalf::kItemTradeLine, 11, 2, false, false);
    // The goods line, the money line and one line for the contract. Lines with the same live id
    // are matched by that id, so the second call adds nothing.
    EXPECT_EQ(half().tradeItems.Count(), 3);
    // A trade line is removed by its record offset, not by product or contract id.
    half().RemoveItem(OfferHalf::kRowMoneyLine, half().tradeItems.At(2), false);
    EXPECT_EQ(half().tradeItems.Count(), 2);
}

// ---- The text ----

TEST_F(OfferRecordTest, AnEmptyOfferWritesTheBareGrammar) {
    DiplomacyOffer& o = *offer_;
    o.receiverSlot = 2;
    o.proposerSlot = 1;
    o.state = 3;
    o.sentDate = 100;
    o.sentMinute = 200;
    o.expiryDate = 130;
    o.offerFlags = DiplomacyOffer::atWarFlag;
    // The header ends with the flags, where atWarFlag prints as 1. Each side then has six lists,
    // closed by -1 even when empty, and an absent message is written as an empty pair of quotes.
    EXPECT_EQ(Written(o),
              "DIPOFFER\n2, 1, 0, 3, 100, 200, 130, 0, 1\nITEMSOFFER\n-1\n-1\n-1\n-1\n-1\n-1\n"
              "ITEMSREQUEST\n-1\n-1\n-1\n-1\n-1\n-1\n\"\"\n");
    EXPECT_EQ(o.textCapacity, 4096);
}

TEST_F(OfferRecordTest, TheFixedTreatyProposalReadsBack) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "DIPOFFER\n%d,%d,0,3,0,0,0,0,0\nITEMSOFFER\n%d,%d\n-1\n-1\n-1\n-1\n-1\n-1\nITEMSREQUEST\n%d,%d\n-1\n-1\n"
                  "-1\n-1\n-1\n-1\n\n",
                  2, 1, 4, 1, 4, 1);
    offer_->ReadText(text, 0);
    EXPECT_EQ(offer_->receiverSlot, 2);
    EXPECT_EQ(offer_->proposerSlot, 1);
    EXPECT_EQ(offer_->state, 3);
    EXPECT_EQ(offer_->offered.treaties[kPeace], 1);
    EXPECT_EQ(offer_->requested.treaties[kPeace], 1);
    // The text ends in a blank line and not in quotes. The reader still makes a message of it, an
    // empty one, where a text that breaks off earlier leaves none.
    ASSERT_TRUE(offer_->message);
    EXPECT_STREQ(StrGet(offer_->message), "");
}

TEST_F(OfferRecordTest, ReadingWithSwapExchangesTheSidesAndMarksTheReply) {
    DiplomacyOffer o;
    o.receiverSlot = 2;
    o.proposerSlot = 1;
    o.expiryDate = 9;
    // In the text 0x81 appears in decimal, as the 129 searched for below.
    o.offered.treaties[kPeace] = 0x81;
    o.requested.treaties[10] = 1;
    o.message = StrDup("Let us end this");
    const std::string sent = Written(o);
    EXPECT_NE(sent.find("\n4, 129\n"), std::string::npos);

    offer_->ReadText(sent.c_str(), 1);
    EXPECT_EQ(offer_->offered.treaties[10], 1);
    EXPECT_EQ(offer_->requested.treaties[kPeace], 0x81);
    EXPECT_STREQ(StrGet(offer_->message), "Let us end this");
    const std::string answer = Written(*offer_);
    // A search with rfind from position 0 can match at the start alone, so this tests a prefix.
    // The slots have changed places and the third field, the reply mark, is now 1, while the
    // expiry date 9 is carried over.
    EXPECT_EQ(answer.rfind("DIPOFFER\n1, 2, 1, 0, 0, 0, 9, 0, 0\nITEMSOFFER\n10, 1\n-1\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("ITEMSREQUEST\n4, 129\n"), std::string::npos);
}

TEST_F(OfferRecordTest, UnitsTravelByIdWithTheirWholeStrengthAndPaymentsRoundToWholeNumbers) {
    Unit* unit = MakeUnit(12.7f);
    ASSERT_NE(unit, nullptr);
    offer_->offered.AddItem(OfferHalf::kItemUnit, UnitHandle::Of(unit).value(), 2, false, false);
    for (const float payment : {1234.4f, 1234.6f}) {
        TradeItem* line = NewRecord<TradeItem>();
        line->payment = payment;
        line->frequency = 3;
        line->count = 12;
        // Pushed straight into the array, so the checks that AddItem makes on the payment are not
        // involved.
        offer_->offered.tradeItems.Push(RecordOffset(line));
    }
    const std::string text = Written(*offer_);
    char unitLine[32];
    // The strength of 12.7 is cut to 12, while payments go to the nearest whole number: 1234.4
    // gives 1234 and 1234.6 gives 1235. The unit is named by its unitId because a handle is not
    // what the text carries.
    std::snprintf(unitLine, sizeof unitLine, "\n%u, 12\n", unit->unitId);
    EXPECT_NE(text.find(unitLine), std::string::npos) << text;

    DiplomacyOffer back;
    back.ReadText(text.c_str(), 0);
    ASSERT_EQ(back.offered.tradeItems.Count(), 2);
    EXPECT_EQ(static_cast<TradeItem*>(RecordAddress(back.offered.tradeItems.At(0)))->payment, 1234.0f);
    EXPECT_EQ(static_cast<TradeItem*>(RecordAddress(back.offered.tradeItems.At(1)))->payment, 1235.0f);
    EXPECT_EQ(static_cast<TradeItem*>(RecordAddress(back.offered.tradeItems.At(1)))->count, 12);
    ASSERT_EQ(back.offered.units.Count(), 1);
    // The reader looks the id up again and arrives at the same unit; the written strength comes
    // back as the quantity.
    EXPECT_EQ(UnitHandle::FromValue(back.offered.units.At(0)).get(), unit);
    EXPECT_EQ(back.offered.quantities.At(0), 12u);
}

TEST_F(OfferRecordTest, LongTextsGrowInWholeStepsAndNeverOverrun) {
    // Pushing directly allows repeats, which AddItem would refuse. Every tech takes at least two
    // characters, so 5,000 of them need over 10,000 and force the buffer to grow more than once.
    for (int i = 0; i < 5000; ++i) offer_->offered.techs.Push(std::uint32_t(1 + i % (kTechs - 1)));
    // Payments from a peer's text may print with 39 digits: longer than the old 64-byte margin.
    for (int i = 0; i < 40; ++i) {
        TradeItem* line = NewRecord<TradeItem>();
        line->payment = std::numeric_limits<float>::max();
        offer_->requested.tradeItems.Push(RecordOffset(line));
    }
    std::string message(3000, 'x');
    offer_->message = StrDup(message.c_str());
    const std::string text = Written(*offer_);
    EXPECT_EQ(offer_->textCapacity % 4096, 0);
    EXPECT_GT(offer_->textCapacity, 4096);
    EXPECT_NE(text.find("340282346638528859811704183484516925440"), std::string::npos);
    // The end of the message, the closing quote and the line break are all there, so the 3,000
    // characters were not cut short by the buffer.
    EXPECT_EQ(text.substr(text.size() - 4), "xx\"\n");
}

TEST_F(OfferRecordTest, TheReaderDropsWhatTheRecordCannotHoldOrTheGameMustNotUse) {
    // A refused line is skipped without ending its list; -1 alone does that, and values such as
    // -7, -3 or -2 must not be taken for it. Hex lists count from 0 here, whereas AddItem counts
    // them from 1.
    const std::string text =
        "DIPOFFER\n2, 1, 0, 3, 0, 0, 5, 0, 0\nITEMSOFFER\n"
        "0, 1\n128, 1\n-7, 1\n10, 129\n-1\n"           // treaties: only 10 fits
        "1, 0, 3, 1, 11, 5\n0, 0, 5, 1, 0, 5\n0, 0, 3, 1, 0, -5\n0, 0, 3, 1, 0, -0.5\n0, 0, 3, 2, 0, 7\n-1\n"
        "99999, 1\n-1\n"                               // a unit no machine has
        "4, 1, 1\n9, 1, 1\n-2, 1, 1\n3, 2, 2\n-1\n"     // hex lists 0..3
        "0\n12\n-3\n4\n-1\n"                           // techs: the table has 1..11
        "8\n3\n-1\n"                                   // designs: 1..7
        "ITEMSREQUEST\n-1\n-1\n-1\n-1\n-1\n-1\n\"Terms\"\n";
    offer_->ReadText(text.c_str(), 0);
    const OfferHalf& got = offer_->offered;
    // Looks at all the treaty bytes, so an index outside the table that landed on another entry
    // would be noticed.
    for (int i = 0; i < kOfferTreatySlots; ++i) EXPECT_EQ(got.treaties[i], i == 10 ? 0x81 : 0) << i;
    ASSERT_EQ(got.tradeItems.Count(), 1);
    // The last field is the payment. Of the five lines the last one, paying 7, is kept; two of the
    // refused ones carry negative payments.
    EXPECT_EQ(static_cast<TradeItem*>(RecordAddress(got.tradeItems.At(0)))->payment, 7.0f);
    EXPECT_TRUE(got.units.IsEmpty());
    EXPECT_EQ(got.hexListMask, 0x8u);
    // A position is packed into one word with the first number in the upper 16 bits, so 2, 2
    // becomes 0x20002.
    EXPECT_EQ(Items(got.hexLists[3]), (std::vector<std::uint32_t>{(2u << 16) | 2u}));
    // Tech 0 passes the reader and stays in the list, unlike treaty 0; 12 and -3 are dropped.
    EXPECT_EQ(Items(got.techs), (std::vector<std::uint32_t>{0, 4}));
    EXPECT_EQ(Items(got.unitClasses), (std::vector<std::uint32_t>{3}));
    EXPECT_STREQ(StrGet(offer_->message), "Terms");
}

TEST_F(OfferRecordTest, MissingPartsLeaveTheRestEmpty) {
    offer_->receiverSlot = 7;
    // Without the DIPOFFER line, or with a null text, the record keeps what it had, here the slot
    // 7.
    offer_->ReadText("no offer here\n", 0);
    offer_->ReadText(nullptr, 0);
    EXPECT_EQ(offer_->receiverSlot, 7);

    // Lines before the keyword and spaces in front of it are skipped, and a header of two fields
    // is accepted. The quoted name in the last line is not the message, so the message stays
    // unset.
    offer_->ReadText("junk\n  DIPOFFER\n2, 1\nITEMSOFFER\n10, 1\n-1\n#include \"x\"\n", 0);
    EXPECT_EQ(offer_->receiverSlot, 2);
    EXPECT_EQ(offer_->offered.treaties[10], 1);
    EXPECT_EQ(offer_->requested.treaties[10], 0);
    EXPECT_FALSE(offer_->message);
}

}  // namespace
}  // namespace vt
