// The readable forms of an offer (its halves, its summary, the region ranking) and the lookups of
// the offer screen: every text stays inside the caller's buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/diplomacy_offer.h"
#include "regions/offer_texts.h"
#include "regions/region.h"
#include "regions/news_actions.h"
#include "regions/trade_item.h"
#include "regions/trade_item_list.h"
#include "regions/treaty_type.h"
#include "units/unit_class.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/tech.h"
#include "world/localized_text.h"
#include "world/world.h"
#include "support/recording_list_box.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

class OfferTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // The position in this list is the frequency number of a trade line, so 0 reads "once" and
        // 3 reads "monthly".
        SetLocalizedList("payfrequency", {"once", "daily", "weekly", "monthly", "yearly"});
        // Words are looked up by position. The blanks only hold places so that "owed" lands at 5
        // and "Cancel" at 6.
        SetLocalizedList("localwords", {"", "", "", "", "", "owed", "Cancel"});
        SetLocalizedEntry("localphrases", 2, " (%s in arrears)");
        SetLocalizedEntry("localphrases", 20, "Values: %s offered, %s asked");
        SetLocalizedEntry("localphrases", 21, "%s asks for:");
        SetLocalizedEntry("localphrases", 22, "Message:");
        SetLocalizedEntry("localphrases", 25, "%s offers:");
        SetLocalizedEntry("localphrases", 38, "Territory %s: %s square units in %s hexes");
    }
    void TearDown() override {
        // The localized lists live outside the world, so destroying the world would leave them in
        // place for the next test.
        ClearLocalizedLists();
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    std::string Half(const OfferHalf& half, std::size_t size = 4096) {
        std::string buffer(size, '\0');
        const std::size_t n = DiplomacyOffer::FormatHalf(half, buffer.data(), size);
        // FormatHalf returns the length without the terminator, so cutting the buffer to it leaves
        // exactly the text for comparison.
        buffer.resize(n);
        return buffer;
    }
    std::unique_ptr<World> world_;
};

TEST_F(OfferTextsTest, ALineCopiedFromAContractShowsTheLiveLineWhileItLasts) {
    TradeItem* live = NewRecord<TradeItem>();
    live->itemId = 77;
    live->count = 5;
    live->frequency = 3;
    live->payment = 500.0f;
    world_->tradeItems.PushBack(live);
    OfferHalf half;
    TradeItem* copy = NewRecord<TradeItem>();
    // The shared id links the copy to the live contract. While that contract exists its 5 payments
    // of 500 are shown, and the copy's own 2 payments of 100 appear only once it is gone.
    copy->itemId = 77;
    copy->count = 2;
    copy->frequency = 3;
    copy->payment = 100.0f;
    half.tradeItems.Push(RecordOffset(copy));

    std::string text = Half(half);
    EXPECT_EQ(text.rfind("Cancel 5x monthly ", 0), 0u) << text;
    EXPECT_NE(text.find("500"), std::string::npos) << text;

    world_->tradeItems.Unlink(live);
    DeleteRecord(live);
    // The world remembers the last trade item it found, and that may be the record just deleted.
    // Without this reset the next lookup could read freed memory.
    world_->lastFoundTradeItem = nullptr;
    text = Half(half);
    EXPECT_EQ(text.rfind("Cancel 2x monthly ", 0), 0u) << text;
    EXPECT_NE(text.find("100"), std::string::npos) << text;

    // Arrears add the phrase with index 2 to the line. Only its fixed tail is compared, so the
    // format of the amount does not matter.
    copy->arrears = 40.0f;
    EXPECT_NE(Half(half).find(" in arrears)"), std::string::npos);
}

TEST_F(OfferTextsTest, AHexListCountsItsEntriesUpToTheFirstZero) {
    world_->mapHeader.hexScale = 16;
    OfferHalf half;
    half.hexListMask = 0x2;
    // The zero ends the list, so the fourth entry is not counted. Two hexes at a scale of 16 give
    // 2 x 16 x 16 = 512 square units, and list index 1 is shown as territory 2.
    for (std::uint32_t hex : {0x00010001u, 0x00020001u, 0u, 0x00030001u}) half.hexLists[1].Push(hex);
    EXPECT_EQ(Half(half), "Territory 2: 512 square units in 2 hexes\n");
}

TEST_F(OfferTextsTest, EveryTextStaysInsideItsBuffer) {
    Region* proposer = PlaceRegion(*world_, 2);
    proposer->regionType = 3;
    proposer->regionname = StrDup(std::string(60, 'N').c_str());
    DiplomacyOffer offer;
    offer.proposerSlot = 2;
    offer.message = StrDup(std::string(300, 'm').c_str());
    for (int i = 0; i < 40; ++i) {
        TradeItem* line = NewRecord<TradeItem>();
        line->frequency = 3;
        line->count = 12;
        // Close to the largest float, about 3.4e38, so each line is as long as an amount can make
        // it.
        line->payment = 3.0e38f;  // the widest amount a peer's text can carry
        offer.offered.tradeItems.Push(RecordOffset(line));
    }
    // Size 1 has room for the terminator alone, and the larger sizes cut the text off at different
    // places.
    for (std::size_t size : {1u, 40u, 100u, 300u, 1000u}) {
        // Sixteen guard characters follow the space that the function is told about; a write past
        // the limit would change them.
        std::string buffer(size + 16, '#');
        const std::size_t n = offer.FormatSummary(buffer.data(), size);
        EXPECT_LT(n, size);
        // The returned length has to match what was really written, also when the text was cut
        // short.
        EXPECT_EQ(std::strlen(buffer.c_str()), n);
        EXPECT_EQ(buffer.substr(size), std::string(16, '#')) << size;
    }
}

TEST_F(OfferTextsTest, TheSummaryNamesTheProposerListsBothHalvesAndTellsTheTerm) {
    SetLocalizedEntry("localphrases", 23, "Valid until %s.");
    SetLocalizedEntry("localphrases", 24, "Expired on %s.");
    world_->treatyTypes[4].name = StrDup("Peace");
    Region* proposer = PlaceRegion(*world_, 2);
    proposer->regionType = 3;
    proposer->regionname = StrDup("Ostmark");
    world_->simulation.currentDate = 1000;
    DiplomacyOffer offer;
    offer.proposerSlot = 2;
    offer.offered.treaties[4] = 1;
    TradeItem* line = NewRecord<TradeItem>();
    line->payment = 250.0f;
    offer.requested.tradeItems.Push(RecordOffset(line));
    offer.message = StrDup("Let us end this.");
    // Expiry on the current date still counts as valid; 999 against 1000 below is already expired.
    offer.expiryDate = 1000;
    char buffer[4096];
    offer.FormatSummary(buffer, sizeof buffer);
    std::string text = buffer;
    const std::size_t offers = text.find("Ostmark offers:\n Peace\n");
    const std::size_t asks = text.find("Ostmark asks for:\n once $");
    // The treaty adds nothing to the offered value, so the totals are 0 against the single payment
    // of 250.
    const std::size_t values = text.find("Values: $ 0 offered, $ 250 asked\n");
    const std::size_t note = text.find("Message:\nLet us end this.\n");
    const std::size_t term = text.find("Valid until ");
    EXPECT_TRUE(offers < asks && asks < values && values < note && note < term) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");

    offer.expiryDate = 999;  // a day late
    offer.FormatSummary(buffer, sizeof buffer);
    EXPECT_NE(std::string(buffer).find("Expired on "), std::string::npos) << buffer;
}

TEST_F(OfferTextsTest, TheRankingSkipsARankATieLeftEmptyAndStopsAfterTwelve) {
    world_->simulation.regionCount = 20;
    world_->simulation.localSlot = 5;
    for (int slot = 1; slot <= 20; ++slot) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = 3;
        region->regionname = StrDup(("Region" + std::to_string(slot)).c_str());
        // Slots 3 and 4 share rank 3, so no region holds rank 4. The ranking shows slot 3 for the
        // shared rank and goes straight on to 5.
        world_->influenceRank[slot] = slot == 4 ? 3 : slot;  // slots 3 and 4 share rank 3
        world_->influenceShare[slot] = 0.05f;
    }
    char buffer[1024];
    FormatRegionRanking(buffer, sizeof buffer);
    const std::string text = buffer;
    EXPECT_NE(text.find("3 : 5.0% - Region3\n"), std::string::npos) << text;
    // The leading newline ties the match to the start of a line, so a number that merely ends in 4
    // cannot match.
    EXPECT_EQ(text.find("\n4 : "), std::string::npos) << text;
    // The arrows mark the local region, which is slot 5 here.
    EXPECT_NE(text.find("\n5 : 5.0% - Region5 <<<<<\n"), std::string::npos) << text;
    EXPECT_NE(text.find("12 : "), std::string::npos);
    EXPECT_EQ(text.find("13 : "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");

    // Far too small for the ranking, whose lines take about 19 characters each, so the text has to
    // be cut and still be terminated.
    char small[70];
    FormatRegionRanking(small, sizeof small);
    EXPECT_LT(std::strlen(small), sizeof small);
}

TEST_F(OfferTextsTest, NextLiveRegionWrapsSkipsAndGivesUpWhenNoneQualifies) {
    world_->simulation.regionCount = 4;
    for (int slot = 1; slot <= 4; ++slot) PlaceRegion(*world_, slot)->regionType = slot == 2 ? 5 : 3;
    // The arguments are the starting slot, the direction and a slot to skip. Going up from 4
    // passes the region count and wraps to 1.
    EXPECT_EQ(NextLiveRegion(4, 1, 0), 1);
    EXPECT_EQ(NextLiveRegion(1, 1, 0), 3);   // 2 is defunct
    EXPECT_EQ(NextLiveRegion(1, 1, 3), 4);   // 3 is skipped
    EXPECT_EQ(NextLiveRegion(1, 0, 0), 4);   // 0 steps back
    for (int slot = 1; slot <= 4; ++slot) world_->regionsBySlot[slot]->regionType = 5;
    // With no region left to find, the search ends and returns its starting slot, so a caller can
    // get back a region that is itself defunct.
    EXPECT_EQ(NextLiveRegion(3, 1, 0), 3);
}

TEST_F(OfferTextsTest, FindNthUnitAtHexCountsOnlyStandingUnitsAndNeedsTheOrderBit) {
    world_->mapHeader.width = 4;
    world_->mapHeader.hexCount = 16;
    world_->hexes = static_cast<Hex*>(std::calloc(16, sizeof(Hex)));
    // Hexes are stored row by row, so (2, 1) is index 1 * 4 + 2 = 6. The records are all zero,
    // which means the lookup has to work out the coordinates from the position in the array.
    Hex* hex = &world_->hexes[1 * 4 + 2];  // (2, 1)
    auto add = [&](std::uint32_t flags, std::uint32_t state, int x) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = 7;
        unit->x = std::int16_t(x);
        unit->y = 1;
        unit->unitFlags = flags;
        unit->confirmedOrder.orderState = state;
        world_->units.PushBack(unit);
        return unit;
    };
    add(kUnitFacility, kOrderStateIncomplete, 2);  // does not count
    add(0, kOrderStateIncomplete, 3);              // another hex
    add(0, 0, 2);                                  // the first that counts lacks the bit
    Unit* second = add(0, kOrderStateIncomplete, 2);
    // Index 0 is the unit without the order bit. It takes up its place in the count but is not
    // returned, and the search does not move on to the next unit.
    EXPECT_EQ(FindNthUnitAtHex(hex, 0), nullptr);
    EXPECT_EQ(FindNthUnitAtHex(hex, 1), second);
    EXPECT_EQ(FindNthUnitAtHex(hex, 2), nullptr);
    EXPECT_EQ(FindNthUnitAtHex(nullptr, 0), nullptr);
}

TEST_F(OfferTextsTest, TheOfferScreenListsEachItemWithItsRowKind) {
    world_->simulation.localSlot = 1;
    world_->simulation.unitClassCount = 10;
    world_->simulation.techCount = 10;
    world_->mapHeader.hexScale = 1;
    SetLocalizedEntry("localphrases", 32, "Design %s");
    world_->treatyTypes[5].name = StrDup("Trade pact");
    world_->unitClasses[3].name = StrDup("Lancer");
    world_->unitClasses[4].name = StrDup("Harrier");
    world_->techs[6].defined = 1;
    world_->techs[6].name = StrDup("Radar");
    world_->techs[6].cost = 10.0f;
    Unit* missile = NewRecord<Unit>();
    missile->classId = 3;
    missile->ownerSlot = 1;
    missile->strength = 5.0f;
    missile->unitFlags = kUnitMissile;
    world_->units.PushBack(missile);

    OfferHalf half;
    // The high bit turns the entry into a cancellation. A plain 1 shows just the treaty's name, as
    // in the summary test, while 0x81 puts "Cancel" in front.
    half.treaties[5] = 0x81;
    half.units.Push(missile->Handle().value());
    // No quantity is given for the missile, so its row shows the full strength, 5/5.
    half.quantities.Push(0);
    half.unitClasses.Push(4);
    half.hexListMask = 0x1;
    half.hexLists[0].Push(0x00010001);
    half.techs.Push(6);
    RecordingListBox list;
    half.RecalcAndFillList(&list);
    // Each row is the text, the item's number and the row kind. Filling saves the list state and
    // clears it first, and restores it after the last row.
    const std::vector<std::string> expected = {
        "save",
        "clear",
        "Cancel Trade pact | 5 | 0",
        "5/5 Lancer | " + std::to_string(missile->Handle().value()) + " | 7",
        "Design Harrier | 4 | 5",
        "Territory 1: 1 square units in 1 hexes | 1 | 3",
        "Radar | 6 | 4",
        "restore",
    };
    EXPECT_EQ(list.calls, expected);
    EXPECT_FALSE(half.halfFlags & OfferHalf::emptyFlag);
    EXPECT_GE(half.value, 10.0f);  // the tech's cost at least

    OfferHalf empty;
    // Without a list box only the value and the empty flag are worked out.
    empty.RecalcAndFillList(nullptr);
    EXPECT_TRUE(empty.halfFlags & OfferHalf::emptyFlag);
    EXPECT_EQ(empty.value, 0.0f);
}

// A missile stock offered without a quantity counts its strength rounded to whole missiles.
TEST_F(OfferTextsTest, AMissileStockWithoutAQuantityIsValuedAtItsRoundedStrength) {
    world_->simulation.unitClassCount = 10;
    world_->unitClasses[3].name = StrDup("Lancer");
    world_->unitClasses[3].materialB = 10.0f;  // product 10, at the owner's price of 1
    Region* owner = world_->regionsBySlot[1] ? world_->regionsBySlot[1] : PlaceRegion(*world_, 1);
    owner->productRecords[10].unitCost = 1.0f;
    // Each call makes a new missile and a new half, so the results differ only through the
    // strength passed in.
    auto valueOf = [&](float strength) {
        Unit* missile = NewRecord<Unit>();
        missile->classId = 3;
        missile->ownerSlot = 1;
        missile->strength = strength;
        missile->unitFlags = kUnitMissile;
        world_->units.PushBack(missile);
        OfferHalf half;
        half.units.Push(missile->Handle().value());
        half.quantities.Push(0);
        // The valuation runs in the game's floating-point mode, which ends with this scope before
        // the results are compared.
        ScopedGameFloatingPointMode fp;
        half.RecalcAndFillList(nullptr);
        return half.value;
    };
    const float five = valueOf(5.0f);
    // 4.6 rounds up to 5 missiles and is worth the same as 5.0; 4.4 rounds down to 4 and must be
    // worth less.
    EXPECT_EQ(valueOf(4.6f), five);
    EXPECT_LT(valueOf(4.4f), five);
}

TEST_F(OfferTextsTest, OpeningThePopupStartsTheWorkingOfferAfresh) {
    PlaceRegion(*world_, 2)->regionType = 3;
    // The working offer for a region sits in the world's own array under that region's slot.
    // Opening the popup resets it in place, so this reference can still be used afterwards.
    DiplomacyOffer& offer = world_->offers[2];
    offer.message = StrDup("old");
    offer.offerFlags = DiplomacyOffer::atWarFlag;
    offer.sentDate = 100;
    offer.offered.treaties[4] = 1;
    OpenDiplomacyPopup(2, nullptr, 1);
    EXPECT_EQ(world_->offers[2].offered.treaties[4], 0);
    EXPECT_FALSE(offer.message);
    EXPECT_EQ(offer.offerFlags, 0u);
    EXPECT_EQ(offer.state, 3);
    EXPECT_EQ(offer.sentDate, 0u);
    // Slot 300 must be turned away before it is used as an index; the check here is simply that
    // the call returns.
    OpenDiplomacyPopup(300, nullptr, 0);  // no such slot: nothing happens
}

TEST(UnitClassIconTest, TheSheetIsCappedAtFour) {
    const struct {
        // The high byte plus one gives the sheet, at most 4, and the low byte gives the index.
        // 0x0105 gives sheet 2 and index 5, while 0x0512 would give sheet 6 and is held at 4 with
        // its index unchanged.
        std::uint16_t picture;
        std::int32_t sheet, index;
    } cases[] = {{0x0012, 1, 0x12}, {0x0105, 2, 0x05}, {0x0312, 4, 0x12}, {0x0512, 4, 0x12}};
    for (const auto& c : cases) {
        const UnitClassIcon icon = UnitClassIconOf(c.picture);
        EXPECT_EQ(icon.sheet, c.sheet) << c.picture;
        EXPECT_EQ(icon.index, c.index) << c.picture;
    }
}

}  // namespace
}  // namespace vt
