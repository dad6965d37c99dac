// What each region's AI did, counted on the machine that runs it for the headless runner's
// summary. Machine-local and off the world hash; each slot's counts are written by its own worker
// only (the runner reads them after the workers have stepped).
#pragma once

#include <cstdint>

namespace vt {

struct AiActivityCounts {
    std::int64_t cycles = 0;        // daily cycles completed
    std::int64_t eventsTaken = 0;   // events taken from the inbox
    std::int64_t answered = 0;      // responses that passed the bars and looked for units
    std::int64_t missions = 0;      // unit missions posted (transport deliveries included)
    std::int64_t followups = 0;     // follow-up events made by a first long-range order
    std::int64_t struck = 0;        // units struck out of the unit lists
    std::int64_t builds = 0;        // units ordered at producing facilities (CMD_CREATE_UNIT)
    std::int64_t missiles = 0;      // missiles ordered for the stock (units of CMD_CREATE_UNITS)
    std::int64_t designs = 0;       // unit designs whose research was started
    std::int64_t techs = 0;         // techs whose research was started

    // The build and replace planner.
    std::int64_t facilities = 0;      // facility builds posted
    std::int64_t resumed = 0;         // held facilities set running
    std::int64_t levelsRaised = 0;    // complex level steps up posted
    std::int64_t levelsLowered = 0;   // and down
    std::int64_t garrisonEvents = 0;  // garrison events added
    std::int64_t renewals = 0;        // outdated units replaced by a new build
    std::int64_t retired = 0;         // units retired (replaced or disbanded)
    std::int64_t transportDuty = 0;   // a sphere leader's transports put on duty
    std::int64_t missileRides = 0;    // missiles given a ride on the region's transport
    std::int64_t operations = 0;      // foreign operations posted
    std::int64_t claimants = 0;       // claimant uprisings posted

    // The strategy planners and the diplomacy pass.
    std::int64_t offersMade = 0;      // offers handed to ProposeOffer (counter-offers included)
    std::int64_t offersAccepted = 0;  // offers in the inbox answered: accepted
    std::int64_t offersRefused = 0;   //   refused
    std::int64_t offersCountered = 0; //   countered
    std::int64_t wars = 0;            // CMD_DECLARE_WAR posted
    std::int64_t treatyOffers = 0;    // treaty and peace offers made
    std::int64_t gifts = 0;           // money and product gifts offered
    std::int64_t deals = 0;           // product sales, purchases and barters offered
    std::int64_t sales = 0;           // unit and missile sale offers
    std::int64_t hotspots = 0;        // AI hotspots made or re-armed
    std::int64_t targetEvents = 0;    // war and naval target events posted
    std::int64_t surrendered = 0;     // CMD_SURRENDER posted (0 or 1)
};

}  // namespace vt
