// The Simulation header: the clock and the game's overall figures. It is the second member of the
// World and the first 1,512 bytes of every game image, so every field keeps its byte offset.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/containers.h"
#include "world/game_date.h"

namespace vt {

struct Simulation {
    std::uint32_t headerSize;        // 1512
    std::uint32_t gameChecksum;      // checksum of the game image
    std::uint32_t version;           // 400
    GameDate stamp;                  // local date and time of the last reset
    GameDate saveStamp;              // local date and time of the last image write
    std::uint8_t free36[8];
    std::uint32_t reserved44;
    std::uint8_t free48[4];
    std::uint32_t imageDataOffset;
    std::uint32_t imageBlockSizes[4];
    std::uint8_t free72[12];
    std::uint32_t poolBlockSize;
    std::uint32_t poolRawSize;
    std::int32_t hexNameCount;       // next custom hex-name index (starts at 1)
    std::int32_t hexNameCapacity;    // bytes of the name pool
    std::int32_t hexNameUsed;        // bytes used (starts at 1)
    std::uint8_t free104[4];
    std::int32_t terrainCount;
    std::int32_t techCount;
    std::int32_t unitClassCount;
    std::int32_t personCount;
    std::int32_t newsTemplateCount;
    std::int32_t unitCount;
    std::int32_t tradeItemCount;
    std::int32_t commandCount;
    std::int32_t visibilityMapSize;
    std::int32_t hotspotCount;
    std::int32_t reserved148;
    std::int32_t unitGroupCount;
    std::int32_t scenarioEventCount;
    std::int32_t theatreCount;
    std::int32_t theatreAreaCount;
    std::uint8_t free168[44];
    std::uint32_t terrainChecksum;
    std::uint32_t techChecksum;
    std::uint32_t unitChecksum;
    std::uint32_t peopleChecksum;
    char scenarioFolder[256];
    char scenarioName[256];
    HexCoord selectedHex;            // (0, 0) = none
    std::int32_t cursorHex;          // index of the selected hex
    HexCoord previousSelectedHex;
    HexCoord viewHex;                // the hex under the mouse
    std::int32_t viewHexIndex;       // 0 = none
    HexCoord previousViewHex;
    std::int32_t playMode;           // copy of the setup's play mode at game start
    std::int32_t turnMode;           // 1 = the game runs in turns
    std::int32_t victoryTech;
    std::uint32_t lastCombatHex;     // packed hex; display only
    std::int32_t openingNews;
    std::int32_t sphereLeaderCount;
    std::int32_t playableRegionCount;
    std::int32_t regionTableCount;
    std::uint32_t viewFlags;
    std::int16_t trendValue;
    std::uint8_t pad802[2];
    std::int32_t editorTerrain;
    std::int32_t hoverTerrain;
    std::uint8_t free812[300];
    std::uint32_t lastNewsHex;       // packed hex
    std::uint8_t free1116[16];
    std::uint32_t startDate;         // day numbers
    std::uint32_t currentDate;
    std::uint32_t victoryDate;       // 0 = none
    std::uint8_t free1144[4];
    std::int32_t daysElapsed;
    std::uint8_t free1152[4];
    std::int32_t regionCount;        // highest region slot in use
    // The highest region slot in use, held within the slot table (a damaged count reads as 0 or
    // the last slot): the bound of every walk over the region slots.
    static constexpr std::int32_t kLastSlotInTable = 255;
    std::int32_t LastRegionSlot() const {
        return regionCount < 0 ? 0 : regionCount > kLastSlotInTable ? kLastSlotInTable : regionCount;
    }
    std::int32_t setupCount;
    std::int32_t localSlot;
    std::int32_t daysPerRun;         // always 1
    std::uint8_t free1172[12];
    std::uint32_t eventHighlightHex; // packed hex
    std::uint8_t free1188[4];
    HexCoord victoryHex;
    std::int32_t winnerSlot;
    std::int32_t victoryCode;        // 11 = won
    std::uint32_t winnerSet[8];
    std::uint8_t worldDefcon[3];     // current, minimum, maximum
    std::uint8_t allianceNameSet;
    std::uint8_t alliesLeaderSlot;
    std::uint8_t axisLeaderSlot;
    std::int16_t sphereShift;
    std::uint8_t free1244[24];
    std::uint32_t minute;            // the absolute game minute
    std::uint32_t commandDelay;      // minutes between issuing and executing a command
    std::int32_t turnCountdown;
    std::int32_t minutesLeftInDay;   // 1440 down to 0
    std::uint8_t dayPeriod;          // 0..11; the next three bytes stay 0 so an i32 read agrees
    std::uint8_t pad1285[3];
    std::uint32_t flags;             // see SimulationFlags
    std::uint8_t speedLevel;         // level 0..6 last chosen (the level a pause resumes)
    std::uint8_t pad1293[3];
    std::int32_t minutesPerSecond;   // 0 = paused
    std::uint32_t lfsrState;         // 12-bit shift register, never 0
    std::uint32_t lastDraw;
    std::uint8_t free1308[4];
    std::uint32_t xorshiftState[2];
    std::uint8_t free1320[16];
    float unnamed1336;
    std::int32_t largestArmyCount;
    std::int32_t largestArmySlot;
    std::int32_t mostFacilitiesCount;
    std::int32_t mostFacilitiesSlot;
    std::uint8_t sphereLevelCounts[8];
    std::uint8_t sphereLevelCountsYesterday[8];
    std::uint8_t free1372[12];
    float hexSize[3];                // sqrt(hexScale x 0.1), the same again, hexScale x 0.25
    std::int32_t relaxHexesPerMinute;
    std::int32_t maxSpotRadius;
    float frontIntensity[8];
    struct Front {
        std::int16_t x;
        std::int16_t y;
    } fronts[8];
    std::uint8_t free1468[4];
    std::int16_t seasonDistance;     // read sign-extended
    std::uint8_t pad1474[2];
    std::uint32_t loadFlags;
    std::uint8_t free1480[32];

    // Zeroes the selection and hover words and the front positions.
    Simulation();
    // Zeroes all 1,512 bytes and starts a fresh clock at today's local date.
    void Reset();
    void ClearSelection();
    void SelectHex(std::uint16_t x, std::uint16_t y);
    void HoverHex(std::uint16_t x, std::uint16_t y);

    // The world's random generators (sim/random.cpp). Only the simulation thread (and game start
    // before it) draws. The minute pass draws several times for every hex it visits, so the two
    // draws are defined below, in this header.
    // One xorshift step; the draw is the new second word.
    std::uint32_t Draw();
    // A draw scaled into [0, 1).
    float DrawFraction();
    // One step of the 12-bit shift register of the minute hex pass; returns the new state.
    std::uint32_t StepShiftRegister();
    // The step of the shift register from `state`, without moving the World's register.
    static std::uint32_t NextShiftRegisterState(std::uint32_t state) {
        const std::uint32_t feedback = (state ^ (state >> 6) ^ (state >> 8) ^ (state >> 11)) & 1u;
        return (state >> 1) | (feedback << 11);
    }
    // Game start: the shift register leaves 0, then x = game seed and y = the register.
    void SeedGenerators(std::uint32_t gameSeed);

    // The lockstep gate's test: true outside a network game, and in one when every human player
    // slot has acknowledged a minute late enough for its commands of this minute to have arrived.
    // Built with the peer transport (sim/transport.cpp).
    bool PeersAcknowledged() const;

    // The clock of the current World, whose header this is (sim/simulation_thread.cpp). Both
    // return 0, or the simulation thread's exit code (11 or 12) when the quit event stopped them.
    std::int32_t RunDays(std::int32_t n);
    std::int32_t RunDayTicks();
    // Speed levels 0..6 (sim/speed.cpp); 0 is the pause.
    std::int32_t SpeedLevel() const;
    void SetSpeed(std::int32_t level, bool apply);

    // The day around the minutes (sim): the totals cleared before a day, the daily sequence after
    // it, and the commit after the days of a run.
    void ClearDayTotals();
    void DailyUpdate();
    void EndOfDay(std::int32_t ignored);
    // Play begins (sim/game_start.cpp): the local region chosen and shown, the opening news.
    // Returns 0 when a game of play mode 1 found its human region, else 1.
    std::int32_t BeginPlay(std::int32_t ignored1, std::int32_t ignored2);
    // A new game turns the debt its scenario gives each region into twelve monthly bonds.
    void CreateInitialDebt();
    // The world DEFCON from the day's minimum and maximum; -1 proposes no level (sim).
    void UpdateWorldDefcon(std::int32_t proposedLevel);
    // The victory screen's "go on playing": no victory date, condition, game length or campaign.
    // Only the handler of command 0x195 calls it, so every machine does it at the same minute.
    void ResumeAfterVictory();
    // Every region's economy written to the game log (sim).
    void WriteEconomyReport();
    // Charges every owned hex to its owner's day accumulators and settles the border contest
    // (sim/hex_scan.cpp).
    void DailyHexScan();
    // The world totals, rankings, victory checks, front factors and season distance, once a day
    // after every region's economy and once at game start (sim/world_statistics.cpp).
    void UpdateWorldStatistics();
    // The daily influence totals and ranking (sim).
    void UpdateInfluenceRanking();
    // The minute's world passes (sim): weather fronts, oscillator and hex pass; scenario events.
    void RunMinuteHexPass(std::int32_t minutesLeft);
    void RunScenarioEvents(std::uint32_t catchUp);
    // The weather layer laid down at once (sim/hex_weather.cpp): the eight fronts placed with their
    // intensities; every hex's weather bits and the season distance recomputed from them.
    void InitWeatherFronts();
    void UpdateHexWeather();
    // One staggered cabinet review (regions): pass = day period, first = the review's number.
    void RunCabinetReviews(std::int32_t pass, std::int32_t first);
};

inline std::uint32_t Simulation::Draw() {
    std::uint32_t& x = xorshiftState[0];
    std::uint32_t& y = xorshiftState[1];
    const std::uint32_t t = x ^ (x << 10);
    x = y;
    y = y ^ (y >> 10) ^ t ^ (t >> 13);
    return y;
}

// draw x 2^-32 with the draw converted to float by truncation, done in integers so that the result
// is the same in every rounding mode and never reaches 1: only the 24 significant bits of a float
// are kept.
inline float Simulation::DrawFraction() {
    std::uint32_t draw = Draw();
    const int width = std::bit_width(draw);
    if (width > 24) {
        const int dropped = width - 24;
        draw = (draw >> dropped) << dropped;
    }
    return float(draw) * 0x1p-32f;
}

inline constexpr std::int32_t kMinutesPerDay = 1440;
inline constexpr std::int32_t kMinutesPerDayPeriod = 120;  // a day has 12 periods, 0..11

// Hexes the minute hex pass visits each minute on a map of `hexCount` hexes: one in 720 and one
// more, every hex about twice a day.
inline constexpr std::int32_t kHexesPerRelaxShare = 720;
constexpr std::int32_t HexPassRate(std::int32_t hexCount) { return hexCount / kHexesPerRelaxShare + 1; }

// A game image comes from a file: the saved clock's fields that size a loop, a wait or an index
// are checked when its header is read. The run length (`daysPerRun`, always 1) is set to 1 with a
// log line; any other field out of its range refuses the image, and the reason is returned
// (empty when the clock is sound).
std::string SavedClockProblem(Simulation& sim);
// Once the image's map is read: a hex-pass rate outside 0..HexPassRate(hexCount) (a damaged one
// would walk the whole map every minute) takes the derived rate, with a log line.
void SettleHexPassRate(Simulation& sim, std::int32_t hexCount);

enum SimulationFlags : std::uint32_t {
    kSimDayParity = 0x1,
    kSimDailySequenceRunning = 0x2,
    kSimTurnRunning = 0x4,
    kSimFastestSpeed = 0x8,
    kSimSecondAutosaveName = 0x80000000u,
};

static_assert(sizeof(Simulation) == 1512);
static_assert(offsetof(Simulation, stamp) == 12);
static_assert(offsetof(Simulation, imageDataOffset) == 52);
static_assert(offsetof(Simulation, hexNameCount) == 92);
static_assert(offsetof(Simulation, terrainCount) == 108);
static_assert(offsetof(Simulation, theatreCount) == 160);
static_assert(offsetof(Simulation, terrainChecksum) == 212);
static_assert(offsetof(Simulation, scenarioFolder) == 228);
static_assert(offsetof(Simulation, scenarioName) == 484);
static_assert(offsetof(Simulation, selectedHex) == 740);
static_assert(offsetof(Simulation, cursorHex) == 744);
static_assert(offsetof(Simulation, viewHexIndex) == 756);
static_assert(offsetof(Simulation, turnMode) == 768);
static_assert(offsetof(Simulation, hoverTerrain) == 808);
static_assert(offsetof(Simulation, lastNewsHex) == 1112);
static_assert(offsetof(Simulation, startDate) == 1132);
static_assert(offsetof(Simulation, currentDate) == 1136);
static_assert(offsetof(Simulation, daysElapsed) == 1148);
static_assert(offsetof(Simulation, regionCount) == 1156);
static_assert(offsetof(Simulation, localSlot) == 1164);
static_assert(offsetof(Simulation, eventHighlightHex) == 1184);
static_assert(offsetof(Simulation, victoryHex) == 1192);
static_assert(offsetof(Simulation, winnerSet) == 1204);
static_assert(offsetof(Simulation, worldDefcon) == 1236);
static_assert(offsetof(Simulation, sphereShift) == 1242);
static_assert(offsetof(Simulation, minute) == 1268);
static_assert(offsetof(Simulation, minutesLeftInDay) == 1280);
static_assert(offsetof(Simulation, dayPeriod) == 1284);
static_assert(offsetof(Simulation, flags) == 1288);
static_assert(offsetof(Simulation, minutesPerSecond) == 1296);
static_assert(offsetof(Simulation, lfsrState) == 1300);
static_assert(offsetof(Simulation, xorshiftState) == 1312);
static_assert(offsetof(Simulation, largestArmyCount) == 1340);
static_assert(offsetof(Simulation, sphereLevelCountsYesterday) == 1364);
static_assert(offsetof(Simulation, hexSize) == 1384);
static_assert(offsetof(Simulation, relaxHexesPerMinute) == 1396);
static_assert(offsetof(Simulation, frontIntensity) == 1404);
static_assert(offsetof(Simulation, fronts) == 1436);
static_assert(offsetof(Simulation, seasonDistance) == 1472);
static_assert(offsetof(Simulation, loadFlags) == 1476);

}  // namespace vt
