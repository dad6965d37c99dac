// The program's static objects that need building before the program runs or destroying after
// it: one explicit table, built in its order at the start of main and destroyed in reverse after
// the run (also after a start-up that failed). C++ fixes no order of static construction across
// files, so the order lives here rather than in the definitions' order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vt {

// The rows of the table, in building order. Row 7's four template objects are built OBEDIT,
// OBDDBITMAP, OBSLIDEBAR, OBLISTBOX and so destroyed the other way round. Rows 6 and 7 stay
// without steps: the template screen and objects only served to address the layout keys of each
// object type, which our layout schema binds to the fields of HapScreenFields and
// HapObjectFields, with a type tag on the keys of one class.
enum class StaticRow : std::uint8_t {
    kInterfaceTables,      // 1: the translation and file-text tables (the World's interfaceTables)
    kLayoutEditorScreen,   // 2
    kSteamStats,           // 3
    kGameStartRecord,      // 4
    kMapView,              // 5
    kTemplateScreen,       // 6
    kTemplateEdit,         // 7: OBEDIT
    kTemplateBitmap,       // 7: OBDDBITMAP
    kTemplateSlideBar,     // 7: OBSLIDEBAR
    kTemplateListBox,      // 7: OBLISTBOX
    kDataSchema,           // 8
    kPathNodePool,         // 9
    kInterfaceState,       // 10
    kWorld,                // 11
    kTextureList,          // 12
    kSoundQueue,           // 13
    kScrollerScreen,       // 14
    kListBoxScreen,        // 15
    kListRowTextScreen,    // 16
    kCount
};

class StaticObjects {
public:
    using Step = void (*)();
    StaticObjects();

    // Sets a row's building and destroying steps (either may be null); the subsystems whose
    // objects come later install theirs through this.
    void SetRow(StaticRow row, Step build, Step destroy);
    // Builds every row in order, once.
    void BuildAll();
    // Destroys the built rows in reverse order, once.
    void DestroyAll();
    // Told "build NAME" and "destroy NAME" for every row with a step, in order.
    std::function<void(const std::string&)> trace;


private:
    struct Row {
        Step build = nullptr;
        Step destroy = nullptr;
        bool built = false;
    };
    Row rows_[static_cast<int>(StaticRow::kCount)];
};

// The program's table, with the rows of the objects that exist.
StaticObjects& ProgramStaticObjects();

}  // namespace vt
