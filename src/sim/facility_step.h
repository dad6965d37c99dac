// The day of one facility in the daily hex scan (RunDailyFacilityStep, declared with the scan in
// sim/hex_scan.h): a facility being taken down is handed to the unit code; the others are built up
// by engineers and money, grow into bigger city classes, may come off hold, pay their upkeep, are
// counted into their owner's day figures, top up their garrison and make goods from their inputs.
//
// The cost figures and the engineering support are shared with the daily link step, which prices
// and builds roads and railways the same way.
#pragma once

#include <cstdint>

#include "sim/hex_scan.h"
#include "world/containers.h"

namespace vt {

struct Region;
struct Unit;
struct UnitClass;

// Classes the step makes or reads.
inline constexpr std::uint32_t kGarrisonTeamClass = 349;  // the garrison of an intelligence facility
inline constexpr std::uint32_t kComplexStockClass = 352;  // what a complex's stored garrison is made of

// News the step raises.
inline constexpr std::uint32_t kNewsIndustryCompleted = 291;
inline constexpr std::uint32_t kNewsBaseCompletedActive = 293;
inline constexpr std::uint32_t kNewsBaseCompletedInactive = 294;
inline constexpr std::uint32_t kNewsForeignBaseCompleted = 387;

// What a facility class (or a road or rail link class) costs a region slot at today's date.
struct FacilityCosts {
    float start = 0.0f;        // what building one unit of size costs in all
    float running = 0.0f;      // the yearly running cost of one unit of size
    float priceFactor = 0.0f;  // the map's scale as it prices the class
    float dailyUpkeep = 0.0f;  // 0 for a class that needs none
    float buildTime = 1.0f;    // days per unit of size (BuildTimeOf)
};
FacilityCosts FacilityCostsOf(const UnitClass& facilityClass, std::uint8_t ownerSlot);
// What an active facility of `strength` pays a day of its class's daily upkeep: half of it for each
// unit of strength and one more half.
inline float ActiveFacilityDayUpkeep(float dailyUpkeep, float strength) { return dailyUpkeep * (1.0f + strength) * 0.5f; }

// What the engineers of region slot `owner` do for the hex at `at`: those standing on the hex and
// its six neighbours (hexes of that owner marked as holding an engineer and an army), each adding
// 0.02 x strength x quality x readiness x (1 - damage). `marked` tells whether one of the seven
// hexes of that owner with units is marked Hex::kPassageMarked.
struct EngineeringWork {
    float work = 0.0f;
    bool marked = false;
};
EngineeringWork EngineersAround(HexCoord at, std::uint8_t owner);
// The engineering support the facility and link steps build with: the work, its square root when
// it is above 1.
float EngineeringSupport(HexCoord at, std::uint8_t owner);
// The engineering factor of building and taking down: 1 + the work, its square root when above 1.
float EngineeringFactor(float work);

// ---- The services the step calls ----
// The game runs with the defaults, which call the real services; a test derives from the
// interface, overrides what it wants to see and installs it for the life of a
// ScopedFacilityStepServices.
class FacilityStepServices {
public:
    virtual ~FacilityStepServices() = default;
    // Unit::AdvanceDismantling.
    virtual void AdvanceDismantling(Unit& facility);
    // Unit::SetHoldFlag, Unit::CancelOrders and Unit::SetInactive on one order copy.
    virtual void SetHoldFlag(Unit& unit, bool confirmed, bool on);
    virtual void CancelOrders(Unit& unit, bool confirmed);
    virtual void SetInactive(Unit& unit, bool confirmed, bool inactive);
    // Unit::DestroyFacility(1).
    virtual void DestroyFacility(Unit& facility);
    // Region::BuildAndPlaceUnits of one unit of the class at the hex; the unit made, or null.
    virtual Unit* BuildUnitAt(Region& owner, std::uint32_t classId, HexCoord at);
};

FacilityStepServices& TheFacilityStepServices();

class ScopedFacilityStepServices {
public:
    explicit ScopedFacilityStepServices(FacilityStepServices& services);
    ~ScopedFacilityStepServices();
    ScopedFacilityStepServices(const ScopedFacilityStepServices&) = delete;
    ScopedFacilityStepServices& operator=(const ScopedFacilityStepServices&) = delete;

private:
    FacilityStepServices* previous_;
};

}  // namespace vt
