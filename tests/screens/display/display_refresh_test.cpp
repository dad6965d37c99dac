// The display refresh: the context each object's bytes choose, the panel index and its tables,
// the full refresh asked for only when a panel's selection changed, the help highlights of the
// current e-mail item, the default and the keep codes, the one code table and its clashes, and
// the bitmap outputs that reach only pictures.
#include <functional>
#include <sstream>

#include "display_harness.h"
#include "regions/region.h"
#include "regions/research.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/hex.h"

namespace vt::test {
namespace {

// Has to lie in 0 to kDisplayCodeCount - 1 and be free in the harness's table, since Register
// refuses any other code and the capture body would then never run.
constexpr std::int32_t kCaptureCode = 2000;  // a test code whose body records its context
constexpr std::int32_t kFacilityClass = 7;

// The context as one line: "region=S id=N hex=X,Y unit=ID class=C item=T tech=N project=K/I other=S".
std::string g_context;

// Bodies are plain functions without a return value, so the result leaves through g_context. It
// runs in the middle of the object's refresh, which is the only time the published context and
// lastPanelIndex can be seen: the panel index is put back once the object is done.
void CaptureContext(RefreshContext& c) {
    std::ostringstream line;
    line << "region=" << c.regionSlot << " id=" << c.id << " hex=";
    if (c.hex) {
        const HexCoord at = HexCoordOf(TheWorld(), *c.hex);
        line << at.x << "," << at.y;
    } else {
        line << "-";
    }
    const Unit* unit = c.ContextUnit();
    line << " unit=" << (unit ? std::to_string(unit->unitId) : "-");
    // The class is printed as its row in the World's table, by pointer difference. A null pointer
    // prints "-", so "class=-" (no class) and "class=0" (the first row) stay different answers,
    // and the cases below rely on that.
    line << " class=" << (c.unitClass ? std::to_string(c.unitClass - TheWorld().unitClasses) : "-");
    line << " item=" << (c.item ? std::to_string(c.item->templateId) : "-");
    line << " tech=" << c.tech;
    const ResearchProject* project = c.ContextProject();
    line << " project=" << (project ? std::to_string(project->kind) + "/" + std::to_string(project->item) : "-");
    line << " other=" << c.otherSlot;
    const InterfaceState& ui = TheInterface();
    line << " published=" << ui.contextRegionSlot << "/" << ui.contextId << "/" << ui.contextMode;
    line << " last=" << ui.lastPanelIndex;
    g_context = line.str();
}

class DisplayRefreshTest : public DisplayHarness {
protected:
    // The base SetUp comes first because it makes the World and the map that the lines after it
    // write to. The class count of 20 is what separates the class index cases: obUdef 12 and 3
    // name a class, while 25 lies past the count and gives none.
    void SetUp() override {
        DisplayHarness::SetUp();
        Table().Register(kCaptureCode, CaptureContext);
        world().simulation.unitClassCount = 20;
        AddFacilityClass(kFacilityClass);
        AddClass(3);
    }
    // The context an object with these bytes sees.
    std::string ContextOf(std::int32_t b0, std::int32_t b1, std::int32_t b2, std::int32_t udef = 0) {
        // Emptied first, so that a refresh which never reaches the capture body returns an empty
        // line and fails the check, instead of matching the context left by the case before.
        g_context.clear();
        ObjectFields fields;
        fields.data = kCaptureCode;
        fields.udef = udef;
        fields.xc[0] = b0;
        fields.xc[1] = b1;
        fields.xc[2] = b2;
        RefreshNew(fields);
        return g_context;
    }
};

// True when every "key=value" of `want` is in the line.
::testing::AssertionResult Has(const std::string& line, const std::string& want) {
    std::istringstream tokens(want);
    std::string token;
    // Line and token are both padded with a space at each end, so only whole tokens match: "id=1"
    // is not found in "id=12", nor "hex=6,3" in "hex=6,30". The order of the tokens is free, and
    // an empty `want` always succeeds.
    while (tokens >> token)
        if ((" " + line + " ").find(" " + token + " ") == std::string::npos)
            return ::testing::AssertionFailure() << "'" << token << "' not in: " << line;
    return ::testing::AssertionSuccess();
}

TEST_F(DisplayRefreshTest, ContextBytesChooseHexIdUnitItemAndRegion) {
    World& w = world();
    InterfaceState& ui = TheInterface();
    Region& r2 = *w.RegionAtSlot(2);
    Region& r3 = *w.RegionAtSlot(3);
    // Owner and claim are crossed between the two hexes, and each unit belongs to another region
    // than the hex it stands on: 501 is region 3's on a hex of region 2, 502 is region 2's on a
    // hex of region 3. A byte that reads the wrong one of owner, claim or unit owner therefore
    // gives a wrong slot. Making any two of them equal would let such a mix-up pass.
    HexAtXY(4, 5).ownerSlot = 2;
    HexAtXY(4, 5).claimSlot = 3;
    HexAtXY(6, 7).ownerSlot = 3;
    HexAtXY(6, 7).claimSlot = 2;
    Unit* site = AddFacilityUnit(501, kFacilityClass, 4, 5, 2, 1.0f, 3);
    Unit* mover = AddUnit(502, 3, 6, 7, 2);
    const std::uint32_t siteWord = UnitInterfaceWord(site);
    const std::uint32_t moverWord = UnitInterfaceWord(mover);
    // Each item has its own template id, 11 to 15, which CaptureContext prints, so "item=N" tells
    // which of the interface's item pointers was followed.
    NewsItem* popup = MakeItem(11, 3);
    NewsItem* mail = MakeItem(12, 2);
    NewsItem* ticker = MakeItem(13);
    NewsItem* briefing = MakeItem(14);
    NewsItem* current = MakeItem(15);
    popup->params[0] = 3;  // the template reads no kinds: GetRegionParams finds none
    // A handle word for an item that no interface pointer names in its case, so "item=12" can only
    // come from resolving the number in obUdef.
    const std::uint32_t newsWord = InterfaceObjectWord(InterfaceHandleKind::kNewsItem, mail);
    r3.parentregion = std::int16_t(r2.regionId);  // region 3 is a colony of region 2

    // b0, b1 and b2 are the object's first three context bytes and `want` lists just the tokens
    // under test. A byte that is not under test is 50, which chooses nothing: no hex, no id, and
    // the local region.
    struct Case {
        const char* name;
        std::int32_t b0, b1, b2, udef;
        std::function<void()> arrange;
        const char* want;
    };
    // Some expected values are worked out from the harness's World. The map is 20 columns wide, so
    // column 26 wraps to 6. Regions have the id 100 + slot, so id 103 is slot 3. The target hex
    // packs x in the low 16 bits and y above them, so 4 | 5 << 16 is (4, 5), owned by region 2.
    // Region 3's master is region 2, so selecting 3 gives 2, except when 2 is itself the local
    // slot: then it stays 3.
    const Case cases[] = {
        // Byte 2: the hex.
        {"selected hex", 50, 50, 0, 0, [&] { ui.selectedHex = &HexAtXY(4, 5); }, "hex=4,5"},
        {"hovered hex", 50, 50, 1, 0, [&] { ui.hoveredHex = &HexAtXY(6, 7); }, "hex=6,7"},
        {"map pointer, column wrapped", 50, 50, 2, 0, [&] { w.simulation.viewHex = HexCoord(26, 3); }, "hex=6,3"},
        {"map pointer (0, 0) is none", 50, 50, 2, 0, [&] { w.simulation.viewHex = HexCoord(0, 0); }, "hex=-"},
        {"root word names a hex", 50, 50, 98, 0, [&] { Screen().root->obUdef = std::int32_t(HexInterfaceWord(3, 9)); },
         "hex=3,9"},
        {"mode names a hex", 50, 50, 99, 0, [&] { Screen().mode = std::int32_t(HexInterfaceWord(2, 8)); }, "hex=2,8"},
        {"a plain root number is no hex", 50, 50, 98, 0, [&] { Screen().root->obUdef = 805; }, "hex=-"},
        {"a unit word is no hex", 50, 50, 99, 0, [&] { Screen().mode = std::int32_t(moverWord); }, "hex=-"},
        {"other byte 2: no hex", 50, 50, 7, 0, [&] { ui.selectedHex = &HexAtXY(4, 5); }, "hex=-"},
        // Byte 1: id, unit, class, item and Tech.
        {"obUdef", 50, 0, 50, 12, [] {}, "id=12 class=12"},
        {"class index", 50, 0, 50, 3, [] {}, "id=3 class=3"},
        {"class index past the count", 50, 0, 50, 25, [] {}, "id=25 class=-"},
        {"panel selection", 50, 1, 50, 0, [&] { ui.panelSelection[0] = 17; }, "id=17"},
        {"picked class", 50, 4, 50, 0, [&] { ui.pickedClass = &w.unitClasses[3]; }, "class=3"},
        {"nothing picked is no class, not class 0", 50, 4, 50, 0, [] {}, "class=-"},
        {"nor the second picked class", 50, 5, 50, 0, [] {}, "class=-"},
        {"picked slot and unit", 50, 7, 50, 0, [&] { ui.pickedSlot = 2, ui.pickedUnit = moverWord; },
         "id=2 unit=502 class=3"},
        {"panel unit", 50, 8, 50, 0, [&] { ui.panelUnit = siteWord; }, "unit=501 class=7"},
        {"local slot", 50, 10, 50, 0, [] {}, "id=1"},
        {"selected and second region", 50, 12, 50, 0, [&] { ui.secondRegionSlot = 3; }, "id=3"},
        {"pop-up item", 50, 13, 50, 0, [&] { ui.popupItem = popup; }, "item=11"},
        {"ticker item", 50, 17, 50, 0, [&] { ui.tickerItem = ticker; }, "item=13"},
        {"briefing item", 50, 22, 50, 0, [&] { ui.currentBriefingItem = briefing; }, "item=14"},
        {"current mail item", 50, 26, 50, 0, [&] { ui.currentMailItem = current; }, "item=15"},
        {"panel selection as unit word", 50, 15, 50, 0, [&] { ui.panelSelection[0] = std::int32_t(moverWord); },
         "unit=502"},
        {"a plain panel number is no unit", 50, 15, 50, 0, [&] { ui.panelSelection[0] = 300; }, "unit=- class=0"},
        {"a gone unit is none", 50, 8, 50, 0, [&] { ui.panelUnit = UnitInterfaceWord(mover) + 1; }, "unit=-"},
        {"owner of the context hex", 50, 18, 0, 0, [&] { ui.selectedHex = &HexAtXY(6, 7); }, "id=3"},
        {"selected region's master", 50, 20, 50, 0, [&] { ui.selectedRegionSlot = 3; }, "id=2"},
        {"a master that is local stays the colony", 50, 20, 50, 0,
         [&] { ui.selectedRegionSlot = 3, w.simulation.localSlot = 2; }, "id=3"},
        {"panel Tech", 50, 21, 50, 0, [&] { ui.panelTech = 4; }, "id=4 tech=4"},
        {"live facility of the hex's slot", 50, 24, 0, 2, [&] { ui.selectedHex = &HexAtXY(4, 5); }, "unit=501"},
        {"no facility in another slot", 50, 24, 0, 3, [&] { ui.selectedHex = &HexAtXY(4, 5); }, "unit=-"},
        {"root word as unit", 50, 88, 50, 0, [&] { Screen().root->obUdef = std::int32_t(moverWord); }, "unit=502"},
        {"mode as unit", 50, 89, 50, 0, [&] { Screen().mode = std::int32_t(siteWord); }, "unit=501"},
        {"mode below 256 is no unit", 50, 89, 50, 0, [&] { Screen().mode = 200; }, "unit=-"},
        {"facility on the selected hex by root slot", 50, 96, 50, 0,
         [&] { ui.selectedHex = &HexAtXY(4, 5), Screen().root->obUdef = 2; }, "id=2 unit=501"},
        {"root obUdef", 50, 97, 50, 0, [&] { Screen().root->obUdef = 9; }, "id=9"},
        {"mode", 50, 99, 50, 0, [&] { Screen().mode = 6; }, "id=6 published=1/6/6"},
        {"an id above 65535 names an item", 50, 0, 50, std::int32_t(newsWord), [] {}, "item=12 class=-"},
        {"an unknown byte 1 sets nothing", 50, 60, 50, 5, [] {}, "id=0 unit=- class=0 item=-"},
        // Byte 0: the region.
        {"local region", 0, 50, 50, 0, [] {}, "region=1"},
        {"selected region", 1, 50, 50, 0, [&] { ui.selectedRegionSlot = 2; }, "region=2"},
        {"second region", 2, 50, 50, 0, [&] { ui.secondRegionSlot = 3; }, "region=3"},
        {"owner of the selected hex", 3, 50, 50, 0, [&] { ui.selectedHex = &HexAtXY(4, 5); }, "region=2"},
        {"owner of the hovered hex", 4, 50, 50, 0, [&] { ui.hoveredHex = &HexAtXY(6, 7); }, "region=3"},
        {"claim of the selected hex", 5, 50, 50, 0, [&] { ui.selectedHex = &HexAtXY(4, 5); }, "region=3"},
        {"claim of the hovered hex", 6, 50, 50, 0, [&] { ui.hoveredHex = &HexAtXY(6, 7); }, "region=2"},
        {"master of the selected region", 8, 50, 50, 0, [&] { ui.selectedRegionSlot = 3; }, "region=2"},
        {"owner of the unit's hex", 11, 8, 50, 0, [&] { ui.panelUnit = moverWord; }, "region=3"},
        {"owner of the unit", 12, 8, 50, 0, [&] { ui.panelUnit = siteWord; }, "region=3"},
        {"sender of the item", 13, 13, 50, 0, [&] { ui.popupItem = popup; }, "region=3"},
        {"owner at the unit's target", 17, 8, 50, 0,
         [&] { ui.panelUnit = moverWord, mover->pendingOrder.targetHex = 4 | 5 << 16; }, "region=2"},
        {"owner of the context hex", 18, 50, 1, 0, [&] { ui.hoveredHex = &HexAtXY(4, 5); }, "region=2"},
        {"region by id", 20, 0, 50, 103, [] {}, "region=3"},
        {"root slot", 98, 50, 50, 0, [&] { Screen().root->obUdef = 2; }, "region=2"},
        {"mode slot", 99, 50, 50, 0, [&] { Screen().mode = 3; }, "region=3"},
        {"mode past the last slot: local", 99, 50, 50, 0, [&] { Screen().mode = 40; }, "region=1"},
        {"a missing region: local", 1, 50, 50, 0, [&] { ui.selectedRegionSlot = 9; }, "region=1"},
        {"an unknown byte 0: local", 40, 50, 50, 0, [&] { ui.selectedRegionSlot = 2; }, "region=1"},
        // The other slot: the selected region (its master when not local) for the local region.
        {"other slot of the local region", 0, 50, 50, 0, [&] { ui.selectedRegionSlot = 3; }, "region=1 other=2"},
        {"other slot of another region", 1, 50, 50, 0, [&] { ui.selectedRegionSlot = 3; }, "region=3 other=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInterface();
        // ResetInterface does not reach the screen's mode, the root's obUdef, the local slot or
        // the unit's order, so they are put back by hand. Without this, the case that makes slot 2
        // local would change the region of those after it.
        Screen().mode = 0;
        Screen().root->obUdef = 0;
        w.simulation.localSlot = 1;
        mover->pendingOrder.targetHex = 0;
        c.arrange();
        EXPECT_TRUE(Has(ContextOf(c.b0, c.b1, c.b2, c.udef), c.want));
    }
}

TEST_F(DisplayRefreshTest, ContextProjectOfTechOrId) {
    Region& local = *world().RegionAtSlot(1);
    // The count is set so that Tech 4, used below, is inside the Tech table.
    world().simulation.techCount = 30;
    auto addProject = [&](std::uint8_t kind, std::int32_t item) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->kind = kind;
        p->item = item;
        // The lists are kept per region slot. The projects go into the local region's, which is
        // where a byte 0 of 0 makes the context look.
        world().researchLists[local.slotIndex].PushBack(p);
        return p;
    };
    addProject(ResearchProject::kTech, 4);
    addProject(ResearchProject::kUnitDesign, 3);
    TheInterface().panelTech = 4;
    // Byte 1 of 21 takes panelTech, so the context's Tech is 4 and the project found is the one of
    // kind 1 (kTech) and item 4.
    EXPECT_TRUE(Has(ContextOf(0, 21, 50), "project=1/4"));
    EXPECT_TRUE(Has(ContextOf(0, 0, 50, 1), "project=-"));  // class 1 is not researched
    // obUdef 0: a Tech id; an id in the unit-class table with obUdef 1 is a design (kind 2).
    ObjectFields fields;
    fields.data = kCaptureCode;
    fields.xc[1] = 97;  // the id is the root's obUdef
    fields.udef = 1;
    // With byte 1 of 0 the object's obUdef would be the id as well as the choice between Tech and
    // design. Taking the id from the root separates the two: id 3 with obUdef 1 finds the design
    // of class 3, printed as "2/3".
    Screen().root->obUdef = 3;
    RefreshNew(fields);
    EXPECT_TRUE(Has(g_context, "id=3 project=2/3"));
}

TEST_F(DisplayRefreshTest, PanelIndexIsCappedAndReplacedBySubLayoutIndex) {
    InterfaceState& ui = TheInterface();
    // Every panel selects 1000 plus its own index, so the id in the context shows which panel was
    // read: 1012 means panel 12.
    for (int i = 0; i < InterfaceState::kListPanels; ++i) ui.panelSelection[i] = 1000 + i;
    struct Case {
        const char* name;
        std::int32_t b0, b1, b2, b3, subLayout;
        std::int32_t wantId, wantLast;
    };
    // Byte 3 of -5 is stored as 251 in the unsigned field and read back as -5, which counts as
    // index 0. The id is then 1000, while the last index stays at the 7 set beforehand because 0
    // is not stored. In the same way 120 and a sub-layout index of 130 both end at 99, giving id
    // 1099.
    const Case cases[] = {
        {"byte 3", 0, 1, 0, 12, 40, 1012, 12},
        {"above 99 counts as 99", 0, 1, 0, 120, 40, 1099, 99},
        {"a negative byte counts as 0", 0, 1, 0, -5, 40, 1000, 7},
        {"byte 0 of 99 takes the sub-layout's", 99, 1, 0, 12, 40, 1040, 40},
        {"byte 1 of 89 takes the sub-layout's", 0, 89, 0, 12, 40, 0, 40},
        {"byte 2 of 99 takes the sub-layout's", 0, 1, 99, 12, 41, 1041, 41},
        {"a sub-layout index past 99 is 99", 99, 1, 0, 12, 130, 1099, 99},
        {"a negative sub-layout index is 0", 99, 1, 0, 12, -3, 1000, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.lastPanelIndex = 7;  // only non-zero indexes are stored
        Screen().subLayoutArg = c.subLayout;
        ObjectFields fields;
        fields.data = kCaptureCode;
        fields.xc[0] = c.b0;
        fields.xc[1] = c.b1;
        fields.xc[2] = c.b2;
        fields.xc[3] = c.b3;
        RefreshNew(fields);
        // Only byte 1 of 1 takes its id from the panel's selection. The case with byte 1 of 89
        // reads the screen's mode instead, so its wantId is not checked and only the panel index
        // counts.
        if (c.b1 == 1) {
            EXPECT_TRUE(Has(g_context, "id=" + std::to_string(c.wantId)));
        }
        EXPECT_TRUE(Has(g_context, "last=" + std::to_string(c.wantLast)));
        // The body saw the object's own index, as the line before checks, yet after the refresh
        // the interface holds the old 7 again. One object's panel does not leak into the next
        // object's refresh.
        EXPECT_EQ(ui.lastPanelIndex, 7u) << "given back once the object is refreshed";
    }
}

// A body that moves the panel's selection, as a list filler does.
void SelectInPanel(RefreshContext& c) { TheInterface().panelSelection[c.panelIndex] += 1; }

// The steps build on each other and must stay in this order: each refresh compares the panel's
// selection with what the refresh before it left behind.
TEST_F(DisplayRefreshTest, PanelListAsksForFullRefreshOnlyWhenItsSelectionChanged) {
    InterfaceState& ui = TheInterface();
    ObjectFields fields;
    fields.type = kHapTypeListBox;
    fields.data = 5;  // no body
    fields.xc[3] = 6;
    auto* list = static_cast<OBLISTBOX*>(Add(fields));
    list->AddTextRow("one", 1, 0, 8, false, true, true, nullptr);

    Refresh(list);
    // load() looks at the flag without clearing it, while Take() further down also resets it to 0.
    // That is why a second Take() can show that no new request was made.
    EXPECT_EQ(ui.refreshFlag.load(), 0u) << "nothing selected before or after";
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, ui.panelList[6]), list);

    list->SelectFirstRow();
    Refresh(list);
    EXPECT_EQ(ui.panelHasSelection[6], 1);
    EXPECT_EQ(ui.refreshFlag.Take(), 1u) << "the list now has a selection";
    Refresh(list);
    EXPECT_EQ(ui.refreshFlag.Take(), 0u) << "unchanged";

    // The list's row stays selected here. Only the panel's selected id moves, by one on each
    // refresh, which shows that a changed id asks for the full refresh even when "has a selection"
    // stays 1.
    Table().Register(6, SelectInPanel);
    list->obData = 6;
    Refresh(list);
    EXPECT_EQ(ui.refreshFlag.Take(), 1u) << "the body changed the selected id";

    // A hidden list registers nothing.
    list->obData = 5;
    // Cleared by hand while the row is still selected, so a hidden list that registered itself
    // would set it back to 1 and ask for a refresh.
    ui.panelHasSelection[6] = 0;
    list->obState |= ObState::OBS_HIDDEN;
    Refresh(list);
    EXPECT_EQ(ui.panelHasSelection[6], 0);
    EXPECT_EQ(ui.refreshFlag.Take(), 0u);
}

// A help item points at an object by one packed number. For an object to be ringed, its id and
// code must match that number, and the list registered for the screen's sub-layout panel must be
// sorted by the number's leading digit. The fixture sets up all of this, so each test can break
// one condition at a time.
class HelpHighlightTest : public DisplayRefreshTest {
protected:
    static constexpr std::int32_t kPanel = 8;
    void SetUp() override {
        DisplayRefreshTest::SetUp();
        item_ = MakeItem(40);
        // 11230045 is 1 * 10000000 + 123 * 10000 + 45. The template exists only once MakeItem has
        // run, so this line has to follow it.
        world().newsTemplates[40]->auxInts[2] = 11230045;  // sorted by column 1, id 123, code 45
        TheInterface().currentMailItem = item_;
        TheInterface().panelToggles[1] = 0;
        ObjectFields listFields;
        listFields.type = kHapTypeListBox;
        listFields.xc[3] = kPanel;
        list_ = static_cast<OBLISTBOX*>(Add(listFields));
        list_->sortColumn[0] = 1;
        // The refresh stores the list's handle in panelList[8], and subLayoutArg then leads a
        // target's refresh to that same entry. If the list were not refreshed first, its sort
        // column could not be found.
        Refresh(list_);  // registers itself for its panel
        Screen().subLayoutArg = kPanel;
    }
    // The defaults match the item in both parts, id 123 and code 45. Each test changes the one it
    // wants to fail, or moves the code from `data` to `action`.
    HapObject* Target(std::int32_t udef = 123, std::int32_t data = 45, std::int32_t action = 0) {
        ObjectFields fields;
        fields.type = kBoxType;
        fields.data = data;
        fields.action = action;
        fields.udef = udef;
        return Add(fields);
    }
    NewsItem* item_ = nullptr;
    OBLISTBOX* list_ = nullptr;
};

TEST_F(HelpHighlightTest, RingsTheMatchingObjectWhileItsListIsSortedByTheDigit) {
    EXPECT_TRUE(Refresh(Target()).attention);
    EXPECT_TRUE(Refresh(Target(123, 0, 45)).attention) << "matched by its action";
    EXPECT_FALSE(Refresh(Target(124)).attention) << "another id";
    EXPECT_FALSE(Refresh(Target(123, 46)).attention) << "another code";

    list_->sortColumn[0] = 2;
    EXPECT_FALSE(Refresh(Target()).attention) << "sorted by another column";
    // The sort column is restored before the sub-layout is taken away, so the last check fails for
    // that reason alone.
    list_->sortColumn[0] = 1;
    Screen().subLayoutArg = 0;
    EXPECT_FALSE(Refresh(Target()).attention) << "a screen outside a sub-layout";
}

TEST_F(HelpHighlightTest, TheObjectRefreshedLaterTakesTheRing) {
    HapObject* first = Target();
    HapObject* second = Target();
    EXPECT_TRUE(Refresh(first).attention);
    EXPECT_TRUE(Refresh(second).attention);
    // `first` is not refreshed a second time: its ring is taken off by the refresh of `second`,
    // through the handle kept in attentionObjects. One entry there holds one object, so two
    // objects are not ringed for the same number.
    EXPECT_FALSE(first->obState & ObState::OBS_ATTENTION);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, TheInterface().attentionObjects[2]), second);
}

// The match is split over two objects: the group has the code 45 but not the id, the member has
// the id 123 but not the code. Refreshing only the group must therefore ring the member and leave
// the group itself without a ring.
TEST_F(HelpHighlightTest, GroupRingsItsMember) {
    ObjectFields groupFields;
    groupFields.type = kBoxType;
    groupFields.data = 45;
    groupFields.flags = ObFlag::OBF_GROUP;
    HapObject* group = Add(groupFields);
    ObjectFields memberFields;
    memberFields.type = kBoxType;
    memberFields.udef = 123;
    memberFields.flags = 0x10;  // a member the group can ring
    HapObject* member = Add(memberFields, group);
    EXPECT_FALSE(Refresh(group).attention);
    EXPECT_TRUE(member->obState & ObState::OBS_ATTENTION);
}

TEST_F(HelpHighlightTest, RingsLeaveWithTheItemOrTheOption) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no current item", [&] { TheInterface().currentMailItem = nullptr; }},
        {"item asks for no highlights", [&] { item_->newsFlags |= NewsItem::noHelpHighlightFlag; }},
        {"option bnohelphighlight", [&] { TheOptions().miscFlags |= Options::MiscFlag::bnohelphighlight; }},
        {"news panel retracted", [&] { TheInterface().panelToggles[1] = 1; }},
    };
    // The four conditions are restored on each turn, as every case switches one of them off and
    // leaves it so.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheInterface().currentMailItem = item_;
        item_->newsFlags = 0;
        TheOptions().miscFlags = 0;
        TheInterface().panelToggles[1] = 0;
        HapObject* ringed = Target();
        // ASSERT rather than EXPECT, because the check that the ring is gone would prove nothing
        // if it had never been there.
        ASSERT_TRUE(Refresh(ringed).attention);
        c.arrange();
        // Id 1 and code 1 do not match the item, so this object cannot take the ring over. The old
        // ring can only go because its condition no longer holds.
        Refresh(Target(1, 1));  // any object's refresh takes the rings away
        EXPECT_FALSE(ringed->obState & ObState::OBS_ATTENTION);
        EXPECT_EQ(TheInterface().attentionObjects[2], 0u);
    }
}

TEST_F(DisplayRefreshTest, DefaultEmptiesTextEntriesAndKeepCodesKeepThem) {
    struct Case {
        const char* name;
        std::int32_t type, data;
        bool written, clear;
    };
    // `written` says that the formatter was called, even if with no value at all, and `clear`
    // whether it was told to empty the target. Only an entry whose code has no body is emptied.
    // Code 0 and keep codes such as 1898 leave what the player typed, and 5000 lies above the
    // table and counts as having no body.
    const Case cases[] = {
        {"entry without a body is emptied", kHapTypeEdit, 4, true, true},
        {"entry above the table is emptied", kHapTypeEdit, 5000, true, true},
        {"entry of code 0 keeps its text", kHapTypeEdit, 0, true, false},
        {"entry of keep code 1898", kHapTypeEdit, 1898, true, false},
        {"text without a body keeps its text", kHapTypeString, 4, true, false},
        {"a box has no value to write", kBoxType, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectFields fields;
        fields.type = c.type;
        fields.data = c.data;
        // Selected and bit 3 are on before the refresh and bit 6 is off, so the last check shows
        // that a refresh without a body's changes writes the state back as it was.
        fields.state = ObState::OBS_SELECTED | 0x8;
        const OutputRecord out = RefreshNew(fields);
        EXPECT_EQ(out.valueWritten, c.written);
        EXPECT_EQ(out.clearWhenEmpty, c.clear);
        EXPECT_FALSE(out.hasText);
        EXPECT_EQ(out.intValue, kDisplayNoInt);
        EXPECT_EQ(out.floatValue, kDisplayNoFloat);
        EXPECT_TRUE(out.visible && out.selected && out.stateBit3 && !out.stateBit6) << "state written back";
    }
}

// Sets every kind of output at once, whatever the object's type. Which of them reach the object is
// decided by the refresh, not by the body, and the test below compares a text with a picture to
// show it.
void HideAndMark(RefreshContext& c) {
    c.visible = false;
    c.selected = true;
    c.stateBit6 = true;
    c.ShowInt(42);
    c.SetBitmapFrame(3);
    c.SetOwnColour(0xFF102030u);
    DisplayHarness::calls.push_back("hide and mark");
}

TEST_F(DisplayRefreshTest, OutputWritesStateAndOnlyPicturesTakeBitmapFields) {
    Table().Register(300, HideAndMark);
    ObjectFields text;
    text.data = 300;
    const OutputRecord shown = RefreshNew(text);
    EXPECT_EQ(shown.intValue, 42);
    EXPECT_TRUE(!shown.visible && shown.selected && shown.stateBit6 && !shown.stateBit3);
    EXPECT_EQ(shown.frame, 0);
    EXPECT_FALSE(shown.ownColour);
    // The harness lists the formatter's calls first and appends the bodies' afterwards, so this
    // order is not the order in which they ran. The "-" stands for a value without text.
    EXPECT_EQ(shown.calls, (std::vector<std::string>{"show 42 -", "hide and mark"}));

    ObjectFields picture;
    picture.type = kHapTypeBitmap;
    picture.data = 300;
    const OutputRecord drawn = RefreshNew(picture);
    EXPECT_FALSE(drawn.valueWritten) << "a picture is no text target";
    EXPECT_EQ(drawn.frame, 3);
    EXPECT_TRUE(drawn.ownColour);
    EXPECT_EQ(drawn.colour, 0xFF102030u);
}

void Nothing(RefreshContext&) {}

// Works on a table of its own, without the fixture, because the harness's table already holds the
// keep codes.
TEST(DisplayCodeTableTest, ACodeRegisteredTwiceIsRefused) {
    DisplayCodeTable table;
    EXPECT_TRUE(table.Register(45, Nothing));
    EXPECT_FALSE(table.Register(45, Nothing));
    EXPECT_FALSE(table.Register(kDisplayCodeCount, Nothing));
    EXPECT_FALSE(table.Register(-1, Nothing));
    EXPECT_EQ(table.Find(45), &Nothing);
    EXPECT_EQ(table.Find(kDisplayCodeCount), nullptr);
    // Every refused code is noted in the order it was tried, those outside the table's range as
    // well as the one registered twice. The first body for 45 stays in place.
    EXPECT_EQ(table.Clashes(), (std::vector<std::int32_t>{45, kDisplayCodeCount, -1}));
    std::string problem;
    EXPECT_FALSE(DisplayCodeTableIsSound(table, &problem));
    // The 2690 in the text is kDisplayCodeCount written out, so this string must change together
    // with that constant.
    EXPECT_NE(problem.find("45, 2690, -1"), std::string::npos) << problem;

    // The game's families register every code once.
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(game.Clashes().empty());
    EXPECT_GE(game.BodyCount(), 9);
}

TEST_F(DisplayRefreshTest, PreviewCopyIsTakenOncePerPass) {
    Region& local = *world().localRegion;
    Region& scratch = *world().scratchRegion;
    world().simulation.viewFlags = 0x2;
    BeginDisplayRefreshPass();
    // The fee is set after the pass begins and still reaches the scratch region, so the copy is
    // taken by the first refresh of the pass and not by BeginDisplayRefreshPass itself.
    local.pendingState.immigrationFee = 10.0f;
    EXPECT_TRUE(Has(ContextOf(0, 50, 50), "region=1")) << "the preview record speaks for the local slot";
    EXPECT_EQ(scratch.pendingState.immigrationFee, 10.0f);
    local.pendingState.immigrationFee = 20.0f;
    // Called only for its refresh. The local fee is now 20, but the scratch region keeps 10 until
    // a new pass begins, so all objects of one pass see the same figures.
    ContextOf(0, 50, 50);
    EXPECT_EQ(scratch.pendingState.immigrationFee, 10.0f) << "same pass";
    BeginDisplayRefreshPass();
    ContextOf(0, 50, 50);
    EXPECT_EQ(scratch.pendingState.immigrationFee, 20.0f);
    world().simulation.viewFlags = 0;
}

}  // namespace
}  // namespace vt::test
