// Screens and layout files: showing in containers, opening as windows, the registry, reading
// layouts on demand (and refusing names and loops that lead astray), the auto-hide sweep, and
// writing layouts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gui_fixture.h"
#include "support/log_capture.h"
#include "platform/log.h"
#include "platform/result_codes.h"

namespace vt::test {
namespace {

using OF = ObFlag;
using OS = ObState;
using SF = HapScreenFields::ScreenFlag;

// Fixture with a screen whose layout is ROOT and CHILD, both reporting to it, so that events can
// be counted per object. The recording services take the place of the window system: a test sets
// the mouse position and the result of an open, then reads back what was asked for.
class ScreenTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        screen_.root = MakeObject("ROOT", {0, 0, 200, 120});
        screen_.root->owner = &screen_;
        screen_.root->AddChild(MakeObject("CHILD"))->owner = &screen_;
    }
    // Undoes SetUp in reverse: the root leaves its parent, if it has one, before it is deleted,
    // and the base fixture goes down last. A test may set the root to null, and both steps allow
    // for that.
    void TearDown() override {
        if (screen_.root) screen_.root->Unlink();
        delete screen_.root;
        GuiTest::TearDown();
    }
    RecordingScreen screen_;
    // Must stay above useServices_, which refers to it: members are built in the order of
    // declaration and destroyed in reverse, so the services outlive the guard.
    RecordingGuiServices services_;
    ScopedGuiServices useServices_{services_};
};

TEST_F(ScreenTest, ShowingInTheSameContainerInitialisesOnce) {
    OBNULL container;
    screen_.mode = 5;
    // kKeepCurrent leaves the mode at 5; the explicit 3 further down replaces it.
    ASSERT_EQ(screen_.Show(kKeepCurrent, &container), &screen_);
    EXPECT_EQ(screen_.mode, 5);
    // The root already sits in this container, so the second show refreshes both objects without
    // initialising them again.
    screen_.Show(kKeepCurrent, &container);
    EXPECT_EQ(screen_.Count("Init ROOT"), 1);
    EXPECT_EQ(screen_.Count("Init CHILD"), 1);
    EXPECT_EQ(screen_.Count("Refresh ROOT"), 2);
    EXPECT_EQ(screen_.Count("Refresh CHILD"), 2);
    EXPECT_EQ(screen_.root->parent, &container);
    // The depth is back at 0 once the shows have returned, so no activation is left open.
    EXPECT_EQ(ScreenActivationDepth(), 0);
    screen_.Show(3, &container);
    EXPECT_EQ(screen_.mode, 3);
    // The container lives on the stack and ends before the fixture's root does, so the root has to
    // leave it first.
    screen_.root->Unlink();
}

TEST_F(ScreenTest, ShowWithoutAContainerReattachesToTheDefaultContainerEveryTime) {
    OBNULL container;
    RecordingScreen other;
    HapObject* stranger = container.AddChild(MakeObject("OTHER"));
    // Being the root of its own owner is what makes this object a stranger in the container. OWN
    // is not the root of another screen and may stay.
    other.root = stranger;
    stranger->owner = &other;
    // An object of the container's own layout stays where it is.
    HapObject* own = container.AddChild(MakeObject("OWN"));
    screen_.defaultContainer = &container;
    // With no container given, the default one is used, and it is cleared of other layouts before
    // the root goes in.
    screen_.Show(0, nullptr);
    EXPECT_EQ(stranger->parent, nullptr) << "the other layout's root leaves the container";
    EXPECT_EQ(own->parent, &container) << "the container keeps its own objects";
    // Unlike a second show in a named container, this one attaches the root afresh, so Init is
    // heard a second time. The container still has two children, OWN and the root, with the root
    // last and so in front.
    screen_.Show(0, nullptr);
    EXPECT_EQ(screen_.Count("Init ROOT"), 2);
    EXPECT_EQ(container.childCount, 2);
    EXPECT_EQ(container.lastChild, screen_.root);
    screen_.root->Unlink();
    // OWN and the stranger are heap objects of this test. Both are out of the container when they
    // are deleted, so it keeps no pointer to them.
    own->Unlink();
    delete own;
    other.root = nullptr;
    delete stranger;
}

TEST_F(ScreenTest, OpenAtKeepsTheWindowOnTheScreen) {
    // The root is 200 by 120 and the screen 1024 by 768, so the window may start at 824, 648 at
    // the most. The 900, 700 asked for is pulled back to that, while requestedPosition keeps the
    // 900.
    screen_.OpenAt(kKeepCurrent, nullptr, 900, 700);
    ASSERT_EQ(services_.opened.size(), 1u);
    EXPECT_EQ(services_.opened[0].x, 1024 - 200);
    EXPECT_EQ(services_.opened[0].y, 768 - 120);
    EXPECT_EQ(services_.opened[0].kind, 0u);
    EXPECT_EQ(services_.opened[0].colour, 0x80000000u);
    EXPECT_EQ(screen_.requestedPosition[0], 900);

    screen_.OpenAt(kKeepCurrent, nullptr, -30, -5);
    EXPECT_EQ(services_.opened[1].x, -30) << "no lower clamp";

    screen_.screenFlags |= SF::bpopupmenu;
    services_.mouseX = 40;
    services_.mouseY = 50;
    // For a pop-up menu the x of -30 gives way to the mouse's 40. The y of 10 is kept although the
    // mouse is at 50, so the two axes are decided separately.
    screen_.OpenAt(kKeepCurrent, nullptr, -30, 10);
    EXPECT_EQ(services_.opened[2].x, 40) << "a pop-up menu opens at the mouse";
    EXPECT_EQ(services_.opened[2].y, 10);
    EXPECT_EQ(services_.opened[2].kind, 0x80u);
    EXPECT_EQ(services_.opened[2].colour, 0u);
    // Each of the three opens initialised the root, unlike repeated shows in the same container.
    EXPECT_EQ(screen_.Count("Init ROOT"), 3);

    screen_.Close(1);
    EXPECT_EQ(services_.closed.size(), 1u);
    EXPECT_EQ(screen_.Count("Notify 3 0"), 1);
}

TEST_F(ScreenTest, ARefusedWindowIsNeitherSetUpNorRefreshed) {
    // The request still reaches the services, as the one recorded open shows. What a refusal stops
    // is the work after it: no Init, no Refresh, and a null result.
    services_.openResult = kResultFail;
    EXPECT_EQ(screen_.OpenAt(kKeepCurrent, nullptr, 10, 10), nullptr);
    EXPECT_EQ(services_.opened.size(), 1u);
    EXPECT_EQ(screen_.Count("Init ROOT"), 0);
    EXPECT_EQ(screen_.Count("Refresh ROOT"), 0);

    services_.openResult = kResultOk;
    // The refusal leaves nothing behind that blocks a later try: the same call now opens the
    // window and initialises the root.
    EXPECT_EQ(screen_.OpenAt(kKeepCurrent, nullptr, 10, 10), &screen_);
    EXPECT_EQ(screen_.Count("Init ROOT"), 1);
}

TEST_F(ScreenTest, OpenAtWithoutAListEmptiesTheContextList) {
    IntrusiveList<SortItem> list;
    SortItem* item = NewRecord<SortItem>();
    item->item = 9;
    list.PushBack(item);
    screen_.OpenAt(kKeepCurrent, &list, 0, 0);
    ASSERT_NE(screen_.contextList, nullptr);
    EXPECT_EQ(screen_.contextList->Count(), 1);
    EXPECT_EQ(screen_.contextList->Head()->item, 9u);
    // A null list also replaces the context: the entry from the open above has to go, or the
    // window would come up with items of an earlier call.
    screen_.OpenAt(kKeepCurrent, nullptr, 0, 0);
    EXPECT_EQ(screen_.contextList->Count(), 0);
    list.FreeAll();
}

TEST_F(ScreenTest, ScreensWithoutARootDoNothing) {
    HapScreen empty;
    OBNULL container;
    // Callers may ask without checking first: a screen without a root and a null screen both give
    // 0.
    EXPECT_EQ(GetRootUdef(&empty), 0);
    EXPECT_EQ(GetRootWidth(&empty), 0);
    EXPECT_EQ(GetRootUdef(nullptr), 0);
    EXPECT_EQ(empty.Show(0, &container), nullptr);
    EXPECT_EQ(empty.OpenAt(0, nullptr, 0, 0), nullptr);
    // The open was turned down before it reached the window services, so no request is recorded.
    EXPECT_TRUE(services_.opened.empty());
    screen_.root->obUdef = 42;
    EXPECT_EQ(GetRootUdef(&screen_), 42);
    // The width comes from the root's rectangle, 0 to 200.
    EXPECT_EQ(GetRootWidth(&screen_), 200);
}

TEST_F(ScreenTest, AScreenIsNeverShownInsideItsOwnTree) {
    // Hanging the root below itself would close a loop of parents, and a walk up or down the tree
    // would not end.
    HapObject* child = screen_.root->firstChild;
    screen_.mode = 4;
    testing::LogCapture log;
    // Into the root, into an object below it, or into a default container below it: refused.
    EXPECT_EQ(screen_.Show(7, screen_.root), nullptr);
    EXPECT_EQ(screen_.Show(7, child), nullptr);
    screen_.defaultContainer = child;
    EXPECT_EQ(screen_.Show(7, nullptr), nullptr);
    // The refusal comes before anything is changed: no new parent, the mode still 4 and not 7, and
    // neither Init nor Refresh sent.
    EXPECT_EQ(screen_.root->parent, nullptr) << "the root stays where it was";
    EXPECT_EQ(child->firstChild, nullptr);
    EXPECT_EQ(screen_.mode, 4) << "a refused show keeps the mode";
    EXPECT_EQ(screen_.Count("Init ROOT"), 0);
    EXPECT_EQ(screen_.Count("Refresh ROOT"), 0);
    EXPECT_NE(log.Take().find("would be shown inside itself"), std::string::npos);

    // A container outside the tree takes it as before.
    OBNULL container;
    // Take emptied the log above, so the check for an empty log below covers this show alone.
    EXPECT_EQ(screen_.Show(7, &container), &screen_);
    EXPECT_EQ(screen_.root->parent, &container);
    EXPECT_EQ(screen_.mode, 7);
    EXPECT_TRUE(log.Take().empty());
    screen_.root->Unlink();
}

// ---- Layout files ----

class LayoutFileTest : public GuiTest {
protected:
    // Records the windows OpenHapAt asks for. As in ScreenTest it stands before the guard that
    // refers to it.
    RecordingGuiServices services_;
    ScopedGuiServices useServices_{services_};
};

TEST_F(LayoutFileTest, FindHapReadsLayoutsOnDemandAndAgainAfterTheRegistryWasEmptied) {
    // An empty or null name is turned away before a file is tried, and the registry stays empty.
    EXPECT_EQ(FindHap(""), nullptr);
    EXPECT_EQ(FindHap(nullptr), nullptr);
    EXPECT_EQ(LayoutRegistryHead(), nullptr);
    // The two numbers in a record are the object's own and its parent's: A1 is 3 below 2, so it
    // lands under A. Type 5 has no class, and dropping that record must not upset B, which follows
    // it.
    WriteLayout("PANEL", HapsRecord("PANEL") + HapobRecord(1, "ROOT", 1, 0, "PANEL") +
                             HapobRecord(1, "A", 2, 1, "PANEL") + HapobRecord(0, "A1", 3, 2, "PANEL") +
                             HapobRecord(5, "NOCLASS", 4, 1, "PANEL") + HapobRecord(1, "B", 5, 1, "PANEL"));
    HapScreen* panel = FindHap("PANEL");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->root, nullptr);
    EXPECT_TRUE(panel->screenFlags & SF::needsInit);
    EXPECT_EQ(panel->root->childCount, 2) << "the record without a class is dropped";
    EXPECT_STREQ(StrGet(panel->root->firstChild->firstChild->obName), "A1");
    EXPECT_EQ(panel->root->firstChild->owner, panel);
    // While a layout is registered, the same screen comes back and the file is not read again.
    EXPECT_EQ(FindHap("PANEL"), panel);
    // With the registry empty the search misses, so FindHap goes back to the file and builds a
    // second screen.
    ClearLayoutRegistry();
    HapScreen* again = FindHap("PANEL");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, panel) << "read from its file again";
    EXPECT_EQ(FindHap("MISSING"), nullptr);
}

// A layout asked for at every frame that is missing or holds nothing is named once, not at every
// ask; the start-up's check of a layout file reads its text only and says what is wrong.
TEST_F(LayoutFileTest, AMissingOrEmptyLayoutFileIsNamedOnceAndTheFileCheckSaysWhy) {
    // Files already named are remembered beyond a single call. A name reported earlier would be
    // missing from this log, so the memory is cleared first.
    ForgetReportedFiles();
    vt::testing::LogCapture log;
    WriteLayout("JUNK", "not a layout\r\n");
    WriteLayout("CACHE", HapsRecord("TIP") + HapobRecord(1, "ROOT", 1, 0, "TIP"));
    // Three rounds with two bad layouts make six asks, but the log may hold just two lines.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(FindHap("NOSUCH"), nullptr);
        EXPECT_EQ(FindHap("JUNK"), nullptr);
    }
    // The file is sound but holds TIP and no CACHE. The result is null without a line in the log,
    // so the count below stays at two.
    EXPECT_EQ(LoadHap("CACHE"), nullptr) << "a file of other layouts is no fault";
    const std::string text = log.Take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find("HAPS\\NOSUCH.HAPX: no such file or folder"), std::string::npos) << text;
    EXPECT_NE(text.find("HAPS\\JUNK.HAPX: holds no layout that can be read"), std::string::npos) << text;

    struct Case {
        const char* file;
        const char* layout;
        const char* problem;
    };
    // An empty problem text means the layout was found. The layout's name need not be the file's:
    // TIP in CACHE is fine, and TOOLTIP shows that the whole name has to match.
    for (const Case& c : {Case{"CACHE", "TIP", ""}, Case{"CACHE", "TOOLTIP", "HAPS\\CACHE.HAPX: holds no layout named TOOLTIP"},
                          Case{"JUNK", "JUNK", "HAPS\\JUNK.HAPX: holds no layout named JUNK"},
                          Case{"NOSUCH", "NOSUCH", "HAPS\\NOSUCH.HAPX: no such file or folder"}})
        EXPECT_EQ(LayoutFileProblem(c.file, c.layout), c.problem) << c.file << " " << c.layout;
    // A folder can carry a layout file's name, so being there is not enough; it has to be a
    // regular file.
    std::filesystem::create_directories(data_.path() / "HAPS" / "DIR.HAPX");
    EXPECT_EQ(LayoutFileProblem("DIR", "DIR"), "HAPS\\DIR.HAPX: not a regular file");
}

TEST_F(LayoutFileTest, NamesThatAreNotPlainFileNamesReadNothing) {
    // The file exists one level above HAPS, so a null result comes from the refused name and not
    // from a missing file. The empty registry confirms that nothing was read.
    data_.Write("OUTSIDE.HAPX", HapsRecord("OUTSIDE") + HapobRecord(1, "ROOT", 1, 0, "OUTSIDE"));
    EXPECT_EQ(FindHap("..\\OUTSIDE"), nullptr);
    EXPECT_EQ(FindHap("../OUTSIDE"), nullptr);
    EXPECT_EQ(LayoutRegistryHead(), nullptr);
}

TEST_F(LayoutFileTest, AFileThatNamesItselfUnderAnotherNameIsReadOnce) {
    // A.HAPX defines B, whose tool-tip and owner name A: reading A asks for A again.
    WriteLayout("A", HapsRecord("B", "defaultparhap\t\"A\"\r\ndefaultparob\t\"X\"\r\n") +
                         HapobRecord(1, "ROOT", 1, 0, "B", "obFlags\t0x80000000\r\nToolTip\t\"A*\"\r\n") +
                         HapobRecord(1, "LOST", 2, 0, "A"));
    // LoadHap returns the screen named like the file. B was read and registered along the way, so
    // FindHap finds it although there is no B.HAPX.
    EXPECT_EQ(LoadHap("A"), nullptr) << "the file holds no screen A";
    HapScreen* b = FindHap("B");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->root, nullptr);
    // The star is split from the name before the lookup: A names no screen, so the pointer stays
    // null, but the star is kept in the state.
    EXPECT_EQ(b->root->tipScreens[0], nullptr);
    EXPECT_TRUE(b->root->obState & OS::OBS_TIP_STAR);
}

TEST_F(LayoutFileTest, ToolTipLayoutsAndUdefSuffixesResolveWhenRead) {
    WriteLayout("TIPS", HapsRecord("TIP") + HapobRecord(1, "TIPROOT", 1, 0, "TIP") + "\r\n" +
                            HapsRecord("GRIDTIP") + HapobRecord(1, "GRIDROOT", 1, 0, "GRIDTIP"));
    auto object = [](const std::string& name, int sysuse, const std::string& extra) {
        return HapobRecord(1, name, sysuse, 1, "MAIN", extra);
    };
    WriteLayout("MAIN", HapsRecord("MAIN") + HapobRecord(1, "ROOT", 1, 0, "MAIN") +
                            object("T1", 2, "obFlags\t0x80000000\r\nToolTip\t\"TIP*\"\r\nToolTipGrid\t\"GRIDTIP\"\r\n") +
                            object("U1", 3, "obUdefxp\t\"abcd$3\"\r\n") + object("U2", 4, "obUdefxp\t\"abcd$\"\r\n") +
                            object("U3", 5, "obUdefxp\t\"$A\"\r\n"));
    // Has to come before MAIN is read, because the tool-tip names are resolved during that read.
    // The tips live in TIPS.HAPX, so a search for TIP by its own name would find no file.
    EXPECT_EQ(LoadHap("TIPS"), nullptr) << "the file holds only the tool-tips";
    HapScreen* main = FindHap("MAIN");
    ASSERT_NE(main, nullptr);
    HapObject* t1 = main->root->FindByName("T1", -1);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->tipScreens[0], FindHap("TIP"));
    EXPECT_EQ(t1->tipScreens[1], nullptr);
    EXPECT_EQ(t1->tipScreens[2], FindHap("GRIDTIP"));
    // GRIDTIP was written without a star, so the grid's bit has to stay clear.
    EXPECT_EQ(t1->obState & (OS::OBS_TIP_STAR | OS::OBS_TIPSEL_STAR | OS::OBS_TIPGRID_STAR),
              OS::OBS_TIP_STAR | OS::OBS_TIPSEL_STAR) << "an empty ToolTipSel takes the star of ToolTip";

    struct Case {
        const char* name;
        const char* text;
        std::uint8_t suffix;
    };
    // A digit after the $ gives its number, so abcd$3 becomes abcd with suffix 3. Another
    // character gives its code, so $A leaves an empty text and 65. With nothing after the $, the
    // text stays whole and the suffix is 0.
    for (const Case& c : {Case{"U1", "abcd", 3}, Case{"U2", "abcd$", 0}, Case{"U3", "", 65}}) {
        HapObject* o = main->root->FindByName(c.name, -1);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_STREQ(StrGet(o->obUdefxp), c.text) << c.name;
        EXPECT_EQ(o->udefSuffix, c.suffix) << c.name;
        EXPECT_TRUE(o->runFlags & RunFlag::ownsUdefxp);
    }
}

TEST_F(LayoutFileTest, ShowHapAndOpenHapAtSetTheRootsUdef) {
    WriteLayout("POP", HapsRecord("POP") + HapobRecord(1, "ROOT", 1, 0, "POP", "obUdef\t5\r\n"));
    // The flag 0x8000 makes ShowHap leave the root's obUdef alone, so the 9 passed below does not
    // replace the 5 from the file.
    WriteLayout("KEEP", HapsRecord("KEEP") + HapobRecord(1, "ROOT", 1, 0, "KEEP", "obUdef\t5\r\nobFlags\t0x8000\r\n"));
    WriteLayout("BARE", HapsRecord("BARE"));
    OBNULL container;
    // kKeepCurrent in the place of the udef keeps the file's 5, and the last argument is stored as
    // showArg.
    HapScreen* pop = ShowHap("POP", 0, &container, kKeepCurrent, 7);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->root->obUdef, 5);
    EXPECT_EQ(pop->showArg, 7);
    ShowHap("POP", 0, &container, 9, 0);
    EXPECT_EQ(pop->root->obUdef, 9);
    HapScreen* keep = ShowHap("KEEP", 0, &container, 9, 0);
    EXPECT_EQ(keep->root->obUdef, 5);
    EXPECT_EQ(ShowHap("BARE", 0, &container, 9, 0), nullptr) << "a screen without a root";
    EXPECT_EQ(OpenHapAt("BARE", 0, 0, 0, 9, 0), nullptr);
    container.firstChild->Unlink();

    // Anchored at its bottom: the 120-pixel root opens 120 higher, unless y is the centring -1.
    OpenHapAt("POP", 0, 100, 500, 3, 1);
    OpenHapAt("POP", 0, 100, -1, kKeepCurrent, 1);
    OpenHapAt("KEEP", 0, 100, 500, 3, 1);
    ASSERT_EQ(services_.opened.size(), 3u);
    EXPECT_EQ(services_.opened[0].y, 380);
    EXPECT_EQ(services_.opened[1].y, -1);
    EXPECT_EQ(keep->root->obUdef, 3) << "OpenHapAt does not look at OBF_KEEP_UDEF";
}

TEST_F(LayoutFileTest, ShowHapRefusesALayoutInsideItselfAndKeepsItsUdefAndArgument) {
    WriteLayout("NEST", HapsRecord("NEST") + HapobRecord(1, "ROOT", 1, 0, "NEST", "obUdef\t5\r\n") +
                            HapobRecord(1, "INNER", 2, 1, "NEST"));
    HapScreen* nest = FindHap("NEST");
    ASSERT_NE(nest, nullptr);
    ASSERT_NE(nest->root, nullptr);
    HapObject* inner = nest->root->FindByName("INNER", -1);
    ASSERT_NE(inner, nullptr);
    // Set to a value that differs from the 3 passed below, so that an overwritten argument would
    // show.
    nest->showArg = 2;
    testing::LogCapture log;
    // INNER lies below the root that is to be shown. The refusal has to come before the udef 9 and
    // the argument 3 are stored, since a layout that is not shown must not change.
    EXPECT_EQ(ShowHap("NEST", 0, inner, 9, 3), nullptr);
    EXPECT_EQ(nest->root->obUdef, 5);
    EXPECT_EQ(nest->showArg, 2);
    EXPECT_EQ(nest->root->parent, nullptr);
    EXPECT_NE(log.Take().find("\"NEST\" would be shown inside itself"), std::string::npos);
}

TEST_F(LayoutFileTest, HideAutoHidePanelsHidesEveryPanelAndMarksTheUnpinned) {
    // The sweep picks panels by their root's obData: P1 and P2 carry 2108, P3 does not and stays
    // visible. P4 has no root at all, so the sweep has to step over such a screen.
    WriteLayout("PANELS", HapsRecord("P1") + HapobRecord(1, "R1", 1, 0, "P1", "obData\t2108\r\n") + "\r\n" +
                              HapsRecord("P2") + HapobRecord(1, "R2", 1, 0, "P2", "obData\t2108\r\n") + "\r\n" +
                              HapsRecord("P3") + HapobRecord(1, "R3", 1, 0, "P3", "obData\t7\r\n") + "\r\n" +
                              HapsRecord("P4"));
    EXPECT_EQ(LoadHap("PANELS"), nullptr);
    HapScreen* p1 = FindHap("P1");
    HapScreen* p2 = FindHap("P2");
    HapScreen* p3 = FindHap("P3");
    p1->screenFlags |= SF::autoHideShown;
    p2->screenFlags |= SF::autoHidePinned | SF::autoHideShown;
    // With 0 both panels are hidden, but the pin still counts for the marks: P1 trades its shown
    // mark for a request, while P2 keeps the shown mark and gets no request.
    HideAutoHidePanels(0);
    EXPECT_TRUE(p1->root->IsHidden());
    EXPECT_TRUE(p2->root->IsHidden()) << "pinned or not";
    EXPECT_FALSE(p3->root->IsHidden());
    EXPECT_EQ(p1->screenFlags & (SF::autoHideShown | SF::autoHideRequested), SF::autoHideRequested);
    EXPECT_EQ(p2->screenFlags & (SF::autoHideShown | SF::autoHideRequested), SF::autoHideShown);
    // With 1 the pin no longer protects: P2 loses both the pin and the shown mark and is left with
    // the request alone.
    HideAutoHidePanels(1);
    EXPECT_EQ(p2->screenFlags & (SF::autoHidePinned | SF::autoHideShown | SF::autoHideRequested), SF::autoHideRequested);
}

TEST_F(LayoutFileTest, TheCommandLineLayoutFolderIsReadFirst) {
    // Both files define a layout SAME, so the name of the root is what tells which of them was
    // read.
    WriteLayout("SAME", HapsRecord("SAME") + HapobRecord(1, "FROMHAPS", 1, 0, "SAME"));
    data_.Write("MINE/SAME.HAPX", HapsRecord("SAME") + HapobRecord(1, "FROMMINE", 1, 0, "SAME"));
    // The folder is given with its closing separator and is looked up below the data folder.
    std::snprintf(TheApplication().layoutFolder, kFolderChars, "%s", "MINE\\");
    HapScreen* same = FindHap("SAME");
    ASSERT_NE(same, nullptr);
    EXPECT_STREQ(StrGet(same->root->obName), "FROMMINE");
}

TEST_F(LayoutFileTest, ScreenDataFilesAreReadFromTheirFolderOrTheLanguagesFolder) {
    data_.Write("INI/SCREENDATA.CSV", "&&END\r\n");
    data_.Write("Localize/LOCALEN/TEXTS/SCREENTEXT.CSV", "&&END\r\n");
    std::snprintf(TheAppSettings().languageFile, sizeof TheAppSettings().languageFile, "%s", "LOCALEN");
    // Null for folder and extension falls back to the INI folder and .CSV.
    EXPECT_EQ(LoadScreenDataFile("SCREENDATA", 0, nullptr, nullptr, 0), kResultOk);
    // The 1 moves the search to the folder of the current language: LOCALEN and TEXTS give
    // Localize/LOCALEN/TEXTS/SCREENTEXT.CSV. The same name asked for with 0 fails, since INI holds
    // no such file.
    EXPECT_EQ(LoadScreenDataFile("SCREENTEXT", 1, "TEXTS\\", ".CSV", 0), kResultOk);
    EXPECT_EQ(LoadScreenDataFile("SCREENTEXT", 0, nullptr, nullptr, 0), kResultFail);
    EXPECT_EQ(LoadScreenDataFile("MISSING", 0, nullptr, nullptr, 0), kResultFail);
}

TEST_F(LayoutFileTest, WritingNumbersObjectsInPreOrderAndReadsBackTheSameTree) {
    HapScreen* screen = new HapScreen;
    StrSet(screen->hapname, "TREE");
    screen->screenFlags = SF::bpopupmenu;
    LinkIntoLayoutRegistry(screen);
    HapObject* root = screen->root = MakeObject("ROOT", {0, 0, 300, 200});
    HapObject* a = root->AddChild(MakeObject("A", {5, 5, 100, 50}, 2));
    HapObject* a1 = a->AddChild(MakeObject<OBNULL>("A1"));
    HapObject* a2 = a->AddChild(MakeObject("A2"));
    HapObject* b = root->AddChild(MakeObject("B"));
    for (HapObject* o : {root, a, a1, a2, b}) o->owner = screen;
    a2->obFlags = OF::OBF_BUTTON_SKIN | OF::OBF_TOGGLE;
    a2->obUdefxc[3] = 7;
    StrSet(a2->obUdefxp, "abcd");
    // The suffix is kept apart from the text in memory, so writing has to bring both into the file
    // for the reader to split them again.
    a2->udefSuffix = 3;
    b->obState |= OS::OBS_ATTENTION;
    ASSERT_EQ(WriteHap(screen, "TREE", nullptr), kResultOk);
    // Number and parent's number in pre-order: A is 2, its children 3 and 4 name 2 as their
    // parent, and B gets 5 below the root's 1. A parent thus has a smaller number than its
    // children and stands before them in the file.
    const std::int16_t numbers[5][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 1}};
    const HapObject* order[5] = {root, a, a1, a2, b};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(order[i]->obSysuse, numbers[i][0]) << i;
        EXPECT_EQ(order[i]->obSyspar, numbers[i][1]) << i;
    }
    const std::string bytes = ReadFile(data_.path() / "HAPS" / "TREE.HAPX");
    EXPECT_EQ(bytes.substr(0, 9), "&&HAPS\t0,");
    // The tree now carries the numbers from the first write. Numbering it again has to give the
    // same ones, and the new file name must not show up in the content.
    ASSERT_EQ(WriteHap(screen, "TREE2", nullptr), kResultOk);
    EXPECT_EQ(ReadFile(data_.path() / "HAPS" / "TREE2.HAPX"), bytes) << "the same tree gives the same bytes";
    // Writing turns away names that lead out of the folder, just as reading does.
    EXPECT_EQ(WriteHap(screen, "../TREE", nullptr), kResultFail);

    // Without this, FindHap would hand back the screen still in memory and the file would not be
    // tested.
    ClearLayoutRegistry();
    HapScreen* back = FindHap("TREE");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->screenFlags & SF::bpopupmenu, SF::bpopupmenu);
    // Writing the tree that was read and comparing bytes covers what the file holds in one step; a
    // field lost in reading would make the two files differ.
    ASSERT_EQ(WriteHap(back, "TREE3", nullptr), kResultOk);
    EXPECT_EQ(ReadFile(data_.path() / "HAPS" / "TREE3.HAPX"), bytes) << "read back into the same tree";
    HapObject* a2back = back->root->FindByName("A2", -1);
    ASSERT_NE(a2back, nullptr);
    EXPECT_EQ(a2back->udefSuffix, 3);
    EXPECT_EQ(a2back->parent->obSysuse, 2);
    // The root is deleted apart from its screen. The registry was emptied above, so no entry there
    // points to either of them.
    delete root;
    delete screen;
}

}  // namespace
}  // namespace vt::test
