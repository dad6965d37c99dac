// What the units did over a run, counted for the headless runner's summary and the statistics
// screens. Machine-local: the simulation only adds to it, never reads it, and it stays off the
// world hash.
#pragma once

#include <cstdint>

namespace vt {

struct UnitActivityCounts {
    // Unloading, early checks, mission step.
    std::int64_t unitsUnloaded = 0;           // units put out of a carrier
    std::int64_t unitsEnteredReserve = 0;     // units that went back into the reserve
    std::int64_t unitsLostStranded = 0;       // units lost in the early checks (stranded)
    std::int64_t trespassersOrderedOut = 0;   // units ordered off ground they may not stand on
    std::int64_t missilesSpent = 0;           // missiles that reached their target and exploded
    std::int64_t aircraftAttacks = 0;         // mission attacks made by aircraft
    std::int64_t aircraftLanded = 0;          // aircraft that landed at the end of a flight
    // Engagement, search, spotting, interception.
    std::int64_t attacksNearby = 0;           // ring search of the own and neighbouring hexes
    std::int64_t attacksMissionHex = 0;       // attacks on the mission target hex
    std::int64_t attacksContactHex = 0;       // attacks at the contact hex
    std::int64_t wideAreaTargetsFound = 0;    // targets recorded by the wide-area search
    std::int64_t missilesLaunchedOnOrders = 0;  // carried missiles launched on standing orders
    std::int64_t missilesIntercepted = 0;
    std::int64_t convoyRaids = 0;
    // Logistics and the life cycle.
    std::int64_t missilesLoaded = 0;          // missiles loaded into carriers
    std::int64_t unitsResupplied = 0;
    double strengthReinforced = 0.0;
    std::int64_t automaticMoves = 0;          // moves ordered by the automatic missions
    std::int64_t supportEventsPosted = 0;
    std::int64_t ownerChanges = 0;
    std::int64_t unitsDisbanded = 0;
    std::int64_t unitsBuilt = 0;
    // Initiative, stacks, merging and splitting.
    std::int64_t unitsDispersed = 0;          // units that left an overfull stack
    std::int64_t unitsMerged = 0;             // merges carried out (one unit absorbed each)
    std::int64_t unitsSplit = 0;              // splits carried out (one new unit each)
    std::int64_t unitsDefected = 0;
    std::int64_t unitsDisbandedIdle = 0;      // computer-led units given up after a long idleness
    // Covert operations.
    std::int64_t covertStarted = 0;
    std::int64_t covertCaught = 0;
    std::int64_t covertSucceeded = 0;
    // Transport of units.
    std::int64_t unitsCarriedByAir = 0;       // passengers that boarded a transport aircraft
    std::int64_t unitsCarriedBySea = 0;       // units that embarked on a transport ship
    std::int64_t transportShipsMade = 0;      // transport ships made at ports for them
    // Facilities, by the slot of the facility's owner: attacks on a unit on the own or a
    // neighbouring hex, and attacks on the target a long-range search left it holding.
    std::int64_t facilityAttacksAdjacent[256] = {};
    std::int64_t facilityAttacksHeld[256] = {};
    // The special queues, by the slot of the unit's owner.
    struct SpecialQueues {
        std::int64_t launcherMissilesLoaded = 0;  // missiles a launcher facility took from a stock
        double storesHandedOut = 0.0;             // stores facilities shared with the units around them
        std::int64_t unitsPutAshore = 0;          // carried units set down by the carried-unit update
        std::int64_t carriedMissilesLaunched = 0; // launches of missiles aboard carriers
        std::int64_t reserveReplenished = 0;      // reserve units that came back to full
        std::int64_t reserveReportedReady = 0;    // ready reports of reserve units
        std::int64_t reserveActivated = 0;        // reserve units taken out of the reserve
        std::int64_t stockMissilesHandedOut = 0;  // missiles stocks handed to launchers and holding units
    };
    SpecialQueues specialQueues[256] = {};
};

}  // namespace vt
