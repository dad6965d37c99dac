// The display codes of the satellite programme: per satellite type, whether the type is open to
// the context region (its tech-effect flags), the items ordered, in stock and launched, the level
// reached, what a launch costs and how long building one takes, and the countdown of the one under
// way. Layouts put one set of objects per type and tell the type by the context id.
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "world/localized_text.h"

namespace vt {

namespace {

constexpr std::int32_t kSatelliteTypes = 3;
// Tech-effect codes 205 to 207 open types 0 to 2: bits 5 to 7 of the flag word.
constexpr int kFirstSatelliteFlag = 5;

std::int32_t TypeOf(const RefreshContext& c) { return SatelliteTypeOfId(c.id); }

bool TypeOpen(const Region& region, std::int32_t s) { return (region.techFlags >> (kFirstSatelliteFlag + s)) & 1u; }
// Items of the type ordered and being built (the pending copy's programme bytes).
std::int32_t Ordered(const Region& region, std::int32_t s) { return region.pendingState.programmeOrders[s]; }
bool LaunchAsked(const Region& region, std::int32_t s) { return (region.pendingState.launchRequests >> s) & 1u; }
float BuildDays(std::int32_t s) { return float(GetProgramLevelDays(s)); }

void ShowTypeTip(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t s = TypeOf(c);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("sattypes", s), 0);
    c.selected = s == TheInterface().operationsSelection;
}

void ShowIfTypeOpen(RefreshContext& c) {
    c.StateOnly();
    c.visible = TypeOpen(*c.region, TypeOf(c));
}

void ShowIfTypeClosed(RefreshContext& c) {
    c.StateOnly();
    c.visible = !TypeOpen(*c.region, TypeOf(c));
}

void ShowStock(RefreshContext& c) { c.ShowInt(c.region->programmeStock[TypeOf(c)]); }
void ShowLaunched(RefreshContext& c) { c.ShowInt(c.region->programmeLaunched[TypeOf(c)]); }
void ShowLevel(RefreshContext& c) { c.ShowFloat(c.region->programmeLevel[TypeOf(c)]); }
void ShowBuildCost(RefreshContext& c) { c.ShowFloat(GetProgramLevelCost(*c.region, TypeOf(c))); }
void ShowBuildDays(RefreshContext& c) { c.ShowFloat(BuildDays(TypeOf(c))); }
void ShowBaseCost(RefreshContext& c) { c.ShowFloat(GetProgramBaseCost(*c.region)); }
void ShowOrdered(RefreshContext& c) { c.ShowInt(Ordered(*c.region, TypeOf(c))); }

// The days left of the item being built; before its first day, the whole build.
void ShowDaysLeft(RefreshContext& c) {
    const std::int32_t s = TypeOf(c);
    c.visible = Ordered(*c.region, s) != 0;
    const float left = c.region->programmeDaysLeft[s];
    c.ShowFloat(left == 0.0f ? BuildDays(s) : left);
}

void ShowDaysDoneBar(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t s = TypeOf(c);
    c.visible = Ordered(*c.region, s) != 0;
    const float days = BuildDays(s);
    c.SetSliderRange(days, days - c.region->programmeDaysLeft[s]);
}

// Shown for an open type: always with an obUdef above 0, else only while an item is ordered.
void ShowIfTypeInUse(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t s = TypeOf(c);
    if (!TypeOpen(*c.region, s)) c.visible = false;
    else c.visible = c.object->obUdef > 0 || Ordered(*c.region, s) != 0;
}

void ShowTypeName(RefreshContext& c) { c.ShowText(LocalizedTextOrEmpty("sattypes", TypeOf(c))); }

// The launch switch: its grid tip says whether a launch is asked for; the overlay marks a type
// with nothing launched or no launch asked.
void ShowLaunchSwitch(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t s = TypeOf(c);
    const bool asked = LaunchAsked(*c.region, s);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("satgrids", asked ? 0 : 1), 2);
    c.stateBit6 = c.region->programmeLaunched[s] == 0 || !asked;
}

}  // namespace

std::int32_t SatelliteTypeOfId(std::int32_t id) {
    if (id < 0) return 0;
    const std::int32_t digit = id % 10;
    return digit > kSatelliteTypes - 1 ? kSatelliteTypes - 1 : digit;
}

void RegisterSatelliteCodes(DisplayCodeTable& table) {
    table.Register(1404, ShowTypeTip);
    table.Register(1405, NeedsRegion<ShowIfTypeOpen>);
    table.Register(1406, NeedsRegion<ShowStock>);
    table.Register(1407, NeedsRegion<ShowLevel>);
    table.Register(1408, NeedsRegion<ShowIfTypeClosed>);
    table.Register(1409, NeedsRegion<ShowBuildCost>);
    table.Register(1410, ShowBuildDays);
    table.Register(1411, NeedsRegion<ShowBaseCost>);
    table.Register(1412, NeedsRegion<ShowOrdered>);
    table.Register(1413, NeedsRegion<ShowDaysLeft>);
    table.Register(1414, NeedsRegion<ShowDaysDoneBar>);
    table.Register(1415, NeedsRegion<ShowIfTypeInUse>);
    table.Register(1416, NeedsRegion<ShowLaunched>);
    table.Register(1417, ShowTypeName);
    table.Register(1418, NeedsRegion<ShowLaunchSwitch>);
}

}  // namespace vt
