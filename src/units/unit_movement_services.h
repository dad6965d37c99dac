// What loading, missions and sorties ask of the movement code that moves, places and removes
// units, behind one interface: the game runs with the defaults, which call the unit's own
// routines; a test installs a double that records the calls.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Unit;

class UnitMovementServices {
public:
    virtual ~UnitMovementServices() = default;
    // Unit::SetMoveOrder on the ordered route, cancelling the route it had.
    virtual void SetMoveOrder(Unit& unit, std::uint32_t target);
    // Unit::PlaceAtHex: the hex the unit stands on, or null when it did not survive the arrival.
    virtual Hex* PlaceAtHex(Unit& unit, std::uint32_t hexWord);
    // Unit::ReturnToReserve on `holder`: the missile's strength back into its region's reserve stock.
    virtual void ReturnToReserve(Unit& holder, Unit& missile);
    // Unit::Destroy with the flag 1.
    virtual void Destroy(Unit& unit);
};

UnitMovementServices& TheUnitMovementServices();

// Makes `services` current for the life of the object.
class ScopedUnitMovementServices {
public:
    explicit ScopedUnitMovementServices(UnitMovementServices& services);
    ~ScopedUnitMovementServices();
    ScopedUnitMovementServices(const ScopedUnitMovementServices&) = delete;
    ScopedUnitMovementServices& operator=(const ScopedUnitMovementServices&) = delete;

private:
    UnitMovementServices* previous_;
};

}  // namespace vt
