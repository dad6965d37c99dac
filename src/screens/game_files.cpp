// The file entry points behind the screens' buttons and the small texts they format. All of it
// runs on the window thread.
#include "screens/game_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "platform/fp_mode.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/user_folders.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/saved_game_loading.h"
#include "shell/app_settings.h"
#include "shell/game_launch.h"
#include "shell/game_options.h"
#include "shell/lobby_settings.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "shell/window_messages.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/saved_game.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace vt {

namespace {

constexpr std::size_t kDurationChars = 10;
constexpr float kDayInYears = 0.002739726f;  // 1 / 365
constexpr std::int32_t kDaysShownAsDays = 730;
constexpr const char* kPlayerSettingsFolder = "PlayerSet\\";
constexpr const char* kPlayerSettingsExtension = ".INI";
constexpr const char* kMapBackupFolder = "BACKUPS";

bool EndsWithIgnoringCase(const std::string& name, const char* extension) {
    const std::size_t n = std::strlen(extension);
    if (name.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char a = static_cast<unsigned char>(name[name.size() - n + i]);
        const unsigned char b = static_cast<unsigned char>(extension[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

// The folder a file list reads: a whole path as it is, a game folder resolved under the data
// root; then the subfolder inside it. Nothing when a part is missing.
std::optional<fs::path> ListedFolder(const char* folder, const char* subfolder) {
    const std::string base = folder ? folder : "";
    fs::path where;
    if (!base.empty() && (base.front() == '/')) {
        where = base;
    } else if (base.empty()) {
        where = DataRoot();
    } else {
        const PathResult found = ResolveGamePath(DataRoot(), base);
        if (!found) return std::nullopt;
        where = found.path();
    }
    if (subfolder && *subfolder) {
        const PathResult inside = ResolveGamePath(where, subfolder);
        if (!inside) return std::nullopt;
        where = inside.path();
    }
    return where;
}

// The map and its facility list written as `name` (in MAPS\); the two results combined.
std::int32_t WriteMapAndFacilities(World& world, const char* name) {
    return world.WriteMapFile(name, nullptr) | WriteOofFile(name);
}

// The map pair a save is about to replace, copied as it lies into the backups (BACKUPS\AUTOBACKUPS),
// so that the files the scenario loaded stay at hand whatever the save writes. False (and the save
// refused) when a file there cannot be kept.
bool KeepReplacedMapPair(const char* name) {
    const std::optional<fs::path> documents = EnsureUserFolder(UserFolder::kDocuments);
    for (const char* extension : {".MAPX", ".OOF"}) {
        const PathResult replaced = ResolveGamePath(DataRoot(), std::string("MAPS\\") + name + extension);
        if (!replaced) continue;  // nothing to replace
        std::error_code error;
        if (documents && !ResolveGamePath(*documents, kMapBackupFolder))
            fs::create_directory(*documents / kMapBackupFolder, error);
        const PathResult backup =
            documents ? ResolveGamePath(*documents, std::string(kMapBackupFolder) + "\\" + kSaveBackupName + extension,
                                        PathUse::kCreate)
                      : PathResult::Failed(PathError{});
        if (!backup || !fs::copy_file(replaced.path(), backup.path(), fs::copy_options::overwrite_existing, error)) {
            LogLine("Map editor: MAPS\\%s%s is not replaced: it could not be kept as BACKUPS\\%s%s", name, extension,
                    kSaveBackupName, extension);
            return false;
        }
    }
    return true;
}

}  // namespace

const char* FormatGroupLabel(std::int32_t number, const char* name) {
    thread_local char label[128];
    std::snprintf(label, sizeof label, "[%2d] %s", number, name ? name : LocalizedTextOrEmpty("expwords", 0));
    return label;
}

char* ChosenFileName() {
    static char name[kFileDialogNameChars] = {};
    return name;
}

const char* FormatDuration(float days) {
    thread_local char text[kDurationChars + 1];
    const float rounded = days + 0.99f;
    // Compared before the conversion: a figure too large for an integer is shown in years.
    if (!(rounded < float(kDaysShownAsDays + 1))) {
        const float years = days * kDayInYears;
        // The decimal is rounded to the nearest, whatever mode the window thread rounds in.
        const ScopedRoundToNearest rounding;
        std::snprintf(text, sizeof text, "%2.1f %s", double(years), LocalizedTextOrEmpty("dateyears", 1));
        return text;
    }
    const std::int32_t n = std::max(static_cast<std::int32_t>(rounded), 1);
    std::snprintf(text, sizeof text, "%d %s", n, LocalizedTextOrEmpty("datedays", n == 1 ? 0 : 1));
    return text;
}

std::int32_t OpenPlayerSettingsDialog(const char* title, std::int32_t mode, char* nameBuffer, std::uint32_t saveFlag) {
    FileDialogRequest& request = TheInterface().fileDialogRequest;
    request.title = title;
    request.folder = kPlayerSettingsFolder;
    request.extension = kPlayerSettingsExtension;
    request.target = nameBuffer;
    request.saveFlag = saveFlag;
    request.spare = 0;
    const GameUi& ui = TheGameUi();
    return OpenHapAt("GAMEFILE", mode, ui.mouseX, ui.mouseY, 0x7fffffff, 0) ? kResultOk : kResultFail;
}

std::int32_t FillFileList(OBLISTBOX* list, const char* folder, const char* subfolder, const char* extension,
                          std::int32_t readOnly, std::int32_t networkClient, std::int32_t /*unused*/) {
    if (!extension) extension = "";
    const std::optional<fs::path> where = ListedFolder(folder, subfolder);
    if (!where) return 0;
    struct Listed {
        std::string name;  // without the extension
        std::string shown;
    };
    std::vector<Listed> files;
    std::error_code error;
    for (fs::directory_iterator it(*where, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const std::string file = it->path().filename().string();
        if (!EndsWithIgnoringCase(file, extension)) continue;
        std::string name = file.substr(0, file.size() - std::strlen(extension));
        std::string shown = TranslateGuiText(name.c_str());
        files.push_back({std::move(name), std::move(shown)});
    }
    std::stable_sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) {
        return std::strcmp(a.shown.c_str(), b.shown.c_str()) < 0;
    });
    if (list) {
        const bool selectable = readOnly == 0 && networkClient == 0;
        std::int32_t id = 1;
        for (const Listed& f : files)
            list->AddTextRow(f.shown.c_str(), id++, 0, 0, false, true, selectable,
                             f.name.c_str());
    }
    return std::int32_t(files.size());
}

std::int32_t World::LoadScenarioFile(const char* name, std::uint32_t directiveFlags, std::int32_t useFileSetup) {
    const std::int32_t result = LoadScenario(name, 0, directiveFlags, useFileSetup);
    if (GameUiMode() != kGameUiMapEditor) return result;
    if (result >= 0) FinishLoad(0);
    // The editor shows the whole map, loaded or not.
    gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    return result;
}

std::int32_t SaveMapFiles() {
    World& world = TheWorld();
    // Only the editor holds a map as the scenario stores it: a running game's owners, units and
    // facilities written over the scenario's files would leave a map its scenario cannot start.
    if (GameUiMode() != kGameUiMapEditor) {
        LogLine("Map editor: the map is saved only in the editor");
        return kResultFail;
    }
    const char* name = world.lobbySettings.scenarioName;
    if (!IsPlainFileName(name)) {
        LogLine("The map is not saved: \"%s\" is not a plain file name", name);
        return kResultFail;
    }
    if (!KeepReplacedMapPair(name)) return kResultFail;
    EnsureBaseFacilities();
    return WriteMapAndFacilities(world, name);
}

std::int32_t WriteMapBackupPair(const char* name) {
    if (!IsPlainFileName(name)) {
        LogLine("Map editor: no backup under \"%s\": not a plain file name", name ? name : "");
        return kResultFail;
    }
    const std::optional<fs::path> documents = EnsureUserFolder(UserFolder::kDocuments);
    if (!documents) {
        LogLine("Map editor: no documents folder for the backup %s", name);
        return kResultFail;
    }
    // The backups are the player's undo, kept with what the player makes, never among the game's data.
    if (!ResolveGamePath(*documents, kMapBackupFolder)) {
        std::error_code error;
        fs::create_directory(*documents / kMapBackupFolder, error);
    }
    World& world = TheWorld();
    TextWriter map;
    bool written = map.CreateUnder(*documents, name, "BACKUPS\\", ".MAPX") == kResultOk;
    if (written && world.WriteMapFile(name, &map) != kResultOk) {
        map.Abandon();
        written = false;
    }
    if (!written || !map.Close()) {
        LogLine("Map editor: the backup BACKUPS\\%s.MAPX could not be written", name);
        return kResultFail;
    }
    TextWriter facilities;
    if (facilities.CreateUnder(*documents, name, "BACKUPS\\", ".OOF") != kResultOk) {
        LogLine("Map editor: the backup BACKUPS\\%s.OOF could not be written", name);
        return kResultFail;
    }
    WriteOofSection(facilities);
    if (!facilities.Close()) {
        LogLine("Map editor: the backup BACKUPS\\%s.OOF could not be written", name);
        return kResultFail;
    }
    return kResultOk;
}

std::int32_t LoadSavedGame(const char* name, const char* folder) {
    // The request is checked before a running game is given up for it.
    if (!name || !*name) return kResultFail;
    char copy[kMaxSaveNameLength + 1];
    std::snprintf(copy, sizeof copy, "%s", name);
    if (const PathResult file = FindSavedGameFile(copy, folder); !file) {
        LogLine("Saved game %s not loaded: %s", copy, PathErrorText(file.error()));
        return kResultFail;
    }
    if (GameUiMode() == kGameUiRunning) {
        ResetInterfaceModes();
        TheWorld().simulation.SetSpeed(0, true);
        TheGameUi().StopGame();
        ReleaseScenarioData();
        TheOptions().Save(TheAppSettings().optionsFile);
    }
    return TheWorld().LoadSavedGame(copy, folder, 0);
}

std::int32_t LaunchSavedGame(const char* name, const char* folder) {
    LobbySettings& lobby = TheWorld().lobbySettings;
    lobby.flags |= LobbySettings::savedGameFlag;
    std::snprintf(lobby.scenarioName, sizeof lobby.scenarioName, "%s", name ? name : "");
    LaunchGame(folder);
    return kResultOk;
}

std::int32_t QuitWithBackup() {
    // A backup that fails does not keep the editor open: it says so in the log.
    if (!TheAppSettings().Has(AppSettings::SettingFlag::MapeditNoAutoBackup)) WriteMapBackupPair(kQuitBackupName);
    TheSoundManager().CloseStream();
    PostWindowMessage(kWmClose, 0, 0);
    return kResultOk;
}

void InterfaceState::SelectHexPacked(std::uint32_t packedHex) {
    const std::int16_t x = static_cast<std::int16_t>(packedHex & 0xFFFF);
    TheWorld().simulation.SelectHex(std::uint16_t(x), std::uint16_t(packedHex >> 16));
}

void InterfaceState::PickFacilityOfKind(std::uint8_t kind) {
    const World& world = TheWorld();
    Unit* found = nullptr;
    if (selectedHex) {
        for (Unit* u = FirstUnitOnHex(world, *selectedHex); u; u = NextUnitOnHex(*u)) {
            if (IsLiveFacility(*u) && u->facilitySlot == kind) {
                found = u;
                break;
            }
        }
    }
    pickedClass = found ? UnitClassOf(*found) : nullptr;
    pickedSlot = kind;
    pickedUnit = found ? UnitInterfaceWord(found) : 0;
}

void SelectNextUnitOfType(Unit* unit, std::int32_t forward) {
    if (!unit) return;
    World& world = TheWorld();
    constexpr std::uint32_t kCityComplex = UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;
    const UnitClass* own = UnitClassOf(*unit);
    const bool anyCityComplex = own && (own->classFlags2 & kCityComplex) == kCityComplex;
    auto matches = [&](const Unit& u) {
        if ((u.unitFlags & kUnitDestroyed) || u.classId == 0 || u.ownerSlot != unit->ownerSlot) return false;
        if (u.x == 0 && u.y == 0) return false;
        if (u.classId == unit->classId) return true;
        const UnitClass* c = anyCityComplex ? UnitClassOf(u) : nullptr;
        return c && (c->classFlags2 & kCityComplex) == kCityComplex;
    };
    auto step = [&](Unit* u) { return forward ? IntrusiveList<Unit>::Next(u) : IntrusiveList<Unit>::Prev(u); };
    bool wrapped = false;
    for (Unit* u = step(unit);; u = step(u)) {
        if (u == nullptr) {
            if (wrapped) return;
            wrapped = true;
            u = forward ? world.units.Head() : world.units.Tail();
            if (u == nullptr) return;
        }
        if (u == unit) return;
        if (!matches(*u)) continue;
        std::int32_t x = u->x;
        std::int32_t y = u->y;
        // A carried unit at (0, 0) is shown at its carrier's hex (a match is never at (0, 0), so
        // this keeps the rule for the day the match allows it).
        if (x == 0 && y == 0) {
            if (const Unit* carrier = u->carrier.get(); carrier && carrier->x != 0) {
                x = carrier->x;
                y = carrier->y;
            }
        }
        world.simulation.SelectHex(std::uint16_t(x), std::uint16_t(y));
        MapView::CenterOnHex(std::uint32_t(std::uint16_t(x)) | std::uint32_t(std::uint16_t(y)) << 16);
        if (u->unitFlags & kUnitFacility) TheInterface().PickFacilityOfKind(u->facilitySlot);
        return;
    }
}

}  // namespace vt
