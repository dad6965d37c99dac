// What the economy and government panels' actions share: the game commands they post in the
// local region's name, the slide bar's value, the local region's pending copy they step from and
// the budget recomputed so that the next refresh shows the new totals. Window thread only.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vt {

struct ActionContext;
struct Region;
struct RegionState;

// A command of `code` in the local region's name with these argument words, posted through the
// event services (GameCommand::Post drops it when this machine does not run the region).
void PostLocalCommand(std::uint32_t code, std::initializer_list<std::uint32_t> args);
// A command issued in the name of the region in `regionSlot` (a seat request of the region operand,
// a mission in a unit owner's name, a cancellation in the other region's name); GameCommand::Post
// drops it when this machine does not run that region.
void PostCommandInNameOf(std::uint8_t regionSlot, std::uint32_t code, std::initializer_list<std::uint32_t> args);
// A command of the local region on a hex (position = the packed hex), its words in the arguments.
void PostLocalCommandAtHex(std::uint32_t code, std::uint32_t packedHex, std::initializer_list<std::uint32_t> args);
// A whole facility of the class ordered at the packed hex (CMD_BUILD_FACILITY, size 1.0).
void PostWholeFacilityBuild(std::uint32_t packedHex, std::uint32_t classId);
// The same with one float argument: arg0 the float.
void PostLocalFloat(std::uint32_t code, float value);
// The same with an index and a float: arg0 the index, arg1 the float.
void PostLocalIndexedFloat(std::uint32_t code, std::uint32_t index, float value);

// The slide bar's value (its position scaled through imax and expnum); false when the event's
// object is no slide bar.
bool SliderValue(const ActionContext& c, float& out);

// The region slot of the selected hex or of the region chosen in a list; 0 for none or a slot out
// of the table.
std::uint32_t SelectedRegionSlotOrNone();

// The local region, null while the World has none.
Region* LocalRegion();
// The pending copy the steps start from: the region operand's; null without one.
const RegionState* PendingOf(const ActionContext& c);
// Region::ComputeBudget of the local region's pending copy, through the event services.
void RecomputeLocalBudget();

// The local region's DEFCON as a command, with the pending copy's preparedness cost and budget
// recomputed at once so that the panels show the new costs before it executes.
void SetLocalDefcon(std::uint32_t level);
// AI level `setting` to a five-step choice 0..4 in quarters of 100 (the product taken in unsigned
// words, so that any value a layout gives is defined; the receiver bounds both).
void PostAiLevel(std::int32_t setting, std::int32_t choice);
// What the research list queues on the research panel's current tab: technologies on the
// technology tab, unit designs on any other (ResearchProject::kTech or kUnitDesign).
std::uint8_t ShownResearchKind();

// Whether `index` names one of `count` entries: an index from a layout reads a table only then.
inline bool IsIndexOf(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

}  // namespace vt
