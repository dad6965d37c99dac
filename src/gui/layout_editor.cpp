// The layout editor: its commands, the property fields of its panel, and where it writes.
#include "gui/layout_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "gui/box.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/user_folders.h"
#include "platform/window_codes.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/sound.h"
#include "shell/window_messages.h"
#include "world/text_reader.h"

namespace vt {

namespace {

constexpr const char* kBackupFolder = "AUTOBACKUP\\";
constexpr const char* kBackupPrefix = "AUTOBACKUP-";
constexpr const char* kDocumentsLayoutFolder = "HAPS\\";
// Highest style number the panel stores. A larger typed number is lowered to it, so 300 becomes
// 255; a negative one is ignored.
constexpr std::int32_t kLastStyle = 255;
constexpr std::int32_t kLastBitmapRecord = 1023;
// Sizes both tables below, which are indexed by type code. A new type needs an entry in each: a
// shorter initialiser list still compiles and would leave a height of 0 or a null name.
constexpr std::int32_t kTypeCount = kHapObjectTypeCount;

// The default heights of new objects by type code.
constexpr std::int32_t kDefaultHeights[kTypeCount] = {32, 32, 16, 16, 28, 28, 28, 32, 32, 32, 32, 32,
                                                      32, 32, 32, 32, 32, 16, 16, 64, 12, 12, 64, 64};

// Codes 7 to 15 have an empty name, so the type field goes blank for them; a code outside the
// table shows as UNKNOWN instead.
constexpr const char* kTypeNames[kTypeCount] = {
    "OBNULL", "OBBOX", "OBTEXT", "OBSTRING", "OBBITMAP", "OBICON", "OBDDBITMAP", "", "", "", "", "", "", "", "", "",
    "OBANIM", "OBEDIT", "OBEDITNUM", "OBLISTBOX", "OBSCROLLER", "OBSLIDEBAR", "OBVIDEO", "OBWORDLIST"};

// Commands of the panel's buttons (obAction).
enum Command : std::int32_t {
    // These values are compared with the obAction of the panel's objects, so a number changed here
    // must change in the panel's layout too. For this command the clicked object's obUdef gives
    // the type to add.
    kAddObject = 10,
    kObjectFlagBit = 11,
    kObjectStateBit = 12,
    kNewLayout = 31,
    kSaveLayout = 32,
    kShowAll = 33,
    kQuit = 34,
    kDeselect = 35,
    kReopen = 36,
    kReloadStyles = 51,
    kEditFlagBit = 52,
    kOpenLoad2 = 53,
    kOpenLoad3 = 54,
    kOpenLoad4 = 62,
};

// Properties of the panel's fields (obData).
enum Property : std::int32_t {
    // OnRefreshObject shows these properties and OnChange stores them, so a new one usually needs
    // a case in both. Some have only one side: the type name and the flag and state bits are only
    // shown here, as the bits are changed by OnClick, while kToFront and kToBack only act.
    kTypeName = 1,
    kData = 3,
    kAction = 4,
    kUdef = 5,
    kDatafmt = 6,
    kName = 7,
    kText = 8,
    kFlagBit = 11,
    kStateBit = 12,
    kAutoRefresh = 13,
    kPopupMenu = 14,
    kToFront = 15,
    kToBack = 16,
    kToolTip = 20,
    kToolTipSel = 21,
    kToolTipGrid = 22,
    kStyle = 23,
    kTextLength = 25,
    kJust = 26,
    kEditFlags = 27,
    kLayoutName = 28,
    kBitmap0 = 29,
    kBitmap1 = 30,
    kX = 40,
    kY = 41,
    kWidth = 42,
    kHeight = 43,
    kJustAlign = 44,
    kJustBottom = 45,
    kBuildNotes = 46,
    kDefaultParHap = 47,
    kDefaultParOb = 48,
    kUdefxp = 49,
    kRowStyle = 50,
    kEditFlagBitShown = 52,
    kFrame = 55,
    kSelectedText = 56,
    kUdefxc = 61,
    kHeaderHap = 62,
};

// teJust packs two settings: the low three bits hold the alignment and the next bit the bottom
// setting. A teJust of 10 (binary 1010) is shown as alignment 2 with bottom on.
constexpr std::int32_t kJustAlignBits = 0x7;
constexpr std::int32_t kJustBottomBit = 0x8;

// Reading the slot does not create the screen, so RefreshPanel can run before the screen exists or
// after it was destroyed and simply does nothing.
LayoutEditorScreen*& EditorScreenSlot() {
    static LayoutEditorScreen* screen = nullptr;
    return screen;
}

bool IsTextObject(const HapObject* o) { return o && (o->Type() == kHapTypeString || o->Type() == kHapTypeEdit); }
bool IsEdit(const HapObject* o) { return o && o->Type() == kHapTypeEdit; }

// The cast is valid only for the two types IsTextObject accepts. Null for the rest, a null object
// included, lets callers handle "nothing selected" and "no text here" with one test.
OBSTRING* AsText(HapObject* o) { return IsTextObject(o) ? static_cast<OBSTRING*>(o) : nullptr; }

// The bitmap records of a picture or a slide bar; null for other classes.
std::int32_t* BitmapStylesOf(HapObject* o) {
    // The result points into the object itself, so OnChange writes the records through it, and it
    // must not be kept once the object is deleted. A non-null result also means that the object is
    // not null.
    if (!o) return nullptr;
    if (o->Type() == kHapTypeBitmap) return o->bitmap.bitmapstyles;
    if (o->Type() == kHapTypeSlideBar) return o->slideBar.bitmapstyles;
    return nullptr;
}

// A bit number a panel object names in its obUdef: 0..31, or nothing.
std::optional<std::uint32_t> BitOf(const HapObject* field) {
    // The range check comes before the shift because shifting a 32-bit value by 32 or more, or by
    // a negative count, is undefined. An obUdef of 5 gives 0x20.
    if (field->obUdef < 0 || field->obUdef > 31) return std::nullopt;
    return 1u << field->obUdef;
}

// A name the editor may read or write: plain, and short enough to keep.
bool IsUsableLayoutName(const char* name) {
    if (!name || !*name) return false;
    // The comparison is >= because one of the kLayoutNameChars places goes to the terminating
    // zero. An empty name is refused above without a log line, as a new layout has none yet.
    if (std::strlen(name) >= kLayoutNameChars || !IsPlainFileName(name)) {
        LogLine("layout editor: \"%s\" is not a layout name it can read or write", name);
        return false;
    }
    return true;
}

// An emptied field frees the string instead of storing an empty one.
void SetOrClear(StrRef& field, const std::string& value) {
    if (value.empty()) StrFree(field);
    else StrSet(field, value.c_str());
}

// ---- Fields of the panel: what they show, what they give ----

void ShowNumber(HapObject* field, std::int32_t value) {
    if (OBSTRING* t = AsText(field)) t->SetTextF("%d", value);
}

// A null value is shown as empty text, so that a string the selected object lacks does not leave
// the previous object's text standing in the field.
void ShowText(HapObject* field, const char* value) {
    if (OBSTRING* t = AsText(field)) t->AssignText(value ? value : "", 0);
}

void ShowFlag(HapObject* field, bool on) {
    HapObject::ChangeState(field, ObState::OBS_SELECTED, on);
    field->Invalidate();
}

// Text fields are parsed as a number; other fields, such as those set through SetValue, give their
// own value.
std::int32_t NumberIn(HapObject* field) {
    if (OBSTRING* t = AsText(field)) return t->GetTextInt();
    return field->GetValue();
}

// Returns a copy, so the result stays good when the field's own buffer is changed later. Fields
// without text give an empty string.
std::string TextIn(HapObject* field) {
    OBSTRING* t = AsText(field);
    return t ? std::string(t->GetText()) : std::string();
}

}  // namespace

// ---- Where layouts are written ----

std::optional<LayoutFolder> WritableLayoutFolder() {
    const Application& app = TheApplication();
    if (app.layoutFolderGiven && app.layoutFolder[0]) return LayoutFolder{DataRoot(), app.layoutFolder};
    auto documents = UserFolderPath(UserFolder::kDocuments);
    if (!documents) return std::nullopt;
    return LayoutFolder{*documents, kDocumentsLayoutFolder};
}

namespace {

// The folder under the root as a path (its '\' separators turned), created when missing.
bool EnsureFolder(const LayoutFolder& where, const std::string& folder) {
    std::string relative = folder;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::error_code error;
    // create_directories returns false when the folder already exists, which is no failure here,
    // so the error code is what decides. This overload also reports file system errors through
    // that code instead of throwing.
    std::filesystem::create_directories(where.root / relative, error);
    return !error;
}

// Shared by SaveLayout and the backup made in CloseLayout. It gives kResultFail when there is no
// folder, the name is unusable or the folder can't be created, and otherwise the result of
// WriteHapUnder. The name is checked before anything is created on disk.
std::int32_t WriteEditedLayout(HapScreen* screen, const char* name, bool backup) {
    const auto where = WritableLayoutFolder();
    if (!where) {
        LogLine("layout editor: there is no folder to write layouts to");
        return kResultFail;
    }
    if (!IsUsableLayoutName(name)) return kResultFail;
    const std::string folder = where->folder + (backup ? kBackupFolder : "");
    if (!EnsureFolder(*where, folder)) return kResultFail;
    const std::string file = backup ? std::string(kBackupPrefix) + name : std::string(name);
    return WriteHapUnder(screen, file.c_str(), where->root, folder.c_str());
}

}  // namespace

// ---- The editor ----

LayoutEditor& TheLayoutEditor() {
    static LayoutEditor editor;
    return editor;
}

void LayoutEditor::RefreshPanel() {
    LayoutEditorScreen* screen = EditorScreenSlot();
    // Only objects owned by the editor's screen are refreshed below the root. The edited layout
    // hangs in the same tree but belongs to editedScreen, so the walk passes it by and its objects
    // are not taken for property fields.
    if (screen && screen->root) screen->RefreshObjectsFrom(screen->root);
}

// Ends the edited layout but keeps editedScreen allocated, without a root: NewLayout, OpenLayout
// and Discard delete it afterwards. The selection is dropped first because it may point into the
// tree about to be freed.
void LayoutEditor::CloseLayout() {
    if (editedRoot) {
        selectedObject = nullptr;
        // A backup is made only of a layout that has a name and at least one object below its
        // root, so an untouched new layout writes nothing. It must come before the tree is
        // deleted.
        if (editedRoot->firstChild && editedScreen && layoutName[0])
            WriteEditedLayout(editedScreen, layoutName, true);
        // The root leaves the edit container before it is deleted; otherwise the container would
        // keep a link to freed memory.
        editedRoot->Unlink();
        delete editedRoot;  // with its children
        editedRoot = nullptr;
        if (editedScreen) editedScreen->root = nullptr;
    }
    // The further screens read from the same layout file. The HapScreen destructor does not free
    // the tree, so each root is deleted here before its screen.
    for (HapScreen* other : otherScreens) {
        if (other->root) other->root->Unlink();
        delete other->root;
        delete other;
    }
    otherScreens.clear();
    // Cleared last, since the backup above is written under this name.
    layoutName[0] = 0;
}

// Drops the edited layout without a backup. With editedRoot already null, CloseLayout skips its
// backup branch and only frees the other screens and empties the name. Deleting the tree after
// that call instead would write a backup.
void LayoutEditor::Discard() {
    selectedObject = nullptr;
    if (editedRoot) {
        editedRoot->Unlink();
        delete editedRoot;
        editedRoot = nullptr;
    }
    if (editedScreen) editedScreen->root = nullptr;
    CloseLayout();
    delete editedScreen;
    editedScreen = nullptr;
    editContainer = nullptr;
    panelRoot = nullptr;
    newObjectType = 0;
}

void LayoutEditor::NewLayout() {
    CloseLayout();
    delete editedScreen;
    editedScreen = new HapScreen;
    // CloseLayout has just emptied layoutName, so a new layout starts unnamed. Until the layout
    // name field supplies a name, SaveLayout returns false and closing makes no backup.
    StrSet(editedScreen->hapname, layoutName);
    auto* root = new OBBOX;
    root->obRect = Rect{0, 0, kNewRootWidth, kNewRootHeight};
    // The owner decides which screen hears and refreshes an object; the edited objects must belong
    // to editedScreen, not to the panel's screen.
    root->owner = editedScreen;
    editedScreen->root = root;
    editedRoot = root;
    if (editContainer) editContainer->AddChild(root);
    selectedObject = root;
    RefreshPanel();
}

// False only for an unusable name, in which case the open layout is left untouched. When nothing
// can be read under a usable name, a new unnamed layout is opened and the result is still true.
bool LayoutEditor::OpenLayout(const char* name) {
    if (!IsUsableLayoutName(name)) return false;
    const std::string wanted = name;  // the name may be one of the fields the close empties
    CloseLayout();
    delete editedScreen;
    editedScreen = nullptr;
    const auto where = WritableLayoutFolder();
    // The edited layout's screens are the toolkit's plain ones: clicking an edited button runs no
    // action of the game.
    const HapScreenFactory gameScreens = SetHapScreenFactory(nullptr);
    std::vector<HapScreen*> screens =
        ReadLayoutApart(wanted.c_str(), where ? where->root : DataRoot(), where ? where->folder.c_str() : nullptr);
    // The factory is global, so the game's one goes back right after the read and before any
    // return; otherwise later screens of the game would be plain ones too.
    SetHapScreenFactory(gameScreens);
    // The first screen is the one to edit. Without it or its root the whole result is useless, and
    // every screen and tree that was read is freed here.
    if (screens.empty() || !screens.front()->root) {
        for (HapScreen* screen : screens) {
            if (screen->root) screen->root->Unlink();
            delete screen->root;
            delete screen;
        }
        NewLayout();
        return true;
    }
    editedScreen = screens.front();
    // Kept only so that CloseLayout can free them; the editor shows and selects just the first
    // screen's tree.
    otherScreens.assign(screens.begin() + 1, screens.end());
    editedRoot = editedScreen->root;
    if (editContainer) editContainer->AddChild(editedRoot);
    selectedObject = editedRoot;
    RefreshPanel();
    std::snprintf(layoutName, sizeof layoutName, "%s", wanted.c_str());
    return true;
}

// The selection is dropped even when the write then fails. True means that WriteHapUnder reported
// success.
bool LayoutEditor::SaveLayout() {
    if (!editedRoot || !editedScreen) return false;
    selectedObject = nullptr;
    return WriteEditedLayout(editedScreen, layoutName, false) == kResultOk;
}

HapObject* LayoutEditor::AddObject(std::int32_t type) {
    // Type 0 repeats the type asked for last, or type 1 (OBBOX) when there was none. Adding 17 and
    // then 0 asks for two OBEDIT objects.
    if (type != 0) newObjectType = type;
    if (newObjectType == 0) newObjectType = 1;
    // The range test also guards the index into kDefaultHeights below. For example, type 19 gets a
    // height of 64 and type 21 a height of 12.
    if (!editedRoot || newObjectType < 0 || newObjectType >= kTypeCount) return nullptr;
    HapObject* object = CreateHapObject(newObjectType);
    if (!object) return nullptr;
    object->obRect = Rect{0, 0, kNewObjectWidth, kDefaultHeights[newObjectType]};
    object->owner = editedScreen;
    // New objects go directly below the edited root, whatever is selected, at its top left corner.
    editedRoot->AddChild(object);
    selectedObject = object;
    RefreshPanel();
    return object;
}

// Returns the field's own text, not a copy, or null when the panel, the field or its text is
// missing. Copy it before anything that may refresh the panel.
const char* LayoutEditor::PanelText(const char* name) const {
    HapObject* field = panelRoot ? panelRoot->FindByName(name, -1) : nullptr;
    OBSTRING* text = AsText(field);
    return text ? text->GetText() : nullptr;
}

// ---- The panel's screen ----

LayoutEditorScreen::~LayoutEditorScreen() = default;

// Clears what the panel's layout brought along, so entries start empty and toggles off before
// RefreshPanel fills in the selected object's values.
void LayoutEditorScreen::OnInitObject(HapObject* object) {
    if (IsEdit(object)) static_cast<OBSTRING*>(object)->AssignText("", 0);
    if (object->obFlags & ObFlag::OBF_TOGGLE) HapObject::ChangeState(object, ObState::OBS_SELECTED, false);
}

void LayoutEditorScreen::OnClick(HapObject* object) {
    LayoutEditor& editor = TheLayoutEditor();
    HapObject* s = editor.selectedObject;
    const bool on = object->IsSelected();
    // Empty when obUdef is outside 0 to 31, and the bit commands below then do nothing. Other
    // commands read obUdef in their own way, as kAddObject does for the type.
    const auto bit = BitOf(object);
    switch (object->obAction) {
        case kAddObject: editor.AddObject(object->obUdef); break;
        case kObjectFlagBit:
            if (s && bit) {
                HapObject::ChangeFlags(s, *bit, on);
                // A built list box writes the flags it was read with: they change with it.
                if (IsListBox(s)) {
                    auto* list = static_cast<OBLISTBOX*>(s);
                    list->layoutFlags = on ? list->layoutFlags | *bit : list->layoutFlags & ~*bit;
                }
            }
            break;
        case kObjectStateBit:
            if (s && bit) HapObject::ChangeStateNotify(s, *bit, on, 0, 0, 0, 0, 0);
            break;
        case kNewLayout: editor.NewLayout(); break;
        case kSaveLayout: editor.SaveLayout(); break;
        case kShowAll:
            if (editor.editedRoot) {
                editor.selectedObject = nullptr;
                editor.editedRoot->ShowTree();
            }
            break;
        case kQuit:
            // Closing comes first so that the backup is written before the application starts to
            // shut down.
            editor.CloseLayout();
            QuitApplication();
            break;
        case kDeselect:
            if (editor.editedRoot) editor.selectedObject = nullptr;
            break;
        // Goes back to the saved file: the close inside OpenLayout backs up the current edits,
        // then the layout is read again. An unnamed layout has nothing to reopen and stays as it
        // is.
        case kReopen: {
            const std::string name = editor.layoutName;
            editor.OpenLayout(name.c_str());
            break;
        }
        case kReloadStyles: LoadScreenDataFile("Styles", 0, nullptr, nullptr, 0); break;
        case kEditFlagBit:
            if (IsEdit(s) && bit) s->text.teEditFlags = on ? s->text.teEditFlags | *bit : s->text.teEditFlags & ~*bit;
            break;
        case kOpenLoad2:
        case kOpenLoad3:
        case kOpenLoad4: {
            const char* field = object->obAction == kOpenLoad2 ? "LOAD2" : object->obAction == kOpenLoad3 ? "LOAD3" : "LOAD4";
            const char* name = editor.PanelText(field);
            if (name) editor.OpenLayout(std::string(name).c_str());
            break;
        }
        default: break;
    }
}

// Runs for each panel object that a refresh reaches and copies one property of the selected
// object, or of the edited screen, into it. obData names the property; 0 marks an object that
// shows none. Most cases leave the field alone when the selected object lacks the property.
void LayoutEditorScreen::OnRefreshObject(HapObject* field) {
    LayoutEditor& editor = TheLayoutEditor();
    HapObject* s = editor.selectedObject;
    HapScreen* e = editor.editedScreen;
    const std::int32_t code = field->obData;
    if (code == 0) return;
    // Toggles are shown off unless they show a flag that is set.
    if (field->obFlags & ObFlag::OBF_TOGGLE) HapObject::ChangeState(field, ObState::OBS_SELECTED, false);
    OBSTRING* st = AsText(s);
    const std::int32_t* bitmaps = BitmapStylesOf(s);
    const auto bit = BitOf(field);
    switch (code) {
        case kTypeName:
            ShowText(field, s && s->Type() >= 0 && s->Type() < kTypeCount ? kTypeNames[s->Type()] : "UNKNOWN");
            return;
        case kData: if (s) ShowNumber(field, s->obData); return;
        case kAction: if (s) ShowNumber(field, s->obAction); return;
        case kUdef: if (s) ShowNumber(field, s->obUdef); return;
        case kDatafmt: if (s) ShowNumber(field, s->obDatafmt); return;
        case kName: if (s) ShowText(field, StrGet(s->obName)); return;
        case kText: if (st) ShowText(field, st->GetText()); return;
        case kFlagBit: if (s && bit) ShowFlag(field, (s->obFlags & *bit) != 0); return;
        case kStateBit: if (s && bit) ShowFlag(field, (s->obState & *bit) != 0); return;
        case kAutoRefresh:
            if (e) ShowFlag(field, (e->screenFlags & HapScreenFields::ScreenFlag::autorefresh) != 0);
            return;
        case kPopupMenu:
            if (e) ShowFlag(field, (e->screenFlags & HapScreenFields::ScreenFlag::bpopupmenu) != 0);
            return;
        case kToolTip: if (s) ShowText(field, StrGet(s->ToolTip)); return;
        case kToolTipSel: if (s) ShowText(field, StrGet(s->ToolTipSel)); return;
        case kToolTipGrid: if (s) ShowText(field, StrGet(s->ToolTipGrid)); return;
        case kStyle: if (s) ShowNumber(field, s->obStyle); return;
        case kTextLength: if (st) ShowNumber(field, st->text.teLen); return;
        case kJust: if (st) ShowNumber(field, st->text.teJust); return;
        // A set bit 31 makes the number negative on the panel; the cast back to unsigned in
        // OnChange yields the same bits again.
        case kEditFlags: if (IsEdit(s)) ShowNumber(field, std::int32_t(s->text.teEditFlags)); return;
        case kLayoutName: ShowText(field, editor.layoutName); return;
        case kBitmap0: if (bitmaps) ShowNumber(field, bitmaps[0]); return;
        case kBitmap1: if (bitmaps) ShowNumber(field, bitmaps[1]); return;
        case kX: if (s) ShowNumber(field, s->obRect.x0); return;
        case kY: if (s) ShowNumber(field, s->obRect.y0); return;
        case kWidth: if (s) ShowNumber(field, s->obRect.Width()); return;
        case kHeight: if (s) ShowNumber(field, s->obRect.Height()); return;
        case kJustAlign: if (st) field->SetValue(st->text.teJust & kJustAlignBits, 1); return;
        case kJustBottom: if (st) field->SetValue((st->text.teJust & kJustBottomBit) ? 1 : 0, 1); return;
        case kBuildNotes: if (e) ShowText(field, StrGet(e->buildnotes)); return;
        case kDefaultParHap: if (e) ShowText(field, StrGet(e->defaultparhap)); return;
        case kDefaultParOb: if (e) ShowText(field, StrGet(e->defaultparob)); return;
        case kUdefxp: if (s) ShowText(field, StrGet(s->obUdefxp)); return;
        case kRowStyle: if (IsListBox(s)) ShowNumber(field, s->listBox.defaultstyle); return;
        case kEditFlagBitShown: if (IsEdit(s) && bit) ShowFlag(field, (s->text.teEditFlags & *bit) != 0); return;
        case kFrame: if (s && s->Type() == kHapTypeBitmap) ShowNumber(field, s->bitmap.currframe); return;
        case kSelectedText: if (st) ShowText(field, StrGet(st->text.teTextSel)); return;
        case kUdefxc:
            // The field's obUdef picks one of the four bytes, so four panel fields can share this
            // property code.
            if (s && field->obUdef >= 0 && field->obUdef < 4) ShowNumber(field, s->obUdefxc[field->obUdef]);
            return;
        case kHeaderHap: if (IsListBox(s)) ShowText(field, StrGet(s->listBox.headerhap)); return;
        default:
            // Entries with a code that has nothing to show are emptied at each refresh, so typed
            // text does not stay in them.
            if (IsEdit(field)) ShowText(field, "");
            return;
    }
}

// The storing half of OnRefreshObject: takes the changed field's content and writes it to the
// selected object or the edited screen. The number and the text are both read up front, and each
// case uses the one that fits.
void LayoutEditorScreen::OnChange(HapObject* field) {
    LayoutEditor& editor = TheLayoutEditor();
    HapObject* s = editor.selectedObject;
    HapScreen* e = editor.editedScreen;
    OBSTRING* st = AsText(s);
    std::int32_t* bitmaps = BitmapStylesOf(s);
    // Tells a typed value from a button that changes the same property: for the style, typing sets
    // the number while a button steps it.
    const bool typed = IsTextObject(field);
    const std::int32_t number = NumberIn(field);
    const std::string text = TextIn(field);
    auto setScreenFlag = [&](std::uint32_t flag) {
        if (!e) return;
        e->screenFlags = field->IsSelected() ? e->screenFlags | flag : e->screenFlags & ~flag;
    };
    switch (field->obData) {
        case kData: if (s) s->obData = number; break;
        case kAction: if (s) s->obAction = number; break;
        case kUdef: if (s) s->obUdef = number; break;
        case kDatafmt: if (s) s->obDatafmt = number; break;
        case kName: if (s) SetOrClear(s->obName, text); break;
        case kText:
            if (st) {
                // The buffer grows to hold the new text, and is the object's own from then on.
                const auto length = std::int32_t(std::min<std::size_t>(text.size(), kMaxTextCapacity));
                // The buffer only grows here. With a capacity of 20, a text of 25 characters
                // resizes it to 25, while one of 5 leaves it at 20.
                if (!st->text.teText || length > st->text.teLen) st->ResizeTextBuffer(length);
                st->SetText(text.c_str(), 0);
            }
            break;
        case kAutoRefresh: setScreenFlag(HapScreenFields::ScreenFlag::autorefresh); break;
        case kPopupMenu: setScreenFlag(HapScreenFields::ScreenFlag::bpopupmenu); break;
        case kToFront:
            // Adding a child again is relied on to move it behind its siblings, at the end of the
            // list.
            if (s && s->parent) s->parent->AddChild(s);
            break;
        case kToBack:
            if (s && s->parent) {
                HapObject* parent = s->parent;
                // The siblings are collected first because AddChild relinks the list being walked.
                // From A, B, C with C selected, C is added again, then A and B in their old order,
                // which gives C, A, B.
                std::vector<HapObject*> rest;
                for (HapObject* c = parent->firstChild; c; c = c->next)
                    if (c != s) rest.push_back(c);
                parent->AddChild(s);
                for (HapObject* c : rest) parent->AddChild(c);
            }
            break;
        case kToolTip: if (s) SetOrClear(s->ToolTip, text); break;
        case kToolTipSel: if (s) SetOrClear(s->ToolTipSel, text); break;
        case kToolTipGrid: if (s) SetOrClear(s->ToolTipGrid, text); break;
        case kStyle:
            if (!s) break;
            if (typed) {
                if (number >= 0) s->obStyle = std::min(number, kLastStyle);
            } else if (field->IsSelected()) {
                // A button with obUdef 0 steps the style down and any other steps it up, held
                // within 0 to 255. The panel is refreshed so that the number field follows the
                // step.
                s->obStyle = field->obUdef == 0 ? std::max(s->obStyle - 1, 0) : std::min(s->obStyle + 1, kLastStyle);
                editor.RefreshPanel();
            }
            s->Invalidate();
            break;
        case kTextLength:
            // The buffer follows the capacity, so that no later text runs past its end.
            if (st && number >= 0 && number <= kMaxTextCapacity) st->ResizeTextBuffer(number);
            break;
        case kJust: if (st) st->text.teJust = number; break;
        case kEditFlags: if (IsEdit(s)) s->text.teEditFlags = std::uint32_t(number); break;
        case kLayoutName:
            if (text.size() < kLayoutNameChars) {
                std::snprintf(editor.layoutName, sizeof editor.layoutName, "%s", text.c_str());
                // The screen's own name follows layoutName, so the layout and the file it is saved
                // under carry the same name.
                if (e) StrSet(e->hapname, text.c_str());
            } else {
                LogLine("layout editor: a layout name keeps at most %d characters", int(kLayoutNameChars - 1));
            }
            break;
        case kBitmap0:
            if (!bitmaps || number < 0) break;
            bitmaps[0] = std::min(number, kLastBitmapRecord);
            // Typing a record number also fits the picture to that record's normal size, keeping
            // its top left corner: with x0 at 40 and a record 64 wide, x1 becomes 104. An unknown
            // record leaves the size alone.
            if (typed && s->Type() == kHapTypeBitmap) {
                if (const BitmapRecord* record = GetBitmapRecord(bitmaps[0])) {
                    s->obRect.x1 = s->obRect.x0 + record->rectNormal.Width();
                    s->obRect.y1 = s->obRect.y0 + record->rectNormal.Height();
                }
            }
            s->Invalidate();
            break;
        case kBitmap1:
            if (bitmaps && number >= 0) bitmaps[1] = std::min(number, kLastBitmapRecord);
            break;
        case kX:
            // Moves both edges, so the width is kept: an object from 10 to 50 given x 30 is
            // shifted by 20 and ends at 70. The width and height cases move only the far edge.
            if (s) s->obRect.Offset(number - s->obRect.x0, 0);
            break;
        case kY:
            if (s) s->obRect.Offset(0, number - s->obRect.y0);
            break;
        case kWidth: if (s) s->obRect.x1 = s->obRect.x0 + number; break;
        case kHeight: if (s) s->obRect.y1 = s->obRect.y0 + number; break;
        case kJustAlign:
            // Replaces only the alignment bits: a teJust of 10 given alignment 1 becomes 9, with
            // the bottom bit still set.
            if (st) st->text.teJust = (st->text.teJust & ~kJustAlignBits) | (field->GetValue() & kJustAlignBits);
            break;
        case kJustBottom:
            if (st) st->text.teJust = (st->text.teJust & ~kJustBottomBit) | (field->GetValue() ? kJustBottomBit : 0);
            break;
        case kBuildNotes: if (e) StrSet(e->buildnotes, text.c_str()); break;
        case kDefaultParHap: if (e) SetOrClear(e->defaultparhap, text); break;
        case kDefaultParOb: if (e) SetOrClear(e->defaultparob, text); break;
        case kUdefxp:
            if (!s) break;
            SetOrClear(s->obUdefxp, text);
            // The flag has to follow the string: set while the object holds a string stored here,
            // cleared once that string was freed.
            if (text.empty()) s->runFlags &= ~RunFlag::ownsUdefxp;
            else s->runFlags |= RunFlag::ownsUdefxp;
            break;
        case kRowStyle:
            if (IsListBox(s) && number >= 0) s->listBox.defaultstyle = std::min(number, kLastStyle);
            break;
        case kFrame:
            if (s && s->Type() == kHapTypeBitmap) s->bitmap.currframe = number;
            break;
        case kSelectedText: if (st) SetOrClear(st->text.teTextSel, text); break;
        case kUdefxc:
            // Only the low eight bits are stored, so 300 becomes 44.
            if (s && field->obUdef >= 0 && field->obUdef < 4) s->obUdefxc[field->obUdef] = std::uint8_t(number);
            break;
        case kHeaderHap: if (IsListBox(s)) SetOrClear(s->listBox.headerhap, text); break;
        default: break;
    }
    if (s) s->Invalidate();
}

LayoutEditorScreen& TheLayoutEditorScreen() {
    LayoutEditorScreen*& screen = EditorScreenSlot();
    // Whichever of BuildLayoutEditorScreen and ShowLayoutEditor comes first creates the screen;
    // later calls find it in the slot.
    if (!screen) screen = new LayoutEditorScreen;  // freed by its static-object row
    return *screen;
}

// Must run once per screen: linking the registry's first screen again would make it its own
// successor, and walks of the registry would not end.
void BuildLayoutEditorScreen() { LinkIntoLayoutRegistry(&TheLayoutEditorScreen()); }

void DestroyLayoutEditorScreen() {
    // The edited root hangs inside the panel's tree, so this has to run while that tree still
    // exists.
    TheLayoutEditor().Discard();
    LayoutEditorScreen*& screen = EditorScreenSlot();
    if (screen) screen->root = nullptr;  // the panel's tree is its layout file's
    DestroyRegisteredScreen(screen);
}

HapScreen* ShowLayoutEditor(HapObject* container) {
    HapScreen* panel = FindHap(kLayoutEditorPanel);
    if (!panel || !panel->root) return nullptr;
    LayoutEditorScreen& screen = TheLayoutEditorScreen();
    // The panel's objects answer to the editor's screen.
    panel->root->ForEach(-1, 0, [&](HapObject* o) {
        // Only objects owned by the panel's layout change hands; those of other screens within the
        // tree keep their owner and its hooks.
        if (o->owner == panel) o->owner = &screen;
    });
    screen.root = panel->root;
    LayoutEditor& editor = TheLayoutEditor();
    editor.panelRoot = panel->root;
    HapObject* area = panel->root->FindByName(kLayoutEditorArea, -1);
    // Without an area of that name, the edited layout is attached directly to the panel's root.
    editor.editContainer = area ? area : panel->root;
    panel->Show(kKeepCurrent, container);
    // Show skips the set-up when the panel is already in the container, and otherwise gives the
    // root to the panel's own hook. This call runs the editor's hook on the root and its objects
    // in either case.
    screen.InitObjectsFrom(panel->root);
    // Comes last: it needs editContainer to attach the new root, and its refresh fills the fields
    // that the set-up above has emptied. A layout still open from before is closed by it, with its
    // backup.
    editor.NewLayout();
    return panel;
}

void QuitApplication() {
    TheGameUi().ReleaseGameGraphics();
    TheSoundManager().CloseStream();
    // The close message is posted only after the graphics and the sound stream have been released.
    PostWindowMessage(kWmClose, 0, 0);
}

}  // namespace vt
