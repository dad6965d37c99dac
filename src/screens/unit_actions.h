// What the buttons beside a unit list box do to the units of its rows (activate, disband, order,
// load), the reserve activation at a hex and the facility management of an area. Each turns a click
// into game commands; nothing here changes the game directly. Window thread only: the rows carry
// interface unit words, resolved under the unit-list lock, and the commands are posted after it.
#pragma once

#include <cstdint>
#include <vector>

namespace vt {

class OBLISTBOX;
class World;
struct Unit;

// Commands decided under the unit-list lock and posted after it (posting takes the
// simulation-step lock, which is never taken inside the unit-list lock). Each command is built
// with GameCommand(code) for the local region, or GameCommand(code, slot) in a region's name.
class UnitCommandBatch {
public:
    // args[0..3] from +28; `position` at +24.
    void Add(std::uint32_t code, std::uint32_t a0, std::uint32_t a1 = 0, std::uint32_t a2 = 0, std::uint32_t a3 = 0,
             std::uint32_t position = 0);
    void AddInName(std::uint8_t regionSlot, std::uint32_t code, std::uint32_t position, std::uint32_t a0,
                   std::uint32_t a1 = 0, std::uint32_t a2 = 0, std::uint32_t a3 = 0);
    // Posts every command in the order added and forgets them.
    void PostAll();
    bool Empty() const { return commands_.empty(); }

private:
    struct Planned {
        std::uint32_t code;
        std::int32_t regionSlot;  // -1: the local region
        std::uint32_t position;
        std::uint32_t args[4];
    };
    std::vector<Planned> commands_;
};

// The order of the reserve activation: 0 first, then 1 (units that the region can spare least
// or that cannot serve where they stand).
std::int32_t ReserveActivationPriority(const World& world, const Unit& unit);

// Reserve activation of the rows' units (the rows on, or every checkable row with `all`): priority
// 0 units first. A unit whose pending order flags hold the keep-in-reserve bit 0x4000000 has that
// bit cleared instead (unless `all`). Without `all` the list's selection moves on one row.
void ActivateRowUnits(OBLISTBOX& list, std::int32_t all);
// The standard mission of each selected row's unit, in its owner's name: order 46 for land units,
// 48 for the others; then the selection moves on.
void PostRowUnitsStandardMission(OBLISTBOX& list);
// Disbands each selected row's unit (every checkable row's with `all`; then the selection stays).
void DisbandRowUnits(OBLISTBOX& list, std::int32_t all);
// Sends each selected row's unit to the packed hex with `order` (in its owner's name); an order
// that is no named row of the orders table posts nothing.
void OrderRowUnitsToHex(OBLISTBOX& list, std::int32_t order, std::uint32_t packedHex);
// Sets (`on`) or clears the order flag bits of each selected row's unit; with `advance` the
// selection moves on.
void SetRowUnitsOrderFlags(OBLISTBOX& list, std::uint32_t bits, std::int32_t on, std::int32_t advance);
// Adds each selected row's unit to the map selection; then the selection moves on.
void AddRowUnitsToSelection(OBLISTBOX& list);
// The loading orders of the rows' units toward `transport` (null: none): with `targetMode` the
// units board the transport (or wait for one), else they are marked for the next transport;
// `addOne` asks for one mission more instead of unlimited, `transportMission` makes the unit a
// transport's duty.
void PostRowTransportOrders(OBLISTBOX& list, std::int32_t all, const Unit* transport, std::int32_t targetMode,
                            std::int32_t addOne, std::int32_t transportMission);
// Readies every missile with strength left that the carrier carries for launch.
void ReadyCarriedMissiles(const Unit& carrier);

// The facilities of region `regionSlot` in an area around the packed hex (scope 0 the hex, 1 its
// theatre area, 2 its theatre, else everywhere): action 0 raises each complex to the level its
// hex allows, 1 lowers each complex to 0, 2 and 3 set every facility running or stopped. Every
// complex acted on gets a marker on the map.
void ManageFacilitiesInArea(std::int32_t regionSlot, std::uint32_t packedHex, std::int32_t scope,
                            std::int32_t action);

}  // namespace vt
