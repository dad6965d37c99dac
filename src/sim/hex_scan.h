// The daily hex scan (Simulation::DailyHexScan, declared with the Simulation header): once a day
// every owned hex is charged to its owner's day accumulators, settles the border contest, runs its
// facilities and links, moves its development level and keeps the hex bits other passes read.
//
// This header gives the pieces that the facility and link steps share with the scan, the two steps
// themselves (they run inside the scan and have no entry point of their own), and the services the
// scan calls, behind one interface so that tests can watch them.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

struct Hex;
struct Region;
struct Unit;

inline constexpr int kHexScanProducts = 11;

// Reason code of a hex handed over by the border contest (any relation of the old owner).
inline constexpr std::uint32_t kCaptureAnyRelation = 15;
// News: the owner lost a land hex in the border contest.
inline constexpr std::uint32_t kNewsBorderHexLost = 446;

// The hex being scanned, as the facility and link steps see it.
struct HexScanSite {
    Hex* hex = nullptr;
    std::int32_t index = 0;
    HexCoord position;
    // The hex level: for the facility step as the day's scan began (after the contest), for the
    // link step as the facilities have just moved it.
    std::uint32_t level = 0;
    std::uint8_t ownerSlot = 0;   // after the contest
    std::uint8_t claimSlot = 0;
    Region* region = nullptr;     // the owner's record (slot 0's when the slot has none)
    float population = 0.0f;      // the hex's people as the owner's figures adjust them
    float outputFactor = 0.0f;    // 0 when the hex produces nothing today (level 0, world organisation)
    float* remaining = nullptr;   // per product: what facilities may still extract (facility hexes only)
};

// What one facility gives back to the scan.
struct FacilityStepResult {
    float levelWeight = 0.0f;     // strength x the class's level weight of a live, active facility
    bool sheltered = false;       // its class shelters the hex
    bool connectsWater = false;   // its class connects the hex to water
};

// The day of one live facility of the site's chain (sim: built with the facilities).
FacilityStepResult RunDailyFacilityStep(const HexScanSite& site, Unit& facility);
// The day of link slot 0 or 1 of the site (sim: built with the links).
void RunDailyLinkStep(const HexScanSite& site, int slot);

// The output and loyalty factor of a hex at `level`: the scan's output factor, and the factor the
// facility step builds with. Reads the hex's loyalty penalty bit as the last scan left it.
float HexOutputFactor(const Hex& hex, std::uint32_t level);

// The hex's decoded population as its owner's figures adjust it while a game runs: the people the
// region holds outside the hex words are spread over the hexes in proportion, p + p x population
// / spread population. The daily scan multiplies first; capture, transfer, the complex level and
// the garrison rules divide first (p / spread x population). The two round apart, so each rule
// keeps its own order.
enum class PopulationGrouping : std::uint8_t { kMultiplyFirst, kDivideFirst };
float AdjustedHexPopulation(std::uint32_t decodedPopulation, const Region& owner, bool gameRunning,
                            PopulationGrouping grouping = PopulationGrouping::kMultiplyFirst);

// ---- The services the scan calls ----
// The game runs with the defaults, which call the real services; a test derives from the
// interface, overrides what it wants to see and installs it for the life of a
// ScopedHexScanServices.
class HexScanServices {
public:
    virtual ~HexScanServices() = default;
    // The interface mode: 0 map editor, 1 menus, 2 a running game.
    virtual std::uint32_t InterfaceMode();
    // Hex::Capture for the border contest: the hex passes to `newOwner`.
    virtual void CaptureHex(Hex& hex, std::uint8_t newOwner);
    virtual FacilityStepResult RunFacilityStep(const HexScanSite& site, Unit& facility);
    virtual void RunLinkStep(const HexScanSite& site, int slot);
};

HexScanServices& TheHexScanServices();

class ScopedHexScanServices {
public:
    explicit ScopedHexScanServices(HexScanServices& services);
    ~ScopedHexScanServices();
    ScopedHexScanServices(const ScopedHexScanServices&) = delete;
    ScopedHexScanServices& operator=(const ScopedHexScanServices&) = delete;

private:
    HexScanServices* previous_;
};

}  // namespace vt
