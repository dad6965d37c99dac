// The facility commands of the build panel and the computer players, addressed to a hex: a
// facility of a slot is activated, deactivated, held, run, stood down or flagged; the hex's links
// are paused or resumed; its complex rises or falls a level.
#include <algorithm>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/hex_scan.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/order_reset.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag = UnitClass::ClassFlag;
using ClassFlag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kOrderFacilityFlag = 0x8000000;  // the order flag of command 0x12B
constexpr std::uint8_t kEnds = Hex::kLinkEnd0 | Hex::kLinkEnd1;
constexpr float kLinkProgressUnit = 0.004166667f;  // one 240th of a link
// Only a full condition passes: 0xF0 gives 240/240, about 1.0, while the next sixteenth down,
// 0xE0, gives about 0.93.
constexpr float kLinkCompleteAbove = 0.99f;

// City hex populations that lift a complex's level.
constexpr float kCityLevel7Above = 500000.0f;
// Both bounds belong to the lower level: exactly 200000 people give 3, exactly 500000 give 5.
constexpr float kCityLevel3UpTo = 200000.0f;

StateCopy CopyOf(bool confirmed) { return confirmed ? StateCopy::kConfirmed : StateCopy::kPending; }

// The facility of the slot when the hex is the issuer's (the hex check of the commands).
Unit* OwnFacility(const Hex& hex, std::uint8_t regionSlot, std::uint32_t slot, bool confirmed) {
    // Null is dropped by ActOnFacility, so a command that comes through here does nothing on
    // another region's hex.
    if (hex.ownerSlot != regionSlot) return nullptr;
    return FacilityInSlotForPass(TheWorld(), hex, slot, confirmed);
}

// A facility operation closed by one more count of the two-copy rule.
template <class Act>
void ActOnFacility(Unit* facility, bool confirmed, Act act) {
    if (!facility) return;
    // Setters called by `act`, such as SetInactive, open counts of their own; this one spans the
    // whole operation and steps even when they find nothing to change.
    OrderCount count(confirmed, *facility, 1);
    act(*facility);
    count.Step();
}

bool IsActiveIn(const Unit& unit, bool confirmed) {
    return !(unit.Order(CopyOf(confirmed)).orderState & kOrderStateInactive);
}

// The active bases of the hex as the pass sees it: whether any stands, and whether one keeps
// reserve units.
struct BasesOnHex {
    bool any = false;
    bool keepsReserves = false;
};
// The confirmed pass skips unregistered records, as FacilityInSlotForPass does. Activity comes
// from the pass's own order copy, so a base shut down only in the pending order still counts in
// the confirmed pass.
BasesOnHex ActiveBases(const World& world, const Hex& hex, bool confirmed) {
    BasesOnHex bases;
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if ((u->unitFlags & (kUnitFacility | kUnitDestroyed)) != kUnitFacility || u->classId == 0) continue;
        if (confirmed && (u->unitFlags & kUnitUnregistered)) continue;
        const UnitClass* c = UnitClassOf(*u);
        if (!c || !(c->classFlags2 & ClassFlag2::base) || !IsActiveIn(*u, confirmed)) continue;
        bases.any = true;
        if (c->aircraftCapacity != 0) bases.keepsReserves = true;
    }
    return bases;
}

bool HasLiveBase(const World& world, const Hex& hex) {
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (!IsLiveFacility(*u)) continue;
        const UnitClass* c = UnitClassOf(*u);
        if (c && (c->classFlags2 & ClassFlag2::base)) return true;
    }
    return false;
}

// The pass's link state byte of the hex, changed by `change` per slot that holds a link.
template <class Change>
void ChangeLinks(Hex& hex, bool confirmed, Change change) {
    std::uint8_t& state = confirmed ? hex.linkStateConfirmed : hex.linkStatePending;
    // Slot 0 lies in the low four bits, slot 1 in the high four. A slot with neither end is left
    // alone, so no flag is set for a link that isn't there.
    for (int slot = 0; slot < 2; ++slot) {
        const int shift = 4 * slot;
        std::uint8_t nibble = std::uint8_t((state >> shift) & 0xF);
        if (!(nibble & kEnds)) continue;
        nibble = change(nibble);
        state = std::uint8_t((state & ~(0xF << shift)) | (nibble << shift));
    }
    // The confirmed result replaces the whole pending byte, so a pending change not yet confirmed
    // is lost here.
    if (confirmed) hex.linkStatePending = hex.linkStateConfirmed;
}

}  // namespace

bool ClosedToMarching(const World& world, const Hex& hex) {
    return world.terrainTypes && world.terrainTypes[hex.TerrainIndex()].classValues[0] == 0;
}

void BoundLinkConditionByComplex(const World& world, Hex& hex, float strength) {
    if (!ClosedToMarching(world, hex)) return;
    // Strength 0.5 gives 120; against a condition of 0xF0 the smaller, 120 (0x78), is cut to 0x70.
    // The clamp keeps a strength above 1 within the condition's four bits.
    const std::int32_t built = std::clamp(TruncateToInt32(strength * 240.0f), 0, 0xF0);
    const std::uint8_t condition =
        std::uint8_t(std::min<std::int32_t>(hex.weatherFlags & Hex::kLinkConditionMask, built) & 0xF0);
    hex.weatherFlags = std::uint8_t((hex.weatherFlags & Hex::kWeatherMask) | condition);
}

std::int32_t ComplexLevelCap(const Hex& hex, bool confirmed) {
    const World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, hex);
    const Region* owner = world.RegionAtSlot(hex.ownerSlot);
    float people = 0.0f;
    // Without a population record `people` stays 0 and a city hex gets the lowest city level, 3.
    if (index >= 0 && world.hexPopulation) {
        const std::uint32_t decoded = world.hexPopulation[index].Population();
        people = owner ? AdjustedHexPopulation(decoded, *owner, GameUiMode() == kGameUiRunning,
                                               PopulationGrouping::kDivideFirst)
                       : float(decoded);
    }
    std::int32_t cap = 0;
    bool bigCity = false;
    if (hex.hexFlags & Hex::kUrban) {
        bigCity = people > kCityLevel7Above;
        cap = bigCity ? 7 : people <= kCityLevel3UpTo ? 3 : 5;
    }
    // A big city already has 7, the highest value. Elsewhere facilities can only raise the cap: a
    // city of 100000 with an active base that keeps no reserves goes from 3 to 5.
    if (!bigCity && hex.HasFacility()) {
        const bool capital = owner && owner->confirmedState.PackedCapital() == HexCoordOf(world, hex).Packed();
        const BasesOnHex bases = ActiveBases(world, hex, confirmed);
        if (capital || bases.keepsReserves)
            cap = 7;
        else
            cap = std::max(cap, bases.any ? 5 : 3);
    }
    // Whole division: 7 becomes 3, 5 becomes 2, 3 becomes 1.
    if (hex.ownerSlot != hex.claimSlot) cap /= 2;
    return cap;
}

void Hex::StandDownFacility(bool confirmed, std::uint8_t regionSlot, std::uint32_t slot, std::uint32_t demolish) {
    World& world = TheWorld();
    ActOnFacility(OwnFacility(*this, regionSlot, slot, confirmed), confirmed, [&](Unit& f) {
        // SetInactive must go first: StandDown sets the inactive bit itself, after which
        // SetInactive would find nothing to change and skip returning a base's manpower and
        // handling its reserve units.
        f.SetInactive(confirmed, 1, 0);
        f.StandDown(confirmed, 1, demolish);
        const UnitClass* c = UnitClassOf(f);
        if (!c) return;
        if (slot == kComplexSlot && (c->classFlags2 & ClassFlag2::linear80) && ClosedToMarching(world, *this))
            StandDownComplex(confirmed);
        // Reserve units are handled in the confirmed pass only, and only while a live base is on
        // the hex; `kind` stays 0 for a class that is no base or has a special role.
        if (!confirmed || c->aircraftCapacity == 0 || !HasLiveBase(world, *this)) return;
        std::int32_t kind = 0;
        if ((c->classFlags2 & ClassFlag2::base) && c->facilityRole == 0) {
            if (c->classFlags2 & ClassFlag2::navalBase)
                kind = 2;
            else if (c->classFlags & ClassFlag::airBaseOrCarrier)
                kind = 1;
        }
        HandleReserveUnits(1, 1, -1, kind);
    });
}

void Hex::ActivateFacility(bool confirmed, std::uint8_t regionSlot, std::uint32_t slot) {
    ActOnFacility(OwnFacility(*this, regionSlot, slot, confirmed), confirmed, [&](Unit& f) {
        // Strength 0.6 against a target of 1.0 opens construction. At its target a facility goes
        // to SetInactive, which with force 0 still turns to construction below strength 1 and may
        // refuse a base for want of manpower.
        if (f.targetSize <= f.strength)
            f.SetInactive(confirmed, 0, 0);
        else
            f.SetUnderConstruction(confirmed, 1);
    });
}

void Hex::SetFacilityInactive(bool confirmed, std::uint8_t regionSlot, std::uint32_t slot, std::uint32_t state) {
    // A nonzero state deactivates without the stand-down mark; 0 activates by SetInactive's own
    // rules, without comparing the target size.
    ActOnFacility(OwnFacility(*this, regionSlot, slot, confirmed), confirmed,
                  [&](Unit& f) { f.SetInactive(confirmed, state, 0); });
}

void Hex::SetFacilityRunning(bool confirmed, std::uint8_t regionSlot, std::uint32_t slot, std::uint32_t value) {
    // The reverse of SetFacilityHold on the same flag: value 0 sets the hold, any other value
    // clears it.
    ActOnFacility(OwnFacility(*this, regionSlot, slot, confirmed), confirmed,
                  [&](Unit& f) { f.SetHoldFlag(confirmed, value == 0 ? 1 : 0); });
}

void Hex::SetFacilityHold(bool confirmed, std::uint8_t regionSlot, std::uint32_t slot, std::uint32_t value) {
    ActOnFacility(OwnFacility(*this, regionSlot, slot, confirmed), confirmed,
                  [&](Unit& f) { f.SetHoldFlag(confirmed, value != 0 ? 1 : 0); });
}

void Hex::SetFacilityOrderFlag(bool confirmed, std::uint32_t slot, std::uint32_t value) {
    const World& world = TheWorld();
    // The flag is changed only where this pass finds a complex on the hex, whichever slot is
    // addressed.
    if (!FacilityInSlotForPass(world, *this, kComplexSlot, confirmed)) return;
    ActOnFacility(FacilityInSlotForPass(world, *this, slot, confirmed), confirmed,
                  [&](Unit& f) { f.SetOrderFlags(confirmed, kOrderFacilityFlag, value); });
}

void Hex::StandDownComplex(bool confirmed) {
    // The links are marked before the complex is looked up, so they decay even when none is found
    // or a city hex keeps its complex.
    ChangeLinks(*this, confirmed, [](std::uint8_t nibble) { return std::uint8_t(nibble | kLinkDecaying); });
    Unit* complex = FacilityInSlotForPass(TheWorld(), *this, kComplexSlot, confirmed);
    if (!complex) return;
    const UnitClass* c = UnitClassOf(*complex);
    if (!c || !(c->classFlags2 & ClassFlag2::linear80) || (hexFlags & kUrban)) return;
    complex->SetInactive(confirmed, 1, 0);
    complex->StandDown(confirmed, 1, 1);
}

void Hex::ResumeLinkConstruction(bool confirmed) {
    // Both link slots share the hex's one condition, so the links it holds are resumed to the same
    // state.
    const float progress = float(weatherFlags & kLinkConditionMask) * kLinkProgressUnit;
    ChangeLinks(*this, confirmed, [progress](std::uint8_t nibble) {
        nibble &= std::uint8_t(~kLinkDecaying);
        if (progress > kLinkCompleteAbove)
            nibble &= std::uint8_t(~kLinkUnderConstruction);
        else
            nibble |= kLinkUnderConstruction;
        return nibble;
    });
}

void Hex::ChangeComplexLevel(bool confirmed, std::uint32_t raise) {
    Unit* complex = FacilityInSlotForPass(TheWorld(), *this, kComplexSlot, confirmed);
    if (!complex || !IsActiveIn(*complex, confirmed)) return;
    // The level is the missionCount of the pass's copy, the counter ReleaseStoredGarrison also
    // lowers as units come out.
    const std::int32_t level = complex->Order(CopyOf(confirmed)).missionCount;
    if (!raise) {
        if (level >= 1) complex->AddMissionCount(confirmed, -1);
        return;
    }
    // With a cap of 3, level 2 rises to 3 and level 3 stays. A level above a cap that has since
    // fallen is not cut here.
    if (ComplexLevelCap(*this, confirmed) > level) complex->AddMissionCount(confirmed, 1);
}

}  // namespace vt
