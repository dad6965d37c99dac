// The daily research of a led region (Region::UpdateResearch, declared in regions/region.h): it
// orders the region's projects, pays for and advances the ones it can afford, completes them with
// their news, keeps the research efficiency, pays for and raises the tech level and publishes the
// yearly research costs for the budget. The special programmes and foreign operations that close
// the research day run right after it (DailyServices::UpdateResearch).
//
// The services of other subsystems it calls go through one table, so that a test can record them.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct ResearchProject;
struct Tech;

// News templates the research raises.
inline constexpr std::uint32_t kNewsTechCompleted = 56;         // p1 tech, p2 active projects, p3 slots
inline constexpr std::uint32_t kNewsTechLearned = 135;          // p1 tech
inline constexpr std::uint32_t kNewsForeignTechCompleted = 89;  // p1 slot, p2 tech
inline constexpr std::uint32_t kNewsDesignCompleted = 90;       // p1 class, p2 kind, p3 active, p4 slots
inline constexpr std::uint32_t kNewsDesignLearned = 81;         // p1 class, p2 kind
inline constexpr std::uint32_t kNewsForeignDesignCompleted = 91;  // p1 slot, p2 class, p3 kind
inline constexpr std::uint32_t kNewsTechLevelRaised = 158;      // p1 new whole level
inline constexpr std::uint32_t kNewsTechLevelRaisedToAll = 142;  // p1 slot, p2 new whole level

// GameSetup::svictorycond and Simulation::victoryCode of the research victory.
inline constexpr int kVictoryResearch = 11;
// The tech effect that switches the interface skin; its value is the level.
inline constexpr std::uint8_t kTechEffectInterfaceSkin = 23;
// The World::techEffects entry that feeds the research efficiency.
inline constexpr int kTechEffectResearch = 5;
inline constexpr std::int32_t kLargestInterfaceSkinLevel = 9;

class ResearchDayServices {
public:
    virtual ~ResearchDayServices() = default;
    // Region::HasPrerequisitesFor(project, 0, 0).
    virtual bool HasPrerequisitesFor(Region& region, const ResearchProject& project);
    // ResearchProject::GetDailyCost for the region's slot.
    virtual float GetDailyCost(const ResearchProject& project, std::uint8_t slot);
    virtual void CompleteResearch(Region& region, ResearchProject& project);
    virtual int GetSizeClass(const Tech& tech);
    // Asks the window thread to reload the interface graphics for the level (the display is its own).
    virtual void RequestInterfaceReload(std::int32_t skinLevel);
};

// The table in use: the defaults unless a ScopedResearchDayServices is alive.
ResearchDayServices& TheResearchDayServices();

// Makes `services` current for the life of the object; the previous table returns after.
class ScopedResearchDayServices {
public:
    explicit ScopedResearchDayServices(ResearchDayServices& services);
    ~ScopedResearchDayServices();
    ScopedResearchDayServices(const ScopedResearchDayServices&) = delete;
    ScopedResearchDayServices& operator=(const ScopedResearchDayServices&) = delete;

private:
    ResearchDayServices* previous_;
};

// The interface skin level in use (0..9). The simulation thread records a new level here and asks
// the window thread to reload; the window thread reads it when it does.
std::int32_t InterfaceSkinLevel();
void SetInterfaceSkinLevel(std::int32_t level);

}  // namespace vt
