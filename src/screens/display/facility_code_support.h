// The facility page and facility status families of the display refresh (their registration,
// called from RegisterDisplayFamilies) and what they share with the build-panel codes: the unit
// types a facility builds in each build category, whether a facility builds in one, the build
// branch a facility class belongs to, and a hex's people as the screens show them.
#pragma once

#include <atomic>
#include <cstdint>

#include "screens/display/display_refresh.h"
#include "screens/display/shared_read.h"

namespace vt {

struct Hex;
struct Unit;
struct UnitClass;
enum class PopulationGrouping : std::uint8_t;

// The land department's facility pages, the defence build and unit lists and the hex boxes: free
// facility slots, the facility page of the picked unit, the defence category and its lists, a
// hex's custom name, population and link readout (facility_page_codes.cpp).
void RegisterFacilityPageCodes(DisplayCodeTable& table);
// A facility's status icon, a hex's garrison complex, facility mark, capital marker and population
// classes, product figures of a region and a hex, build-site marks, relation colours, the victory
// hex and place names (facility_status_codes.cpp).
void RegisterFacilityStatusCodes(DisplayCodeTable& table);

// The unit types (UnitClass::hostedTypes bits) a facility builds in each build category: land,
// air, naval, missiles.
inline constexpr std::uint32_t kBuildCategoryTypes[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};
inline constexpr int kBuildCategories = 4;

// The status a unit's panels show (the short status word, the facility status icon): 0 in service,
// 4 in service with work held, 3 standing down, 5 held while being built at its complex, 6 or 2
// being built there (on an undeveloped hex or not), 1 otherwise. `live` is the caller's test of a
// unit that can serve; the order words are read whole (the simulation thread writes them).
int ShownUnitStatus(const Unit& unit, bool live);

// A hex's facility slots along its edges are 0 .. kEdgeFacilitySlots - 1; the complex's is kComplexSlot.
inline constexpr std::uint8_t kEdgeFacilitySlots = 6;

// A facility building in category k (0..3): standing, active, not carried, a base of a class that
// builds units of the category. False for a category outside 0..3.
bool FacilityBuildsInCategory(const Unit& unit, int k);

// The build branch of a facility class: -1 unless it is a base (classFlags2 0x10) with no other
// role; a base that hosts units (UnitClass::aircraftCapacity) is naval (2) with the naval flag,
// air (1) with the air-base flag, else land (0); one that does not is land without a capacity,
// else the category its hosted types name first among naval, air and missiles, else land.
int BuildBranchOfClass(const UnitClass& unitClass);

// The people of a hex's population word (0 without the words), and as the screens show them: in a
// running game with the owner's people outside the words spread over it (AdjustedHexPopulation,
// in the grouping the code names).
std::uint32_t RawHexPopulation(const Hex& hex);
float ShownHexPopulation(const Hex& hex, PopulationGrouping grouping);


}  // namespace vt
