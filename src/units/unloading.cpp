// Units leaving a carrier or active play: one unit set down from a carrier, a carrier emptied (its
// missiles back to the stock, the aircraft based on it sent aloft), a missile's strength returned
// to its region's reserve stock, and a unit at a base of its own region entering the reserve there.
// All run on the simulation thread inside the minute step and draw nothing at random.
#include <algorithm>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "units/combat_context.h"
#include "units/combat_value.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/missile_stock.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"
#include "units/missile_counts.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint8_t kAirCategory = 1;
constexpr int kSupplyProduct = 10;

// Unloading: the disorder of a unit just set down, and the share of its first rating it keeps when
// set down away from the carrier.
constexpr float kDisorderAfterUnloading = 0.6f;
constexpr float kRatingKeptAwayFromCarrier = 0.8f;

// What a unit entering the reserve keeps of its confirmed order across the reset: the engage bit
// of a waiting transport and the special mission bits, so that those missions go on.
constexpr std::uint32_t kReserveKeptOrderWord = 0x2000000;
constexpr std::uint32_t kReserveKeptMissionFlags = 0x99000000u;
// Unit flags a unit entering the reserve drops: in motion, landed, on an automatic mission.
constexpr std::uint32_t kUnitAutoMission = 0x800000;
constexpr std::uint32_t kReserveClearedFlags = kUnitInMotion | kUnitLanded | kUnitAutoMission;
constexpr std::uint32_t kReserveClearedFlags2 = 0x10 | 0x40 | 0x80 | 0x100 | 0x2000 | 0x8000 | 0x20000;

// A ship enters the reserve at its home port when it lies closer than this.
constexpr std::int32_t kHomePortReach = 2;

HexMapShape MapOf(const World& world) { return HexMapShape::Of(world.mapHeader); }

// Takes `cargo` out of the carrier's chain (the unit before it, or the carrier, takes its
// successor) and frees its carried links, also when it was not found in the chain.
void TakeOutOfChain(Unit& carrier, Unit& cargo) {
    Unit* before = &carrier;
    for (std::uint32_t steps = 0; before && steps < kMaxUnitHandleSlots; ++steps) {
        Unit* next = before->firstCarried.get();
        if (next == &cargo) {
            before->firstCarried = cargo.firstCarried;
            break;
        }
        before = next;
    }
    cargo.firstCarried = UnitHandle::None();
    cargo.carrier = UnitHandle::None();
}

// The reserve queue a unit enters: the facility queues for a facility, the missile stock for a
// missile, else its branch.
int ReserveQueueOf(const Unit& unit, const UnitClass* c) {
    if (unit.unitFlags & kUnitFacility) return c && (c->classFlags2 & Flag2::complex) ? kComplexQueue : kFacilityQueue;
    if (unit.unitFlags & kUnitMissile) return kMissileStockQueue;
    return unit.queueIndex & 3;
}

}  // namespace

void Unit::UnloadCargoUnit(Unit* cargo) {
    if (!cargo) return;
    World& world = TheWorld();
    Unit& c = *cargo;
    // The ordered hex, when it is one of the map's; else the carrier's own hex. A carrier off the
    // map (a region's deployment carrier) with no landing place ordered keeps the unit aboard
    // rather than set it down nowhere.
    const std::uint32_t carrierHex = PackedPosition();
    std::uint32_t landing = c.confirmedOrder.targetHex;
    if (landing == 0 || !HexAtPacked(world, landing)) landing = carrierHex;
    if (landing == 0 || !HexAtPacked(world, landing)) return;

    TakeOutOfChain(*this, c);
    c.SetSpeed(0);

    const UnitClass* cc = UnitClassOf(c);
    if (cc) c.cooldown = ReloadOnArrival(world, c, *cc);
    c.unitFlags &= ~kUnitFullySupplied;
    c.damage = kDisorderAfterUnloading;
    c.confirmedOrder.homeHex = 0;
    c.pendingOrder.homeHex = 0;

    // Troops put ashore away from the carrier lose some of their edge, unless their class is made
    // for the coast.
    if (landing != carrierHex && !(cc && (cc->classFlags & Flag::coastalMovement)))
        c.quality = c.quality * kRatingKeptAwayFromCarrier;

    const Hex* placed = c.PlaceAtHex(landing, false, 0);
    if (placed && !IsDestroyed(c)) ComputeCombatValues(c);
    ComputeCombatValues(*this);
    ++world.unitActivity.unitsUnloaded;
}

void Unit::UnloadAllCargo(std::int32_t destroyCargo) {
    World& world = TheWorld();
    // A carried unit's chain link names its fellow cargo, not a hold of its own.
    if (!IsCarried(*this)) {
        ForEachCarried(*this, [&](Unit& c) {
            if (IsDestroyed(c)) {
                // Lost aboard (the carrier's own destruction takes its cargo first): nothing to set
                // down, nothing to return.
                if (!(c.unitFlags & kUnitMissile)) TakeOutOfChain(*this, c);
                return;
            }
            if (c.unitFlags & kUnitMissile) {
                // The record stays aboard, empty when all of it went back to the stock.
                c.CancelOrders(true);
                c.confirmedOrder.missionCount = kUnlimitedMissions;
                ReturnToReserve(&c);
                return;
            }
            c.confirmedOrder.targetHex = PackedPosition();
            UnloadCargoUnit(&c);
            if (destroyCargo != 0) c.Destroy(1);
        });
    }

    // The aircraft that land on this unit take off one hex ahead of its bow.
    if (hostedAircraft != 0) {
        Hex* hex = HexAtPacked(world, PackedPosition());
        if (hex && hex->HasUnitOfCategory(kAirCategory)) {
            const int direction = FacingDirection(facing);
            const std::uint32_t target = HexNeighbour(MapOf(world), HexCoord::FromPacked(PackedPosition()), direction).Packed();
            Unit* a = FirstUnitOnHex(world, *hex);
            while (a) {
                Unit* next = NextUnitOnHex(*a);
                if ((a->queueIndex & 3) == kAirCategory && (a->unitFlags & kUnitLanded) &&
                    a->confirmedOrder.targetUnit == Handle()) {
                    a->unitFlags &= ~kUnitLanded;
                    a->SetMoveOrder(target, false, true, nullptr);
                }
                a = next;
            }
        }
    }
    hostedAircraft = 0;
}

void Unit::ReturnToReserve(Unit* missile) {
    if (!missile) return;
    World& world = TheWorld();
    Unit& m = *missile;
    Region* region = world.RegionAtSlot(m.ownerSlot);
    const UnitClass* mc = UnitClassOf(m);

    const std::uint8_t count = m.confirmedOrder.missionCount;
    const float n = count == kUnlimitedMissions ? m.strength : std::min(float(count), m.strength);
    if (n > 0.0f && region && mc) {
        const std::uint32_t mode = (m.confirmedOrder.optionBits & kLaunchOption) ? kCreateLaunchOption : 0;
        const std::int32_t whole = TruncateToInt32(n);
        TopUpStock(*region, m.classId, mode, n);
        m.strength = m.strength - n;
        if (m.strength < 1.0f) m.strength = 0.0f;
        else ComputeCombatValues(m);

        CountMissilesAboard(*region, *mc, -whole);
    }
    m.CancelOrders(true);
    unitFlags &= ~kUnitFullySupplied;
    RequestScreenRefresh();
}

std::int32_t Unit::RelocateToHomeBase() {
    World& world = TheWorld();
    if (IsCarried(*this) || classId == kCommandUnitClass || (unitFlags & kUnitCovert)) return 0;
    Region* owner = world.RegionAtSlot(ownerSlot);
    if (!owner) return 0;

    // A ship may still be a hex out from its home port.
    std::uint32_t baseHex = PackedPosition();
    bool toHomePort = false;
    const std::uint32_t home = confirmedOrder.homeHex;
    if (movementType == kSeaMovement && home != 0 &&
        HexDistance(MapOf(world), HexCoord::FromPacked(home), HexCoord::FromPacked(baseHex)) < kHomePortReach) {
        baseHex = home;
        toHomePort = true;
    }
    const Hex* b = HexAtPacked(world, baseHex);
    const Unit* base = b ? MilitaryBaseFor(world, *b, movementType, true) : nullptr;
    if (!base || b->ownerSlot != ownerSlot) return 0;
    const std::uint8_t baseSlot = base->facilitySlot;

    if (toHomePort) {
        if (Hex* here = IsPlaced() ? HexAtPacked(world, PackedPosition()) : nullptr) {
            here->UnlinkUnit(this);
            here->RecomputePassageBits();
        }
        if (!PlaceAtHex(baseHex, false, 0) || IsDestroyed(*this)) return 0;
    }

    const std::uint32_t keptOrderWord = confirmedOrder.orderWord & kReserveKeptOrderWord;
    const std::uint32_t keptMissionFlags = confirmedOrder.missionFlags & kReserveKeptMissionFlags;
    const std::uint8_t keptCount = confirmedOrder.missionCount;
    CancelOrders(true);
    damage = 0.0f;
    unitFlags &= ~kReserveClearedFlags;
    UnloadAllCargo(0);

    owner->productRecords[kSupplyProduct].stock = owner->productRecords[kSupplyProduct].stock + reserveSupplies;
    reserveSupplies = 0.0f;
    unitFlags &= ~kUnitFullySupplied;
    unitFlags2 &= ~kReserveClearedFlags2;
    confirmedOrder.orderState |= kOrderStateInactive;
    pendingOrder.orderState |= kOrderStateInactive;
    if (Hex* here = HexAtPacked(world, PackedPosition())) here->RecomputePassageBits();

    if (IsDestroyed(*this)) return 0;
    const UnitClass* c = UnitClassOf(*this);
    world.QueueUnit(UnitQueueSet::kReserve, ownerSlot, ReserveQueueOf(*this, c), *this);

    const float manpower = c ? float(c->personnel) * strength : 0.0f;
    owner->popminreserve = owner->popminreserve + manpower;
    owner->poptotalarmy = owner->poptotalarmy - manpower;
    // The branch counts hold neither facilities nor missiles, as destruction and activation
    // count them.
    if (!(unitFlags & (kUnitFacility | kUnitMissile))) {
        const int branch = queueIndex & 3;
        Region::LowerCount(owner->activeUnitCounts[branch]);
        ++owner->reserveUnitCounts[branch];
    }

    for (UnitOrder* order : {&confirmedOrder, &pendingOrder}) {
        order->orderWord |= keptOrderWord;
        order->missionFlags |= keptMissionFlags;
        order->missionCount = keptCount;
    }

    // A ship or aircraft at a facility on one side of the hex points along that side; the complex,
    // or a slot no side has, leaves its facing as it was.
    if ((movementType == kAirMovement || movementType == kSeaMovement) && FaceAlongFacilitySlot(baseSlot, facing))
        aimAngle = facing;

    ComputeCombatValues(*this);
    RequestScreenRefresh();
    ++world.unitActivity.unitsEnteredReserve;
    return 1;
}

}  // namespace vt
