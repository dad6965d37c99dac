#include "world/saved_game.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "world/data_schema.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/section_file.h"
#include "world/speed_level.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kOldestGameImageVersion = 200;
// A game whose victory date is set runs until then.
constexpr std::uint8_t kGameLengthUntilVictoryDate = 255;
// A loaded game is paused; the speed it resumes at is level 3.
constexpr std::uint8_t kSpeedLevelAfterLoad = 3;

static_assert(kSavedGameRegionBlockSize == std::uint64_t(kSavedGameRegionCount) * sizeof(Region));
static_assert(kSavedGameSetupOffset + kSetupBlockSize <= kSavedGameAreaSize);

// ---- Folders ----

struct SaveFolderChoice {
    std::mutex mutex;
    fs::path folder;  // empty: the default
};

SaveFolderChoice& TheSaveFolderChoice() {
    static SaveFolderChoice* choice = new SaveFolderChoice;  // used until the very end
    return *choice;
}

// ---- Layout ----

// Where the parts of a saved game lie, each checked against the file's size.
struct SavedGameLayout {
    std::uint64_t gameImageOffset = 0;
    std::uint64_t gameImageSize = 0;
    std::uint64_t mapImageOffset = 0;
    std::uint64_t mapImageSize = 0;
};

std::string Described(const char* what, std::uint64_t offset, const char* problem, std::uint64_t size) {
    char text[160];
    std::snprintf(text, sizeof text, "its %s offset %llu %s of the %llu-byte file", what,
                  static_cast<unsigned long long>(offset), problem, static_cast<unsigned long long>(size));
    return text;
}

// Why the header's offsets cannot describe a file of `size` bytes, or "" when they can. Sums are
// taken in 64 bits, so no offset wraps round to a small one.
std::string LayoutProblem(const SavedGameHeader& header, std::uint64_t size, SavedGameLayout& layout) {
    if (size < kSavedGameAreaSize) {
        char text[96];
        std::snprintf(text, sizeof text, "the file has %llu bytes, fewer than its %u-byte header area",
                      static_cast<unsigned long long>(size), kSavedGameAreaSize);
        return text;
    }
    const std::uint64_t gameImage = header.gameImageOffset;
    const std::uint64_t mapImage = header.mapImageOffset;
    const std::uint64_t regionBlock = header.regionBlockOffset;
    if (gameImage < kSavedGameAreaSize) return Described("game image", gameImage, "lies in the header area", size);
    if (gameImage >= size) return Described("game image", gameImage, "lies past the end", size);
    if (mapImage <= gameImage) return Described("map image", mapImage, "does not follow the game image", size);
    if (mapImage >= size) return Described("map image", mapImage, "lies past the end", size);
    std::uint64_t mapImageEnd = size;
    if (regionBlock != 0) {
        if (regionBlock <= mapImage)
            return Described("region block", regionBlock, "does not follow the map image", size);
        if (regionBlock + kSavedGameRegionBlockSize > size)
            return Described("region block", regionBlock, "runs past the end", size);
        mapImageEnd = regionBlock;
    }
    layout.gameImageOffset = gameImage;
    layout.gameImageSize = mapImage - gameImage;
    layout.mapImageOffset = mapImage;
    layout.mapImageSize = mapImageEnd - mapImage;
    return {};
}

SavedGameHeader HeaderOf(const std::uint8_t* bytes, std::size_t size) {
    SavedGameHeader header{};
    if (bytes && size >= sizeof header) std::memcpy(&header, bytes, sizeof header);
    return header;
}

// The setup block as the file holds it; its first two words are what make it a setup block, so
// they are always the right ones.
void CopySetupBlock(GameSetup& setup, const std::uint8_t* bytes) {
    std::memcpy(setup.Block(), bytes + kSavedGameSetupOffset, kSetupBlockSize);
    setup.WriteFirstWords();
    setup.scenarioCode[sizeof setup.scenarioCode - 1] = 0;
    setup.SettleRanges();
}

// A saved game whose game has an end date lasts until that date: the setup says so, with the
// date itself (the setup's date lies beyond the block the file keeps, and the screens show the
// length "until" it).
void KeepVictoryDateInSetup(World& world) {
    const std::uint32_t victoryDate = world.simulation.victoryDate;
    if (victoryDate == 0) return;
    world.gameSetup.gamelength = kGameLengthUntilVictoryDate;
    world.gameSetup.victoryymd.dayNumber = victoryDate;
}

void ClearSetup(World& world) {
    world.gameSetup.Reset();
    world.scenarioTexts.Clear();
}

// A file whose header cannot describe it is refused before anything is read: the World and the
// setup stay as they were, so a scenario whose cached saved game is damaged keeps what it loaded.
std::int32_t RefuseFile(const char* label, const char* why) {
    LogLine("Saved game %s rejected: %s", label, why);
    return kResultFail;
}

// A load that fails once it has begun reading leaves nothing half-read: the World is reset (and the
// setup with it when the load was to replace it). The game-image reader resets the World itself
// when it fails.
enum class WorldState : std::uint8_t { kNeedsReset, kAlreadyReset };

std::int32_t RejectLoad(World& world, std::int32_t keepSetup, const char* label, const char* why,
                        WorldState state = WorldState::kNeedsReset) {
    if (state == WorldState::kNeedsReset) world.Reset();
    if (keepSetup == 0) ClearSetup(world);
    LogLine("Saved game %s rejected: %s", label, why);
    return kResultFail;
}

// The map image's hexes name owners by slot, and only the slots up to the region count exist.
void ClearUnknownHexSlots(World& world, const char* label) {
    const std::int32_t last = world.simulation.LastRegionSlot();
    std::int64_t cleared = 0;
    for (std::int32_t i = 0; i < world.HexCount(); ++i) {
        Hex& hex = world.hexes[i];
        if (hex.ownerSlot > last) {
            hex.ownerSlot = 0;
            ++cleared;
        }
        if (hex.claimSlot > last) {
            hex.claimSlot = 0;
            ++cleared;
        }
    }
    if (cleared)
        LogLine("Saved game %s: %lld hex owner or claim slots above the region count %d were cleared", label,
                static_cast<long long>(cleared), last);
}

// What the game image does not hold (texts of the technologies, news templates, treaties and
// training rows, the localized texts) comes from the map's data set again. Best effort: a
// missing file leaves those texts empty.
void RereadDataSet(const World& world) {
    const char* field = world.mapHeader.dataSetName;
    const std::string name(field, strnlen(field, sizeof world.mapHeader.dataSetName));
    if (name.empty()) return;
    if (!IsPlainFileName(name)) {
        LogLine("Saved game: the data set \"%s\" is not a plain file name; it is not read", name.c_str());
        return;
    }
    SectionFile dataSet(name.c_str(), "INI\\", ".INI", 0, 0);
}

// Reading the images clears the selection; the saved game keeps the one its image holds, so that a
// loaded game saved again is the game that was saved. Words that do not name a hex of the loaded
// map stay cleared.
struct SavedSelection {
    HexCoord selectedHex;
    std::int32_t cursorHex = 0;
    HexCoord viewHex;
    std::int32_t viewHexIndex = 0;
};

SavedSelection SelectionIn(const std::uint8_t* image) {
    SavedSelection saved;
    std::memcpy(&saved.selectedHex, image + offsetof(Simulation, selectedHex), sizeof saved.selectedHex);
    std::memcpy(&saved.cursorHex, image + offsetof(Simulation, cursorHex), sizeof saved.cursorHex);
    std::memcpy(&saved.viewHex, image + offsetof(Simulation, viewHex), sizeof saved.viewHex);
    std::memcpy(&saved.viewHexIndex, image + offsetof(Simulation, viewHexIndex), sizeof saved.viewHexIndex);
    return saved;
}

bool NamesHexAt(const World& world, HexCoord hex, std::int32_t index) {
    const MapHeader& map = world.mapHeader;
    return hex.x < map.width && hex.y < map.height &&
           std::int64_t(hex.y) * map.width + hex.x == index && index < world.HexCount();
}

void RestoreSelection(World& world, const SavedSelection& saved) {
    Simulation& sim = world.simulation;
    if (NamesHexAt(world, saved.selectedHex, saved.cursorHex)) {
        sim.selectedHex = saved.selectedHex;
        sim.cursorHex = saved.cursorHex;
    }
    if (NamesHexAt(world, saved.viewHex, saved.viewHexIndex)) {
        sim.viewHex = saved.viewHex;
        sim.viewHexIndex = saved.viewHexIndex;
    }
}

void PauseAfterLoad(World& world) {
    ResetInterfaceModes();
    world.simulation.SetSpeed(0, true);
    TheInterface().stateWord &= ~kInterfaceResumeAfterLoad;
    SetResumeSpeedLevel(world.simulation, kSpeedLevelAfterLoad);
}

// ---- Writing ----

void BuildHeader(SavedGameHeader& header) {
    header = SavedGameHeader{};
    header.headerSize = kSavedGameHeaderSize;
    header.version = kSavedGameVersion;
    header.saveStamp.SetFromLocalTime();
    header.secondSaveStamp.SetFromLocalTime();
    header.programVersion[0] = kProgramVersionBase >> 16;
    header.programVersion[1] = kProgramMinorVersion;
    header.programVersion[2] = kProgramVersionBase & 0xFFFF;
}

void WriteArea(TextWriter& writer, const SavedGameHeader& header, const GameSetup& setup) {
    std::array<char, kSavedGameAreaSize> area{};
    std::memcpy(area.data(), &header, sizeof header);
    std::memcpy(area.data() + kSavedGameSetupOffset, setup.Block(), kSetupBlockSize);
    writer.Write(std::string_view(area.data(), area.size()));
}

// The 16 records as bytes; their texts are the World's own, so the copies carry none.
void WriteRegionBlock(TextWriter& writer, const Region* regions) {
    auto copy = std::make_unique<Region>();
    for (int i = 0; i < kSavedGameRegionCount; ++i) {
        *copy = regions[i];
        copy->regionname = StrRef();
        copy->prefixname = StrRef();
        for (StrRef& text : copy->altregionname) text = StrRef();
        writer.Write(std::string_view(reinterpret_cast<const char*>(copy.get()), sizeof(Region)));
    }
}

bool FileOffset(const TextWriter& writer, std::uint32_t& offset) {
    const std::uint64_t position = writer.Tell();
    if (position > UINT32_MAX) return false;
    offset = static_cast<std::uint32_t>(position);
    return true;
}

std::int32_t FailSave(TextWriter& writer, const fs::path& file, const char* why) {
    writer.Abandon();
    LogLine("Saved game %s not written: %s", file.filename().c_str(), why);
    return kResultFail;
}

std::string SaveNameOf(const World& world) {
    return std::string(world.saveNameBuffer, strnlen(world.saveNameBuffer, sizeof world.saveNameBuffer));
}

void CreateFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);  // an existing folder is fine, and a failure shows at the file
}

}  // namespace

// ---- Folders ----

std::optional<fs::path> SaveFolder() {
    SaveFolderChoice& choice = TheSaveFolderChoice();
    {
        std::lock_guard lock(choice.mutex);
        if (!choice.folder.empty()) return choice.folder;
    }
    const std::optional<fs::path> documents = UserFolderPath(UserFolder::kDocuments);
    if (!documents) return std::nullopt;
    return *documents / kDefaultSaveFolderName;
}

void SetSaveFolder(fs::path folder) {
    SaveFolderChoice& choice = TheSaveFolderChoice();
    std::lock_guard lock(choice.mutex);
    choice.folder = std::move(folder);
}

namespace {

struct PreparedGameFolderChoice {
    std::mutex mutex;
    fs::path folder;
};

PreparedGameFolderChoice& ThePreparedGameFolderChoice() {
    static PreparedGameFolderChoice* choice = new PreparedGameFolderChoice;  // outlives the World
    return *choice;
}

bool IsPreparedGameFolder(const char* folder) { return strcasecmp(folder, kPreparedGameFolder) == 0; }

}  // namespace

void SetPreparedGameFolder(fs::path folder) {
    PreparedGameFolderChoice& choice = ThePreparedGameFolderChoice();
    std::lock_guard lock(choice.mutex);
    choice.folder = std::move(folder);
}

fs::path PreparedGameFolderOverride() {
    PreparedGameFolderChoice& choice = ThePreparedGameFolderChoice();
    std::lock_guard lock(choice.mutex);
    return choice.folder;
}

std::optional<fs::path> BuiltPreparedGameFolder() {
    fs::path chosen = PreparedGameFolderOverride();
    if (!chosen.empty()) return chosen;
    const std::optional<fs::path> documents = UserFolderPath(UserFolder::kDocuments);
    if (!documents) return std::nullopt;
    return *documents / kBuiltPreparedGameFolderName;
}

std::int32_t World::SavePreparedGame(const char* name) {
    const std::optional<fs::path> folder = BuiltPreparedGameFolder();
    if (!folder) {
        LogLine("Prepared game not written: there is no documents folder");
        return kResultFail;
    }
    CreateFolder(*folder);
    const std::string fileName = std::string(name ? name : "") + kSavedGameExtension;
    const PathResult where = name && IsPlainFileName(name) ? ResolvePlainFileName(*folder, fileName, PathUse::kCreate)
                                                           : PathResult::Failed(PathError::kNotPlainName);
    if (!where) {
        LogLine("Prepared game \"%s\" not written: %s", fileName.c_str(), PathErrorText(where.error()));
        return kResultFail;
    }
    return WriteSavedGameFile(*this, where.path(), 0);
}

std::optional<fs::path> SavedGameFolderByName() {
    std::optional<fs::path> folder = SaveFolder();
    if (folder && IsNetworkGame()) *folder /= kMultiplayerSaveFolder;
    return folder;
}

// ---- Names ----

std::string SaveNamePart(std::string_view text) {
    std::string part(text);
    for (char& c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    return part;
}

void SetSaveName(World& world, std::string_view name) {
    const std::size_t n = std::min(name.size(), kMaxSaveNameLength);
    std::memcpy(world.saveNameBuffer, name.data(), n);
    world.saveNameBuffer[n] = 0;
}

// ---- Saving ----

std::int32_t WriteSavedGameFile(World& world, const fs::path& file, std::int32_t compact) {
    // No minute runs while the game is written; the simulation thread, already holding the lock
    // inside its minute, takes it again.
    std::lock_guard stepLock(world.Lock(WorldLock::SimulationStep));
    SavedGameHeader& header = world.savedGameHeader;
    BuildHeader(header);

    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string fileName = file.filename().string();
    TextWriter writer;
    if (writer.CreateUnder(folder, fileName.c_str(), "", "") != kResultOk) {
        LogLine("Saved game %s cannot be created in %s", fileName.c_str(), folder.c_str());
        return kResultFail;
    }
    WriteArea(writer, header, world.gameSetup);

    if (!FileOffset(writer, header.gameImageOffset)) return FailSave(writer, file, "the file grew too large");
    if (world.WriteGameFile(&writer, compact) != kResultOk)
        return FailSave(writer, file, "the game image could not be written");
    if (!FileOffset(writer, header.mapImageOffset)) return FailSave(writer, file, "the file grew too large");
    if (world.WriteMapFile(world.saveNameBuffer, &writer) != kResultOk)
        return FailSave(writer, file, "the map image could not be written");
    if (world.extraRegions) {
        if (!FileOffset(writer, header.regionBlockOffset)) return FailSave(writer, file, "the file grew too large");
        WriteRegionBlock(writer, world.extraRegions);
    }
    if (writer.Tell() > UINT32_MAX) return FailSave(writer, file, "the file grew too large");

    if (!writer.Seek(0)) return FailSave(writer, file, "its header could not be written");
    WriteArea(writer, header, world.gameSetup);
    if (!writer.Close()) {
        LogLine("Saved game %s not written: the file could not be completed", fileName.c_str());
        return kResultFail;
    }
    return kResultOk;
}

std::int32_t World::SaveGame(std::int32_t /*ignored*/, std::int32_t compact) {
    const std::optional<fs::path> saveFolder = SaveFolder();
    const std::optional<fs::path> folder = SavedGameFolderByName();
    if (!saveFolder || !folder) {
        LogLine("Saved game not written: there is no save folder");
        return kResultFail;
    }
    CreateFolder(*saveFolder);
    CreateFolder(*folder);

    // The name may carry a scenario or player name: it must stay a file of this folder.
    const std::string name = SaveNameOf(*this);
    const std::string fileName = name + kSavedGameExtension;
    const PathResult where = IsPlainFileName(name) ? ResolvePlainFileName(*folder, fileName, PathUse::kCreate)
                                                   : PathResult::Failed(PathError::kNotPlainName);
    if (!where) {
        LogLine("Saved game \"%s\" not written: %s", fileName.c_str(), PathErrorText(where.error()));
        return kResultFail;
    }
    return WriteSavedGameFile(*this, where.path(), compact);
}

// ---- Loading ----

std::uint32_t ComputeSaveId(std::uint32_t gameSeed, const Simulation& simulation) {
    const auto carried = static_cast<std::uint32_t>(TruncateToInt32(double(simulation.unnamed1336)));
    const std::uint32_t id = gameSeed + simulation.minute + simulation.lfsrState + carried;
    return id == 0 ? 1 : id;
}

std::int32_t LoadSavedGameBytes(World& world, const std::uint8_t* bytes, std::size_t size, const char* folder,
                                std::int32_t keepSetup, const char* label) {
    InitDataFiles();
    const SavedGameHeader header = HeaderOf(bytes, size);
    SavedGameLayout layout;
    if (const std::string problem = LayoutProblem(header, size, layout); !problem.empty())
        return RefuseFile(label, problem.c_str());

    world.savedGameHeader = header;
    if (keepSetup == 0) {
        ClearSetup(world);
        if (folder) world.gameSetup.savedGameFolder = StrDup(folder);
    }
    if (world.ReadGameFile(bytes + layout.gameImageOffset, layout.gameImageSize, 0) != kResultOk)
        return RejectLoad(world, keepSetup, label, "its game image could not be read", WorldState::kAlreadyReset);
    if (keepSetup == 0) {
        CopySetupBlock(world.gameSetup, bytes);
        world.gameSetup.programVersion = ProgramVersionWord();
    }
    KeepVictoryDateInSetup(world);
    if (world.simulation.version < kOldestGameImageVersion)
        return RejectLoad(world, keepSetup, label, "its game image is older than version 200");

    const MapImageView mapImage{bytes + layout.mapImageOffset, static_cast<std::size_t>(layout.mapImageSize)};
    if (world.ReadMapFile("", &mapImage) != kResultOk)
        return RejectLoad(world, keepSetup, label, "its map image could not be read");
    if (layout.gameImageSize >= sizeof(Simulation))
        RestoreSelection(world, SelectionIn(bytes + layout.gameImageOffset));
    ClearUnknownHexSlots(world, label);
    SettleHexPassRate(world.simulation, world.HexCount());
    // The 16 extra region records, when present, are checked above but not taken: nothing uses
    // them, and their bytes would bring another machine's references with them.

    world.savedGameHeader.saveId = ComputeSaveId(world.gameSetup.gameSeed, world.simulation);
    TheInterface().scenarioFamily = world.gameSetup.scenarioFamily;
    RereadDataSet(world);
    PauseAfterLoad(world);
    return kResultOk;
}

std::int32_t LoadSavedGameFile(World& world, const fs::path& file, const char* folder, std::int32_t keepSetup) {
    const std::string label = file.filename().string();
    const FileBytes loaded = ReadWholeFile(file);
    if (!loaded.bytes) {
        LogLine("Saved game %s: no data", label.c_str());
        return kResultFail;
    }
    return LoadSavedGameBytes(world, reinterpret_cast<const std::uint8_t*>(loaded.bytes.get()), loaded.size, folder,
                              keepSetup, label.c_str());
}

PathResult FindSavedGameFile(const char* name, const char* folder) {
    if (!name || !IsPlainFileName(name)) return PathResult::Failed(PathError::kNotPlainName);
    const std::string fileName = std::string(name) + kSavedGameExtension;
    if (folder && IsPreparedGameFolder(folder)) {
        // A prepared game this player's launch built comes first; then the one the data ships.
        // A folder chosen for the run is the only one looked in.
        const std::optional<fs::path> built = BuiltPreparedGameFolder();
        if (built) {
            PathResult found = ResolvePlainFileName(*built, fileName);
            if (found || !PreparedGameFolderOverride().empty()) return found;
        }
    }
    // A folder of the game's own data ("Cache\", "Tutorials\").
    if (folder) return ResolveGamePath(DataRoot(), std::string(folder) + fileName);
    if (const std::optional<fs::path> saves = SavedGameFolderByName()) return ResolvePlainFileName(*saves, fileName);
    return PathResult::Failed(PathError::kNotFound);
}

namespace {

// The latest write time of `file`, or of the files directly in the folder `file`; nullopt when
// there is nothing to read.
std::optional<fs::file_time_type> LatestWriteTime(const fs::path& file) {
    std::error_code error;
    if (!fs::is_directory(file, error)) {
        const fs::file_time_type time = fs::last_write_time(file, error);
        return error ? std::nullopt : std::optional(time);
    }
    std::optional<fs::file_time_type> latest;
    for (fs::directory_iterator it(file, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const fs::file_time_type time = it->last_write_time(kindError);
        if (!kindError && (!latest || time > *latest)) latest = time;
    }
    return latest;
}

}  // namespace

bool BuiltPreparedGameIsOutdated(const char* name, const fs::path& scenarioFile) {
    if (!name || !IsPlainFileName(name)) return false;
    const std::optional<fs::path> built = BuiltPreparedGameFolder();
    if (!built) return false;
    const PathResult game = ResolvePlainFileName(*built, std::string(name) + kSavedGameExtension);
    if (!game) return false;
    const std::optional<fs::file_time_type> builtAt = LatestWriteTime(game.path());
    if (!builtAt) return false;
    std::vector<fs::path> sources;
    if (!scenarioFile.empty()) sources.push_back(scenarioFile);
    for (const char* folder : {"INI", "MAPS"})
        if (const PathResult found = ResolveGamePath(DataRoot(), folder)) sources.push_back(found.path());
    for (const fs::path& source : sources) {
        const std::optional<fs::file_time_type> changed = LatestWriteTime(source);
        if (changed && *changed > *builtAt) return true;
    }
    return false;
}

std::int32_t World::LoadSavedGame(const char* name, const char* folder, std::int32_t keepSetup) {
    if (!name || !IsPlainFileName(name)) {
        LogLine("Saved game \"%s\" not loaded: not a plain file name", name ? name : "");
        return kResultFail;
    }
    const PathResult where = FindSavedGameFile(name, folder);
    if (!where) {
        LogLine("Saved game %s%s%s not loaded: %s", folder ? folder : "", name, kSavedGameExtension,
                PathErrorText(where.error()));
        return kResultFail;
    }
    return LoadSavedGameFile(*this, where.path(), folder, keepSetup);
}

std::int32_t LoadSavedGameDataBytes(World& world, const std::uint8_t* bytes, std::size_t size, const char* label) {
    InitDataFiles();
    const SavedGameHeader header = HeaderOf(bytes, size);
    SavedGameLayout layout;
    if (const std::string problem = LayoutProblem(header, size, layout); !problem.empty())
        return RefuseFile(label, problem.c_str());

    world.savedGameHeader = header;
    CopySetupBlock(world.gameSetup, bytes);
    if (world.ReadGameFile(bytes + layout.gameImageOffset, layout.gameImageSize, 1) != kResultOk)
        return RejectLoad(world, 1, label, "its game image could not be read", WorldState::kAlreadyReset);
    KeepVictoryDateInSetup(world);
    return kResultOk;
}

std::int32_t World::LoadSavedGameData(const char* name, std::int32_t /*ignored*/) {
    const std::optional<fs::path> saves = SavedGameFolderByName();
    const std::string fileName = std::string(name ? name : "") + kSavedGameExtension;
    const PathResult where = saves && name && IsPlainFileName(name) ? ResolvePlainFileName(*saves, fileName)
                                                                    : PathResult::Failed(PathError::kNotPlainName);
    if (!where) {
        LogLine("Saved game %s not read: %s", fileName.c_str(), PathErrorText(where.error()));
        return kResultFail;
    }
    const FileBytes loaded = ReadWholeFile(where.path());
    if (!loaded.bytes) {
        LogLine("Saved game %s: no data", fileName.c_str());
        return kResultFail;
    }
    return LoadSavedGameDataBytes(*this, reinterpret_cast<const std::uint8_t*>(loaded.bytes.get()), loaded.size,
                                  fileName.c_str());
}

// ---- The map's facility list ----

std::int32_t WriteOofFile(const char* name) {
    InitDataFiles();
    TextWriter writer;
    if (!name || writer.Create(name, "MAPS\\", ".OOF") != kResultOk) {
        LogLine("Facility list MAPS\\%s.OOF cannot be created", name ? name : "");
        return kResultFail;
    }
    WriteOofSection(writer);
    return writer.Close() ? kResultOk : kResultFail;
}

void WriteOofSection(TextWriter& writer) {
    SectionFile file;
    file.writer = &writer;
    file.section = kSectionOof;
    file.recordNumber = 0;
    file.WriteSection();
    writer.WriteFileEnd();
}

}  // namespace vt
