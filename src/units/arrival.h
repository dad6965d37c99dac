// Arrival at a hex: Unit::PlaceAtHex, where a unit comes to stand on a hex and the map's rules
// bite (rights, trespass, capture, bases, crowding, the victory hex). The services it calls on
// other areas go through one interface, so that a test can watch them.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Region;
struct Unit;

class ArrivalServices {
public:
    virtual ~ArrivalServices() = default;
    // Hex::Capture of `hex` for `capturer` (spread = no hostile neighbour, the two further words 0).
    virtual std::int32_t Capture(Hex& hex, std::uint8_t capturer, bool noHostileNeighbour, std::uint32_t relationMask,
                                 std::uint32_t category);
    // Region::ReactToAttack of the hex's owner toward the intruder's region (kind 2).
    virtual std::int32_t ReactToAttack(Region& owner, std::uint8_t intruderSlot, std::uint32_t movementType);
    // News 127 to the owner of a hex about an intruder it does not go to war with.
    virtual void PostIntruderNews(Region& owner, std::uint32_t movementType, std::uint8_t intruderSlot,
                                  std::uint32_t hexWord);
    // World::PostRegionEvent with the value 4 and the unit.
    virtual void PostRegionEvent(std::int32_t slot, std::int32_t kind, std::int32_t amount, std::uint32_t hexWord,
                                 const Unit& unit);
    // Unit::ReturnToBase(false, true, 0, 15): the unit goes home, any base.
    virtual void ReturnToBase(Unit& unit);
    // The game's end when a victory unit reaches the victory hex (code 3, the winner added, the
    // window told 99 or 98).
    virtual void EndGameAtVictoryHex(std::uint8_t winnerSlot);
};

ArrivalServices& TheArrivalServices();

// Makes `services` current for the life of the object.
class ScopedArrivalServices {
public:
    explicit ScopedArrivalServices(ArrivalServices& services);
    ~ScopedArrivalServices();
    ScopedArrivalServices(const ScopedArrivalServices&) = delete;
    ScopedArrivalServices& operator=(const ScopedArrivalServices&) = delete;

private:
    ArrivalServices* previous_;
};

// Simulation::victoryCode of a victory unit that reached the victory hex.
inline constexpr std::int32_t kVictoryUnitReachedHex = 3;
// The class of the victory unit (the region's command unit).
inline constexpr std::uint16_t kVictoryUnitClass = 6001;

}  // namespace vt
