// What carrying out an accepted offer asks of the units and of the offer's judgement. The game
// runs with the defaults, which call the real services; a test derives from the table, overrides
// what it wants to see and installs it with ScopedOfferExecutionServices.
#pragma once

#include <cstdint>

namespace vt {

struct DiplomacyOffer;
struct OfferHalf;
struct Region;
struct Unit;

class OfferExecutionServices {
public:
    virtual ~OfferExecutionServices() = default;

    // Unit::ChangeOwner: the unit passes to the region of `slot`.
    virtual void ChangeUnitOwner(Unit& unit, std::uint8_t slot);
    // Unit::GiveStrengthToRegion: n of a missile stock's strength to the region of `slot`.
    virtual void GiveStrengthToRegion(Unit& unit, std::uint8_t slot, std::int32_t n);
    // The accepting region's judgement behind the relation effect, on its confirmed sets:
    // Region::ValueOfferHalf of the offered half as its receiver, and Region::EvaluateOffer.
    virtual float ValueReceivedHalf(Region& acceptor, DiplomacyOffer& offer);
    virtual float EvaluateOffer(Region& acceptor, DiplomacyOffer& offer);
};

// The table in use: the defaults unless a ScopedOfferExecutionServices is alive.
OfferExecutionServices& TheOfferExecutionServices();

class ScopedOfferExecutionServices {
public:
    explicit ScopedOfferExecutionServices(OfferExecutionServices& services);
    ~ScopedOfferExecutionServices();
    ScopedOfferExecutionServices(const ScopedOfferExecutionServices&) = delete;
    ScopedOfferExecutionServices& operator=(const ScopedOfferExecutionServices&) = delete;

private:
    OfferExecutionServices* previous_;
};

}  // namespace vt
