// The tool-tip families of the button groups: each member (a direct child found by its obUdef)
// gets its word from a localized list, and two codes give the object itself its tool-tip. A list
// chosen by the object's obUdef is read through the family accessor, so that a layout value
// outside the family gives no tool-tips instead of the words of another list.
#include <cstdint>

#include "gui/hap_object.h"
#include "screens/interface_state.h"
#include "screens/setup/object_setup.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

// Entries per list of the unit-start family (landinit, airinit, seainit) and of the
// sub-department family (lansubdept ... unisubdept).
constexpr std::int32_t kUnitInitWords = 5;
constexpr std::int32_t kSubDepartmentWords = 10;
// The word of the hex specials list that names "no product".
constexpr std::int32_t kNoProductHexWord = 3;

// One code: children first..last get entry i + offset of `list`.
template <std::int32_t First, std::int32_t Last, std::int32_t Offset = 0>
struct ListTips {
    static void Give(SetupContext& c, const char* list) {
        GiveChildrenToolTips(*c.object, First, Last, [&](std::int32_t i) { return LocalizedText(list, i + Offset); });
    }
};

#define VT_LIST_TIPS(name, list, first, last, offset) \
    void name(SetupContext& c) { ListTips<first, last, offset>::Give(c, list); }

VT_LIST_TIPS(ResearchInfoTips, "resinfo", 0, 2, 1)
VT_LIST_TIPS(MilitaryBranchTips, "buildmilbranch", 0, 3, 0)
VT_LIST_TIPS(TechCategoryTips, "techcategory", 0, 6, 0)
VT_LIST_TIPS(MilitaryClassTips, "milclass", 0, 21, 0)
VT_LIST_TIPS(PlatformTypeTips, "milplatformtype", 0, 4, 0)
VT_LIST_TIPS(ResearchUnitTips, "resinfounit", 0, 2, 1)
VT_LIST_TIPS(DepartmentTips, "departments", 0, 8, 0)
VT_LIST_TIPS(TradeItemTips, "tradeitems", 0, 12, 0)
VT_LIST_TIPS(PayFrequencyTips, "payfrequency", 0, 4, 0)
VT_LIST_TIPS(BattleZonePriorityTips, "bzpriority", 0, 3, 0)
VT_LIST_TIPS(BattleZoneFocusTips, "bzfocus", 0, 3, 0)
VT_LIST_TIPS(TheatrePriorityTips, "thpriority", 0, 3, 0)
VT_LIST_TIPS(TheatreFocusTips, "thfocus", 0, 3, 0)
VT_LIST_TIPS(TheatreDiplomacyTips, "thdipfocus", 0, 3, 0)
VT_LIST_TIPS(TheatreEspionageTips, "thespfocus", 0, 3, 0)
VT_LIST_TIPS(LevelTips, "levelword", 1, 4, 0)

#undef VT_LIST_TIPS

// Entry obUdef x n + i of a family whose lists hold n words each; an obUdef naming no list of the
// family gives no tips.
void FamilyTips(SetupContext& c, std::span<const char* const> family, std::int32_t wordsPerList) {
    const std::int32_t list = c.object->obUdef;
    if (list < 0 || list >= std::int32_t(family.size())) return;
    GiveChildrenToolTips(*c.object, 0, wordsPerList - 1,
                         [&](std::int32_t i) { return LocalizedFamilyText(family, list * wordsPerList + i); });
}

void UnitStartTips(SetupContext& c) { FamilyTips(c, kUnitInitLists, kUnitInitWords); }
void SubDepartmentTips(SetupContext& c) { FamilyTips(c, kSubDepartmentLists, kSubDepartmentWords); }
void SubDepartmentChoiceTips(SetupContext& c) {
    SubDepartmentTips(c);
    c.object->ClearRadioGroup(0);
}

// Training records 2..7 name the members 1..6; the panel's choice starts empty.
void TrainingTips(SetupContext& c) {
    const World& world = TheWorld();
    GiveChildrenToolTips(*c.object, 1, 6, [&](std::int32_t i) -> const char* {
        const TrainingProgramme* programme = CheckedEntry(world.trainingProgrammes, i + 1);
        return programme && !StrEmpty(programme->name) ? StrGet(programme->name) : nullptr;
    });
    TheInterface().panelSelection[c.panelIndex] = 0;
}

// The social and tax rate groups: no member is chosen until the panel's refresh picks one.
void RateTips(SetupContext& c, const char* list) {
    ListTips<0, 7>::Give(c, list);
    TheInterface().panelSelection[c.panelIndex] = -1;
    c.object->ClearRadioGroup(0);
}
void SocialRateTips(SetupContext& c) { RateTips(c, "socialst"); }
void TaxRateTips(SetupContext& c) { RateTips(c, "taxest"); }

void DefconTip(SetupContext& c) {
    if (const char* word = LocalizedText("defcons", c.object->obUdef)) HapObject::SetToolTip(c.object, word, 0);
}

// A product's name; -1 the hex special "no product"; other negative values nothing.
void ProductTip(SetupContext& c) {
    const std::int32_t udef = c.object->obUdef;
    const char* word = udef >= 0 ? LocalizedText("products", udef)
                       : udef == -1 ? LocalizedText("hexspec", kNoProductHexWord)
                                    : nullptr;
    if (word) HapObject::SetToolTip(c.object, word, 0);
}

}  // namespace

void RegisterSetupTipCodes(SetupCodeTable& table) {
    table.Register(139, DefconTip);
    table.Register(167, UnitStartTips);
    table.Register(225, ResearchInfoTips);
    table.Register(515, TrainingTips);
    table.Register(532, MilitaryBranchTips);
    table.Register(606, TechCategoryTips);
    table.Register(607, MilitaryClassTips);
    table.Register(608, PlatformTypeTips);
    table.Register(647, ResearchUnitTips);
    table.Register(680, DepartmentTips);
    table.Register(681, SubDepartmentTips);
    table.Register(687, SubDepartmentChoiceTips);
    table.Register(859, TradeItemTips);
    table.Register(901, SocialRateTips);
    table.Register(909, TaxRateTips);
    table.Register(1136, PayFrequencyTips);
    table.Register(1153, ProductTip);
    table.Register(2062, SubDepartmentTips);
    table.Register(2230, BattleZonePriorityTips);
    table.Register(2231, BattleZoneFocusTips);
    table.Register(2232, TheatrePriorityTips);
    table.Register(2233, TheatreFocusTips);
    table.Register(2234, TheatreDiplomacyTips);
    table.Register(2235, TheatreEspionageTips);
    table.Register(2491, LevelTips);
}

// The departments' words of the group of code 2661 (setup_objects.cpp gives them after its choice).
void GiveDepartmentTips(SetupContext& c) { DepartmentTips(c); }

}  // namespace vt
