// The region's standing settings from the panels: each control posts one command of the local
// region whose arguments repeat the pending values it does not change; indexes outside the
// region's arrays post nothing; the relation switches name the selected region, not the operand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event_harness.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt::test {
namespace {

const std::int32_t kCodes[] = {0x568, 0x569, 0x56A, 0x56B, 0x574, 0x587, 0x58A, 0x677, 0x678, 0x679, 0x6D5};

class RegionPolicyActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterRegionPolicyActions(Tables());
        RegionState& s = world().RegionAtSlot(1)->pendingState;
        s.orderModes[0] = 0x05;
        s.orderModes[1] = 0x30;
        for (int i = 0; i < 8; ++i) s.orderPercents[i] = std::uint8_t(10 + i);
    }
    void TearDown() override {
        TheInterface().selectedRegionSlot = 0;
        EventHarness::TearDown();
    }
    // An object of the local region (region selector 0); with a value, a radio group that has chosen it.
    HapObject* Control(std::int32_t action, std::int32_t udef, bool selected = false, std::int32_t value = 0) {
        HapObject* o = AddObject({.type = kBoxType, .udef = udef, .action = action, .flags = value ? ObFlag::OBF_GROUP : 0u});
        if (selected) o->obState |= ObState::OBS_SELECTED;
        o->value = value;
        return o;
    }
};

TEST_F(RegionPolicyActionsTest, TheGamesTablesHoldTheFamilysCodes) {
    for (std::int32_t code : kCodes) EXPECT_TRUE(TheActionTables().click.Find(code)) << std::hex << code;
}

TEST_F(RegionPolicyActionsTest, BuildMasksAndLevelsRepeatWhatTheyDoNotChange) {
    struct Row {
        std::int32_t action, udef;
        bool selected;
        std::int32_t value;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {0x568, 3, true, 0, {LocalCommandText(CMD_SET_SETTING_BYTES, 0x0D, 0x30)}},
        {0x568, 2, false, 0, {LocalCommandText(CMD_SET_SETTING_BYTES, 0x01, 0x30)}},
        {0x569, 0, true, 0, {LocalCommandText(CMD_SET_SETTING_BYTES, 0x05, 0x31)}},
        {0x569, 8, true, 0, {}},   // the masks are bytes
        {0x568, -1, true, 0, {}},
        {0x56A, 2, false, 4, {LocalCommandText(CMD_SET_SETTING_PAIR, 2, 12, 200)}},  // the weight; the amount repeated
        {0x56B, 2, false, 5, {LocalCommandText(CMD_SET_SETTING_PAIR, 2, 250, 16)}},  // the amount; the weight repeated
        {0x56A, 4, false, 1, {}},  // four categories
        {0x56B, -1, false, 1, {}},
    };
    for (const Row& row : rows) {
        const EventRecord r = Click(Control(row.action, row.udef, row.selected, row.value));
        EXPECT_EQ(PostedTexts(r), row.sent) << std::hex << row.action << std::dec << " " << row.udef;
        EXPECT_TRUE(r.refreshed);
    }
    EXPECT_EQ(world().RegionAtSlot(1)->pendingState.orderModes[0], 0x05) << "nothing changes before the command";
}

// The counter entry is the value operand's remainder by 10; a negative value names none.
TEST_F(RegionPolicyActionsTest, CountersTakeTheValuesLastDigit) {
    TheInterface().panelSelection[0] = 13;  // the value operand of selector 1
    auto counter = [&](std::int32_t action, std::int32_t udef) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {0, 1, 0, 0}, .action = action});
    };
    EXPECT_EQ(PostedTexts(Click(counter(0x587, 0))), std::vector<std::string>{LocalCommandText(CMD_ADD_TO_STATE_BYTE, 3, 0xFFFFFFFF)});
    EXPECT_EQ(PostedTexts(Click(counter(0x587, 1))), std::vector<std::string>{LocalCommandText(CMD_ADD_TO_STATE_BYTE, 3, 1)});
    EXPECT_EQ(PostedTexts(Click(counter(0x58A, 0))), std::vector<std::string>{LocalCommandText(CMD_SET_COUNTER_BIT, 3)});
    TheInterface().panelSelection[0] = -13;
    EXPECT_TRUE(Click(counter(0x587, 1)).posted.empty());
    EXPECT_TRUE(Click(counter(0x58A, 1)).posted.empty());
}

TEST_F(RegionPolicyActionsTest, RelationSwitchesNameTheSelectedRegionNotTheOperand) {
    TheInterface().selectedRegionSlot = 12;
    HapObject* on = AddObject({.type = kBoxType, .xc = {2, 0, 0, 0}, .action = 0x678, .state = ObState::OBS_SELECTED});
    EXPECT_EQ(PostedTexts(Click(on)), std::vector<std::string>{LocalCommandText(CMD_SET_INDEX_MASK, 0x80000000u, 12, 1)});
    EXPECT_EQ(PostedTexts(Click(Control(0x679, 0))), std::vector<std::string>{LocalCommandText(CMD_SET_INDEX_MASK, 0x80000, 12, 0)});
    EXPECT_EQ(PostedTexts(Click(Control(0x677, 0, true))), std::vector<std::string>{LocalCommandText(CMD_SET_SLOT_FLAG, 12, 1)});
}

TEST_F(RegionPolicyActionsTest, TheSeatFlagSoundsFirstAndTheGovernmentFallsByCommand) {
    for (std::int32_t bit : {5, 32, -1}) {
        TheInterface().panelSelection[0] = bit;
        const EventRecord r = Click(Control(0x6D5, 0, true));
        if (bit == 5) {
            EXPECT_EQ(r.sounds, std::vector<std::int32_t>{9});
            EXPECT_EQ(PostedTexts(r), std::vector<std::string>{LocalCommandText(CMD_CHANGE_RECORD_MASK, 0, 0x20, 1)});
        } else {
            EXPECT_TRUE(r.posted.empty()) << bit;
        }
        EXPECT_EQ(TheInterface().panelSelection[0], bit) << "written back unchanged";
    }
    const EventRecord r = Click(Control(0x574, 0));
    EXPECT_EQ(PostedTexts(r), std::vector<std::string>{LocalCommandText(CMD_GOVERNMENT_UPHEAVAL, 0)});
    EXPECT_EQ(Services().popupMenusClosed, std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace vt::test
