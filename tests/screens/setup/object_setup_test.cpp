// Object set-up on show: the common steps every object of a shown layout gets, and the set-up
// actions of the display codes (word-list tool-tips, drop-down rows, remembered choices, the
// facility chooser, the side panels, text sizing and the sub-layouts shown inside objects).
#include "screens/setup/object_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../display/display_harness.h"
#include "gui/font.h"
#include "gui/layout_files.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "gui/word_list.h"
#include "screens/events/game_screen.h"
#include "screens/layout_row_lists.h"
#include "platform/temp_folder.h"
#include "shell/tutorials.h"
#include "support/log_capture.h"
#include "world/text_reader.h"
#include "world/tutorial_entry.h"
#include "world/localized_text.h"
#include "world/localized_word_lists.h"

namespace vt::test {
namespace {

// Each test builds objects with chosen codes and fields, runs the set-up on them as a show would,
// and reads the outcome from the object, its children or the interface state. The display code in
// an object's data picks the set-up action, and its other fields or the screen's mode tell that
// action what to work on. The interface state and the application's tables are shared by all
// objects, so tests seed the entries they check and clear pointers to their own locals. Two
// derived fixtures add a drop-down pop-up and a facility chooser, and the last tests check the
// code table and a game screen's own set-up.
constexpr std::int32_t kListType = kHapTypeListBox;

// Supplies the localized words and registry layouts that set-up looks up by name. Every list has
// its own words, so a tool-tip shows which list it came from.
class ObjectSetupTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        SetLocalizedList("airinit", {"Fighter base", "Bomber base", "Airlift", "Patrol", "Tanker"});
        SetLocalizedList("landinit", {"L0", "L1", "L2", "L3", "L4"});
        SetLocalizedList("seainit", {"S0", "S1", "S2", "S3", "S4"});
        SetLocalizedList("tresubdept", {"Budget", "Taxes", "Bonds", "Spending", "Aid", "T5", "T6", "T7", "T8", "T9"});
        SetLocalizedList("hexspec", {"h0", "h1", "h2", "No product"});
        SetLocalizedList("products", {"Grain", "Timber"});
    }
    void TearDown() override {
        for (HapScreen* s : layouts_) {
            // The registry still links to the layout, so it is taken out before its root and the
            // screen are deleted.
            UnlinkFromLayoutRegistry(s);
            delete s->root;
            delete s;
        }
        ClearLocalizedLists();
        DisplayHarness::TearDown();
    }

    void Init(HapObject* o) { InitDisplayObject(Screen(), o); }
    // A text object with room for a text.
    HapObject* AddText(const ObjectFields& fields, HapObject* parent = nullptr) {
        HapObject* o = Add(fields, parent);
        // The cast holds only for string and edit objects, so fields.type must be one of those
        // two.
        static_cast<OBSTRING*>(o)->ResizeTextBuffer(64);
        return o;
    }

    // A layout in the registry whose root is a box of the given size and obUdef.
    HapScreen* Layout(const char* name, std::int32_t rootUdef, Rect rect = Rect{0, 0, 120, 16}) {
        // The fixture keeps the layout in layouts_ and deletes it in TearDown. A root that a test
        // has put inside another object must be unlinked before then.
        auto* s = new HapScreen;
        StrSet(s->hapname, name);
        s->root = CreateHapObject(kBoxType);
        s->root->owner = s;
        s->root->obUdef = rootUdef;
        s->root->obRect = rect;
        LinkIntoLayoutRegistry(s);
        layouts_.push_back(s);
        return s;
    }

    static std::string Text(HapObject* o) {
        const char* t = static_cast<OBSTRING*>(o)->GetText();
        // An object without a text reads as empty, so callers can compare strings without a null
        // check.
        return t ? t : "";
    }
    // As a vector the four corners are compared at once, and a failure prints them all.
    static std::vector<std::int32_t> Corners(const Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }
    static std::string Tip(HapObject* o) { return o->ToolTip ? StrGet(o->ToolTip) : ""; }
    static std::vector<std::int32_t> RowIds(OBLISTBOX* list) {
        std::vector<std::int32_t> ids;
        for (HapObject* row = list->FirstRow(); row; row = row->next) ids.push_back(row->obUdef);
        return ids;
    }

    std::vector<HapScreen*> layouts_;
};

TEST_F(ObjectSetupTest, PanelIndexIsCappedAndListsBelowNinetyLoseTheirRowsAndValues) {
    InterfaceState& ui = TheInterface();
    HapObject* capped = Add({.type = kListType, .xc = {0, 0, 0, 120}});
    Init(capped);
    EXPECT_EQ(capped->obUdefxc[3], 99) << "a panel index of 120 is stored back as 99";
    EXPECT_NE(ui.panelList[99], 0u) << "the list is registered for its panel";

    struct Case {
        std::int32_t panel;
        bool cleared;
    };
    // 95 and 89 lie on either side of the limit of 90, and -3 takes the route of a negative index.
    for (const Case& k : {Case{95, false}, Case{89, true}, Case{-3, true}}) {
        auto* list = static_cast<OBLISTBOX*>(Add({.type = kListType, .xc = {0, 0, 0, k.panel}}));
        list->AddTextRow("row", 5, 0, 0, false, true, true, nullptr);
        // Set-up treats a negative panel as entry 0, so the values are seeded and checked there.
        const int panel = k.panel < 0 ? 0 : k.panel;
        ui.panelSelection[panel] = 5;
        ui.panelAuxValue[panel] = 7;
        ui.panelHasSelection[panel] = 1;
        Init(list);
        EXPECT_EQ(list->IsEmpty(), k.cleared) << k.panel;
        EXPECT_EQ(ui.panelSelection[panel], k.cleared ? 0 : 5) << k.panel;
        EXPECT_EQ(ui.panelAuxValue[panel], k.cleared ? 0 : 7) << k.panel;
        EXPECT_EQ(ui.panelHasSelection[panel], k.cleared ? 0 : 1) << k.panel;
        // The table holds a handle word for the list, not its pointer, so the expected value is
        // made the same way.
        EXPECT_EQ(ui.panelList[panel], InterfaceObjectWord(InterfaceHandleKind::kHapObject, list)) << k.panel;
    }
    // A negative panel index works on entry 0 and leaves nothing before the tables.
    EXPECT_EQ(ui.panelSelection[0], 0);
}

TEST_F(ObjectSetupTest, TextFieldsAreEmptiedOrKeptByTheirCode) {
    struct Case {
        std::int32_t type;
        std::int32_t code;
        bool emptied;
    };
    // An edit field is emptied whatever its code, while a string keeps its text unless its code
    // asks for emptying, as 1116 does.
    for (const Case& k : {Case{kHapTypeEdit, 0, true}, Case{kHapTypeEdit, 2000, true}, Case{kHapTypeString, 0, false},
                          Case{kHapTypeString, 1116, true}, Case{kHapTypeString, 2000, false}}) {
        HapObject* o = AddText({.type = k.type, .data = k.code});
        o->SetText("typed", 0);
        ASSERT_EQ(Text(o), "typed");
        // The text is typed again after the first show, so the second pass proves that emptying
        // happens on every show and not just once.
        for (int show = 0; show < 2; ++show) {
            Init(o);
            EXPECT_EQ(Text(o), k.emptied ? "" : "typed") << k.type << " " << k.code << " show " << show;
            o->SetText("typed", 0);
        }
    }
}

TEST_F(ObjectSetupTest, WordListIsEmptiedAndScrolledToTheTop) {
    auto* words = static_cast<OBWORDLIST*>(Add({.type = kHapTypeWordList}));
    words->Build(100, 40);
    words->SetWordListText("one two three four five six seven eight nine ten eleven twelve", 0, true);
    // Moved away from the top first, since otherwise the final check for 0 would prove nothing.
    words->scroller->SetFloat(0.7f, 0);
    Init(words);
    EXPECT_EQ(words->length, 0);
    EXPECT_EQ(words->capacity, 0);
    EXPECT_EQ(words->caretPos, 0);
    // Length and capacity are 0, but the text must still be an empty string that can be read, not
    // null.
    ASSERT_NE(words->Text(), nullptr);
    EXPECT_STREQ(words->Text(), "");
    EXPECT_TRUE(words->IsEmpty());
    EXPECT_EQ(words->scroller->GetFloat(), 0.0f);
}

// For code 167 the group's obUdef chooses the list: 1 gives the air words and 0 the land words.
// For code 681, obUdef 3 gives the treasury words. Child i then takes word i as its tool-tip.
TEST_F(ObjectSetupTest, ButtonGroupsTakeTheirWordsFromTheListTheirObUdefNames) {
    struct Case {
        std::int32_t code;
        std::int32_t udef;
        std::vector<std::string> tips;  // of children 0..4
    };
    const std::vector<std::string> none(5, "");
    for (const Case& k : {Case{167, 1, {"Fighter base", "Bomber base", "Airlift", "Patrol", "Tanker"}},
                          Case{167, 0, {"L0", "L1", "L2", "L3", "L4"}},
                          Case{167, 3, none},  // no fourth list: no tips, not the next family's words
                          Case{167, -1, none},
                          Case{681, 3, {"Budget", "Taxes", "Bonds", "Spending", "Aid"}},
                          Case{681, 8, none}}) {
        HapObject* group = Add({.type = kBoxType, .data = k.code, .udef = k.udef});
        std::vector<HapObject*> children;
        // The children are added before the group is set up, because the group's set-up is what
        // writes their tips.
        for (int i = 0; i < 5; ++i) children.push_back(Add({.type = kBoxType, .udef = i}, group));
        Init(group);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Tip(children[i]), k.tips[i]) << k.code << " obUdef " << k.udef << " child " << i;
    }

    struct Own {
        std::int32_t udef;
        std::string tip;
    };
    // Code 1153 gives the object itself a tip. An obUdef of 1 takes entry 1 of "products", -1
    // takes the "No product" entry of "hexspec", and -2 gets no tip.
    for (const Own& k : {Own{-1, "No product"}, Own{-2, ""}, Own{1, "Timber"}}) {
        HapObject* o = Add({.type = kBoxType, .data = 1153, .udef = k.udef});
        Init(o);
        EXPECT_EQ(Tip(o), k.tip) << k.udef;
    }
}

// Builds the pop-up by hand around an opener. Each call to OpenFrom makes a new root, so a test
// that opens twice deletes the first root in between.
class DropDownTest : public ObjectSetupTest {
protected:
    // The pop-up's list, its screen in the mode of the opener.
    OBLISTBOX* OpenFrom(HapObject* opener) {
        popup_.root = CreateHapObject(kBoxType);
        popup_.root->owner = &popup_;
        popup_.root->obRect = Rect{0, 0, 50, 50};
        // The mode carries the opener's handle word, and through it the list's set-up reaches the
        // opener's row layout name, value and action.
        popup_.mode = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kHapObject, opener));
        auto* list = static_cast<OBLISTBOX*>(CreateHapObject(kListType));
        list->owner = &popup_;
        list->obData = 17;
        list->obRect = Rect{0, 0, 40, 40};
        popup_.root->AddChild(list);
        list->Build(40, 40);
        // Set-up comes last, once the list has its owner, its code and its place under the root
        // and has been built, because it adds rows and may change the size.
        InitDisplayObject(popup_, list);
        return list;
    }
    void TearDown() override {
        delete popup_.root;
        popup_.root = nullptr;
        ObjectSetupTest::TearDown();
    }
    // The row layout is named in obUdefxp, and value is the id of the row that should start as
    // chosen. The remaining fields are there to be handed on to the list.
    HapObject* Opener(const char* rows, std::int32_t value) {
        HapObject* opener = Add({.type = kBoxType, .data = 1234, .udef = 3, .xc = {1, 2, 3, 0}, .xp = rows});
        opener->runFlags |= RunFlag::ownsUdefxp;
        opener->value = value;
        return opener;
    }
    HapScreen popup_;
};

TEST_F(DropDownTest, NumberedRowsRunDownFromTheRowLayoutsCountAndTakeOverTheOpenersAction) {
    Layout("DROPROWS", 3, Rect{0, 0, 120, 16});
    OBLISTBOX* list = OpenFrom(Opener("DROPROWS", 1));
    // The row layout's root has obUdef 3, which is the number of rows; their ids run from 3 - 1
    // down to 0.
    EXPECT_EQ(RowIds(list), (std::vector<std::int32_t>{2, 1, 0}));
    ASSERT_NE(list->NextSelectedRow(nullptr), nullptr);
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, 1) << "the opener's value is the chosen row";
    EXPECT_EQ(list->obRect.Width(), 120) << "sized to the row layout's width";
    // The opener's code 1234 becomes the list's action, so a choice in the pop-up can act for the
    // opener.
    EXPECT_EQ(list->obAction, 1234);
    EXPECT_EQ(list->obUdef, 3);
    EXPECT_EQ(list->obUdefxc[0], 1);
    EXPECT_EQ(list->obUdefxc[2], 3);
}

TEST_F(DropDownTest, AValueWithoutARowChoosesTheFirstAndAMissingRowLayoutAddsNothing) {
    Layout("DROPROWS", 2);
    OBLISTBOX* list = OpenFrom(Opener("DROPROWS", 9));
    ASSERT_NE(list->NextSelectedRow(nullptr), nullptr);
    // Two rows, 1 and 0, and neither has id 9, so the choice falls on the first row, which is 1.
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, 1);
    delete popup_.root;

    OBLISTBOX* bare = OpenFrom(Opener("NOSUCHROWS", 0));
    EXPECT_TRUE(bare->IsEmpty());
    EXPECT_EQ(Corners(bare->obRect), (std::vector<std::int32_t>{0, 0, 40, 40})) << "no rows and no size change";
    // The opener's action is not taken over either when its row layout can't be found.
    EXPECT_EQ(bare->obAction, 0);
}

// A count of -1 in the row layout means the world's orders instead of numbers. An order needs a
// name and the 0x20000 flag to be listed, but order 0 is listed with its name alone. Order 5 lacks
// the flag and order 7 the name, so only 0 and 4 remain.
TEST_F(DropDownTest, MinusOneListsTheOrdersOfferedInMenus) {
    Layout("ORDERROWS", -1);
    StrSet(world().orderRows[0].name, "Hold");
    StrSet(world().orderRows[4].name, "Patrol");
    world().orderRows[4].flags20 = 0x20000;
    StrSet(world().orderRows[5].name, "Hidden");  // not offered in menus
    world().orderRows[7].flags20 = 0x20000;       // offered but without a name
    OBLISTBOX* list = OpenFrom(Opener("ORDERROWS", 4));
    EXPECT_EQ(RowIds(list), (std::vector<std::int32_t>{0, 4}));
    ASSERT_NE(list->NextSelectedRow(nullptr), nullptr);
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, 4);
    list->Clear(false);
}

// Each group offers members 4, 7 and 56. Set-up settles on one of them, turns it on and writes it
// to the group's own field in the interface state, so the tests check both places.
TEST_F(ObjectSetupTest, RememberedChoicesAreSelectedAndKept) {
    InterfaceState& ui = TheInterface();
    auto group = [&](std::int32_t code) {
        HapObject* g = Add({.type = kBoxType, .data = code, .flags = ObFlag::OBF_GROUP});
        for (int id : {4, 7, 56}) Add({.type = kBoxType, .udef = id, .flags = ObFlag::OBF_RADIO | ObFlag::OBF_TOGGLE}, g);
        return g;
    };
    HapObject* regions = group(2539);
    Init(regions);
    EXPECT_EQ(regions->GetValue(), 7);
    EXPECT_EQ(ui.regionListFilter, 7);

    // With 0, which is no member, the group falls back to 56 and stores it.
    ui.chosenIdD = 0;
    HapObject* d = group(2682);
    Init(d);
    EXPECT_EQ(ui.chosenIdD, 56);
    EXPECT_EQ(d->GetValue(), 56);

    // The stored tab is 0 while member 7 is on, so the result shows that the member on screen wins
    // and the stored value follows it.
    ui.landTab = 0;
    HapObject* land = group(2661);
    land->value = 7;  // member 7 is on
    Init(land);
    EXPECT_EQ(land->GetValue(), 7) << "a group with a member on keeps it";
    EXPECT_EQ(ui.landTab, 7);
}

// Classes 5 and 9 are both intelligence facilities known to region 1, which leaves two designs to
// choose from in department 4 and none in departments 0 and 8.
class FacilityChooserTest : public ObjectSetupTest {
protected:
    void SetUp() override {
        ObjectSetupTest::SetUp();
        world().simulation.unitClassCount = 20;
        for (int id : {5, 9}) {
            UnitClass& c = AddFacilityClass(id);
            c.facilityRole = UnitClass::kRoleIntelligence;
            c.knownBy.Add(1);
        }
    }
    std::int32_t Choose(std::int32_t department, std::int32_t start) {
        InterfaceState& ui = TheInterface();
        ui.currentDepartment = department;
        // A build panel's list keeps its panel's choice (panel 95) for the chooser to start from.
        ui.panelSelection[95] = start;
        // Panel 95 is above the range whose selection is cleared by the common steps, so the start
        // value is still there when the chooser runs.
        Init(Add({.type = kListType, .data = 2285, .xc = {0, 0, 0, 95}}));
        EXPECT_EQ(TheGameUi().chosenBuildClass, ui.panelSelection[95]);
        return ui.panelSelection[95];
    }
};

TEST_F(FacilityChooserTest, ChoosesTheStartOrTheFirstClassOfTheDepartment) {
    struct Case {
        std::int32_t department;
        std::int32_t start;
        std::int32_t chosen;
    };
    // Only 9 is a usable start and is kept. 0 and 6 are not offered classes, and 20, -7 and
    // 0x7fff0000 lie outside the class count, so all of them fall back to 5, the first class. A
    // department without classes gives 0.
    for (const Case& k : {Case{4, 9, 9}, Case{4, 0, 5}, Case{4, 6, 5}, Case{0, 9, 0}, Case{8, 9, 0},
                          Case{4, 20, 5}, Case{4, -7, 5}, Case{4, 0x7fff0000, 5}})
        EXPECT_EQ(Choose(k.department, k.start), k.chosen) << k.department << " from " << k.start;
    world().unitClasses[5].knownBy.Remove(1);
    EXPECT_EQ(Choose(4, 0), 9) << "a design the region does not know is not offered";
}

// The panel's obUdef picks its offset and whether it starts retracted. For panel 4 the window's
// height matters too: at 1080 it slides by -600, -1 and at 1024 by 600, 0.
TEST_F(ObjectSetupTest, SidePanelsSlideByTheirOffsetAndSomeStartRetracted) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t udef;
        std::int32_t height;
        std::int16_t dx, dy;
        bool retracted;
    };
    for (const Case& k : {Case{4, 1080, -600, -1, true}, Case{4, 1024, 600, 0, true}, Case{1, 1024, -460, -1, true},
                          Case{0, 1024, 0, 334, false}, Case{5, 1024, 0, -500, true}, Case{7, 1024, 210, 0, false}}) {
        TheApplication().clientRect = IntRect{0, 0, 1600, k.height};
        // Cleared first so that a 1 afterwards comes from this set-up.
        ui.panelToggles[k.udef] = 0;
        HapObject* panel = Add({.type = kBoxType, .data = 2634, .udef = k.udef});
        Init(panel);
        EXPECT_EQ(panel->SlideDx(), k.dx) << k.udef << " at " << k.height;
        EXPECT_EQ(panel->SlideDy(), k.dy) << k.udef << " at " << k.height;
        EXPECT_EQ((panel->obState & ObState::OBS_SLID) != 0, k.retracted) << k.udef;
        // Panel 7 is the exception: its toggle is on although it starts in place.
        EXPECT_EQ(ui.panelToggles[k.udef], k.retracted || k.udef == 7 ? 1 : 0) << k.udef;
    }
    HapObject* beyond = Add({.type = kBoxType, .data = 2634, .udef = 8});
    Init(beyond);
    EXPECT_EQ(beyond->value, 0);
}

TEST_F(ObjectSetupTest, ATextModeSizesTheObjectToItsLinesAndTheParentAroundIt) {
    Font font;
    font.fonttexwidth = 100;
    font.fonttexheight = 100;
    // Glyph sizes are fractions of the texture: 0.12 x 100 makes 12 pixels of height, and 0.07 x
    // 100 below makes 7 of width.
    font.glyphs[0].v[3] = 0.12f;  // a line is 12 pixels high
    for (int ch = 32; ch < 128; ++ch) font.glyphs[ch].v[2] = 0.07f;  // 7 pixels a character
    TheApplication().fontSlots[3] = &font;
    // Style 4 leads to font slot 3, which holds the local font; the text object below uses that
    // style.
    TheApplication().styleTable[4].font = 3;

    HapObject* frame = Add({.type = kBoxType});
    frame->obRect = Rect{10, 20, 300, 300};
    HapObject* text = AddText({.type = kHapTypeString, .data = 6}, frame);
    text->obStyle = 4;
    text->obRect = Rect{4, 2, 50, 10};
    char shown[] = "Line one\nLine two\nThree";
    // The mode holds a handle word for the text, so the array has to stay alive through the
    // set-up.
    Screen().mode = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kText, shown));
    Init(text);
    // 8 characters x 7 pixels make 56 and 3 lines x 12 make 36. The corner at 4, 2 stays where it
    // was.
    EXPECT_EQ(Corners(text->obRect), (std::vector<std::int32_t>{4, 2, 4 + 56, 2 + 36})) << "widest line of 8 characters, three lines";
    // The frame keeps the text's offset as a margin on both sides: 56 + 2 x 4 = 64 wide and 36 + 2
    // x 2 = 40 high.
    EXPECT_EQ(Corners(frame->obRect), (std::vector<std::int32_t>{10, 20, 10 + 56 + 8, 20 + 36 + 4}));
    EXPECT_EQ(Text(text), shown);
    // The font is a local of this test, so the slot must not keep its address.
    TheApplication().fontSlots[3] = nullptr;
}

TEST_F(ObjectSetupTest, RenameFieldsTakeOnlyAUnitOrAGroupOfTheirKind) {
    InterfaceState& ui = TheInterface();
    StrSet(ui.unitGroups[12].name, "Northern group");
    struct Case {
        std::int32_t code;
        std::int32_t mode;
        std::string text;
    };
    // Code 1898 reads the mode as a group index, so 12 finds the name and 0, 300 and -4 give an
    // empty field. Code 170 reads it as a unit, and neither 0 nor a word that leads to no unit may
    // fill the field.
    for (const Case& k : {Case{1898, 12, "Northern group"}, Case{1898, 0, ""}, Case{1898, 300, ""},
                          Case{1898, -4, ""}, Case{170, 0, ""}, Case{170, 0x1234567, ""}}) {
        Screen().mode = k.mode;
        // An old text is put in first, to show that set-up replaces what the last rename left
        // behind.
        std::strcpy(ui.renameText, "old");
        HapObject* field = AddText({.type = kHapTypeEdit, .data = k.code});
        Init(field);
        EXPECT_EQ(Text(field), k.text) << k.code << " mode " << k.mode;
        EXPECT_STREQ(ui.renameText, k.code == 170 ? k.text.c_str() : "") << k.code;
        EXPECT_EQ(TheApplication().focusObject, field) << "the field takes the focus";
    }
    StrFree(ui.unitGroups[12].name);
    // The focus still points at the last field, which does not outlive the test.
    TheApplication().focusObject = nullptr;
}

TEST_F(ObjectSetupTest, ALayoutThatWouldHoldItselfIsLeftOutWithALogLine) {
    HapScreen* self = Layout("SELFNAMING", 0);
    HapObject* box = CreateHapObject(kBoxType);
    box->owner = self;
    box->obData = 99;
    // The box names the very layout it sits in. Hanging that layout's root under the box would
    // make the root its own descendant, and a walk of the tree would never end.
    StrSet(box->obUdefxp, "SELFNAMING");
    box->runFlags |= RunFlag::ownsUdefxp;
    self->root->AddChild(box);
    testing::LogCapture log;
    InitDisplayObject(*self, box);
    EXPECT_EQ(self->root->parent, nullptr) << "the layout's root stays where it was";
    EXPECT_EQ(box->firstChild, nullptr);
    EXPECT_NE(log.Take().find("SELFNAMING"), std::string::npos);

    // Another layout is shown inside the object.
    HapScreen* inner = Layout("INNER", 0);
    HapObject* holder = Add({.type = kBoxType, .data = 99, .xp = "INNER"});
    holder->runFlags |= RunFlag::ownsUdefxp;
    Init(holder);
    EXPECT_EQ(inner->root->parent, holder);
    // Taken out of the holder again, so that the root is deleted only once, with its layout in
    // TearDown.
    inner->root->Unlink();
}

TEST_F(ObjectSetupTest, StateBitsAreCarriedThroughAndSlidersGetTheirRedRanges) {
    // Set-up changes the hidden state here, and the selected bit and bit 0x40 must survive that
    // change.
    HapObject* on = Add({.type = kBoxType, .data = 2095, .state = ObState::OBS_SELECTED | 0x40});
    Init(on);
    EXPECT_TRUE(on->IsHidden()) << "code 2095 hides";
    EXPECT_TRUE(on->IsSelected());
    EXPECT_NE(on->obState & 0x40, 0u);

    // datafmt decides which red range set-up writes: 1 sets topredrange and 2 sets botredrange.
    auto* bottom = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .datafmt = 1}));
    auto* top = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .datafmt = 2}));
    Init(bottom);
    Init(top);
    EXPECT_EQ(bottom->slideBar.topredrange, 0.05f);
    EXPECT_EQ(top->slideBar.botredrange, 1.0f);
}

// Code 1605 reads the tutorials again from the data root. The old steps may be freed only when
// there is a file to replace them, and the current step points into those lists, so it has to be
// dropped with them.
TEST_F(ObjectSetupTest, TheTutorialReloadReplacesTheStepsAndKeepsThemWithoutAFile) {
    World& w = world();
    StrSet(w.interfaceTables.tutorialTexts[7].title, "Third lesson");
    w.tutorialLists[1].PushBack(NewRecord<TutorialEntry>());
    TheInterface().tutorialStep = w.tutorialLists[1].Head();

    test::TempFolder without;
    {
        // The data root is changed only inside this block, so the second reload starts from its
        // own folder.
        ScopedDataRoot root(without.path());
        Init(Add({.type = kBoxType, .data = 1605}));
    }
    EXPECT_EQ(w.tutorialLists[1].Count(), 1) << "no file: the steps held stay";
    EXPECT_EQ(TheInterface().tutorialStep, w.tutorialLists[1].Head());

    test::TempFolder with;
    std::filesystem::create_directories(with.path() / "Tutorials");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before set-up reads it. Its one row goes to tutorial 3 and ends in 7, the index of the text
    // titled above.
    std::ofstream(with.path() / "Tutorials" / "Tutorials.INI")
        << "&&TUTORIAL 3\n0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7\n&&END\n";
    {
        ScopedDataRoot root(with.path());
        Init(Add({.type = kBoxType, .data = 1605}));
    }
    // The file mentions only tutorial 3, yet list 1 is emptied too: the reload replaces all the
    // steps and does not merge them.
    EXPECT_TRUE(w.tutorialLists[1].IsEmpty());
    EXPECT_EQ(w.tutorialLists[3].Count(), 1);
    EXPECT_TRUE(TutorialEnabled(w, 3));
    EXPECT_FALSE(TutorialEnabled(w, 1));
    EXPECT_EQ(TheInterface().tutorialStep, nullptr) << "the freed step is forgotten";
    StrFree(w.interfaceTables.tutorialTexts[7].title);
}

TEST(SetupCodeTable, EveryFamilyRegistersWithoutAClash) {
    SetupCodeTable table;
    RegisterSetupFamilies(table);
    EXPECT_TRUE(SetupCodeTableIsSound(table, nullptr));
    for (std::int32_t code : {6, 17, 99, 167, 1153, 1605, 2285, 2539, 2634, 2682, 1898})
        EXPECT_NE(table.Find(code), nullptr) << code;
    // Code 0 and the first code past the end of the range must find no action.
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(kDisplayCodeCount), nullptr);
    // A code can be taken only once. The second attempt on 17 is refused, and the table also
    // counts as unsound from then on.
    EXPECT_FALSE(table.Register(17, [](SetupContext&) {}));
    EXPECT_FALSE(SetupCodeTableIsSound(table, nullptr));
}

TEST_F(ObjectSetupTest, GameScreensSetUpTheirObjectsOnShow) {
    GameScreen game;
    game.root = CreateHapObject(kBoxType);
    game.root->owner = &game;
    HapObject* edit = CreateHapObject(kHapTypeEdit);
    static_cast<OBSTRING*>(edit)->ResizeTextBuffer(64);
    edit->owner = &game;
    edit->SetText("left over", 0);
    game.root->AddChild(edit);
    // Nothing calls the set-up for the edit field directly; the screen has to reach it through its
    // root's children.
    game.InitObjects();
    EXPECT_EQ(Text(edit), "");
    delete game.root;
    game.root = nullptr;
}

}  // namespace
}  // namespace vt::test
