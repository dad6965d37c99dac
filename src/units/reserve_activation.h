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
