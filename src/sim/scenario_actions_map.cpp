// The scenario event actions on hexes, units, facilities, technologies and hotspots. They run on
// every machine at the same minute and post no commands of their own: they change the world
// directly, through the services with both passes where a service keeps two copies. Only the
// research they queue goes by command, and only from the machine that decides the region.
//
// Parameters come from the scenario file or a game image, so every one of them that names a hex,
// a class, a tech or a table entry is checked: a hex off the map is no hex, an index outside its
// table ends the action at the common end without news.
#include "sim/scenario_actions_map.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ai/hotspot.h"
#include "platform/log.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/facility_survey.h"
#include "screens/interface_state.h"
#include "screens/link_paths.h"
#include "sim/game_command.h"
#include "sim/region_lifecycle.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "units/combat_value.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

// ---- The services ----

Unit* MapEventServices::BuildAndPlaceUnits(Region& builder, std::uint32_t classId, std::int32_t count,
                                           std::uint32_t hexWord, std::uint32_t reserve, std::uint32_t fullCondition,
                                           Unit** out, std::uint32_t fullSupplies) {
    return builder.BuildAndPlaceUnits(classId, count, hexWord, reserve, fullCondition, out, fullSupplies);
}

void MapEventServices::OfferUnits(Region& proposer, std::uint8_t receiverSlot, std::int32_t templateId,
                                  const std::uint32_t* unitIds, float receiverMoney) {
    proposer.ProposeOffer(1, receiverSlot, templateId, 0, unitIds, 0, 0, 0, 0, 0, 0, 0.0f, receiverMoney, 0, 0.0f, 0,
                          0, 0.0f, nullptr, 0);
}

std::uint32_t MapEventServices::SurveyBuildSite(std::uint8_t regionSlot, std::uint32_t classId) {
    // Every machine runs the event at the same minute: the survey reads the confirmed copies and
    // leaves the panels' survey alone.
    return SurveyFacilities(TheWorld(), regionSlot, classId, StateCopy::kConfirmed).buildSite;
}

void MapEventServices::SetLinksAlongLine(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t fromHex,
                                         std::uint32_t toHex, std::uint32_t completeNow, std::uint8_t ownerFilter) {
    vt::SetLinksAlongLine(linkClass, ownerSlot, fromHex, toHex, completeNow, ownerFilter);
}

bool MapEventServices::RunsHere(std::uint8_t slot) { return RegionRunsHere(slot); }

void MapEventServices::QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind, float headStart) {
    region.QueueResearch(item, kind, headStart);
}

Hex* ScenarioEventHex(World& world, std::int32_t x, std::int32_t y, HexCoord* at) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    if ((x == 0 && y == 0) || map.width <= 0 || y < 0 || y >= map.height || !world.hexes) return nullptr;
    const HexCoord coord(std::uint16_t(WrapHexColumn(x, map.width)), std::uint16_t(y));
    if (coord == HexCoord()) return nullptr;
    if (at) *at = coord;
    return &world.hexes[map.IndexOf(coord)];
}

namespace {

MapEventServices& DefaultServices() {
    static MapEventServices services;
    return services;
}

MapEventServices* g_services = &DefaultServices();

}  // namespace

MapEventServices& TheMapEventServices() { return *g_services; }

ScopedMapEventServices::ScopedMapEventServices(MapEventServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedMapEventServices::~ScopedMapEventServices() { g_services = previous_; }

namespace {

// Action codes of this file.
enum : std::uint32_t {
    kGiveUnits = 9,
    kBuildUnits = 10,
    kSetVictoryHex = 11,
    kRegionEvent = 12,
    kTechsAndDesigns = 22,
    kTheatreState = 25,
    kAreaState = 33,
    kBuildFacility = 34,
    kDamageHexFacilities = 36,
    kRestoreRegion = 40,
    kDamageFacility = 41,
    kSetLinks = 42,
    kHandOverArea = 43,
    kHandOverRectangle = 44,
    kResourceLevel = 47,
    kReviveSubject = 48,
    kComplexPoints = 63,
    kPointsByRegionOrClass = 64,
    kHighlightHex = 65,
    kAddHotspot = 68,
    kChangeHotspots = 69,
    kFindFacility = 70,
    kComplexLevel = 71,
    kClaims = 72,
    kUnitRatings = 74,
};

constexpr std::int32_t kOfferOfUnitsTemplate = 189;
constexpr std::uint32_t kLinkClassBase = 21903;     // the road class; the rail class follows it
constexpr std::uint32_t kClassNotSearched = 0x1000;  // classFlags2: left out of the facility searches
constexpr std::uint8_t kCityHexFlag = 0x40;         // hexFlags: a hex a capital may stand on
constexpr std::int32_t kLevelBytes = 8;             // the resource levels of a hex's second word
constexpr std::int32_t kMostComplexLevel = 7;

// Where a hex action looks around its hex: the hex itself, its theatre area, its theatre, or
// everywhere.
enum class HexScope : std::uint8_t { kHex, kArea, kTheatre, kEverywhere };

struct Action {
    ScenarioEventRun& run;
    ScenarioEvent& event;
    World& world;
    MapEventServices& services;

    std::int32_t P(int i) const { return event.intParams[i]; }
    float F(int i) const { return event.floatParams[i]; }
    void Fire() { run.Fire(); }
    void FireWithNews() { run.FireWithNews(); }
    bool HasSubject() const { return run.HasSubject(); }
    bool HasObject() const { return run.HasObject(); }
    HexMapShape Map() const { return HexMapShape::Of(world.mapHeader); }

    Hex* HexOf(std::int32_t x, std::int32_t y, HexCoord* at = nullptr) const {
        return ScenarioEventHex(world, x, y, at);
    }
    // The packed position a marker field of the simulation takes: x wrapped on a map that wraps,
    // else any position off the map is (0, 0).
    std::uint32_t MarkerPosition(std::int32_t x, std::int32_t y) const {
        const HexMapShape map = Map();
        if (map.width <= 0 || y < 0 || y >= map.height) return 0;
        if (map.wrapsEastWest) x = WrapHexColumn(x, map.width);
        if (x < 0 || x >= map.width) return 0;
        return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed();
    }
    static HexScope ScopeOf(std::int32_t p, std::int32_t theatreCode) {
        if (p == 0) return HexScope::kHex;
        if (p == 1) return HexScope::kArea;
        if (p == theatreCode) return HexScope::kTheatre;
        return HexScope::kEverywhere;
    }
    // Whether `hex` lies in the scope around `around` (null: only the everywhere scope matches).
    static bool InScope(const Hex& hex, const Hex* around, HexScope scope) {
        if (scope == HexScope::kEverywhere) return true;
        if (!around) return false;
        switch (scope) {
            case HexScope::kHex: return &hex == around;
            case HexScope::kArea: return hex.TheatreAreaIndex() == around->TheatreAreaIndex();
            default: return hex.Theatre() == around->Theatre();
        }
    }
    const Hex* HexOfUnit(const Unit& unit) const {
        return unit.IsPlaced() ? HexAt(world, unit.x, unit.y) : nullptr;
    }
    // The unit list, walked under its lock (a pending pass on another thread may add to it).
    template <class Visit>
    void ForEachSharedLiveUnit(Visit visit) {
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        for (Unit* unit : world.units)
            if (IsSharedLiveUnit(*unit)) visit(*unit);
    }

    // A class the region may be given or build as units: defined, in use, no facility.
    const UnitClass* UnitsClass() const {
        if (event.value <= 0) return nullptr;
        const UnitClass* c = UnitClassAt(world, std::uint32_t(event.value));
        return c && !c->IsFacility() && c->baseQuantity != 0 ? c : nullptr;
    }
    // The number of units an event builds, or 0 (with a log line) for a count no game can mean.
    std::int32_t UnitCount() const {
        const std::int32_t count = P(0);
        if (count > 0 && count <= kMostUnitsPerEvent) return count;
        LogLine("Scenario event %u builds no units: a count of %d is not 1 to %d", event.eventId, count,
                kMostUnitsPerEvent);
        return 0;
    }

    // A region's live, active facility of its facility queue nearest to `from` with class id
    // `classId` (any for 0 or below); classes kept out of such searches are skipped. The first found
    // wins a tie.
    Unit* NearestFacility(Region& region, HexCoord from, std::int32_t classId) const {
        const UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, region.slotIndex, kFacilityQueue);
        const std::uint32_t count = block ? QueueBlockCount(block) : 0;
        const HexMapShape map = Map();
        Unit* best = nullptr;
        std::int32_t nearest = 0;
        for (std::uint32_t i = 1; i < count; ++i) {
            Unit* unit = block[i].unit.get();
            if (!unit || !IsLiveFacility(*unit) || !IsActive(*unit) || unit->ownerSlot != region.slotIndex) continue;
            const UnitClass* c = UnitClassOf(*unit);
            if (!c || (c->classFlags2 & kClassNotSearched)) continue;
            if (classId > 0 && unit->classId != std::uint32_t(classId)) continue;
            const std::int32_t d =
                HexDistance(map, HexCoord(std::uint16_t(unit->x), std::uint16_t(unit->y)), from);
            if (!best || d < nearest) {
                best = unit;
                nearest = d;
            }
        }
        return best;
    }
    // The first live facility of the hex's chain with class id `classId` (any for 0 or below).
    Unit* FirstFacilityOn(const Hex& hex, std::int32_t classId) const {
        for (Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit))
            if (IsLiveFacility(*unit) && (classId <= 0 || unit->classId == std::uint32_t(classId))) return unit;
        return nullptr;
    }
    // f0 of 1 or more destroys the facility as damage does, a smaller one takes that share of its
    // size.
    void Damage(Unit& facility) {
        if (F(0) >= 1.0f) {
            facility.DestroyFacility(1);
            return;
        }
        facility.SetStrength(facility.strength * (1.0f - F(0)));
    }

    // The hex passes to `to` with its facilities.
    void HandOver(Hex& hex, std::uint8_t to) { TheRegionLifecycleServices().TransferFacilities(hex, to); }
    // An empty or defunct region comes into play.
    static void ActivateIfOut(Region& region) {
        if (!region.IsLive()) region.Activate();
    }

    // A complex's point value: set to p2 when p3 is 0, else raised by p3 (a byte, as stored).
    void ChangePoints(Unit& complex) const {
        if (P(3) == 0)
            complex.pointValue = std::uint8_t(P(2));
        else
            complex.pointValue = std::uint8_t(complex.pointValue + P(3));
    }

    // Item `item` of the kind goes to research. In a catch-up every machine first grants its
    // prerequisite techs and the project's head start is the time it is overdue; the machine
    // that decides for the region queues it.
    template <class Prerequisites>
    void ResearchOverdue(Region& s, std::uint32_t kind, std::int32_t item, const Prerequisites& prerequisites,
                         float overdue) {
        float headStart = 0.0f;
        if (run.catchUp) {
            for (const auto p : prerequisites)
                if (DefinedTechAt(world, p)) s.GrantTech(std::uint32_t(p));
            world.ComputeTechEffects();
            headStart = overdue;
        }
        if (services.RunsHere(s.slotIndex)) services.QueueResearch(s, std::uint32_t(item), kind, headStart);
        run.newsParams[1] = item;
    }

    bool Run();

    void GiveUnits();
    void BuildUnits();
    void TechsAndDesigns();
    void SetAreaState(bool wholeTheatre);
    void BuildFacility();
    void DamageHexFacilities();
    void RestoreRegion();
    void DamageFacility();
    void HandOverArea();
    void HandOverRectangle();
    void ChangeResourceLevel();
    void ReviveSubject();
    void ComplexPoints();
    void PointsByRegionOrClass();
    void AddHotspot();
    void ChangeHotspots();
    void FindFacility();
    void ChangeComplexLevel();
    void ChangeClaims();
    void ChangeUnitRatings();
};

// ---- Units ----

void Action::GiveUnits() {
    const UnitClass* c = UnitsClass();
    Region* giver = world.defaultRegion;
    if (!HasSubject() || !c || !giver) return;
    const std::int32_t count = UnitCount();
    if (count == 0) return;
    // A missile class comes as one stack, so it has one id whatever the count.
    const std::int32_t ids = c->IsMissile() ? 1 : count;
    std::vector<Unit*> made(std::size_t(count), nullptr);
    services.BuildAndPlaceUnits(*giver, std::uint32_t(event.value), count, 0, 0, 0, made.data(), 0);
    std::vector<std::uint32_t> unitIds;
    unitIds.reserve(std::size_t(ids) + 1);
    for (std::int32_t i = 0; i < ids && made[std::size_t(i)]; ++i) unitIds.push_back(made[std::size_t(i)]->unitId);
    // The action fires whatever was built, so the events linked to it run; an offer of nothing is
    // not made.
    Fire();
    if (unitIds.empty()) return;
    unitIds.push_back(0);
    services.OfferUnits(*giver, run.subjectSlot, kOfferOfUnitsTemplate, unitIds.data(), F(0));
}

void Action::BuildUnits() {
    const UnitClass* c = UnitsClass();
    if (!HasSubject() || !c) return;
    const std::int32_t count = UnitCount();
    if (count == 0) return;
    Fire();
    std::uint32_t hexWord = 0;
    HexCoord at;
    if (P(2) == 0 && P(3) == 0) {
        const std::uint32_t kind = c->category == 3 ? 2u : c->kind == 8 ? 3u : std::uint32_t(c->category);
        run.subject->GetHomeBase(hexWord, kind);
    } else if (HexOf(P(2), P(3), &at)) {
        hexWord = at.Packed();
    }
    if (hexWord == 0) return;
    services.BuildAndPlaceUnits(*run.subject, std::uint32_t(event.value), count, hexWord, P(1) == 0 ? 1u : 0u,
                                P(1) == 3 ? 1u : 0u, nullptr, P(1) > 1 ? 1u : 0u);
}

// Sets of the points of units or complexes.
void Action::ComplexPoints() {
    Hex* hex = HexOf(P(0), P(1));
    Unit* complex = hex ? LiveFacilityInSlot(world, *hex, kComplexSlot) : nullptr;
    if (!complex) return;
    ChangePoints(*complex);
    FireWithNews();
}

void Action::PointsByRegionOrClass() {
    const bool anyRegion = event.subjectId == 0;
    const std::uint8_t onlySlot = run.subjectSlot;
    if (P(0) < 2) {
        const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
        for (std::int32_t slot = 1; slot <= last; ++slot) {
            Region* region = world.RegionAtSlot(slot);
            if (!region || !region->IsLive() || (!anyRegion && slot != onlySlot)) continue;
            if (P(0) == 1 && region->FindMaster()) continue;
            const HexCoord capital = HexCoord::FromPacked(region->confirmedState.PackedCapital());
            Hex* hex = HexOf(capital.x, capital.y);
            if (Unit* complex = hex ? LiveFacilityInSlot(world, *hex, kComplexSlot) : nullptr) ChangePoints(*complex);
        }
    } else {
        const bool byClassId = P(0) == 2;
        ForEachSharedLiveUnit([&](Unit& unit) {
            if (!anyRegion && unit.ownerSlot != onlySlot) return;
            const std::int32_t key = byClassId ? std::int32_t(unit.classId) : std::int32_t(unit.classKind);
            if (key == P(1)) unit.pointValue = std::uint8_t(unit.pointValue + P(2));
        });
    }
    FireWithNews();
}

void Action::ChangeUnitRatings() {
    const HexScope scope = ScopeOf(P(1), 2);
    const Hex* around = HexOf(P(2), P(3));
    ForEachSharedLiveUnit([&](Unit& unit) {
        if (unit.ownerSlot != run.subjectSlot || (P(0) != 0 && unit.classId != std::uint32_t(P(0)))) return;
        if (scope != HexScope::kEverywhere) {
            const Hex* hex = HexOfUnit(unit);
            if (!hex || !InScope(*hex, around, scope)) return;
        }
        if (F(0) != 0.0f) unit.quality += F(0);
        if (F(1) != 0.0f) unit.readiness += F(1);
        if (F(2) != 0.0f) unit.equipment += F(2);
        ComputeCombatValues(unit);
    });
    FireWithNews();
}

// ---- Techs and designs ----

// A project still under way in the confirmed copy (not cancelled, not completed).
bool HasLiveProject(World& world, std::uint8_t slot, std::uint32_t kind, std::int32_t item) {
    const ResearchProject* p = FindSharedProject(world, slot, kind, item);
    return p && !(p->confirmedFlags & (ResearchProject::cancelledFlag | ResearchProject::completedFlag));
}

// A design the region cannot use yet: it does not know it, or lacks one of its prerequisite techs.
bool DesignUnusable(const World& world, const UnitClass& c, std::uint8_t slot) {
    if (!c.knownBy.Has(slot)) return true;
    for (const std::uint16_t p : c.prerequisites) {
        const Tech* tech = DefinedTechAt(world, p);
        if (tech && !tech->knownBy.Has(slot)) return true;
    }
    return false;
}

void Action::TechsAndDesigns() {
    if (!HasSubject()) return;
    Region& s = *run.subject;
    const std::uint8_t slot = s.slotIndex;
    const float minute = float(run.minute);
    const float due = float(event.dueMinute);
    const float overdue = float(std::int64_t(run.minute) - std::int64_t(event.dueMinute));
    bool granted = false;
    run.newsParams[0] = slot;
    run.newsParams[1] = 0;

    // Techs granted outright: p0 always, p1 only in a catch-up that found it long overdue.
    for (int i = 0; i < 2; ++i) {
        const std::int32_t t = P(i);
        const Tech* tech = DefinedTechAt(world, t);
        if (!tech || tech->knownBy.Has(slot)) continue;
        if (i == 1 && !(run.catchUp && due <= minute - tech->days)) continue;
        CancelSharedProject(world, s, ResearchProject::kTech, t);
        s.GrantTech(std::uint32_t(t));
        world.ComputeTechEffects();
        event.intParams[i] = 0;
        run.newsParams[1] = t;
    }
    // Tech p1 otherwise by research. Every machine grants the catch-up's prerequisites here; the
    // project itself is made by the command the deciding machine posts, which carries the head start.
    if (const Tech* tech = DefinedTechAt(world, P(1));
        tech && !tech->knownBy.Has(slot) && !HasLiveProject(world, slot, ResearchProject::kTech, P(1)))
        ResearchOverdue(s, ResearchProject::kTech, P(1), tech->prerequisites, overdue);
    // Designs made known: p2 always, p3 only in a catch-up that found it long overdue (by the
    // design's build figure).
    for (int i = 2; i < 4; ++i) {
        const std::int32_t c = P(i);
        const UnitClass* design = c > 0 ? UnitClassAt(world, std::uint32_t(c)) : nullptr;
        if (!design || !IsValidDesign(*design) || !DesignUnusable(world, *design, slot)) continue;
        if (i == 3 && !(run.catchUp && due <= minute - design->buildTime)) continue;
        CancelSharedProject(world, s, ResearchProject::kUnitDesign, c);
        world.unitClasses[c].knownBy.Add(slot);
        s.GrantTechsOfKnownDesigns();
        granted = true;
        event.intParams[i] = 0;
        run.newsParams[1] = c;
    }
    if (granted) world.ComputeTechEffects();
    // Design p3 otherwise by research, as tech p1.
    const std::int32_t c = P(3);
    const UnitClass* design = c > 0 ? UnitClassAt(world, std::uint32_t(c)) : nullptr;
    if (design && IsValidDesign(*design) && DesignUnusable(world, *design, slot) &&
        !HasLiveProject(world, slot, ResearchProject::kUnitDesign, c))
        ResearchOverdue(s, ResearchProject::kUnitDesign, c, design->prerequisites, overdue);
    FireWithNews();
}

// ---- Theatres, facilities and hexes ----

void Action::SetAreaState(bool wholeTheatre) {
    const Hex* hex = HexOf(P(2), P(3));
    if (!hex) return;
    const std::uint8_t r = run.subjectSlot != 0 ? run.subjectSlot : hex->ownerSlot;
    auto set = [&](auto& record) {
        if (P(0) >= 0) record.SetRegionState(r, 0, P(0));
        if (P(1) >= 0) record.SetRegionState(r, 1, P(1));
    };
    if (wholeTheatre)
        set(world.theatres[hex->Theatre()]);
    else
        set(world.theatreAreas[hex->TheatreAreaIndex()]);
    FireWithNews();
}

void Action::BuildFacility() {
    if (event.value <= 0) return;
    const UnitClass* c = UnitClassAt(world, std::uint32_t(event.value));
    if (!c || !c->IsFacility()) return;
    HexCoord at;
    Hex* hex = HexOf(P(2), P(3), &at);
    if (!hex && P(2) == 0 && P(3) == 0 && run.subjectSlot != 0) {
        const std::uint32_t site = services.SurveyBuildSite(run.subjectSlot, std::uint32_t(event.value));
        hex = HexOf(HexCoord::FromPacked(site).x, HexCoord::FromPacked(site).y, &at);
    }
    if (!hex) {
        Fire();
        return;
    }
    // The subject builds, also the world organisation (slot 0), which may name any hex; the build
    // itself then takes only land that nobody owns.
    const std::uint8_t builder = run.subjectSlot;
    if (builder != 0 && !MayBuildOnHex(world, hex->ownerSlot, builder)) return;
    float progress = P(1) != 0 ? 1.0f : 0.0f;
    if (run.catchUp && P(1) == 0) {
        // Built as far as the time since the due minute allows.
        const std::int32_t t = TruncateToInt32(c->buildTime);
        const std::int64_t late = std::int64_t(run.minute) - std::int64_t(event.dueMinute);
        if (t > 0 && std::int64_t(event.dueMinute) > std::int64_t(run.minute) - t)
            progress = std::max(0.0f, 1.0f - float(late) / float(t));
        else
            progress = 1.0f;
    }
    Region* organisation = world.defaultRegion;
    const std::uint32_t id = organisation ? organisation->NextObjectId() : 0;
    if (id == 0) return;
    const std::uint32_t wishedSlot = std::uint32_t(P(0));
    // Both passes run whatever the first finds: the pending pass also counts the facilities that this
    // machine's player has only ordered, so its verdict may differ between machines; the confirmed
    // pass decides on the shared units alone.
    hex->BuildFacility(false, id, builder, std::uint32_t(event.value), 1.0f, 0, progress, wishedSlot);
    hex->BuildFacility(true, id, builder, std::uint32_t(event.value), 1.0f, 0, progress, wishedSlot);
    Fire();
}

void Action::DamageHexFacilities() {
    Hex* hex = HexOf(P(0), P(1));
    if (!hex) return;
    // Taken first: destroying a complex takes the hex's other facilities with it.
    std::vector<Unit*> facilities;
    for (Unit* unit = FirstUnitOnHex(world, *hex); unit; unit = NextUnitOnHex(*unit))
        if (IsLiveFacility(*unit)) facilities.push_back(unit);
    for (Unit* facility : facilities)
        if (IsLiveFacility(*facility)) Damage(*facility);
    FireWithNews();
}

void Action::DamageFacility() {
    if (!HasSubject()) return;
    Unit* facility = nullptr;
    if (P(0) == 0 && P(1) == 0) {
        const HexCoord capital = HexCoord::FromPacked(run.subject->confirmedState.PackedCapital());
        facility = NearestFacility(*run.subject, capital, P(2));
    } else if (const Hex* hex = HexOf(P(0), P(1)); hex && hex->ownerSlot == run.subjectSlot) {
        facility = FirstFacilityOn(*hex, P(2));
    }
    if (!facility) return;
    Damage(*facility);
    FireWithNews();
}

void Action::FindFacility() {
    if (!HasSubject()) return;
    HexCoord from;
    if (!HexOf(P(0), P(1), &from)) from = HexCoord::FromPacked(run.subject->confirmedState.PackedCapital());
    Unit* facility = NearestFacility(*run.subject, from, P(2));
    if (!facility) return;
    // News parameters count from 0 as the action parameters do: 0 stays the subject's slot.
    run.newsParams[1] = std::int32_t(facility->PackedPosition());
    run.newsParams[2] = P(2);
    FireWithNews();
}

void Action::ChangeResourceLevel() {
    HexCoord at;
    Hex* hex = HexOf(P(2), P(3), &at);
    if (!hex || P(0) < 0 || P(0) >= kLevelBytes || !world.hexPopulation) return;
    HexWord& word = world.hexPopulation[Map().IndexOf(at)];
    const std::int64_t level = std::clamp<std::int64_t>(std::int64_t(word.ResourceLevel(P(0))) + P(1), 0, 3);
    word.SetResourceLevel(P(0), int(level));
    FireWithNews();
}

void Action::ChangeComplexLevel() {
    if (P(0) == 0) return;
    const Hex* around = HexOf(P(2), P(3));
    const std::int32_t step = P(0) % 10;
    const bool setFloat = P(0) / 10 != 0;
    auto raise = [&](Unit& complex) {
        const Hex* hex = HexOfUnit(complex);
        if (!hex) return;
        const std::int32_t cap = std::min(ComplexLevelCap(*hex, true), kMostComplexLevel);
        std::int32_t level = std::int32_t(complex.confirmedOrder.missionCount) + step;
        level = std::min(std::max(level, 0), cap);
        complex.confirmedOrder.missionCount = std::uint8_t(level);
        complex.pendingOrder.missionCount = std::uint8_t(level);
        if (setFloat) complex.storedGarrison = float(level);
    };
    if (P(1) == 0) {
        Unit* complex = around ? LiveFacilityInSlot(world, *around, kComplexSlot) : nullptr;
        if (complex && complex->ownerSlot == run.subjectSlot) raise(*complex);
    } else {
        const HexScope scope = ScopeOf(P(1), 2);
        ForEachSharedLiveUnit([&](Unit& unit) {
            if (!IsLiveFacility(unit) || unit.facilitySlot != kComplexSlot || unit.ownerSlot != run.subjectSlot) return;
            const Hex* hex = HexOfUnit(unit);
            if (hex && InScope(*hex, around, scope)) raise(unit);
        });
    }
    FireWithNews();
}

void Action::ChangeClaims() {
    const std::int32_t count = world.HexCount();
    if (count <= 0) return;
    const bool anyOwner = event.subjectId == 0;
    auto claim = [&](Hex& hex) {
        if (!anyOwner && hex.ownerSlot != run.subjectSlot) return;
        hex.claimSlot = run.objectSlot != 0 ? run.objectSlot : hex.ownerSlot;
    };
    Hex* around = HexOf(P(2), P(3));
    if (P(1) == 0) {
        if (around) claim(*around);
    } else {
        const HexScope scope = ScopeOf(P(1), 2);
        for (std::int32_t i = 0; i < count; ++i)
            if (InScope(world.hexes[i], around, scope)) claim(world.hexes[i]);
    }
    FireWithNews();
}

// ---- Regions brought back and hexes handed over ----

void Action::RestoreRegion() {
    if (!HasObject()) return;
    Region& o = *run.object;
    const std::uint8_t oSlot = run.objectSlot;
    if (!o.IsLive()) {
        o.Activate();
        o.regionFlags &= ~kRegionDissolved;
    }
    const bool bySubject = event.subjectId != 0 && HasSubject();
    if (bySubject && P(2) == 1 && o.FindMaster() != run.subject) run.subject->MakeColony(oSlot);
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (hex.claimSlot != oSlot || hex.ownerSlot == oSlot) continue;
        if (event.subjectId != 0 && hex.ownerSlot != run.subjectSlot) continue;
        HandOver(hex, oSlot);
    }
    HexCoord capital;
    if (HexOf(P(0), P(1), &capital)) {
        o.MoveCapital(false, capital.Packed(), 0);
        o.MoveCapital(true, capital.Packed(), 0);
    }
    FireWithNews();
}

void Action::HandOverArea() {
    const Hex* around = HexOf(P(0), P(1));
    if (!around || !HasObject()) return;
    Region& o = *run.object;
    ActivateIfOut(o);
    const std::int32_t area = around->TheatreAreaIndex();
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (hex.ownerSlot == 0 || hex.ownerSlot == run.objectSlot || hex.TheatreAreaIndex() != area) continue;
        if (event.subjectId != 0 && hex.ownerSlot != run.subjectSlot) continue;
        HandOver(hex, run.objectSlot);
    }
    FireWithNews();
}

void Action::HandOverRectangle() {
    if (!HasObject()) return;
    const HexMapShape map = Map();
    if (map.width <= 0 || map.height <= 0 || !world.hexes) return;
    // The rectangle the parameters name, clipped to the map.
    const std::int32_t x0 = std::max(P(0), 0);
    const std::int32_t x1 = std::min(std::max(P(0), P(2)), map.width - 1);
    const std::int32_t y0 = std::max(P(1), 0);
    const std::int32_t y1 = std::min(std::max(P(1), P(3)), map.height - 1);
    bool handed = false;
    for (std::int32_t y = y0; y <= y1; ++y) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            if (x == 0 && y == 0) continue;
            Hex& hex = world.hexes[map.IndexOf(HexCoord(std::uint16_t(x), std::uint16_t(y)))];
            if (hex.ownerSlot == 0 || hex.ownerSlot == run.objectSlot) continue;
            if (event.subjectId != 0 && hex.ownerSlot != run.subjectSlot) continue;
            if (!handed) ActivateIfOut(*run.object);
            HandOver(hex, run.objectSlot);
            handed = true;
        }
    }
    if (handed) FireWithNews();
}

void Action::ReviveSubject() {
    if (!HasSubject()) return;
    Region& s = *run.subject;
    ActivateIfOut(s);
    s.regionFlags &= ~kRegionDissolved;
    HexCoord at;
    if (const Hex* hex = HexOf(P(0), P(1), &at); hex && (hex->hexFlags & kCityHexFlag)) {
        s.pendingState.SetPackedCapital(at.Packed());
        s.confirmedState.SetPackedCapital(at.Packed());
    }
    FireWithNews();
}

// ---- Hotspots ----

void Action::AddHotspot() {
    HexCoord at;
    const Hex* hex = HexOf(P(2), P(3), &at);
    if (!HasSubject() || !hex) return;
    Fire();
    // The look and the link under one hold, so that a worker cannot add the same hex in between.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    if (hex->FindHotspot(run.subjectSlot)) return;
    Hotspot* hotspot = NewRecord<Hotspot>();
    if (!hotspot) return;
    hotspot->hex = at;
    hotspot->minute = run.minute;
    const std::int32_t settings[kHotspotSettings] = {P(0) % 10, P(0) / 10, P(1) % 10, event.value, P(1) / 10};
    for (int i = 0; i < kHotspotSettings; ++i) hotspot->settings[i] = std::uint8_t(settings[i]);
    hotspot->ownerSlot = run.subjectSlot;
    world.hotspotLists[run.subjectSlot].PushBack(hotspot);
}

void Action::ChangeHotspots() {
    if (P(0) == 0) return;
    const Hex* around = HexOf(P(2), P(3));
    const HexScope scope = ScopeOf(P(1), 3);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    for (Hotspot* hotspot : world.hotspotLists[run.subjectSlot]) {
        if (hotspot->ownerSlot == 0 || hotspot->hex == HexCoord()) continue;
        if (event.value >= 0 && std::int32_t(hotspot->settings[3]) != event.value) continue;
        if (scope != HexScope::kEverywhere) {
            const Hex* hex = HexAt(world, hotspot->hex.x, hotspot->hex.y);
            if (!hex || !InScope(*hex, around, scope)) continue;
        }
        if (P(0) == 1) {
            hotspot->ownerSlot = 0;
            hotspot->hex = HexCoord();
        } else if (P(0) == 2) {
            hotspot->flags &= std::uint8_t(~Hotspot::armedFlag);
            hotspot->minute = run.minute;
        }
    }
    Fire();
}

bool Action::Run() {
    switch (event.action) {
        case kGiveUnits: GiveUnits(); break;
        case kBuildUnits: BuildUnits(); break;
        case kSetVictoryHex:
            world.simulation.victoryHex = HexCoord::FromPacked(MarkerPosition(P(0), P(1)));
            FireWithNews();
            break;
        case kRegionEvent:
            if (HasSubject()) {
                HexCoord at;
                HexOf(P(2), P(3), &at);
                world.PostRegionEvent(run.subjectSlot, event.value, P(0), at.Packed(), P(1), nullptr);
                Fire();
            }
            break;
        case kTechsAndDesigns: TechsAndDesigns(); break;
        case kTheatreState: SetAreaState(true); break;
        case kAreaState: SetAreaState(false); break;
        case kBuildFacility: BuildFacility(); break;
        case kDamageHexFacilities: DamageHexFacilities(); break;
        case kRestoreRegion: RestoreRegion(); break;
        case kDamageFacility: DamageFacility(); break;
        case kSetLinks: {
            HexCoord from, to;
            HexOf(P(0), P(1), &from);
            HexOf(P(2), P(3), &to);
            services.SetLinksAlongLine(kLinkClassBase + std::uint32_t(event.value), run.subjectSlot, from.Packed(),
                                       to.Packed(), F(0) > 0.9f ? 1u : 0u, run.subjectSlot);
            Fire();
            break;
        }
        case kHandOverArea: HandOverArea(); break;
        case kHandOverRectangle: HandOverRectangle(); break;
        case kResourceLevel: ChangeResourceLevel(); break;
        case kReviveSubject: ReviveSubject(); break;
        case kComplexPoints: ComplexPoints(); break;
        case kPointsByRegionOrClass: PointsByRegionOrClass(); break;
        case kHighlightHex:
            world.simulation.eventHighlightHex = MarkerPosition(P(0), P(1));
            FireWithNews();
            break;
        case kAddHotspot: AddHotspot(); break;
        case kChangeHotspots: ChangeHotspots(); break;
        case kFindFacility: FindFacility(); break;
        case kComplexLevel: ChangeComplexLevel(); break;
        case kClaims: ChangeClaims(); break;
        case kUnitRatings: ChangeUnitRatings(); break;
        default: return false;
    }
    return true;
}

}  // namespace

bool RunMapEventAction(ScenarioEventRun& run, ScenarioActionEnd& end) {
    Action action{run, run.event, TheWorld(), TheMapEventServices()};
    if (!action.Run()) return false;
    // Every action of this file ends at the common end.
    end = ScenarioActionEnd::kCommonEnd;
    return true;
}

}  // namespace vt
