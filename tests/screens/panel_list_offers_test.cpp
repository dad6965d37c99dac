// The diplomacy pop-up's candidate lists: treaties by relation mask, trade kinds, technologies and
// designs the receiver may take, the units' refusal row, the hex selections' texts.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/text.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/treaty_type.h"
#include "screens/interface_state.h"
#include "screens/panel_list_services.h"
#include "sim/chat.h"
#include "support/region_fixture.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Checks which rows FillOfferCandidateList puts into a list box for each kind of candidate, and
// the group counts it leaves in panelGroupCounts. The fixture sets up a world with region 1 as
// giver and region 2 as receiver, and half_ stands for what the offer already contains. A test
// changes the world or half_, calls Fill, and compares the returned row ids in order. The world,
// the localized lists and TheInterface() are reached globally, so SetUp must prepare them before a
// fill and TearDown puts them back.
constexpr std::uint32_t kPanel = 50;

class OfferListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        list_.Build(100, 300);
        list_.rowScreen = &rowLayout_;
        list_.listMode = 1;  // by number
        // Counts() reads the entry for kPanel, so the panel index has to be set before a fill for
        // the two to meet.
        TheInterface().lastPanelIndex = kPanel;
        for (int slot = 1; slot <= 2; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 2;
        world_->simulation.localSlot = 1;
        // The counts must cover the indexes the tests use: technologies up to 6 here, and unit
        // classes 20, 21 and 40 below.
        world_->simulation.techCount = 10;
        world_->simulation.unitClassCount = 100;
        // A hundred entries take in indexes 30 and 94, which receive the two texts that the hex
        // and refusal tests compare.
        SetLocalizedList("localphrases", std::vector<std::string>(100, ""));
        SetLocalizedEntry("localphrases", 30, "Selection %d: %d square units in %d hexes");
        SetLocalizedEntry("localphrases", 94, "Units cannot be handed over");
    }
    // The rows are cleared while the layouts and the world still exist, and the base class goes
    // last because it was set up first. The interface fields return to 0 so that the next test
    // doesn't inherit a panel or category.
    void TearDown() override {
        list_.Clear(true);
        ClearLocalizedLists();
        TheInterface().lastPanelIndex = 0;
        TheInterface().defenceCategory = 0;
        delete rowLayout_.root;
        delete headerLayout_.root;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    Region& R(int slot) { return *world_->RegionAtSlot(slot); }
    // The mask says under which relations the treaty may be offered: 0x1 allies, 0x2 neutrals, 0x4
    // enemies, so 0x7 fits all three. A parent of 0 means none; otherwise it is the number of
    // another treaty.
    void Treaty(int t, const char* name, std::uint8_t mask, std::uint8_t parent = 0) {
        StrSet(world_->treatyTypes[t].name, name);
        world_->treatyTypes[t].column2 = mask;
        world_->treatyTypes[t].parent = parent;
    }
    // Region 1 knows the new technology and region 2 doesn't, so by default it is something the
    // giver can offer. Callers then spoil one condition at a time through the returned reference.
    Tech& MakeTech(int t, std::uint8_t category, bool tradeable = true) {
        Tech& tech = world_->techs[t];
        tech.defined = category;
        StrSet(tech.name, "Tech");
        tech.techFlags = tradeable ? std::uint32_t(Tech::TechFlag::tradeable) : 0u;
        tech.knownBy.Add(1);
        return tech;
    }
    // Flattens the rows into ids so that one comparison covers both content and order. A header
    // row, marked by obSysuse, becomes -100 minus its group, so group 2 reads as -102. The
    // receiver is always slot 2.
    std::vector<std::int32_t> Fill(std::int32_t kind, std::int32_t showRefusal = 0) {
        TheInterface().FillOfferCandidateList(&list_, kind, 2, 0, &half_, showRefusal);
        std::vector<std::int32_t> ids;
        for (HapObject* r = list_.FirstRow(); r; r = r->next) ids.push_back(r->obSysuse ? -100 - r->obUdef : r->obUdef);
        return ids;
    }
    using Ids = std::vector<std::int32_t>;
    // Holds the counts of the latest fill only, so read it before filling again.
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    OBLISTBOX list_;
    OfferHalf half_;
};

TEST_F(OfferListTest, TreatiesFollowTheRelationMaskAndOnesInForceCancel) {
    Treaty(1, "Trade pact", 0x2);    // neutrals
    Treaty(2, "Alliance", 0x1);      // allies
    Treaty(3, "Ceasefire", 0x4);     // enemies
    Treaty(4, "Embassy", 0x7);
    Treaty(5, "Open borders", 0x2, 1);  // a child of the trade pact
    // Region 2 in the giver's set for treaty 4 means the treaty is in force. Its row id then has
    // 1000 added, yet it still sorts as number 4, between 5 and 1.
    R(1).pendingState.treatySets[4].Add(2);
    EXPECT_EQ(Fill(1), (Ids{5, 4 + 1000, 1})) << "largest number first";
    half_.treaties[1] = 1;
    EXPECT_EQ(Fill(1), (Ids{1004})) << "the trade pact and its child are in the half";
    half_.treaties[1] = 0;
    R(2).pendingState.atWarSet.Add(1);  // the receiver is at war with the giver
    // The relation now matches bit 0x4, which only treaties 3 and 4 have; the neutral ones, 1 and
    // 5, drop out although half_ no longer holds them.
    EXPECT_EQ(Fill(1), (Ids{1004, 3}));
    EXPECT_EQ(Counts()[0], 2u);
}

TEST_F(OfferListTest, TradeKindsComeInTheirFixedOrder) {
    // Kind 12 leads and 11 doesn't occur, which makes twelve rows in all; the refill test below
    // relies on that number.
    EXPECT_EQ(Fill(3), (Ids{12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Fill(7), Ids{}) << "kinds without candidates list nothing";
}

TEST_F(OfferListTest, TechnologiesNeedTheirPrerequisitesAtTheReceiver) {
    list_.headerScreen = &headerLayout_;
    MakeTech(1, 2);
    MakeTech(2, 2).prerequisites[0] = 3;  // the receiver lacks tech 3
    MakeTech(3, 5);
    MakeTech(4, 9);                       // a category outside 1..6 from data: left out
    MakeTech(5, 2, false);                // not tradeable
    MakeTech(6, 2).knownBy.Add(2);        // known to the receiver already
    // The open column is the group plus one, so 3 opens group 2. Group 5 stays closed and shows
    // its header without technology 3.
    list_.SetSortColumn(3);               // category 2
    EXPECT_EQ(Fill(4), (Ids{-102, 1, -105}));
    EXPECT_EQ(Counts()[2], 1u);
    EXPECT_EQ(Counts()[5], 1u);
    // This one change has two effects: technology 2 now has its prerequisite, and technology 3 is
    // no longer a candidate, which also takes away the header of group 5.
    world_->techs[3].knownBy.Add(2);
    EXPECT_EQ(Fill(4), (Ids{-102, 1, 2})) << "by year (here equal), then in index order";
}

TEST_F(OfferListTest, AMissileDesignIsListedUnderEachOfItsLaunchGroups) {
    list_.headerScreen = &headerLayout_;
    TheInterface().defenceCategory = 3;
    UnitClass& missile = world_->unitClasses[40];
    StrSet(missile.name, "Lance");
    missile.baseQuantity = 1;
    missile.kind = 8;
    missile.classFlags = UnitClass::ClassFlag::missile;
    // Bits 0 and 3 put the one design in two groups, so it counts once in each. Only group 3 is
    // open, so its row appears a single time, after header -103.
    missile.carrierMask = 0x9;  // platforms 0 and 3
    missile.knownBy.Add(1);
    list_.SetSortColumn(4);
    EXPECT_EQ(Fill(5), (Ids{-100, -103, 40}));
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[3], 1u);
    // A design already in the offer leaves both groups, and headers without candidates go with it.
    half_.unitClasses.Push(40);
    EXPECT_EQ(Fill(5), Ids{});
}

// The two regions aren't allied here, so units are refused. With the refusal flag set the list
// holds one row with id -1, which lacks the toggle flag; without the flag it stays empty.
TEST_F(OfferListTest, UnitsWithoutPermissionShowOneRefusalRow) {
    EXPECT_EQ(Fill(6, 1), (Ids{-1}));
    EXPECT_FALSE(list_.FirstRow()->obFlags & ObFlag::OBF_TOGGLE);
    EXPECT_STREQ(static_cast<OBSTRING*>(list_.FirstRow()->firstChild)->GetText(), "Units cannot be handed over");
    EXPECT_EQ(Fill(66, 0), Ids{});
}

// The unit selection's answer for the giver: the words it was given, missiles apart.
class GiverUnits final : public PanelListServices {
public:
    void SelectUnitsByFilter(IntrusiveList<SortItem>& list, std::int32_t category, std::int32_t missileFlag,
                             std::int32_t regionSlot) override {
        asked.push_back({category, missileFlag, regionSlot});
        // The old nodes go first, so the list holds this answer alone and not a mix with an
        // earlier one.
        list.FreeAll();
        for (const std::uint32_t word : missileFlag ? missiles : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = word;
            list.PushBack(node);
        }
    }
    std::vector<std::uint32_t> units, missiles;
    // One entry per call, in call order, as category, missile flag and region slot.
    std::vector<std::array<std::int32_t, 3>> asked;
};

TEST_F(OfferListTest, UnitsAreListedByTheirKindAndMissilesByTheirLaunchGroups) {
    list_.headerScreen = &headerLayout_;
    R(1).confirmedState.alliedSet.Add(2);  // allies may hand units over
    auto makeClass = [&](int c, std::uint8_t kind, std::uint8_t category) -> UnitClass& {
        UnitClass& cls = world_->unitClasses[c];
        StrSet(cls.name, "Class");
        cls.baseQuantity = 1;
        cls.kind = kind;
        cls.category = category;
        return cls;
    };
    makeClass(20, 3, 0);  // land, kind 3
    makeClass(21, 5, 1);  // air: another branch than the list's
    UnitClass& missile = makeClass(40, 8, 0);
    missile.classFlags = UnitClass::ClassFlag::missile;
    missile.carrierMask = 0x5;  // launch groups 0 and 2
    auto makeUnit = [&](std::uint32_t cls) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = cls;
        unit->ownerSlot = 1;
        return unit;
    };
    Unit* tank1 = makeUnit(20);
    Unit* tank2 = makeUnit(20);
    Unit* plane = makeUnit(21);
    Unit* lance = makeUnit(40);
    // This unit exists only to be deleted: its word is copied into the selection first, which
    // leaves a word in the list with no unit behind it.
    Unit* gone = makeUnit(20);
    GiverUnits giver;
    const auto word = [](const Unit* u) { return std::int32_t(UnitInterfaceWord(u)); };
    giver.units = {UnitInterfaceWord(tank1), UnitInterfaceWord(gone), UnitInterfaceWord(plane), UnitInterfaceWord(tank2)};
    giver.missiles = {UnitInterfaceWord(lance)};
    DeleteRecord(gone);  // its word resolves to none now
    // The giver is declared before this object and so outlives it.
    ScopedPanelListServices useGiver(giver);

    list_.SetSortColumn(4);  // kind 3 open
    EXPECT_EQ(Fill(6), (Ids{-103, word(tank1), word(tank2)})) << "equal classes keep the selection's order";
    EXPECT_EQ(Counts()[3], 2u);
    EXPECT_EQ(Counts()[5], 0u) << "the air unit belongs to another list";
    // The offer keeps a unit's tableWord, while the rows carry the interface word, so the two
    // can't be compared directly.
    half_.units.Push(tank1->tableWord);
    EXPECT_EQ(Fill(6), (Ids{-103, word(tank2)})) << "a unit already in the offer";

    list_.SetSortColumn(1);  // launch group 0 open
    // Mask 0x5 gives headers for groups 0 and 2, but only group 0 is open, so the missile's row
    // comes once though both counts are 1.
    EXPECT_EQ(Fill(66), (Ids{-100, word(lance), -102}));
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[2], 1u);
    // Each of the three fills since the giver was installed asked exactly once; entry 2 is the
    // missile fill.
    ASSERT_EQ(giver.asked.size(), 3u);
    EXPECT_EQ(giver.asked[0], (std::array<std::int32_t, 3>{-1, 0, 1})) << "every category of the giver's";
    EXPECT_EQ(giver.asked[2], (std::array<std::int32_t, 3>{-1, 1, 1}));
    for (Unit* u : {tank1, tank2, plane, lance}) DeleteRecord(u);
}

TEST_F(OfferListTest, HexSelectionsShowTheirAreaHeldWithinTheTextsRange) {
    world_->mapHeader.hexScale = 3;
    InterfaceState& ui = TheInterface();
    ui.hexSelections[0].hexes.assign(4, 0x00010001u);
    ui.hexSelections[2].hexes.assign(2, 0x00010001u);
    ui.hexSelections[3].hexes.assign(1, 0x00010001u);
    // Bit n stands for hexSelections[n], while the row id and the text use n + 1. Of the indexes
    // 0, 2 and 3 that have hexes, 2 is masked out, leaving ids 1 and 4.
    half_.hexListMask = 0x4;  // selection 3 is in the offer already
    EXPECT_EQ(Fill(8), (Ids{1, 4}));
    auto text = [&](int row) {
        HapObject* r = list_.FirstRow();
        for (int i = 0; i < row; ++i) r = r->next;
        return std::string(static_cast<OBSTRING*>(r->firstChild)->GetText());
    };
    // The area is the hex count times the scale squared: 4 x 3 x 3 = 36.
    EXPECT_EQ(text(0), "Selection 1: 36 square units in 4 hexes");
    EXPECT_EQ(text(1), "Selection 4: 9 square units in 1 hexes");
    // n x s x s beyond 32 bits: the area stops at the largest the text holds.
    world_->mapHeader.hexScale = 256;
    // 40000 x 256 x 256 is 2621440000, more than the 2147483647 a signed 32-bit number can hold.
    ui.hexSelections[3].hexes.assign(40000, 0x00010001u);
    Fill(8);
    EXPECT_EQ(text(1), "Selection 4: 2147483647 square units in 40000 hexes");
    // TearDown doesn't clear the selections, so they are emptied here to keep them out of later
    // tests.
    for (auto& selection : ui.hexSelections) selection.hexes.clear();
}

TEST_F(OfferListTest, ARefillKeepsAnEqualRowSelectedAndTheScroll) {
    // Twelve rows of height 40 need 480 against a list height of 300, so there is something to
    // scroll.
    rowLayout_.root->obRect = Rect{0, 0, 90, 40};  // twelve rows overflow the list
    Fill(3);
    list_.SelectRowById(5, false, false, false);
    list_.scroller->SetFloat(0.5f, 1);
    const std::int32_t offset = list_.scrollOffset;
    // With an offset of 0 the last check would pass even if the refill reset the scroll.
    ASSERT_GT(offset, 0);
    EXPECT_EQ(Fill(3).size(), 12u);
    EXPECT_EQ(list_.GetValue(), 5);
    EXPECT_EQ(list_.scrollOffset, offset);
}

TEST_F(OfferListTest, PhrasesFillEveryNumberInOrderAndNothingElse) {
    EXPECT_EQ(FormatPhraseWithValues("Selection %d: %d square units in %d hexes", {2, 1024, 4}, {}),
              "Selection 2: 1024 square units in 4 hexes");
    // Placeholders take values from the list of their own type, and %% becomes a single percent
    // sign. Once the values run out, %d and %s stay as written, as do %x and %n, so a phrase can't
    // make the formatter read an argument that isn't there.
    EXPECT_EQ(FormatPhraseWithValues("%d%% of %s, %d %s %x %n", {7}, {"all"}), "7% of all, %d %s %x %n");
    EXPECT_EQ(FormatPhraseWithValues(nullptr, {1}, {}), "");
}

}  // namespace
}  // namespace vt::test
