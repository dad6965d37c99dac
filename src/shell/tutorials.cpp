#include "shell/tutorials.h"

#include <cstdio>

#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_launch.h"
#include "shell/lobby_settings.h"
#include "world/saved_game.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kTextColumn = 13;

const TutorialEntry* FirstStep(const World& world, std::uint32_t slot) {
    if (slot >= std::uint32_t(kTutorialListCount)) return nullptr;
    return world.tutorialLists[slot].Head();
}

}  // namespace

const char* TutorialName(const World& world, std::uint32_t slot) {
    const TutorialEntry* step = FirstStep(world, slot);
    if (!step) return nullptr;
    // The text index comes from the data: outside the table there is no text.
    const std::int32_t text = step->columns[kTextColumn];
    if (text < 0 || text >= kTutorialTextRows) return nullptr;
    const char* title = StrGet(world.interfaceTables.tutorialTexts[text].title);
    return *title ? title : nullptr;
}

bool TutorialEnabled(const World& world, std::uint32_t slot) { return TutorialName(world, slot) != nullptr; }

void FillTutorialList(TutorialListBox& list) {
    const World& world = TheWorld();
    list.SaveSelection();
    list.Clear();
    for (std::uint32_t slot = 0; slot < std::uint32_t(kTutorialListCount); ++slot)
        if (const char* name = TutorialName(world, slot)) list.AddTextRow(name, slot);
    list.RestoreSelection();
}

void StartTutorial(std::uint32_t index) {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    if (index >= std::uint32_t(kTutorialListCount)) return;
    ui.tutorialOpen = 1;
    TheGameUi().CloseTutorialPopup();
    // The step is picked once the tutorial's world is loaded: the launch reads the tutorial lists
    // afresh, and a step picked before would point into the lists it freed.
    ui.tutorialStep = nullptr;
    ui.tutorialIndex = index;
    if (FindSavedGameFile(kTutorialWorld, kPreparedGameFolder)) {
        world.lobbySettings.flags |= LobbySettings::savedGameFlag;
        std::snprintf(world.lobbySettings.scenarioName, sizeof world.lobbySettings.scenarioName, "%s", kTutorialWorld);
        LaunchGame(kPreparedGameFolder);
    } else {
        // No prepared tutorial world yet (the demo ships none): its scenario is chosen and
        // launched, which builds the world and keeps it as a prepared game for the next start.
        world.lobbySettings.SelectScenario(kTutorialWorld, 0, kTutorialWorldFamily);
        LaunchGame(nullptr);
    }
    if (GameUiMode() != kGameUiRunning) {
        // The launch failed and told the player why: no tutorial over the menus.
        ui.tutorialOpen = 0;
        ui.tutorialStep = nullptr;
        return;
    }
    ui.tutorialStep = FirstStep(TheWorld(), index);
    TheWorld().simulation.currentDate = kTutorialStartDay;
    TheGameUi().ShowTutorialPopup();
}

void AdvanceTutorial(std::int32_t next) {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    ui.tutorialHover = 0;
    if (next != 0) {
        for (std::uint32_t k = 1; k < std::uint32_t(kTutorialListCount); ++k) {
            const std::uint32_t slot = (ui.tutorialIndex + k) % std::uint32_t(kTutorialListCount);
            if (!TutorialEnabled(world, slot)) continue;
            ui.tutorialStep = FirstStep(world, slot);
            ui.tutorialIndex = slot;
            break;
        }
        RequestScreenRefresh();
        return;
    }
    ui.tutorialOpen = 0;
    ui.tutorialStep = nullptr;  // the game's end frees the lists it points into
    TheGameUi().CloseTutorialPopup();
    TheLaunchServices().EndGame(0);
}

}  // namespace vt
