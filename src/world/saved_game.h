// Saved games (".SAV"): one file that holds everything needed to continue a game. A 1,024-byte
// area (the SavedGameHeader at 0, the setup block at 512), then the game image, the map image and,
// when the World carries one, the block of 16 extra region records:
//
//   0      SavedGameHeader (128 bytes), zeros
//   512    the first 168 bytes of World::gameSetup, zeros
//   1024   the game image (SavedGameHeader::gameImageOffset)
//   ...    the map image (SavedGameHeader::mapImageOffset)
//   ...    16 region records (SavedGameHeader::regionBlockOffset; 0 when there are none)
//
// World::SaveGame, World::LoadSavedGame and World::LoadSavedGameData (world.h) work by name in the
// save folder; the functions here work on an explicit file or on bytes in memory (the headless
// runner, the tests and the fuzz driver use them). Also here: the map's facility list (".OOF").
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "world/saved_game_header.h"

namespace vt {

class TextWriter;
class World;
struct Simulation;

inline constexpr std::uint32_t kSavedGameAreaSize = kSavedGameImageOffset;  // header and setup block
inline constexpr int kSavedGameRegionCount = 16;
inline constexpr std::uint64_t kSavedGameRegionBlockSize = 697664;  // 16 region records
inline constexpr const char* kSavedGameExtension = ".SAV";
// Saves and loads by name of a network game use this subfolder of the save folder.
inline constexpr const char* kMultiplayerSaveFolder = "Multiplayer";
// The save folder's default place in the documents folder.
inline constexpr const char* kDefaultSaveFolderName = "Savegame";
// SaveName: 99 characters and a NUL.
inline constexpr std::size_t kMaxSaveNameLength = 99;

// ---- Folders ----

// The folder saved games are written to and read from: the one start-up chose, else the
// documents folder's "Savegame". Nothing when there is no documents folder.
std::optional<std::filesystem::path> SaveFolder();
// Start-up's choice (an empty path returns to the default).
void SetSaveFolder(std::filesystem::path folder);
// The game folder of the prepared games that scenarios name ("Cache\\"). A launch that builds a
// scenario's world writes its prepared game into BuiltPreparedGameFolder(): the documents folder's
// "Cache", unless a folder of its own is chosen (the headless runner uses one per run, so that no
// run depends on a prepared game an older build left; an empty path returns to the default). A
// scenario's prepared game is looked for there first, then under the data root's "Cache\\"
// (the prepared games the data ships); with a folder chosen, only there.
inline constexpr const char* kPreparedGameFolder = "Cache\\";
inline constexpr const char* kBuiltPreparedGameFolderName = "Cache";
void SetPreparedGameFolder(std::filesystem::path folder);
std::filesystem::path PreparedGameFolderOverride();
std::optional<std::filesystem::path> BuiltPreparedGameFolder();
// Where saves and loads by name go: the save folder, or its "Multiplayer" subfolder while a
// network game is set up.
std::optional<std::filesystem::path> SavedGameFolderByName();
// The file of saved game `name` (a plain file name, without its extension) in `folder` (a game
// folder such as "Cache\", or null for the save folder by name), as World::LoadSavedGame reads it.
PathResult FindSavedGameFile(const char* name, const char* folder);
// True when the prepared game `name` that this player's launch built (in BuiltPreparedGameFolder)
// is older than a file it was built from: `scenarioFile`, or a file of the data's "INI\" or
// "MAPS\" folder. The data changed since the build, so the game would start from an old world
// (events, regions, map): it is not loaded, and the launch builds the world again and replaces it.
// False when there is no such game (the ones the data ships are part of the data).
bool BuiltPreparedGameIsOutdated(const char* name, const std::filesystem::path& scenarioFile);

// ---- Names ----

// A text that becomes part of a save name ("MPSAVE-%s-%u", "SAVEGAME-%s-%u"): scenario names and
// player names come from files and peers, so separators, drive colons and control characters
// become '_' and the name stays a plain file name in the save folder.
std::string SaveNamePart(std::string_view text);
// Copies `name` into World::saveNameBuffer, cut to 99 characters.
void SetSaveName(World& world, std::string_view name);

// ---- Files ----

// Writes the World as a saved game to `file`: the bytes go to a temporary file beside it, which
// replaces `file` only once it is complete, so a failed save leaves the previous one whole. Takes
// the simulation-step lock for the whole write. `compact` is passed to the game-image writer.
std::int32_t WriteSavedGameFile(World& world, const std::filesystem::path& file, std::int32_t compact);
// Loads the saved game in `file` into the World (World::LoadSavedGame's steps after the path).
// `folder` is the game folder the name was given in, kept by the setup (null: the save folder).
std::int32_t LoadSavedGameFile(World& world, const std::filesystem::path& file, const char* folder,
                               std::int32_t keepSetup);

// The same two loads from a saved game's bytes in memory. The bytes are only read, never past
// `size`. On failure the World is reset and the result is kResultFail with one log line.
std::int32_t LoadSavedGameBytes(World& world, const std::uint8_t* bytes, std::size_t size, const char* folder,
                                std::int32_t keepSetup, const char* label);
std::int32_t LoadSavedGameDataBytes(World& world, const std::uint8_t* bytes, std::size_t size, const char* label);

// The save id of a loaded game: game seed + minute + shift register + the float at offset 1336 of
// the Simulation header (truncated toward zero, low 32 bits), modulo 2^32; 0 becomes 1.
std::uint32_t ComputeSaveId(std::uint32_t gameSeed, const Simulation& simulation);

// ---- The map's facility list ----

// Writes "MAPS\" name ".OOF": the OOF section with one line per facility of World::units (its hex
// name in the line), then CR, LF and NUL. kResultFail when the file cannot be written.
std::int32_t WriteOofFile(const char* name);
// The same section and file end written into an open file; the caller closes it (Close tells
// whether every byte arrived).
void WriteOofSection(TextWriter& writer);

}  // namespace vt
