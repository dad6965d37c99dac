// The unit selection of the game screens: the two selection lists of InterfaceState, the selected
// bit every selected unit carries for the map, and the orders summary that the order panel shows
// and edits. The routines are members of InterfaceState (screens/interface_state.h); this header
// holds what they share with the rest of the screens and the services through which they reach
// the other screens, which tests replace. Window thread only.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

class MapView;
class World;
struct Hex;
struct HexMapShape;
struct Unit;
struct UnitClass;

// Bits of InterfaceState::selectionAbilities: what the summarized units can attack, from their
// classes' attack values.
struct SelectionAbility {
    enum : std::uint32_t {
        firstTargets = 0x1,   // attack value 0 or 1, or the extra value
        middleTargets = 0x2,  // attack value 3, 4 or 5
        sixthTarget = 0x4,    // attack value 6, or the extra value
        seventhTarget = 0x8,  // attack value 7
        secondTarget = 0x10,  // attack value 2, or the extra value
        policyExtra = 0x20,   // the extra value, while the local region's pending policy has 0x2
        extra = 0x80,         // the extra value
    };
};

// The ability bits of one class; `policyAllowsExtra` is the local region's pending policy bit 0x2.
std::uint32_t SelectionAbilitiesOfClass(const UnitClass& unitClass, bool policyAllowsExtra);

// The selected bit of every unit of a unit list set; of every unit of the World cleared.
void SetSelectedFlags(const IntrusiveList<SortItem>& list);
void ClearSelectedFlags();

// The hex of `map` under a map point (map units), by the map view's point-to-hex rule; on a
// wrapping map the column is wrapped, otherwise a point off the map gives (0, 0), as does a row
// off the map.
HexCoord HexOnMapAtPoint(const HexMapShape& map, float x, float y);
// The hexes under the two corners of the view's selection rectangle (top left, bottom right,
// whichever way it was drawn); a corner off the map is (0, 0).
void GetDragRectangleHexes(const MapView& view, const HexMapShape& map, HexCoord& first, HexCoord& second);

// What the selection calls of the other screens. The game's services call the real operations;
// tests install recording doubles with ScopedSelectionServices.
class SelectionServices {
public:
    virtual ~SelectionServices() = default;

    virtual void SelectGroup(std::int32_t group, std::int32_t add);
    virtual void SummarizeSelection(IntrusiveList<SortItem>* list);
    virtual void OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation,
                                     std::uint32_t targetUnit, std::int32_t resetSpeed, std::int32_t referenceSpeed);
    virtual void BeginLinkPathPlacement(std::int32_t mode);
    virtual void OpenDepartment(std::int32_t department, std::int32_t subTab);
    // What an active selection's end undoes: the text entry, the map action mode and the
    // auto-hide panels (hidden, not unpinned).
    virtual void EndTextEntry();
    virtual void CancelMapActionMode();
    virtual void HideAutoHidePanels(std::int32_t unpinAll);
    // The map clicks: whether SHIFT is held, and a pop-up opened at the mouse with a mode.
    virtual bool ShiftHeld();
    virtual bool CtrlHeld();
    virtual void OpenPopupAtMouse(const char* layout, std::int32_t mode);
};

// Relation bits of a unit to a viewer region, and the state filter of SelectUnitsByFilter.
inline constexpr std::int32_t kFilterOwn = 1;
inline constexpr std::int32_t kFilterAllied = 2;
inline constexpr std::int32_t kFilterNeutral = 4;
inline constexpr std::int32_t kFilterAtWar = 8;
inline constexpr std::int32_t kFilterTreatyFriend = 0x10;  // or the owner is a friend of the viewer
inline constexpr std::int32_t kFilterAnyRelation = 15;
inline constexpr std::int32_t kFilterActive = 1;
inline constexpr std::int32_t kFilterReserve = 0;
inline constexpr std::int32_t kFilterAnyState = -1;

// What SelectUnitsByFilter lets through.
struct UnitFilter {
    std::int32_t category = -1;      // 0..3; -1 or 5 any. Missile classes match by their carrier mask.
    std::int32_t missiles = 0;       // must equal the class's missile bit
    std::int32_t viewer = -1;        // region slot of the relation test; -1 none
    std::int32_t relations = kFilterAnyRelation;
    std::int32_t state = kFilterAnyState;
    std::uint32_t position = 0;      // packed hex the unit must stand on; 0 any
    const Hex* chain = nullptr;      // walk this hex's chain instead of the whole unit list
    bool fogTest = false;            // only units the local player sees
    std::int32_t classKind = -1;     // UnitClass::kind; -1 any
};

// Counts the units that pass `filter` and adds them in key order (class id plus the branch
// offset) to `list` when one is given, skipping units already listed; `clearFirst` empties the
// list first. Never lists a facility, a destroyed or unfinished unit, a covert unit, a unit
// standing down or a missile out of stock. Takes the unit-list lock.
std::int32_t SelectUnitsByFilter(IntrusiveList<SortItem>* list, const UnitFilter& filter, bool clearFirst);

// The relation of a unit owner to a viewer region, by the viewer's pending sets: kFilterOwn,
// kFilterAtWar, kFilterAllied, else kFilterNeutral.
std::int32_t UnitRelationToViewer(const World& world, std::uint8_t ownerSlot, std::int32_t viewer);

// Whether the local player sees the unit: always without fog of war and for the player's own
// units; else when it is spotted by the player's region, by a region whose sight it shares, or
// its owner shares sight with the player.
bool LocalPlayerSeesUnit(const World& world, const Unit& unit);

SelectionServices& TheSelectionServices();

class ScopedSelectionServices {
public:
    explicit ScopedSelectionServices(SelectionServices& services);
    ~ScopedSelectionServices();
    ScopedSelectionServices(const ScopedSelectionServices&) = delete;
    ScopedSelectionServices& operator=(const ScopedSelectionServices&) = delete;

private:
    SelectionServices* previous_;
};

}  // namespace vt
