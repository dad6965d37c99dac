// The new-units phase of a region's AI: land, air and sea units at the region's producing
// facilities by the build sequences, and missiles into its stock by its quota.
//
// Runs on the region's AI worker while the simulation thread makes and destroys units. The unit
// list is walked under its lock and each hex chain under the chain lock; no lock is held across a
// class choice, a command post or a news item. Facilities are kept by handle between the walk and
// their turn, and tested again before use. Everything done is a posted command.
#include <algorithm>
#include <mutex>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/ai_tables.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "sim/unit_cost.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr int kUnitBranches = 3;                   // land, air, sea
constexpr std::uint32_t kFirstBuildSwitch = 0x100; // stateFlags: 0x100 << branch
constexpr int kSequenceRowsPerBranch = 3;
constexpr int kLevelRowStep = 34;                  // levels 0..33 row 0, 34..67 row 1, then row 2
constexpr int kLastSequenceStep = kBuildSequenceSteps - 1;
constexpr int kMostStepsPerBranch = 16;            // failed choices add steps up to this many
constexpr float kLevelScale = 0.01f;
// Below this reserve manpower a step of kind 0 gives way to the next step.
constexpr float kLowManpower = 10000.0f;

constexpr std::uint32_t kKindBits = 0x1F;
constexpr std::uint32_t kFavour5Bit = 0x20;
constexpr std::uint32_t kFavour6Bit = 0x40;
constexpr std::uint32_t kFavour34Bit = 0x80;

constexpr std::uint32_t kNewUnitNews = 458;
// Classes of producing facilities that build no units themselves.
constexpr std::uint32_t kNotProducing = Flag2::industrial | Flag2::city | Flag2::complex;

// The missile quota.
constexpr int kMissileBranch = 3;
constexpr int kNoCarrier = 4;                      // carrier kind of missiles that need none
constexpr std::int32_t kNoCarrierLimit = 256;
constexpr int kChoicesPerCell = 4;
constexpr std::int32_t kQuotaSlack = 3;
constexpr float kSmallMissileHuman = 4.0f;         // UNITS column 22 below this: two at a time
constexpr float kSmallMissileComputer = 5.0f;      // ... and five for a computer region
constexpr std::uint32_t kStockedMissileFlags = kCreateActivateOnCompletion | kCreateLaunchOption;
constexpr std::uint32_t kSpecialMissileKinds = Flag2::specialMissileKinds;
constexpr std::uint32_t kMissileProductionHeld = 0x1;  // Region::productionHoldFlags

bool InReserve(const Unit& unit) { return (unit.pendingOrder.orderState & kOrderStateInactive) != 0; }

bool IsStandingFacility(const Unit& unit) {
    return (unit.unitFlags & (kUnitFacility | kUnitDestroyed)) == kUnitFacility;
}

// A base that builds units: produces and hosts (classFlags2 0x10), a military base by role, with
// room.
bool IsBuildingBase(const UnitClass& c) {
    return (c.classFlags2 & Flag2::base) && c.facilityRole == UnitClass::kRoleMilitaryBase && c.garrisonSize != 0;
}

bool IsProducingFacilityOf(const World& world, const Unit& unit, std::uint8_t slot) {
    if (unit.ownerSlot != slot || !IsStandingFacility(unit) || unit.classId == 0 || InReserve(unit) ||
        unit.IsPostedHere())
        return false;
    const UnitClass* c = UnitClassAt(world, unit.classId);
    return c && IsBuildingBase(*c) && !(c->classFlags2 & kNotProducing) &&
           !(unit.pendingOrder.orderFlags & kOrderFlagRepeatOrder);
}

// The region's producing facilities in unit-list order, by handle (a buffer kept per worker thread,
// so that a day's walk allocates nothing once it has grown).
std::vector<UnitHandle>& CollectProducingFacilities(World& world, std::uint8_t slot) {
    thread_local std::vector<UnitHandle> found;
    found.clear();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (const Unit* unit = world.units.Head(); unit; unit = IntrusiveList<Unit>::Next(unit))
        if (IsProducingFacilityOf(world, *unit, slot)) found.push_back(unit->Handle());
    return found;
}

struct HexRoom {
    std::int32_t capacity = 0;  // units the hex's bases of the branch build or host
    std::int32_t hosted = 0;    // units its complex hosts of the branch
};

HexRoom RoomAt(World& world, const Hex& hex, int branch) {
    HexRoom room;
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    for (const Unit* u = FirstUnitOnHex(world, hex); u; u = NextUnitOnHex(*u)) {
        if (!IsStandingFacility(*u) || u->classId == 0 || InReserve(*u) || IsCarried(*u)) continue;
        const UnitClass* c = UnitClassAt(world, u->classId);
        if (c && IsBuildingBase(*c) && (c->hostedTypes & kBuildKindMask[branch])) room.capacity += c->garrisonSize;
    }
    if (const Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot)) room.hosted = complex->garrisonCount[branch];
    return room;
}

void PostUnitBuild(Region& region, const Unit& facility, std::uint32_t classIndex, const UnitClass& c) {
    World& world = TheWorld();
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_CREATE_UNIT}, region.slotIndex);
    command->position = facility.PackedPosition();
    command->args[0] = classIndex;
    command->SetArgFloat(1, DefaultUnitSize(c, world.worldMarket));
    command->args[2] = 0;
    GameCommand::Post(command);
    world.aiActivity[region.slotIndex].builds += 1;
    TheNewsServices().Post(region, region.slotIndex, kNewUnitNews, classIndex, c.kind);
}

// The steps of one branch at one facility: `wanted` units, one class choice each.
void BuildAtFacility(Region& region, const Unit& facility, int branch, std::int32_t wanted) {
    const World& world = TheWorld();
    const std::uint8_t level = region.pendingState.orderPercents[branch];
    const BuildSequenceRow& row =
        world.buildSequence[kSequenceRowsPerBranch * branch + std::min(level / kLevelRowStep, 2)];
    const float bias = float(level) * kLevelScale;
    std::uint8_t& cursor = region.buildSequenceCursor[branch];
    for (std::int32_t j = 0; j < wanted; ++j) {
        // A game image may hold any cursor: one past the row starts it again.
        const int p = cursor <= kLastSequenceStep ? cursor : 0;
        std::uint32_t word = row.steps[p];
        if ((word & kKindBits) == 0 && region.popminreserve < kLowManpower && p < kLastSequenceStep)
            word = row.steps[p + 1];
        cursor = std::uint8_t(p == kLastSequenceStep ? 0 : p + 1);
        const std::uint32_t chosen =
            AiPlayer::ChooseUnitClass(region, word & kKindBits, bias, int(word & kFavour34Bit), int(word & kFavour6Bit),
                                      int(word & kFavour5Bit), 0, 0, 0, nullptr, 0, 0, 0);
        const UnitClass* c = chosen != 0 ? UnitClassAt(world, chosen) : nullptr;
        if (!c) {
            if (wanted < kMostStepsPerBranch) wanted += 1;
            continue;
        }
        PostUnitBuild(region, facility, chosen, *c);
    }
}

}  // namespace

void AiPlayer::BuildNewUnits(Region& region) {
    World& world = TheWorld();
    const std::uint32_t switches = region.pendingState.stateFlags;
    for (const UnitHandle handle : CollectProducingFacilities(world, region.slotIndex)) {
        const Unit* facility = handle.get();
        if (!facility || !IsStandingFacility(*facility)) continue;
        const UnitClass* fc = UnitClassAt(world, facility->classId);
        const Hex* hex = HexAt(world, facility->x, facility->y);
        if (!fc || !hex) continue;
        for (int k = 0; k < kUnitBranches; ++k) {
            if (!(switches & (kFirstBuildSwitch << k)) || !(fc->hostedTypes & kBuildKindMask[k])) continue;
            const HexRoom room = RoomAt(world, *hex, k);
            if (room.capacity - room.hosted <= 0) continue;
            const std::int32_t wanted =
                room.capacity - room.hosted - std::int32_t(facility->CountSimilarOnHex(true, false));
            if (wanted <= 0) continue;
            BuildAtFacility(region, *facility, k, wanted);
        }
    }
}

// ---- The missile quota ----

namespace {

// Candidates by carrier kind, target kind and choice.
using MissileCandidates = std::uint32_t[kMissileCarrierKinds][kMissileTargetKinds][kChoicesPerCell];

bool ChooseMissileCandidates(const Region& region, MissileCandidates& table) {
    const RegionState& pending = region.pendingState;
    const float bias = float(pending.orderPercents[kMissileBranch]) * kLevelScale;
    bool found = false;
    for (int g = 0; g < kMissileCarrierKinds; ++g) {
        if (!(pending.orderModes[0] & (1u << g))) continue;
        const std::int32_t most = g == kNoCarrier ? kNoCarrierLimit : region.cargoCapacityMax[g];
        const std::int32_t least = g == kNoCarrier ? kNoCarrierLimit : region.cargoCapacityMin[g];
        if (most == 0) continue;
        const std::uint8_t carriers = std::uint8_t(1u << g);
        for (int t = 0; t < kMissileTargetKinds; ++t) {
            if (!(pending.orderModes[1] & (1u << t))) continue;
            std::uint32_t* cell = table[g][t];
            const auto choose = [&](float b, int favour34, std::int32_t limit) {
                return AiPlayer::ChooseUnitClass(region, kMissileUnitKind, b, favour34, 0, 0, t, carriers, limit,
                                                 nullptr, 0, 0, 0);
            };
            cell[0] = choose(0.0f, 0, least);
            cell[1] = choose(bias, 1, most);
            cell[2] = choose(bias, 0, least);
            cell[3] = choose(bias, 0, most);
            for (int j = 0; j < kChoicesPerCell; ++j) found = found || cell[j] != 0;
        }
    }
    return found;
}

void PostMissiles(Region& region, std::uint32_t classIndex, std::int32_t count, std::uint32_t flags) {
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_CREATE_UNITS}, region.slotIndex);
    command->args[0] = classIndex;
    command->args[1] = std::uint32_t(count);
    command->args[2] = flags;
    GameCommand::Post(command);
    TheWorld().aiActivity[region.slotIndex].missiles += count;
}

}  // namespace

void AiPlayer::BuildUnitQuota(Region& region) {
    const World& world = TheWorld();
    const std::uint16_t capacity = region.MissileProductionLimit();
    const std::uint16_t stock = region.missileTally;
    if ((region.productionHoldFlags & kMissileProductionHeld) || capacity <= stock) return;
    std::int32_t allowance = std::int32_t(capacity) - std::int32_t(stock) + kQuotaSlack;
    MissileCandidates table = {};
    if (!ChooseMissileCandidates(region, table)) return;

    const bool human = region.regionType == kRegionHuman;
    // Cursors from a game image may hold anything: one out of range starts again.
    int g = region.missileGroupCursor < kMissileCarrierKinds ? region.missileGroupCursor : 0;
    int t = region.missileKindCursor < kMissileTargetKinds ? region.missileKindCursor : 0;
    bool going = true;
    while (going) {
        for (const std::uint32_t c : table[g][t]) {
            const UnitClass* mc = c != 0 ? UnitClassAt(world, c) : nullptr;
            if (!mc) continue;
            std::uint32_t flags = (mc->classFlags2 & Flag2::launchOption2000) ? kStockedMissileFlags : 0;
            std::int32_t n;
            if (human) {
                n = mc->buildTime < kSmallMissileHuman ? 2 : 1;
                allowance -= n;
                for (std::int32_t i = 0; i < n; ++i) PostMissiles(region, c, 1, flags);
            } else {
                if (!(mc->classFlags2 & kSpecialMissileKinds)) flags = kStockedMissileFlags;
                n = mc->buildTime < kSmallMissileComputer ? 5 : 1;
                PostMissiles(region, c, n, flags);
            }
            // A human region's missiles count twice against the allowance. The rest of the cell is
            // still posted when it runs out.
            allowance -= n;
            if (allowance <= 0) going = false;
        }
        // The next cell: the next target kind of this carrier kind, else the next carrier kind.
        t += 1;
        if (t < kMissileTargetKinds && going) continue;
        g += 1;
        if (g >= kMissileCarrierKinds) g = 0;
        if (t >= kMissileTargetKinds) t = 0;
    }
    region.missileGroupCursor = std::uint8_t(g);
    region.missileKindCursor = std::uint8_t(t);
}

}  // namespace vt
