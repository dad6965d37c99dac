// The day around the minutes: the day totals cleared before a run of days
// (Simulation::ClearDayTotals), the daily sequence after each day (Simulation::DailyUpdate) and
// the end of day after the run (Simulation::EndOfDay), all declared with the Simulation header.
// The order of the steps is what every machine must keep: later steps read what earlier ones
// computed. The steps themselves are the passes of sim/daily_services.h.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct World;

// The AI phase word's bit for "the worker has finished the day's cycle"; the daily sequence
// clears it in every region as its last step.
inline constexpr std::uint32_t kAiDailyCycleDone = 0x8000;
// The daily survival check's result codes.
inline constexpr std::int32_t kSurvivalCodeWin = 2;
inline constexpr std::int32_t kSurvivalCodeLose = 0x60;
// The world DEFCON's day range before any region feeds it: minimum 4, maximum 0.
inline constexpr std::uint8_t kWorldDefconDayMinimum = 4;
inline constexpr std::uint8_t kWorldDefconDayMaximum = 0;
// World DEFCON slots of Simulation::worldDefcon.
inline constexpr int kWorldDefconCurrent = 0;
inline constexpr int kWorldDefconLowest = 1;
inline constexpr int kWorldDefconHighest = 2;

// Copies the local region into the World's scratch record and points `World::localRegionSnapshot`
// at that copy, what the screens' trend arrows compare with: at each day change and when a game
// begins. The snapshot is never the live record; without a local region it stays as it was.
void TakeLocalSnapshot(World& world);

// Zeroes the two daily counters of every unit class and the theatres' daily marks and counts
// (sim: the world DEFCON's Part).
void ResetUnitClassDailyCounters();

}  // namespace vt
