// The capital, the government type and membership of the world organisation: three region
// commands that keep their own change count, and the re-grading of the cities a capital move
// touches.
#include <algorithm>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/two_copy.h"
#include "sim/diplomacy.h"
#include "units/city_class.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kNewsCapitalMoved = 328;
constexpr std::uint32_t kNewsLeftWorldOrganisation = 94;
constexpr std::uint32_t kNewsJoinedWorldOrganisation = 95;
constexpr std::uint32_t kHomeBaseKinds = 3;  // land, air, naval
constexpr std::uint32_t kLandBase = 0;
constexpr std::uint32_t kAirBase = 1;
constexpr std::uint32_t kNavalBase = 2;

void SetMembership(RegionState& state, bool member) {
    state.ChangeStateFlags(kStateWorldOrgMember, member);
}

// The kind of units a facility is the base of, or -1 when it is no base. With `openBasesOnly`
// a class whose base-block byte is set is no base either.
int BaseKindOf(const World& world, const Unit& unit, bool openBasesOnly) {
    if (!(unit.unitFlags & kUnitFacility) || unit.classId == 0 ||
        unit.classId >= std::uint32_t(std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount)))
        return -1;
    const UnitClass& c = world.unitClasses[unit.classId];
    if (!(c.classFlags2 & UnitClass::ClassFlag2::base) || (openBasesOnly && c.facilityRole != 0)) return -1;
    if (c.classFlags2 & UnitClass::ClassFlag2::navalBase) return int(kNavalBase);
    if (c.classFlags & UnitClass::ClassFlag::airBaseOrCarrier) return int(kAirBase);
    return int(kLandBase);
}

// A live, active base of the kind, owned by the region.
bool IsUsableBase(const World& world, const Unit& unit, std::uint8_t owner, std::uint32_t kind, bool openBasesOnly) {
    return unit.ownerSlot == owner && IsLiveFacility(unit) && !(unit.confirmedOrder.orderState & kOrderStateInactive) &&
           BaseKindOf(world, unit, openBasesOnly) == int(kind);
}

// The city of a hex takes the class of its size, or the capital class of its tier. A capital move
// divides first: p + p / the people in the hex words x the people outside them.
void RegradeCityAt(World& world, std::uint32_t packed) {
    if (packed == 0) return;
    Hex* hex = HexAtPacked(packed);
    if (!hex) return;
    Unit* city = LiveFacilityInSlot(world, *hex, kComplexSlot);
    if (!city || city->classId >= std::uint32_t(std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount)))
        return;
    if (!IsCityClass(world.unitClasses[city->classId])) return;
    float p = float(HexWord::DecodePopulation(world.hexPopulation[HexIndexOf(world, *hex)].population));
    const Region* hexOwner = world.RegionAtSlot(hex->ownerSlot);
    if (TheDiplomacyServices().InRunningGame() && hexOwner && hexOwner->population != 0.0f &&
        hexOwner->mapPopulation != 0.0f)
        p = std::max(0.0f, p + p / hexOwner->mapPopulation * hexOwner->population);
    GradeCity(world, *city, world.RegionAtSlot(city->ownerSlot), *hex, p);
}

}  // namespace

std::uint32_t& Region::GetHomeBase(std::uint32_t& out, std::uint32_t kind) {
    out = 0;
    if (kind >= kHomeBaseKinds) return out;
    World& world = TheWorld();
    std::uint32_t stored = confirmedState.homeBases[kind];
    if (stored != 0) {
        const Hex* hex = HexAtPacked(stored);
        if (hex && hex->ownerSlot == slotIndex) {
            for (const Unit* unit = FirstUnitOnHex(world, *hex); unit; unit = NextUnitOnHex(*unit))
                if (IsUsableBase(world, *unit, slotIndex, kind, false) && unit->carrier.IsNone()) return out = stored;
        }
    }
    return out = SearchHomeBase(kind, false);
}

std::uint32_t Region::SearchHomeBase(std::uint32_t kind, bool openBasesOnly) {
    if (kind >= kHomeBaseKinds) return 0;
    World& world = TheWorld();
    const std::uint32_t capital = confirmedState.PackedCapital();
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord home = HexCoord::FromPacked(capital);
    const UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, slotIndex, kFacilityQueue);
    const std::uint32_t count = block ? QueueBlockCount(block) : 0;
    bool found = false;
    std::uint32_t best = 0;
    std::int32_t nearest = 0;
    for (std::uint32_t i = 1; i < count; ++i) {
        const Unit* unit = block[i].unit.get();
        if (!unit || !IsUsableBase(world, *unit, slotIndex, kind, openBasesOnly)) continue;
        const HexCoord at(std::uint16_t(unit->x), std::uint16_t(unit->y));
        if (capital == 0) return at.Packed();
        const std::int32_t d = HexDistance(map, at, home);
        if (d < 0x7fffffff && (!found || d < nearest)) {
            best = at.Packed();
            nearest = d;
            found = true;
        }
    }
    if (!found && kind == kLandBase) return capital;
    return best;
}

// Both passes count whether or not the move is accepted: the hex may change hands between them,
// and a count the confirmed pass did not lower would stay above 0. A row off the map does nothing
// else.
void Region::MoveCapital(bool confirmed, std::uint32_t hexWord, std::uint32_t quiet) {
    World& world = TheWorld();
    std::uint32_t target = hexWord;
    Hex* hex = HexAtPacked(target);
    if (!hex) return;
    if (!confirmed) CountPendingChange(*this);
    RegionState& state = State(StateCopyFromFlag(confirmed));
    const std::uint32_t old = state.PackedCapital();
    if (!(hex->hexFlags & Hex::kUrban) || hex->ownerSlot != slotIndex) {
        if (confirmed) {
            pendingState.SetPackedCapital(confirmedState.PackedCapital());
            CountConfirmedChangeAndRefresh(*this);
        }
        return;
    }
    if (confirmed && old != 0 && !quiet)
        TheNewsServices().PostAlikeToAll(*this, kNewsCapitalMoved, slotIndex, target, old, 0);
    state.SetPackedCapital(target);
    if (!confirmed) return;
    RegradeCityAt(world, target);
    RegradeCityAt(world, old);
    CountConfirmedChangeAndRefresh(*this);
}

void Region::SetGovernmentType(bool confirmed, std::uint32_t type) {
    if (!confirmed) {
        CountPendingChange(*this);
        pendingState.requestedGovType = std::uint8_t(type);
        return;
    }
    confirmedState.requestedGovType = std::uint8_t(type);
    if (type != 0) {
        govtype = std::uint8_t(type);
        confirmedState.requestedGovType = 0;
        if (pendingState.requestedGovType == type) pendingState.requestedGovType = 0;
    }
    CountConfirmedChangeAndRefresh(*this);
}

void Region::SetWorldOrganisationMember(bool confirmed, std::uint32_t join) {
    const bool joining = (join & 1) != 0;
    if (!confirmed) {
        CountPendingChange(*this);
        pendingState.SetStateFlags(kStateMembershipRequest);
        SetMembership(pendingState, joining);
        return;
    }
    if (!joining) {
        TheNewsServices().PostAlikeToAll(*this, kNewsLeftWorldOrganisation, slotIndex, 0, 0, 0);
        SpreadWorldOpinion(-0.2f, 1.0f, 0.5f, 0.0f, 0.0f, 0.25f, -0.5f);
    } else if (!(confirmedState.stateFlags & kStateWorldOrgMember)) {
        treasury -= (0.02f - 0.01f * worldintegrity) * gdp * 0.05f;
        TheNewsServices().PostAlikeToAll(*this, kNewsJoinedWorldOrganisation, slotIndex, 0, 0, 0);
        SpreadWorldOpinion(0.1f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f);
    }
    pendingState.ClearStateFlags(kStateMembershipRequest);
    SetMembership(confirmedState, joining);
    CountConfirmedChangeAndRefresh(*this);
}

}  // namespace vt
