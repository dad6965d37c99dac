// How regions are called and who leads them: display names, leader names, the choice of the head
// of state and the cabinet, and the names of map places.
#include "regions/region_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "sim/random.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

const Person* PersonAt(const World& world, std::int32_t index) {
    const std::int32_t count = std::min(world.simulation.personCount, std::int32_t(kPersonCount));
    if (!world.persons || index <= 0 || index >= count) return nullptr;
    return &world.persons[index];
}

namespace {

constexpr std::size_t kDisplayNameSize = 64;  // 63 characters and the NUL
constexpr std::size_t kLeaderNameSize = 32;   // 31 characters and the NUL
constexpr std::size_t kPlaceNameSize = 48;    // 47 characters and the NUL

// Columns of a region id's texts (section REGIONTEXT).
constexpr int kAlternativeNameColumn = 1;
constexpr int kDependentPrefixColumn = 4;

constexpr std::uint8_t kLastNamedSlotState = 5;
constexpr char kComputerPlayerName[] = "AI";
constexpr char kComputerLeaderPrefix[] = "AI - ";

constexpr float kNoScore = -10000.0f;
constexpr std::int32_t kEraYear = 2030;
constexpr std::uint32_t kOptionDefaultsSet = 0x80000000u;
constexpr std::uint32_t kLeaderUnitOptions = 0x25145u;
constexpr int kHeadOfStateRandomRange = 65;
constexpr int kCabinetRandomRange = 45;

enum PersonRole : std::int32_t { kCabinetCandidate = 0, kHeadOfStateCandidate = 1 };

// ---- Display-name caches ----
//
// The record's word holds a handle to a cache entry kept outside the record: game images store 0
// there, and whole-record copies (the day's snapshot of the local region) carry their original's
// handle, so an entry serves only the record it was made for. A record made where a freed one
// lived takes over that one's entry, which keeps the table as small as the number of places
// region records have occupied.
struct DisplayNameEntry {
    const Region* owner;
    char text[kDisplayNameSize];
};

std::mutex g_displayNameLock;
std::deque<DisplayNameEntry> g_displayNames;  // a deque: entries never move

char* DisplayNameCache(Region& region) {
    std::lock_guard<std::mutex> lock(g_displayNameLock);
    const std::uint32_t handle = region.displayNameCache;
    if (handle != 0 && handle <= g_displayNames.size() && g_displayNames[handle - 1].owner == &region)
        return g_displayNames[handle - 1].text;
    std::size_t index = 0;
    while (index < g_displayNames.size() && g_displayNames[index].owner != &region) ++index;
    if (index == g_displayNames.size()) g_displayNames.push_back(DisplayNameEntry{&region, {}});
    region.displayNameCache = std::uint32_t(index + 1);
    return g_displayNames[index].text;
}

// Copies at most size - 1 characters of `text` and terminates.
void CopyBounded(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

const char* RegionIdText(std::uint32_t regionId, int column) {
    if (regionId >= std::uint32_t(kRegionIdCount)) return "";
    return StrGet(TheWorld().regionIdTexts[regionId].names[column - 1]);
}

// The display name into `out` (kDisplayNameSize bytes). The name is copied before the prefix is
// looked up: both may come from the one shared leader-name buffer. The master's own name is
// composed here rather than through its cache, so naming a colony never rewrites the text its
// master handed out.
void ComposeDisplayName(Region& region, bool noParent, char* out) {
    char name[kDisplayNameSize];
    const char* own = RegionIdText(region.regionId, kAlternativeNameColumn);
    if (!*own) own = StrGet(region.regionname);
    if (!*own) own = region.GetLeaderName();
    CopyBounded(name, sizeof name, own);

    Region* master = noParent ? nullptr : region.FindMaster();
    if (!master) {
        CopyBounded(out, kDisplayNameSize, name);
        return;
    }
    char prefix[kDisplayNameSize];
    const char* adjective = RegionIdText(master->regionId, kDependentPrefixColumn);
    if (!*adjective) adjective = StrGet(master->prefixname);
    if (*adjective) CopyBounded(prefix, sizeof prefix, adjective);
    else ComposeDisplayName(*master, true, prefix);
    // Names longer than the cache are cut, as the caller's room allows.
    if (std::snprintf(out, kDisplayNameSize, "%s %s", prefix, name) < 0) out[0] = '\0';
}

// ---- Leader names ----

// Shared by every leader name this thread asks for; the next call overwrites it.
char* LeaderNameBuffer() {
    thread_local char buffer[kLeaderNameSize];
    return buffer;
}

const char* PlayerSlotName(const PlayerSlot& slot) {
    switch (slot.slotState) {
    case PlayerSlot::kSlotHuman: {
        char* out = LeaderNameBuffer();
        // The slot arrives from the host: its name need not be terminated.
        const std::size_t length = strnlen(slot.playerName, kPlayerNameSize - 1);
        std::memcpy(out, slot.playerName, length);
        out[length] = '\0';
        return out;
    }
    case PlayerSlot::kSlotComputer:
        return kComputerPlayerName;
    default:
        if (slot.slotState > kLastNamedSlotState) return "";
        const char* text = LocalizedText("slotinfo", slot.slotState);
        return text ? text : "";
    }
}

const char* LocalPlayerName() {
    char* out = LeaderNameBuffer();
    CopyBounded(out, kPlayerNameSize, TheNetStage().playerName);
    return out;
}

const char* HeadOfStateName(const World& world, std::uint16_t headOfState, bool networkGame) {
    const Person* person = PersonAt(world, headOfState);
    if (!person || StrEmpty(person->firstName) || StrEmpty(person->lastName)) return "";
    char* out = LeaderNameBuffer();
    std::snprintf(out, kLeaderNameSize, "%s%s %s", networkGame ? kComputerLeaderPrefix : "",
                  StrGet(person->firstName), StrGet(person->lastName));
    return out;
}

// ---- The leader search ----

bool Qualifies(const Person& person, PersonRole role, std::uint8_t slot) {
    return person.role == role && person.pictureNumber != 0 && !person.regionSet.Has(slot);
}

// k x rand() / 32767 from this machine's own generator; 0 in a network game, where every machine
// must choose the same people.
float RandomTerm(int range, bool networkGame) {
    if (networkGame) return 0.0f;
    return float(range * ProcessRandom().Next()) / float(RuntimeRandom::kMax);
}

struct LeaderSearch {
    World& world;
    Region& region;
    std::int32_t year;
    bool networkGame;

    std::int32_t PersonCount() const {
        return world.persons ? std::min(world.simulation.personCount, std::int32_t(kPersonCount)) : 0;
    }

    // The best candidate of the role by `score`; the earlier person keeps a tie; 0 for nobody.
    template <class Score>
    std::int32_t Best(PersonRole role, Score score) const {
        float best = kNoScore;
        std::int32_t winner = 0;
        for (std::int32_t i = 1; i < PersonCount(); ++i) {
            const Person& person = world.persons[i];
            if (!Qualifies(person, role, region.slotIndex)) continue;
            const float s = score(person, i);
            if (s > best) {
                best = s;
                winner = i;
            }
        }
        return winner;
    }

    void ChooseHeadOfState() {
        const std::int32_t winner = Best(kHeadOfStateCandidate, [&](const Person& p, std::int32_t) {
            return HeadOfStateScore(region, p, year) + RandomTerm(kHeadOfStateRandomRange, networkGame);
        });
        region.headOfState = std::uint16_t(winner);
        if (winner != 0)
            world.persons[winner].regionSet.Fill();
    }

    void ReleaseCabinet() {
        for (const CabinetSeat& seat : region.confirmedState.cabinetSeats)
            if (seat.postPerson > 0 && std::int64_t(seat.postPerson) < PersonCount())
                world.persons[seat.postPerson].regionSet.Remove(region.slotIndex);
    }

    void FillSeat(int s) {
        const std::int32_t winner = Best(kCabinetCandidate, [&](const Person& p, std::int32_t index) {
            return CabinetSeatScore(region, p, index, s, year, RandomTerm(kCabinetRandomRange, networkGame));
        });
        if (winner != 0) world.persons[winner].regionSet.Add(region.slotIndex);
        CabinetSeat& seat = region.confirmedState.cabinetSeats[s];
        std::memcpy(&seat, &kNewCabinetSeatWord, sizeof kNewCabinetSeatWord);
        seat.postPerson = std::uint32_t(winner);
        region.pendingState.cabinetSeats[s] = seat;
    }

    void SetLeaderUnitOptions() {
        if (region.confirmedState.DefaultUnitOptionBits() & kOptionDefaultsSet) return;
        for (RegionState* copy : {&region.confirmedState, &region.pendingState}) {
            copy->DefaultUnitOptionBits() |= kOptionDefaultsSet;
            copy->DefaultUnitOptions() = kLeaderUnitOptions;
        }
    }
};

float PoliticDistance(const Region& region, const Person& person) { return std::fabs(person.politic - region.politic); }

// ---- Place names ----

char* PlaceNameBuffer() {
    thread_local char buffer[kPlaceNameSize];
    return buffer;
}

}  // namespace

// ---- Region names ----

const char* Region::GetDisplayName(std::uint32_t noParent) {
    char composed[kDisplayNameSize];
    ComposeDisplayName(*this, noParent != 0, composed);
    // Recomputed on every call, so the name follows the region into and out of a master's hands;
    // the cache is written only when the text changed, so readers of a steady name never race.
    char* cache = DisplayNameCache(*this);
    if (std::strcmp(cache, composed) != 0) std::memcpy(cache, composed, sizeof composed);
    return cache;
}

bool IsDefaultPlayerName(const char* name) { return !name || !*name || std::strcmp(name, "PLAYER") == 0; }

const char* Region::GetLeaderName() {
    World& world = TheWorld();
    const bool networkGame = IsNetworkGame();
    if (networkGame && playerSlotIndex != 0 && playerSlotIndex < std::uint32_t(kPlayerSlots))
        return PlayerSlotName(world.playerSlots[playerSlotIndex]);
    if (!networkGame && this == world.localRegion) {
        // A player who never chose a name is not called by the default word: the nation is led
        // by its head of state (the name stays where there is none).
        const char* person =
            IsDefaultPlayerName(TheNetStage().playerName) ? HeadOfStateName(world, headOfState, false) : "";
        return *person ? person : LocalPlayerName();
    }
    return HeadOfStateName(world, headOfState, networkGame);
}

// ---- Leaders ----

float LeaderEraFactor(const Person& person, std::int32_t year) {
    const std::int32_t t = std::max(0, kEraYear - year);
    if (person.personFlags & Person::PersonFlag::modernFigure) return float(std::max(0, 100 - t)) * 0.01f;
    return 1.0f + 0.01f * float(t);
}

float HeadOfStateScore(const Region& region, const Person& person, std::int32_t year) {
    float base = 0.0f;
    if (person.regionCode == region.regionId) base = 600.0f;
    else if (person.secondaryRegionId == region.regionId) base = 450.0f;
    if (person.race == region.RacePrimary) base += 140.0f;
    if (person.race == region.RaceSecondary) base += 80.0f;
    return base * LeaderEraFactor(person, year) - PoliticDistance(region, person) * 50.0f;
}

float CabinetSeatScore(const Region& region, const Person& person, std::int32_t index, int seat,
                       std::int32_t year, float random) {
    float base = 0.0f;
    if (person.regionCode == region.regionId) base = 400.0f;
    else if (person.secondaryRegionId == region.regionId) base = 300.0f;
    if (person.seatMask >> seat & 1u) base = 1.5f * base + 50.0f;
    if (person.race == region.RacePrimary) base += 100.0f;
    if (person.race == region.RaceSecondary) base += 50.0f;
    const std::int32_t spread = (index + seat) % (std::int32_t(region.slotIndex) + 1);
    return base * LeaderEraFactor(person, year) - PoliticDistance(region, person) * 60.0f + random +
           float(spread) * 0.1f;
}

void Region::ChooseLeaders(std::uint32_t keepHeadOfState) {
    World& world = TheWorld();
    LeaderSearch search{world, *this, GameDate(world.simulation.currentDate).Year(), IsNetworkGame()};
    if (!keepHeadOfState) search.ChooseHeadOfState();
    search.ReleaseCabinet();
    for (int s = 0; s < kCabinetSeats; ++s) search.FillSeat(s);
    search.SetLeaderUnitOptions();
}

// ---- The map ----

void Region::CentreMapOnCapital() {
    World& world = TheWorld();
    const RegionState& copy = State(this == world.localRegion ? StateCopy::kPending : StateCopy::kConfirmed);
    const std::uint32_t capital = copy.PackedCapital();
    if (capital == 0) return;
    const HexCoord at = HexCoord::FromPacked(capital);
    Simulation& simulation = world.simulation;
    simulation.SelectHex(at.x, at.y);
    // A capital off the map selects nothing, and the camera stays where it is.
    if (simulation.selectedHex == at) MapView::CenterOnHex(simulation.selectedHex.Packed());
}

const char* CustomHexName(std::int32_t x, std::int32_t y) {
    const World& world = TheWorld();
    const MapHeader& map = world.mapHeader;
    if (!world.hexes || !world.hexNameOffsets || !world.hexNamePool || map.width <= 0 || map.height <= 0)
        return nullptr;
    x = WrapHexColumn(x, map.width);
    if (y < 0 || y >= map.height) return nullptr;
    const std::int64_t index = std::int64_t{y} * map.width + x;
    if (index >= world.HexCount()) return nullptr;
    const std::uint16_t nameIndex = world.hexes[index].customName;
    if (nameIndex == 0 || nameIndex >= world.simulation.hexNameCount) return nullptr;
    const std::uint32_t offset = world.hexNameOffsets[nameIndex];
    const std::int32_t capacity = world.simulation.hexNameCapacity;
    if (offset == 0 || capacity <= 0 || offset >= std::uint32_t(capacity)) return nullptr;
    const char* name = world.hexNamePool + offset;
    // The pool ends with a NUL when it is read; bound the read all the same.
    if (strnlen(name, std::size_t(capacity) - offset) == std::size_t(capacity) - offset || !*name) return nullptr;
    return name;
}

const char* FormatHexPlaceName(const TheatreArea& location) {
    if (!StrEmpty(location.name)) return StrGet(location.name);
    char* out = PlaceNameBuffer();
    out[0] = '\0';
    const HexCoord at = location.largestCityHex;
    if (at == HexCoord() || !TheWorld().hexNamePool) return out;
    const std::int32_t width = TheWorld().mapHeader.width;
    std::int32_t x = std::int16_t(at.x);
    const std::int32_t y = std::int16_t(at.y);
    if (width > 0) x = WrapHexColumn(x, width);
    if (const char* name = CustomHexName(x, y)) CopyBounded(out, kPlaceNameSize, name);
    else std::snprintf(out, kPlaceNameSize, "X:%03d Y:%03d", x, y);
    return out;
}

}  // namespace vt
