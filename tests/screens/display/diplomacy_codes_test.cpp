// The diplomacy and player codes: stances seen from a region (its own slot first), the region-bit
// words of an availability mask, counters and intelligence figures, the capital's name, event
// bits bounded to the set, chat rows named by a line handle (a dropped line shows nothing), the
// player and language names bounded to their tables, the panel switches, group counts and score
// headers, and the initiative and victory choices.
#include <cstdio>
#include <set>
#include <string>

#include "display_harness.h"
#include "gui/list_box.h"
#include "gui/word_list.h"
#include "shell/app_settings.h"
#include "shell/chat_line.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "sim/chat.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kDiplomacyCodes[] = {399, 400, 406, 432, 454, 540, 541, 542, 543, 544, 545, 546, 547,
                                        548, 550, 590, 592, 594, 597, 598, 614, 615, 616, 617, 618, 619,
                                        620, 621, 622, 623, 624, 625, 653, 659, 663, 664, 686, 724, 725,
                                        728, 753, 754, 763, 764, 770, 773, 774, 785, 786, 998, 2137};

// Builds words that carry their own index, so "R31" in a result says that entry 31 was read.
std::vector<std::string> Numbered(const char* stem, int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.push_back(stem + std::to_string(i));
    return words;
}

// Fixture for the diplomacy and player codes. The local region is slot 1, and its helpers refresh
// a code either for that region or for slot 2 as the context.
class DiplomacyCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterDiplomacyCodes(Table());
        SetLocalizedList("stance", {"Own", "Allied", "Neutral", "At war"});
        // 33 words: 0 to 31 for the bits of a mask, and 32 for a mask that is neither full nor a
        // single bit.
        SetLocalizedList("milregions", Numbered("R", 33));
        SetLocalizedList("scorelistsort", Numbered("S", 128));
        SetLocalizedList("products", Numbered("P", 11));
        SetLocalizedList("ordinitiative", Numbered("I", 5));
        SetLocalizedList("selbzth", {"Zone", "Theatre"});
        SetLocalizedList("hexmaprtug", Numbered("U", 11));
        SetLocalizedList("sattypes", {"Survey", "Relay", "Watch"});
    }
    // Puts back the lists, chat lines and interface fields that the tests change, so that a later
    // test does not start from them.
    void TearDown() override {
        for (const char* list : {"stance", "milregions", "scorelistsort", "products", "ordinitiative", "selbzth",
                                 "hexmaprtug", "sattypes"})
            SetLocalizedList(list, {});
        ClearChatLines(ChatLines());
        InterfaceState& ui = TheInterface();
        ui.hotspotDefaults[4] = 0;
        ui.scoreSortColumn = 0;
        ui.unitsPanelList = 0;
        ui.panelGroupCounts[0][1] = ui.panelGroupCounts[0][3] = 0;
        DisplayHarness::TearDown();
    }
    Region& Local() { return *world().RegionAtSlot(1); }
    Region& At(int slot) { return *world().RegionAtSlot(slot); }
    OutputRecord Show(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    // The object's context region is slot 2 (the second region slot), its id the obUdef.
    OutputRecord ShowForeign(std::int32_t code, std::int32_t id = 0, std::int32_t type = kHapTypeString) {
        // secondRegionSlot says which slot is second, and xc[0] = 2 asks for that second region.
        // The two values are equal by coincidence.
        TheInterface().secondRegionSlot = 2;
        ObjectFields fields{.type = type, .data = code, .udef = id};
        fields.xc[0] = 2;
        return RefreshNew(fields);
    }
    // The line's handle, as a row names it.
    std::int32_t LineHandle(const ChatLine* line) {
        // The handle is made under the chat lock, which is held until the return value has been
        // computed.
        std::lock_guard<std::recursive_mutex> guard(world().Lock(WorldLock::Chat));
        return std::int32_t(ChatLineHandle(line));
    }
};

TEST_F(DiplomacyCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kDiplomacyCodes), std::end(kDiplomacyCodes));
    DisplayCodeTable alone;
    RegisterDiplomacyCodes(alone);
    std::set<std::int32_t> registered;
    // Walks the whole code range and compares sets, so an extra code is caught as well as a
    // missing one.
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (alone.Find(code)) registered.insert(code);
    EXPECT_EQ(registered, listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

// The order of the tests decides the word: own slot, then allied, then at war, else neutral. Slots
// 1 and 2 are put in more than one group on purpose.
TEST_F(DiplomacyCodesTest, StancesAreSeenFromTheRegionAndItsOwnSlotComesFirst) {
    Local().pendingState.alliedSet.Add(1);  // its own slot marked allied too
    Local().pendingState.alliedSet.Add(2);
    Local().pendingState.atWarSet.Add(2);  // allied wins over at war
    Local().pendingState.atWarSet.Add(3);
    struct Case {
        std::int32_t slot;
        const char* word;
    };
    for (const Case& c : {Case{1, "Own"}, Case{2, "Allied"}, Case{3, "At war"}, Case{4, "Neutral"}}) {
        EXPECT_EQ(Show(545, c.slot).text, c.word) << c.slot;
        EXPECT_EQ(Show(548, c.slot, kHapTypeBitmap).toolTip, c.word) << c.slot;
    }
    // The frame is the stance's index in the word list, 3 for "At war".
    EXPECT_EQ(Show(548, 3, kHapTypeBitmap).frame, 3);
    // -1, 256 and 70000 are no region slots. 545 then writes no text, and 548 leaves the tooltip
    // empty.
    for (std::int32_t slot : {-1, 256, 70000}) {
        EXPECT_FALSE(Show(545, slot).hasText) << slot;
        EXPECT_EQ(Show(548, slot, kHapTypeBitmap).toolTip, "") << slot;
    }
    // Seen from slot 2, the local region is neutral.
    EXPECT_EQ(ShowForeign(545, 1).text, "Neutral");
}

TEST_F(DiplomacyCodesTest, RegionBitWordsOfAnAvailabilityMask) {
    struct Case {
        std::uint32_t mask;
        const char* word;
    };
    UnitClass& cls = world().unitClasses[1];
    // Makes class 1 valid and class 999 not.
    world().simulation.unitClassCount = 2;
    // A full mask gives word 0 and a single bit its own number: 0x8 is bit 3 and 0x80000000 bit
    // 31. 0x9 has two bits, 0 has none and 0x7FFFFFFF lacks one, so they get word 32.
    for (const Case& c : {Case{0xFFFFFFFFu, "R0"}, Case{0x8u, "R3"}, Case{0x80000000u, "R31"}, Case{0x9u, "R32"},
                          Case{0u, "R32"}, Case{0x7FFFFFFFu, "R32"}}) {
        Local().worldavail = c.mask;
        EXPECT_EQ(Show(406).text, c.word) << std::hex << c.mask;
        cls.availabilityMask = c.mask;
        EXPECT_EQ(Show(432, 1).text, c.word) << std::hex << c.mask;
    }
    EXPECT_FALSE(Show(432, 999).hasText) << "no class, no word";
}

// Each counter gets a different value, so a code that reads the wrong field shows the wrong
// number.
TEST_F(DiplomacyCodesTest, CountersIntelligenceAndSets) {
    Region& r = Local();
    r.counterD = -4;
    r.counterB = 3;
    r.counterC = 60000;
    r.activeResearchCount = 7;
    r.intelligenceCount = 9;
    r.covertStrength = 2;
    EXPECT_EQ(Show(540).intValue, -4);
    // The sum of counterB and counterC, 3 + 60000.
    EXPECT_EQ(Show(541).intValue, 60003);
    EXPECT_EQ(Show(454).intValue, 7);
    EXPECT_EQ(Show(724).intValue, 9);
    // For 770 the id chooses the figure: 0 the active research count, 1 the covert strength.
    EXPECT_EQ(Show(770, 0).intValue, 7);
    EXPECT_EQ(Show(770, 1).intValue, 2);

    r.eventSet.Add(255);
    EXPECT_TRUE(Show(542, 255).selected);
    EXPECT_FALSE(Show(542, 254).selected);
    // Bits run from 0 to 255. Ids outside must give unselected and not read past the set.
    for (std::int32_t bit : {256, -1, 100000}) EXPECT_FALSE(Show(542, bit).selected) << bit;

    r.confirmedState.stateFlags |= kStateWorldOrgMember;
    EXPECT_TRUE(Show(543).selected);
    EXPECT_TRUE(Show(998).selected);
    r.confirmedState.stateFlags = 0;
    // Sets the flag in the pending copy alone, after clearing it in the confirmed one.
    r.pendingState.stateFlags |= kStateWorldOrgMember;  // membership is the confirmed copy's
    EXPECT_FALSE(Show(543).selected);

    // 544: the capital's name of the confirmed copy, its position when unnamed, "" at (0, 0).
    r.confirmedState.capitalx = 5;
    r.confirmedState.capitaly = 7;
    // Both parts of the position are padded to three digits.
    EXPECT_EQ(Show(544).text, "X:005 Y:007");
    r.confirmedState.capitalx = r.confirmedState.capitaly = 0;
    EXPECT_EQ(Show(544).text, "");
    // y is still 0 here, so (500, 0) is not taken for the unset position (0, 0); it is empty
    // because it is off the map.
    r.confirmedState.capitalx = 500;  // off the map
    EXPECT_EQ(Show(544).text, "");
}

TEST_F(DiplomacyCodesTest, ChatRowsResolveTheirLineHandleAndADroppedLineShowsNothing) {
    std::snprintf(world().playerSlots[2].playerName, kPlayerNameSize, "Marek");
    world().playerSlots[2].slotState = PlayerSlot::kSlotHuman;
    world().playerSlots[2].regionSlot = 3;
    TheOptions().chatsavehistory = 10;
    ChatLine* fromNobody = NewRecord<ChatLine>(0u, 0u, "hello");
    ChatLine* fromMarek = NewRecord<ChatLine>(2u, 0u, "truce?");
    AppendChatLine(fromNobody);
    AppendChatLine(fromMarek);
    // The handles are plain numbers taken while the lines exist. They are kept past the clearing
    // below, where the line pointers may no longer be used.
    const std::int32_t first = LineHandle(fromNobody), second = LineHandle(fromMarek);
    EXPECT_EQ(Show(764, first).text, "hello");  // no sender to name
    // The row joins the sender's display name, " : " and the text. The line from slot 0 above has
    // no name in front.
    EXPECT_EQ(Show(764, second).text, std::string(world().playerSlots[2].GetDisplayName()) + " : truce?");
    EXPECT_FALSE(Show(763, first, kHapTypeBitmap).visible) << "slot 0 leads no region";
    EXPECT_TRUE(Show(763, second, kHapTypeBitmap).visible);
    // The sender still exists but the slot leads to no region, so the picture hides while the
    // handle remains good.
    world().playerSlots[2].regionSlot = 200;  // no region there
    EXPECT_FALSE(Show(763, second, kHapTypeBitmap).visible);

    // After this the old handles must resolve to nothing, so a row that still holds one writes no
    // text.
    ClearChatLines(ChatLines());
    OutputRecord gone = Show(764, first);
    EXPECT_FALSE(gone.hasText);
    EXPECT_FALSE(Show(763, second, kHapTypeBitmap).visible);
    for (std::int32_t id : {0, -1, 0x7FFFFFFF}) EXPECT_FALSE(Show(764, id).hasText) << id;
}

TEST_F(DiplomacyCodesTest, PlayerAndLanguageNamesAreBoundedToTheirTables) {
    // 31 is the last player slot, which makes 32 the first id outside.
    std::snprintf(world().playerSlots[31].playerName, kPlayerNameSize, "Last");
    world().playerSlots[31].slotState = PlayerSlot::kSlotHuman;
    EXPECT_EQ(Show(550, 31).text, world().playerSlots[31].GetDisplayName());
    EXPECT_FALSE(Show(550, 32).hasText);
    EXPECT_FALSE(Show(550, -1).hasText);
    EXPECT_EQ(Show(592, 0).text, "English");
    // The names are single-byte text, with 0xF1 for the n with tilde. The escape ends before "ol"
    // because o is no hex digit.
    EXPECT_EQ(Show(592, 2).text, "Espa\xF1ol");
    // Entry 5 is inside the table but empty, so a text is written. Entry 6 is outside and writes
    // none.
    EXPECT_EQ(Show(592, 5).text, "");
    EXPECT_FALSE(Show(592, 6).hasText);
    std::snprintf(TheAppSettings().languageFile, sizeof TheAppSettings().languageFile, "Deutsch");
    EXPECT_EQ(Show(590).text, "Deutsch");
    // The setting is emptied here because the fixture's TearDown does not touch it.
    TheAppSettings().languageFile[0] = '\0';
}

// Most of these switches need a selection in panel 0 first, then look at the region, the units
// list or the row's unit.
TEST_F(DiplomacyCodesTest, PanelSwitchesFollowTheSelectionTheRegionAndTheUnitsList) {
    InterfaceState& ui = TheInterface();
    EXPECT_FALSE(Show(594).visible);
    ui.panelHasSelection[0] = 1;
    EXPECT_TRUE(Show(2137).visible);
    EXPECT_TRUE(Show(786).visible);
    EXPECT_FALSE(Show(598).visible);
    // 785 shows for a foreign context region and 786 for the player's own.
    EXPECT_TRUE(ShowForeign(785).visible);
    EXPECT_FALSE(ShowForeign(786).visible);
    EXPECT_FALSE(Show(659, 0).visible);
    EXPECT_TRUE(Show(659, -3).visible);

    // The units list's columns: 1 the picked units, 2 the active ones (open with its flag).
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 0}));
    // The panel finds its list through this handle word. The switches below read the list's first
    // sort column and its flag.
    ui.unitsPanelList = InterfaceObjectWord(InterfaceHandleKind::kHapObject, list);
    list->sortColumn[0] = 1;
    EXPECT_TRUE(Show(620).visible);
    EXPECT_FALSE(Show(622).visible);
    EXPECT_TRUE(Show(621).visible);
    EXPECT_FALSE(Show(620).stateBit6);
    list->sortColumn[0] = 2;
    EXPECT_TRUE(Show(622).visible);
    EXPECT_FALSE(Show(621).visible);
    EXPECT_FALSE(Show(625).visible) << "the group is not open";
    // Flag 1 opens the group. Column 2 by itself was not enough for 625 just above.
    list->sortFlags[0] = 1;
    OutputRecord out = Show(625);
    EXPECT_TRUE(out.visible);
    // The mark stands for an empty group, and a count of 4 in group 1 of panel 0 takes it away.
    EXPECT_TRUE(out.stateBit6) << "no units counted in group 1";
    ui.panelGroupCounts[0][1] = 4;
    EXPECT_FALSE(Show(625).stateBit6);
    // Losing the selection marks 620 again and hides 621, whatever the list's column.
    ui.panelHasSelection[0] = 0;
    EXPECT_TRUE(Show(620).stateBit6);
    EXPECT_FALSE(Show(621).visible);

    // 623 and 624: the row's unit by its word, bit 30 of its pending order flags.
    Unit* unit = AddUnit(1, 1, 5, 5, 1);
    const auto word = std::int32_t(UnitInterfaceWord(unit));
    ui.panelHasSelection[0] = 1;
    EXPECT_TRUE(Show(623, word).visible);
    EXPECT_FALSE(Show(624, word).visible);
    // Bit 30 swaps the pair: 623 shows while it is clear and 624 while it is set.
    unit->pendingOrder.orderFlags |= 1u << 30;
    EXPECT_FALSE(Show(623, word).visible);
    EXPECT_TRUE(Show(624, word).visible);
    // 12345 resolves to no unit, so the switch hides although the panel has a selection.
    EXPECT_FALSE(Show(624, 12345).visible) << "a word that names no unit";
    ui.panelHasSelection[0] = 0;
    EXPECT_FALSE(Show(624, word).visible);
}

// The screen's mode is the group number: mode 3 reads entry 3 of panel 0. Mode 0 stands for no
// group, and there 754 shows in place of 753.
TEST_F(DiplomacyCodesTest, GroupCountsByTheOwnerScreensMode) {
    InterfaceState& ui = TheInterface();
    ui.panelGroupCounts[0][3] = 12;
    EXPECT_FALSE(Show(753).visible) << "mode 0";
    EXPECT_TRUE(Show(754).visible);
    Screen().mode = 3;
    OutputRecord out = Show(753);
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.intValue, 12);
    EXPECT_FALSE(Show(754).visible);
    Screen().mode = 40;  // beyond the 32 groups
    // kDisplayNoInt means that no number was written, so the index 40 was not used to read the
    // counts.
    EXPECT_EQ(Show(753).intValue, kDisplayNoInt);
    Screen().mode = 0;
}

TEST_F(DiplomacyCodesTest, ScoreHeadersInitiativeAndWords) {
    InterfaceState& ui = TheInterface();
    // The header whose id equals this column is the selected one, so 72 is selected and 60 is not.
    ui.scoreSortColumn = 72;
    OutputRecord out = Show(400, 72);
    EXPECT_EQ(out.toolTip, "P0") << "72 - 61 = 11, 11 mod 11 = 0";
    EXPECT_TRUE(out.selected);
    // 104 - 61 = 43, and 43 mod 11 = 10. Ids 60 and 105 below lie on either side of the product
    // columns and use the sort words directly.
    EXPECT_EQ(Show(400, 104).toolTip, "P10");
    EXPECT_EQ(Show(400, 60).toolTip, "S60");
    EXPECT_EQ(Show(400, 105).toolTip, "S105");
    EXPECT_FALSE(Show(400, 60).selected);

    ui.hotspotDefaults[4] = 2;
    HapObject* group = Add({.type = kHapTypeBitmap, .data = 663});
    out = Refresh(group);
    EXPECT_EQ(out.frame, 2);
    // The word is two past the value, 2 + 2 = 4, while the frame is the value itself.
    EXPECT_EQ(out.toolTip, "I4");
    // 7 + 2 = 9 is past the five words. The frame is set to 1 beforehand to show that the refresh
    // leaves it alone.
    ui.hotspotDefaults[4] = 7;  // no word: nothing changes
    group->bitmap.currframe = 1;
    EXPECT_EQ(Refresh(group).frame, 1);
    EXPECT_EQ(Show(664, 1).text, "I3");
    // 3 + 2 = 5 is the first index past the list. The large negative id below checks that the
    // lower side is bounded as well.
    EXPECT_FALSE(Show(664, 3).hasText);
    EXPECT_FALSE(Show(664, -0x7FFFFFFF).hasText);

    EXPECT_EQ(Show(725, 1).text, "Theatre");
    EXPECT_EQ(Show(728, 0).text, "U1");
    // The word is one past the id, as U1 for id 0 shows. Adding 1 to the largest int would
    // overflow, so the id needs its bound before the sum.
    EXPECT_FALSE(Show(728, 0x7FFFFFFF).hasText);
    EXPECT_EQ(Show(773, 17).text, "Watch");
    EXPECT_EQ(Show(773, 11).text, "Relay");
    EXPECT_EQ(Show(774, 12, kHapTypeBitmap).frame, 2);

    // 653: the second region-id text of the context region.
    StrSet(world().regionIdTexts[Local().regionId].names[1], "The Coast");
    HapObject* words = Add({.type = kHapTypeWordList, .data = 653});
    Refresh(words);
    EXPECT_STREQ(static_cast<OBWORDLIST*>(words)->Text(), "The Coast");
}

// The condition is set before the refresh, which fills the list and selects the matching row.
TEST_F(DiplomacyCodesTest, TheVictoryListSelectsTheCurrentCondition) {
    world().gameSetup.svictorycond = 0;
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 686}));
    Refresh(list);
    // Passing null starts the search at the first row.
    const HapObject* row = list->NextSelectedRow(nullptr);
    ASSERT_NE(row, nullptr);
    // Rows carry their own id in obUdef, and condition 0 is the row with id 10, so the two numbers
    // must not be compared directly.
    EXPECT_EQ(row->obUdef, 10);
}

}  // namespace
}  // namespace vt::test
