/*
 * Returns the panel lists' bookkeeping to its start values as part of Clear, so that ids, counters
 * and picks from one game do not carry into the next. It only drops references: no list box, unit
 * or news item is freed here.
 */
#include <algorithm>
#include <iterator>

#include "screens/interface_state.h"

namespace vt {

void InterfaceState::ClearPanelTables() {
    std::fill(std::begin(panelSelection), std::end(panelSelection), 0);
    std::fill(std::begin(panelAuxValue), std::end(panelAuxValue), 0);
    std::fill(std::begin(panelList), std::end(panelList), 0u);
    std::fill(std::begin(panelHasSelection), std::end(panelHasSelection), std::uint8_t(0));
    std::fill(std::begin(toggleStates), std::end(toggleStates), std::uint8_t(0));
    // The table is two-dimensional, so each panel's row of group counters is filled on its own.
    for (auto& counts : panelGroupCounts) std::fill(std::begin(counts), std::end(counts), 0u);
    lastPanelIndex = 0;
    buildPanelList = 0;
    sourceUnitList = 0;
    unitsPanelList = 0;
    // Columns count from 1, so 0 means no sort is waiting.
    pendingSortColumn = 0;
    shownListTab = 0;
    shownListTab3 = 0;
    listViewMode = 0;
    popupOpenerMode = 0;
    orderListSelection = 0;
    // The picks name units, classes and slots of the game that ends: the classes are freed with
    // the scenario, so none may outlive it.
    pickedClass = nullptr;
    pickedClass2 = nullptr;
    pickedUnit = 0;
    pickedSlot = 0;
    secondRegionSlot = 0;
    panelUnit = 0;
    operationsSelection = 0;
    contextId = 0;
    contextMode = 0;
    contextRegionSlot = 0;
    popupItem = nullptr;
    mailItemA = nullptr;
    tickerItem = nullptr;
    surveyActiveCount = 0;
    surveyListedCount = 0;
    surveyConstructionCount = 0;
    surveyStandingDownCount = 0;
    surveyWeakestInstance = 0;
    surveyWeakestActive = 0;
    surveyBestInactive = 0;
    surveyWeakestConstruction = 0;
    surveySiteHex = 0;
    // Category 0 is a real one, so -1 marks that no category's list has been filled.
    mailCategory = -1;
    mailCategoryRows = 0;
}

}  // namespace vt
