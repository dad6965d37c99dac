// The launch from the lobby: the chosen saved game or scenario loaded, a world built for the
// first time completed (region groups merged, a first day simulated, home bases found) and saved
// as its prepared game, the regions handed to their players, the game started and the lobby
// choices applied.
#include "shell/game_launch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/saved_game_loading.h"
#include "shell/application.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/network_game.h"
#include "shell/sound.h"
#include "sim/chat.h"
#include "sim/game_start.h"
#include "sim/hex_weather.h"
#include "sim/population_spread.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "sim/visibility.h"
#include "world/hex_levels.h"
#include "world/finish_load.h"
#include "world/localized_text.h"
#include "world/saved_game.h"
#include "world/scenario_loader.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kLobbyJoinedPhrase = 36;
constexpr std::uint32_t kHomeBaseKinds = 3;
constexpr std::uint32_t kEveryRegionMask = 0xFFFFFFFFu;
constexpr std::size_t kMapLoadNameChars = 19;
// The scenario family whose games start without the help highlights.
constexpr std::uint8_t kTutorialFamilyWithoutHighlights = 3;
constexpr std::uint32_t kFirstHelpFlag = 0x1;

LaunchServices* g_services = nullptr;
LaunchReport g_report;


// Every record of slots 0..regionCount in play or the world organisation's.
template <class Visit>
void ForEachStartedRegion(World& world, Visit visit) {
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (region && region->regionType != kRegionEmpty && region->regionType != kRegionDefunct) visit(*region);
    }
}

// The record a region id names, or null (id outside the table, or no record).
Region* RecordOfId(World& world, std::uint32_t id) {
    if (id >= std::uint32_t(kRegionIdCount)) return nullptr;
    const std::uint16_t index = world.gameSetup.regionIndexById[id];
    if (index == 0 || index >= kRegionTableSize) return nullptr;
    return world.regionsByIndex[index];
}

// The localized texts of a game: the language's LocalText file, when there is one.
void ReadLocalizedGameTexts() {
    const std::string folder = "Localize\\" + LanguageFolder() + "\\";
    SectionFile texts("LocalText", folder.c_str(), ".CSV", 0, 0);  // a missing file is no error here
}

// The world the lobby chose. 1 when it came with a game image, 0 when it was built
// from its files, negative on failure.
std::int32_t LoadChosenWorld(World& world, const char* savedGameFolder) {
    LobbySettings& lobby = world.lobbySettings;
    lobby.scenarioName[kLobbyScenarioNameSize - 1] = '\0';
    const char* name = lobby.scenarioName;
    if (!IsPlainFileName(name)) {
        LogLine("The launch refused \"%s\": not a plain file name", name);
        return kResultFail;
    }
    if (lobby.flags & LobbySettings::savedGameFlag) {
        g_report.savedGame = true;
        if (TheLaunchServices().LoadSavedGame(name, savedGameFolder) < 0) return kResultFail;
        return 1;
    }
    GameSetup& setup = world.gameSetup;
    Simulation& sim = world.simulation;
    setup.buildFlags &= ~GameSetup::BuildFlag::builtFromFiles;
    setup.scenarioFamily = std::uint8_t(TheInterface().scenarioFamily);
    const std::int32_t localSlot = sim.localSlot;
    world.Reset();
    std::int32_t result = world.LoadScenarioFile(name, kScenarioFlagsGameLaunch, 0);
    std::int32_t hasGameImage = 1;
    if (!world.hexes || !world.RegionAtSlot(0)) {
        // No prepared game: the world is built from the scenario's map and data files.
        // Through the same reader as above: in the map editor it finishes the load and shows the
        // whole map.
        world.Reset();
        result = world.LoadScenarioFile(name, kScenarioFlagsMapEditor, 0);
        setup.buildFlags |= GameSetup::BuildFlag::builtFromFiles;
        hasGameImage = 0;
    }
    sim.localSlot = localSlot;
    if (!world.hexes || !world.RegionAtSlot(0) || result < 0) return kResultFail;
    if (const char* include = StrGet(setup.inclfile); *include) {
        std::memset(world.mapHeader.dataSetName, 0, sizeof world.mapHeader.dataSetName);
        std::strncpy(world.mapHeader.dataSetName, include, kMapLoadNameChars);
    }
    return hasGameImage;
}

void SetAllianceLeaders(World& world) {
    Simulation& sim = world.simulation;
    const GameSetup& setup = world.gameSetup;
    auto slotOf = [&](std::uint16_t id, std::uint16_t fallback) -> std::uint8_t {
        const Region* region = world.FindRegionById(id != 0 ? id : fallback);
        return region ? std::uint8_t(region->slotIndex) : 0;
    };
    if (sim.alliesLeaderSlot == 0) sim.alliesLeaderSlot = slotOf(setup.regionallies, kDefaultAlliesLeaderId);
    if (sim.axisLeaderSlot == 0) sim.axisLeaderSlot = slotOf(setup.regionaxis, kDefaultAxisLeaderId);
}

void ColourAllianceLeaders(World& world) {
    const Simulation& sim = world.simulation;
    if (sim.alliesLeaderSlot != 0)
        if (Region* allies = world.RegionAtSlot(sim.alliesLeaderSlot); allies && allies->regioncolor == 0)
            allies->regioncolor = kDefaultAlliesColour;
    if (sim.axisLeaderSlot != 0)
        if (Region* axis = world.RegionAtSlot(sim.axisLeaderSlot); axis && axis->regioncolor == 0)
            axis->regioncolor = kDefaultAxisColour;
}

// One complete first day of a world built from its files, with the fog of war off.
void SimulateFirstDay(World& world) {
    Simulation& sim = world.simulation;
    GameSetup& setup = world.gameSetup;
    const std::uint32_t fogOfWar = setup.ruleFlags & GameSetup::RuleFlag::fogofwar;
    setup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;

    ComputeHexLevels(1);  // road mode: the cities' levels along the roads shape the first scan
    sim.DailyHexScan();
    ForEachStartedRegion(world, [](Region& region) {
        region.mapPopulation = region.mapPopulationToday;
        region.population = region.refpopulation - region.mapPopulationToday;
        region.hexWeightSum = 0.0f;
    });
    DistributePopulationToHexes();
    ComputeHexLevels(0);
    sim.InitWeatherFronts();
    sim.CreateInitialDebt();
    sim.DailyUpdate();
    sim.EndOfDay(0);
    ForEachStartedRegion(world, [](Region& region) { region.CopyDayStartFigures(); });
    SetFirstBuildHomeBases(world);

    setup.ruleFlags |= fogOfWar;
}

// The prepared game of a first build is saved where the scenario's next launch looks for it.
bool SavePreparedGame(World& world) {
    world.gameSetup.buildFlags &= ~GameSetup::BuildFlag::builtFromFiles;
    const char* scenario = world.lobbySettings.scenarioName;
    const std::string name = kPreparedGamePrefix + SaveNamePart(scenario);
    if (TheLaunchServices().SavePreparedGame(name.c_str()) == kResultOk) return true;
    LogLine("The prepared game \"%s\" could not be saved", name.c_str());
    return false;
}

// A launch that cannot go on: the game it began ends, and the player is told why where the
// launch began (the lobby), and in the log.
void Fail(const char* why) {
    g_report.failure = why;
    const LobbySettings& lobby = TheWorld().lobbySettings;
    const std::string name = lobby.scenarioName;
    const bool savedGame = (lobby.flags & LobbySettings::savedGameFlag) != 0;
    LogLine("The launch of \"%s\" failed: %s", name.c_str(), why);
    TheLaunchServices().EndGame(0);
    TheLaunchServices().ReportLaunchFailure(name.c_str(), why, savedGame);
}

}  // namespace

LobbyChoices& TheLobbyChoices() {
    static LobbyChoices choices;
    return choices;
}

const LaunchReport& LastLaunchReport() { return g_report; }

namespace {

// The launch after the load, on a world loaded and finished. A first build ends in the menu
// after saving its prepared game unless `playFirstBuild` (a world built in memory by a tool).
void LaunchFinished(World& world, std::int32_t hasGameImage, bool playFirstBuild) {
    Simulation& sim = world.simulation;
    GameSetup& setup = world.gameSetup;
    const bool network = IsNetworkGame();
    const bool firstBuild = hasGameImage == 0;
    AssignRegionControl(world);
    if (!network) {
        const Region* local = world.RegionAtSlot(sim.localSlot);
        TheLaunchServices().ResetSlotTable(local ? local->playerSlotIndex : 0);
    } else {
        const std::uint32_t player = TheNetStage().localSlot;
        if (player < std::uint32_t(kPlayerSlots)) sim.localSlot = world.playerSlots[player].regionSlot;
        // The leaders remembered by the received-command rule belong to one game.
        TheNetStage().ResetRegionLeaders();
    }
    world.localRegion = world.RegionAtSlot(sim.localSlot);
    world.viewedRegion = world.localRegion;
    SetAllianceLeaders(world);
    RebuildNewsHexMarkers();

    const bool resumeSavedGame = (world.lobbySettings.flags & LobbySettings::savedGameFlag) != 0;
    g_report.branch = firstBuild ? 'A' : (resumeSavedGame ? 'C' : 'B');
    TheGameUi().StartGame(hasGameImage, resumeSavedGame ? 1 : 0);

    ColourAllianceLeaders(world);
    if (setup.scenarioFamily == kTutorialFamilyWithoutHighlights)
        TheOptions().miscFlags &= ~(Options::MiscFlag::bnohelphighlight | kFirstHelpFlag);
    if (firstBuild) {
        SimulateFirstDay(world);
    } else {
        TheLaunchServices().StepMailSelection(0);
        TheLaunchServices().StepMailSelection(1);
    }
    if (setup.ruleFlags & GameSetup::RuleFlag::fogofwar) BuildLocalVisibilityMap();
    if (!WeatherFrontsPlaced(sim)) {
        sim.InitWeatherFronts();
        sim.UpdateHexWeather();
    }
    if ((setup.buildFlags & GameSetup::BuildFlag::builtFromFiles) && !playFirstBuild) {
        if (!SavePreparedGame(world)) return Fail("its prepared game could not be saved");
        g_report.preparedSaved = true;
        return;
    }

    SetGameLaunching(false);
    if (world.localRegion) TheLobbyChoices().govtype = world.localRegion->govtype;
    ApplyLobbyChoices(hasGameImage);
    TheGameStartServices().CenterMapOnHex(sim.selectedHex.Packed());
    g_report.started = true;
}

}  // namespace

namespace {

void LaunchOnce(const char* savedGameFolder) {
    World& world = TheWorld();
    GameSetup& setup = world.gameSetup;
    g_report = LaunchReport{};
    SetGameLaunching(true);
    // The lockstep gate waits for minute m − (delay − 2): below 3 minutes it would never hold a
    // machine back (or never let one go). The delay is the host's, so every machine refuses alike.
    if (IsNetworkGame() && setup.commandDelay < kMinNetworkCommandDelay) {
        LogLine("A network game needs a command delay of at least %u minutes, not %u", kMinNetworkCommandDelay,
                setup.commandDelay);
        TheNetStage().AddLocalChatLine(kShortCommandDelayNotice);
        return Fail("its command delay is below 3 minutes");
    }
    if (IsNetworkGame()) TheLaunchServices().StartNetworkGame();

    const std::int32_t hasGameImage = LoadChosenWorld(world, savedGameFolder);
    if (hasGameImage < 0)
        return Fail(world.lobbySettings.flags & LobbySettings::savedGameFlag ? "the saved game could not be loaded"
                                                                             : "the scenario could not be loaded");
    g_report.loaded = true;
    g_report.builtFromFiles = hasGameImage == 0;
    if (hasGameImage) setup.ruleFlags |= GameSetup::RuleFlag::cameWithGameImage;
    else setup.ruleFlags &= ~GameSetup::RuleFlag::cameWithGameImage;

    ReadLocalizedGameTexts();
    const bool firstBuild = hasGameImage == 0;
    if (firstBuild) {
        MergeFlaggedRegions(world);
        world.simulation.sphereLeaderCount = setup.spherenn;
    }
    // A world that lost a whole table to a damaged file loads without complaint but cannot be
    // played (the editor may work on a map that has none yet).
    if (GameUiMode() != kGameUiMapEditor) {
        if (const char* missing = MissingGameTable(world)) {
            LogLine("The launch refused \"%s\": it has %s", world.lobbySettings.scenarioName, missing);
            g_report.loaded = false;
            g_report.missing = missing;
            return Fail("its world lacks a whole table");
        }
    }
    world.FinishLoad(firstBuild ? 1 : 0);
    LaunchFinished(world, hasGameImage, false);
}

}  // namespace

void LaunchGame(const char* savedGameFolder) {
    World& world = TheWorld();
    // What the lobby chose, for the game played from a prepared game built now.
    const std::uint32_t lobbyMode = TheInterface().gameMode;
    const std::int32_t chosenSlot = world.simulation.localSlot;
    LaunchOnce(savedGameFolder);
    if (!g_report.preparedSaved) return;
    // The world was built from its files and saved as the scenario's prepared game: the game is
    // played from that, as a later launch that finds it plays it. The build's threads stop first.
    TheGameThreadStarter().StopAll();
    SetGameUiMode(kGameUiMenus);
    TheLaunchServices().PreparedGameBuilt();
    TheInterface().gameMode = lobbyMode;
    world.simulation.localSlot = chosenSlot;
    LaunchOnce(savedGameFolder);
    g_report.builtFromFiles = true;
    if (g_report.preparedSaved) {
        // The prepared game just saved was not found, or not read: the world was built again.
        g_report.started = false;
        Fail("its prepared game could not be read back");
    }
}

void PlayWorldBuiltInMemory() {
    World& world = TheWorld();
    g_report = LaunchReport{};
    g_report.loaded = true;
    SetGameLaunching(true);
    world.gameSetup.ruleFlags &= ~GameSetup::RuleFlag::cameWithGameImage;
    LaunchFinished(world, 0, true);
}

// ---- Region groups ----

namespace {

struct MergeState {
    std::vector<bool> onPath = std::vector<bool>(kRegionIdCount, false);
    std::vector<bool> absorbed = std::vector<bool>(kRegionIdCount, false);
};

// Merges one region's included groups into it, innermost first; `state` carries the ids on the
// current path (a cycle in the data is skipped) and those already absorbed over the whole pass.
void MergeRegionGroup(World& world, std::uint16_t id, MergeState& state) {
    Region* head = RecordOfId(world, id);
    if (!head) return;
    state.onPath[id] = true;
    GameSetup& setup = world.gameSetup;
    for (std::uint16_t& entry : head->subRegionIds) {
        const std::uint16_t member = entry;
        if (member == 0 || member == id) continue;
        entry = 0;
        // Each refusal keeps the data's fault from pouring one record's figures into another.
        if (member >= kRegionIdCount) {
            LogLine("Region %u includes region id %u, outside the id table; skipped", unsigned(id), unsigned(member));
            continue;
        }
        if (state.onPath[member]) {
            LogLine("Region %u includes region %u, which includes it in turn; skipped", unsigned(id), unsigned(member));
            continue;
        }
        if (state.absorbed[member]) {
            LogLine("Region %u includes region %u, already merged; skipped", unsigned(id), unsigned(member));
            continue;
        }
        if (!RecordOfId(world, member)) {
            LogLine("Region %u includes region %u, which has no record; skipped", unsigned(id), unsigned(member));
            continue;
        }
        MergeRegionGroup(world, member, state);
        Region* part = RecordOfId(world, member);
        TheLaunchServices().AbsorbFigures(*head, *part);
        state.absorbed[member] = true;
        if (part->regionFlags & kRegionKeep) part->parentregion = std::int16_t(head->regionId);
        else setup.regionIndexById[member] = setup.regionIndexById[id];
    }
    state.onPath[id] = false;
    setup.regionPresentById[id] = 1;
}

}  // namespace

void MergeFlaggedRegions(World& world) {
    MergeState state;
    for (std::uint32_t id = 0; id < std::uint32_t(kRegionIdCount); ++id)
        if (world.gameSetup.regionPresentById[id] != 0 && !state.absorbed[id]) MergeRegionGroup(world, std::uint16_t(id), state);
    world.AssignRegionSlots();
}

void SetFirstBuildHomeBases(World& world) {
    ForEachStartedRegion(world, [](Region& region) {
        for (std::uint32_t kind = 0; kind < kHomeBaseKinds; ++kind) {
            if (region.confirmedState.homeBases[kind] != 0) continue;
            const std::uint32_t base = region.SearchHomeBase(kind, true);
            region.confirmedState.homeBases[kind] = base;
            region.pendingState.homeBases[kind] = base;
        }
    });
}

// ---- The lobby choices ----

namespace {

void SendLobbyChoices(World& world, std::int32_t hasGameImage) {
    Simulation& sim = world.simulation;
    const std::uint32_t player = TheNetStage().localSlot;
    const char* phrase = LocalizedText("localphrases", kLobbyJoinedPhrase);
    ChatLine* line = NewRecord<ChatLine>(player, kEveryRegionMask, phrase ? phrase : "");
    line->Send();
    ChatLine::Destroy(line);
    world.SendDataIdentity(hasGameImage);

    const std::int32_t last = std::min(sim.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 0; slot <= last; ++slot) {
        const LobbyChoice& choice = world.lobbyChoices[slot];
        Region* region = world.RegionAtSlot(slot);
        if (choice.governmentType == 0 || !region) continue;
        region->govtype = choice.governmentType;
        region->politic = choice.politicalPosition;
        region->rulingParty = choice.regionByte128;
        region->lobbyWord = choice.regionWord12;
    }
    if (sim.localSlot < 0 || sim.localSlot >= kRegionSlots) return;
    LobbyChoice& mine = world.lobbyChoices[sim.localSlot];
    if (const Region* local = world.localRegion) {
        mine.governmentType = local->govtype;
        mine.regionByte128 = local->rulingParty;
        mine.politicalPosition = local->politic;
        mine.regionWord12 = local->lobbyWord;
    }
    SystemMessage choices(SYS_LOBBY_CHOICES, &mine, sizeof mine);
    SystemMessage::Send(&choices, 0);
    choices.FreePayload();
    SystemMessage* ack = NewRecord<SystemMessage>(SYS_ACK_MINUTE);
    ack->value = sim.minute;
    SystemMessage::Post(ack, true);
    TheLaunchServices().OpenWaitPanel();
}

}  // namespace

void ApplyLobbyChoices(std::int32_t hasGameImage) {
    World& world = TheWorld();
    SetGameUiMode(kGameUiRunning);
    TheApplication().phase = 1;
    if (TheGameUi().skinNumber != world.gameSetup.mapgui) {
        TheGameUi().skinNumber = world.gameSetup.mapgui;
        TheLaunchServices().LoadInterfaceGraphics(world.gameSetup.mapgui);
    }
    TheLaunchServices().ShowGameScreens();
    LobbyChoices& choices = TheLobbyChoices();
    if (Region* local = world.localRegion) {
        local->lobbyWord = choices.lobbyWord;
        local->politic = choices.politic;
        local->rulingParty = std::uint8_t(PoliticSide(local->politic));
        if (!IsNetworkGame() && choices.govtype != local->govtype) {
            // A government chosen in the lobby costs world opinion unless the region favours it.
            const float affinity = choices.govtype < std::size(local->govSupport) ? local->govSupport[choices.govtype] : 0.0f;
            const float x = 0.2f * std::max(0.75f - affinity, 0.0f);
            if (x > 0.0f) {
                local->SpreadWorldOpinion(-x, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, -0.5f);
                local->SpreadWorldOpinion(0.5f * x, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
            }
            local->govtype = choices.govtype;
        }
    }
    world.simulation.BeginPlay(0, 0);
    if (IsNetworkGame()) SendLobbyChoices(world, hasGameImage);
}

bool NetworkPlayMayBegin() {
    if (!AllLobbyChoicesArrived()) return false;
    CloseLobbyChoices();
    return true;
}

// ---- The services ----

std::int32_t LaunchServices::LoadGameGraphics() { return TheGameUi().LoadGameGraphics(); }
void LaunchServices::ShowGameScreens() { TheGameUi().ShowGameScreens(); }
void LaunchServices::EndGame(std::int32_t how) { TheGameUi().EndGame(how); }
std::int32_t LaunchServices::LoadSavedGame(const char* name, const char* folder) { return vt::LoadSavedGame(name, folder); }
std::int32_t LaunchServices::SaveGameAs(const char* name) {
    World& world = TheWorld();
    SetSaveName(world, name);
    return world.SaveGame(0, 0);
}
std::int32_t LaunchServices::SavePreparedGame(const char* name) { return TheWorld().SavePreparedGame(name); }
void LaunchServices::PreparedGameBuilt() {}
void LaunchServices::ReportLaunchFailure(const char* name, const char* why, bool savedGame) {
    // A network game's players read the chat line of the refusal; the session keeps its lobby.
    if (IsNetworkGame()) return;
    TheGameUi().ShowLaunchFailure(name, why, !savedGame);
}
void LaunchServices::StartNetworkGame() { TheNetStage().StartGame(); }
void LaunchServices::ResetSlotTable(std::uint32_t playerSlot) { TheNetStage().ResetSlotTable(playerSlot); }
void LaunchServices::LoadInterfaceGraphics(std::int32_t) { TheGameUi().LoadInterfaceGraphics(); }
void LaunchServices::StepMailSelection(std::int32_t which) { vt::StepMailSelection(0, 1, which); }
void LaunchServices::OpenWaitPanel() { OpenHapAt("MULTIWAIT1", 0x7fffffff, -1, -1, 0x7fffffff, 0); }
HapScreen* LaunchServices::FindLayout(const char* name) { return FindHap(name); }
void LaunchServices::StartRefreshTimer() {
    if (WindowSystem* window = TheApplication().window) window->SetTimer(kInterfaceTimerId, kInterfaceTimerMs);
}

void PlayMusicStream(const char* gameFile) {
    SoundManager& sound = TheSoundManager();
    sound.CloseStream();
    if (sound.musicOff) return;
    const PathResult path = ResolveGamePath(DataRoot(), gameFile);
    if (path && sound.OpenStream(path.path())) sound.PlayStream(sound.musicVolume);
}

void LaunchServices::PlayGameMusic(std::uint8_t track) {
    char file[64];
    std::snprintf(file, sizeof file, "Sounds\\Music\\%02u.mp3", unsigned(track));
    PlayMusicStream(file);
}

void LaunchServices::AbsorbFigures(Region& into, Region& from) { Region::AbsorbFigures(into, from); }

LaunchServices& TheLaunchServices() {
    static LaunchServices defaults;
    return g_services ? *g_services : defaults;
}

ScopedLaunchServices::ScopedLaunchServices(LaunchServices& services) : previous_(g_services) { g_services = &services; }
ScopedLaunchServices::~ScopedLaunchServices() { g_services = previous_; }

// Message 105: the host started the game.
void SystemMessageServices::LaunchGame() { vt::LaunchGame(nullptr); }

}  // namespace vt
