// Game start on the simulation side: the local player's region chosen and shown when play begins
// (Simulation::BeginPlay), the scenario's national debt turned into monthly bonds
// (Simulation::CreateInitialDebt), both declared with the Simulation header, and the carried-over
// start record that a rule bit asks to apply.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

struct Region;
struct Unit;
class World;

// The opening news is only raised from a template that needs a named region text when the local
// region's id has such a text.
inline constexpr std::uint8_t kNewsActionNeedsRegionText = 40;
// Tips of the day are numbered 1..511.
inline constexpr std::int32_t kFirstTipOfTheDay = 1;
inline constexpr std::int32_t kTipOfTheDayLimit = 512;
// The bonds a new game's debt becomes: twelve, one maturing on the 15th of each month.
inline constexpr int kInitialBondCount = 12;
inline constexpr std::uint8_t kInitialBondDay = 15;
// From the 11th on, the first bond matures in the next month.
inline constexpr std::uint8_t kLastDayForThisMonthsBond = 10;
inline constexpr float kOneMonthOfDebt = 0.083333336f;
inline constexpr std::uint8_t kMonthlySchedule = 3;

// The next tip of the day after `current` (the option nexttipofday:): current + 1, or the first
// tip when that is not a tip number (the option file may hold anything) or the table has no tip
// there.
std::int32_t NextTipOfTheDay(std::int32_t current);

// A world started for the first time takes the figures its map gives: the three hex-size floats
// (sqrt(hexScale x 0.1) twice, then hexScale x 0.25) and the hexes the minute pass visits (hex
// count / 720 + 1, every hex about twice a day). A game that comes with a game image keeps those
// it stored.
void SetNewWorldMapFigures(World& world);

// What beginning play asks of the game screens, the map view and the news; behind one interface
// so that a test can record them. The game runs with the defaults.
class GameStartServices {
public:
    virtual ~GameStartServices() = default;
    // GameUi::ShowTitleBar.
    virtual void ShowTitleBar();
    // Simulation::UpdateInfluenceRanking of the current World.
    virtual void UpdateInfluenceRanking();
    // MapView::SetZoom and MapView::CenterOnHex (the packed hex).
    virtual void SetMapZoom(float zoom, bool immediate);
    virtual void CenterMapOnHex(std::uint32_t packedHex);
    // Opens the pop-up "POP_TIP" at its default place (OpenHapAt).
    virtual void OpenTipOfTheDay();
    // Region::CreateNewsItem on the recipient with the local check, no text and no parameters.
    virtual void CreateNewsItem(Region& recipient, std::uint32_t templateId, std::uint32_t subjectSlot);
    // Shows the news side panel (InterfaceState::SetPanelToggle with panel 4, shown).
    virtual void ShowNewsPanel();
    virtual bool IsNetworkGame();
};

GameStartServices& TheGameStartServices();

class ScopedGameStartServices {
public:
    explicit ScopedGameStartServices(GameStartServices& services);
    ~ScopedGameStartServices();
    ScopedGameStartServices(const ScopedGameStartServices&) = delete;
    ScopedGameStartServices& operator=(const ScopedGameStartServices&) = delete;

private:
    GameStartServices* previous_;
};

// A state carried over into a new game (a campaign's next scenario): the local region's
// government, a reference day the calendar restarts from, units and entries to drop, and a block
// of region records for the World. Nothing fills it yet, so applying it works on the zeroed
// record; game start applies it only while GameSetup::RuleFlag::gameStartRecord is set.
struct GameStartRecord {
    static constexpr int kArrayCount = 10;
    // Days after the reference day that the new game starts on.
    static constexpr std::uint32_t kStartAfterReferenceDays = 90;

    std::uint8_t governmentType = 0;
    std::uint32_t referenceDay = 0;
    std::uint32_t offsetDays = 0;
    IntrusiveList<Unit> units;
    Region* savedRegions = nullptr;      // a block for World::extraRegions
    IntrusiveList<ListNode> entries;
    PtrArray arrays[kArrayCount];

    // Empties the lists and the arrays (their blocks released) and clears every field.
    void StaticInit();
    // Applies the record to the World and the game setup, then empties it.
    void Apply();
};

// The program's one start record, cleared at program start.
GameStartRecord& TheGameStartRecord();

}  // namespace vt
