// Roads and rails: the two link slots of a hex, built by command, taken down day by day when
// paused, removed with the ends of the neighbours that point back, and joined to the neighbours'
// ends again.
#include <algorithm>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/facility_step.h"
#include "sim/hex_scan.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/hex_geometry.h"
#include "world/hex_terrain.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kLinkSlotCount = 2;
constexpr std::uint8_t kEnds = Hex::kLinkEnd0 | Hex::kLinkEnd1;
constexpr std::uint8_t kAnyEnd = kEnds | kEnds << 4;
constexpr std::uint32_t kNoDirection = Hex::kLinkNoNeighbour;
constexpr std::uint32_t kDecayDays = 15;  // the date step of decay runs 0..14
constexpr float kDecayScale = 2400.0f;

int Shift(int slot) { return 4 * slot; }
int Nibble(std::uint8_t stateByte, int slot) { return Hex::LinkState(stateByte, slot); }
bool HoldsLink(std::uint8_t stateByte, int slot) { return (Nibble(stateByte, slot) & kEnds) != 0; }

std::uint32_t EndDirection(std::uint8_t slotByte, int end) { return (slotByte >> (3 * end)) & Hex::kLinkDirectionMask; }

// The link class of a slot as the state byte shows it: 0 without a link, else road or rail.
std::uint32_t LinkClassIn(const Hex& hex, std::uint8_t stateByte, int slot) {
    if (!HoldsLink(stateByte, slot)) return 0;
    return (hex.linkSlots[slot] & Hex::kLinkRail) ? kRailClass : kRoadClass;
}

std::uint8_t& StateOf(Hex& hex, bool confirmed) { return confirmed ? hex.linkStateConfirmed : hex.linkStatePending; }

// A confirmed change of the links is what every copy shows from then on.
void Settle(Hex& hex, bool confirmed) {
    if (confirmed) hex.linkStatePending = hex.linkStateConfirmed;
}

bool IsWaterTerrain(const World& world, const Hex& hex) {
    return world.terrainTypes && world.terrainTypes[hex.TerrainIndex()].IsWater();
}

// The neighbour in direction d, or null for none (off the map).
Hex* NeighbourOf(World& world, const Hex& hex, int d) {
    const HexCoord at = HexCoordOf(world, hex);
    if (at == HexCoord()) return nullptr;
    const HexCoord n = HexNeighbour(HexMapShape::Of(world.mapHeader), at, d);
    if (n == HexCoord()) return nullptr;
    return HexAt(world, n.x, n.y);
}

}  // namespace

void Hex::StartLink(bool confirmed, int slot, std::uint32_t linkClass) {
    if (slot < 0 || slot >= kLinkSlotCount) return;
    if (HoldsLink(linkStateConfirmed, slot) || (!confirmed && HoldsLink(linkStatePending, slot))) return;
    linkSlots[slot] = linkClass == kRailClass ? kLinkNewRail : kLinkNewRoad;
    std::uint8_t& state = StateOf(*this, confirmed);
    state = std::uint8_t((state & ~(kLinkDecaying << Shift(slot))) | (kLinkUnderConstruction << Shift(slot)));
    Settle(*this, confirmed);
}

void Hex::SetLinkDirection(bool confirmed, int slot, int end, std::uint32_t direction, bool force) {
    if (slot < 0 || slot >= kLinkSlotCount || end < 0 || end > 1 || direction > kNoDirection) return;
    std::uint8_t& state = StateOf(*this, confirmed);
    const std::uint8_t present = std::uint8_t(1u << end << Shift(slot));
    if (!force && ((linkStateConfirmed & present) || (state & present))) return;
    const int shift = 3 * end;
    linkSlots[slot] = std::uint8_t((linkSlots[slot] & ~(kLinkDirectionMask << shift)) | (direction << shift));
    state |= present;
    Settle(*this, confirmed);
}

std::int32_t Hex::BuildLink(bool confirmed, std::uint32_t id, std::uint8_t regionSlot, std::uint32_t linkClass,
                            std::uint32_t direction, std::uint32_t, float initialProgress) {
    World& world = TheWorld();
    // A direction outside the six would spill into the other end and the rail bit.
    if (direction >= kNoDirection) return 0;
    const bool editing = GameUiMode() == kGameUiMapEditor;
    if (!editing && !MayBuildOnHex(world, ownerSlot, regionSlot)) return 0;
    std::uint8_t& state = StateOf(*this, confirmed);

    // The same direction again, or a free end of a slot of the class.
    for (int s = 0; s < kLinkSlotCount; ++s) {
        if (LinkClassIn(*this, state, s) != linkClass || (Nibble(state, s) & kLinkDecaying)) continue;
        for (int e = 0; e < 2; ++e)
            if ((Nibble(state, s) & (1 << e)) && EndDirection(linkSlots[s], e) == direction) return 0;
    }
    for (int s = 0; s < kLinkSlotCount; ++s) {
        if (LinkClassIn(*this, state, s) != linkClass || (Nibble(state, s) & kLinkDecaying)) continue;
        for (int e = 0; e < 2; ++e) {
            if ((Nibble(state, s) & (1 << e)) && EndDirection(linkSlots[s], e) != kNoDirection) continue;
            SetLinkDirection(confirmed, s, e, direction, confirmed);
            return 1;
        }
        break;
    }

    // A new slot: 1 first.
    int slot = -1;
    for (int s = kLinkSlotCount - 1; s >= 0 && slot < 0; --s) {
        if (!HoldsLink(state, s) && (confirmed || !HoldsLink(linkStateConfirmed, s))) slot = s;
    }
    if (slot < 0) return 0;

    // Over water a link only continues one of its class and must reach land.
    if (IsWaterTerrain(world, *this)) {
        bool linkedNeighbour = false;
        bool landNeighbour = false;
        for (int d = 0; d < kHexDirectionCount; ++d) {
            const Hex* n = NeighbourOf(world, *this, d);
            if (!n) continue;
            const std::uint8_t nState = confirmed ? n->linkStateConfirmed : n->linkStatePending;
            for (int s = 0; s < kLinkSlotCount; ++s)
                if (LinkClassIn(*n, nState, s) == linkClass) linkedNeighbour = true;
            if (IsLandHex(world, *n)) landNeighbour = true;
        }
        if (!linkedNeighbour || !landNeighbour) {
            Settle(*this, confirmed);
            return 0;
        }
    }

    StartLink(confirmed, slot, linkClass);
    const std::uint8_t end0 = std::uint8_t(kLinkEnd0 << Shift(slot));
    if (!(linkStateConfirmed & end0) && (confirmed || !(linkStatePending & end0))) {
        linkSlots[slot] = std::uint8_t((linkSlots[slot] & ~kLinkDirectionMask) | direction);
        state |= end0;
    }
    // A link off land rests on a complex: the smallest one is built under it.
    if (!editing && !IsLandHex(world, *this) && !FacilityInSlotForPass(world, *this, kComplexSlot, confirmed)) {
        BuildFacility(confirmed, id, ownerSlot, kLinkComplexClass, 1.0f, 0, initialProgress, 0);
    }
    if (initialProgress != 0.0f) {
        state &= std::uint8_t(~(kLinkUnderConstruction << Shift(slot)));
        if (confirmed) {
            const std::int32_t built = std::clamp(TruncateToInt32(initialProgress * 240.0f), 0, 0xFF);
            weatherFlags = std::uint8_t((weatherFlags & kWeatherMask) | (built & kLinkConditionMask));
        }
    }
    Settle(*this, confirmed);
    return 1;
}

void Hex::AdvanceLinkDecay(int slot) {
    if (slot < 0 || slot >= kLinkSlotCount) return;
    const World& world = TheWorld();
    const UnitClass* linkClass = UnitClassAt(LinkClassIn(*this, linkStateConfirmed, slot));
    const float cost = linkClass ? BuildTimeOf(*linkClass) : 1.0f;
    const float f = HexOutputFactor(*this, spreadLevel);
    const std::int32_t step = TruncateToInt32(f / cost * kDecayScale) + 1 +
                              std::int32_t(std::uint32_t(world.simulation.daysElapsed) % kDecayDays);
    const std::int32_t progress = weatherFlags & kLinkConditionMask;
    const std::int32_t left = (progress - std::clamp(step, 0, progress)) & kLinkConditionMask;
    weatherFlags = std::uint8_t((weatherFlags & kWeatherMask) | left);
    if (left == 0 && (linkStateConfirmed & kAnyEnd)) RemoveLink(slot);
}

void Hex::ClearLinkSlot(int slot) {
    if (slot < 0 || slot >= kLinkSlotCount) return;
    linkSlots[slot] = 0;
    const std::uint8_t ends = std::uint8_t(kEnds << Shift(slot));
    linkStateConfirmed &= std::uint8_t(~ends);
    linkStatePending &= std::uint8_t(~ends);
    if (!(linkStateConfirmed & kAnyEnd)) {
        weatherFlags &= kWeatherMask;
        linkStateConfirmed = 0;
        linkStatePending = 0;
    }
}

void Hex::RemoveLink(int slot) {
    if (slot < 0 || slot >= kLinkSlotCount) return;
    World& world = TheWorld();
    for (int e = 0; e < 2; ++e) {
        if (!(Nibble(linkStateConfirmed, slot) & (1 << e))) continue;
        const std::uint32_t d = EndDirection(linkSlots[slot], e);
        if (d >= kNoDirection) continue;
        Hex* n = NeighbourOf(world, *this, int(d));
        if (!n || n == this) continue;
        const std::uint32_t back = 5 - d;
        for (int t = 0; t < kLinkSlotCount; ++t) {
            if (!HoldsLink(n->linkStateConfirmed, t)) continue;
            int detached = 0;
            for (int f = 0; f < 2; ++f) {
                const bool present = Nibble(n->linkStateConfirmed, t) & (1 << f);
                const std::uint32_t dir = present ? EndDirection(n->linkSlots[t], f) : kNoDirection;
                if (dir == back) {
                    n->SetLinkDirection(true, t, f, kNoDirection, true);
                    ++detached;
                } else if (dir == kNoDirection) {
                    ++detached;
                }
            }
            if (detached == 2) n->ClearLinkSlot(t);
        }
    }
    ClearLinkSlot(slot);
}

// A finished link meets a link of its kind in each neighbour it points at: the neighbour's end that
// points back is found, or a free end of its slot of that kind (not being taken down) is turned
// back toward this hex. An end with no such neighbour (off the map, or one without a link of the
// kind that can take it) is a dead end and points nowhere; a slot left pointing nowhere at both ends
// is cleared. A link being built or taken down is left as it stands. Confirmed copy, like every
// change of the links that the simulation makes by itself.
void Hex::ConnectLink(int slot) {
    if (slot < 0 || slot >= kLinkSlotCount) return;
    const int state = Nibble(linkStateConfirmed, slot);
    if (!(state & kEnds) || (state & (kLinkUnderConstruction | kLinkDecaying))) return;
    World& world = TheWorld();
    const std::uint32_t linkClass = LinkClassIn(*this, linkStateConfirmed, slot);
    auto joins = [&](Hex& n, std::uint32_t back) {
        for (int t = 0; t < kLinkSlotCount; ++t) {
            if (LinkClassIn(n, n.linkStateConfirmed, t) != linkClass) continue;
            for (int f = 0; f < 2; ++f)
                if ((Nibble(n.linkStateConfirmed, t) & (1 << f)) && EndDirection(n.linkSlots[t], f) == back) return true;
        }
        for (int t = 0; t < kLinkSlotCount; ++t) {
            if (LinkClassIn(n, n.linkStateConfirmed, t) != linkClass || (Nibble(n.linkStateConfirmed, t) & kLinkDecaying))
                continue;
            for (int f = 0; f < 2; ++f) {
                if ((Nibble(n.linkStateConfirmed, t) & (1 << f)) && EndDirection(n.linkSlots[t], f) != kNoDirection)
                    continue;
                n.SetLinkDirection(true, t, f, back, true);
                return true;
            }
        }
        return false;
    };
    int deadEnds = 0;
    for (int e = 0; e < 2; ++e) {
        const bool present = Nibble(linkStateConfirmed, slot) & (1 << e);
        const std::uint32_t d = present ? EndDirection(linkSlots[slot], e) : kNoDirection;
        if (d < kNoDirection) {
            Hex* n = NeighbourOf(world, *this, int(d));
            if (n && n != this && joins(*n, 5 - d)) continue;
            SetLinkDirection(true, slot, e, kNoDirection, true);
        }
        ++deadEnds;
    }
    if (deadEnds == 2) ClearLinkSlot(slot);
}

}  // namespace vt
