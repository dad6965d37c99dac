// The map action modes: a panel button arms a mode, and the next click on a hex completes its
// action (a facility's destination, a unit's mission target, a map marker, a facility or a road
// placed, units ordered at a base, the nearest construction unit sent). Every change to the game
// is a game command; the only local changes are the map markers of mode 4 and the operation bit
// mode 7 sets in the local region's pending state. The tests of a mode at a hex are shared with
// the map's action-mode marker. Window thread only (screens/interface/map_action_modes.cpp).
//
// CancelMapActionMode and ApplyMapActionAtHex are declared with the interface state
// (screens/interface_state.h), BeginLinkPathPlacement with the link paths (screens/link_paths.h).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Region;
struct UnitClass;

// The modes (GameUi::mapActionMode).
enum MapActionMode : std::int32_t {
    kActionNone = 0,
    kActionFacilityDestination = 1,  // ends after the click
    kActionRefresh = 2,
    kActionMissionTarget = 3,        // ends after the click
    kActionMapMarker = 4,
    kActionNothing = 5,              // ends after the click
    kActionAnchorHex = 6,
    kActionConstructionUnit = 7,
    kActionBuildAtBase = 8,
    kActionPlacement = 9,            // ends after a placement unless "brepeatplace:" is set
    kActionModeCount = 10,
};

// The unit class that nearest-construction-unit orders go to.
inline constexpr std::uint32_t kConstructionUnitClass = 349;

// Arms map action mode `mode` (outside 0..9: none): pop-up menus closed, the selection cleared,
// the target cursor and the no-rubber-band flag set for modes 1 and 6, cleared for the others.
void SetMapActionMode(std::int32_t mode);
// The placement click of mode 9: a road or rail starts its path, or lays it when one is under
// way; another class is placed where Hex::BuildFacility allows the local region to build it.
// The mode ends after a placement unless "brepeatplace:" is set.
void TryPlaceAtSelectedHex();
// Places the class being placed at the selected hex without the check (TryPlaceAtSelectedHex's
// second half): the path begun or laid, a facility command posted, or, in the map editor, the
// unit made at once.
void BuildAtSelectedHex();

// The product a facility class being placed makes by default: the index of its largest positive
// output (the first of equals), 0 when it makes none. `highlight` receives what the map's product
// highlight shows: that index + 1, or 0 when nothing was found or the class is listed (0x400).
std::int32_t DefaultPlacementProduct(const UnitClass& unitClass, std::uint32_t& highlight);

// Whether the hex holds a live, active facility, not carried, whose class is a base that hosts
// units of the movement class of `classId`.
bool HexHasFacilityForClass(const Hex& hex, std::uint32_t classId);
// Whether ORDERS entry `order` may be given at the hex for the region (by the relation of the
// hex's owner, of its complex, or of the units it shows). An order outside the table, or a row
// without a name, is never available. No side effect.
bool IsOrderAvailableAtHex(const Region& region, const Hex& hex, std::int32_t order);

// What the action modes ask of the rest of the screens. Tests install doubles with
// ScopedMapActionServices.
class MapActionServices {
public:
    virtual ~MapActionServices() = default;
    // GameUi::ClosePopupMenus and InterfaceState::ClearSelection.
    virtual void ClosePopupMenus();
    virtual void ClearSelection();
    // Hex::BuildFacility in its checking form for the region (changes nothing).
    virtual bool FacilityBuildableAt(Hex& hex, std::uint8_t regionSlot, std::uint32_t classId);
    // RequestUnitBuild (screens/unit_builds.h).
    virtual void RequestUnitBuild(std::uint32_t classId, std::int32_t count);
    // Region::BuildAndPlaceUnits of one unit of the class at the hex, in the map editor.
    virtual void BuildAndPlaceUnit(Region& owner, std::uint32_t classId, std::uint32_t packedHex);
};

MapActionServices& TheMapActionServices();

class ScopedMapActionServices {
public:
    explicit ScopedMapActionServices(MapActionServices& services);
    ~ScopedMapActionServices();
    ScopedMapActionServices(const ScopedMapActionServices&) = delete;
    ScopedMapActionServices& operator=(const ScopedMapActionServices&) = delete;

private:
    MapActionServices* previous_;
};

}  // namespace vt
