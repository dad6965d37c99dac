// Loading a scenario file: its game setup (section GMC, where the file begins) and, directly or
// through "#include" lines, the map, the regions, the units and every data table of its data set.
// World::LoadScenario (world.h) is the loader; the caller resets the World before it and finishes
// the load (World::FinishLoad) after a success.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

// The program's version as the setup block carries it: (minor << 8) | kProgramVersionBase.
inline constexpr std::uint32_t kProgramMinorVersion = 0;
inline constexpr std::uint32_t kProgramVersionBase = 0x90013;
inline constexpr std::uint32_t ProgramVersionWord() { return (kProgramMinorVersion << 8) | kProgramVersionBase; }

// The directive flags ("#set", "#reset", "#ifset") the callers of the loader start with.
inline constexpr std::uint32_t kScenarioFlagsLobby = 1;
inline constexpr std::uint32_t kScenarioFlagsMapEditor = 3;
inline constexpr std::uint32_t kScenarioFlagsGameLaunch = 4;

// The scenario families 0..5, each with a folder of its own (the scenario lobby's folder rows).
inline constexpr std::uint32_t kScenarioFamilyCount = 6;

// The folder of the scenario files: by the interface's game mode when it is not 0 (campaign,
// sandbox, network game), else by the scenario family.
const char* ScenarioFolder(std::uint32_t gameMode, std::uint32_t scenarioFamily);

// The longest scenario name and folder the Simulation header keeps.
inline constexpr std::size_t kMaxScenarioNameLength = 254;

}  // namespace vt
