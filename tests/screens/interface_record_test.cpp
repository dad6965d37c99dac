// The interface record's reset at a game's end, and the writers of the current mail item that
// live outside the start of play (the opening news and the restored mission item are tested with
// the game start, tests/sim/game_start_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gui/gui_services.h"
#include "regions/news_services.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "regions/news.h"

namespace vt {
namespace {

// Fills the shared interface record with non-zero values, clears it and checks what is emptied and
// what stays, then checks what delivering an objective writes to that record. Both tests work on
// the one object TheInterface returns, so the fixture clears it after each test and also puts back
// the display's slide start. A GUI service that counts popup closings and returns no screen is
// installed for the length of each test.
class RecordingGuiServices : public GuiServices {
public:
    int popupCloses = 0;
    HapScreen* ClosePopupMenus(std::int32_t) override {
        ++popupCloses;
        return nullptr;
    }
};

class InterfaceRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSlide_ = TheDisplay().slideStartTick;
        gui_ = std::make_unique<ScopedGuiServices>(services_);
    }
    void TearDown() override {
        gui_.reset();
        TheDisplay().slideStartTick = savedSlide_;
        state.Clear();  // no test leaves references to its items behind
    }
    InterfaceState& state = TheInterface();
    RecordingGuiServices services_;
    std::unique_ptr<ScopedGuiServices> gui_;
    std::uint32_t savedSlide_ = 0;
};

// Compares with T(), which is 0 for numbers and null for pointers. Taking the array by reference
// lets N be deduced, so the whole table is checked whatever its size.
template <class T, std::size_t N>
bool AllZero(const T (&table)[N]) {
    for (const T& entry : table)
        if (entry != T()) return false;
    return true;
}
// A two-dimensional table would also fit the template above, with T as a row type. This overload
// is more specialised, so it is chosen, and it hands each row to the one above.
template <class T, std::size_t N, std::size_t M>
bool AllZero(const T (&table)[N][M]) {
    for (const auto& row : table)
        if (!AllZero(row)) return false;
    return true;
}

TEST_F(InterfaceRecordTest, ClearEmptiesThePanelTablesTogglesAndDepartmentsAndForgetsTheMailCategory) {
    NewsItem item{};
    for (int i = 0; i < InterfaceState::kListPanels; ++i) {
        state.panelSelection[i] = 1000 + i;
        // The extra -1 keeps panel 0 from starting at zero, where a missed clear would go
        // unnoticed: the values run -1, -2, -3 and so on.
        state.panelAuxValue[i] = -i - 1;
        state.panelList[i] = 0x05000000u + std::uint32_t(i);
        state.panelHasSelection[i] = 1;
        state.toggleStates[i] = 1;
        // Columns 0 and 31 are both filled, so a clear that reaches only the start of a row is
        // caught.
        state.panelGroupCounts[i][0] = 9;
        state.panelGroupCounts[i][31] = 7;
    }
    for (std::uint8_t& toggle : state.panelToggles) toggle = 1;
    for (std::int32_t& tab : state.departmentSubTabs) tab = 3;
    state.currentDepartment = 6;
    state.gameDeptTab = 2;
    state.lastPanelIndex = 99;
    state.mailCategory = 4;
    state.mailCategoryRows = 12;
    state.pickedUnit = 0x01000001;
    state.panelUnit = 0x01000002;
    state.pickedSlot = 5;
    state.unitsPanelList = 0x05000003;
    state.surveyWeakestActive = 0x01000004;
    state.surveySiteHex = 0x00030002;
    // Pointers to the fields themselves, so that one list serves both to fill them here and to
    // check them after the clear.
    NewsItem** items[] = {&state.currentMailItem, &state.currentBriefingItem, &state.replyItem,
                          &state.tooltipNewsItem, &state.popupItem,           &state.mailItemA,
                          &state.tickerItem,     &state.actionItem};
    for (NewsItem** held : items) *held = &item;
    state.pendingPauseItem = &item;
    // Menu choices are not game state: they stay.
    state.escMenuPage = 2;
    state.chosenIdD = 56;

    state.Clear();

    EXPECT_TRUE(AllZero(state.panelSelection));
    EXPECT_TRUE(AllZero(state.panelAuxValue));
    EXPECT_TRUE(AllZero(state.panelList));
    EXPECT_TRUE(AllZero(state.panelHasSelection));
    EXPECT_TRUE(AllZero(state.toggleStates));
    EXPECT_TRUE(AllZero(state.panelGroupCounts));
    EXPECT_TRUE(AllZero(state.panelToggles));  // every panel out
    EXPECT_TRUE(AllZero(state.departmentSubTabs));
    EXPECT_EQ(state.currentDepartment, 0);
    EXPECT_EQ(state.gameDeptTab, 0);
    EXPECT_EQ(state.lastPanelIndex, 0u);
    // Unlike the counters around it, the category is reset to -1 rather than 0.
    EXPECT_EQ(state.mailCategory, -1);
    EXPECT_EQ(state.mailCategoryRows, 0);
    EXPECT_EQ(state.pickedUnit, 0u);
    EXPECT_EQ(state.panelUnit, 0u);
    EXPECT_EQ(state.pickedSlot, 0);
    EXPECT_EQ(state.unitsPanelList, 0u);
    EXPECT_EQ(state.surveyWeakestActive, 0u);
    EXPECT_EQ(state.surveySiteHex, 0u);
    NewsItem* held[InterfaceState::kHeldItems];
    state.HeldNewsItems(held);
    for (NewsItem* h : held) EXPECT_EQ(h, nullptr);
    for (NewsItem** h : items) EXPECT_EQ(*h, nullptr);
    EXPECT_EQ(state.escMenuPage, 2);
    EXPECT_EQ(state.chosenIdD, 56);
}

TEST_F(InterfaceRecordTest, TheObjectiveDeliveryMakesItsItemTheCurrentMailItemAndBringsOutItsPanels) {
    NewsItem earlier{};
    NewsItem objective{};
    state.currentMailItem = &earlier;
    // A toggle of 0 means the panel is out: 2 and 6 start put away and 4 starts out, so the
    // delivery has to flip all three.
    state.panelToggles[2] = 1;
    state.panelToggles[6] = 1;
    state.panelToggles[4] = 0;  // the news panel makes way for panel 6

    NewsServices news;
    news.ShowObjective(objective);

    EXPECT_EQ(state.currentMailItem, &objective);
    EXPECT_EQ(state.panelToggles[2], 0);
    EXPECT_EQ(state.panelToggles[6], 0);
    EXPECT_EQ(state.panelToggles[4], 1);
    NewsItem* held[InterfaceState::kHeldItems];
    state.HeldNewsItems(held);
    EXPECT_EQ(held[0], &objective);  // the inbox pruning spares it
}

}  // namespace
}  // namespace vt
