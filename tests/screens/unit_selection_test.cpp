// The unit selection: committing a list as the selection (the movement filter, the selected bits,
// the units department), the units panel's selection buttons, building the selection from the
// units panel's rows, the orders summary of the selected units, the default-orders page's
// commands and the order panel's controls. A world of three regions (own, allied, at war) with
// units of the four movement types; the other screens are a recording double.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/box.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "support/finish_load_support.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_handle.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Classes of the fixture: kind, category.
constexpr int kInfantry = 10;   // kind 1, land
// Infantry and tank share kind 1 but are separate classes, so the edit and summary tests can tell
// "same class" from "same kind": a rule on kind takes both, a rule on class takes one.
constexpr int kTank = 11;       // kind 1, land
constexpr int kFighter = 20;    // kind 7, air
constexpr int kFrigate = 30;    // kind 16, sea
constexpr int kDrone = 40;      // kind 8, unbound
// The highest class index in use here; SetUp sets the class count to 60 so that it and the others
// lie below the count.
constexpr int kDepot = 50;      // a facility

// Every call the selection makes of the other screens, one line each; a picked group adds the
// units of that group.
class RecordingSelectionServices : public SelectionServices {
public:
    // Stands in for the real group pick by appending the units of the group to both the selection
    // and the candidates. It does not look for duplicates, leaves the selected bits alone and only
    // records the add argument, so a test should not list a unit of the group in a row as well.
    void SelectGroup(std::int32_t group, std::int32_t add) override {
        Record("SelectGroup " + std::to_string(group) + " " + std::to_string(add));
        for (Unit* u : TheWorld().units)
            if (u->group == group) {
                for (IntrusiveList<SortItem>* list : {&TheInterface().selectedUnits, &TheInterface().selectionCandidates}) {
                    // Each list gets a node of its own, because an intrusive node carries its own
                    // links and cannot sit in two lists at once.
                    SortItem* node = NewRecord<SortItem>();
                    node->item = UnitInterfaceWord(u);
                    list->PushBack(node);
                }
            }
    }
    // Recorded, and the figures computed as the game computes them.
    void SummarizeSelection(IntrusiveList<SortItem>* list) override {
        // A null list is logged as -1, which keeps it apart from an empty list, logged as 0. The
        // count is taken before the figures are computed.
        Record("SummarizeSelection " + std::to_string(list ? list->Count() : -1));
        TheInterface().SummarizeSelection(list);
    }
    void OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation, std::uint32_t target,
                             std::int32_t resetSpeed, std::int32_t speed) override {
        // The six values are logged in parameter order, and tests compare the whole string, so
        // adding or reordering a value here breaks the expected text in the order panel test.
        Record("OrderSelectionToHex " + std::to_string(order) + " " + std::to_string(hex) + " " +
               std::to_string(keepFormation) + " " + std::to_string(target) + " " + std::to_string(resetSpeed) + " " +
               std::to_string(speed));
    }
    void BeginLinkPathPlacement(std::int32_t mode) override { Record("BeginLinkPathPlacement " + std::to_string(mode)); }
    void OpenDepartment(std::int32_t department, std::int32_t subTab) override {
        Record("OpenDepartment " + std::to_string(department) + " " + std::to_string(subTab));
    }
    void EndTextEntry() override { Record("EndTextEntry"); }
    void CancelMapActionMode() override { Record("CancelMapActionMode"); }
    void HideAutoHidePanels(std::int32_t unpinAll) override { Record("HideAutoHidePanels " + std::to_string(unpinAll)); }

    void Record(std::string call) { calls.push_back(std::move(call)); }
    std::vector<std::string> calls;
};

// A queued command cut down to its code and first two arguments. The defaulted equality lets whole
// vectors of them be compared, so a test checks the number and order of the commands along with
// their content.
struct PostedCommand {
    std::uint32_t code, arg0, arg1;
    bool operator==(const PostedCommand&) const = default;
};

// Joins a small world, the recording double and the global interface state. Tests fill the
// interface lists by hand, call one InterfaceState method, then read the result from the lists,
// the World's selected bits, the command queue and the recorded calls. The interface, game UI, map
// view and options are globals that outlive a test, so SetUp and TearDown both put them back.
class UnitSelectionTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        // From here until scoped_ is reset, the selection's calls to other screens land in
        // services.calls.
        scoped_ = std::make_unique<ScopedSelectionServices>(services);
        MakeMap(40, 20);
        own = AddRegion(101, 1, "Own");
        Region* allied = AddRegion(102, 2, "Allied");
        Region* enemy = AddRegion(103, 3, "Enemy");
        own->regionType = kRegionHuman;
        SetAllied(*own, *allied);
        SetAtWar(*own, *enemy);
        // Slot 1 is the region made as "Own", so units that NewUnit makes without a slot argument
        // belong to the local player.
        world().simulation.localSlot = 1;
        world().simulation.minute = 1000;
        world().simulation.commandDelay = 2;
        // The last argument is the category, which runs 0 to 3 in step with the land, air, sea and
        // unbound movement that the tests give these classes' units.
        AddClass(kInfantry, 1, 0);
        AddClass(kTank, 1, 0);
        AddClass(kFighter, 7, 1);
        AddClass(kFrigate, 16, 2);
        AddClass(kDrone, 8, 3);
        AddFacilityClass(kDepot);
        world().simulation.unitClassCount = 60;
        // Copied whole because tests write the default order and the overlay flags straight into
        // the global options; TearDown puts the copy back.
        savedOptions_ = TheOptions();
        ResetInterface();
    }
    // The interface lists and the command queue are emptied while the World still exists, and the
    // double is withdrawn before the base class takes its own setup down.
    void TearDown() override {
        ResetInterface();
        TheOptions() = savedOptions_;
        ClearCommandList(world().commandQueue);
        scoped_.reset();
        FinishLoadTestBase::TearDown();
    }
    // Brings the globals to "nothing selected". The game UI and map view fields are cleared one by
    // one because they live outside InterfaceState. One test also calls this halfway through,
    // which empties its lists, so they have to be filled again afterwards.
    static void ResetInterface() {
        TheInterface().Clear();
        TheInterface().currentDepartment = 0;
        GameUi& ui = TheGameUi();
        ui.selectionActive = ui.selectionMade = ui.showSelectionOrders = ui.targetOrderPending = ui.chosenOrder = 0;
        TheMapView().placementActive = 0;
        TheMapView().placementClass = 0;
    }

    InterfaceState& state() { return TheInterface(); }

    // A unit of region `slot` on (x, y) with its class's kind and movement type.
    Unit* NewUnit(std::uint32_t id, int classId, int x, int y, std::uint8_t movementType, int slot = 1) {
        // The movement type comes from the caller and is not derived from the class, so it has to
        // be passed to match the class's category. The kind is copied from the class at this
        // moment; a later change to the class's kind does not reach the unit.
        Unit* u = AddUnit(id, classId, x, y, slot);
        u->unitClass = std::uint32_t(classId);
        u->classKind = world().unitClasses[classId].kind;
        u->movementType = movementType;
        return u;
    }
    // One unit of each movement type of the local region, ids 1..4.
    std::vector<Unit*> FourMovementTypes() {
        // A braced list is evaluated left to right, so the units are created in id order, and
        // SelectedBits, which walks the World's units, can be compared with ascending ids.
        return {NewUnit(1, kInfantry, 5, 5, kLandMovement), NewUnit(2, kFighter, 6, 5, kAirMovement),
                NewUnit(3, kFrigate, 7, 5, kSeaMovement), NewUnit(4, kDrone, 8, 5, kUnboundMovement)};
    }

    // Replaces the list's content. Nodes hold interface words rather than pointers, which is why a
    // test can delete a unit after filling and still have its word in the list.
    static void Fill(IntrusiveList<SortItem>& list, const std::vector<Unit*>& units) {
        list.FreeAll();
        for (Unit* u : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            list.PushBack(node);
        }
    }
    // The ids of a list's units in list order (0 for a word that names no unit).
    static std::vector<std::uint32_t> Ids(const IntrusiveList<SortItem>& list) {
        std::vector<std::uint32_t> ids;
        for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
            // A word whose unit was deleted yields 0 rather than being skipped, so a stale entry
            // left in a list shows up as a mismatch.
            const Unit* u = ResolveUnitWord(n->item);
            ids.push_back(u ? u->unitId : 0);
        }
        return ids;
    }
    // The ids of the World's units carrying the selected bit.
    std::vector<std::uint32_t> SelectedBits() {
        // Reads the bits from the World and not from the selection list, so comparing it with Ids
        // catches a unit that left the list but kept its bit, or the reverse.
        std::vector<std::uint32_t> ids;
        for (Unit* u : world().units)
            if (u->Flags3() & kUnitSelected) ids.push_back(u->unitId);
        return ids;
    }
    // Looks at the queue without consuming it, so it can be called repeatedly in one test; the
    // commands come out in queue order.
    std::vector<PostedCommand> Posted() {
        std::vector<PostedCommand> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n))
            out.push_back({n->command->code, n->command->args[0], n->command->args[1]});
        return out;
    }
    // Matches the full recorded text, arguments included, at any position. Tests that care about
    // order compare services.calls itself.
    bool Called(const std::string& call) const {
        return std::find(services.calls.begin(), services.calls.end(), call) != services.calls.end();
    }

    // Declared before scoped_ so that it is destroyed after it: members go in reverse order, and
    // the double must outlive the object that installed it.
    RecordingSelectionServices services;
    Region* own = nullptr;

private:
    std::unique_ptr<ScopedSelectionServices> scoped_;
    Options savedOptions_{};
};

using IdList = std::vector<std::uint32_t>;

// ---- Committing a selection ----

TEST_F(UnitSelectionTest, TheMovementFilterHoldsOnlyWhileTheUnitsDepartmentIsOpen) {
    // One row per department, with the ids that should survive the commit and the value the filter
    // should hold afterwards.
    struct Case {
        std::int32_t department;
        IdList kept;
        std::int32_t filterAfter;
    };
    const Case cases[] = {
        {7, {2}, 2},           // filter 2 = movement type 1 (air)
        {3, {1, 2, 3, 4}, 0},  // another department resets it
    };
    const std::vector<Unit*> units = FourMovementTypes();
    for (const Case& c : cases) {
        state().currentDepartment = c.department;
        state().movementClassFilter = 2;
        // Refilled for each case because the commit trims this same list: after the first case
        // only the fighter is left in it.
        Fill(state().selectedUnits, units);
        state().SelectUnitList(state().selectedUnits, 0);
        EXPECT_EQ(Ids(state().selectedUnits), c.kept) << c.department;
        EXPECT_EQ(SelectedBits(), c.kept) << c.department;
        EXPECT_EQ(state().movementClassFilter, c.filterAfter) << c.department;
        // Drops the bits of this case, so the next one's check sees just what its own commit set.
        ClearSelectedFlags();
    }
}

TEST_F(UnitSelectionTest, CommittingDropsUnitsThatMayNotStaySelectedAndShowsTheSelection) {
    Unit* mine = NewUnit(1, kInfantry, 5, 5, kLandMovement);
    Unit* allied = NewUnit(2, kInfantry, 5, 5, kLandMovement, 2);
    Unit* wreck = NewUnit(3, kInfantry, 5, 5, kLandMovement);
    Unit* gone = NewUnit(4, kInfantry, 5, 5, kLandMovement);
    // The wreck keeps its record and its word still resolves, unlike the deleted unit below, so
    // the two exercise different reasons for being dropped.
    wreck->unitFlags |= kUnitDestroyed;
    Fill(state().selectedUnits, {mine, allied, wreck, gone});
    // Set beforehand so that the test can see the commit take the bit away from a unit it refuses,
    // and not merely fail to set it.
    allied->SetFlags3(kUnitSelected);
    // The unit has to leave the World's list before its record is deleted, or the list would keep
    // a link to freed memory.
    world().units.Unlink(gone);
    DeleteRecord(gone);  // purged: its word names no unit any more
    // A valid selected hex is what makes the commit begin path placement; the second half repeats
    // the commit with a default HexCoord and expects no such call.
    world().simulation.selectedHex = HexCoord(5, 5);
    TheOptions().unitorderdefault = 7;

    // The second argument asks for the units department: with 1 it opens and
    // unitsDeptFromSelection is set, with 0 neither happens.
    state().SelectUnitList(state().selectedUnits, 1);

    EXPECT_EQ(Ids(state().selectedUnits), IdList{1});
    EXPECT_EQ(SelectedBits(), IdList{1}) << "a dropped unit loses its bit";
    const GameUi& ui = TheGameUi();
    EXPECT_EQ(ui.selectionActive, 1);
    EXPECT_EQ(ui.showSelectionOrders, 1);
    EXPECT_EQ(ui.selectionMade, 1);
    EXPECT_EQ(ui.chosenOrder, 7);
    EXPECT_EQ(ui.showSelectedRoutes, 1) << "the selection's routes are drawn";
    EXPECT_EQ(state().panelUnit, UnitInterfaceWord(mine)) << "the unit panels show a selected unit";
    EXPECT_EQ(TheMapView().placementActive, 1u);
    EXPECT_EQ(state().unitsDeptFromSelection, 1u);
    // The order matters as well as the content: the summary comes after the unfit units are
    // dropped, so it counts 1 and not 4, and the department opens once the figures are ready.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"BeginLinkPathPlacement 2", "SummarizeSelection 1",
                                                        "OpenDepartment 7 2"}));

    // No selected hex, no route; and without the department nothing opens.
    ResetInterface();
    services.calls.clear();
    world().simulation.selectedHex = HexCoord();
    Fill(state().selectedUnits, {mine});
    state().SelectUnitList(state().selectedUnits, 0);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"SummarizeSelection 1"}));
    EXPECT_EQ(state().unitsDeptFromSelection, 0u);
}

TEST_F(UnitSelectionTest, ClearingTheSelectionEndsAnActiveOneAndKeepsTheOrdersSummary) {
    std::vector<Unit*> units = FourMovementTypes();
    Fill(state().selectedUnits, {units[0], units[1]});
    Fill(state().selectionCandidates, {units[0], units[1], units[2]});
    SetSelectedFlags(state().selectedUnits);
    // This unit carries the bit but is in neither list, so the bits come out empty only if
    // clearing reaches beyond the units listed.
    units[3]->SetFlags3(kUnitSelected);
    // A marker value: it must still be 3 after the clear, which shows that the orders summary is
    // not reset along with the selection.
    state().orderOptions[0] = 3;
    TheGameUi().selectionActive = 1;
    TheGameUi().showSelectedRoutes = 1;
    TheGameUi().targetOrderPending = 1;
    // Two overlay flags go on so that the check can tell clearing the one flag, ovshowtagsset,
    // from wiping the whole word; ovshowgrid has to survive.
    TheOptions().overlayFlags |= Options::OverlayFlag::ovshowtagsset | Options::OverlayFlag::ovshowgrid;
    TheMapView().placementClass = 21;
    TheMapView().placementActive = 1;

    state().ClearSelection();

    EXPECT_EQ(services.calls, (std::vector<std::string>{"EndTextEntry", "CancelMapActionMode", "HideAutoHidePanels 0",
                                                        "SummarizeSelection 0"}));
    EXPECT_TRUE(state().selectedUnits.IsEmpty());
    EXPECT_TRUE(state().selectionCandidates.IsEmpty());
    EXPECT_TRUE(SelectedBits().empty());
    EXPECT_EQ(TheOptions().overlayFlags & (Options::OverlayFlag::ovshowtagsset | Options::OverlayFlag::ovshowgrid),
              Options::OverlayFlag::ovshowgrid);
    EXPECT_EQ(TheMapView().placementClass, 0u);
    EXPECT_EQ(TheMapView().placementActive, 0u);
    EXPECT_EQ(TheGameUi().selectionActive, 0);
    EXPECT_EQ(TheGameUi().targetOrderPending, 0);
    EXPECT_EQ(TheGameUi().showSelectedRoutes, 0) << "no routes without a selection";
    EXPECT_EQ(state().orderOptions[0], 3);

    // With no active selection only the lists and bits go.
    services.calls.clear();
    // With selectionActive now 0 the placement class is left as it is, so a placement that does
    // not belong to a selection is not cancelled. The 21 has to come through unchanged.
    TheMapView().placementClass = 21;
    state().ClearSelection();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"SummarizeSelection 0"}));
    EXPECT_EQ(TheMapView().placementClass, 21u);
}

// ---- The units panel ----

TEST_F(UnitSelectionTest, ListBoxRowsSelectUnitsAndPickedGroupsSelectTheirUnits) {
    // The three units reach the selection by different routes: the first by a row that is on, the
    // second is listed by a row that is off, and the third has no row and can come in only through
    // its group.
    Unit* checked = NewUnit(1, kInfantry, 5, 5, kLandMovement);
    Unit* unchecked = NewUnit(2, kTank, 5, 5, kLandMovement);
    Unit* grouped = NewUnit(3, kFighter, 6, 5, kAirMovement);
    grouped->group = 4;
    OBLISTBOX list;
    list.Build(100, 60);
    // Builds one row with the given id. The toggle and selected flags are set after the insertion,
    // straight on the object, so the row starts in the wanted state without going through the
    // list's own selection calls.
    auto row = [&](std::int32_t id, bool toggles, bool on) {
        auto* r = new OBBOX;
        r->runFlags |= RunFlag::dynamic;  // the list frees it
        r->obRect = Rect{0, 0, 100, 20};
        list.InsertRow(r, id, false, false);
        if (toggles) r->obFlags |= ObFlag::OBF_TOGGLE;
        if (on) r->obState |= ObState::OBS_SELECTED;
        return r;
    };
    // The row's id tells what it stands for: here a group number, 4, below it -1 for a
    // placeholder, and for the units their interface word cast to a signed integer.
    HapObject* groupRow = row(4, true, true);
    HapObject* placeholder = row(-1, true, false);
    row(std::int32_t(UnitInterfaceWord(checked)), true, true);
    row(std::int32_t(UnitInterfaceWord(unchecked)), true, false);
    state().unitGroups[9].flags = UnitGroup::kPicked;  // a stale pick is forgotten

    // With 0 the rows that are on decide the selection, while every unit row becomes a candidate.
    state().SelectFromListBox(list, 0);

    EXPECT_FALSE(groupRow->IsSelected()) << "the group row goes off";
    EXPECT_FALSE(groupRow->obFlags & ObFlag::OBF_TOGGLE);
    EXPECT_FALSE(placeholder->obFlags & ObFlag::OBF_TOGGLE);
    EXPECT_EQ(services.calls.front(), "SelectGroup 4 1");
    EXPECT_FALSE(Called("SelectGroup 9 1"));
    // Units 1 and 2 come from their rows and 3 from the double's SelectGroup. Unit 2 is missing
    // from the selection below because its row is off.
    EXPECT_EQ(Ids(state().selectionCandidates), (IdList{1, 2, 3}));
    EXPECT_EQ(Ids(state().selectedUnits), (IdList{1, 3}));
    EXPECT_EQ(SelectedBits(), (IdList{1, 3}));
    EXPECT_EQ(TheGameUi().selectionMade, 1);
    EXPECT_TRUE(Called("OpenDepartment 7 2"));

    // Taking all rows selects every unit row.
    state().SelectFromListBox(list, 1);
    // Unit 3 is gone: it came in only through the group row, which the first call switched off and
    // stripped of its toggle flag. Unit 2 is now in although its row is off.
    EXPECT_EQ(Ids(state().selectedUnits), (IdList{1, 2}));
}

TEST_F(UnitSelectionTest, EditSelectionZeroWithNothingPickedSelectsEveryCandidate) {
    std::vector<Unit*> units = FourMovementTypes();
    Fill(state().selectionCandidates, {units[0], units[2], units[3]});
    // Nothing has been put in selectedUnits at this point, which is what makes mode 0 take all the
    // candidates.
    state().EditSelection(0);
    EXPECT_EQ(Ids(state().selectionCandidates), (IdList{1, 3, 4}));
    EXPECT_EQ(Ids(state().selectedUnits), (IdList{1, 3, 4}));
    EXPECT_EQ(SelectedBits(), (IdList{1, 3, 4}));

    // With units picked, those leave the candidates and the rest is selected.
    Fill(state().selectedUnits, {units[2]});
    // The candidates are still 1, 3 and 4 from the first call. Unit 3 is picked, so it is removed
    // from them and the remaining 1 and 4 become the selection.
    state().EditSelection(0);
    EXPECT_EQ(Ids(state().selectionCandidates), (IdList{1, 4}));
    EXPECT_EQ(Ids(state().selectedUnits), (IdList{1, 4}));
}

TEST_F(UnitSelectionTest, EditSelectionModesDropOrAddUnitsLikeThePickedOnes) {
    // Picked: a tank of group 3. Candidates: it, a second tank, an infantry (same kind), a fighter.
    // Elsewhere: a third tank, an infantry of group 3, a frigate, an allied tank, a tank in reserve
    // and a tank on a mission (listed, not selected).
    Unit* picked = NewUnit(1, kTank, 5, 5, kLandMovement);
    Unit* tank = NewUnit(2, kTank, 5, 6, kLandMovement);
    Unit* infantry = NewUnit(3, kInfantry, 5, 7, kLandMovement);
    Unit* fighter = NewUnit(4, kFighter, 5, 8, kAirMovement);
    NewUnit(5, kTank, 6, 5, kLandMovement);
    NewUnit(6, kInfantry, 6, 6, kLandMovement)->group = 3;
    NewUnit(7, kFrigate, 6, 7, kSeaMovement);
    // Of the picked tank's class but owned by slot 2, so it must not appear in any expected list,
    // even where the mode adds by class or kind.
    NewUnit(8, kTank, 6, 8, kLandMovement, 2);
    NewUnit(9, kTank, 6, 9, kLandMovement)->pendingOrder.orderState |= kOrderStateInactive;
    NewUnit(10, kTank, 6, 10, kLandMovement)->pendingOrder.missionWord = 12;
    // A covert tank of the local region; like the allied and the reserve tank it is expected in no
    // list, although modes 3 and 5 would match its class and kind.
    NewUnit(11, kTank, 6, 11, kLandMovement)->unitFlags |= kUnitCovert;
    picked->group = 3;
    struct Case {
        std::int32_t mode;
        IdList candidates;
        IdList selected;
    };
    // Mode 5 traced: the picked tank is kind 1, so 5, 6 and 10 join the candidates 1 to 4. The
    // selection takes the kind 1 units without a mission, 1, 2, 3, 5 and 6. Fighter 4 stays a
    // candidate but is of kind 7, and 10 is held back by its mission.
    const Case cases[] = {
        {1, {3, 4}, {3, 4}},                          // same class dropped
        {2, {4}, {4}},                                // same kind dropped
        {3, {1, 2, 3, 4, 5, 10}, {1, 2, 5}},          // same class added; 10 has a mission
        {5, {1, 2, 3, 4, 5, 6, 10}, {1, 2, 3, 5, 6}}, // same kind added
        {7, {1, 2, 3, 4, 6}, {1, 6}},                 // same group added
        {8, {1, 2, 3, 4}, {1}},                       // no such mode
    };
    for (const Case& c : cases) {
        // An edit rewrites both lists, so each case starts again from the same picked unit and
        // four candidates.
        Fill(state().selectedUnits, {picked});
        Fill(state().selectionCandidates, {picked, tank, infantry, fighter});
        state().EditSelection(c.mode);
        EXPECT_EQ(Ids(state().selectionCandidates), c.candidates) << c.mode;
        EXPECT_EQ(Ids(state().selectedUnits), c.selected) << c.mode;
        EXPECT_EQ(SelectedBits(), c.selected) << c.mode;
    }
}

TEST_F(UnitSelectionTest, EditSelectionInViewAdmitsColumnsSeenAcrossTheSeam) {
    MakeMap(1850, 12, true);
    Unit* picked = NewUnit(1, kTank, 1845, 3, kLandMovement);
    // Ids 2 to 7 in this order. The places sit on both sides of each limit: columns 20 and 21
    // around the right edge, 1839 just left of the view, and (10, 11) in a visible column but one
    // row below the last visible row.
    const std::pair<int, int> places[] = {{0, 3}, {20, 3}, {21, 3}, {1839, 3}, {1849, 3}, {10, 11}};
    std::uint32_t id = 2;
    for (auto [x, y] : places) NewUnit(id++, kTank, x, y, kLandMovement);
    // The visible range is static and shared by other tests, so it is saved here and restored
    // before the expectation is checked.
    const std::int32_t saved[4] = {MapView::VisibleCol0(), MapView::VisibleRow0(), MapView::VisibleCol1(),
                                   MapView::VisibleRow1()};
    // Columns 1840 to 1870 on a map 1850 wide: the part past 1849 wraps, and 1870 - 1850 = 20 is
    // the last column in view. Column 0 counts as 1850 and is in; column 21 counts as 1871 and is
    // out. The end values are inclusive.
    const std::int32_t range[4] = {1840, 0, 1870, 10};
    for (int i = 0; i < 4; ++i) MapView::visibleHexRange[i].store(range[i]);
    Fill(state().selectedUnits, {picked});

    state().EditSelection(4);

    for (int i = 0; i < 4; ++i) MapView::visibleHexRange[i].store(saved[i]);
    EXPECT_EQ(Ids(state().selectedUnits), (IdList{1, 2, 3, 6})) << "columns 1845, 0, 20, 1849";
}

// ---- The orders summary ----

TEST_F(UnitSelectionTest, AnEmptyListLeavesEveryValueUnset) {
    // These start at nonzero values so that the test can see the summary reset them even when
    // there are no units to walk.
    state().ordersChanged = 1;
    state().orderFlagsChanged = 4;
    state().targetCategoriesChanged = 4;
    state().selectionAbilities = 1;
    state().SummarizeSelectionOrders(state().selectedUnits);
    for (std::int32_t v : state().orderValues) EXPECT_EQ(v, InterfaceState::kSummaryUnset);
    for (std::int32_t v : state().orderOptions) EXPECT_EQ(v, InterfaceState::kSummaryUnset);
    // The flag words start with all bits set because units are merged into them by AND, and ~0
    // leaves the first unit's word unchanged. The abilities are merged by OR, so their empty value
    // is 0.
    EXPECT_EQ(state().orderFlags, ~0u);
    EXPECT_EQ(state().targetCategories, ~0u);
    EXPECT_EQ(state().selectionAbilities, 0u);
    EXPECT_EQ(state().orderReserved, InterfaceState::kSummaryUnset);
    EXPECT_EQ(state().ordersChanged, 0);
    EXPECT_EQ(state().orderFlagsChanged, 0u);
    EXPECT_EQ(state().targetCategoriesChanged, 0u);
}

TEST_F(UnitSelectionTest, TheMissionCountMergesOnlyFromUnitsThatUseIt) {
    Unit* first = NewUnit(1, kTank, 5, 5, kLandMovement);
    Unit* counted = NewUnit(2, kTank, 5, 5, kLandMovement);
    Unit* third = NewUnit(3, kTank, 5, 5, kLandMovement);
    first->pendingOrder.missionCount = 9;  // not in use
    // This mission flag is what puts the count in use. The first unit lacks it, so its 9 never
    // shows in the result.
    counted->pendingOrder.missionFlags = 0x1000000;
    counted->pendingOrder.missionCount = 5;
    // The list grows by one unit per step. The first unit alone leaves -2, as its count is not in
    // use; the second brings its 5; the third, which has neither flag nor count set by the test,
    // turns the value into -1, the mark for values that differ.
    const std::pair<std::vector<Unit*>, std::int32_t> steps[] = {
        {{first}, -2}, {{first, counted}, 5}, {{first, counted, third}, -1}};
    for (const auto& [units, count] : steps) {
        Fill(state().selectedUnits, units);
        state().SummarizeSelectionOrders(state().selectedUnits);
        EXPECT_EQ(state().orderValues[3], count) << units.size() << " units";
    }
}

TEST_F(UnitSelectionTest, CommonValuesStayAndDifferentOnesMix) {
    Unit* a = NewUnit(1, kTank, 5, 5, kLandMovement);
    Unit* b = NewUnit(2, kInfantry, 5, 5, kLandMovement);
    Unit* target = NewUnit(3, kFrigate, 9, 9, kSeaMovement, 3);
    for (Unit* u : {a, b}) {
        u->pendingOrder.missionWord = 12;
        // The order stores the target as a handle while the summary gives an interface word, so
        // the check resolves the word back to the unit instead of comparing numbers.
        u->pendingOrder.targetUnit = target->Handle();
        u->pendingOrder.SetOption(4, 2);
        u->pendingOrder.optionBits = 0x80000005;
        u->pendingOrder.targetCategories = 0x1F;
    }
    a->pendingOrder.SetOption(5, 1);
    b->pendingOrder.SetOption(5, 3);
    // The summary keeps the bits both units have: 0x80000005 and 0x80000014 share 0x80000004. In
    // the same way the categories 0x1F and 0x13 leave 0x13.
    b->pendingOrder.optionBits = 0x80000014;
    b->pendingOrder.targetCategories = 0x13;
    // The confirmed copy is not what the summary shows.
    a->confirmedOrder.missionWord = 40;
    Fill(state().selectedUnits, {a, b});

    state().SummarizeSelectionOrders(state().selectedUnits);

    EXPECT_EQ(state().orderValues[0], 12);
    EXPECT_EQ(state().orderValues[1], 1) << "both kind 1";
    EXPECT_EQ(state().orderValues[2], -1) << "two classes";
    EXPECT_EQ(state().orderValues[4], 0) << "no parameter unit";
    EXPECT_EQ(ResolveUnitWord(std::uint32_t(state().orderValues[5])), target) << "the target as an interface word";
    EXPECT_EQ(state().orderOptions[4], 2);
    EXPECT_EQ(state().orderOptions[5], -1);
    EXPECT_EQ(state().orderOptions[6], 0);
    EXPECT_EQ(state().orderFlags, 0x80000004u);
    EXPECT_EQ(state().targetCategories, 0x13u);
}

TEST_F(UnitSelectionTest, AWordWhoseUnitIsGoneLeavesTheListAtTheNextSummary) {
    Unit* stays = NewUnit(1, kTank, 5, 5, kLandMovement);
    Unit* gone = NewUnit(2, kInfantry, 5, 5, kLandMovement);
    Unit* wreck = NewUnit(3, kFighter, 5, 5, kAirMovement);
    wreck->unitFlags |= kUnitDestroyed;
    // The deleted unit stands first, so the summary must get past a word that resolves to nothing
    // and still reach the live tank behind it.
    Fill(state().selectedUnits, {gone, stays, wreck});
    world().units.Unlink(gone);
    DeleteRecord(gone);

    state().SummarizeSelectionOrders(state().selectedUnits);

    EXPECT_EQ(Ids(state().selectedUnits), (IdList{1, 3})) << "a destroyed unit still has its record";
    EXPECT_EQ(state().orderValues[2], kTank) << "only the live unit is summarized";
}

TEST_F(UnitSelectionTest, AbilityBitsFollowTheClassAttackValues) {
    struct Case {
        int attack;         // index 0..7, or 9 for the extra value
        bool policy;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0, false, 0x1}, {1, false, 0x1}, {2, false, 0x10}, {3, false, 0x2}, {4, false, 0x2},
        {5, false, 0x2}, {6, false, 0x4}, {7, false, 0x8}, {8, false, 0x0}, {9, false, 0x95}, {9, true, 0xB5},
        {7, true, 0x8},
    };
    for (const Case& c : cases) {
        UnitClass unitClass{};
        if (c.attack == 9) unitClass.combatRating9 = 3;
        else unitClass.attackValues[c.attack] = 3;
        EXPECT_EQ(SelectionAbilitiesOfClass(unitClass, c.policy), c.bits) << c.attack << " " << c.policy;
    }

    // The summary ORs the units' bits, with the local region's pending policy.
    world().unitClasses[kTank].attackValues[0] = 4;
    world().unitClasses[kFighter].combatRating9 = 4;
    // Policy bit 0x2 in the region's pending state supplies the policy argument here. The tank
    // gives 0x1 and the fighter 0xB5, so the OR is 0xB5; without the policy it would be 0x95.
    own->pendingState.policyFlags = 0x2;
    Fill(state().selectedUnits, {NewUnit(1, kTank, 5, 5, kLandMovement), NewUnit(2, kFighter, 5, 5, kAirMovement)});
    state().SummarizeSelectionOrders(state().selectedUnits);
    EXPECT_EQ(state().selectionAbilities, 0xB5u);
}

// ---- The default-orders page ----

TEST_F(UnitSelectionTest, TheRegionDefaultsLoadAndSaveAsOneCommand) {
    own->pendingState.DefaultUnitOptionBits() = 0x80000011;
    own->pendingState.DefaultUnitOptions() = 0xE4;  // options 0..3 = 0, 1, 2, 3
    // Set to a value the load does not produce, to show that it touches the options and flags but
    // not the values of the current selection.
    state().orderValues[0] = 77;
    state().ordersChanged = 1;

    state().LoadRegionOrderDefaults();
    EXPECT_EQ((std::vector<std::int32_t>(state().orderOptions, state().orderOptions + 5)),
              (std::vector<std::int32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(state().orderFlags, 0x80000011u);
    EXPECT_EQ(state().targetCategories, 15u);
    EXPECT_EQ(state().selectionAbilities, 0x80u);
    EXPECT_EQ(state().ordersChanged, 0);
    EXPECT_EQ(state().orderValues[0], 77) << "the selection's values stay";

    state().orderOptions[0] = 2;
    // Option 15 takes the top two bits of the packed word, so a 1 there is 0x40000000. With option
    // 0 going from 0 to 2, the old 0xE4 becomes 0x400000E6.
    state().orderOptions[15] = 1;
    state().orderFlags = 0x24;
    state().ordersChanged = 1;
    state().targetCategoriesChanged = 3;
    state().SaveRegionOrderDefaults();
    // Both words travel in a single command, and bit 0x80000000 is added to the flags: 0x24 is
    // sent as 0x80000024.
    EXPECT_EQ(Posted(), (std::vector<PostedCommand>{{CMD_SET_DEFAULT_UNIT_OPTIONS, 0x80000024, 0x400000E6}}));
    EXPECT_EQ(state().targetCategories, 0u);
    EXPECT_EQ(state().ordersChanged, 0);
    EXPECT_EQ(state().targetCategoriesChanged, 0u);
    EXPECT_EQ(own->pendingState.DefaultUnitOptions(), 0x400000E6u) << "the pending copy follows at once";
}

TEST_F(UnitSelectionTest, AnUnsetOptionKeepsTheBitsAlreadyThere) {
    // Two bits per option: 0xC is binary 1100, so option 1 is 3. Setting option 0 to 1 changes
    // just the lowest pair and gives 0xD; the unset options and the mixed option 2 keep the bits
    // they had.
    own->pendingState.DefaultUnitOptions() = 0xC;  // option 1 = 3
    for (std::int32_t& option : state().orderOptions) option = InterfaceState::kSummaryUnset;
    state().orderOptions[0] = 1;
    state().orderOptions[2] = InterfaceState::kSummaryMixed;
    state().SaveRegionOrderDefaults();
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0].arg1, 0xDu);
}

TEST_F(UnitSelectionTest, SettingsGoToEveryUnitWhoseWordsDiffer) {
    // Every option is given a real value because an unset one would not stand for a definite pair
    // of bits; with option 1 at 2 the packed word is 2 << 2 = 0x8.
    for (std::int32_t& option : state().orderOptions) option = 0;
    state().orderOptions[1] = 2;  // packed 0x8
    state().orderFlags = 0x6;     // sent as 0x80000006
    auto unit = [&](std::uint32_t id, std::uint32_t bits, std::uint32_t options, int slot = 1) {
        Unit* u = NewUnit(id, kTank, 5, 5, kLandMovement, slot);
        u->pendingOrder.optionBits = bits;
        u->pendingOrder.options = options;
        return u;
    };
    unit(1, 0x80000006, 0x8);                   // already so
    unit(2, 0x1, 0x0);                          // both differ
    unit(3, 0x80000006, 0x2);                   // options differ
    unit(4, 0x1, 0x0)->unitFlags |= kUnitFacility;
    unit(5, 0x1, 0x0)->unitFlags |= kUnitMissile;
    // Its low bits equal those of unit 2, which does get commands, so bit 0x20000000 is what
    // exempts it.
    unit(6, 0x20000001, 0x0);                   // keeps its own settings
    unit(7, 0x1, 0x0, 2);                       // another region's
    unit(8, 0x1, 0x0)->unitFlags |= kUnitDestroyed;

    state().ApplyOrderSettingsToAllUnits();

    // Unit 3 already has the right flag word and gets one command, while unit 2 differs in both
    // words and gets two. Unit 3 comes first because the walk starts at the tail, and the first
    // argument is the unit's id.
    const std::vector<PostedCommand> expected = {
        {CMD_SET_UNIT_OPTIONS, 3, 0x8}, {CMD_SET_UNIT_OPTION_WORD, 2, 0x80000006}, {CMD_SET_UNIT_OPTIONS, 2, 0x8}};
    std::vector<PostedCommand> posted = Posted();
    EXPECT_EQ(posted, expected) << "walked from the tail, word before options";
}

// ---- The order panel's controls ----

TEST_F(UnitSelectionTest, OrderPanelControlsMarkTheChangeAndSendItAtTheSelectedHex) {
    world().simulation.selectedHex = HexCoord(3, 2);
    // Order 0 with every other argument 0 sends the changed settings to the selected hex; the
    // packed coordinate is computed here so that the text does not depend on its layout.
    const std::string sent = "OrderSelectionToHex 0 " + std::to_string(HexCoord(3, 2).Packed()) + " 0 0 0 0";
    state().targetCategories = 0x1F;
    state().SetSelectionTargetCategory(2, 0);
    // 0x1F without bit 2 (0x4) is 0x1B, and 0x40 makes it 0x5B. The changed mask holds both bits
    // touched, 0x4 and 0x40, hence 0x44.
    EXPECT_EQ(state().targetCategories, 0x5Bu) << "bit 2 off, 0x40 set";
    EXPECT_EQ(state().targetCategoriesChanged, 0x44u);
    EXPECT_EQ(state().ordersChanged, 1);
    EXPECT_EQ(services.calls, std::vector<std::string>{sent});

    state().orderFlags = 0x1;
    // With field 0 the second argument is a mask and the third switches it on or off: 0x1 with
    // 0x30 on is 0x31, and then 0x11 off leaves 0x20. With field 1 the second argument is an
    // option index and the third its value.
    state().SetSelectionOrderField(0, 0x30, 1);
    EXPECT_EQ(state().orderFlags, 0x31u);
    state().SetSelectionOrderField(0, 0x11, 0);
    EXPECT_EQ(state().orderFlags, 0x20u);
    // The mask gathers the bits touched by both calls, 0x30 and 0x11, whether they were set or
    // cleared.
    EXPECT_EQ(state().orderFlagsChanged, 0x31u);
    state().SetSelectionOrderField(1, 15, 3);
    EXPECT_EQ(state().orderOptions[15], 3);
    // One send for the category and one for each of the three field changes.
    EXPECT_EQ(services.calls.size(), 4u);

    // Layout values out of range change nothing and send nothing.
    services.calls.clear();
    state().ordersChanged = 0;
    const std::uint32_t categories = state().targetCategories;
    // The values just outside each range: bits run 0 to 31 and option indices 0 to 15. A bit of 32
    // or -1 would be an undefined shift, and an index of 16 or -1 would write outside the array.
    for (std::int32_t bit : {-1, 32}) state().SetSelectionTargetCategory(bit, 1);
    for (std::int32_t index : {-1, 16}) state().SetSelectionOrderField(1, index, 2);
    EXPECT_EQ(state().targetCategories, categories);
    EXPECT_EQ(state().ordersChanged, 0);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(UnitSelectionTest, RefreshingTheBitsFollowsTheSelectionList) {
    std::vector<Unit*> units = FourMovementTypes();
    // Flagged but left out of the list below, so the refresh has to clear a stale bit as well as
    // set the new ones.
    units[3]->SetFlags3(kUnitSelected);
    Fill(state().selectedUnits, {units[0], units[2]});
    state().RefreshSelectedBits();
    EXPECT_EQ(SelectedBits(), (IdList{1, 3}));
    EXPECT_EQ(state().orderValues[1], InterfaceState::kSummaryMixed) << "summarized: kinds 1 and 16";
}

// The selection's figures (its strength, manpower and readiness) are those of the units selected
// from the moment the selection is made and whenever it changes, not zeros or the last selection's
// until a panel asks for them again.
TEST_F(UnitSelectionTest, TheSelectionsFiguresFollowEveryChangeOfTheSelection) {
    std::vector<Unit*> units = FourMovementTypes();
    for (int i = 0; i < 4; ++i) {
        // Strengths 0.5, 0.75, 1.0 and 1.25, chosen so that the selections below have different
        // totals (1.25, 1.0, 1.75 and 0); figures left over from the previous step would fail the
        // check.
        units[i]->strength = 0.5f + 0.25f * float(i);
        // With 100 in every class the weighted strength is simply 100 times the total, for example
        // 125 for the first two units.
        world().unitClasses[units[i]->classId].personnel = 100;
    }
    auto expectFigures = [&](const std::vector<Unit*>& chosen, const char* when) {
        float strength = 0.0f;
        for (const Unit* u : chosen) strength += u->strength;
        EXPECT_FLOAT_EQ(state().totalStrength, strength) << when;
        EXPECT_FLOAT_EQ(state().weightedStrength, 100.0f * strength) << when;
        // Units without stocks to fill stand ready in full.
        EXPECT_FLOAT_EQ(state().readiness, chosen.empty() ? 0.0f : 1.0f) << when;
    };

    Fill(state().selectedUnits, {units[0], units[1]});
    state().SelectUnitList(state().selectedUnits, 0);
    expectFigures({units[0], units[1]}, "committed");

    Fill(state().selectedUnits, {units[2]});
    state().RefreshSelectedBits();
    expectFigures({units[2]}, "rows of the units list");

    Fill(state().selectionCandidates, {units[0], units[3]});
    // Emptied first because mode 0 removes picked units from the candidates; with nothing picked
    // it takes both.
    state().selectedUnits.FreeAll();
    state().EditSelection(0);
    expectFigures({units[0], units[3]}, "edited to its candidates");

    // An empty selection must bring the figures to zero, readiness included, instead of leaving
    // the 1.75 of the step before.
    state().selectedUnits.FreeAll();
    state().RefreshSelectedBits();
    expectFigures({}, "emptied");
}

}  // namespace
}  // namespace vt::test
