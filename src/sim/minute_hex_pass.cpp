#include "sim/minute_hex_pass.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "regions/region.h"
#include "regions/slot_set.h"
#include "sim/hex_weather.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "sim/simulation_thread.h"
#include "sim/visibility.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// ---- The oscillator ----

constexpr std::int64_t kOscillatorStepsPerDay = kMinutesPerDay / kMinutesPerOscillatorStep;  // 14

// ---- The fronts ----

// A front drifts one column east whenever the minutes left are a multiple of its period, and on
// one draw in 721.
constexpr std::int32_t kFrontDriftPeriods[kWeatherFrontCount] = {111, 97, 61, 51, 79, 101, 83, 117};
constexpr std::uint32_t kFrontRandomDriftOdds = 721;
constexpr std::int32_t kFrontWalkInterval = 299;
// Fronts 0..5 keep to the northern band, 6 and 7 to the southern; the bands breathe with the day.
constexpr int kNorthernFronts = 6;
constexpr std::int32_t kNorthernLow = 50;
constexpr std::int32_t kNorthernHigh = 200;
constexpr std::int32_t kSouthernLow = 370;
constexpr std::int32_t kSouthernHigh = 480;
constexpr std::int32_t kBandLowCycle = 13;
constexpr std::int32_t kBandHighCycle = 11;
constexpr std::int32_t kFrontBounce = 3;

// ---- The hex pass ----

constexpr std::int32_t kShiftRegisterPeriod = 4095;
constexpr std::uint32_t kShiftRegisterMask = 0xFFF;
constexpr int kTerrainIndices = 32;  // the hex byte holds five bits of terrain index

constexpr int kLandAccess = 0;
constexpr int kSeaAccess = 2;
constexpr int kSightAccess = 3;

// Visibility fades by 10 a visit down to the floor the player's own and shared land keeps.
constexpr std::int32_t kVisibilityFade = 10;
constexpr std::int32_t kLargestVisibility = 254;
constexpr float kLeastSightProgramme = 0.1f;
constexpr float kSightProgrammeFloor = 20.0f;

// Levels.
constexpr std::int32_t kLargestLevel = 255;
constexpr std::int32_t kStillLevel = 6;         // levels at or below it neither flow nor fall away
constexpr std::int32_t kUnfedLevelDrop = 60;
constexpr std::int32_t kForeignNeighbourCap = 42;
constexpr std::int32_t kDefaultTransferCost = 40;
constexpr std::int64_t kPortTransferFactor = 5;
constexpr int kSeaTransferColumn = 10;
constexpr int kLandTransferColumn = 15;
constexpr std::uint32_t kLinearFacility = UnitClass::ClassFlag2::linear80;
constexpr std::uint32_t kPortFacility = UnitClass::ClassFlag2::navalBase;

// Weather.
constexpr float kFrontReach = 3.0f;  // a front's weight is reach / distance
constexpr float kFrontWeightInA = 5.0f;
constexpr float kFrontSpreadInB = 0.05f;
constexpr float kCalmA = 0.1f;
constexpr float kNoiseInA = 0.2f;
constexpr float kTrendInA = 0.3f;
constexpr float kTrendInB = 0.1f;
constexpr float kRainingNeighbourA = 0.4f;
constexpr float kRainingNeighbourB = 0.05f;
constexpr float kRainCloudNeighbourA = 0.15f;  // on top of the rain
constexpr float kRainCloudNeighbourB = 0.1f;
constexpr float kCloudyNeighbourA = 0.09f;
constexpr float kCloudyNeighbourB = 0.05f;
constexpr std::uint32_t kSnowDrawRange = 30;
constexpr std::uint32_t kMeltDrawRange = 20;
// Temperature: rows further south are warmer, and so is the season away from its turning point;
// the band of columns 751..839 is warmer still, less so towards its eastern end.
constexpr std::int32_t kSeasonPivot = 105;
constexpr std::int32_t kWarmBandFirstColumn = 751;
constexpr std::int32_t kWarmBandLastColumn = 839;
constexpr std::int32_t kWarmBandFadeColumn = 827;
constexpr std::int32_t kWarmBandWarmth = 40;
constexpr std::int32_t kWarmBandFadePerColumn = 3;

// What a neighbour's sky (its precipitation and cloud bits, 0..3) adds to the two scores, as two
// additions each: the rain's or the cloud's, then the rain cloud's on top. An addition of 0 leaves a
// score as it was, so every neighbour takes the same four additions whatever its sky.
static_assert(kWeatherPrecipitation == 0x01 && kWeatherCloud == 0x02);
constexpr std::uint8_t kRainAndCloud = kWeatherPrecipitation | kWeatherCloud;
constexpr float kNeighbourFirstA[4] = {0.0f, kRainingNeighbourA, kCloudyNeighbourA, kRainingNeighbourA};
constexpr float kNeighbourSecondA[4] = {0.0f, 0.0f, 0.0f, kRainCloudNeighbourA};
constexpr float kNeighbourFirstB[4] = {0.0f, kRainingNeighbourB, kCloudyNeighbourB, kRainingNeighbourB};
constexpr float kNeighbourSecondB[4] = {0.0f, 0.0f, 0.0f, kRainCloudNeighbourB};

// A front's weight is reach / distance, the distance at least 1. The quotients of the distances a
// map has are kept in a table, computed by that same division under the thread's floating-point
// control word (and again when the word is another); farther fronts divide.
constexpr std::int32_t kFrontWeightTableSize = 4096;

struct FrontWeightTable {
    std::uint32_t controlWord = ~0u;
    float weight[kFrontWeightTableSize];
};

float FrontWeightByDivision(std::int32_t distance) { return kFrontReach / std::max(float(distance), 1.0f); }

const float* FrontWeights() {
    thread_local FrontWeightTable table;
    const std::uint32_t controlWord = _mm_getcsr() & ~std::uint32_t(0x3F);  // without the exception flags
    if (table.controlWord != controlWord) {
        for (std::int32_t d = 0; d < kFrontWeightTableSize; ++d) table.weight[d] = FrontWeightByDivision(d);
        table.controlWord = controlWord;
    }
    return table.weight;
}

// The minute's visits come 4,095 hexes apart and share no cache line: the lines of a visit are
// fetched this many visits ahead, along the order the shift register gives.
constexpr int kVisitsFetchedAhead = 16;

constexpr std::uint8_t kGroundWeather = Hex::kSnowCover | Hex::kWetGround;

void MoveFrontsEast(Simulation& sim, const HexMapShape& map, std::int32_t minutesLeft) {
    for (int i = 0; i < kWeatherFrontCount; ++i)
        if (minutesLeft % kFrontDriftPeriods[i] == 0) sim.fronts[i].x = std::int16_t(sim.fronts[i].x + 1);
    for (int i = 0; i < kWeatherFrontCount; ++i)
        if (sim.Draw() % kFrontRandomDriftOdds == 0) sim.fronts[i].x = std::int16_t(sim.fronts[i].x + 1);
    if (!map.wrapsEastWest) return;
    for (Simulation::Front& front : sim.fronts)
        if (front.x >= map.width) front.x = std::int16_t(front.x - map.width);
}

void WalkFronts(Simulation& sim) {
    const std::int32_t day = sim.daysElapsed;
    for (int i = 0; i < kWeatherFrontCount; ++i) {
        const bool northern = i < kNorthernFronts;
        const std::int32_t low = (northern ? kNorthernLow : kSouthernLow) + day % kBandLowCycle;
        const std::int32_t high = (northern ? kNorthernHigh : kSouthernHigh) - day % kBandHighCycle;
        std::int32_t y = sim.fronts[i].y + std::int32_t(sim.Draw() % 3) - 1;
        if (y < low) y += kFrontBounce;
        else if (y > high) y -= kFrontBounce;
        sim.fronts[i].y = std::int16_t(y);
    }
}

// ---- Hexes, links and complexes ----

struct TerrainFacts {
    bool water = false;
    std::int32_t seaValue = 0;
    std::int32_t landValue = 0;
};

bool LinkLeads(const Hex& hex, int slot, int direction) {
    const int state = Hex::LinkState(hex.linkStateConfirmed, slot);
    const std::uint8_t link = hex.linkSlots[slot];
    return ((state & Hex::kLinkEnd0) && (link & Hex::kLinkDirectionMask) == direction) ||
           ((state & Hex::kLinkEnd1) && ((link >> 3) & Hex::kLinkDirectionMask) == direction);
}

bool IsLiveComplex(const Unit& unit) { return IsLiveFacility(unit) && unit.facilitySlot == kComplexSlot; }

// A complex works while it is active; a port serves even while inactive.
bool ComplexWorks(const Unit& unit, const UnitClass& unitClass) {
    return !(unit.confirmedOrder.orderState & kOrderStateInactive) || (unitClass.classFlags2 & kPortFacility);
}

// A lent transfer value: the smaller of the two, where 0 means none.
std::int64_t LowerTransferValue(std::int64_t value, std::int64_t lent) {
    return value == 0 ? lent : std::min(value, lent);
}

const SlotSet& NoSlots() {
    static const SlotSet none{};
    return none;
}

// The order of the minute's visits: the residue classes r - 1 modulo 4095 of the register's states
// r, each class in index order. Empty classes (on a map of fewer than 4,095 hexes) are passed over.
class VisitOrder {
public:
    VisitOrder(std::uint32_t state, std::int64_t count, std::int32_t width)
        : state_(state), count_(count), width_(width), columnStep_(kShiftRegisterPeriod % width) {
        NextClass();
    }

    std::int64_t Index() const { return index_; }
    std::int32_t Column() const { return column_; }
    void Advance() {
        index_ += kShiftRegisterPeriod;
        column_ += columnStep_;
        if (column_ >= width_) column_ -= width_;
        if (index_ >= count_) NextClass();
    }

private:
    void NextClass() {
        for (std::int32_t tries = 0; tries < kShiftRegisterPeriod; ++tries) {
            state_ = Simulation::NextShiftRegisterState(state_);
            index_ = std::int64_t(state_) - 1;
            if (index_ >= 0 && index_ < count_) break;
        }
        if (index_ < 0 || index_ >= count_) index_ = 0;
        column_ = std::int32_t(index_ % width_);
    }

    std::uint32_t state_;
    std::int64_t count_;
    std::int32_t width_;
    std::int32_t columnStep_;
    std::int64_t index_ = 0;
    std::int32_t column_ = 0;
};

// Everything one minute's pass reads that does not change while it runs.
class MinuteHexPass {
public:
    MinuteHexPass(World& world, Simulation& sim, const HexMapShape& map, std::int32_t minutesLeft)
        : world_(world), sim_(sim), map_(map), neighbours_(map), hexes_(world.hexes), heads_(world.hexUnitHeads),
          facilityMarks_(world.hexFacilityMarks), count_(world.HexCount()), frontWeights_(FrontWeights()) {
        LoadTerrain();
        LoadLinkAndBuiltUpValues();
        LoadVisibility();
        LoadWeather(minutesLeft);
        weatherSlowsTransfers_ = (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0;
    }

    void Run(std::int32_t hexesToVisit);

private:
    void LoadTerrain();
    void LoadLinkAndBuiltUpValues();
    void LoadVisibility();
    void LoadWeather(std::int32_t minutesLeft);

    [[gnu::always_inline]] void Prefetch(std::int64_t index, std::int32_t x) const;
    void VisitHex(std::int32_t index, std::int32_t x, std::int32_t y);
    void FadeVisibility(std::int32_t index, const Hex& hex);
    void RelaxLevel(Hex& hex, std::int32_t index, const std::int32_t (&around)[kHexDirectionCount]);
    bool HasHigherFeeder(const Hex& hex, std::int32_t index, const std::int32_t (&around)[kHexDirectionCount],
                         const Region* owner) const;
    std::int64_t TransferCost(const Hex& from, std::int32_t fromIndex, int direction, const Hex& to,
                              std::int32_t toIndex, const Region* owner, const Region* neighbour) const;
    std::int64_t LandTransferCost(const Hex& from, std::int32_t fromIndex, int direction, const Hex& to,
                                  std::int32_t toIndex) const;
    std::int64_t SlowedByWeather(const Hex& hex, std::int64_t cost) const;
    void UpdateWeather(Hex& hex, std::int32_t x, std::int32_t y, const std::int32_t (&around)[kHexDirectionCount]);

    const TerrainFacts& Terrain(const Hex& hex) const { return terrain_[hex.TerrainIndex()]; }
    bool IsOpenWater(const Hex& hex, std::int32_t index) const;
    bool MayHoldComplex(std::int32_t index) const;
    bool ChainHasLiveComplex(std::int32_t index) const;
    bool HasLiveComplex(std::int32_t index) const;
    template <class Test>
    const UnitClass* WorkingComplex(std::int32_t index, Test test) const;
    bool LinkBack(const Hex& hex, int direction) const;
    std::int32_t LinkValue(const Hex& hex, int slot) const {
        return (hex.linkSlots[slot] & Hex::kLinkRail) ? railValue_ : roadValue_;
    }
    const Region* RegionOf(int slot) const { return world_.regionsBySlot[slot]; }
    static const SlotSet& Access(const Region* region, int kind) {
        return region ? region->confirmedState.accessSets[kind] : NoSlots();
    }

    World& world_;
    Simulation& sim_;
    HexMapShape map_;
    HexNeighbourIndices neighbours_;
    Hex* hexes_;
    Ref<Unit>* heads_;
    const std::uint64_t* facilityMarks_;  // null: every chain is read
    std::int32_t count_;
    const float* frontWeights_;
    TerrainFacts terrain_[kTerrainIndices];
    std::int32_t builtUpValue_ = 0;
    std::int32_t roadValue_ = 0;
    std::int32_t railValue_ = 0;
    bool weatherSlowsTransfers_ = false;

    std::uint8_t* visibility_ = nullptr;  // null: visibility does not fade this minute
    std::int32_t localSlot_ = 0;
    SlotSet localSight_{};
    std::int32_t sightBonus_ = 0;

    WeatherOscillator oscillator_;
    std::int32_t frontX_[kWeatherFrontCount] = {};
    std::int32_t frontY_[kWeatherFrontCount] = {};
    float intensity_[kWeatherFrontCount] = {};
    float intensityShare_ = 0.0f;  // the sum of the intensities / 8
    std::int32_t seasonWarmth_ = 0;
};

void MinuteHexPass::LoadTerrain() {
    const TerrainType* types = world_.terrainTypes;
    if (!types) return;
    for (int t = 0; t < kTerrainIndices; ++t) {
        terrain_[t].water = types[t].IsWater();
        terrain_[t].seaValue = types[t].classValues[kSeaTransferColumn];
        terrain_[t].landValue = types[t].classValues[kLandTransferColumn];
    }
}

void MinuteHexPass::LoadLinkAndBuiltUpValues() {
    const std::int32_t classes = std::min(sim_.unitClassCount, kUnitClassCount);
    auto value = [&](std::uint32_t id) {
        return world_.unitClasses && std::int64_t(id) < classes ? std::int32_t(world_.unitClasses[id].passageCost) : 0;
    };
    builtUpValue_ = value(kBuiltUpClass);
    roadValue_ = value(kRoadClass);
    railValue_ = value(kRailClass);
}

void MinuteHexPass::LoadVisibility() {
    if (!world_.visibilityMap || !(world_.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar)) return;
    visibility_ = world_.visibilityMap;
    localSlot_ = sim_.localSlot;
    const Region* local = world_.RegionAtSlot(localSlot_);
    localSight_ = Access(local, kSightAccess);
    const float programme = local ? local->programmeLevel[1] : 0.0f;
    if (programme >= kLeastSightProgramme) {
        // Beyond the largest visibility the bonus changes nothing; held there it cannot overflow.
        sightBonus_ = std::clamp(TruncateToInt32(kSightProgrammeFloor * programme), 0, kLargestVisibility + 1);
    }
}

void MinuteHexPass::LoadWeather(std::int32_t minutesLeft) {
    oscillator_ = WeatherOscillatorAt(sim_.minute, minutesLeft);
    for (int j = 0; j < kWeatherFrontCount; ++j) {
        frontX_[j] = sim_.fronts[j].x;
        frontY_[j] = sim_.fronts[j].y;
        intensity_[j] = sim_.frontIntensity[j];
    }
    float sum = 0.0f;
    for (const float intensity : intensity_) sum += intensity;
    intensityShare_ = sum / float(kWeatherFrontCount);
    seasonWarmth_ = 2 * (std::int32_t(sim_.seasonDistance) - kSeasonPivot);
}

// The register's residue classes: each step names one class of hexes (r - 1 modulo 4095), visited
// whole, until the minute's share is reached. Over the register's period every hex is visited
// once, so a period's worth of steps always reaches any share up to the hex count.
void MinuteHexPass::Run(std::int32_t hexesToVisit) {
    if ((sim_.lfsrState & kShiftRegisterMask) == 0) sim_.lfsrState = 1;  // a stuck register: game start's rule
    sim_.lfsrState &= kShiftRegisterMask;
    VisitOrder ahead(sim_.lfsrState, count_, map_.width);
    for (int i = 0; i < kVisitsFetchedAhead; ++i) {
        Prefetch(ahead.Index(), ahead.Column());
        ahead.Advance();
    }
    // A class's hexes lie a whole number of rows and columns apart: the column and row move on
    // by those rather than by a division per visit.
    const std::int32_t columnStep = kShiftRegisterPeriod % map_.width;
    const std::int32_t rowStep = kShiftRegisterPeriod / map_.width;
    std::int32_t visited = 0;
    for (std::int32_t steps = 0; steps < kShiftRegisterPeriod && visited < hexesToVisit; ++steps) {
        const std::int64_t first = std::int64_t(sim_.StepShiftRegister()) - 1;
        if (first >= count_) continue;
        std::int32_t x = std::int32_t(first % map_.width);
        std::int32_t y = std::int32_t(first / map_.width);
        for (std::int64_t index = first; index < count_; index += kShiftRegisterPeriod) {
            Prefetch(ahead.Index(), ahead.Column());
            ahead.Advance();
            VisitHex(std::int32_t(index), x, y);
            ++visited;
            x += columnStep;
            y += rowStep;
            if (x >= map_.width) {
                x -= map_.width;
                ++y;
            }
        }
    }
}

// The compiler takes a prefetch for work without effect: a function made only of prefetches that
// it did not inline would be dropped with every call of it. The fetches are forced inline.
[[gnu::always_inline]] inline void FetchHex(const Hex* hexes, std::int64_t at, std::int64_t last) {
    __builtin_prefetch(hexes + std::min(std::max(at, std::int64_t{0}), last));
}

// The lines a visit to the hex at `index`, in column `x`, reads and writes: its own row three hexes
// wide, the row above three wide and the one below one wide in an even column (the other way round
// in an odd one; at most two lines for three hexes), its visibility byte and its facility mark.
inline void MinuteHexPass::Prefetch(std::int64_t index, std::int32_t x) const {
    const std::int64_t width = map_.width;
    const std::int64_t last = std::int64_t(count_) - 1;
    const std::int64_t wide = (x & 1) ? index + width : index - width;
    const std::int64_t narrow = (x & 1) ? index - width : index + width;
    FetchHex(hexes_, wide - 1, last);
    FetchHex(hexes_, wide + 1, last);
    FetchHex(hexes_, index - 1, last);
    FetchHex(hexes_, index + 1, last);
    FetchHex(hexes_, narrow, last);
    if (visibility_) __builtin_prefetch(visibility_ + index);
    if (facilityMarks_) __builtin_prefetch(facilityMarks_ + (index >> 6));
}

void MinuteHexPass::VisitHex(std::int32_t index, std::int32_t x, std::int32_t y) {
    std::int32_t around[kHexDirectionCount];
    neighbours_.Of(x, y, index, around);
    Hex& hex = hexes_[index];
    if (visibility_) FadeVisibility(index, hex);
    if (hex.ownerSlot != 0) RelaxLevel(hex, index, around);
    UpdateWeather(hex, x, y, around);
}

// ---- Visibility ----

void MinuteHexPass::FadeVisibility(std::int32_t index, const Hex& hex) {
    std::uint8_t& seen = visibility_[index];
    const std::int32_t was = seen;
    const std::int32_t faded = was > kVisibilityFade ? was - kVisibilityFade : 0;
    std::int32_t floor = sightBonus_;
    const int owner = hex.ownerSlot;
    const bool seenLand = owner != 0 && (owner == localSlot_ || localSight_.Has(owner));
    if (seenLand) floor += kOwnedHexSight[hex.VisibilityClass()];
    const std::int32_t now = std::max(faded, floor);
    if (now != was) seen = std::uint8_t(std::min(now, kLargestVisibility));
}

// ---- Levels ----

// A complex is a facility: a hex without the facility mark holds none, and its chain is not read.
bool MinuteHexPass::MayHoldComplex(std::int32_t index) const {
    if (!heads_) return false;
    if (!facilityMarks_ || World::FacilityMarkSet(facilityMarks_, index)) return true;
    assert(!ChainHasLiveComplex(index) && "a live facility stands on a hex without the facility mark");
    return false;
}

bool MinuteHexPass::ChainHasLiveComplex(std::int32_t index) const {
    for (const Unit* unit = FirstUnitAtHexIndex(heads_, index); unit; unit = NextUnitOnHex(*unit))
        if (IsLiveComplex(*unit)) return true;
    return false;
}

bool MinuteHexPass::HasLiveComplex(std::int32_t index) const {
    return MayHoldComplex(index) && ChainHasLiveComplex(index);
}

// The first live complex of the hex that works and passes `test`, as its class; null when none.
template <class Test>
const UnitClass* MinuteHexPass::WorkingComplex(std::int32_t index, Test test) const {
    if (!MayHoldComplex(index)) return nullptr;
    for (const Unit* unit = FirstUnitAtHexIndex(heads_, index); unit; unit = NextUnitOnHex(*unit)) {
        if (!IsLiveComplex(*unit)) continue;
        const UnitClass* unitClass = UnitClassOf(*unit);
        if (unitClass && ComplexWorks(*unit, *unitClass) && test(*unitClass)) return unitClass;
    }
    return nullptr;
}

// Open water: water terrain without a port and without a link that carries traffic. Levels flow
// between open water hexes by sea and between the other hexes by land.
bool MinuteHexPass::IsOpenWater(const Hex& hex, std::int32_t index) const {
    return Terrain(hex).water && !hex.LinkCarries(0) && !hex.LinkCarries(1) && !HasLiveComplex(index);
}

bool MinuteHexPass::HasHigherFeeder(const Hex& hex, std::int32_t index,
                                    const std::int32_t (&around)[kHexDirectionCount], const Region* owner) const {
    const std::int32_t level = hex.spreadLevel;
    const bool open = IsOpenWater(hex, index);
    const SlotSet& access = Access(owner, open ? kSeaAccess : kLandAccess);
    for (const std::int32_t n : around) {
        const Hex& neighbour = hexes_[n];
        if (neighbour.spreadLevel <= level || !access.Has(neighbour.ownerSlot)) continue;
        if (open) {
            if (Terrain(neighbour).water || (neighbour.terrainByte & Hex::kFacilityConnectsWater)) return true;
        } else if (!IsOpenWater(neighbour, n)) {
            return true;
        }
    }
    return false;
}

void MinuteHexPass::RelaxLevel(Hex& hex, std::int32_t index, const std::int32_t (&around)[kHexDirectionCount]) {
    const bool source = (hex.terrainByte & Hex::kFacilityGivesLevel) != 0;
    const std::int32_t level = hex.spreadLevel;
    if (level > kStillLevel) {
        const std::uint8_t o = hex.ownerSlot;
        Region* owner = world_.regionsBySlot[o];
        if (!source && !HasHigherFeeder(hex, index, around, owner)) {
            hex.spreadLevel = std::uint8_t(level < kUnfedLevelDrop ? 0 : level - kUnfedLevelDrop);
        } else {
            const bool landHex = !Terrain(hex).water;
            const SlotSet& land = Access(owner, kLandAccess);
            std::int32_t best = kLargestLevel;
            for (int k = 0; k < kHexDirectionCount; ++k) {
                Hex& neighbour = hexes_[around[k]];
                const std::uint8_t n = neighbour.ownerSlot;
                if (n == 0) continue;
                if (landHex && !land.Has(n)) {
                    best -= kForeignNeighbourCap;
                } else if (neighbour.spreadLevel < level - kStillLevel) {
                    const std::int64_t cost = TransferCost(hex, index, k, neighbour, around[k], owner, RegionOf(n));
                    if (cost > 0) {
                        const std::int64_t was = neighbour.spreadLevel;
                        const std::int64_t raised = std::min<std::int64_t>(level - cost, was + level / 10 + 2);
                        if (raised > was) neighbour.spreadLevel = std::uint8_t(raised);
                    }
                }
                if (n != o && owner) {
                    owner->contactSet.Add(n);
                    owner->contactSetToday.Add(n);
                }
            }
            if (best < hex.spreadLevel) hex.spreadLevel = std::uint8_t(best);
        }
    }
    if (hex.spreadLevel != 0 && !source) --hex.spreadLevel;
}

std::int64_t MinuteHexPass::SlowedByWeather(const Hex& hex, std::int64_t cost) const {
    if (!weatherSlowsTransfers_) return cost;
    if (hex.weatherFlags & Hex::kWetGround) cost *= 2;
    if (hex.weatherFlags & Hex::kSnowCover) cost *= 2;
    return cost;
}

std::int64_t MinuteHexPass::TransferCost(const Hex& from, std::int32_t fromIndex, int direction, const Hex& to,
                                         std::int32_t toIndex, const Region* owner, const Region* neighbour) const {
    const int o = from.ownerSlot;
    const int n = to.ownerSlot;
    const TerrainFacts& fromTerrain = Terrain(from);
    const TerrainFacts& toTerrain = Terrain(to);
    const bool fromConnects = (from.terrainByte & Hex::kFacilityConnectsWater) != 0;

    std::int64_t sea = 0;
    if (toTerrain.water && (fromConnects || fromTerrain.water)) {
        const bool seaOpen = Access(owner, kSeaAccess).Has(n);
        if (fromConnects && seaOpen) {
            sea = kPortTransferFactor * toTerrain.seaValue;
        } else if (seaOpen && (n == o || Access(neighbour, kSeaAccess).Has(o)) && toTerrain.seaValue != 0) {
            sea = SlowedByWeather(from, fromTerrain.seaValue != 0 ? fromTerrain.seaValue : kDefaultTransferCost);
        }
    }
    std::int64_t land = 0;
    if (Access(owner, kLandAccess).Has(n) && (n == o || Access(neighbour, kLandAccess).Has(o)))
        land = LandTransferCost(from, fromIndex, direction, to, toIndex);
    return std::max(sea, land);
}

bool MinuteHexPass::LinkBack(const Hex& hex, int direction) const {
    for (int slot = 0; slot < 2; ++slot)
        if (hex.LinkCarries(slot) && LinkValue(hex, slot) != 0 && LinkLeads(hex, slot, direction)) return true;
    return false;
}

std::int64_t MinuteHexPass::LandTransferCost(const Hex& from, std::int32_t fromIndex, int direction, const Hex& to,
                                             std::int32_t toIndex) const {
    std::int64_t value = Terrain(from).landValue;
    if (const UnitClass* complex = WorkingComplex(fromIndex, [](const UnitClass&) { return true; })) {
        const std::int64_t lent = complex->passageCost;
        if (complex->classFlags2 & kLinearFacility) {
            if (lent != 0) value = LowerTransferValue(value, lent);
        } else if ((complex->classFlags2 & kPortFacility) && lent != 0) {
            value = lent;
        }
    }
    if ((from.hexFlags & Hex::kPassageLent) && builtUpValue_ != 0) value = LowerTransferValue(value, builtUpValue_);
    bool linked = false;
    for (const int slot : {1, 0}) {
        if (from.LinkCarries(slot) && LinkValue(from, slot) > 0 && LinkLeads(from, slot, direction)) {
            value = LowerTransferValue(value, LinkValue(from, slot));
            linked = true;
            break;
        }
    }
    // Land the terrain gives no value to is reached only over a link, a complex or built-up land.
    if (Terrain(to).landValue == 0) {
        const bool reachable =
            (linked && LinkBack(to, OppositeHexDirection(direction))) ||
            WorkingComplex(toIndex, [](const UnitClass& c) {
                return (c.classFlags2 & (kLinearFacility | kPortFacility)) && c.passageCost != 0;
            }) ||
            ((to.hexFlags & Hex::kPassageLent) && builtUpValue_ != 0);
        if (!reachable) return 0;
    }
    return SlowedByWeather(from, value != 0 ? value : kDefaultTransferCost);
}

// ---- Weather ----

void MinuteHexPass::UpdateWeather(Hex& hex, std::int32_t x, std::int32_t y,
                                  const std::int32_t (&around)[kHexDirectionCount]) {
    float weight[kWeatherFrontCount];
    for (int j = 0; j < kWeatherFrontCount; ++j) {
        std::int32_t dx = std::abs(frontX_[j] - x + oscillator_.value);
        if (map_.wrapsEastWest && dx > map_.width / 2) dx = map_.width - dx;
        const std::int32_t dy = std::abs(frontY_[j] - y + oscillator_.offset);
        const std::int32_t distance = dx + 2 * dy;
        weight[j] = distance < kFrontWeightTableSize ? frontWeights_[distance] : FrontWeightByDivision(distance);
    }
    const float r1 = sim_.DrawFraction();
    const float r2 = sim_.DrawFraction();
    const float trend = r1 - 1.0f + intensityShare_;
    float frontsA = 0.0f;
    float frontsB = 0.0f;
    for (int j = 0; j < kWeatherFrontCount; ++j) {
        frontsA += kFrontWeightInA * weight[j] * intensity_[j];
        frontsB += (weight[j] + kFrontSpreadInB) * intensity_[j];
    }
    float a = kCalmA + frontsA + kNoiseInA * r2 + kTrendInA * trend;
    float b = frontsB + kTrendInB * trend;
    for (const std::int32_t n : around) {
        const int sky = hexes_[n].weatherFlags & kRainAndCloud;
        a += kNeighbourFirstA[sky];
        a += kNeighbourSecondA[sky];
        b += kNeighbourFirstB[sky];
        b += kNeighbourSecondB[sky];
    }

    const std::uint8_t ground = hex.weatherFlags & kGroundWeather;
    std::uint8_t bits = hex.weatherFlags & std::uint8_t(~(kRainAndCloud | Hex::kWetGround));
    bits |= SkyFromScores(a, b);

    std::int32_t temperature = y + seasonWarmth_;
    if (x >= kWarmBandFirstColumn && x <= kWarmBandLastColumn)
        temperature += kWarmBandWarmth - kWarmBandFadePerColumn * std::max(0, x - kWarmBandFadeColumn);
    if (bits & kWeatherPrecipitation) {
        if (temperature - std::int32_t(sim_.Draw() % kSnowDrawRange) < 0) bits |= Hex::kSnowCover;
        if (ground || (bits & kWeatherCloud)) bits |= Hex::kWetGround;
    }
    if ((bits & Hex::kSnowCover) && temperature > std::int32_t(sim_.Draw() % kMeltDrawRange)) {
        bits = std::uint8_t((bits & ~Hex::kSnowCover) | Hex::kWetGround);
    }
    // Most visits leave the bits as they were: written only when they change, the hex's line is
    // not made dirty and need not go back to memory.
    if (bits != hex.weatherFlags) hex.weatherFlags = bits;
}

}  // namespace

WeatherOscillator WeatherOscillatorAfterSteps(std::int64_t steps) {
    WeatherOscillator oscillator;
    if (steps <= 0) return oscillator;
    // Within a period: up from 0 to 10 (turning at 10), down to -10 (turning there), up to 0.
    const std::int32_t phase = std::int32_t(steps % kOscillatorPeriod);
    const std::int32_t quarter = kOscillatorPeriod / 4;
    if (phase < quarter) {
        oscillator.value = phase;
        oscillator.step = 1;
    } else if (phase < 3 * quarter) {
        oscillator.value = 2 * quarter - phase;
        oscillator.step = -1;
    } else {
        oscillator.value = phase - kOscillatorPeriod;
        oscillator.step = 1;
    }
    const float room = float(kOscillatorSwing * kOscillatorSwing - oscillator.value * oscillator.value);
    oscillator.offset = 2 * TruncateToInt32(std::sqrt(room));
    return oscillator;
}

// The clock's day is named by minute + minutes left, which every minute keeps and every day end
// raises by a whole day. The steps are those of this day down to now and those of every earlier
// day back to minute 0, where the first day may have begun with less than a day left.
std::int64_t OscillatorStepsAt(std::uint32_t minute, std::int32_t minutesLeft) {
    const std::int64_t left = std::clamp(minutesLeft, 1, kMinutesPerDay);
    const std::int64_t day = std::int64_t(minute) + left;
    auto stepsUpTo = [](std::int64_t last) { return last / kMinutesPerOscillatorStep; };
    const std::int64_t today = stepsUpTo(std::min<std::int64_t>(day, kMinutesPerDay)) - stepsUpTo(left - 1);
    if (day < kMinutesPerDay) return today;
    const std::int64_t wholeDaysBefore = day / kMinutesPerDay - 1;
    return today + wholeDaysBefore * kOscillatorStepsPerDay + stepsUpTo(day % kMinutesPerDay);
}

void Simulation::RunMinuteHexPass(std::int32_t minutesLeft) {
    World& world = TheWorld();
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    MoveFrontsEast(*this, map, minutesLeft);
    if (minutesLeft % kFrontWalkInterval == 0) WalkFronts(*this);

    const std::int32_t count = world.HexCount();
    if (relaxHexesPerMinute <= 0 || count <= 0) return;
    // A header whose size disagrees with its map (only a damaged file) is not walked.
    if (map.width <= 0 || map.height <= 0 || std::int64_t(map.width) * map.height != count) return;
    MinuteHexPass pass(world, *this, map, minutesLeft);
    pass.Run(std::min(relaxHexesPerMinute, count));
}

}  // namespace vt
