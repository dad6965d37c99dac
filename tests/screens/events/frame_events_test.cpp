// The event frame: operands, the exits, the expected click, the layouts an object opens, hot keys,
// nesting and the references that must not outlive their objects.
#include <gtest/gtest.h>

#include "event_harness.h"
#include "platform/window_codes.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/controller/input.h"
#include "support/log_capture.h"
#include "units/unit.h"
#include "world/interface_tables.h"
#include "world/lookups.h"
#include "world/speed_level.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::test {
namespace {

// SetUp puts a probe under this code in the click, change and double-click tables. Registering a
// code twice in one table fails, so tests with their own bodies use other codes.
constexpr std::int32_t kProbed = 0x101;

// Each test fires an event on a fresh object and looks at the context the frame built for it, or
// at what the recorder saw change. The local region is slot 1, and a region's id is 100 plus its
// slot.
class FrameEventsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        AddRegion(107, 7);
        // Makes 9 the last class number and 10 the first value that names no class.
        world().simulation.unitClassCount = 10;
        Probe(EventKind::kClick, kProbed);
        Probe(EventKind::kChange, kProbed);
        Probe(EventKind::kDoubleClick, kProbed);
    }

    // The context of one event on a new object with these selectors (region, value, hex, slot).
    ActionContext ContextOf(EventKind kind, std::int32_t region, std::int32_t value, std::int32_t hex,
                            std::int32_t slot, std::int32_t udef = 0, std::int32_t type = kBoxType) {
        ObjectFields f;
        f.type = type;
        f.action = kProbed;
        f.udef = udef;
        // The frame reads the four selectors by position: region, value, hex, context slot. Value
        // selector 0 stands for the object's own obUdef.
        f.xc[0] = region;
        f.xc[1] = value;
        f.xc[2] = hex;
        f.xc[3] = slot;
        HapObject* o = AddObject(f);
        const EventRecord r = kind == EventKind::kClick    ? Click(o)
                              : kind == EventKind::kChange ? Change(o)
                                                           : DoubleClick(o);
        EXPECT_EQ(r.contexts.size(), 1u);
        // EXPECT_EQ does not stop the test, so an event without a context must not lead to
        // indexing an empty vector.
        return r.contexts.empty() ? ActionContext{} : r.contexts[0];
    }
    ActionContext Clicked(std::int32_t region, std::int32_t value, std::int32_t hex = 0, std::int32_t slot = 0,
                          std::int32_t udef = 0) {
        return ContextOf(EventKind::kClick, region, value, hex, slot, udef);
    }

    Region* Local() { return world().RegionAtSlot(1); }
};

TEST_F(FrameEventsTest, ContextSlotAboveNinetyNineIsTheLastAndItsValuesAreRead) {
    InterfaceState& ui = TheInterface();
    ui.panelSelection[99] = 42;
    ui.panelAuxValue[99] = 43;
    // Slot 150 is past the end of the 100 context values. It is brought down to 99 and not to 0,
    // so 42 and 43 must come from the last entries.
    const ActionContext c = Clicked(0, 1, 0, 150);
    EXPECT_EQ(c.slot, 99);
    EXPECT_EQ(c.context0, 42);
    EXPECT_EQ(c.context1, 43);
    EXPECT_EQ(c.value, 42);  // value selector 1 is the first context value
}

TEST_F(FrameEventsTest, SelectedRegionSlotFeedsValueAndRegionSelectors) {
    TheInterface().selectedRegionSlot = 7;
    // Value selector 11 gives the number of the selected region's slot, region selector 1 gives
    // the region in it, and region selector 0 is the local region whatever is selected.
    EXPECT_EQ(Clicked(0, 11).value, 7);
    EXPECT_EQ(Clicked(1, 0).region, world().RegionAtSlot(7));
    EXPECT_EQ(Clicked(0, 0).region, Local());
}

TEST_F(FrameEventsTest, ReferenceValueIsItemAndProjectAndNoClass) {
    const std::uint32_t hexWord = HexInterfaceWord(4, 5);
    // The hex word travels as the object's obUdef. It is far above the class count, so it is taken
    // as a reference and not as a class number.
    const ActionContext c = Clicked(0, 0, 0, 0, std::int32_t(hexWord));
    EXPECT_EQ(c.itemWord, hexWord);
    EXPECT_EQ(c.projectWord, hexWord);
    EXPECT_EQ(c.unitClass, nullptr);
    // Asked as another kind, the word names nothing.
    EXPECT_EQ(c.ItemOperand(), nullptr);
    // The raw word is kept in both fields, but the typed accessors check its kind and give null
    // for a hex word. Code that reads itemWord directly has to make that check itself.
    EXPECT_EQ(c.ProjectOperand(), nullptr);
    EXPECT_EQ(c.ItemOfKind(InterfaceHandleKind::kHex), &HexAtXY(4, 5));
}

TEST_F(FrameEventsTest, SmallValueIsAUnitClassOnClicksOnly) {
    EXPECT_EQ(Clicked(0, 0, 0, 0, 5).unitClass, UnitClassAt(world(), 5));
    // The same value 5 names a class on a click and none on a change, so a change body can't rely
    // on unitClass being filled from a small number.
    EXPECT_EQ(ContextOf(EventKind::kChange, 0, 0, 0, 0, 5).unitClass, nullptr);
    EXPECT_EQ(Clicked(0, 0, 0, 0, 10).unitClass, nullptr);  // not below the class count
}

TEST_F(FrameEventsTest, RegionOfAnEmptyContextUnitIsTheLocalRegion) {
    TheInterface().panelSelection[3] = 0;
    // Region selector 12 goes through the unit in the context slot. With no unit there it falls
    // back to the local region instead of null.
    EXPECT_EQ(Clicked(12, 0, 0, 3).region, Local());
}

TEST_F(FrameEventsTest, PartnerSlotFollowsTheSelectedRegionAndMasters) {
    InterfaceState& ui = TheInterface();
    // The local region as operand: the selected region's slot.
    ui.selectedRegionSlot = 2;
    // A region has no dealings with itself, so when the operand is the local region the selected
    // slot 2 stands in as the partner.
    EXPECT_EQ(Clicked(0, 0).partnerSlot, 2);
    // A colony of another region: its master's slot.
    world().RegionAtSlot(3)->parentregion = 102;
    ui.selectedRegionSlot = 3;
    EXPECT_EQ(Clicked(1, 0).partnerSlot, 2);
    // A colony of the local region keeps its own.
    world().RegionAtSlot(3)->parentregion = 101;
    EXPECT_EQ(Clicked(1, 0).partnerSlot, 3);
}

TEST_F(FrameEventsTest, ScreenModeChoosesTheOfferHalf) {
    TheInterface().selectedRegionSlot = 2;
    const ActionContext offered = Clicked(0, 0);
    // The partner slot picks the offer record; the screen's mode then picks which half of it,
    // offered for 0 and requested for 1.
    EXPECT_EQ(offered.offer, &world().offers[2]);
    EXPECT_EQ(offered.offerSide, &world().offers[2].offered);
    EventScreen().mode = 1;
    const ActionContext requested = Clicked(0, 0);
    EXPECT_EQ(requested.offerSide, &world().offers[2].requested);
    EXPECT_EQ(requested.screenMode, 1);
    // The mode is also copied to the interface state, where code without the context can read it.
    EXPECT_EQ(TheInterface().contextMode, 1);
}

TEST_F(FrameEventsTest, SelectorsOutsideTheTablesActAsAnyOtherCode) {
    InterfaceState& ui = TheInterface();
    ui.selectedRegionSlot = 2;
    ui.selectedHex = &HexAtXY(3, 3);
    // Selector numbers without a meaning fall back quietly: the region to the local one, the value
    // to 0 and the hex to null.
    for (std::int32_t region : {7, 9, 10, 19, 21, 77, 255})
        EXPECT_EQ(Clicked(region, 0).region, Local()) << "region selector " << region;
    for (std::int32_t value : {2, 3, 9, 29, 50, 94, 255})
        EXPECT_EQ(Clicked(0, value, 0, 0, 9).value, 0) << "value selector " << value;
    for (std::int32_t hex : {4, 50, 97, 255}) EXPECT_EQ(Clicked(0, 0, hex).hex, nullptr) << "hex selector " << hex;
    // Selector 0 does find the selected hex, so the nulls above come from the selectors and not
    // from an empty selection.
    EXPECT_EQ(Clicked(0, 0, 0).hex, &HexAtXY(3, 3));
}

TEST_F(FrameEventsTest, SlotsOutsideTheRegionTableAreNoRegion) {
    // Slot 300 lies past the region table. Each use of the selected slot has to check it before
    // indexing.
    TheInterface().selectedRegionSlot = 300;
    for (std::int32_t region : {1, 8}) EXPECT_EQ(Clicked(region, 0).region, Local()) << region;
    const ActionContext c = Clicked(0, 20);
    // The partner falls to slot 0, so the offer pointer still refers to a real record, offers[0].
    EXPECT_EQ(c.partnerSlot, 0);
    EXPECT_EQ(c.offer, &world().offers[0]);
}

TEST_F(FrameEventsTest, UnitWordsResolveByKindAndGeneration) {
    Unit* unit = AddUnit(900, 3, 4, 4, 2);
    const std::uint32_t word = UnitInterfaceWord(unit);
    InterfaceState& ui = TheInterface();
    ui.panelSelection[4] = std::int32_t(word);
    // One click reads the same context slot 4 several ways: region selector 12 is the unit's
    // region, value selector 15 the unit itself and hex selector 3 the hex it stands on.
    ActionContext c = Clicked(12, 15, 3, 4);
    EXPECT_EQ(c.UnitOperand(), unit);
    EXPECT_EQ(c.unitClass, UnitClassAt(world(), 3));
    EXPECT_EQ(c.region, world().RegionAtSlot(2));
    EXPECT_EQ(c.hex, &HexAtXY(4, 4));  // hex selector 3: under the unit

    // A hex word where a unit is expected is no unit; so is a plain number.
    for (std::uint32_t notAUnit : {HexInterfaceWord(4, 4), 0x80u, 7u}) {
        ui.panelSelection[4] = std::int32_t(notAUnit);
        c = Clicked(12, 15, 3, 4);
        EXPECT_EQ(c.unitWord, 0u) << notAUnit;
        EXPECT_EQ(c.region, Local());
        EXPECT_EQ(c.hex, nullptr);
    }
}

TEST_F(FrameEventsTest, UnitPositionsOffTheMapAreNoHex) {
    Unit* unit = AddUnit(901, 3, 4, 50, 2);  // a row past the map
    TheInterface().panelSelection[4] = std::int32_t(UnitInterfaceWord(unit));
    // Gives (4, 4) an owner other than the local region, so that a lookup which lands on this hex
    // can be told from the fallback.
    HexAtXY(4, 4).ownerSlot = 3;
    // Region selector 11 is the owner of the hex under the unit. Row 50 is off the map, so there
    // is no hex to ask and the local region is used.
    EXPECT_EQ(Clicked(11, 0, 0, 4).region, Local());
    // A destination from a peer's command: a wrapped column is a hex, a row off the map is none.
    unit->y = 4;
    // The target packs the column in the low 16 bits and the row in the high 16, so this is (4,
    // 4), owned by slot 3. Region selector 17 reads the owner of this destination.
    unit->pendingOrder.targetHex = std::uint32_t(4) | (std::uint32_t(4) << 16);
    EXPECT_EQ(Clicked(17, 0, 0, 4).region, world().RegionAtSlot(3));
    // Column 4 as before but row 60, which is off the map, so the lookup gives no hex.
    unit->pendingOrder.targetHex = std::uint32_t(4) | (std::uint32_t(60) << 16);
    EXPECT_EQ(Clicked(17, 0, 0, 4).region, Local());
}

TEST_F(FrameEventsTest, PrerequisitesAreReadOnlyForKnownTechsAndNumbers) {
    InterfaceState& ui = TheInterface();
    // Value selector 23 reads a prerequisite of panelTech, with obUdef as its number. A tech past
    // the table gives 0 before anything is indexed.
    ui.panelTech = world().simulation.techCount + 5;  // beyond the tech table
    EXPECT_EQ(Clicked(0, 23, 0, 0, 0).value, 0);
    ui.panelTech = 0;
    // Tech 0 is within the table, so here the prerequisite number is what gets refused, both below
    // and above its range.
    for (std::int32_t n : {-1, 6, 1000}) EXPECT_EQ(Clicked(0, 23, 0, 0, n).value, 0) << n;
}

TEST_F(FrameEventsTest, ProjectSearchPassesOverPendingOnlyProjects) {
    // List 1 belongs to the local region, the one that region selector 0 chooses.
    IntrusiveList<ResearchProject>& list = world().researchLists[1];
    ResearchProject* pending = NewRecord<ResearchProject>();
    pending->kind = ResearchProject::kTech;
    pending->item = 4;
    pending->pendingOnly = 1;
    ResearchProject* real = NewRecord<ResearchProject>();
    real->kind = ResearchProject::kTech;
    real->item = 4;
    // The pending-only project goes in first. A search that took the first entry for tech 4 would
    // return it instead of the real one.
    list.PushBack(pending);
    list.PushBack(real);
    // Tech 4 has to lie below the tech count to be looked up at all; the max leaves a larger count
    // alone.
    world().simulation.techCount = std::max(world().simulation.techCount, 10);
    TheInterface().panelTech = 4;
    EXPECT_EQ(Clicked(0, 21).ProjectOperand(), real);
    // A change takes a project only from a reference value.
    EXPECT_EQ(ContextOf(EventKind::kChange, 0, 21, 0, 0).projectWord, 0u);
}

// ---- Exits ----

TEST_F(FrameEventsTest, CodeWithoutACaseClosesAPopupMenuWithoutARefresh) {
    GameScreen& popup = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    // No table has a body for 0x333, which makes it the tests' code without a case.
    HapObject* o = AddObject({.type = kBoxType, .action = 0x333}, &popup);
    const EventRecord r = Click(o);
    EXPECT_EQ(r.closed, std::vector<HapScreen*>{&popup});
    EXPECT_FALSE(r.refreshed);
    // With a case: closed and refreshed.
    HapObject* withBody = AddObject({.type = kBoxType, .action = kProbed}, &popup);
    const EventRecord withCase = Click(withBody);
    EXPECT_EQ(withCase.closed.size(), 1u);
    EXPECT_TRUE(withCase.refreshed);
}

TEST_F(FrameEventsTest, KeepOpenLeavesThePopupMenu) {
    // The assertion stops the test if the code is already taken, since the click would then run
    // another body.
    ASSERT_TRUE(Tables().click.Register(0x102, [](ActionContext& c) { c.keepOpen = true; }));
    GameScreen& popup = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    EXPECT_TRUE(Click(AddObject({.type = kBoxType, .action = 0x102}, &popup)).closed.empty());
}

TEST_F(FrameEventsTest, ChangesWithoutACaseRefreshOnlySliders) {
    // A slider counts as changed even when its code has no body. A box needs a registered change
    // body to cause a refresh.
    EXPECT_TRUE(Change(AddObject({.type = kHapTypeSlideBar, .action = 0x333})).refreshed);
    EXPECT_FALSE(Change(AddObject({.type = kBoxType, .action = 0x333})).refreshed);
    EXPECT_TRUE(Change(AddObject({.type = kBoxType, .action = kProbed})).refreshed);
}

// A member of a radio group pressed: a group whose code is a click action runs it as a click with
// the member's number as its value; a group with a change action runs that alone.
TEST_F(FrameEventsTest, PressedRadioMemberGivesItsGroupsClickActionTheChoice) {
    constexpr std::int32_t kClickOnly = 0x102;
    Probe(EventKind::kClick, kClickOnly);
    // kClickOnly is only in the click table and kProbed is in both. The second round shows that
    // the change body is preferred and that the click body does not run as well, since one context
    // is recorded.
    for (const std::int32_t code : {kClickOnly, kProbed}) {
        HapObject* group = AddObject({.type = kBoxType, .action = code, .flags = ObFlag::OBF_GROUP});
        HapObject* member = CreateHapObject(kBoxType);
        member->obUdef = 3;
        member->obFlags = ObFlag::OBF_RADIO;
        // The member is hung under the group by hand, so it is given its screen here; the event is
        // sent to an object's owner.
        member->owner = &EventScreen();
        group->AddChild(member);
        const EventRecord r = Run([&] {
            // The press arrives as a change of the member's state, but the context names the
            // group, whose value has become the member's 3 by then.
            HapObject::ChangeStateNotify(member, ObState::OBS_SELECTED, true, kWmLButtonDown, 0, 0, 0, 1);
        });
        ASSERT_EQ(r.contexts.size(), 1u) << std::hex << code;
        EXPECT_EQ(r.contexts[0].kind, code == kClickOnly ? EventKind::kClick : EventKind::kChange);
        EXPECT_EQ(r.contexts[0].object, group);
        EXPECT_EQ(group->GetValue(), 3);
    }
}

TEST_F(FrameEventsTest, DoubleClicksRefreshUnlessTheirCodeIsZero) {
    EXPECT_TRUE(DoubleClick(AddObject({.type = kBoxType, .action = 0x333})).refreshed);
    // Without a body the code still decides the refresh: 0x333 refreshes and 0 does not.
    EXPECT_FALSE(DoubleClick(AddObject({.type = kBoxType, .action = 0})).refreshed);
    // Only the region operands are filled.
    TheInterface().selectedRegionSlot = 7;
    EXPECT_EQ(ContextOf(EventKind::kDoubleClick, 1, 0, 0, 0).region, world().RegionAtSlot(7));
    EXPECT_EQ(ContextOf(EventKind::kDoubleClick, 11, 0, 0, 0).region, Local());
}

TEST_F(FrameEventsTest, NothingRunsWhileTheProgramCloses) {
    TheApplication().phase = kPhaseClosing;
    TheInterface().panelSelection[0] = 5;
    // A popup menu would normally close on a click, so an empty closed list shows that the exit
    // steps are skipped along with the body.
    GameScreen& popup = NewScreen(0, 0, HapScreenFields::ScreenFlag::bpopupmenu);
    HapObject* o = AddObject({.type = kBoxType, .action = kProbed}, &popup);
    for (const EventRecord& r : {Click(o), Change(o), DoubleClick(o)}) {
        EXPECT_TRUE(r.contexts.empty());
        EXPECT_TRUE(r.closed.empty());
        EXPECT_FALSE(r.refreshed);
        EXPECT_TRUE(r.changes.empty());
    }
}

TEST_F(FrameEventsTest, DoubleClickDuringATutorialDoesNothing) {
    // The object's code has a double-click probe, so an empty context list can only come from the
    // open tutorial.
    TheInterface().tutorialOpen = 1;
    const EventRecord r = DoubleClick(AddObject({.type = kBoxType, .action = kProbed}));
    EXPECT_TRUE(r.contexts.empty());
    EXPECT_FALSE(r.refreshed);
}

TEST_F(FrameEventsTest, ContextValuesAreWrittenBackAndTheSlotFollowsAVisibleList) {
    ASSERT_TRUE(Tables().click.Register(0x103, [](ActionContext& c) {
        // A body changes its own copy of the context values. The frame stores them back into the
        // context slot when the body returns, here slot 6.
        c.context0 = 77;
        c.context1 = 78;
    }));
    HapObject* o = AddObject({.type = kBoxType, .xc = {0, 0, 0, 6}, .action = 0x103});
    EXPECT_EQ(Click(o).changes, (std::vector<std::string>{"panelSelection[6]: 0 -> 77", "panelAuxValue[6]: 0 -> 78"}));

    auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .xc = {0, 0, 0, 8}, .action = 0x333}));
    list->AddTextRow("row", 5, 0, 0, false, false, true, nullptr);
    // Row 5 is selected without the click. The frame then sets the slot's selection byte from the
    // list, even though 0x333 has no body.
    list->SelectRowById(5, false, false, false);
    EXPECT_EQ(Click(list).changes, std::vector<std::string>{"panelHasSelection[8]: 0 -> 1"});
    // A hidden list box leaves the slot's selection byte alone.
    TheInterface().panelHasSelection[8] = 0;
    list->obState |= ObState::OBS_HIDDEN;
    EXPECT_TRUE(Click(list).changes.empty());
}

// ---- The expected click ----

class ExpectedClickTest : public FrameEventsTest {
protected:
    void SetUp() override {
        FrameEventsTest::SetUp();
        // The current mail item carries the click that the player is asked to make. The frame
        // compares each click with it.
        item_ = MakeItem(12);
        NewsTemplate* tmpl = world().newsTemplates[12];
        // The last non-zero of the four is the one used.
        tmpl->auxInts[0] = 10000 * 9 + 0x200;
        // The expected click is packed as 10000 x value + code. This one is 70000 + 291 = 70291:
        // an object with obUdef 7 and code 0x123.
        tmpl->auxInts[1] = 10000 * 7 + 0x123;
        TheInterface().currentMailItem = item_;
        ringed_ = AddObject({.type = kBoxType, .state = ObState::OBS_ATTENTION});
        TheInterface().attentionObjects[2] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, ringed_);
        // Time stands still at 0 minutes per second, which is what lets a matching click resume
        // the game, at the level 3 set next.
        world().simulation.minutesPerSecond = 0;
        SetResumeSpeedLevel(world().simulation, 3);
    }
    void TearDown() override {
        // The global pointer is cleared before the base fixture takes down the world, so it does
        // not outlast the item.
        TheInterface().currentMailItem = nullptr;
        FrameEventsTest::TearDown();
    }
    // The frame marks the item itself when the click is made. That mark is what keeps a second
    // matching click from resuming again.
    bool Done() const { return (item_->newsFlags & NewsItem::noHelpHighlightFlag) != 0; }
    bool Ringed() const { return (ringed_->obState & ObState::OBS_ATTENTION) != 0; }

    NewsItem* item_ = nullptr;
    HapObject* ringed_ = nullptr;
};

TEST_F(ExpectedClickTest, MatchingClickIsDoneClearsTheRingsAndResumes) {
    // This click matches auxInts[0], which is passed over because auxInts[1] is also non-zero.
    EXPECT_TRUE(Click(AddObject({.type = kBoxType, .udef = 9, .action = 0x200})).speeds.empty());
    EXPECT_FALSE(Done());  // the first expected click is not the one used

    const EventRecord r = Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123}));
    EXPECT_TRUE(Done());
    EXPECT_FALSE(Ringed());
    EXPECT_EQ(r.speeds, std::vector<std::string>{"3 0"});
    // Once per item.
    EXPECT_TRUE(Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123})).speeds.empty());
}

TEST_F(ExpectedClickTest, DisplayCodeOrRadioParentMatchesToo) {
    // Neither object is given an action. The code 0x123 comes from the group's display data and
    // the value 7 from the pressed member, and together they match.
    HapObject* group = AddObject({.type = kBoxType, .data = 0x123});
    HapObject* member = CreateHapObject(kBoxType);
    member->obUdef = 7;
    member->obFlags = ObFlag::OBF_RADIO;
    member->owner = &EventScreen();
    group->AddChild(member);
    Click(member);
    EXPECT_TRUE(Done());
}

TEST_F(ExpectedClickTest, SpeedControlAndRunningGameDoNotResume) {
    // Display code 0x515 marks a speed control. The click still counts as made, but the speed is
    // left for the control to set.
    EXPECT_TRUE(Click(AddObject({.type = kBoxType, .data = 0x515, .udef = 7, .action = 0x123})).speeds.empty());
    EXPECT_TRUE(Done());
    // Clearing the flags arms the item again for the second case, where time already runs and
    // there is nothing to resume.
    item_->newsFlags = 0;
    world().simulation.minutesPerSecond = 4;
    EXPECT_TRUE(Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123})).speeds.empty());
    EXPECT_TRUE(Done());
}

TEST_F(ExpectedClickTest, SortColumnMustMatchTheScreensSlotList) {
    // A third part sits above the other two: 2 x 10000000 + 70291 = 20070291, which also asks for
    // sort column 2.
    world().newsTemplates[12]->auxInts[1] = 2 * 10000000 + 10000 * 7 + 0x123;
    auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox}));
    TheInterface().panelList[5] = InterfaceObjectWord(InterfaceHandleKind::kHapObject, list);
    // The screen names context slot 5, and panelList[5] names the list box whose first sort column
    // is compared.
    EventScreen().subLayoutArg = 5;
    // Column 3 leaves the item open although value and code match; the same click with column 2
    // completes it.
    list->sortColumn[0] = 3;
    Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123}));
    EXPECT_FALSE(Done());
    list->sortColumn[0] = 2;
    Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123}));
    EXPECT_TRUE(Done());
}

TEST_F(ExpectedClickTest, SwitchedOffByTheOptionAndTheRetractedNewsPanel) {
    TheInterface().panelToggles[1] = 1;
    Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123}));
    EXPECT_FALSE(Done());
    // The toggle goes back to 0 before the option is set, so that each switch is seen to work
    // alone.
    TheInterface().panelToggles[1] = 0;
    TheOptions().miscFlags |= Options::MiscFlag::bnohelphighlight;
    Click(AddObject({.type = kBoxType, .udef = 7, .action = 0x123}));
    EXPECT_FALSE(Done());
    EXPECT_TRUE(Ringed());
}

// ---- The layouts an object opens ----

// A body that notes how many layouts had been shown when it ran.
std::vector<std::size_t> g_shownWhenRun;
// The bodies are lambdas without captures, so they reach the test's services through this pointer.
// The test clears it at its end because the services belong to the fixture.
RecordingEventServices* g_services = nullptr;

TEST_F(FrameEventsTest, OwnedLayoutNamesAreShownInOrderBeforeTheAction) {
    g_services = &Services();
    g_shownWhenRun.clear();
    ASSERT_TRUE(Tables().click.Register(0x104, [](ActionContext&) { g_shownWhenRun.push_back(g_services->shown.size()); }));
    EventScreen().root->obUdef = 31;
    // The last argument makes the object own its text, which is needed for the names to open. The
    // space after the comma is not part of the second name.
    HapObject* o = AddObject({.type = kBoxType, .udef = 12, .xp = "FIRST, SECOND", .action = 0x104}, nullptr, true);
    EXPECT_EQ(Click(o).shown, (std::vector<std::string>{"FIRST", "SECOND"}));
    // The body ran once and found both layouts already shown, so a body may count on its object's
    // layouts being up.
    EXPECT_EQ(g_shownWhenRun, std::vector<std::size_t>{2});
    // The layout's mode is the object's obUdef, its root value the clicked screen's.
    EXPECT_EQ(Services().shown[0].mode, 12);
    EXPECT_EQ(Services().shown[0].udef, 31);
    g_services = nullptr;
}

TEST_F(FrameEventsTest, LayoutNamesEndAtAnEmptyFieldOrASlash) {
    // An empty field ends the list instead of being skipped, so TWO is not shown after the double
    // comma. A slash or a line break at the start of a field ends it too.
    const struct {
        const char* xp;
        std::vector<std::string> shown;
    } cases[] = {
        {"ONE,,TWO", {"ONE"}},
        {"ONE,/ a note", {"ONE"}},
        {"ONE,\nTWO", {"ONE"}},
        {"", {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(Click(AddObject({.type = kBoxType, .xp = k.xp, .action = 0x333}, nullptr, true)).shown, k.shown)
            << k.xp;
}

TEST_F(FrameEventsTest, OnlyOwnedNamesOfOtherActionsOpenLayouts) {
    // These four codes do have owned text here, but the frame does not take it for layout names.
    for (std::int32_t code : {0x00C, 0x010, 0x037, 0x4ED})
        EXPECT_TRUE(Click(AddObject({.type = kBoxType, .xp = "ONE", .action = code}, nullptr, true)).shown.empty())
            << code;
    EXPECT_TRUE(Click(AddObject({.type = kBoxType, .xp = "ONE", .action = 0x333})).shown.empty());  // not owned
    EXPECT_TRUE(Click(AddObject({.type = kHapTypeListBox, .xp = "ONE", .action = 0x333}, nullptr, true)).shown.empty());
    HapObject* row = AddObject({.type = kBoxType, .xp = "user text", .action = 0x333}, nullptr, true);
    // A non-zero userWord is enough to keep the text from being read as names. Otherwise a row
    // called like a layout would open it.
    row->userWord = 1;  // a list row whose text is the user's
    EXPECT_TRUE(Click(row).shown.empty());
}

TEST_F(FrameEventsTest, HoverOpenedClicksSkipPinnedAndUnknownLayouts) {
    GameScreen& pinned = NewScreen(0, 0, HapScreenFields::ScreenFlag::autoHidePinned);
    GameScreen& freeScreen = NewScreen();
    GameScreen& holder = NewScreen();
    GameScreen& behindPinned = NewScreen();
    // BEHIND's default container shows the pinned screen's root.
    behindPinned.defaultContainer = holder.root;
    holder.root->AddChild(pinned.root);
    // UNKNOWN is left out on purpose: a name without a known layout is one of the cases.
    KnowLayout("PINNED", pinned);
    KnowLayout("FREE", freeScreen);
    KnowLayout("BEHIND", behindPinned);
    HapObject* hovered = AddObject({.type = kBoxType, .flags = ObFlag::OBF_FOCUS_FIRST});
    HapObject* o = AddObject({.type = kBoxType, .xp = "PINNED,UNKNOWN,BEHIND,FREE", .action = 0x333}, nullptr, true);
    // The hover object with its focus-first flag is what makes this a hover-opened click. Of the
    // four names only FREE passes then, while the same click without it shows all four, even the
    // unknown one.
    TheApplication().hoverObject = hovered;
    EXPECT_EQ(Click(o).shown, std::vector<std::string>{"FREE"});
    TheApplication().hoverObject = nullptr;
    EXPECT_EQ(Click(o).shown, (std::vector<std::string>{"PINNED", "UNKNOWN", "BEHIND", "FREE"}));
    // The pinned root also belongs to its own screen, so it leaves the holder's tree before the
    // screens are taken down.
    pinned.root->Unlink();
}

// ---- Hot keys and nesting ----

TEST_F(FrameEventsTest, HotkeyFiresThroughTheHotkeyObjectOnTheHotkeyScreen) {
    InterfaceState& ui = TheInterface();
    // Remembers whether the shared screens existed already, so the test destroys them only if its
    // own StaticInit made them.
    const bool madeHere = ui.popupCatcher == nullptr;
    InterfaceState::StaticInit();
    ASSERT_NE(dynamic_cast<GameScreen*>(ui.plainScreen), nullptr);
    ASSERT_NE(dynamic_cast<GameScreen*>(static_cast<HapScreen*>(ui.popupCatcher)), nullptr);
    ui.selectedHex = &HexAtXY(2, 2);
    ui.panelSelection[0] = 8;
    // Selector 11 would give the selected region's slot as the value, so the 55 expected below
    // shows that the old selector was cleared.
    ui.hotkeyObject->obUdefxc[1] = 11;  // left over: a hot key's selectors are all 0
    HotkeyEntry entry{};
    entry.action = kProbed;
    // The entry's id reaches the body as the value, as an object's obUdef does on a click.
    entry.id = 55;
    const EventRecord r = Run([&] { FireHotkey(entry); });
    ASSERT_EQ(r.contexts.size(), 1u);
    const ActionContext& c = r.contexts[0];
    EXPECT_EQ(c.screen, ui.plainScreen);
    EXPECT_EQ(c.object, ui.hotkeyObject);
    EXPECT_EQ(c.value, 55);
    EXPECT_EQ(c.region, Local());
    EXPECT_EQ(c.hex, &HexAtXY(2, 2));
    EXPECT_EQ(c.slot, 0);
    EXPECT_EQ(c.context0, 8);
    if (madeHere) InterfaceState::StaticDestroy();
}

// The outer body needs the inner object, and as a lambda without captures it finds it here. The
// test sets it before the click and clears it after.
HapObject* g_inner = nullptr;
std::int32_t g_afterInner = 0;

TEST_F(FrameEventsTest, NestedEventWritesItsOwnValuesAndTheOuterWritesLast) {
    ASSERT_TRUE(Tables().click.Register(0x105, [](ActionContext& c) {
        // This 11 stays in the outer context while the inner event runs; it is not yet in the
        // interface state.
        c.context0 = 11;
        g_inner->owner->OnClick(g_inner);
        g_afterInner = TheInterface().panelSelection[5];
    }));
    ASSERT_TRUE(Tables().click.Register(0x106, [](ActionContext& c) {
        c.context0 = 22;
        c.context1 = 23;
    }));
    // Both objects use context slot 5, so their write-backs compete for the same two values.
    HapObject* outer = AddObject({.type = kBoxType, .xc = {0, 0, 0, 5}, .action = 0x105});
    g_inner = AddObject({.type = kBoxType, .xc = {0, 0, 0, 5}, .action = 0x106});
    const EventRecord r = Click(outer);
    g_inner = nullptr;
    EXPECT_EQ(g_afterInner, 22);  // the inner event wrote its own at its exit
    // The outer writes its own values last: the first it changed, the second as it read it.
    EXPECT_EQ(r.changes, std::vector<std::string>{"panelSelection[5]: 0 -> 11"});
}

std::int32_t g_depthReached = 0;

TEST_F(FrameEventsTest, EventsNestOnlySoDeep) {
    ASSERT_TRUE(Tables().click.Register(0x107, [](ActionContext& c) {
        ++g_depthReached;
        // Nothing in the body ends this recursion. The frame has to refuse the event past
        // kMaxEventNesting, or the stack would run out.
        c.screen->OnClick(c.object);  // data that fires itself
    }));
    g_depthReached = 0;
    vt::testing::LogCapture log;
    Click(AddObject({.type = kBoxType, .action = 0x107}));
    // The limit is exact: that many bodies run, and the refused event leaves a line in the log.
    EXPECT_EQ(g_depthReached, kMaxEventNesting);
    EXPECT_NE(log.Take().find("nested"), std::string::npos);
}

TEST_F(FrameEventsTest, WhatABodyAsksOfTheGameIsRecorded) {
    ASSERT_TRUE(Tables().click.Register(0x108, [](ActionContext& c) {
        GameCommand* command = NewRecord<GameCommand>(0x123u);
        // The value is the object's obUdef, 66, so the recorded argument shows that the context
        // reached the command.
        command->args[0] = std::uint32_t(c.value);
        TheEventServices().PostCommand(command);
        TheEventServices().PlayUiSound(5);
        TheEventServices().OpenLayoutAt("POPUP", 2, -1, -1, 0, 0);
        // Set directly and not through the context, to show that the record also covers interface
        // fields outside the context slots.
        TheInterface().selectedTheatre = 4;
    }));
    const EventRecord r = Click(AddObject({.type = kBoxType, .udef = 66, .action = 0x108}));
    ASSERT_EQ(r.posted.size(), 1u);
    EXPECT_EQ(r.posted[0].code, 0x123u);
    EXPECT_EQ(r.posted[0].args[0], 66u);
    EXPECT_EQ(r.sounds, std::vector<std::int32_t>{5});
    EXPECT_EQ(r.opened, std::vector<std::string>{"POPUP"});
    EXPECT_EQ(r.changes, std::vector<std::string>{"selectedTheatre: 0 -> 4"});
    EXPECT_TRUE(r.refreshed);
}

// ---- The tables ----

void Body(ActionContext&) {}

TEST(ActionTablesTest, CodeRegisteredTwiceOrOutsideIsAStartUpError) {
    ActionTables tables;
    RegisterActionFamilies(tables);
    std::string problem;
    EXPECT_TRUE(ActionTablesAreSound(tables, &problem));
    // The click family already holds 0x45A, which the next registrations depend on.
    EXPECT_TRUE(tables.Handles(0x45A));

    // Each table checks only itself, so the same code may have one body for a click and another
    // for a change.
    EXPECT_TRUE(tables.change.Register(0x45A, Body));  // another handler's table
    EXPECT_FALSE(tables.click.Register(0x45A, Body));
    // Codes run from 0 to kActionCodeCount - 1, so the count itself is the first one refused and
    // the code just below it is accepted.
    EXPECT_FALSE(tables.doubleClick.Register(kActionCodeCount, Body));
    EXPECT_TRUE(tables.doubleClick.Register(kActionCodeCount - 1, Body));
    vt::testing::LogCapture log;
    // A refused registration is remembered by its table, so a family that ignores the result of
    // Register is still caught here.
    EXPECT_FALSE(ActionTablesAreSound(tables, &problem));
    // The report names the table and the code in decimal: 0x45A is 1114, and 2690 is the refused
    // kActionCodeCount.
    EXPECT_NE(problem.find("click: 1114"), std::string::npos) << problem;
    EXPECT_NE(problem.find("double-click: 2690"), std::string::npos) << problem;
    // The game's own tables are sound (start-up would have stopped otherwise).
    EXPECT_TRUE(ActionTablesAreSound(TheActionTables(), nullptr));
}

}  // namespace
}  // namespace vt::test
