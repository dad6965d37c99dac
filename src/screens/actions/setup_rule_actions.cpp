// The setup page: the scenario's rules as check boxes and its main numbers (difficulty, resources,
// starting funds, game length, two effect levels) as choice controls. Each changes one field of
// the game's setup through the one setup-change rule (setup_change.h): at once in the lobby,
// refused where only the host's block counts, under the simulation-step lock in a running
// single-player game. The difficulty, resources and funds are kept in the options as the next
// new game's defaults.
#include <cstdint>

#include "gui/hap_object.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/setup_change.h"
#include "screens/events/action_context.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/visibility.h"
#include "platform/fp_mode.h"
#include "world/game_setup.h"

namespace vt {

namespace {

using Rule = GameSetup::RuleFlag;
using Rule2 = GameSetup::RuleFlag2;

// The rule switches: code, word (1 or 2), bit.
struct RuleSwitch {
    std::int32_t code;
    std::uint8_t word;
    std::uint32_t bit;
};
constexpr RuleSwitch kRuleSwitches[] = {
    {0x6A4, 1, Rule::limitdareffect},   {0x6A5, 1, Rule::wminvolve},        {0x6A6, 1, Rule::govchoice},
    {0x6A9, 2, Rule2::regionfallunitdie}, {0x6AA, 1, Rule::missilenolimit}, {0x6AB, 1, Rule::nocapitalmove},
    {0x6AC, 1, Rule::nospotrangemult},  {0x6AD, 1, Rule::norangemult},      {0x6AE, 1, Rule::fastbuild},
    {0x6AF, 1, Rule::wmduse},           {0x6B0, 2, Rule2::thirdpartyrel},   {0x6B1, 1, Rule::alliedvictory},
    {0x6B2, 2, Rule2::debtfree},        {0x6B9, 2, Rule2::noloypenalty},    {0x6BA, 2, Rule2::nosphere},
    {0x6F4, 1, Rule::restricttechtrade},
};

const RuleSwitch* SwitchOf(std::int32_t code) {
    for (const RuleSwitch& s : kRuleSwitches)
        if (s.code == code) return &s;
    return nullptr;
}

void ToggleRule(ActionContext& c) {
    const RuleSwitch* rule = SwitchOf(c.object->obAction);
    if (!rule) return;
    ChangeGameSetup([&](GameSetup& setup) { (rule->word == 1 ? setup.ruleFlags : setup.ruleFlags2) ^= rule->bit; });
}

// 0x6A7: fog of war; turned on while a game runs, the local visibility map is built at once.
void ToggleFogOfWar(ActionContext&) {
    ChangeGameSetup([](GameSetup& setup) {
        setup.ruleFlags ^= Rule::fogofwar;
        if (!(setup.ruleFlags & Rule::fogofwar) || GameUiMode() != kGameUiRunning) return;
        ScopedGameFloatingPointMode fp;
        BuildLocalVisibilityMap();
    });
}

// The choice control's value, kept as its low byte.
std::uint8_t ChoiceValue(const ActionContext& c) { return std::uint8_t(c.object->GetValue()); }

// 0x684: difficulty entry obUdef (0..2) of both arrays, the lobby-difficulty mark and the option
// byte kept for new games; another entry changes nothing.
void ChooseDifficulty(ActionContext& c) {
    const std::int32_t entry = c.object->obUdef;
    if (entry < 0 || entry > 2) return;
    const std::uint8_t v = ChoiceValue(c);
    if (!ChangeGameSetup([&](GameSetup& setup) {
            setup.difficulty[entry] = v;
            setup.effectiveDifficulty[entry] = v;
            setup.ruleFlags2 |= Rule2::difficultyChanged;
        }))
        return;
    Options& options = TheOptions();
    std::uint8_t* const kept[3] = {&options.opdifficulty, &options.secondDifficultyDefault,
                                   &options.thirdDifficultyDefault};
    *kept[entry] = v;
}

void ChooseResources(ActionContext& c) {
    const std::uint8_t v = ChoiceValue(c);
    if (ChangeGameSetup([&](GameSetup& setup) { setup.resources = v; })) TheOptions().opresources = v;
}

void ChooseInitialFunds(ActionContext& c) {
    const std::uint8_t v = ChoiceValue(c);
    if (ChangeGameSetup([&](GameSetup& setup) { setup.initialfunds = v; })) TheOptions().opinitialfunds = v;
}

void ChooseWmdEffect(ActionContext& c) {
    const std::uint8_t v = ChoiceValue(c);
    ChangeGameSetup([&](GameSetup& setup) { setup.wmdeff = v; });
}

void ChooseApprovalEffect(ActionContext& c) {
    const std::uint8_t v = ChoiceValue(c);
    ChangeGameSetup([&](GameSetup& setup) { setup.approvaleff = v; });
}

// The months of game-length choice v, in 8 bits: 6 x v up to 4, then 12 x (v - 2).
std::uint8_t GameLengthOfChoice(std::int32_t choice) {
    const std::uint8_t v = std::uint8_t(choice);
    return v <= 4 ? std::uint8_t(6 * v) : std::uint8_t(12 * (v - 2));
}

// 0x6B8: the game length in months of the choice.
void ChooseGameLength(ActionContext& c) {
    const std::uint8_t months = GameLengthOfChoice(c.object->GetValue());
    ChangeGameSetup([&](GameSetup& setup) { setup.gamelength = months; });
}

}  // namespace

void RegisterSetupRuleActions(ActionTables& tables) {
    tables.change.Register(0x684, ChooseDifficulty);
    tables.change.Register(0x685, ChooseResources);
    tables.change.Register(0x686, ChooseInitialFunds);
    for (const RuleSwitch& s : kRuleSwitches) tables.click.Register(s.code, ToggleRule);
    tables.click.Register(0x6A7, ToggleFogOfWar);
    tables.change.Register(0x6B6, ChooseWmdEffect);
    tables.change.Register(0x6B8, ChooseGameLength);
    tables.change.Register(0x6F6, ChooseApprovalEffect);
}

}  // namespace vt
