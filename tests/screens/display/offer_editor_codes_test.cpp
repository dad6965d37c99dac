// The offer editor codes: the edited trade line of the screen's side (line 1 for any non-zero
// mode), the money and product variants chosen by obUdef, treaty ids with their cancel meaning
// bounded to the treaty table, the zones bounded to the zone table, the expiry of a stored choice
// above 2, the offer button's state bit by the halves' flags and the item pages of ids 7 and 10
// and more.
#include <set>
#include <string>
#include <utility>

#include "display_harness.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/word_list.h"
#include "regions/diplomacy_offer.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "units/interface_handle.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kOfferEditorCodes[] = {865,  868,  871,  1093, 1095, 1096, 1097, 1098, 1120, 1121,
                                          1122, 1123, 1124, 1125, 1127, 1128, 1130, 1131, 1132, 1133,
                                          1134, 1135, 1136, 1137, 1138, 1246, 1269, 1273, 1275, 1276,
                                          1277, 1278, 1280, 1282, 1283, 1285, 1286, 1287, 1291};

class OfferEditorCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterOfferEditorCodes(Table());
        SetLocalizedList("payfrequency", {"once", "daily", "weekly", "monthly", "yearly"});
        std::vector<std::string> words(40);
        words[6] = "Cancel";
        SetLocalizedList("localwords", words);
        std::vector<std::string> phrases(100);
        phrases[38] = "Zone %s: %s square units in %s hexes %d%%";
        SetLocalizedList("localphrases", phrases);
        SetLocalizedList("tradeaccept", {"Refuses", "Weighs it", "Accepts"});
        StrSet(world().treatyTypes[5].name, "Open borders");
        StrSet(world().treatyTypes[5].description, "Units may cross.");
        TheInterface().selectedRegionSlot = 2;  // the offer goes to slot 2
    }
    void TearDown() override {
        for (const char* list : {"payfrequency", "localwords", "localphrases", "tradeaccept"}) SetLocalizedList(list, {});
        Screen().mode = 0;
        InterfaceState& ui = TheInterface();
        ui.stateWord = 0;
        ui.selectedRegionSlot = 0;
        ui.defenceCategory = 0;
        ui.panelSelection[15] = 0;
        for (InterfaceState::HexSelection& zone : ui.hexSelections) zone.hexes.clear();
        DisplayHarness::TearDown();
    }
    Region& Local() { return *world().RegionAtSlot(1); }
    DiplomacyOffer& Offer() { return world().offers[2]; }
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    // The id from chosenIdD (context byte 1 = 27), so that obUdef is free.
    OutputRecord ShowWith(std::int32_t code, std::uint8_t id, std::int32_t udef, std::int32_t type = kHapTypeString) {
        TheInterface().chosenIdD = id;
        ObjectFields fields{.type = type, .data = code, .udef = udef};
        fields.xc[1] = 27;
        return RefreshNew(fields);
    }
};

TEST_F(OfferEditorCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kOfferEditorCodes), std::end(kOfferEditorCodes));
    DisplayCodeTable alone;
    RegisterOfferEditorCodes(alone);
    std::set<std::int32_t> registered;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (alone.Find(code)) registered.insert(code);
    EXPECT_EQ(registered, listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(OfferEditorCodesTest, TheEditedLineIsTheOneOfTheScreensSideAndAnyNonZeroModeRequests) {
    TradeItem& offered = world().scratchTradeItems[0];
    TradeItem& requested = world().scratchTradeItems[1];
    offered.count = 4;
    offered.frequency = 3;
    offered.payment = 10.0f;
    offered.amount = 999.0f;  // a live contract's outstanding sum: never the edited amount
    requested.count = 0;
    requested.frequency = 0;
    requested.payment = 2.5f;
    struct Case {
        std::int32_t mode;
        const TradeItem& line;
    };
    for (const Case& c : {Case{0, offered}, Case{1, requested}, Case{7, requested}, Case{-1, requested}}) {
        Screen().mode = c.mode;
        EXPECT_EQ(Show(1127).intValue, c.line.count) << c.mode;
        EXPECT_EQ(Show(1128).visible, c.line.frequency != 0) << c.mode;
        EXPECT_EQ(Show(1131).selected, c.line.count == 0) << c.mode;
        EXPECT_EQ(Show(1138).visible, c.line.count > 0) << c.mode;
        EXPECT_EQ(Show(1137).text, LocalizedText("payfrequency", c.line.frequency)) << c.mode;
        EXPECT_EQ(Show(1125).selected, c.mode != 0) << c.mode;
        // 1136: the group's member of the line's frequency is chosen.
        HapObject* choice = Add({.type = kBoxType, .data = 1136, .flags = ObFlag::OBF_GROUP});
        for (std::int32_t f = 0; f < 5; ++f) Add({.type = kBoxType, .udef = f, .flags = ObFlag::OBF_RADIO}, choice);
        Refresh(choice);
        for (HapObject* member = choice->firstChild; member; member = member->next)
            EXPECT_EQ(member->IsSelected(), member->obUdef == c.line.frequency) << c.mode << " " << member->obUdef;
    }
    Screen().mode = 0;
    // 1130: the line's value, priced by the local region's unit cost for products 0..10; a count
    // of 0 or below counts once.
    Local().productRecords[3].unitCost = 4.0f;
    EXPECT_FLOAT_EQ(Show(1130, 3).floatValue, 4.0f * 10.0f * 4.0f);
    EXPECT_FLOAT_EQ(Show(1130, 11).floatValue, 10.0f * 4.0f);
    for (std::int16_t count : {0, -3}) {
        offered.count = count;
        EXPECT_FLOAT_EQ(Show(1130, 3).floatValue, 40.0f) << count;
    }
    EXPECT_FLOAT_EQ(Show(1130, -2).floatValue, 10.0f) << "a negative id is money, priced at 1";
}

TEST_F(OfferEditorCodesTest, MoneyAndProductVariantsAreChosenByObUdef) {
    // The amount is the payment the amount slider writes, the figure the offer half copies.
    world().scratchTradeItems[0].payment = 6.0f;
    world().scratchTradeItems[0].amount = 999.0f;
    Local().treasury = 900.0f;
    Local().productRecords[10].stock = 55.0f;
    struct Case {
        std::uint8_t id;
        std::int32_t udef;
        bool shown;
        float holding;
    };
    for (const Case& c : {Case{11, 0, true, 900.0f}, Case{200, 0, true, 900.0f}, Case{10, 0, false, 0.0f},
                          Case{0, 0, false, 0.0f}, Case{10, 1, true, 55.0f}, Case{11, 1, false, 0.0f}}) {
        OutputRecord amount = ShowWith(1134, c.id, c.udef);
        OutputRecord holding = ShowWith(1135, c.id, c.udef);
        EXPECT_EQ(amount.visible, c.shown) << int(c.id) << " " << c.udef;
        EXPECT_EQ(holding.visible, c.shown) << int(c.id) << " " << c.udef;
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(amount.floatValue, 6.0f);
        EXPECT_FLOAT_EQ(holding.floatValue, c.holding);
    }
    // A negative id reads no product record and shows neither variant.
    for (std::int32_t udef : {0, 1}) {
        EXPECT_FALSE(Show(1134, -1).visible) << udef;
        EXPECT_FALSE(Show(1135, -1).visible) << udef;
    }
    // 1133: the slider stands at the payment it posts; its maximum is what the region holds, never
    // below 0.
    auto* slider = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 1133, .udef = 11}));
    Refresh(slider);
    EXPECT_NEAR(slider->GetValueFloat(), 6.0f, 0.05f);
    Local().treasury = -50.0f;
    Refresh(slider);
    EXPECT_FLOAT_EQ(slider->slideBar.expnum, 2.0f);
    EXPECT_GE(slider->MaxValue(), 0.0f);
}

TEST_F(OfferEditorCodesTest, TreatyIdsNameTheirTypeModuloAThousandAndStayInTheTable) {
    struct Case {
        std::int32_t id;
        bool shown;
        const char* line;
        bool cancel;
    };
    for (const Case& c : {Case{5, true, " Open borders ", false}, Case{1005, true, "Cancel Open borders ", true},
                          Case{-5, false, "", false}, Case{-995, false, "", false}, Case{128, false, "", false},
                          Case{1999, false, "", false}}) {
        OutputRecord line = Show(1269, c.id);
        EXPECT_EQ(line.hasText, c.shown) << c.id;
        if (c.shown) { EXPECT_EQ(line.text, c.line) << c.id; }
        EXPECT_EQ(line.selected, c.cancel) << c.id;
        EXPECT_EQ(Show(1276, c.id).visible, c.shown) << c.id;
    }
    EXPECT_FALSE(Show(1276, 0).visible) << "type 0 is no treaty";
    EXPECT_FALSE(Show(1276, 6).visible) << "a type without a name";
    for (std::int32_t code : {1124, 1280}) {
        HapObject* words = Add({.type = kHapTypeWordList, .data = code, .udef = 1005});
        Refresh(words);
        EXPECT_STREQ(static_cast<OBWORDLIST*>(words)->Text(), "Units may cross.") << code;
        HapObject* outside = Add({.type = kHapTypeWordList, .data = code, .udef = -1005});
        Refresh(outside);
        EXPECT_EQ(static_cast<OBWORDLIST*>(outside)->Text(), nullptr) << code;
    }
}

TEST_F(OfferEditorCodesTest, ExpiryZonesAndTheHalves) {
    struct Case {
        std::uint8_t choice;
        std::int32_t days;
    };
    for (const Case& c : {Case{0, 7}, Case{1, 15}, Case{2, 30}, Case{3, 30}, Case{255, 30}}) {
        Offer().expiryChoice = c.choice;
        EXPECT_EQ(Show(1278).intValue, c.days) << int(c.choice);
        EXPECT_EQ(Show(1277, 0, kHapTypeBitmap).frame, std::min<int>(c.choice, 2)) << int(c.choice);
    }
    EXPECT_EQ(Show(1287, 1).intValue, 15);
    EXPECT_EQ(Show(1287, 3).intValue, kDisplayNoInt);
    EXPECT_EQ(Show(1287, -1).intValue, kDisplayNoInt);

    // 1273: zone i's area, formatted safely; zones outside the table show nothing.
    world().mapHeader.hexScale = 16;
    TheInterface().hexSelections[1].hexes = {0x10001, 0x20002, 0x30003};
    EXPECT_EQ(Show(1273, 1).text, "Zone 2: 768 square units in 3 hexes %d%");
    for (std::int32_t zone : {4, -1}) EXPECT_FALSE(Show(1273, zone).hasText) << zone;

    // The halves of the offer to slot 2: the screen's side, its flags and both values.
    Offer().offered.value = 120.0f;
    Offer().requested.value = 80.0f;
    EXPECT_FLOAT_EQ(Show(1285, 0).floatValue, 120.0f);
    EXPECT_FLOAT_EQ(Show(1285, 1).floatValue, 80.0f);
    Offer().offered.halfFlags = OfferHalf::emptyFlag;
    EXPECT_TRUE(Show(1283).visible);
    EXPECT_FALSE(Show(868).visible);
    EXPECT_FALSE(Show(1282).selected);
    Screen().mode = 1;
    Offer().requested.halfFlags = OfferHalf::clearedFlag;
    EXPECT_FALSE(Show(1283).visible);
    EXPECT_TRUE(Show(868).visible);
    EXPECT_TRUE(Show(1282).selected);
}

TEST_F(OfferEditorCodesTest, TheOfferButtonsStateBitFollowsTheHalfFlags) {
    struct Case {
        std::uint32_t a;
        std::uint32_t b;
        bool set;
    };
    // Set when (a bit 1 and (a bit 0 clear or b bit 1)) or (a bit 1 clear, b bit 1 set, b bit 0 clear).
    for (const Case& c : {Case{2, 0, true}, Case{3, 0, false}, Case{3, 2, true}, Case{3, 3, true}, Case{0, 2, true},
                          Case{0, 3, false}, Case{1, 2, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        Offer().offered.halfFlags = c.a;
        Offer().requested.halfFlags = c.b;
        EXPECT_EQ(Show(871, 0).stateBit6, c.set) << c.a << " " << c.b;
    }
    // Visible by obUdef: non-zero with no region or the local one chosen, 0 with another region.
    EXPECT_TRUE(Show(871, 0).visible);
    EXPECT_FALSE(Show(871, 1).visible);
    TheInterface().selectedRegionSlot = 1;
    EXPECT_FALSE(Show(871, 0).visible);
    EXPECT_TRUE(Show(871, 1).visible);
    TheInterface().selectedRegionSlot = 0;
    EXPECT_TRUE(Show(871, 1).visible);
}

TEST_F(OfferEditorCodesTest, PagesListsAndTheirMarks) {
    // Without page layouts, and for ids 7, 10 and more or negative, nothing is placed.
    for (std::int32_t id : {0, 7, 10, 11, -1}) {
        HapObject* page = Add({.type = kBoxType, .data = 1120, .udef = id});
        Refresh(page);
        EXPECT_EQ(page->childCount, 0) << id;
    }
    // The page chosen tells its add button (0x46C) the kind it adds, in context slot 15; an id
    // outside the pages leaves the kind as it was.
    for (const auto& [id, kind] : {std::pair{3, OfferHalf::kItemUnit}, std::pair{2, OfferHalf::kItemTech},
                                   std::pair{5, OfferHalf::kItemTreaty}, std::pair{9, 0}, std::pair{6, OfferHalf::kItemHexList}}) {
        Refresh(Add({.type = kBoxType, .data = 1120, .udef = id}));
        EXPECT_EQ(TheInterface().panelSelection[15], kind) << id;
    }
    Refresh(Add({.type = kBoxType, .data = 1120, .udef = 12}));
    EXPECT_EQ(TheInterface().panelSelection[15], OfferHalf::kItemHexList);
    // 1275: the lines between the two regions; the empty list marks the interface word.
    auto* lines = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 1275}));
    Refresh(lines);
    EXPECT_TRUE(lines->IsEmpty());
    EXPECT_NE(TheInterface().stateWord & kInterfaceTradeListEmpty, 0u);
    // 1291: a panel without a list counts as empty.
    EXPECT_TRUE(Show(1291).stateBit6);
    // 1097/1098 show outside the missile category, 1246 only in it.
    TheInterface().defenceCategory = InterfaceState::kMissileDefenceCategory;
    EXPECT_FALSE(Show(1097, 0, kHapTypeListBox).visible);
    EXPECT_FALSE(Show(1098, 0, kHapTypeListBox).visible);
    EXPECT_TRUE(Show(1246, 0, kHapTypeListBox).visible);
    TheInterface().defenceCategory = 0;
    EXPECT_TRUE(Show(1097, 0, kHapTypeListBox).visible);
    EXPECT_FALSE(Show(1246, 0, kHapTypeListBox).visible);
    // 1132: only with a chosen offer row and a selection in the panel.
    EXPECT_FALSE(Show(1132).visible);
    TheInterface().panelSelection[15] = 3;
    TheInterface().panelHasSelection[0] = 1;
    EXPECT_TRUE(Show(1132).visible);
}

}  // namespace
}  // namespace vt::test
