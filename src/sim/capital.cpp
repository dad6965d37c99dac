// The capital, the government type and membership of the world organisation: three region
// commands that keep their own change count, and the re-grading of the cities a capital move
// touches.
#include <algorithm>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/two_copy.h"
#include "sim/diplomacy.h"
#include "units/city_class.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kNewsCapitalMoved = 328;
constexpr std::uint32_t kNewsLeftWorldOrganisation = 94;
constexpr std::uint32_t kNewsJoinedWorldOrganisation = 95;
constexpr std::uint8_t kCityFacilitySlot = 6;

// The hex of a packed position (x wrapped by the map width), or null off the map's rows.
Hex* HexOfPacked(World& world, std::uint32_t packed, std::uint32_t* wrapped) {
    if (world.mapHeader.width <= 0) return nullptr;
    const std::int32_t x = WrapHexColumn(std::int16_t(packed & 0xFFFF), world.mapHeader.width);
    const std::int32_t y = std::int16_t(packed >> 16);
    Hex* hex = HexAt(world, x, y);
    if (hex && wrapped) *wrapped = std::uint32_t(std::uint16_t(x)) | std::uint32_t(std::uint16_t(y)) << 16;
    return hex;
}

// The city of a hex takes the class of its size, or the capital class of its tier. A capital move
// divides first: p + p / the people in the hex words x the people outside them.
void RegradeCityAt(World& world, std::uint32_t packed) {
    if (packed == 0) return;
    Hex* hex = HexOfPacked(world, packed, nullptr);
    if (!hex) return;
    Unit* city = LiveFacilityInSlot(world, *hex, kCityFacilitySlot);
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

// Both passes count whether or not the move is accepted: the hex may change hands between them,
// and a count the confirmed pass did not lower would stay above 0. A row off the map does nothing
// else.
void Region::MoveCapital(bool confirmed, std::uint32_t hexWord, std::uint32_t quiet) {
    World& world = TheWorld();
    std::uint32_t target = 0;
    Hex* hex = HexOfPacked(world, hexWord, &target);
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
        TheDiplomacyServices().PostNewsToAll(*this, kNewsCapitalMoved, slotIndex, target, old, 0);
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
        pendingState.stateFlags |= kStateMembershipRequest;
        pendingState.stateFlags = (pendingState.stateFlags & ~kStateWorldOrgMember) | (joining ? kStateWorldOrgMember : 0);
        return;
    }
    DiplomacyServices& services = TheDiplomacyServices();
    if (!joining) {
        services.PostNewsToAll(*this, kNewsLeftWorldOrganisation, slotIndex, 0, 0, 0);
        SpreadWorldOpinion(-0.2f, 1.0f, 0.5f, 0.0f, 0.0f, 0.25f, -0.5f);
    } else if (!(confirmedState.stateFlags & kStateWorldOrgMember)) {
        treasury -= (0.02f - 0.01f * worldintegrity) * gdp * 0.05f;
        services.PostNewsToAll(*this, kNewsJoinedWorldOrganisation, slotIndex, 0, 0, 0);
        SpreadWorldOpinion(0.1f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f);
    }
    pendingState.stateFlags &= ~kStateMembershipRequest;
    confirmedState.stateFlags = (confirmedState.stateFlags & ~kStateWorldOrgMember) | (joining ? kStateWorldOrgMember : 0);
    CountConfirmedChangeAndRefresh(*this);
}

}  // namespace vt
