// The daily world statistics (Simulation::UpdateWorldStatistics, declared in world/simulation.h):
// world totals and rankings, migration, sphere and relation drift, score points, the victory
// checks, the sphere level counts, the world economy's daily growth, the world state level of a
// single-player game, the weather front factors and the season distance.
//
// The services of other subsystems it calls go through one table, so that a test can record them.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
class World;

// News templates the statistics raise.
inline constexpr std::uint32_t kNewsVictoryDateIn = 268;        // p1 = days left (1..99)
inline constexpr std::uint32_t kNewsVictoryDateToday = 272;
inline constexpr std::uint32_t kNewsVictoryDateReminder = 327;  // p1 = days left (1..99)
inline constexpr std::uint32_t kNewsSphereLevelChanged = 574;   // p1 slot, p2 today's, p3 yesterday's level
inline constexpr std::uint32_t kNewsGameEndsIn = 982;           // p1 = days left (0..99)

// The scenario's victory conditions (GameSetup::svictorycond) with rules of their own here.
inline constexpr int kVictoryInfluenceAtDate = 3;
inline constexpr int kVictoryFirstScore = 4;  // 4..9: the highest of the six score figures
inline constexpr int kVictoryLastScore = 9;
inline constexpr int kVictorySpheres = 10;

// Simulation::victoryCode values set here.
inline constexpr std::int32_t kVictoryCodeAllied = 2;
inline constexpr std::int32_t kVictoryCodeScore = 4;
inline constexpr std::int32_t kVictoryCodeInfluenceWon = 5;
inline constexpr std::int32_t kVictoryCodeTimeout = 8;
inline constexpr std::int32_t kVictoryCodeSpheresWon = 10;
inline constexpr std::int32_t kVictoryCodeInfluenceLost = 95;
inline constexpr std::int32_t kVictoryCodeLost = 98;
inline constexpr std::int32_t kVictoryCodeSpheresLost = 100;

class WorldStatisticsServices {
public:
    virtual ~WorldStatisticsServices() = default;
    // Simulation::UpdateInfluenceRanking of the current World.
    virtual void UpdateInfluenceRanking();
    // Region::SurrenderTo in the confirmed pass, as a lost game hands every region to the winner.
    virtual void SurrenderTo(Region& region, std::uint32_t winnerSlot);
    // Tells the window thread the game has ended (WM_APP+2 with 98 lost or 99 won).
    virtual void PostGameEvent(std::uint32_t code);
    virtual bool IsNetworkGame();
};

// The table in use: the defaults unless a ScopedWorldStatisticsServices is alive.
WorldStatisticsServices& TheWorldStatisticsServices();
// The game's end event through the table in use (the poster EndTheGame takes).
void PostStatisticsGameEvent(std::uint32_t code);

// Makes `services` current for the life of the object; the previous table returns after.
class ScopedWorldStatisticsServices {
public:
    explicit ScopedWorldStatisticsServices(WorldStatisticsServices& services);
    ~ScopedWorldStatisticsServices();
    ScopedWorldStatisticsServices(const ScopedWorldStatisticsServices&) = delete;
    ScopedWorldStatisticsServices& operator=(const ScopedWorldStatisticsServices&) = delete;

private:
    WorldStatisticsServices* previous_;
};

// A sphere figure's level: 2 - trunc(sphere x -3), kept within 0..4 (0 and 1 lean to the axis
// leader, 3 and 4 to the allies leader).
int SphereLevel(float sphere);
// The level of the region's sphere figure, or of its civilian one (`useSecond`).
std::int32_t GetSphereLevel(const Region& region, bool useSecond);
// The live regions without a master whose sphere level lies in lowest..highest.
int CountRegionsAtSphereLevels(const World& world, int lowest, int highest);
// Score figure `index` of the region: 0 total, 1 world, 2 credit term, 3 tech term, 4 domestic,
// 5 (and any other) military.
float ScoreFigure(const Region& region, int index);

// Days between the date and the 31st day of its year, counted the shorter way round the year:
// 30 on 1 January, 0 on 31 January.
std::int16_t SeasonDistance(std::uint32_t dayNumber);

}  // namespace vt
