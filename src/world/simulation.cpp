/*
 * Sets up the clock header, checks the one read from a game image, and tracks the selected and
 * hovered hex. Reset zeroes the header, stamps it with the local date and ends in ClearSelection,
 * which also resets the interface's hex pointers. SelectHex and HoverHex both pass their
 * coordinates through HexIndexOf, then store the wrapped position and index here and a matching
 * pointer in the interface state. (0, 0) with index 0 stands for no hex throughout.
 */
#include "world/simulation.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "mapview/map_view.h"
#include "platform/log.h"
#include "screens/interface_state.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kHeaderSize = 1512;
constexpr std::uint32_t kVersion = 400;
constexpr std::uint8_t kFacilityKindToPick = 6;

// The index of (x, y) on the current map, with x wrapped; false when there is no map or y lies off
// it, in which case nothing may change.
bool HexIndexOf(const World& world, HexCoord& at, std::int32_t& index) {
    // Deselecting must work without a map, so (0, 0) succeeds before the map is looked at; callers
    // can therefore get true while `hexes` is null.
    if (at == HexCoord()) {
        index = 0;
        return true;
    }
    const std::int32_t width = world.mapHeader.width;
    if (!world.hexes || width <= 0 || at.y >= world.mapHeader.height) return false;
    // The signed cast lets a column of 65535 wrap as -1 rather than as a large positive number.
    at.x = static_cast<std::uint16_t>(WrapHexColumn(static_cast<std::int16_t>(at.x), width));
    // Row by row: on a map 360 wide, (5, 2) gives 2 * 360 + 5 = 725.
    index = std::int32_t(at.y) * width + at.x;
    return true;
}

}  // namespace

// ---- A saved clock ----

namespace {

constexpr std::int32_t kDayPeriods = kMinutesPerDay / kMinutesPerDayPeriod;

struct ClockBound {
    const char* name;
    std::int64_t value;
    std::int64_t least;
    std::int64_t most;
};

}  // namespace

std::string SavedClockProblem(Simulation& sim) {
    if (sim.daysPerRun != 1) {
        LogLine("Game image: days per run %d taken as 1", sim.daysPerRun);
        sim.daysPerRun = 1;
    }
    // The first bound broken, in table order, gives the text, such as "day period 12 outside
    // 0..11".
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    // The day counter moves on by one each day and must be able to; the countdowns are counted
    // down a minute at a time; the period and the level index tables.
    const ClockBound bounds[] = {
        {"days elapsed", sim.daysElapsed, 0, kLargest - 1},
        {"minutes left in the day", sim.minutesLeftInDay, 0, kMinutesPerDay},
        {"day period", sim.dayPeriod, 0, kDayPeriods - 1},
        {"turn countdown", sim.turnCountdown, 0, kLargest},
        {"minutes per second", sim.minutesPerSecond, 0, kLargest},
        {"hex pass rate", sim.relaxHexesPerMinute, 0, kLargest},
        {"spotting radius", sim.maxSpotRadius, 0, kLargest},
    };
    for (const ClockBound& b : bounds) {
        if (b.value >= b.least && b.value <= b.most) continue;
        char text[128];
        std::snprintf(text, sizeof text, "%s %lld outside %lld..%lld", b.name, static_cast<long long>(b.value),
                      static_cast<long long>(b.least), static_cast<long long>(b.most));
        return text;
    }
    return {};
}

// For 7200 hexes the limit is 7200 / 720 + 1 = 11: rates 0 to 11 stay, while -1 or 12 becomes 11.
void SettleHexPassRate(Simulation& sim, std::int32_t hexCount) {
    const std::int32_t most = HexPassRate(hexCount);
    if (sim.relaxHexesPerMinute >= 0 && sim.relaxHexesPerMinute <= most) return;
    LogLine("Game image: hex pass rate %d taken as %d", sim.relaxHexesPerMinute, most);
    sim.relaxHexesPerMinute = most;
}

Simulation::Simulation() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

void Simulation::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    headerSize = kHeaderSize;
    version = kVersion;
    stamp.SetFromLocalTime();
    startDate = stamp.dayNumber;
    currentDate = stamp.dayNumber;
    // A register of 0 would stay 0 at every step, as its feedback bit is then 0 too; from 1 the
    // next state is 2048.
    lfsrState = 1;
    daysPerRun = 1;
    ClearSelection();
}

void Simulation::ClearSelection() {
    InterfaceState& ui = TheInterface();
    ui.selectedHex = nullptr;
    ui.hoveredHex = nullptr;
    ui.hoverWord = 0;
    selectedHex = HexCoord();
    cursorHex = 0;
    viewHex = HexCoord();
    viewHexIndex = 0;
    MapView::SetZoom(1.0f, true);
}

void Simulation::SelectHex(std::uint16_t x, std::uint16_t y) {
    World& world = TheWorld();
    HexCoord at(x, y);
    std::int32_t index;
    if (!HexIndexOf(world, at, index)) return;

    // Selecting the same hex again keeps the earlier previous hex instead of overwriting it with
    // the current one.
    if (selectedHex == HexCoord() || !(selectedHex == at)) previousSelectedHex = selectedHex;
    selectedHex = at;
    cursorHex = index;

    InterfaceState& ui = TheInterface();
    ui.selectedHex = world.hexes ? world.hexes + index : nullptr;
    ui.PickFacilityOfKind(kFacilityKindToPick);
    // With no hex selected, the region slot and theatre last shown stay, and no refresh is
    // requested.
    if (index == 0) return;

    const Hex& hex = world.hexes[index];
    ui.selectedRegionSlot = hex.ownerSlot ? hex.ownerSlot : localSlot;
    ui.selectedTheatre = hex.Theatre();
    if (ui.refreshOnSelect) RequestScreenRefresh();
}

void Simulation::HoverHex(std::uint16_t x, std::uint16_t y) {
    World& world = TheWorld();
    HexCoord at(x, y);
    std::int32_t index;
    if (!HexIndexOf(world, at, index)) return;

    if (viewHex == HexCoord() || !(viewHex == at)) previousViewHex = viewHex;
    viewHex = at;
    viewHexIndex = index;
    // Unlike the selection, index 0 gives null here even when a map is loaded.
    TheInterface().hoveredHex = index ? world.hexes + index : nullptr;
}

}  // namespace vt
