// Mobilisation for war (Region::MobilizeForWar, sim/mobilisation.cpp): the services it asks of the
// unit code, the sound and the declarations of war, behind one table so that a test can record
// them, and the pieces of the deployment a test checks by hand.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct Unit;
struct UnitClass;
class World;

// The sound a mobilisation plays on the machine that ordered it.
inline constexpr std::int32_t kMobilisationSound = 47;

// News templates.
inline constexpr std::uint32_t kNewsMobilisation = 909;           // to all: slot, war target
inline constexpr std::uint32_t kNewsMobilisationToLeader = 910;   // to a sphere leader: slot

// Bits of RegionState::stateFlags a mobilisation reads and writes.
inline constexpr std::uint32_t kStateMobilising = 0x2000;           // while a mobilisation runs
inline constexpr std::uint32_t kStateMobiliseAgainstEnemies = 0x8000;
inline constexpr std::uint32_t kStateMobiliseAgainstAllies = 0x10000;  // the war target's allies too
// RegionState::policyFlags a region on war footing takes.
inline constexpr std::uint32_t kPolicyWarFooting = 0x1802;

class MobilisationServices {
public:
    virtual ~MobilisationServices() = default;
    // GameUi::PlayUiSound at the default volume.
    virtual void PlaySound(std::int32_t sound);
    // Region::DeclareWar(confirmed, target, 0, 0).
    virtual void DeclareWar(Region& region, bool confirmed, std::uint8_t targetSlot);
    // Unit::UnloadCargoUnit on the carrier: the cargo leaves its chain for its confirmed target hex.
    virtual void UnloadCargoUnit(Unit& carrier, Unit& cargo);
    // The order reset of the confirmed order (Unit::CancelOrders(true)).
    virtual void ResetOrders(Unit& unit);
    // Unit::Loadinto(transport, 0) of a missile stack.
    virtual void Loadinto(Unit& missile, Unit& transport);
    // Unit::LaunchSortie(1) of a missile stack aboard a unit; the pieces launched.
    virtual std::int32_t LaunchSortie(Unit& missile);
    // Unit::SetMoveOrder(hex, 0, 1, 0).
    virtual void SetMoveOrder(Unit& unit, std::uint32_t packedHex);
};

// The table in use: the defaults unless a ScopedMobilisationServices is alive.
MobilisationServices& TheMobilisationServices();

class ScopedMobilisationServices {
public:
    explicit ScopedMobilisationServices(MobilisationServices& services);
    ~ScopedMobilisationServices();
    ScopedMobilisationServices(const ScopedMobilisationServices&) = delete;
    ScopedMobilisationServices& operator=(const ScopedMobilisationServices&) = delete;

private:
    MobilisationServices* previous_;
};

// The deployment's scatter number of a unit at a minute: (minute x 7 + 1) x unit id, wrapped in 32
// bits and read as signed; its remainders keep its sign.
std::int32_t DeploymentHash(std::uint32_t minute, std::uint32_t unitId);

// The packed hex a unit leaving the region's deployment carrier is set down at (0: none) at the
// current minute.
std::uint32_t DeploymentHex(World& world, const Region& region, const Unit& unit);

// The kind (0..15) of a facility class by which its hex is weighed as a strike target.
int StrikeTargetKind(const UnitClass& facilityClass);

}  // namespace vt
