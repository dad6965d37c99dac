/*
 * Brings a world whose data has just been read into a state that can be played. World::FinishLoad
 * resets counts and fills defaults, runs the region, hex and unit steps that suit a new game, a
 * continued game or the map editor, and then derives the remaining values. The steps are handed a
 * LoadFinishServices object for their calls into other subsystems, and a ScopedLoadFinishServices
 * can replace that object for a while. Availability letters wait in a side table during the load
 * and are dropped at its end. MissingGameTable separately tells which indispensable table the data
 * left empty.
 */
#include "world/finish_load.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/fp_mode.h"
#include "platform/log.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/link_step.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/data_identity.h"
#include "world/finish_load_internal.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/person.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

// ---- The services ----

std::uint32_t LoadFinishServices::InterfaceMode() { return GameUiMode(); }
// The forwards from here on fix the arguments that are the same for each call during a load, so a
// step passes only what varies.
Unit* LoadFinishServices::CreateUnit(Region& owner, std::uint32_t id, std::uint32_t unitClass, float size,
                                     std::uint32_t hexWord) {
    return owner.CreateUnit(true, id, unitClass, size, hexWord, 0);
}
void LoadFinishServices::GrantTech(Region& region, std::uint32_t tech) { region.GrantTech(tech); }
void LoadFinishServices::GrantTechsOfKnownDesigns(Region& region) { region.GrantTechsOfKnownDesigns(); }
void LoadFinishServices::ApplyRelationRecord(Region& region, const RelationRecord& record) {
    region.ApplyRelationRecord(record);
}
void LoadFinishServices::SetTreaty(Region& region, std::uint32_t treatyType, std::uint8_t otherSlot, std::uint32_t a,
                                   std::uint32_t b, std::uint32_t c) {
    region.SetTreaty(true, treatyType, 1, otherSlot, a, b, c);
}
void LoadFinishServices::SurrenderTo(Region& region, std::uint8_t masterSlot) {
    region.SurrenderTo(true, masterSlot, 1, 0, 0, 0);
}
void LoadFinishServices::ComputeSocialCosts(Region& region) { region.ComputeSocialCosts(); }
void LoadFinishServices::ComputeBudget(Region& region, StateCopy copy) {
    region.ComputeBudget(copy == StateCopy::kConfirmed);
}
const char* LoadFinishServices::DisplayName(Region& region) { return region.GetDisplayName(0); }
const char* LoadFinishServices::UnitName(Unit& unit) { return unit.FormatName(1, 1); }
void LoadFinishServices::DestroyUnit(Unit& unit) { unit.Destroy(1); }
Unit* LoadFinishServices::FindLeastLoadedFacility(std::uint8_t regionSlot, std::int32_t kind, bool allowOthers) {
    // The vt:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    return vt::FindLeastLoadedFacility(TheWorld(), regionSlot, kind, allowOthers);
}
void LoadFinishServices::LoadInto(Unit& cargo, Unit& transport) { cargo.Loadinto(&transport, 0); }
void LoadFinishServices::TransferFacilities(Hex& hex, std::uint8_t newOwnerSlot) {
    hex.TransferFacilities(newOwnerSlot, 0, 0, 0);
}
void LoadFinishServices::RecountMailItems() { TheInterface().RecountMailItems(); }

namespace {

LoadFinishServices g_defaultServices;
LoadFinishServices* g_services = &g_defaultServices;

}  // namespace

LoadFinishServices& TheLoadFinishServices() { return *g_services; }

// The object is kept by pointer and must outlive the scope. Scopes may nest, but must end in
// reverse order, because each one puts back the pointer it found.
ScopedLoadFinishServices::ScopedLoadFinishServices(LoadFinishServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedLoadFinishServices::~ScopedLoadFinishServices() { g_services = previous_; }

// ---- The availability letters ----

namespace {

constexpr std::uint32_t kEveryLetter = 0xFFFFFFFFu;
constexpr unsigned char kFirstLetterCode = 64;  // '@'
// 'Z' is letter 26, so 27 is the character right after it.
constexpr std::uint8_t kLastLetter = 27;

// Copies of the texts, independent of the StrRefs they came from.
struct KeptLetters {
    std::string world;
    std::string arms;
};

// Looked up by record only, never walked: the order of the table does not matter.
std::unordered_map<const Region*, KeptLetters>& LettersTable() {
    static std::unordered_map<const Region*, KeptLetters> table;
    return table;
}

// Takes over the text: it is copied first and then freed, so the caller must not use its reference
// again. A reference of 0 leaves what was kept before.
void TakeText(std::string& kept, StrRef text) {
    if (!text) return;
    kept = StrGet(text);
    StrFree(text);
}

// The pointer leads into the table's own string and holds until that region's letters are replaced
// or forgotten; entries added for other regions do not move it. A region without an entry gives
// "", never null.
const char* Kept(const Region& region, std::string KeptLetters::*which) {
    const auto& table = LettersTable();
    const auto it = table.find(&region);
    return it == table.end() ? "" : (it->second.*which).c_str();
}

}  // namespace

void KeepAvailabilityLetters(const Region& region, StrRef worldLetters, StrRef armsLetters) {
    // Without this test the lookup below would create an empty entry for each region that has no
    // letters.
    if (!worldLetters && !armsLetters) return;
    KeptLetters& kept = LettersTable()[&region];
    TakeText(kept.world, worldLetters);
    TakeText(kept.arms, armsLetters);
}

const char* KeptWorldLetters(const Region& region) { return Kept(region, &KeptLetters::world); }
const char* KeptArmsLetters(const Region& region) { return Kept(region, &KeptLetters::arms); }

void ForgetAvailabilityLetters(const Region& region) { LettersTable().erase(&region); }
void ForgetAvailabilityLetters() { LettersTable().clear(); }

// Sets one bit per letter, counted from '@' as bit 0: "AC" gives 0x2 | 0x8 = 0xA. A '*' anywhere
// in the text sets every bit, even behind a character that would end the scan.
std::uint32_t AvailabilityLetterBits(const char* letters) {
    if (!letters) return 0;
    if (std::strchr(letters, '*')) return kEveryLetter;
    std::uint32_t mask = 0;
    // The scan ends at the first character below '@', such as a digit, a space or the closing 0.
    // The & 31 keeps the shift within the word and folds case: 'a' is 97 - 64 = 33, which becomes
    // bit 1 like 'A'.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(letters); *c >= kFirstLetterCode; ++c)
        mask |= 1u << ((*c - kFirstLetterCode) & 31);
    return mask;
}

// A text that yields no bits counts as "@", bit 0, so the mask is never 0.
std::uint32_t AvailabilityMask(const char* letters) {
    const std::uint32_t mask = AvailabilityLetterBits(letters);
    return mask != 0 ? mask : 1u;
}

// Uses the first character alone and needs a non-null text. "C" gives 3; an empty text gives -64,
// which is clamped to 0; anything above 27 becomes 27.
std::uint8_t AvailabilityLetter(const char* letters) {
    const int letter = int(static_cast<unsigned char>(letters[0])) - kFirstLetterCode;
    return std::uint8_t(std::clamp(letter, 0, int(kLastLetter)));
}

// ---- Shared helpers of the steps ----

namespace finish_load {

Region* LiveRegion(World& world, int slot) {
    Region* region = world.RegionAtSlot(slot);
    return region && region->regionType != kRegionEmpty ? region : nullptr;
}

const UnitClass* ClassRecord(const World& world, std::uint32_t classId) {
    return classId == 0 ? nullptr : UnitClassAt(world, classId);
}

// Ids beyond the table read its last entry. The result 0 means that no region was found, so
// callers must not take it for a region's slot.
std::uint8_t SlotOfRegionId(const World& world, std::uint32_t id) {
    id = std::min<std::uint32_t>(id, kRegionIdCount - 1);
    const std::uint16_t index = world.gameSetup.regionIndexById[id];
    const Region* region = index < kRegionTableSize ? world.regionsByIndex[index] : nullptr;
    return region ? region->slotIndex : 0;
}

}  // namespace finish_load

// ---- The world-wide steps ----

namespace {

using finish_load::Finish;

constexpr std::uint32_t kClearedCheatFlags = 0x1e;
constexpr std::uint8_t kAreaSettingsMask = 0x0f;       // fields 0 and 1 of an area's state byte
// The fields are two bits wide. A keep mask clears just the bits that must end as 0, and the set
// mask raises the others. For a theatre state of 0xff, 0xff & 0xe9 = 0xe9, and | 0x29 leaves 0xe9:
// the fields read 1, 2, 2 and the top two bits are untouched.
constexpr std::uint8_t kNewGameAreaKeep = 0xf9;
constexpr std::uint8_t kNewGameAreaSet = 0x09;         // field 0 = 1, field 1 = 2
constexpr std::uint8_t kNewGameTheatreKeep = 0xe9;
constexpr std::uint8_t kNewGameTheatreSet = 0x29;      // fields 0 = 1, 1 = 2, 2 = 2

constexpr std::int32_t kDefaultStartAge = 40;
constexpr float kDefaultPersonValue10 = 0.5f;
constexpr float kDefaultPersonValue16 = 0.7f;
constexpr float kDefaultPersonValue17 = 0.5f;

// Zero stands for "not given", so a data file cannot ask for a real 0 in these fields.
void DefaultIfZero(float& value, float fallback) {
    if (value == 0.0f) value = fallback;
}

// Clears bits 1 to 4 of the cheat flags and starts the effective difficulty again from the chosen
// one.
void ClearSetupFlags(World& world) {
    TheOptions().cheatFlags &= ~kClearedCheatFlags;
    std::memcpy(world.gameSetup.effectiveDifficulty, world.gameSetup.difficulty, sizeof world.gameSetup.difficulty);
}

void ResetTheatres(World& world, bool newGame) {
    // The count comes from loaded data, so it is held to the size of the arrays before it serves
    // as a loop limit.
    const int theatres = std::clamp(world.simulation.theatreCount, 0, kTheatreCount);
    for (int t = 0; t < theatres; ++t) {
        for (int a = 0; a < kAreasPerTheatre; ++a) {
            TheatreArea& area = world.theatreAreas[t * kAreasPerTheatre + a];
            for (std::uint8_t& state : area.slotStates) {
                // A continued game keeps fields 0 and 1 and loses the upper four bits. In a new
                // game the next line then brings every area state to exactly 0x09.
                state &= kAreaSettingsMask;
                if (newGame) state = std::uint8_t((state & kNewGameAreaKeep) | kNewGameAreaSet);
            }
            area.localAccessCount = 0;
            std::memset(area.unitCounts, 0, sizeof area.unitCounts);
        }
        Theatre& theatre = world.theatres[t];
        std::memset(theatre.unitCounts, 0, sizeof theatre.unitCounts);
        if (newGame)
            for (std::uint8_t& state : theatre.slotStates)
                state = std::uint8_t((state & kNewGameTheatreKeep) | kNewGameTheatreSet);
    }
}

// A sensor whose SPOTTING row sees nothing (no range or no strength) is no sensor.
bool SensesSomething(const World& world, std::uint16_t sensor) {
    // The range is tested before the row is read, since the sensor number comes from the class
    // record.
    if (sensor >= kSpottingRecords) return false;
    const SpottingRecord& row = world.spottingRecords[sensor];
    return row.range != 0.0f && row.strength != 0;
}

// Needs the SPOTTING rows to be in place, because a sensor is judged by its row. Sensors that see
// nothing become 0, and all class records are visited, not just the first unitClassCount.
void ResetUnitClasses(World& world) {
    if (!world.unitClasses) return;
    for (int id = 0; id < kUnitClassCount; ++id) {
        UnitClass& c = world.unitClasses[id];
        c.localInProduction = 0;
        c.localOrdered = 0;
        c.localActive = 0;
        c.localReserve = 0;
        for (std::uint16_t& sensor : c.sensors)
            if (!SensesSomething(world, sensor)) sensor = 0;
    }
    std::memset(world.unitKindStats, 0, sizeof world.unitKindStats);
}

// Facilities and links grow by size / build time a day, and a class without a build time builds in
// a day instead (BuildTimeOf). Said at load, one line per class and a few lines at most, so that a
// data set lacking them is noticed.
void ReportClassesWithoutBuildTime(const World& world) {
    constexpr int kClassesNamed = 4;
    for (const std::uint32_t id : {kRoadClass, kRailClass}) {
        const UnitClass* link = finish_load::ClassRecord(world, id);
        if (!link || StrEmpty(link->name))
            LogLine("Unit class %u (road or rail) is missing: its links build in a day", id);
    }
    const std::int32_t classes = std::clamp(world.simulation.unitClassCount, 0, kUnitClassCount);
    int without = 0;
    // Class 0 stands for no class, so the walk starts at 1. A null class table ends it at once.
    for (std::int32_t id = 1; world.unitClasses && id < classes; ++id) {
        const UnitClass& c = world.unitClasses[id];
        const bool builds = (c.classFlags & UnitClass::ClassFlag::facility) || id == std::int32_t(kRoadClass) ||
                            id == std::int32_t(kRailClass);
        if (StrEmpty(c.name) || !builds || c.buildTime > 0.0f) continue;
        if (++without <= kClassesNamed)
            LogLine("Unit class %d (%s) has no build time: it builds in a day", id, StrGet(c.name));
    }
    // With seven such classes, four are named above and this line reports 3 more.
    if (without > kClassesNamed) LogLine("%d more unit classes have no build time", without - kClassesNamed);
}

// A programme a unit could never finish (or would restart every day) is dropped whenever a unit
// is given it; said at load so that the data set is mended.
void ReportUnusableTrainingProgrammes(const World& world) {
    for (int id = 1; id < kTrainingProgrammes; ++id) {
        const TrainingProgramme& p = world.trainingProgrammes[id];
        // An unnamed row with 0 days is an unfilled place in the table; a named one with 0 days is
        // still reported.
        if (StrEmpty(p.name) && p.days == 0.0f) continue;
        // WholeDays cuts off the fraction: 0.5 days gives 0 and is reported, while 255.9 gives 255
        // and passes.
        if (p.WholeDays() == 0)
            LogLine("Training programme %d (%s) lasts %g days, not 1 to 255: it is never run", id, StrGet(p.name),
                    double(p.days));
    }
}

void DefaultPersons(World& world) {
    if (!world.persons) return;
    const int persons = std::clamp(world.simulation.personCount, 0, kPersonCount);
    for (int i = 0; i < persons; ++i) {
        Person& person = world.persons[i];
        if (person.startAge == 0) person.startAge = kDefaultStartAge;
        DefaultIfZero(person.values44[0], kDefaultPersonValue10);
        DefaultIfZero(person.values68[0], kDefaultPersonValue16);
        DefaultIfZero(person.values68[1], kDefaultPersonValue17);
    }
}

}  // namespace

// The order matters. World-wide resets come first, then regions, grants and hexes, then units, and
// after them whatever is derived from the settled units. The checksums are taken at the very end,
// after all defaults and grants, so a new step that changes data they cover belongs before them.
// The result is 0 on every path.
std::int32_t World::FinishLoad(std::int32_t newGame) {
    // Window thread, but every machine must reach the same figures.
    ScopedGameFloatingPointMode fpMode;
    LoadFinishServices& services = TheLoadFinishServices();
    const std::uint32_t uiMode = services.InterfaceMode();
    // The interface mode is read once and passed along, so all steps of one load agree on it.
    Finish finish{*this, services, newGame != 0, uiMode == kGameUiMapEditor, uiMode};

    // These steps run in every mode, the map editor included, and give the later ones cleared
    // counts and filled defaults. The kind index is rebuilt after the classes have been reset.
    ClearSetupFlags(*this);
    ResetTheatres(*this, finish.newGame);
    ResetUnitClasses(*this);
    RebuildUnitClassKindIndex(*this);
    ReportClassesWithoutBuildTime(*this);
    ReportUnusableTrainingProgrammes(*this);
    DefaultPersons(*this);
    // The map editor skips the region, grant and hex steps but still settles its units below.
    if (!finish.mapEditor) {
        finish_load::FinishRegions(finish);
        finish_load::ApplyGrantsAndRelations(finish);
        finish_load::FinishHexes(finish);
    }
    finish_load::SettleUnits(finish);
    // A continued game drops empty transports, whatever the mode. A new game gets its starting
    // steps outside the map editor; a new map in the editor gets neither.
    if (!finish.newGame) {
        finish_load::RemoveEmptyTransports(finish);
    } else if (!finish.mapEditor) {
        finish_load::StartRegionsOfNewGame(finish);
        finish_load::FinishHexesOfNewGame(finish);
        EmbarkLandUnitsAtSea(*this, services);
    }
    // Units were linked before the load settled which of them stand.
    RebuildFacilityMarks(*this);
    // The passage bits follow the units of a hex whenever they change; a game starts with them
    // set, so that engineers and built-up hexes count from the first day.
    if (!finish.mapEditor)
        for (std::int32_t i = 0; i < HexCount(); ++i) hexes[i].RecomputePassageBits();
    if (IsLogOpen()) FlushLog();
    if (finish.newGame && !finish.mapEditor && worldMarket) worldMarket->InitDerivedValues();
    ComputeTechEffects();
    services.RecountMailItems();
    // The letters are keyed by region address, so entries left behind could be found by a later
    // load whose region lies at the same address. Pointers from KeptWorldLetters and
    // KeptArmsLetters end here.
    ForgetAvailabilityLetters();
    // A new game's data is complete here; a continued game keeps the words its image carries.
    if (finish.newGame && !finish.mapEditor) ComputeDataChecksums(*this);
    return 0;
}

namespace {

// A terrain type its TERRAIN row gave values: the table's records exist from the start, and the
// localized texts name them whether or not a row was read.
bool IsDefinedTerrain(const TerrainType& terrain) {
    // True when at least one element is not 0.
    const auto set = [](const auto& values) {
        return std::any_of(std::begin(values), std::end(values), [](auto v) { return v != 0; });
    };
    return terrain.terrainFlags != 0 || set(terrain.classValues) || set(terrain.defenceFactors);
}

}  // namespace

// Checks regions, unit classes and terrain in that order and returns the first lack as a constant
// text, or null when all three are there.
const char* MissingGameTable(const World& world) {
    bool regionInPlay = false;
    // Slots count from 1 and the count itself is included: a regionCount of 3 checks slots 1, 2
    // and 3.
    for (std::int32_t slot = 1; slot <= std::min(world.simulation.regionCount, kRegionSlots - 1); ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        regionInPlay = regionInPlay || (region && region->IsLive());
    }
    if (!regionInPlay) return "no region in play";
    bool unitClass = false;
    for (std::int32_t id = 1; world.unitClasses && id < kUnitClassCount && !unitClass; ++id)
        unitClass = world.unitClasses[id].InUse();
    if (!unitClass) return "no unit classes";
    bool terrainType = false;
    const std::int32_t terrains = std::clamp(world.simulation.terrainCount, 0, kTerrainTypeCount);
    // Terrain type 0 counts too, unlike region slot 0 and unit class 0. A null table skips the
    // loop and is reported as missing.
    for (std::int32_t id = 0; world.terrainTypes && id < terrains && !terrainType; ++id)
        terrainType = IsDefinedTerrain(world.terrainTypes[id]);
    if (!terrainType) return "no terrain types";
    return nullptr;
}

}  // namespace vt
