// The display codes of the cabinet panel and of a few option check boxes: the minister of the
// open department's post (name, portrait, age, gender, political leaning, disposition), the
// concerns and priorities of the post's seat (the priorities are the bits the player asks for,
// the concerns what the daily review makes of them and of the region's figures), the leader's
// portrait by the relation to the region, and the check boxes that mirror user options.
//
// The seat is InterfaceState::GetDepartmentCabinetSeat (seat 4 advises no department); a post is
// shown while the open department is 1..8. A seat's person index is set by a command of the
// region's player and read by the simulation thread's reviews: it is checked against the person
// table (a row past the loaded persons, or one without a name, shows nothing). Bits and entries a
// layout names (a concern bit, a priority entry) outside the 32 bits of the seat's words or the
// priority table show nothing; a department outside the seven cabinet sub-layouts places none.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/display/shared_read.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/popup_lists.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kLastPost = 8;
constexpr std::int32_t kConcernBits = 32;
// The cabinet sub-layout of each department (posts 7 and 8 have none).
constexpr std::array<const char*, 7> kCabinetLayouts = {"CAB3_B0", "CAB3_B1", "CAB3_B2", "CAB3_B3",
                                                        "CAB3_B4", "CAB3_B5", "CAB3_B6"};

InterfaceState& Ui() { return TheInterface(); }

bool PostShown() {
    const std::int32_t department = Ui().currentDepartment;
    return department >= 1 && department <= kLastPost;
}

std::int32_t Seat() { return Ui().GetDepartmentCabinetSeat(); }

const CabinetSeat& SeatOf(const Region& region) { return region.pendingState.cabinetSeats[Seat()]; }

// The person index as a row of the loaded person table, or -1.
std::int32_t PersonRow(std::uint32_t index) {
    const World& world = TheWorld();
    const std::int32_t count = std::clamp(world.simulation.personCount, 0, kPersonCount);
    return world.persons && index < std::uint32_t(count) ? std::int32_t(index) : -1;
}

// The minister of the seat, or null (a person outside the table or a row without a name).
const Person* Minister(const RefreshContext& c) {
    const std::int32_t row = PersonRow(SharedRead(SeatOf(*c.region).postPerson));
    const Person* person = row >= 0 ? &TheWorld().persons[row] : nullptr;
    return person && person->InUse() ? person : nullptr;
}

// The seat's concerns of the region: the word the daily cabinet review rebuilds from the
// priorities asked for and from the region's figures.
std::uint32_t Concerns(const Region& region) { return SharedRead(SeatOf(region).concernFlags); }

// The seat's priorities of the region: one bit per priority entry, the word the priorities'
// switches post (the review turns them into concerns a day later).
std::uint32_t Priorities(const Region& region) { return SharedRead(SeatOf(region).postRequests); }

// Bit `bit` of a 32-bit word; false for a bit outside it.
bool HasBit(std::uint32_t word, std::int32_t bit) {
    return bit >= 0 && bit < kConcernBits && ((word >> bit) & 1u) != 0;
}

// Entry `entry` of the seat's priorities, or null outside the table.
const CabinetPriority* PriorityOfSeat(std::int32_t entry) {
    return CheckedEntry(TheWorld().cabinetPriorities[Seat()], entry);
}

// ---- The minister ----

void ShowDisposition(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty("cabinetdisposition", SharedRead(SeatOf(*c.region).postFilled)));
}

void ShowMinisterName(RefreshContext& c) {
    const Person* p = Minister(c);
    if (!p) return c.ShowEmptyText();
    c.ShowOwnedText(p->DisplayName(false));
}

void ShowConcernCount(RefreshContext& c) { c.ShowInt(std::popcount(Concerns(*c.region))); }

void ShowMinisterPolitic(RefreshContext& c) {
    const Person* p = Minister(c);
    if (!p) return c.ShowEmptyText();
    c.ShowText(LocalizedTextOrEmpty("politic", p->PoliticIndex()));
}

void ShowMinisterGender(RefreshContext& c) {
    const Person* p = Minister(c);
    if (!p) return c.ShowEmptyText();
    c.ShowText(LocalizedTextOrEmpty("genders", std::int32_t(p->personFlags & 1u)));
}

void ShowMinisterAge(RefreshContext& c) {
    const Person* p = Minister(c);
    if (!p) return c.ShowNothing();
    c.ShowInt(p->Age(TheWorld().simulation));
}

void ShowMinisterPortrait(RefreshContext& c) {
    c.StateOnly();
    c.visible = PostShown();
    if (!c.visible) return;
    const CabinetSeat& seat = SeatOf(*c.region);
    const std::int32_t row = PersonRow(SharedRead(seat.postPerson));
    if (row >= 0) SetPortraitImage(row, c.object, SharedRead(seat.postFilled));
}

// The leader's portrait, its frame by the region's second relation toward the local region (or,
// for the local region, toward the selected one): 2 x (relation + 1), truncated, in 0..3.
void ShowLeaderPortrait(RefreshContext& c) {
    c.StateOnly();
    const World& world = TheWorld();
    const Region& r = *c.region;
    const std::int32_t toward = &r == world.localRegion ? Ui().selectedRegionSlot : world.simulation.localSlot;
    const float* relation = CheckedEntry(r.civilianRelation, toward);
    const float rel = relation ? SharedRead(*relation) : -1.0f;
    const float scaled = std::isfinite(rel) ? std::clamp(2.0f * (rel + 1.0f), 0.0f, 3.0f) : 0.0f;
    const std::int32_t row = PersonRow(SharedRead(r.headOfState));
    if (row >= 0) SetPortraitImage(row, c.object, std::int32_t(scaled));
}

void ShowTitleSwitch(RefreshContext& c) {
    c.StateOnly();
    c.visible = PostShown();
    c.selected = Ui().titleSwitch != 0;
}

// ---- Concerns and priorities ----

void FillPriorities(RefreshContext& c) {
    c.StateOnly();
    if (Ui().currentDepartment < InterfaceState::kDepartments) FillCabinetPriorityList(c.list);
}

template <bool Set>
void ShowIfConcern(RefreshContext& c) {
    c.StateOnly();
    const Region* local = TheWorld().localRegion;
    if (!c.panelHadSelection || !local || c.id < 0 || c.id >= kConcernBits) {
        c.visible = false;
        return;
    }
    c.visible = HasBit(Priorities(*local), c.id) == Set;
}

void ShowCabinetLock(RefreshContext& c) {
    c.StateOnly();
    if (!PostShown()) return;
    c.selected = c.id >= 0 && c.id < kConcernBits && TestCabinetFlag(*c.region, Seat(), 1u << c.id);
}

void ShowCabinetLayout(RefreshContext& c) {
    c.StateOnly();
    c.visible = true;
    PlaceLayoutFromTable(c.object, kCabinetLayouts, Ui().currentDepartment);
}

void ShowSeatFlag(RefreshContext& c) {
    c.StateOnly();
    const Region* local = TheWorld().localRegion;
    c.visible = false;
    if (local) c.selected = ((SharedRead(local->seatFlagsByte) >> Seat()) & 1u) == 0;
}

void ShowPriorityName(RefreshContext& c) {
    const CabinetPriority* entry = PriorityOfSeat(c.id);
    if (!entry) return c.ShowNothing();
    c.ShowText(StrGet(entry->texts[0]));
}

void ShowIfPriorityChosen(RefreshContext& c) {
    c.StateOnly();
    const Region* local = TheWorld().localRegion;
    c.selected = local && HasBit(Priorities(*local), c.id);
}

void ShowPriorityText(RefreshContext& c) {
    c.StateOnly();
    const CabinetPriority* entry = PriorityOfSeat(c.id);
    const std::int32_t which = c.object->obUdef;
    if (!entry || which < 0 || which > 2) return;
    ShowWordListTextOnChange(c.wordList, StrGet(entry->texts[1 + which]), false);
}

// ---- Option check boxes and the religion tip ----

void ShowReligionTip(RefreshContext& c) {
    c.StateOnly();
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("religions", c.id), 0);
}

template <std::uint32_t Options::*Word, std::uint32_t Flag>
void SelectIfOption(RefreshContext& c) {
    c.StateOnly();
    c.selected = (TheOptions().*Word & Flag) != 0;
}

}  // namespace

void RegisterCabinetCodes(DisplayCodeTable& table) {
    table.Register(456, SelectIfOption<&Options::panelFlags, Options::PanelFlag::bautodeployset>);
    table.Register(457, SelectIfOption<&Options::panelFlags, Options::PanelFlag::bcontinuousset>);
    table.Register(567, NeedsRegion<ShowDisposition>);
    table.Register(570, NeedsRegion<ShowMinisterName>);
    table.Register(571, NeedsRegion<ShowConcernCount>);
    table.Register(572, NeedsRegion<ShowMinisterPolitic>);
    table.Register(573, NeedsRegion<ShowMinisterGender>);
    table.Register(574, NeedsRegion<ShowMinisterAge>);
    table.Register(577, NeedsRegion<ShowMinisterPortrait>);
    table.Register(578, NeedsRegion<ShowLeaderPortrait>);
    table.Register(579, ShowTitleSwitch);
    table.Register(580, FillPriorities);
    table.Register(581, ShowIfConcern<false>);
    table.Register(582, ShowIfConcern<true>);
    table.Register(584, NeedsRegion<ShowCabinetLock>);
    table.Register(585, ShowCabinetLayout);
    table.Register(586, ShowSeatFlag);
    table.Register(632, ShowReligionTip);
    table.Register(643, ShowPriorityName);
    table.Register(644, ShowIfPriorityChosen);
    table.Register(699, ShowPriorityText);
    table.Register(718, SelectIfOption<&Options::interfaceFlags, Options::InterfaceFlag::bdistancehexes>);
    table.Register(719, SelectIfOption<&Options::interfaceFlags, Options::InterfaceFlag::bshowmixedinlists>);
}

}  // namespace vt
