#include "screens/unit_actions.h"

#include <cmath>
#include <mutex>

#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "screens/display/shared_read.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "sim/game_command.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_handle.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// CMD_SET_UNIT_MISSION's last word: the mission has no count limit.
constexpr std::uint32_t kMissionNoCount = 255;
// The standard missions of the units list's button: land units, and every other kind.
constexpr std::int32_t kLandStandardMission = 46;
constexpr std::int32_t kOtherStandardMission = 48;
// Pending order flag: the unit stays in reserve when its region calls units up.
constexpr std::uint32_t kKeepInReserve = 0x4000000;
// Order word bits of loading: the unit waits to board a transport; option bit 0x4000 asks for
// activation only once it has one (order word 0x10000).
constexpr std::uint32_t kBoardTransport = 0x10000000;
constexpr std::uint32_t kLoadWithTransport = 0x4000;
constexpr std::uint32_t kHasTransport = 0x10000;
// Order bits of a unit readied to leave its carrier, and a missile readied to launch.
constexpr std::uint32_t kLeaveCarrier = 0x4000000;
// Mission flag: the unit is a transport's duty.
constexpr std::uint32_t kTransportDuty = 0x80000000u;
// Class flag bit 31: a class the region calls up last.
constexpr std::uint32_t kCalledUpLast = 0x80000000u;
constexpr std::uint8_t kArmyCategory = 0;
constexpr std::uint8_t kNavyCategory = 2;
// The marker of a complex acted on: effect cells 24 .. 31, 40 ms each, blue.
constexpr std::uint32_t kComplexMarkerColour = 0x9F0000FFu;

// Pending order flag: the unit asks to be filled up (the minute update clears it once full), and
// the share of its full supplies below which the resupply button asks.
constexpr std::uint32_t kOrderFlagResupplyRequest = 0x4;
constexpr float kResupplyBelow = 0.99f;

bool IsLive(const Unit& unit) { return !IsDestroyed(unit) && unit.classId != 0; }

// The units of the rows on (`all`: of every checkable row) as handles, in row order. Rows whose
// word names no live unit are left out.
std::vector<UnitHandle> RowUnits(OBLISTBOX& list, bool all) {
    std::vector<UnitHandle> units;
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (HapObject* row = all ? list.NextCheckableRow(nullptr) : list.NextSelectedRow(nullptr); row;
         row = all ? list.NextCheckableRow(row) : list.NextSelectedRow(row)) {
        const Unit* unit = ResolveUnitWord(std::uint32_t(row->obUdef));
        if (unit && IsLive(*unit)) units.push_back(UnitHandle::Of(unit));
    }
    return units;
}

// Calls `visit` with each live unit of `units` under the unit-list lock, then posts what it added.
template <class Visit>
void PlanAndPost(const std::vector<UnitHandle>& units, Visit visit) {
    UnitCommandBatch batch;
    {
        World& world = TheWorld();
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (UnitHandle handle : units)
            if (const Unit* unit = handle.get(); unit && IsLive(*unit)) visit(*unit, batch);
    }
    batch.PostAll();
}

// Reserve activation of `units` in two passes by priority. Each activation posts its own command,
// so it runs outside the unit-list lock; the handle is resolved just before.
void ActivateInPriorityOrder(const std::vector<UnitHandle>& units, bool all) {
    World& world = TheWorld();
    std::vector<std::int32_t> priority(units.size(), -1);
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (std::size_t i = 0; i < units.size(); ++i)
            if (const Unit* unit = units[i].get(); unit && IsLive(*unit))
                priority[i] = ReserveActivationPriority(world, *unit);
    }
    for (std::int32_t pass : {0, 1}) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (priority[i] != pass) continue;
            Unit* unit = units[i].get();
            if (!unit || !IsLive(*unit)) continue;
            if (all || !(unit->pendingOrder.orderFlags & kKeepInReserve)) {
                unit->RequestActivation();
            } else {
                GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_UNIT_ORDER_FLAGS});
                command->args[0] = unit->unitId;
                command->args[1] = kKeepInReserve;
                command->args[2] = 0;
                GameCommand::Post(command);
            }
        }
    }
}

}  // namespace

// ---- The command batch ----

void UnitCommandBatch::Add(std::uint32_t code, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2, std::uint32_t a3,
                           std::uint32_t position) {
    commands_.push_back({code, -1, position, {a0, a1, a2, a3}});
}

void UnitCommandBatch::AddInName(std::uint8_t regionSlot, std::uint32_t code, std::uint32_t position, std::uint32_t a0,
                                 std::uint32_t a1, std::uint32_t a2, std::uint32_t a3) {
    commands_.push_back({code, regionSlot, position, {a0, a1, a2, a3}});
}

void UnitCommandBatch::PostAll() {
    for (const Planned& p : commands_) {
        GameCommand* command = p.regionSlot < 0 ? NewRecord<GameCommand>(p.code)
                                                : NewRecord<GameCommand>(p.code, std::uint8_t(p.regionSlot));
        command->position = p.position;
        for (int i = 0; i < 4; ++i) command->args[i] = p.args[i];
        GameCommand::Post(command);
    }
    commands_.clear();
}

// ---- Reserve activation ----

std::int32_t ReserveActivationPriority(const World& world, const Unit& unit) {
    const UnitClass* c = UnitClassOf(unit);
    if (!c) return 1;
    if (c->group == 0 || (c->classFlags & kCalledUpLast)) return 1;
    // Armies first, and warships that can fight the sixth target type; every other branch later.
    const bool firstBranch = c->category == kArmyCategory || (c->category == kNavyCategory && c->attackValues[6] != 0);
    if (!firstBranch) return 1;
    if (c->category == kArmyCategory && c->attackValues[0] + c->attackValues[1] == 0) return 1;
    const UnitOrder& confirmed = unit.confirmedOrder;
    if ((confirmed.optionBits & kLoadWithTransport) && !(confirmed.orderWord & kHasTransport)) return 1;
    // Short of supplies on another region's ground: it could not be supplied where it stands.
    if (unit.supply < 0.99f * c->supplyPerStrength * unit.strength) {
        const Hex* hex = HexAtPacked(world, unit.PackedPosition());
        if (hex && hex->ownerSlot != unit.ownerSlot) return 1;
    }
    if (unit.unitFlags & kUnitNeverExempt) return 1;
    return 0;
}

void ActivateRowUnits(OBLISTBOX& list, std::int32_t all) {
    ActivateInPriorityOrder(RowUnits(list, all != 0), all != 0);
    if (!all) list.SelectNextRow();
}

// ---- Resupply requests ----

void ResupplyUnitsAtHex(std::int32_t x, std::int32_t y) {
    World& world = TheWorld();
    const Hex* hex = (x != 0 || y != 0) ? HexAt(world, x, y) : nullptr;
    if (!hex) return;
    const std::int32_t localSlot = world.simulation.localSlot;
    std::vector<std::uint32_t> ids;
    {
        // The simulation thread links and unlinks units while the chain is read.
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
        for (const Unit* unit = FirstUnitOnHex(world, *hex); unit; unit = NextUnitOnHex(*unit)) {
            if (!IsLive(*unit) || unit->ownerSlot != localSlot) continue;
            const UnitClass* c = UnitClassAt(world, unit->classId);
            // The class's supplies per strength point times the unit's strength is what it holds full.
            if (c && SharedRead(unit->supply) < c->missileSupplies * SharedRead(unit->strength) * kResupplyBelow)
                ids.push_back(unit->unitId);
        }
    }
    for (std::uint32_t id : ids) {
        GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_UNIT_ORDER_FLAGS});
        command->args[0] = id;
        command->args[1] = kOrderFlagResupplyRequest;
        command->args[2] = 1;
        TheEventServices().PostCommand(command);
    }
}

// ---- Row actions ----

void PostRowUnitsStandardMission(OBLISTBOX& list) {
    PlanAndPost(RowUnits(list, false), [](const Unit& unit, UnitCommandBatch& batch) {
        const std::int32_t order = unit.movementType == 0 ? kLandStandardMission : kOtherStandardMission;
        batch.AddInName(unit.ownerSlot, CMD_SET_UNIT_MISSION, 0, unit.unitId, std::uint32_t(order), 0, kMissionNoCount);
    });
    list.SelectNextRow();
}

void DisbandRowUnits(OBLISTBOX& list, std::int32_t all) {
    for (UnitHandle handle : RowUnits(list, all != 0))
        if (Unit* unit = handle.get(); unit && IsLive(*unit)) unit->PostDisband();
    if (!all) list.SelectNextRow();
}

void OrderRowUnitsToHex(OBLISTBOX& list, std::int32_t order, std::uint32_t packedHex) {
    const World& world = TheWorld();
    if (order <= 0 || order >= kOrderRows || !world.orderRows[order].name) return;  // no such order
    PlanAndPost(RowUnits(list, false), [&](const Unit& unit, UnitCommandBatch& batch) {
        batch.AddInName(unit.ownerSlot, CMD_SET_UNIT_MISSION, packedHex, unit.unitId, std::uint32_t(order), 0,
                        kMissionNoCount);
    });
    list.SelectNextRow();
}

void SetRowUnitsOrderFlags(OBLISTBOX& list, std::uint32_t bits, std::int32_t on, std::int32_t advance) {
    PlanAndPost(RowUnits(list, false), [&](const Unit& unit, UnitCommandBatch& batch) {
        batch.Add(CMD_SET_UNIT_ORDER_FLAGS, unit.unitId, bits, on ? 1u : 0u);
    });
    if (advance) list.SelectNextRow();
}

void AddRowUnitsToSelection(OBLISTBOX& list) {
    for (UnitHandle handle : RowUnits(list, false))
        if (Unit* unit = handle.get()) TheInterface().AddUnitToSelection(*unit, 0, 0);
    list.SelectNextRow();
}

void PostRowTransportOrders(OBLISTBOX& list, std::int32_t all, const Unit* transport, std::int32_t targetMode,
                            std::int32_t addOne, std::int32_t transportMission) {
    const UnitHandle transportHandle = transport ? UnitHandle::Of(transport) : UnitHandle();
    PlanAndPost(RowUnits(list, all != 0), [&](const Unit& unit, UnitCommandBatch& batch) {
        const Unit* carrierUnit = transportHandle.IsNone() ? nullptr : transportHandle.get();
        const std::uint32_t id = unit.unitId;
        if ((unit.pendingOrder.orderWord & kBoardTransport) && !carrierUnit) {
            if (!targetMode) batch.Add(CMD_CANCEL_UNIT_ORDERS, id);
            return;
        }
        const bool aboardItOrNone = !IsCarried(unit) || (carrierUnit && unit.carrier.get() == carrierUnit);
        if (aboardItOrNone && targetMode) {
            if (carrierUnit) batch.Add(CMD_SET_UNIT_TARGET, id, carrierUnit->unitId);
            if (addOne) batch.Add(CMD_ADD_UNIT_MISSION_COUNT, id, 1);
            else batch.Add(CMD_SET_UNIT_MISSION_COUNT, id, kMissionNoCount);
            batch.Add(CMD_SET_UNIT_ORDER_FLAGS, id, kKeepInReserve, (!addOne && !carrierUnit) ? 1u : 0u);
            if (transportMission) batch.Add(CMD_ADD_UNIT_ORDER_BITS, id, 0, kTransportDuty);
            else batch.Add(CMD_ADD_UNIT_ORDER_BITS, id, kBoardTransport, 0);
            return;
        }
        if (addOne) batch.Add(CMD_ADD_UNIT_MISSION_COUNT, id, 1);
        else batch.Add(CMD_SET_UNIT_MISSION_COUNT, id, kMissionNoCount);
        batch.Add(CMD_ADD_UNIT_ORDER_BITS, id, kLeaveCarrier, 0);
    });
}

void ReadyCarriedMissiles(const Unit& carrier) {
    UnitCommandBatch batch;
    {
        World& world = TheWorld();
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        ForEachCarried(carrier, [&](const Unit& carried) {
            if (!(carried.unitFlags & kUnitMissile) || carried.strength <= 0.0f) return;
            batch.Add(CMD_SET_UNIT_MISSION_COUNT, carried.unitId, kMissionNoCount);
            batch.Add(CMD_ADD_UNIT_ORDER_BITS, carried.unitId, kLeaveCarrier, 0);
        });
    }
    batch.PostAll();
}

// ---- Facilities of an area ----

void ManageFacilitiesInArea(std::int32_t regionSlot, std::uint32_t packedHex, std::int32_t scope,
                            std::int32_t action) {
    World& world = TheWorld();
    if (regionSlot < 0 || regionSlot > 255 || action < 0 || action > 3) return;
    UnitCommandBatch batch;
    std::vector<std::uint32_t> markers;
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        const Hex* centre = HexAtPacked(world, packedHex);
        if (!centre && scope >= 0 && scope <= 2) return;  // an area around no hex holds nothing
        const std::uint8_t slot = std::uint8_t(regionSlot);
        for (const Unit* f : world.units) {
            if (!(f->unitFlags & kUnitFacility) || !IsLive(*f) || f->ownerSlot != slot) continue;
            const std::uint32_t at = f->PackedPosition();
            const Hex* hex = HexAtPacked(world, at);
            if (!hex) continue;
            const bool inScope = scope == 0   ? at == packedHex
                                 : scope == 1 ? hex->Theatre() == centre->Theatre() && hex->Area() == centre->Area()
                                 : scope == 2 ? hex->Theatre() == centre->Theatre()
                                              : true;
            if (!inScope) continue;
            const bool complex = f->facilitySlot == kComplexSlot;
            const std::int32_t level = f->pendingOrder.missionCount;
            if (action == 0 && complex) {
                for (std::int32_t n = ComplexLevelCap(*hex, false) - level; n > 0; --n)
                    batch.AddInName(slot, CMD_CHANGE_COMPLEX_LEVEL, at, 1);
            } else if (action == 1 && complex) {
                for (std::int32_t n = level; n > 0; --n) batch.AddInName(slot, CMD_CHANGE_COMPLEX_LEVEL, at, 0);
            } else if (action >= 2) {
                batch.AddInName(slot, CMD_SET_FACILITY_RUNNING, at, f->facilitySlot, action == 2 ? 1u : 0u);
            }
            if (complex) markers.push_back(at);
        }
    }
    batch.PostAll();
    for (std::uint32_t at : markers)
        MapView::AddOverlaySprite(at, 0.0f, 0.0f, 24, 8, 40, kComplexMarkerColour, std::sqrt(MapView::Zoom()));
}

}  // namespace vt
