// What an activation from the reserve asks of the movement code, behind one interface: the game
// runs with the defaults, which call the unit's own routines; a test installs a double.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Unit;

class ReserveActivationServices {
public:
    virtual ~ReserveActivationServices() = default;
    // Unit::PlaceAtHex on the unit's own hex: the hex it stands on, or null when it did not survive.
    virtual Hex* PlaceAtHex(Unit& unit, std::uint32_t hexWord);
    // Unit::SetMoveOrder on the ordered route, cancelling the route it had.
    virtual void SetMoveOrder(Unit& unit, std::uint32_t target);
};

ReserveActivationServices& TheReserveActivationServices();

// Whether the unit stands at a base of its kind on its owner's own hex: a live, active base facility
// of the hex in a facility slot that keeps reserve units of the unit's movement type (confirmed
// copies). A reserve unit there may stay in the reserve.
bool IsAtOwnBase(const Hex& hex, const Unit& unit);

// Makes `services` current for the life of the object.
class ScopedReserveActivationServices {
public:
    explicit ScopedReserveActivationServices(ReserveActivationServices& services);
    ~ScopedReserveActivationServices();
    ScopedReserveActivationServices(const ScopedReserveActivationServices&) = delete;
    ScopedReserveActivationServices& operator=(const ScopedReserveActivationServices&) = delete;

private:
    ReserveActivationServices* previous_;
};

}  // namespace vt
