#include "world/scenario_loader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/tick_clock.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim/random.h"
#include "sim/transport.h"
#include "world/game_date.h"
#include "world/record_handlers.h"
#include "world/saved_game.h"
#include "world/section_file.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kDefaultCommandDelay = 25;
// A command delay of more than a day, or a turn or timer of more than a year, is a damaged file.
constexpr std::int64_t kMostCommandDelay = 1440;
constexpr std::int64_t kMostTimerValue = 366 * 1440;
constexpr std::uint32_t kNetworkSessionWord = 2;
constexpr std::uint8_t kDefaultResources = 2;
constexpr std::uint8_t kDefaultTechTree = 1;
constexpr std::uint8_t kDefaultInitialFunds = 2;
constexpr int kSeedHighShift = 15;

constexpr const char* kDefaultDataSet = "AllLoad";
constexpr const char* kDefaultPlaySet = "DEFAULT";

// A campaign at the given year with no leader named: the two camps default by era.
constexpr std::int32_t kEraChangeYear = 1946;
constexpr std::uint16_t kAlliesBeforeEra = 1389;
constexpr std::uint16_t kAlliesFromEra = 2989;
constexpr std::uint16_t kAxisBeforeEra = 1188;
constexpr std::uint16_t kAxisFromEra = 889;
// A scenario with a victory date runs until then.
constexpr std::uint8_t kGameLengthUntilVictoryDate = 255;
constexpr std::size_t kScenarioCodeLength = 7;

constexpr std::array<const char*, 5> kModeFolders = {
    nullptr, "CAMPAIGN\\", "SANDBOX\\", "MULTIPLAYER\\", "MULTIPLAYER\\",
};
constexpr std::array<const char*, kScenarioFamilyCount> kFamilyFolders = {
    "SCENARIO\\VESKAR\\", "SCENARIO\\ZELQ\\", "SCENARIO\\PALQUI\\",
    "SCENARIO\\YORB\\",   "SCENARIO\\CUSTOM\\", "Tutorials\\",
};

// Year, month and day as the keys give them become the date's day number.
void ConvertSetupDate(SetupDate& date) {
    if (date.dayNumber == 0) return;
    GameDate calendar{};
    calendar.year = date.ymd.year;
    calendar.month = date.ymd.month;
    calendar.day = date.ymd.day;
    calendar.ComputeDayNumber();
    date.dayNumber = calendar.dayNumber;
}

// Copies `text` into a fixed field, cut to `limit` characters and terminated.
template <std::size_t N>
void CopyCut(char (&field)[N], std::string_view text, std::size_t limit) {
    const std::size_t n = std::min({text.size(), limit, N - 1});
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

bool ReadsText(const SectionFile* file) {
    return file && file->reader && file->reader->HasText() && file->reader->textSize > 1;
}

}  // namespace

const char* ScenarioFolder(std::uint32_t gameMode, std::uint32_t scenarioFamily) {
    if (gameMode != 0 && gameMode < kModeFolders.size()) return kModeFolders[gameMode];
    return kFamilyFolders[scenarioFamily < kFamilyFolders.size() ? scenarioFamily : 0];
}

void GameSetup::SetDefaults() {
    const Options& options = TheOptions();
    std::memset(Block(), 0, kSetupBlockSize);
    WriteFirstWords();
    commandDelay = kDefaultCommandDelay;
    localPlayerMode = IsNetworkGame() ? kNetworkSessionWord : 0;
    stepPauseMode = static_cast<std::uint32_t>(options.opdef_turntype);
    difficulty[0] = effectiveDifficulty[0] = options.opdifficulty;
    difficulty[1] = effectiveDifficulty[1] = options.secondDifficultyDefault;
    difficulty[2] = effectiveDifficulty[2] = options.thirdDifficultyDefault;
    resources = kDefaultResources;
    techtreedefault = kDefaultTechTree;
    ruleFlags = kDefaultRuleFlags;
    ruleFlags2 = kDefaultRuleFlags2;
    turnlength = options.opturnlength;
    turnBasedTimer = options.optbtimer;
    startupTimer = options.opstartuptimer;
    initialfunds = kDefaultInitialFunds;
    reservelimit = options.opreservelimit;
    aistance = options.opaistance;
    approvaleff = options.approvaleffDefault;
    wmdeff = options.wmdeffDefault;
    randomevents = options.randomeventsDefault;
    programVersion = ProgramVersionWord();
    RuntimeRandom& random = ProcessRandom();
    const std::uint32_t low = TickCountMs() + static_cast<std::uint32_t>(random.Next());
    gameSeed = low | (static_cast<std::uint32_t>(random.Next()) << kSeedHighShift);
}

void GameSetup::SettleRanges() {
    const Options& options = TheOptions();
    // Commands run this many minutes after they are given, and peers wait for each other's
    // acknowledgements by it; a turn and the two lobby timers count down by the minute or second.
    struct Bound {
        const char* name;
        std::int64_t value;
        std::int64_t least;
        std::int64_t most;
        std::int64_t fallback;
    };
    const Bound bounds[] = {
        {"command delay", commandDelay, 1, kMostCommandDelay, kDefaultCommandDelay},
        {"turn length", turnlength, 1, kMostTimerValue, options.opturnlength},
        {"turn timer", turnBasedTimer, 0, kMostTimerValue, options.optbtimer},
        {"start-up timer", startupTimer, 0, kMostTimerValue, options.opstartuptimer},
    };
    std::int64_t settled[std::size(bounds)];
    for (std::size_t i = 0; i < std::size(bounds); ++i) {
        const Bound& b = bounds[i];
        settled[i] = b.value;
        if (b.value >= b.least && b.value <= b.most) continue;
        // The options file may hold anything too: the default is brought into the range.
        settled[i] = std::clamp(b.fallback, b.least, b.most);
        LogLine("game setup: %s %lld outside %lld..%lld; %lld is used", b.name, static_cast<long long>(b.value),
                static_cast<long long>(b.least), static_cast<long long>(b.most), static_cast<long long>(settled[i]));
    }
    commandDelay = static_cast<std::uint32_t>(settled[0]);
    turnlength = static_cast<std::int32_t>(settled[1]);
    turnBasedTimer = static_cast<std::int32_t>(settled[2]);
    startupTimer = static_cast<std::int32_t>(settled[3]);
}

void GameSetup::Reset() {
    ReleaseStrings();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    SetDefaults();
}

std::int32_t World::LoadScenario(const char* name, std::int32_t /*ignored*/, std::uint32_t directiveFlags,
                                 std::int32_t useFileSetup) {
    InitDataFiles();
    LoadCounts() = {};

    std::array<std::uint8_t, kSetupBlockSize> agreedBlock;
    std::memcpy(agreedBlock.data(), gameSetup.Block(), kSetupBlockSize);
    gameSetup.Reset();
    // A saved game that an earlier load left no longer describes this world; a prepared game that
    // the scenario names sets it again.
    savedGameHeader.saveId = 0;
    scenarioTexts.Clear();
    gameSetup.savedGameFolder = StrDup("");

    const InterfaceState& ui = TheInterface();
    const char* folder = ScenarioFolder(ui.gameMode, ui.scenarioFamily);

    // The name comes from the lobby or the command line: it names a file of the folder, nothing else.
    std::unique_ptr<SectionFile> file;
    if (name && IsPlainFileName(name)) {
        file = std::make_unique<SectionFile>(name, folder, ".Scenario", kSectionGmc, directiveFlags);
    } else if (name) {
        LogLine("scenario: \"%s\" is not a plain file name; nothing is loaded", name);
    }

    if (!gameSetup.playsetfile) gameSetup.playsetfile = StrDup(kDefaultPlaySet);
    if (!gameSetup.inclfile) gameSetup.inclfile = StrDup(kDefaultDataSet);
    // The data set is read later as "INI\" + its name: a name that leads elsewhere is not used.
    if (!IsPlainFileName(StrGet(gameSetup.inclfile))) {
        LogLine("scenario: the data set \"%s\" is not a plain file name; \"%s\" is used",
                StrGet(gameSetup.inclfile), kDefaultDataSet);
        StrSet(gameSetup.inclfile, kDefaultDataSet);
    }
    gameSetup.scenarioFamily = static_cast<std::uint8_t>(ui.scenarioFamily);
    if (!scenarioTexts.name) scenarioTexts.name = StrDup(name ? name : "");

    ConvertSetupDate(gameSetup.startymd);
    ConvertSetupDate(gameSetup.victoryymd);
    const bool beforeEra = GameDate(gameSetup.startymd.dayNumber).year < kEraChangeYear;
    if (gameSetup.regionallies == 0) gameSetup.regionallies = beforeEra ? kAlliesBeforeEra : kAlliesFromEra;
    if (gameSetup.regionaxis == 0) gameSetup.regionaxis = beforeEra ? kAxisBeforeEra : kAxisFromEra;

    if (useFileSetup == 0) {
        // The block agreed in the lobby holds; the file gave only what lies beyond it.
        std::memcpy(gameSetup.Block(), agreedBlock.data(), kSetupBlockSize);
        gameSetup.programVersion = ProgramVersionWord();
        // The prepared game was read under the seed the reset above drew for this machine alone;
        // its id counts the agreed seed, so that every machine of the game names it alike.
        if (savedGameHeader.saveId != 0) savedGameHeader.saveId = ComputeSaveId(gameSetup.gameSeed, simulation);
    } else if (gameSetup.victoryymd.dayNumber != 0) {
        gameSetup.gamelength = kGameLengthUntilVictoryDate;
    }

    gameSetup.SettleRanges();

    if (gameSetup.scenarioid) {
        std::memset(gameSetup.scenarioCode, 0, sizeof gameSetup.scenarioCode);
        CopyCut(gameSetup.scenarioCode, StrGet(gameSetup.scenarioid), kScenarioCodeLength);
    }

    CopyCut(simulation.scenarioName, name ? name : "", kMaxScenarioNameLength);
    CopyCut(simulation.scenarioFolder, folder, kMaxScenarioNameLength);

    return ReadsText(file.get()) ? kResultOk : kResultFail;
}

}  // namespace vt
