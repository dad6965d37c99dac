// The relation settings, region flags, parties, payment choices and tech-effect markers: record
// bytes that the players' commands may set to anything read through bounded lookups, the
// election window's unsigned test, the party lines with their ruling suffix, the payment
// frame by the day table, and the marker placed along its parent.
#include "display_harness.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// The codes this family gives a body; the whole game's table must hold each of them, once.
const std::int32_t kRelationSettingCodes[] = {2321, 2322, 2323, 2324, 2325, 2326, 2334, 2393, 2394, 2397,
                                              2410, 2411, 2412, 2418, 2419, 2501, 2502, 2503, 2535, 2570,
                                              2571, 2577, 2581, 2586, 2587, 2588, 2597, 2678};

// Context byte 0 = 1: the region of InterfaceState::selectedRegionSlot.
constexpr std::int32_t kSelectedRegion = 1;

// Makes slot 2 the context region instead of the local one, so a code that ignores its context and
// reads the local region fails here.
class RelationSettingCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterRelationSettingCodes(Table());
        // Five words for the tension levels, so a stored byte of 5 or more has no word.
        SetLocalizedList("hotrelations", {"Calm", "Normal", "Tense", "Volatile", "Explosive"});
        SetLocalizedList("paydays", {"Single payment", "Weekly", "Monthly", "Every two months", "Quarterly"});
        SetLocalizedList("polpartyleft", {"L0", "L1", "L2", "L3", "L4", "L5"});
        SetLocalizedList("polpartycenter", {"C0", "C1", "C2", "C3", "C4", "C5"});
        // Just entry 86 is filled; it is the suffix that a party line takes when that party
        // governs.
        std::vector<std::string> phrases(100);
        phrases[86] = "(in government)";
        SetLocalizedList("localphrases", phrases);
        // Both Show helpers rely on this slot. A test that changes it has to set it back before it
        // uses them again.
        TheInterface().selectedRegionSlot = 2;
        // Order row 5 gets a name, which the operation text and its picture tip must both find.
        StrSet(world().orderRows[5].name, "Sabotage");
    }
    void TearDown() override {
        for (const char* list : {"hotrelations", "paydays", "polpartyleft", "polpartycenter", "localphrases"})
            SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // The id goes into obUdef and the region comes from the selected slot. Codes that need obUdef
    // for a bit or level use ShowUdef instead.
    OutputRecord Show(std::int32_t code, std::int32_t id, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id, .xc = {kSelectedRegion, 0, 0, 0}});
    }
    // The id from panel 5's selection, so that obUdef is free.
    OutputRecord ShowUdef(std::int32_t code, std::int32_t id, std::int32_t udef, std::int32_t type = kHapTypeString) {
        // The last context byte names panel 5 and the second makes its selection the id, so this
        // must be set before the refresh reads it.
        TheInterface().panelSelection[5] = id;
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {kSelectedRegion, 1, 0, 5}});
    }
    Region& R() { return *world().RegionAtSlot(2); }
    // The pending record of the context region towards the given slot. The check of byte 10 uses
    // the confirmed copy instead.
    TargetPolicy& Record(int slot) { return R().pendingState.regionSettings[slot]; }
};

// Registers the family into an empty table and compares the number of bodies with the list above,
// so a new code left out of the list fails as surely as a missing body.
TEST_F(RelationSettingCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    DisplayCodeTable own;
    RegisterRelationSettingCodes(own);
    EXPECT_EQ(own.BodyCount(), std::int32_t(std::size(kRelationSettingCodes)));
    for (std::int32_t code : kRelationSettingCodes) EXPECT_NE(own.Find(code), nullptr) << code;
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(DisplayCodeTableIsSound(game, nullptr));
    // Both tables must hold the same body; a different one would mean that another family had
    // taken the code.
    for (std::int32_t code : kRelationSettingCodes) EXPECT_EQ(game.Find(code), own.Find(code)) << code;
}

// Sets one pending record and reads it through a radio group, single flag bits, texts and
// pictures, then repeats the reads with bytes that fit no table.
TEST_F(RelationSettingCodesTest, RecordSettingsAndBoundedOperationAndTensionBytes) {
    TargetPolicy& r = Record(3);
    r.covertLevel = 2;
    r.levelByte9 = 4;
    // The four set bits are chosen beside clear ones: 21 next to 20, 22 next to 23 and 6 next to
    // 7. A bit number that is off by one gives the opposite answer.
    r.flags = 1u << 5 | 1u << 21 | 1u << 22 | 1u << 6;
    HapObject* group = Add({.type = kBoxType, .data = 2321, .udef = 3, .xc = {kSelectedRegion, 0, 0, 0},
                            .flags = ObFlag::OBF_GROUP});
    // Eight buttons carry the levels 0 to 7 in obUdef; the group's value after a refresh is the
    // level of the one that is on.
    for (int level = 0; level < 8; ++level) Add({.type = kBoxType, .udef = level, .flags = ObFlag::OBF_RADIO}, group);
    Refresh(group);
    EXPECT_EQ(group->GetValue(), 2);
    // The same group is given another code, so the change from 2 to 4 comes from reading
    // levelByte9 instead of covertLevel.
    group->obData = 2326;
    Refresh(group);
    EXPECT_EQ(group->GetValue(), 4);

    EXPECT_TRUE(ShowUdef(2322, 3, 0).selected);
    EXPECT_FALSE(ShowUdef(2323, 3, 0).selected) << "bit 20";
    EXPECT_TRUE(ShowUdef(2323, 3, 1).selected) << "bit 21";
    EXPECT_TRUE(ShowUdef(2324, 3, 0).selected) << "bit 22";
    EXPECT_FALSE(ShowUdef(2324, 3, 1).selected) << "bit 23";
    EXPECT_TRUE(ShowUdef(2597, 3, 5).selected) << "bit 6 for any obUdef but 0";
    EXPECT_FALSE(ShowUdef(2597, 3, 0).selected) << "bit 7";
    // Slots -1 and 256 lie just outside the 256 records, so they must read as unselected and not
    // touch memory beyond them.
    for (std::int32_t slot : {-1, 256}) EXPECT_FALSE(ShowUdef(2322, slot, 0).selected) << slot;

    // Byte 10 of the confirmed record of the selected region, in the context region.
    R().confirmedState.regionSettings[2].flagByte10 = 0x4;
    // The mask 0x4 is bit 2: code 2412 tests it, while code 2410 looks at another bit and stays
    // off.
    EXPECT_FALSE(Show(2410, 0).stateBit6);
    EXPECT_TRUE(Show(2412, 0).stateBit6);
    TheInterface().selectedRegionSlot = 2;

    // Bytes 18 and 19 arrive in commands with any value.
    r.operationRow = 5;
    r.operationLevel = 3;
    EXPECT_EQ(Show(2577, 3).text, "Sabotage");
    // The picture's frame is the row number itself, and its tip is the same name the text code
    // shows.
    OutputRecord picture = Show(2587, 3, kHapTypeBitmap);
    EXPECT_EQ(picture.frame, 5);
    EXPECT_EQ(picture.toolTip, "Sabotage");
    EXPECT_EQ(Show(2586, 3).text, "Volatile");
    picture = Show(2588, 3, kHapTypeBitmap);
    EXPECT_EQ(picture.frame, 3);
    EXPECT_EQ(picture.toolTip, "Volatile");
    // Both numbers fit in a byte but lie past the rows and the five words. Texts and tips must
    // come out empty, with no read beyond the tables.
    r.operationRow = 250;  // no such order
    r.operationLevel = 200;
    EXPECT_EQ(Show(2577, 3).text, "");
    EXPECT_EQ(Show(2587, 3, kHapTypeBitmap).toolTip, "");
    EXPECT_EQ(Show(2586, 3).text, "");
    EXPECT_EQ(Show(2588, 3, kHapTypeBitmap).toolTip, "");
    EXPECT_EQ(Show(2577, 999).text, "") << "no record outside the slots";
}

// Goes from region flag bits through the deployment level to the election window, each set on the
// context region in slot 2.
TEST_F(RelationSettingCodesTest, RegionFlagsDeploymentAndElections) {
    Region& r = R();
    r.regionFlags = kRegionSphereLeader;
    EXPECT_TRUE(Show(2397, 0).visible);
    EXPECT_TRUE(Show(2418, 0).visible);
    EXPECT_FALSE(Show(2419, 0).stateBit6);
    EXPECT_FALSE(Show(2581, 0).visible);
    // Assigned and not added, so the sphere leader flag goes away and its marker has to hide
    // again.
    r.regionFlags = kRegionOwnsCommandUnit;
    EXPECT_FALSE(Show(2397, 0).visible);
    EXPECT_TRUE(Show(2419, 0).stateBit6);
    EXPECT_TRUE(Show(2581, 0).visible);
    // The value is bit 16 of the second flag word, which code 2678 reaches with obUdef 1 and not
    // with 0.
    r.regionFlags2 = 0x10000;
    EXPECT_FALSE(Show(2678, 0).selected);
    EXPECT_TRUE(Show(2678, 1).selected);

    // In binary 6 is 110. Its low two bits make 2, which code 2394 shows as 0.75, while the radio
    // group below compares the full 6.
    r.pendingState.mobilisationLevel = 6;
    EXPECT_FLOAT_EQ(Show(2394, 0).floatValue, 0.75f) << "only the low two bits count";
    HapObject* group = Add({.type = kBoxType, .data = 2393, .xc = {kSelectedRegion, 0, 0, 0}, .flags = ObFlag::OBF_GROUP});
    for (int level = 0; level < 8; ++level) Add({.type = kBoxType, .udef = level, .flags = ObFlag::OBF_RADIO}, group);
    Refresh(group);
    EXPECT_EQ(group->GetValue(), 6) << "the whole byte";

    world().simulation.currentDate = 1000;
    r.govtype = 1;
    struct Case {
        std::uint32_t termEnd;
        bool shown;
    };
    // The test is termEnd - currentDate as an unsigned number below 365. 1364 gives 364 and shows,
    // 1365 gives 365 and does not; 999 wraps round to a huge number, so a term already over is
    // hidden without a second comparison.
    for (const Case& c : {Case{1000, true}, Case{1364, true}, Case{1365, false}, Case{999, false}, Case{0, false}}) {
        r.termEndDate = c.termEnd;
        EXPECT_EQ(Show(2501, 0).visible, c.shown) << c.termEnd;
    }
    // The term end is 100 days ahead and so inside the window, which leaves the government type as
    // the one reason to hide.
    r.termEndDate = 1100;
    r.govtype = 2;
    EXPECT_FALSE(Show(2501, 0).visible) << "no elections";
}

// A party line is the name, a blank, the suffix of the ruling party if it applies, and a line
// break.
TEST_F(RelationSettingCodesTest, PartyLinesAndShares) {
    Region& r = R();
    // The variant picks the entry within the party's own list: party 0 reads "L2" from the left
    // list and party 1 reads "C5" from the centre list. Variant 9 is past the six entries.
    r.partyNameVariant[0] = 2;
    r.partyNameVariant[1] = 5;
    r.partyNameVariant[2] = 9;  // no such variant
    r.rulingParty = 1;
    r.partyShares[1] = 0.4f;
    EXPECT_EQ(Show(2502, 0).text, "L2 \n") << "the blank and the line break stay";
    EXPECT_EQ(Show(2502, 1).text, "C5 (in government)\n");
    // An unknown variant empties the name but keeps the rest of the line, so the parties below it
    // stay in their places.
    EXPECT_EQ(Show(2502, 2).text, " \n");
    // A party number outside gives a set but empty text, without even the line break, and its
    // share gives the no-value mark.
    for (std::int32_t party : {-1, 4}) {
        const OutputRecord out = Show(2502, party);
        EXPECT_TRUE(out.hasText) << party;
        EXPECT_EQ(out.text, "") << party;
        EXPECT_EQ(Show(2503, party).floatValue, kDisplayNoFloat) << party;
    }
    EXPECT_FLOAT_EQ(Show(2503, 1).floatValue, 0.4f);
}

// The day count of the edited trade line chooses the frame and the word together.
TEST_F(RelationSettingCodesTest, PaymentChoicesOfTheEditedLine) {
    struct Case {
        std::int16_t count;
        std::int32_t frame;
        const char* word;
    };
    for (std::int32_t mode : {0, 1, 7}) {
        TheInterface().contextMode = 0;
        Screen().mode = mode;
        TradeItem& line = world().scratchTradeItems[mode != 0 ? 1 : 0];
        // The day count must match exactly: 7, 30 and 90 give frames 1, 2 and 4. Counts such as
        // 15, 0 or -7 match nothing and fall back to frame 0, the single payment.
        for (const Case& c : {Case{7, 1, "Weekly"}, Case{30, 2, "Monthly"}, Case{90, 4, "Quarterly"},
                              Case{1, 0, "Single payment"}, Case{15, 0, "Single payment"}, Case{0, 0, "Single payment"},
                              Case{-7, 0, "Single payment"}}) {
            line.count = c.count;
            const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 2535});
            EXPECT_EQ(out.frame, c.frame) << mode << " " << c.count;
            EXPECT_EQ(out.toolTip, c.word) << mode << " " << c.count;
        }
        // Bit 4 of the line's flags selects code 2570; clearing the flags below shows that the
        // state follows the line at each refresh.
        line.itemFlags = 0x10;
        EXPECT_TRUE(RefreshNew({.data = 2570}).selected) << mode;
        line.itemFlags = 0;
        EXPECT_FALSE(RefreshNew({.data = 2570}).selected) << mode;
    }
    Screen().mode = 0;
    // Code 2571 takes the word by obUdef and does not look at the line. Entry 5 is one past the
    // five words and gives an empty text.
    EXPECT_EQ(RefreshNew({.data = 2571, .udef = 3}).text, "Every two months");
    EXPECT_EQ(RefreshNew({.data = 2571, .udef = 5}).text, "");
}

// Marker 0 belongs to the allies' leader, 1 to the axis leader and 2 to the local region. Each is
// placed by that slot's value for the chosen effect.
TEST_F(RelationSettingCodesTest, TechEffectMarkersSlideAlongTheirParent) {
    World& w = world();
    w.simulation.alliesLeaderSlot = 2;
    w.simulation.axisLeaderSlot = 3;
    HapObject* scale = Add({.type = kBoxType});
    // The parent is 110 wide and the marker 10, so the marker's left edge can travel 110 - 10 =
    // 100.
    scale->obRect = Rect{0, 0, 110, 10};
    // Adds a new marker under the scale for each call, with the effect taken from panel 6. The
    // left edge is returned as well, because the refresh moves the object and the output record
    // alone does not tell where it went.
    auto marker = [&](std::int32_t which, std::int32_t effect) {
        HapObject* m = Add({.type = kHapTypeBitmap, .data = 2334, .udef = which, .xc = {0, 1, 0, 6}}, scale);
        m->obRect = Rect{0, 0, 10, 10};
        TheInterface().panelSelection[6] = effect;
        const OutputRecord out = Refresh(m);
        return std::make_pair(out, m->obRect.x0);
    };
    w.techEffects[2][7] = 1.3f;
    auto [upper, x] = marker(0, 7);
    EXPECT_TRUE(upper.visible);
    EXPECT_FALSE(upper.selected);
    // About half of the span. The expected value repeats the float arithmetic and the cut to an
    // integer, because a plain 50 could be off by one through rounding.
    EXPECT_EQ(x, std::int32_t(100.0f * ((1.3f - 1.0f) * 1.6666666f))) << "span 100";
    // A value of 2.0 would give about 166, so it is held at 100 and the marker stays on its
    // parent.
    w.techEffects[2][7] = 2.0f;
    EXPECT_EQ(marker(0, 7).second, 100) << "capped at the span";
    // Below 1.0 the result is negative, about -50 here, and is left so; the marker moves out to
    // the left of its parent.
    w.techEffects[2][7] = 0.7f;
    EXPECT_LT(marker(0, 7).second, 0) << "no lower bound";
    w.techEffects[3][7] = 1.0f;
    EXPECT_FALSE(marker(1, 7).first.visible) << "no effect to show";
    // The same value of 1.0 that hid the marker above now shows it, because the context region
    // leads a sphere.
    w.localRegion->regionFlags = kRegionSphereLeader;  // the context region (byte 0 = 0) is the local one
    EXPECT_TRUE(marker(1, 7).first.visible);
    EXPECT_FALSE(marker(2, 7).first.visible) << "the local marker hides for a sphere leader";
    // Without the flag the local marker may appear again. It is the selected one, which sets it
    // apart from the leaders' markers.
    w.localRegion->regionFlags = 0;
    w.techEffects[1][7] = 1.2f;
    const auto local = marker(2, 7).first;
    EXPECT_TRUE(local.visible);
    EXPECT_TRUE(local.selected);
    // Effects outside 0 to 127 hide the marker before any value is read for them.
    for (std::int32_t effect : {-1, 128}) EXPECT_FALSE(marker(0, effect).first.visible) << effect;
    EXPECT_FALSE(marker(3, 7).first.visible);
    // Leader slot 0 stands for no leader, so marker 0 hides although effect 7 of slot 2 still
    // holds a value.
    w.simulation.alliesLeaderSlot = 0;
    EXPECT_FALSE(marker(0, 7).first.visible) << "no leader";
}

}  // namespace
}  // namespace vt::test
