/*
 * Finds, reads, shows and writes the GUI layouts kept as .HAPX text files. A read passes from a
 * TextReader into a SectionFile while ScopedLayoutTables lends the section handlers the
 * application's tables and the registry head, and the new screens end up at the front of that
 * linked list. Lookups try the registry before the disk, and LoadHap records what it reads in
 * FileScreens, which owns those screens until DestroyLayoutScreens. ReadLayoutApart reads into a
 * temporarily empty registry, so its screens go to the caller instead. Writing numbers the object
 * tree and then emits the screen's section followed by one section per object.
 */
#include "gui/layout_files.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "world/data_schema.h"
#include "world/record_handlers.h"
#include "world/section_file.h"
#include "world/text_reader.h"

namespace vt {

namespace {

constexpr const char* kLayoutExtension = ".HAPX";
// Folder names end in a backslash because folder, name and extension are joined by plain
// concatenation, as in HAPS\MAIN.HAPX.
constexpr const char* kDefaultLayoutFolder = "HAPS\\";
constexpr const char* kScreenDataFolder = "INI\\";
constexpr const char* kScreenDataExtension = ".CSV";

using SF = HapScreenFields::ScreenFlag;

// The screens read from layout files: the registry only unlinks screens, so they are kept here
// until DestroyLayoutScreens.
std::vector<HapScreen*>& FileScreens() {
    static std::vector<HapScreen*>* screens = new std::vector<HapScreen*>;  // reachable for the whole run
    return *screens;
}

// The names whose files are being read: a file that names a layout it does not define, but whose
// name leads back to the file itself, would otherwise be read again inside its own reading.
std::set<std::string>& NamesBeingLoaded() {
    static std::set<std::string> names;
    return names;
}

// The folders layouts are read from, in order (never empty).
std::vector<std::string> LayoutFolders() {
    // The command line folder comes first and so wins over the settings folder when both hold the
    // file. Equal texts are listed once, and the default is used only when both are empty.
    std::vector<std::string> folders;
    const char* commandLine = TheApplication().layoutFolder;
    const char* settings = TheAppSettings().hapsDirectory;
    if (*commandLine) folders.emplace_back(commandLine);
    if (*settings && (folders.empty() || folders.front() != settings)) folders.emplace_back(settings);
    if (folders.empty()) folders.emplace_back(kDefaultLayoutFolder);
    return folders;
}

// Works because new screens are linked in front of the old head; a null previousHead takes the
// whole list. A read nested inside another has already recorded its screens, so the duplicate test
// matters: a screen kept twice would be deleted twice by DestroyLayoutScreens.
void KeepScreensPushedSince(HapScreen* previousHead) {
    std::vector<HapScreen*>& kept = FileScreens();
    for (HapScreen* screen = LayoutRegistryHead(); screen && screen != previousHead; screen = screen->nextScreen)
        if (std::find(kept.begin(), kept.end(), screen) == kept.end()) kept.push_back(screen);
}

// The object being written: the owner's name is written from it.
const HapObject* g_objectBeingWritten = nullptr;

// The section writer passes in only the field, so the object itself comes from
// g_objectBeingWritten, which WriteHapUnder sets around each object's section. The owner's current
// hapname wins over the name stored in the field; with neither, no value is returned.
std::optional<std::string> OwnerNameOfObjectBeingWritten(const SectionFile&, const FieldDescriptor&, const void* field) {
    const HapObject* object = g_objectBeingWritten;
    if (object && object->owner && object->owner->hapname) return std::string(StrGet(object->owner->hapname));
    const StrRef name = *static_cast<const StrRef*>(field);
    return name ? std::optional<std::string>(StrGet(name)) : std::nullopt;
}

// Numbers start at 1 and parent 0 marks the root, so a parent always precedes its children in the
// order. A root holding A and C, with B inside A, gives root 1 (parent 0), A 2 (1), B 3 (2), C 4
// (1). The numbers are stored in the live objects, from where LayoutFields picks them up.
void NumberInPreOrder(HapObject* object, std::int16_t parentNumber, std::vector<HapObject*>& order) {
    object->obSysuse = static_cast<std::int16_t>(order.size() + 1);
    object->obSyspar = parentNumber;
    order.push_back(object);
    // The parts a class makes for itself (a list box's scroll bar, a scroll bar's slider) are
    // made again when the layout is read: they are no objects of the layout.
    for (HapObject* child = object->firstChild; child; child = child->next)
        if (!object->IsOwnPart(child)) NumberInPreOrder(child, object->obSysuse, order);
}

}  // namespace

// Never reads a file. The comparison is exact, case included, and when two screens share a name
// the one nearer the head is returned.
HapScreen* FindInRegistry(const char* name) {
    if (!name) return nullptr;
    for (HapScreen* screen = LayoutRegistryHead(); screen; screen = screen->nextScreen)
        if (screen->hapname && StrGet(screen->hapname) == std::string_view(name)) return screen;
    return nullptr;
}

// The registry is passed as the address of its head, so screens read under these tables change the
// head itself. The installed pointer refers to a member of this object, which must therefore
// outlive the reading. Keeping the previous tables lets a nested read hand the outer one its own
// set back.
ScopedLayoutTables::ScopedLayoutTables() {
    Application& app = TheApplication();
    tables_.styles = app.styleTable.get();
    tables_.bitmaps = app.bitmapTable.get();
    tables_.fontSlots = app.fontSlots;
    tables_.layoutRegistry = &LayoutRegistryHead();
    previous_ = SetGuiRecordTables(&tables_);
}

ScopedLayoutTables::~ScopedLayoutTables() { SetGuiRecordTables(previous_); }

// Splits at commas and trims spaces and tabs. An entry that starts with a slash or a line break
// ends the list: "MAIN, MENU ,// old" gives MAIN and MENU.
std::vector<std::string> LayoutNameList(const char* text) {
    std::vector<std::string> names;
    const std::string all = text ? text : "";
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find(',', at);
        if (end == std::string::npos) end = all.size();
        const std::size_t first = all.find_first_not_of(" \t", at);
        // A blank entry ends the list instead of being skipped, so "A,,B" gives only A. Past this
        // test end is greater than first, which keeps end - 1 below from wrapping around.
        if (first == std::string::npos || first >= end) break;
        const std::size_t last = all.find_last_not_of(" \t", end - 1);
        if (all[first] == '/' || all[first] == '\r' || all[first] == '\n') break;
        names.push_back(all.substr(first, last - first + 1));
        at = end + 1;
    }
    return names;
}

// A layout already in the registry is returned without touching the disk, so later changes to its
// file are not seen here.
HapScreen* FindHap(const char* name) {
    if (!name || !*name) return nullptr;
    if (HapScreen* screen = FindInRegistry(name)) return screen;
    return LoadHap(name);
}

// Reads the file even if the registry already has the name. The result is looked up by hapname
// afterwards, so a file that defines only other names returns null while its screens stay
// registered and kept.
HapScreen* LoadHap(const char* name) {
    if (!name || !*name) return nullptr;
    if (!IsPlainFileName(name)) {
        LogLine("layout \"%s\" is not a plain file name; it is not read", name);
        return nullptr;
    }
    if (NamesBeingLoaded().count(name)) return nullptr;
    InitDataFiles();
    auto reader = std::make_unique<TextReader>();
    const std::vector<std::string> folders = LayoutFolders();
    bool found = false;
    for (const std::string& folder : folders) {
        if (reader->Open(name, folder.c_str(), kLayoutExtension) == kResultOk) {
            found = true;
            break;
        }
    }
    // When no folder had the file, the report names the last one tried, which is also the one
    // WhyNotOpened speaks about.
    const std::string path = (found ? reader->folder : folders.back()) + name + kLayoutExtension;
    if (!found) {
        ReportFileOnce(path, reader->WhyNotOpened());
        return nullptr;
    }
    NamesBeingLoaded().insert(name);
    // Taken before the read, since both the keeping of new screens and the test for an empty file
    // compare against it.
    HapScreen* const previousHead = LayoutRegistryHead();
    {
        ScopedLayoutTables tables;
        SectionFile file(std::move(reader), 0);
        file.ReadSections();
    }
    NamesBeingLoaded().erase(name);
    KeepScreensPushedSince(previousHead);
    // A file may hold layouts of other names only (the cache): it is named when it held none.
    if (LayoutRegistryHead() == previousHead) ReportFileOnce(path, "holds no layout that can be read");
    HapScreen* screen = FindInRegistry(name);
    if (screen) screen->LoadLayout();
    return screen;
}

HapScreen* ShowHap(const char* name, std::int32_t mode, HapObject* container, std::int32_t udef, std::int32_t arg) {
    HapScreen* screen = FindHap(name);
    // A layout refused inside its own tree keeps its root's obUdef and its argument.
    if (!screen || !screen->root || screen->WouldHoldItself(container)) return nullptr;
    // The root keeps its obUdef either when the caller passes kKeepCurrent or when the root
    // carries OBF_KEEP_UDEF; OpenHapAt looks only at the first.
    if (udef != kKeepCurrent && !(screen->root->obFlags & ObFlag::OBF_KEEP_UDEF)) screen->root->obUdef = udef;
    screen->showArg = arg;
    return screen->Show(mode, container);
}

HapScreen* OpenHapAt(const char* name, std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t udef,
                     std::int32_t anchorBottom) {
    HapScreen* screen = FindHap(name);
    if (!screen || !screen->root) return nullptr;
    if (udef != kKeepCurrent) screen->root->obUdef = udef;
    // With anchorBottom, y is the bottom edge and is turned into the top: y 300 and a root 125
    // high give 175. Popup menus and a y of -1 are passed on unchanged.
    if (anchorBottom && !(screen->screenFlags & SF::bpopupmenu) && y != -1) y -= screen->root->obRect.Height();
    return screen->OpenAt(mode, nullptr, x, y);
}

void HideAutoHidePanels(std::int32_t unpinAll) {
    for (HapScreen* screen = LayoutRegistryHead(); screen; screen = screen->nextScreen) {
        // Unpinning comes before the test below, so with unpinAll every screen gets the hide
        // request.
        if (unpinAll) screen->screenFlags &= ~SF::autoHidePinned;
        if (!(screen->screenFlags & SF::autoHidePinned)) {
            screen->screenFlags |= SF::autoHideRequested;
            screen->screenFlags &= ~SF::autoHideShown;
        }
        if (screen->root && screen->root->obData == kAutoHidePanelData)
            HapObject::ChangeState(screen->root, ObState::OBS_HIDDEN, true);
    }
}

// An empty result means the layout was found. Only the text is searched: no objects are made and
// the registry is left alone.
std::string LayoutFileProblem(const char* file, const char* layout) {
    InitDataFiles();
    TextReader reader;
    const std::vector<std::string> folders = LayoutFolders();
    for (const std::string& folder : folders) {
        if (reader.Open(file, folder.c_str(), kLayoutExtension) == kResultOk) break;
    }
    if (!reader.HasText()) {
        return folders.back() + file + kLayoutExtension + ": " + reader.WhyNotOpened();
    }
    const std::string path = reader.folder + file + kLayoutExtension;
    // Each layout begins with its HAPS section, whose first key names it.
    const std::string_view text(reader.text.get());
    const std::string wanted = std::string("\"") + layout + "\"";
    for (std::size_t at = text.find("&&HAPS"); at != std::string_view::npos; at = text.find("&&HAPS", at + 1)) {
        const std::size_t key = text.find("hapname", at);
        if (key == std::string_view::npos) break;
        // The 7 is the length of "hapname"; blanks and the equals sign are skipped to reach the
        // value. Since wanted includes both quotes, looking for "MAIN" does not match "MAIN2".
        const std::size_t value = text.find_first_not_of(" \t=", key + 7);
        if (value != std::string_view::npos && text.compare(value, wanted.size(), wanted) == 0) return {};
    }
    return path + ": holds no layout named " + layout;
}

std::int32_t LoadScreenDataFile(const char* name, std::int32_t localized, const char* folder, const char* extension,
                                std::int32_t startSection) {
    if (!name || !*name) return kResultFail;
    std::string where;
    if (localized) where = std::string("Localize\\") + TheAppSettings().languageFile + "\\" + (folder ? folder : "");
    else where = folder ? folder : kScreenDataFolder;
    InitDataFiles();
    auto reader = std::make_unique<TextReader>();
    const char* ext = extension ? extension : kScreenDataExtension;
    if (reader->Open(name, where.c_str(), ext) != kResultOk) {
        ReportFileOnce(where + name + ext, reader->WhyNotOpened());
        return kResultFail;
    }
    SectionFile file(std::move(reader), startSection);
    file.ReadSections();
    return kResultOk;
}

// Using the first reading folder means that a later LoadHap finds the written file ahead of copies
// in the other folders.
std::int32_t WriteHap(HapScreen* screen, const char* name, const char* folder) {
    InitDataFiles();
    // Layouts are written to the first folder they are read from.
    const std::string where = folder ? folder : LayoutFolders().front();
    return WriteHapUnder(screen, name, DataRoot(), where.c_str());
}

// The caller owns the returned screens, which are in neither the registry nor FileScreens. The
// given folder under root is tried first, then the usual ones; the result is empty when none has
// the file.
std::vector<HapScreen*> ReadLayoutApart(const char* name, const std::filesystem::path& root, const char* folder) {
    std::vector<HapScreen*> screens;
    if (!name || !IsPlainFileName(name)) {
        LogLine("layout \"%s\" is not a plain file name; it is not read", name ? name : "");
        return screens;
    }
    InitDataFiles();
    auto reader = std::make_unique<TextReader>();
    bool found = folder && reader->OpenUnder(root, name, folder, kLayoutExtension) == kResultOk;
    for (const std::string& each : LayoutFolders()) {
        if (found) break;
        found = reader->Open(name, each.c_str(), kLayoutExtension) == kResultOk;
    }
    if (!found) return screens;
    HapScreen* const saved = LayoutRegistryHead();
    // With an empty list, all that hangs from the head afterwards came from this read, and a
    // registered layout of the same name stays untouched.
    LayoutRegistryHead() = nullptr;
    {
        ScopedLayoutTables tables;
        SectionFile file(std::move(reader), 0);
        file.ReadSections();
    }
    HapScreen* read = LayoutRegistryHead();
    // The real head must be back before the loop, or LinkIntoLayoutRegistry would add to the
    // temporary list.
    LayoutRegistryHead() = saved;
    const std::vector<HapScreen*>& kept = FileScreens();
    for (HapScreen* screen = read; screen;) {
        HapScreen* next = screen->nextScreen;
        screen->nextScreen = nullptr;
        // A layout another one named while this was read is the registry's, as always.
        if (std::find(kept.begin(), kept.end(), screen) != kept.end()) {
            // Such a screen was recorded by a nested LoadHap and will be deleted by
            // DestroyLayoutScreens, so handing it to the caller would give it two owners.
            LinkIntoLayoutRegistry(screen);
        } else {
            screen->LoadLayout();
            screens.push_back(screen);
        }
        screen = next;
    }
    return screens;
}

// A null name writes the file under the screen's own hapname. The objects' obSysuse and obSyspar
// are renumbered as a side effect; the other adjustments are made on a copy of each object's
// fields.
std::int32_t WriteHapUnder(HapScreen* screen, const char* name, const std::filesystem::path& root, const char* folder) {
    if (!screen) return kResultFail;
    const std::string fileName = name ? name : StrGet(screen->hapname);
    if (!IsPlainFileName(fileName)) {
        LogLine("layout \"%s\" is not a plain file name; it is not written", fileName.c_str());
        return kResultFail;
    }
    InitDataFiles();
    TextWriter writer;
    if (writer.CreateUnder(root, fileName.c_str(), folder, kLayoutExtension) != kResultOk) return kResultFail;
    SetObjectNameWriter(kSectionHapob, OwnerNameOfObjectBeingWritten);

    SectionFile file;
    file.writer = &writer;
    file.section = kSectionHaps;
    file.recordNumber = 0;
    file.record = &screen->LayoutFields();
    file.WriteSection();

    std::vector<HapObject*> order;
    if (screen->root) NumberInPreOrder(screen->root, 0, order);
    for (HapObject* object : order) {
        writer.Write("\r\n");
        HapObjectFields fields = object->LayoutFields();
        // Whether the object waits to be drawn is no part of the layout.
        fields.obState &= ~ObState::OBS_DIRTY;
        // A list box split the flags it was read with between itself and its rows: the layout
        // gets them back whole.
        if (IsListBox(object)) fields.obFlags = static_cast<const OBLISTBOX*>(object)->LayoutFlags();
        // The "$" suffix taken off obUdefxp when the layout was read goes back on.
        StrRef suffixed;
        if (object->obUdefxp && object->udefSuffix) {
            // Values up to 9 are stored as numbers and the rest as character codes: "GOLD" with 5
            // becomes "GOLD$5", with 65 "GOLD$A". Zero means there was no suffix.
            const std::uint8_t s = object->udefSuffix;
            const char last = s <= 9 ? char('0' + s) : char(s);
            suffixed = StrDup((std::string(StrGet(object->obUdefxp)) + '$' + last).c_str());
            fields.obUdefxp = suffixed;
        }
        file.section = kSectionHapob;
        file.recordNumber = object->Type();
        file.record = &fields;
        g_objectBeingWritten = object;
        file.WriteSection();
        g_objectBeingWritten = nullptr;
        // The copy can go only now, because fields.obUdefxp pointed to it while the section was
        // written.
        StrFree(suffixed);
    }
    writer.WriteFileEnd();
    if (!writer.Close()) {
        LogLine("layout %s could not be written", fileName.c_str());
        return kResultFail;
    }
    return kResultOk;
}

// The registry is cleared and the kept list swapped out before anything is deleted, so neither
// still lists a freed screen and a second call finds none to delete. Screens from ReadLayoutApart
// are not in the list and remain their caller's to delete.
void DestroyLayoutScreens() {
    ClearLayoutRegistry();
    std::vector<HapScreen*> screens;
    screens.swap(FileScreens());
    // Roots shown in other layouts' containers leave them first, so each tree is deleted once.
    for (HapScreen* screen : screens)
        if (screen->root) screen->root->Unlink();
    for (HapScreen* screen : screens) {
        delete screen->root;
        delete screen;
    }
    DeleteUnattachedLayoutObjects();
}

}  // namespace vt
