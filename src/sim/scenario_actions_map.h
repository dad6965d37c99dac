// The scenario event actions on hexes, units, facilities, technologies and hotspots
// (sim/scenario_actions_map.cpp): what they ask of the unit, research, interface and link code goes
// through one small table, so that a test can record it.
#pragma once

#include <cstdint>

#include "world/containers.h"

namespace vt {

class World;
struct Hex;
struct Region;
struct Unit;

// The hex that two scenario event parameters name: x wrapped onto the map (a negative x counts
// from the right edge), y on the map. (0, 0), a row off the map and a map without hexes name none
// (null); `at`, when given, receives the position of the hex found.
Hex* ScenarioEventHex(World& world, std::int32_t x, std::int32_t y, HexCoord* at = nullptr);

// The most units one event may build: a count beyond this is a damaged scenario or game image,
// not a force a game can hold, and builds nothing.
inline constexpr std::int32_t kMostUnitsPerEvent = 10000;

class MapEventServices {
public:
    virtual ~MapEventServices() = default;
    // Region::BuildAndPlaceUnits: `out`, when given, has room for `count` units.
    virtual Unit* BuildAndPlaceUnits(Region& builder, std::uint32_t classId, std::int32_t count, std::uint32_t hexWord,
                                     std::uint32_t reserve, std::uint32_t fullCondition, Unit** out,
                                     std::uint32_t fullSupplies);
    // Region::ProposeOffer from `proposer` to the region in `receiverSlot` with the template, the
    // 0-terminated unit ids and the money asked of the receiver.
    virtual void OfferUnits(Region& proposer, std::uint8_t receiverSlot, std::int32_t templateId,
                            const std::uint32_t* unitIds, float receiverMoney);
    // The interface's facility survey of the region and class: the hex where one more would best
    // stand (packed, 0 none).
    virtual std::uint32_t SurveyBuildSite(std::uint8_t regionSlot, std::uint32_t classId);
    // SetLinksAlongLine.
    virtual void SetLinksAlongLine(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t fromHex,
                                   std::uint32_t toHex, std::uint32_t completeNow, std::uint8_t ownerFilter);
    // Whether this machine decides for the region (RegionRunsHere).
    virtual bool RunsHere(std::uint8_t slot);
    // Region::QueueResearch with the head start of a catch-up (0 none).
    virtual void QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind, float headStart);
};

// The table in use: the defaults unless a ScopedMapEventServices is alive.
MapEventServices& TheMapEventServices();

// Makes `services` current for the life of the object; the previous table returns after.
class ScopedMapEventServices {
public:
    explicit ScopedMapEventServices(MapEventServices& services);
    ~ScopedMapEventServices();
    ScopedMapEventServices(const ScopedMapEventServices&) = delete;
    ScopedMapEventServices& operator=(const ScopedMapEventServices&) = delete;

private:
    MapEventServices* previous_;
};

}  // namespace vt
