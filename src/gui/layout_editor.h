// The layout editor: the BUILDERX panel edits one layout shown in a container of the panel. Its
// buttons (by obAction) add objects of any class, switch flags and run the file commands; its
// fields (by obData) show and change one property of the selected object or of the edited
// screen. Layouts are written only under the writable layout folder, never the data folder, and a
// non-empty layout leaves a backup in its AUTOBACKUP subfolder whenever it is closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"

namespace vt {

inline constexpr const char* kLayoutEditorPanel = "BUILDERX";
// The panel's container that shows the edited layout (the panel's root when it has none).
inline constexpr const char* kLayoutEditorArea = "EDITAREA";
inline constexpr std::size_t kLayoutNameChars = 64;  // 63 and the terminator
inline constexpr std::int32_t kNewRootWidth = 224;
inline constexpr std::int32_t kNewRootHeight = 125;
inline constexpr std::int32_t kNewObjectWidth = 32;

// Where edited layouts are written: the "-haps" folder when one was given (under the data root),
// else "HAPS\" in the documents folder; backups go to its "AUTOBACKUP\" subfolder.
struct LayoutFolder {
    std::filesystem::path root;
    std::string folder;  // ends with '\'
};
std::optional<LayoutFolder> WritableLayoutFolder();

struct LayoutEditor {
    char layoutName[kLayoutNameChars] = {};
    HapScreen* editedScreen = nullptr;  // kept out of the layout registry
    HapObject* editedRoot = nullptr;
    HapObject* selectedObject = nullptr;
    std::int32_t newObjectType = 0;     // what AddObject(0) makes (1 when none was asked for)
    HapObject* editContainer = nullptr;
    HapObject* panelRoot = nullptr;     // searched for the LOAD2 to LOAD4 fields
    // Screens read with the edited one from its file, kept until the layout is closed.
    std::vector<HapScreen*> otherScreens;

    // Closes the layout, then makes an empty one: a 224 x 125 box root, selected.
    void NewLayout();
    // Closes the layout, then reads `name`; a file without a layout root gives a new layout.
    // False (and a message) for a name that is not a plain file name of at most 63 characters.
    bool OpenLayout(const char* name);
    // Writes the edited layout under its name in the writable layout folder.
    bool SaveLayout();
    // Writes a backup of a non-empty layout, then deletes the edited tree; the name is emptied.
    void CloseLayout();
    // Appends a new object of the type (0: the last one asked for) to the edited root, selected.
    HapObject* AddObject(std::int32_t type);
    // The panel's text field `name` (LOAD2 to LOAD4), or null.
    const char* PanelText(const char* name) const;
    // Deletes the edited layout without writing anything and forgets the panel (the end of a run).
    void Discard();
    // Refreshes the panel's fields.
    void RefreshPanel();
};

LayoutEditor& TheLayoutEditor();

// The screen of the panel's objects.
class LayoutEditorScreen final : public HapScreen {
public:
    ~LayoutEditorScreen() override;
    void OnInitObject(HapObject* object) override;
    void OnRefreshObject(HapObject* object) override;
    void OnClick(HapObject* object) override;
    void OnChange(HapObject* object) override;
    void OnDoubleClick(HapObject*) override {}
    void OnDrawObject(HapObject*) override {}
    void OnFocus(HapObject*) override {}
    void OnBlur(HapObject*) override {}
    void OnHoverStart(HapObject*) override {}
    void OnHoverEnd(HapObject*) override {}
    void OnNotify(std::int32_t, std::int32_t) override {}
    std::int32_t OnDeferredTask(std::int32_t) override { return 0; }
};

LayoutEditorScreen& TheLayoutEditorScreen();
// Its static-object row: made and linked unnamed into the layout registry; the edited layout
// discarded, taken out and freed.
void BuildLayoutEditorScreen();
void DestroyLayoutEditorScreen();

// Shows the BUILDERX panel in `container` (null: its default) with the editor's screen as the
// owner of its objects and a new layout in its edit area. The panel's screen, or null when there
// is no such layout.
HapScreen* ShowLayoutEditor(HapObject* container);

// Releases the game graphics, closes the music stream and asks the main window to close.
void QuitApplication();

}  // namespace vt
