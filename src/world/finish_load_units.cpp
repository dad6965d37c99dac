// The unit passes of finishing a load. The main pass makes every unit agree with its class, settles
// bad entries, resolves the references a game image stored as save keys, places and counts a new
// game's units (a unit whose base is listed after it once the walk is over), gathers the class
// statistics, picks city classes and links units into their hex chains. A continued game then loses the transports that carry nothing.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/city_class.h"
#include "units/combat_value.h"
#include "units/daily_upkeep.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/data_tables.h"
#include "world/finish_load.h"
#include "world/finish_load_internal.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/save_key_index.h"
#include "world/world.h"
#include "units/missile_counts.h"

namespace vt::finish_load {

namespace {

constexpr std::uint32_t kDiscardPendingState = 0x1;       // Simulation::loadFlags
constexpr std::uint32_t kKeepUnitFlags2Cheat = 0x2000000;  // Options::cheatFlags
constexpr std::uint32_t kUnitFlags2ClearedAtLoad = 0x40 | 0x80 | 0x100 | 0x2000 | 0x8000 | 0x20000;
constexpr std::uint32_t kLastRegionId = kRegionIdCount - 1;
constexpr std::uint32_t kIdHundreds = 100;
constexpr std::uint16_t kRoadClass = 21902;               // stands only where a link was built
constexpr std::uint8_t kBuiltLinkStates = 0x33;
constexpr std::uint16_t kEmptyTransportClasses[] = {20301, 20305};
constexpr std::uint32_t kMissileLaunchOption = 0x2000;     // UnitOrder::optionBits
constexpr std::uint32_t kQueuedAtComplex = 0x80000000u;    // UnitOrder::orderFlags
constexpr std::uint8_t kUnitsPresentMark = TheatreArea::kAreaUnitsPresentBefore;

bool IsFacility(const Unit& unit) { return (unit.unitFlags & kUnitFacility) != 0; }
bool IsMissile(const Unit& unit) { return (unit.unitFlags & kUnitMissile) != 0; }
bool IsAnchor(const Unit& unit) { return (unit.unitFlags2 & kUnitAnchor) != 0; }

const UnitClass& ClassTableRow(const World& world, std::uint16_t classId) {
    static const UnitClass kNoClass{};
    return world.unitClasses ? world.unitClasses[classId] : kNoClass;
}

// ---- Class, load flags, owner ----

void TakeClass(const World& world, Unit& unit) {
    // A class id equal to the count already lies past the table.
    const std::int32_t classes = std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount);
    if (unit.classId >= classes) unit.classId = 0;
    unit.unitClass = unit.classId;
    const UnitClass& c = ClassTableRow(world, unit.classId);
    unit.classKind = c.kind;
    unit.unitFlags = (unit.unitFlags & ~kClassDerivedUnitFlags) | UnitFlagsOfClass(c);
    // A team of the covert class from an order of battle is as covert as one made in play.
    MarkCovertUnit(unit);
    unit.movementType = MovementTypeOfClass(c);
    unit.queueIndex = c.category;
}

// A unit of a scenario row carries its owner as a region id; an anchor unit was made for its slot.
void TakeOwnerSlot(const World& world, Unit& unit) {
    if (IsAnchor(unit)) return;
    const std::uint32_t id = std::min(std::uint32_t(unit.ownerHundreds) * kIdHundreds + unit.ownerSlot, kLastRegionId);
    unit.ownerSlot = SlotOfRegionId(world, id);
}

// ---- Bad entries ----

// `onMap` is false for a unit whose row lies off the map: it would index past the hex arrays.
bool IsBadEntry(const World& world, const Unit& unit, bool onMap) {
    if (IsAnchor(unit)) return false;
    const UnitClass& c = ClassTableRow(world, unit.classId);
    return (IsFacility(unit) && !unit.IsPlaced()) || !c.InUse() || c.baseQuantity == 0 || unit.classId == 0 ||
           IsDestroyed(unit) || !onMap;
}

void ClearLinks(Unit& unit) {
    unit.nextOnHex = UnitHandle::None();
    unit.carrier = UnitHandle::None();
    unit.firstCarried = UnitHandle::None();
    unit.linkedUnit = UnitHandle::None();
    for (UnitOrder* order : {&unit.confirmedOrder, &unit.pendingOrder}) {
        order->missionParameter = UnitHandle::None();
        order->targetUnit = UnitHandle::None();
    }
    unit.queueEntry = 0;
}

// Returns true when the unit was deleted (the map editor keeps no bad entry).
bool SettleBadEntry(Finish& f, Unit& unit, SaveKeyIndex& keys) {
    World& world = f.world;
    if (!IsDestroyed(unit)) {
        unit.unitFlags |= kUnitDestroyed;
        LogLine("Unit (%s) has bad Units/Equipment Entry (#%d)\n", f.services.UnitName(unit), int(unit.classId));
    }
    if (!f.mapEditor) {
        ClearLinks(unit);
        return false;
    }
    if (Hex* hex = unit.IsPlaced() ? HexAt(world, unit.x, unit.y) : nullptr) hex->UnlinkUnit(&unit);
    {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        world.units.Unlink(&unit);
    }
    keys.Forget(world.units, unit);
    DeleteRecord(&unit);
    return true;
}

// ---- References ----

void ResolveReference(const SaveKeyIndex& keys, UnitHandle& reference) {
    if (!reference.IsNone()) reference = UnitHandle::Of(keys.Resolve(reference));
}

void ResolveReferences(const SaveKeyIndex& keys, Unit& unit) {
    for (UnitOrder* order : {&unit.confirmedOrder, &unit.pendingOrder}) {
        ResolveReference(keys, order->missionParameter);
        ResolveReference(keys, order->targetUnit);
    }
    ResolveReference(keys, unit.linkedUnit);
    ResolveReference(keys, unit.firstCarried);
    const bool wasCarried = !unit.carrier.IsNone();
    ResolveReference(keys, unit.carrier);
    if (wasCarried && unit.carrier.IsNone()) {
        // Its transport is lost: the unit waits in reserve, off the map.
        unit.firstCarried = UnitHandle::None();
        unit.confirmedOrder.orderState |= kOrderStateInactive;
        unit.pendingOrder.orderState |= kOrderStateInactive;
        unit.x = 0;
        unit.y = 0;
    }
}

// ---- A new game's unit ----

void CountUnitOfNewGame(World& world, Unit& unit, const UnitClass& c, Region& owner) {
    const UnitOrder& order = unit.confirmedOrder;
    if (order.orderState & kOrderStateIncomplete) {
        owner.UnitCounts()[5] += 1;
        return;
    }
    const bool reserve = (order.orderState & kOrderStateInactive) != 0;
    if (IsMissile(unit)) {
        MissileCountOf(owner, c, reserve) += TruncateToInt32(unit.strength);
    } else if (!IsFacility(unit)) {
        owner.UnitCounts()[(reserve ? 6 : 0) + (unit.queueIndex & 3)] += 1;
    }
    if (const Hex* hex = unit.IsPlaced() ? HexAt(world, unit.x, unit.y) : nullptr)
        world.theatreAreas[hex->TheatreAreaIndex()].slotStates[hex->ownerSlot] |= kUnitsPresentMark;
}

// What the set-up of a new game's unit does once the unit stands where it will stand: its home,
// the missile bits, the command unit's mark and the counters.
void FinishUnitOfNewGame(World& world, Unit& unit, const UnitClass& c, Region* owner) {
    if (!IsFacility(unit)) {
        UnitOrder& order = unit.confirmedOrder;
        order.homeHex = unit.PackedPosition();
        if (IsMissile(unit)) {
            if (c.classFlags2 & UnitClass::ClassFlag2::launchOption2000) order.optionBits |= kMissileLaunchOption;
            order.orderState |= kOrderStateInactive;
        }
        if (unit.classId == kCommandUnitClass && owner) owner->regionFlags |= kRegionOwnsCommandUnit;
    }
    if (owner && !IsDestroyed(unit) && !(unit.unitFlags & kUnitUnregistered)) CountUnitOfNewGame(world, unit, c, *owner);
    unit.pendingOrder = unit.confirmedOrder;
}

// Returns false for a unit that stands nowhere and finds no base yet: the walk gives units their
// class and owner in list order, so a base listed after the unit is not yet its region's. Such a
// unit waits for the second placement (PlaceWaitingUnits) and its set-up ends there.
bool SetUpUnitOfNewGame(Finish& f, Unit& unit, const UnitClass& c) {
    World& world = f.world;
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    if (!IsFacility(unit)) {
        UnitOrder& order = unit.confirmedOrder;
        if (owner) {
            if (unit.ordinal == 0 && unit.classKind < kUnitClassKinds)
                unit.ordinal = ++owner->unitOrdinalByKind[unit.classKind];
            order.optionBits = owner->confirmedState.orderDefaults[0];
            order.options = owner->confirmedState.orderDefaults[1];
            if (!IsMissile(unit) && !unit.IsPlaced() &&
                !PlaceUnitWithoutHex(world, f.services, unit, *owner, WithoutBase::kWait))
                return false;
        }
    } else {
        unit.spottedBy.Fill();
        Hex* hex = unit.classId == kRoadClass ? HexAt(world, unit.x, unit.y) : nullptr;
        if (hex && !(hex->linkStateConfirmed & kBuiltLinkStates)) {
            unit.unitFlags |= kUnitDestroyed;
            hex->customName = 0;
        }
    }
    FinishUnitOfNewGame(world, unit, c, owner);
    return true;
}

// ---- The local region's counters ----

void CountLocalUnit(World& world, UnitClass& c, const Unit& unit, const Hex& hex) {
    const std::uint16_t amount = IsMissile(unit) ? std::uint16_t(TruncateToInt32(unit.strength)) : 1;
    int group;
    if (unit.confirmedOrder.orderState & kOrderStateIncomplete) {
        const bool queued = (unit.confirmedOrder.orderFlags & kQueuedAtComplex) != 0;
        (queued ? c.localInProduction : c.localOrdered) += amount;
        group = queued ? kUnitCountQueued : kUnitCountInProduction;
    } else if (!(unit.pendingOrder.orderState & kOrderStateInactive)) {
        c.localActive += amount;
        group = kUnitCountActive;
    } else {
        c.localReserve += amount;
        group = kUnitCountReserve;
    }
    const int type = unit.movementType & 3;
    world.theatres[hex.Theatre()].unitCounts[group][type] += 1;
    world.theatreAreas[hex.TheatreAreaIndex()].unitCounts[group][type] += 1;
}

// ---- City classes ----

// The load grades a city by the people its hex holds, with the region's people outside the hex
// words spread over them in a running game.
void ChooseCityClass(Finish& f, Unit& unit, const Region& owner, const Hex& hex) {
    World& world = f.world;
    const std::int32_t index = HexIndexOf(world, hex);
    float p = float(HexWord::DecodePopulation(world.hexPopulation[index].population));
    const Region* hexOwner = world.RegionAtSlot(hex.ownerSlot);
    if (f.uiMode == kGameUiRunning && hexOwner && hexOwner->population != 0.0f && hexOwner->mapPopulation != 0.0f)
        p = std::max(p + p * hexOwner->population / hexOwner->mapPopulation, 0.0f);
    GradeCity(world, unit, &owner, hex, p);
}

void SettleLiveUnit(Finish& f, Unit& unit) {
    World& world = f.world;
    Region* owner = world.RegionAtSlot(unit.ownerSlot);
    if (IsDestroyed(unit) || unit.classId == 0 || !owner) return;
    UnitClass& c = world.unitClasses[unit.classId];
    RecordUnitClassStatistics(world, unit);
    Hex* hex = unit.IsPlaced() ? HexAt(world, unit.x, unit.y) : nullptr;
    if (hex && unit.ownerSlot == world.simulation.localSlot) CountLocalUnit(world, c, unit, *hex);
    if (hex && IsFacility(unit) && IsCityClass(c)) ChooseCityClass(f, unit, *owner, *hex);
    const bool active = !(unit.confirmedOrder.orderState & kOrderStateInactive) && unit.carrier.IsNone();
    if (hex && (IsFacility(unit) || active)) hex->LinkUnit(&unit);
}

void EndSettling(Finish& f, Unit& unit) {
    SettleLiveUnit(f, unit);
    if (!f.mapEditor && (f.world.simulation.loadFlags & kDiscardPendingState)) {
        unit.pendingOrderChanges = 0;
        unit.pendingOrder = unit.confirmedOrder;
    }
}

void SettleUnit(Finish& f, Unit& unit, SaveKeyIndex& keys, std::vector<Unit*>& waitingForBase) {
    World& world = f.world;
    TakeClass(world, unit);
    if (!(TheOptions().cheatFlags & kKeepUnitFlags2Cheat)) unit.unitFlags2 &= ~kUnitFlags2ClearedAtLoad;
    if (f.newGame) TakeOwnerSlot(world, unit);
    const bool onMap = FitUnitToMap(world, unit);  // the column is wrapped onto the map
    if (IsBadEntry(world, unit, onMap)) {
        SettleBadEntry(f, unit, keys);
        return;
    }
    ResolveReferences(keys, unit);
    unit.nextOnHex = UnitHandle::None();
    unit.queueEntry = 0;
    ComputeCombatValues(unit);
    if (f.newGame && unit.classId != 0 && !IsAnchor(unit) &&
        !SetUpUnitOfNewGame(f, unit, ClassTableRow(world, unit.classId))) {
        waitingForBase.push_back(&unit);
        return;
    }
    EndSettling(f, unit);
}

// The second placement of a new game's units that found no base in the walk, once every base has
// its class and owner; a unit that finds none now is destroyed as the first placement would have.
void PlaceWaitingUnits(Finish& f, const std::vector<Unit*>& waitingForBase) {
    World& world = f.world;
    for (Unit* unit : waitingForBase) {
        Region* owner = world.RegionAtSlot(unit->ownerSlot);  // a unit waits only with an owner
        PlaceUnitWithoutHex(world, f.services, *unit, *owner, WithoutBase::kDestroy);
        FinishUnitOfNewGame(world, *unit, ClassTableRow(world, unit->classId), owner);
        EndSettling(f, *unit);
    }
}

bool IsEmptyTransport(const Unit& unit) {
    if (IsDestroyed(unit) || unit.classId == 0) return false;
    if ((unit.pendingOrder.orderState & kOrderStateInactive) || !unit.carrier.IsNone()) return false;
    if (std::find(std::begin(kEmptyTransportClasses), std::end(kEmptyTransportClasses), unit.classId) ==
        std::end(kEmptyTransportClasses))
        return false;
    const Unit* cargo = unit.firstCarried.get();
    return !cargo || IsDestroyed(*cargo);
}

}  // namespace

void SettleUnits(Finish& f) {
    World& world = f.world;
    SaveKeyIndex keys(world.units);
    std::vector<Unit*> waitingForBase;  // only bad entries leave the list, and no waiting unit is one
    // A unit taken out of the list does not break the walk, which goes on with the unit after it.
    for (Unit* unit = world.units.Head(); unit;) {
        Unit* next = IntrusiveList<Unit>::Next(unit);
        SettleUnit(f, *unit, keys, waitingForBase);
        unit = next;
    }
    PlaceWaitingUnits(f, waitingForBase);
    PublishUnitClassStatistics(world);
    world.unitReferencesHoldSaveKeys = false;
}

void RemoveEmptyTransports(Finish& f) {
    for (Unit* unit = f.world.units.Head(); unit;) {
        Unit* next = IntrusiveList<Unit>::Next(unit);
        if (IsEmptyTransport(*unit)) f.services.DestroyUnit(*unit);
        unit = next;
    }
}

}  // namespace vt::finish_load

namespace vt {

namespace {

// The next unit of a carried-unit chain as the load will resolve it: a unit whose carrier is lost
// leaves every chain (ResolveReferences clears its link).
Unit* NextInChain(const SaveKeyIndex& keys, const Unit& unit) {
    if (!unit.carrier.IsNone() && !keys.Resolve(unit.carrier)) return nullptr;
    return keys.Resolve(unit.firstCarried);
}

std::string ChainText(const char* format, std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, unsigned(a), unsigned(b), unsigned(c));
    return text;
}

}  // namespace

std::string CarriedChainProblem(const IntrusiveList<Unit>& units, const SaveKeyIndex& keys) {
    // Every link followed from every unit must end: a unit is on the walk in progress (1) or known
    // to lead to an end (2).
    std::unordered_map<const Unit*, std::uint8_t> state;
    std::vector<const Unit*> walk;
    for (const Unit* start : units) {
        walk.clear();
        const Unit* at = start;
        for (; at && state[at] == 0; at = NextInChain(keys, *at)) {
            state[at] = 1;
            walk.push_back(at);
        }
        if (at && state[at] == 1)
            return ChainText("the carried-unit chain through the unit of save key %u does not end", at->saveKey);
        for (const Unit* u : walk) state[u] = 2;
    }
    // Each unit in a transport's chain is carried by that transport.
    for (const Unit* transport : units) {
        if (!transport->carrier.IsNone()) continue;
        for (const Unit* cargo = NextInChain(keys, *transport); cargo; cargo = NextInChain(keys, *cargo)) {
            const Unit* carrier = keys.Resolve(cargo->carrier);
            if (carrier != transport)
                return ChainText("the carried-unit chain of the unit of save key %u holds the unit of save key %u, "
                                 "which names %u as its carrier",
                                 transport->saveKey, cargo->saveKey, carrier ? carrier->saveKey : 0);
        }
    }
    return {};
}

}  // namespace vt
