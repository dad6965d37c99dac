// The reach of the demo's interface: from the main menu and the game screen's root, every way a
// layout is opened is followed (a name an object carries, the pages a display code places, the
// row layouts a list filler asks for, a list box's header, the layouts an action opens by name,
// the hot keys, the map's pop-up menu and markers), and the codes carried by the objects of the
// layouts reached are gathered. The report test (reach_report_test.cpp) compares them with the
// codes that have a body; a page helper runs it to see what remains.
//
// Ways the walk does not follow: a layout opened only by a network game's messages (the waiting
// panel MULTIWAIT1), the layout editor's own panel (BUILDERX, reached from the command line, with
// commands of its own), the pages of a tutorial step (a tutorial names its layouts in data the
// walk does not read) and the toolkit's own demonstration layouts. The walk is static: a page
// that one game state places and another does not counts as reached, and a layout an object names
// counts as opened whatever the object's code does with the name.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vt {
class HapObject;
class HapScreen;
}  // namespace vt

namespace vt::test::reach {

// A code's registration routines, one per file: the family the report groups its codes by.
enum class CodeKind { kAction, kDisplay, kSetup };
struct CodeFamily {
    std::string file;
    CodeKind kind;
    std::vector<std::int32_t> codes;  // ascending
};
// Every family of the three action tables, the display dispatch and the set-up table, each
// registered alone into a table of its own.
std::vector<CodeFamily> CodeFamilies();
const char* KindName(CodeKind kind);

// A code number and the layout names that go with it (separated by spaces).
struct NamedLayouts {
    std::int32_t code;
    const char* names;
};
extern const std::vector<std::int32_t> kListCodes;
extern const std::vector<std::int32_t> kSliderCodes;
extern const std::vector<std::int32_t> kTextCodes;
extern const std::vector<NamedLayouts> kCodePlacedPages;
extern const std::vector<NamedLayouts> kFillerRowLayouts;
// The layouts an action opens by a name of its own (not the object's).
extern const std::vector<NamedLayouts> kActionOpenedLayouts;
// The layouts the program shows without a click: the main menu, the game screen, the map editor's
// screens once 0x4EE is clicked, and those the map opens.
struct Root {
    const char* layout;
    const char* way;
};
extern const std::vector<Root> kRoots;

// Where a code is carried: the layout and the object.
struct Carrier {
    std::string layout;
    std::string object;
};
// A code on an object that cannot serve it.
struct Misplaced {
    std::int32_t code;
    std::string layout;
    std::string object;
    std::string why;
};

struct Reach {
    std::map<std::string, std::string> layouts;     // layout reached -> the way it was first reached
    std::map<std::int32_t, Carrier> actions;        // action code -> its first carrier
    std::map<std::int32_t, Carrier> data;           // display and set-up code (obData) -> its first carrier
    std::map<std::string, std::string> missing;     // a layout a way names that the data lacks -> the way
    std::vector<std::string> notReached;            // layouts of the data no way reaches
    std::vector<Misplaced> misplaced;               // over every layout of the data, reached or not
};

// The walk over `layouts` (every layout of the data, by name), with the hot keys and the map menu
// entries of TheWorld()'s interface tables.
Reach WalkInterface(const std::map<std::string, HapScreen*>& layouts);

}  // namespace vt::test::reach
