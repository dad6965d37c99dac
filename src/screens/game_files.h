// The screens' way to the game's files (saved games, the edited map, the file lists of the load
// and save panels, the player settings) and the small texts the screens format.
#pragma once

#include <cstdint>

namespace vt {

class OBLISTBOX;
struct Unit;

// What the GAMEFILE panel works on: its title, the folder and extension it lists, the buffer that
// receives the chosen name (at least kFileDialogNameChars bytes) and whether it saves or loads.
inline constexpr int kFileDialogNameChars = 100;
struct FileDialogRequest {
    const char* title = nullptr;
    const char* folder = nullptr;
    const char* extension = nullptr;
    char* target = nullptr;
    std::uint32_t saveFlag = 0;
    std::uint32_t spare = 0;
};

// The file name typed or picked in the file dialogs (kFileDialogNameChars bytes, a clicked row's
// text cut to 99 characters): the load and save panels show it and save or load under it.
char* ChosenFileName();
// "[%2d] name" for a unit group, or the default group word when it has no name; a buffer of the
// calling thread, valid until its next call.
const char* FormatGroupLabel(std::int32_t number, const char* name);
// A duration in days as the panels show it: whole days up to 730 ("1 day", "730 days"), then
// years with one decimal ("2.0 years"); at most 10 characters, in a buffer of the calling thread.
const char* FormatDuration(float days);
// Opens GAMEFILE at the pointer on the player settings files ("PlayerSet\" *.INI) in `mode`,
// saving into or loading from `nameBuffer`; 0, or a failure code when the layout is not there.
std::int32_t OpenPlayerSettingsDialog(const char* title, std::int32_t mode, char* nameBuffer, std::uint32_t saveFlag);
// Fills `list` with one text row a file of `folder` (+ `subfolder`) whose name ends in
// `extension` (any letter case): the name without the extension, translated, sorted by the shown
// text with equal texts in the order they were found; the row's user text is the file's name
// without extension, its id its place from 1. Rows can be chosen unless `readOnly` or
// `networkClient` is set. `folder` is a game folder under the data root ("SCENARIO\VESKAR\") or a
// whole path (the save folder). The number of files; 0 for an empty or missing folder.
std::int32_t FillFileList(OBLISTBOX* list, const char* folder, const char* subfolder, const char* extension,
                          std::int32_t readOnly, std::int32_t networkClient, std::int32_t unused);
// The map editor's save: the base facilities added, then the map and its facility list written
// under the lobby's name; the two results combined. Nothing outside the editor, and nothing when
// the pair it replaces cannot first be kept as BACKUPS\AUTOBACKUPS (kResultFail).
std::int32_t SaveMapFiles();
// Launches saved game `name` of `folder` (null: the save folder) through the lobby record.
std::int32_t LaunchSavedGame(const char* name, const char* folder);
// The editor's backup names: written before the map is reloaded from disk, and before the
// program closes from the editor.
inline constexpr const char* kReloadBackupName = "AUTOBACKUPL";
inline constexpr const char* kQuitBackupName = "AUTOBACKUPQ";
inline constexpr const char* kSaveBackupName = "AUTOBACKUPS";  // the pair a save replaces
// The edited map and its facility list backed up as "BACKUPS\" name ".MAPX" and ".OOF" in the
// player's documents folder (the player's undo, not game data). Only a plain file name is taken;
// a pair that cannot be written whole is logged with its file. 0, or kResultFail.
std::int32_t WriteMapBackupPair(const char* name);
// The map and facility files backed up as AUTOBACKUPQ (unless the machine turned the editor's
// backups off), the music closed and the window asked to close.
std::int32_t QuitWithBackup();
// Selects and centres the next unit (`forward`) or the previous one of the same region and class
// after `unit`, wrapping once round the unit list.
void SelectNextUnitOfType(Unit* unit, std::int32_t forward);

}  // namespace vt
