// The reach report: what a player of the demo can reach of the code. From the main menu and the
// game screen's root the walk (reach_walk.h) follows every way a layout opens; every code with a
// body (an action table's case, a display body, a set-up action) must be carried by an object of a
// layout reached, or stand in the short list of codes left out with a reason, or in the pending
// list with the open issue that reaches it (reach_pending.cpp). A pending code that became reached
// fails too, so that its line goes. The counts per family file and the codes still unreached are
// printed: run `test_screens --gtest_filter='ReachReport*'` to see what remains.
//
// Besides: codes sit on objects that serve them, the layouts every way names exist, the layout
// codes all have a case, and the layouts that name objects the code searches for hold them where
// it searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/styles.h"
#include "screens/controller/input.h"
#include "screens/display/display_refresh.h"
#include "screens/events/action_context.h"
#include "screens/events/game_screen.h"
#include "screens/reach/reach_pending.h"
#include "screens/reach/reach_walk.h"
#include "screens/setup/object_setup.h"
#include "shell/application.h"
#include "world/interface_tables.h"
#include "world/record_handlers.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Objects the code searches by name, in the layout where it searches them.
struct NamedObject {
    const char* layout;
    const char* object;
};
constexpr NamedObject kNamedObjects[] = {
    {"GAM_ROOT", "MAINDEPT"}, {"GAM_ROOT", "GAM_B3"}, {"GAM_ROOT", "ALERTBOX"}, {"TITLEBAR", "GAMEDEPT"},
    {"GAM_ROOT", "GAMSIDE"}, {"LOB_CAM", "YEARBOX"}, {"ME_MAIN", "COMPONENTLIST"}, {"LAN1", "SUBDEPTX"}, {"LAN1", "SUBDEPT"},
    {"PRO1", "SUBDEPTX"}, {"RES1", "SUBDEPTX"}, {"TRE1", "SUBDEPTX"}, {"STA1", "SUBDEPTX"},
    {"OPS1", "SUBDEPTX"}, {"DEF1", "SUBDEPTX"}, {"UNI1", "SUBDEPTX"}, {"UNI1", "SUBDEPT"},
};
constexpr int kDepartments = 8;

// The button with obUdef `id` in a selector, found as the departments find it: the selector's
// children from the last, each through its whole subtree, the child itself first.
HapObject* ButtonIn(HapObject* selector, std::int32_t id) {
    for (HapObject* child = selector->lastChild; child; child = child->prev)
        if (HapObject* found = child->FindById(id, -2, 0, 0)) return found;
    return nullptr;
}

void DeleteScreens(std::vector<HapScreen*>& screens) {
    for (HapScreen* screen : screens) {
        if (screen->root) screen->root->Unlink();
        delete screen->root;
        delete screen;
    }
    screens.clear();
}

class ReachReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application& app = TheApplication();
        app = Application{};
        app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
        app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
        factory_ = SetHapScreenFactory(nullptr);
        ClearLayoutRegistry();
    }
    void TearDown() override {
        // The screens FindHap read are the loader's to free; those read apart are this test's.
        DestroyLayoutScreens();
        DeleteScreens(apart_);
        SetHapScreenFactory(factory_);
        TheApplication() = Application{};
    }
    // Every layout of data/HAPS, read apart from the registry.
    const std::vector<HapScreen*>& AllLayouts() {
        if (apart_.empty())
            for (const fs::directory_entry& entry : fs::directory_iterator(data_ / "HAPS"))
                if (entry.path().extension() == ".HAPX")
                    for (HapScreen* s : ReadLayoutApart(entry.path().stem().string().c_str(), data_, "HAPS\\"))
                        apart_.push_back(s);
        return apart_;
    }
    // The same, by name.
    std::map<std::string, HapScreen*> ByName() {
        std::map<std::string, HapScreen*> byName;
        for (HapScreen* screen : AllLayouts()) byName.emplace(StrGet(screen->hapname), screen);
        return byName;
    }
    // The walk, with the demo's hot keys and map menu entries read into the World's tables (the
    // tutorial steps the same file holds are dropped again; the World's own are kept aside).
    reach::Reach WalkTheDemo() {
        ScopedDataRoot demo(data_);
        InitDataFiles();
        World& world = TheWorld();
        world.interfaceTables.Clear();
        IntrusiveList<TutorialEntry> held[kTutorialListCount];
        for (int i = 0; i < kTutorialListCount; ++i) {
            held[i] = world.tutorialLists[i];
            world.tutorialLists[i] = IntrusiveList<TutorialEntry>{};
        }
        {
            SectionFile hotkeys("Hotkeys", "INI\\", ".CSV", 0, 0);
            SectionFile texts("LocalText-GUI", ("Localize\\" + LanguageFolder() + "\\").c_str(), ".CSV", 0, 0);
        }
        reach::Reach reach = reach::WalkInterface(ByName());
        world.interfaceTables.Clear();
        for (int i = 0; i < kTutorialListCount; ++i) {
            world.tutorialLists[i].FreeAll();
            world.tutorialLists[i] = held[i];
        }
        return reach;
    }
    const fs::path data_ = VT_DATA_DIR;
    HapScreenFactory factory_ = nullptr;
    std::vector<HapScreen*> apart_;
};

// The codes the frame's tables must handle: those of every layout the frame serves (the layout
// editor's panel has its own handler and commands), on objects the frame clicks (an owner-drawn
// object's code is its draw hook's, and a settings entry's the end of its typing's).
std::vector<std::int32_t> FrameCodesWithoutACase(const std::vector<HapScreen*>& layouts) {
    std::set<std::int32_t> codes;
    for (HapScreen* screen : layouts) {
        if (!screen->root || StrGet(screen->hapname) == std::string("BUILDERX")) continue;
        screen->root->ForEach(-1, 0, [&](HapObject* o) {
            if (o->obAction != 0 && !(o->obFlags & ObFlag::OBF_OWNER_DRAW) && !TheActionTables().Handles(o->obAction) &&
                !EndsTextEntry(o->obAction))
                codes.insert(o->obAction);
        });
    }
    return {codes.begin(), codes.end()};
}

// An action code a layout carries without a case does nothing when clicked.
TEST_F(ReachReportTest, EveryActionCodeOfTheLayoutsHasACase) {
    ScopedDataRoot demo(data_);
    for (std::int32_t code : FrameCodesWithoutACase(AllLayouts()))
        ADD_FAILURE() << "action code 0x" << std::hex << code << " of the demo layouts has no case";
}

TEST_F(ReachReportTest, DisplayCodesWithoutABodyAreCounted) {
    ScopedDataRoot demo(data_);
    std::set<std::int32_t> codes, unserved;
    for (HapScreen* screen : AllLayouts())
        if (screen->root && StrGet(screen->hapname) != std::string("BUILDERX"))  // fields of the editor's own
            screen->root->ForEach(-1, 0, [&](HapObject* o) {
                if (o->obData == 0) return;
                codes.insert(o->obData);
                if (!TheDisplayCodeTable().Find(o->obData)) unserved.insert(o->obData);
            });
    std::cout << "display codes of the demo layouts: " << codes.size() << ", without a body: " << unserved.size()
              << ":";
    for (std::int32_t code : unserved) std::cout << ' ' << code;
    std::cout << "\n";
    EXPECT_FALSE(codes.empty());
    // Codes outside the dispatch's table never reach a body: the generator refuses them.
    for (std::int32_t code : codes) EXPECT_TRUE(code > 0 && code < kDisplayCodeCount) << code;
}

TEST_F(ReachReportTest, TheObjectsTheCodeSearchesAreWhereItSearches) {
    ScopedDataRoot demo(data_);
    for (const NamedObject& n : kNamedObjects) {
        HapScreen* screen = FindHap(n.layout);
        ASSERT_TRUE(screen && screen->root) << n.layout;
        EXPECT_NE(screen->root->FindByName(n.object, -1), nullptr) << n.object << " in " << n.layout;
    }
}

// A box that names a layout shows it inside itself as soon as it is set up: a button that opens a
// layout when clicked must be some other object (a text), or the panels and pop-ups it opens stand
// over the map from the start.
TEST_F(ReachReportTest, NoClickedBoxNamesTheLayoutItOpens) {
    ScopedDataRoot demo(data_);
    constexpr std::uint32_t kClicked = ObFlag::OBF_TOGGLE | ObFlag::OBF_CLICK_NOTIFY;
    for (HapScreen* screen : AllLayouts())
        if (screen->root)
            screen->root->ForEach(-1, 0, [&](HapObject* o) {
                if (o->Type() != kHapTypeBox || StrEmpty(o->obUdefxp)) return;
                EXPECT_FALSE(o->obAction != 0 || (o->obFlags & kClicked))
                    << StrGet(screen->hapname) << "/" << StrGet(o->obName) << " names " << StrGet(o->obUdefxp);
            });
}

TEST_F(ReachReportTest, DepartmentButtonsOpenTheirPanelsAndSubTabsTheirPages) {
    ScopedDataRoot demo(data_);
    HapScreen* game = FindHap("GAM_ROOT");
    ASSERT_TRUE(game && game->root);
    HapObject* selector = game->root->FindByName("MAINDEPT", -1);
    HapObject* area = game->root->FindByName("GAM_B3", -1);
    ASSERT_TRUE(selector && area);
    for (int department = 0; department < kDepartments; ++department) {
        HapObject* button = ButtonIn(selector, department);
        ASSERT_NE(button, nullptr) << department;
        EXPECT_EQ(button->parent, selector) << "department " << department << " finds a button, not a part of one";
        const std::string panelName = StrGet(button->obUdefxp);
        HapScreen* panel = FindHap(panelName.c_str());
        ASSERT_TRUE(panel && panel->root) << panelName;
        // The panel shows in the game screen's panel area; each sub-tab opens a page of its own in
        // the panel's page area.
        EXPECT_EQ(panel->ResolveDefaultParent(), area) << panelName;
        HapObject* subTabs = panel->root->FindByName("SUBDEPTX", -1);
        HapObject* group = panel->root->FindByName("SUBDEPT", -1);
        ASSERT_TRUE(subTabs && group) << panelName;
        std::set<std::string> pages;
        for (int tab = 0; HapObject* tabButton = ButtonIn(subTabs, tab); ++tab) {
            EXPECT_EQ(tabButton->parent, group) << panelName << " sub-tab " << tab;
            const std::string pageName = StrGet(tabButton->obUdefxp);
            HapScreen* page = FindHap(pageName.c_str());
            ASSERT_TRUE(page && page->root) << pageName;
            HapObject* pageArea = page->ResolveDefaultParent();
            ASSERT_NE(pageArea, nullptr) << pageName;
            EXPECT_EQ(panel->root->FindByName(StrGet(pageArea->obName), -1), pageArea) << pageName;
            pages.insert(pageName);
        }
        EXPECT_GE(pages.size(), 2u) << panelName;
    }
}


// ---- The reach ----

// The walk on a small fixture: names an object carries (a list of them), an action's own layout,
// a list box's header, a hot key of the menus; a layout nothing opens stays unreached, a root the
// data lacks is missing; a list code on a text and a slider that shows nothing of what it posts
// are misplaced.
TEST_F(ReachReportTest, TheWalkFollowsEveryWayFromTheRoots) {
    std::map<std::string, HapScreen*> fixture;
    for (HapScreen* s : ReadLayoutApart("REACH", fs::path(VT_FIXTURES_DIR) / "reach", "HAPS\\")) {
        apart_.push_back(s);
        fixture.emplace(StrGet(s->hapname), s);
    }
    ASSERT_EQ(fixture.size(), 7u);
    TheWorld().interfaceTables.Clear();
    TheWorld().interfaceTables.hotkeys[kHotkeyMenuColumn][0][0x70].action = 0x671;  // opens POP_HOTKEY
    const reach::Reach walk = reach::WalkInterface(fixture);
    TheWorld().interfaceTables.Clear();

    std::set<std::string> reached;
    for (const auto& [name, way] : walk.layouts) reached.insert(name);
    EXPECT_EQ(reached, (std::set<std::string>{"FRAME", "PAGEA", "PAGEB", "HEAD", "POP_SCO", "POP_HOTKEY"}));
    EXPECT_EQ(walk.layouts.at("PAGEB"), "named by FRAME/OPENER");
    EXPECT_EQ(walk.notReached, std::vector<std::string>{"LOST"});
    EXPECT_TRUE(walk.missing.count("GAM_ROOT"));
    EXPECT_TRUE(walk.actions.count(0x56E) && walk.actions.count(0x671));
    EXPECT_FALSE(walk.actions.count(0x1A4)) << "carried only by the layout nothing opens";
    EXPECT_EQ(walk.data.at(307).object, "WRONG");
    std::set<std::string> misplaced;
    for (const reach::Misplaced& m : walk.misplaced) misplaced.insert(m.object + " " + std::to_string(m.code));
    EXPECT_EQ(misplaced, (std::set<std::string>{"WRONG 307", "TAX 0"}));
}

std::string CodeText(reach::CodeKind kind, std::int32_t code) {
    if (kind != reach::CodeKind::kAction) return std::to_string(code);
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << code;
    return s.str();
}

// Every code with a body, by family: reached, left out with a reason, or pending with its issue.
TEST_F(ReachReportTest, EveryCodeWithABodyIsReachedLeftOutOrPending) {
    const reach::Reach walk = WalkTheDemo();
    const std::vector<reach::CodeFamily> families = reach::CodeFamilies();

    // The families are the game's tables, whole: a file the report does not know is a hole in it.
    std::map<reach::CodeKind, std::set<std::int32_t>> ofFamilies;
    std::set<std::tuple<reach::CodeKind, std::int32_t, std::string>> bodies;  // a code, a file with its body
    for (const reach::CodeFamily& f : families)
        for (std::int32_t code : f.codes) {
            ofFamilies[f.kind].insert(code);
            bodies.insert({f.kind, code, f.file});
        }
    for (std::int32_t code = 0; code < kActionCodeCount; ++code)
        EXPECT_EQ(TheActionTables().Handles(code), ofFamilies[reach::CodeKind::kAction].count(code) == 1)
            << "action code 0x" << std::hex << code << ": a family the report does not know";
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code) {
        EXPECT_EQ(TheDisplayCodeTable().Find(code) != nullptr, ofFamilies[reach::CodeKind::kDisplay].count(code) == 1)
            << "display code " << code << ": a family the report does not know";
        EXPECT_EQ(TheSetupCodeTable().Find(code) != nullptr, ofFamilies[reach::CodeKind::kSetup].count(code) == 1)
            << "set-up code " << code << ": a family the report does not know";
    }

    // The lists, each code under the file of its body (an action code in any of the action
    // families' files; display and set-up codes in theirs).
    auto kindOfFile = [&](const std::string& file, std::int32_t code) -> std::optional<reach::CodeKind> {
        for (reach::CodeKind kind : {reach::CodeKind::kAction, reach::CodeKind::kDisplay, reach::CodeKind::kSetup})
            if (bodies.count({kind, code, file})) return kind;
        return std::nullopt;
    };
    std::map<std::pair<reach::CodeKind, std::int32_t>, int> pending;  // issue
    std::set<std::pair<reach::CodeKind, std::int32_t>> leftOut;
    for (const reach::LeftOut& l : reach::kLeftOut)
        for (std::int32_t code : l.codes) {
            const auto kind = kindOfFile(l.file, code);
            if (!kind) ADD_FAILURE() << "left out: code " << code << " has no body in " << l.file;
            else leftOut.insert({*kind, code});
        }
    for (const reach::PendingCodes& p : reach::kPendingCodes)
        for (std::int32_t code : p.codes) {
            const auto kind = kindOfFile(p.file, code);
            if (!kind) ADD_FAILURE() << "pending (#" << p.issue << "): code " << code << " has no body in " << p.file;
            else pending[{*kind, code}] = p.issue;
        }

    // The demo's hot keys and map menu were read: a hot key reaches an action of its own, an entry
    // of the map menu a row layout of its own.
    EXPECT_TRUE(std::any_of(walk.actions.begin(), walk.actions.end(),
                            [](const auto& a) { return a.second.layout == "(hot keys)"; }));
    EXPECT_TRUE(std::any_of(walk.layouts.begin(), walk.layouts.end(),
                            [](const auto& l) { return l.second.rfind("map menu entry", 0) == 0; }));

    auto isReached = [&](reach::CodeKind kind, std::int32_t code) {
        return kind == reach::CodeKind::kAction ? walk.actions.count(code) == 1 : walk.data.count(code) == 1;
    };
    std::cout << "reach of the demo: " << walk.layouts.size() << " layouts reached, " << walk.notReached.size()
              << " not reached\n";
    std::cout << "family file (kind): codes with a body, reached, left out, pending by issue; the others unreached\n";
    std::map<int, int> perIssue;
    for (const reach::CodeFamily& f : families) {
        int reachedCount = 0, leftCount = 0;
        std::map<int, int> issues;
        std::vector<std::string> unreached;
        for (std::int32_t code : f.codes) {
            const std::pair<reach::CodeKind, std::int32_t> key{f.kind, code};
            const bool reached = isReached(f.kind, code);
            const auto p = pending.find(key);
            if (reached) {
                ++reachedCount;
                const std::string& where =
                    (f.kind == reach::CodeKind::kAction ? walk.actions : walk.data).at(code).layout;
                EXPECT_FALSE(leftOut.count(key))
                    << reach::KindName(f.kind) << " code " << CodeText(f.kind, code) << " of " << f.file
                    << " is reached (" << where << "): its line in the left-out list can go";
                EXPECT_TRUE(p == pending.end())
                    << reach::KindName(f.kind) << " code " << CodeText(f.kind, code) << " of " << f.file
                    << " is reached (" << where << "): its pending line (#"
                    << (p == pending.end() ? 0 : p->second) << ") can go";
            } else if (leftOut.count(key)) {
                ++leftCount;
            } else if (p != pending.end()) {
                ++issues[p->second];
                ++perIssue[p->second];
                unreached.push_back(CodeText(f.kind, code) + "(#" + std::to_string(p->second) + ")");
            } else {
                unreached.push_back(CodeText(f.kind, code) + "(!)");
                ADD_FAILURE() << reach::KindName(f.kind) << " code " << CodeText(f.kind, code) << " of " << f.file
                              << " is carried by no object a player reaches, and neither left out nor pending";
            }
        }
        std::cout << "  " << f.file << " (" << reach::KindName(f.kind) << "): " << f.codes.size() << ", reached "
                  << reachedCount << ", left out " << leftCount;
        for (const auto& [issue, count] : issues) std::cout << ", #" << issue << " " << count;
        std::cout << "\n";
        if (!unreached.empty()) {
            std::cout << "    unreached:";
            for (const std::string& u : unreached) std::cout << ' ' << u;
            std::cout << "\n";
        }
    }
    std::cout << "pending:";
    for (const auto& [issue, count] : perIssue) std::cout << " #" << issue << " " << count;
    std::cout << "\n";
}

// A list code on a list box, a slider code on a slider, a text code on a text; the misplaced
// codes still pending are listed with their issue.
TEST_F(ReachReportTest, CodesSitOnObjectsThatServeThem) {
    const reach::Reach walk = WalkTheDemo();
    // The tables name codes with a body.
    for (const std::vector<std::int32_t>* table : {&reach::kListCodes, &reach::kSliderCodes, &reach::kTextCodes})
        for (std::int32_t code : *table) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
    std::set<std::tuple<std::int32_t, std::string, std::string>> pending;
    for (const reach::PendingPlacement& p : reach::kPendingPlacements) pending.insert({p.code, p.layout, p.object});
    std::set<std::tuple<std::int32_t, std::string, std::string>> found;
    for (const reach::Misplaced& m : walk.misplaced) {
        found.insert({m.code, m.layout, m.object});
        const bool listed = pending.count({m.code, m.layout, m.object}) == 1;
        std::cout << "  misplaced " << m.code << " on " << m.layout << "/" << m.object << ": " << m.why
                  << (listed ? "" : " (!)") << "\n";
        EXPECT_TRUE(listed) << "display code " << m.code << " on " << m.layout << "/" << m.object << " " << m.why;
    }
    for (const reach::PendingPlacement& p : reach::kPendingPlacements)
        EXPECT_TRUE(found.count({p.code, p.layout, p.object}))
            << p.code << " on " << p.layout << "/" << p.object << " (#" << p.issue
            << ") serves its object now: its line can go";
}

// Every layout a way names exists: the roots, the layouts actions open by name, the pages display
// codes place, the row and header layouts list fillers ask for (reached or not), and the names
// objects carry.
TEST_F(ReachReportTest, TheLayoutsEveryWayNamesExist) {
    const reach::Reach walk = WalkTheDemo();
    const std::map<std::string, HapScreen*> all = ByName();
    std::map<std::string, std::string> missing = walk.missing;
    auto need = [&](const char* names, const std::string& way) {
        std::istringstream in(names);
        for (std::string name; in >> name;)
            if (!all.count(name)) missing.emplace(name, way);
    };
    // The walk's tables name codes with a body (a table kept by hand goes stale otherwise).
    for (const reach::NamedLayouts& n : reach::kActionOpenedLayouts)
        EXPECT_TRUE(TheActionTables().Handles(n.code)) << "action 0x" << std::hex << n.code << " opens " << n.names;
    for (const std::vector<reach::NamedLayouts>* table : {&reach::kCodePlacedPages, &reach::kFillerRowLayouts})
        for (const reach::NamedLayouts& n : *table)
            EXPECT_TRUE(TheDisplayCodeTable().Find(n.code) || TheSetupCodeTable().Find(n.code)) << n.code;
    for (const reach::Root& r : reach::kRoots) need(r.layout, r.way);
    for (const reach::NamedLayouts& n : reach::kActionOpenedLayouts) need(n.names, "an action opens it");
    for (const reach::NamedLayouts& n : reach::kCodePlacedPages)
        need(n.names, "display code " + std::to_string(n.code) + " places it");
    for (const reach::NamedLayouts& n : reach::kFillerRowLayouts)
        need(n.names, "the filler of list code " + std::to_string(n.code) + " asks for it");
    std::map<std::string, int> pending;
    for (const reach::PendingLayout& p : reach::kPendingLayouts) pending[p.name] = p.issue;
    for (const auto& [name, way] : missing) {
        std::cout << "  missing layout " << name << " (" << way << ")" << (pending.count(name) ? "" : " (!)") << "\n";
        EXPECT_TRUE(pending.count(name)) << name << " is missing from the demo data: " << way;
    }
    for (const auto& [name, issue] : pending)
        EXPECT_TRUE(missing.count(name)) << name << " (#" << issue << ") exists now: its line can go";
    // Layouts no way reaches: a hole in the walk or a layout nobody opens.
    std::cout << "layouts of the demo data no way reaches:";
    for (const std::string& name : walk.notReached) std::cout << ' ' << name;
    std::cout << "\n";
}

}  // namespace
}  // namespace vt::test
