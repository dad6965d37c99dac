// The display codes of the unit and design panels' icons: the rating of a design's statistic
// within its military class, the state icons of the context unit (under construction, mission
// flags, experience, reserve and cargo limits), the icons of the units panel's selection, the
// training programmes' figures and the intelligence panel's training buttons.
//
// The rating compares with the day's ranges of the military class as the last whole unit walk left
// them (PublishUnitClassStatistics, under the simulation-step lock): the screens copy them once a
// refresh pass under that lock, so no icon is drawn from a half-written row.
// A statistic, programme, class or selection value that a layout or a record names is looked up
// only inside its table: outside it nothing is shown.
#include <algorithm>
#include <cmath>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/unit_cost.h"
#include "units/class_figures.h"
#include "units/daily_upkeep.h"
#include "units/facility_list_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/checked_table.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// ---- Rating icons ----

// The frames of the rating icon, lowest to highest.
constexpr std::int32_t kRatingLowest = 0;
constexpr std::int32_t kRatingLow = 1;
constexpr std::int32_t kRatingMiddle = 2;
constexpr std::int32_t kRatingHigh = 3;
constexpr std::int32_t kRatingHighest = 4;
// A third, as the rating divides the stretch below the middle.
constexpr float kThird = 0.33333334f;

// The day's statistics per (statistic, military class): {count, mean, maximum, minimum}.
using ClassStatTable = float[kClassStatRecords][4];

// The copy of the published statistics this pass reads, taken at the pass's first rating icon.
const ClassStatTable& ClassStatsOfPass() {
    static ClassStatTable copy = {};
    static std::uint64_t copiedPass = 0;
    if (copiedPass != DisplayRefreshPass()) {
        copiedPass = DisplayRefreshPass();
        CopyPublishedUnitClassStatistics(W(), copy);
    }
    return copy;
}

// Frame 0..4 of value v against the middle, maximum and minimum of its class.
std::int32_t RatingFrame(float v, float mid, float max, float min) {
    if (v >= mid) return v <= mid + (max - mid) * 0.5f ? kRatingHigh : kRatingHighest;
    const float third = (mid - min) * kThird;
    if (v < min + third) return kRatingLowest;
    if (v < mid - third) return kRatingLow;
    return kRatingMiddle;
}

void ShowStatisticRating(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    if (PreviewShown() || !cls || cls->kind >= kUnitClassKinds) {
        c.visible = false;
        return;
    }
    const std::int32_t stat = c.object->obUdef < 0 ? ShownStatisticOfKind(cls->kind, 0) : c.object->obUdef;
    if (stat < 0 || stat >= kClassStatistics) {
        c.visible = false;
        return;
    }
    // The context unit's own strength where the statistic counts strength, else the class's size.
    const Unit* unit = c.ContextUnit();
    const float strength = unit ? SharedRead(unit->strength) : DefaultUnitSize(*cls, W().worldMarket);
    const float v = ClassStatisticValue(W(), stat, *cls, strength);
    const float(&row)[4] = ClassStatsOfPass()[stat * kUnitClassKinds + cls->kind];
    c.SetBitmapFrame(RatingFrame(v, row[1], row[2], row[3]));
}

// ---- Training ----

// The context id of the training codes is 50 + the programme's row.
constexpr std::int32_t kTrainingIdBase = 50;
// Regions with this flag (Region::regionFlags2) train no agents.
constexpr std::uint32_t kNoAgentTraining = 0x1000;
// The map action mode that places a training team.
constexpr std::int32_t kTrainingPlacementMode = 7;

// The programme of the context id: rows 1..29.
const TrainingProgramme* ProgrammeOf(const RefreshContext& c) {
    const std::int64_t row = std::int64_t(c.id) - kTrainingIdBase;
    if (row < 1) return nullptr;
    return CheckedEntry(W().trainingProgrammes, row);
}

void ShowProgrammeGain(RefreshContext& c) {
    const TrainingProgramme* programme = ProgrammeOf(c);
    if (!programme) return c.ShowNothing();
    c.ShowFloat(programme->experienceGain);
}

void ShowProgrammeDays(RefreshContext& c) {
    const TrainingProgramme* programme = ProgrammeOf(c);
    if (!programme) return c.ShowNothing();
    c.ShowFloat(programme->days);
}

void ShowProgrammeTotal(RefreshContext& c) {
    const TrainingProgramme* programme = ProgrammeOf(c);
    if (!programme) return c.ShowNothing();
    c.ShowFloat(programme->costPerStrength * programme->days * programme->experienceGain);
}

// Whether the region has the agents free that the programme needs.
bool TrainingAllowed(const Region& region, const TrainingProgramme& programme) {
    if (SharedRead(region.regionFlags2) & kNoAgentTraining) return false;
    const std::int32_t agents = SharedRead(region.intelligenceCount);
    if (agents == 0) return false;
    const std::int32_t busy = SharedRead(region.covertStrength);
    return agents - busy >= TruncateToInt32(programme.experienceGain);
}

template <bool kNeedsSelection>
void ShowTrainingButton(RefreshContext& c) {
    const TrainingProgramme* programme = ProgrammeOf(c);
    if (!programme) return c.ShowNothing();
    const bool allowed = TrainingAllowed(*c.region, *programme) && (!kNeedsSelection || c.panelHadSelection);
    c.stateBit6 = !allowed;
    c.selected = allowed && TheGameUi().mapActionMode == kTrainingPlacementMode;
}

// ---- The context unit ----

// Bits of the pending order's flag word the mission icons show.
constexpr std::uint32_t kMissionIconBits[4] = {0x4000000, 0x8000000, 0x20000000, 0x40000000};
// Bit of the confirmed order word the airborne icon shows.
constexpr std::uint32_t kOrderWordAirborne = 0x8000;
// A unit below this share of the size it is built to shows the construction icon.
constexpr float kBuiltShare = 0.98f;
// The experience medal: frames 0..3, shown above this figure.
constexpr std::int32_t kHighestMedal = 3;
constexpr float kLeastMedalExperience = 0.01f;
// A base shows the crowding icon with this many reserve units.
constexpr std::int32_t kCrowdedBase = 8;

std::uint32_t PendingFlagsOf(const Unit& unit) { return SharedRead(unit.pendingOrder.orderFlags); }

// Standing on its own: not destroyed, of a class, active and not carried.
bool StandsOnItsOwn(const Unit& unit) {
    return !IsDestroyed(unit) && unit.classId != 0 && !(SharedRead(unit.confirmedOrder.orderState) & kOrderStateInactive) &&
           !IsCarried(unit);
}

void ShowUnderConstruction(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    c.visible = unit && SharedRead(unit->targetSize) * kBuiltShare > SharedRead(unit->strength);
    if (c.visible) c.SetBitmapFrame(StandsOnItsOwn(*unit) ? 2 : 1);
}

void ShowIfAirborne(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && (SharedRead(unit->confirmedOrder.orderWord) & kOrderWordAirborne);
}

void ShowMissionFlag(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit != nullptr;
    const std::uint32_t* bit = CheckedEntry(kMissionIconBits, c.object->obUdef);
    if (unit && bit) c.selected = (PendingFlagsOf(*unit) & *bit) != 0;
}

void ShowWorkHeldFrame(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    c.visible = unit != nullptr;
    if (unit) c.SetBitmapFrame((PendingFlagsOf(*unit) & kOrderFlagHold) ? 0 : 1);
}

void ShowUnlessStandingDown(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && !(PendingFlagsOf(*unit) & kOrderFlagStandDown);
}

void ShowStrengthButton(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!unit || (PendingFlagsOf(*unit) & (kOrderFlagStandDown | kOrderFlagHold))) {
        c.visible = false;
        return;
    }
    const float strength = SharedRead(unit->strength);
    c.visible = c.object->obUdef == 0 ? strength < 1.0f : strength >= 1.0f;
}

void ShowIfFacilityCounts(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && FacilityCounter(*unit) > 0;
}

void ShowExperienceMedal(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    const float experience = unit ? SharedRead(unit->equipment) : 0.0f;
    c.visible = experience > kLeastMedalExperience;
    if (!c.visible) return;
    c.SetBitmapFrame(std::clamp(TruncateToInt32(2.0f * std::sqrt(experience)), 0, kHighestMedal));
}

void ShowIfPicked(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    if (unit) c.selected = (unit->Flags3() & kUnitSelected) != 0;
}

void ShowIfBaseCrowded(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.visible = unit && unit->CountBasedReserveUnits() >= kCrowdedBase;
}

// ---- Unit classes ----

// The class whose active units the covert panel counts.
constexpr std::uint32_t kCountedCovertClass = 21152;

const UnitClass* ClassOfId(std::int32_t id) { return id >= 0 ? UnitClassAt(W(), std::uint32_t(id)) : nullptr; }

void ShowClassNameOfId(RefreshContext& c) {
    const UnitClass* cls = ClassOfId(c.id);
    if (!cls) return c.ShowNothing();
    c.ShowText(StrGet(cls->name));
}

void ShowCovertClassCount(RefreshContext& c) {
    const UnitClass* cls = UnitClassAt(W(), kCountedCovertClass);
    if (!cls) return c.ShowNothing();
    c.ShowInt(LocalClassCounter(*cls, 2));
}

void ShowIfClassOfIdActive(RefreshContext& c) {
    c.visible = c.id >= 0 && c.id < W().simulation.unitClassCount;
    const UnitClass* cls = c.visible ? ClassOfId(c.id) : nullptr;
    c.selected = cls && LocalClassCounter(*cls, 2) != 0;
}

void ShowUnlessCovertClass(RefreshContext& c) {
    c.visible = !(c.unitClass && c.unitClass->Index() == std::int32_t(kCovertUnitClass));
}

// Shown when the context class takes more cargo places than the panel's unit offers per unit of
// its strength.
void ShowIfTooLargeForPanelUnit(RefreshContext& c) {
    const Unit* carrier = ResolveUnitWord(TheInterface().panelUnit);
    const UnitClass* carrierClass = carrier ? UnitClassOf(*carrier) : nullptr;
    c.visible = carrierClass && c.unitClass && std::int32_t(c.unitClass->cargoWeight) > CargoPlacesPerUnit(*carrierClass);
}

// ---- The units panel's selection ----

// Bitmap style of the military class icons.
constexpr std::int32_t kClassKindIconStyle = 159;

void ShowSelectionIcon(RefreshContext& c) {
    c.StateOnly();
    const InterfaceState& ui = TheInterface();
    c.visible = false;
    switch (c.id) {
        case 1:
        case 3:
        case 4: {
            const UnitClass* cls = ui.commonClass > 0 ? UnitClassAt(W(), std::uint32_t(ui.commonClass)) : nullptr;
            if (!cls || !c.bitmap) return;
            SetRowUnitClassIcon(c.bitmap, ui.commonClass, cls);
            HapObject::SetToolTip(c.object, StrGet(cls->name), 0);
            c.visible = true;
            return;
        }
        case 2:
        case 5:
        case 6: {
            const std::int32_t kind = ui.commonClassKind;
            if (kind < 0 || !c.bitmap) return;
            OBDDBITMAP& picture = *c.bitmap;
            picture.bitmap.bitmapstyles[0] = kClassKindIconStyle;
            picture.pictureKind = 0;  // the style's own sheet, not a class icon
            picture.iconSheet = 0;
            c.SetBitmapFrame(kind);
            HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("milclass", kind), 0);
            c.visible = true;
            return;
        }
        default: return;
    }
}

}  // namespace

void RegisterUnitIconCodes(DisplayCodeTable& table) {
    table.Register(2178, ShowProgrammeGain);
    table.Register(2179, ShowProgrammeDays);
    table.Register(2187, ShowProgrammeTotal);
    table.Register(2269, NeedsRegion<ShowTrainingButton<true>>);
    table.Register(2341, ShowUnderConstruction);
    table.Register(2427, ShowClassNameOfId);
    table.Register(2440, ShowCovertClassCount);
    table.Register(2447, ShowIfClassOfIdActive);
    table.Register(2493, ShowStatisticRating);
    table.Register(2494, ShowIfAirborne);
    table.Register(2526, ShowMissionFlag);
    table.Register(2527, ShowWorkHeldFrame);
    table.Register(2566, ShowIfFacilityCounts);
    table.Register(2575, NeedsRegion<ShowTrainingButton<false>>);
    table.Register(2582, ShowExperienceMedal);
    table.Register(2598, ShowUnlessStandingDown);
    table.Register(2629, ShowSelectionIcon);
    table.Register(2651, ShowStrengthButton);
    table.Register(2654, ShowIfPicked);
    table.Register(2655, ShowUnlessCovertClass);
    table.Register(2673, ShowIfBaseCrowded);
    table.Register(2674, ShowIfTooLargeForPanelUnit);
}

}  // namespace vt
