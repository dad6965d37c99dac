// The scenario event actions on hexes, units, facilities, technologies and hotspots, run directly
// over a small world: an 8 x 8 map of region 1's land, regions 1 to 3, and recording doubles of
// the unit, interface, link and research services and of the hand-over of hexes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "regions/research.h"
#include "sim/region_lifecycle.h"
#include "sim/scenario_actions_map.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/tech.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

constexpr int kArmyClass = 50;
constexpr int kMissileClass = 51;
constexpr int kWorksClass = 40;
constexpr int kComplexClass = 21006;
constexpr int kDesign = 60;

class RecordingMapServices : public MapEventServices {
public:
    std::vector<std::string> calls;
    std::vector<std::uint32_t> offeredIds;  // the list the last offer carried, its 0 included
    std::uint32_t surveySite = 0;
    bool runsHere = true;
    bool buildsNothing = false;  // as when the world has no room for another unit
    std::uint32_t nextId = 0x00800001;

    // Units are plain records; a missile class comes as one stack.
    Unit* BuildAndPlaceUnits(Region& builder, std::uint32_t classId, std::int32_t count, std::uint32_t hexWord,
                             std::uint32_t reserve, std::uint32_t full, Unit** out, std::uint32_t supplies) override {
        calls.push_back("build " + std::to_string(builder.slotIndex) + " class " + std::to_string(classId) + " x" +
                        std::to_string(count) + " at " + std::to_string(hexWord) + " " + std::to_string(reserve) +
                        std::to_string(full) + std::to_string(supplies));
        const bool missile = TheWorld().unitClasses[classId].IsMissile();
        Unit* last = nullptr;
        for (std::int32_t i = 0; i < (missile ? 1 : count) && !buildsNothing; ++i) {
            last = NewRecord<Unit>();
            last->unitId = nextId++;
            made_.push_back(last);
            if (out) out[i] = last;
        }
        return last;
    }
    void OfferUnits(Region& proposer, std::uint8_t receiver, std::int32_t templateId, const std::uint32_t* ids,
                    float money) override {
        offeredIds.clear();
        for (const std::uint32_t* id = ids;; ++id) {
            offeredIds.push_back(*id);
            if (*id == 0) break;
        }
        calls.push_back("offer " + std::to_string(proposer.slotIndex) + " to " + std::to_string(receiver) + " " +
                        std::to_string(templateId) + " " + std::to_string(int(money)));
    }
    std::uint32_t SurveyBuildSite(std::uint8_t slot, std::uint32_t classId) override {
        calls.push_back("survey " + std::to_string(slot) + " " + std::to_string(classId));
        return surveySite;
    }
    void SetLinksAlongLine(std::uint32_t linkClass, std::uint8_t owner, std::uint32_t from, std::uint32_t to,
                           std::uint32_t complete, std::uint8_t filter) override {
        calls.push_back("links " + std::to_string(linkClass) + " " + std::to_string(owner) + " " +
                        std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(complete) + " " +
                        std::to_string(filter));
    }
    bool RunsHere(std::uint8_t) override { return runsHere; }
    void QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind, float headStart) override {
        calls.push_back("research " + std::to_string(region.slotIndex) + " " + std::to_string(item) + " kind " +
                        std::to_string(kind) + " head " + std::to_string(int(headStart)));
    }

    ~RecordingMapServices() override {
        for (Unit* unit : made_) DeleteRecord(unit);
    }

private:
    std::vector<Unit*> made_;
};

// Hand-overs change the owner byte only.
class RecordingHandOver : public RegionLifecycleServices {
public:
    std::vector<std::uint32_t> handed;  // packed hexes
    void TransferFacilities(Hex& hex, std::uint8_t newOwner) override {
        handed.push_back(HexCoordOf(TheWorld(), hex).Packed());
        hex.ownerSlot = newOwner;
    }
};

std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class ScenarioMapActionTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        for (int slot = 1; slot <= 3; ++slot) regions_[slot] = AddRegion(100 + slot, slot);
        MakeMap(8, 8);
        world().simulation.unitClassCount = kUnitClassCount;
        world().simulation.techCount = 20;
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                HexAtXY(x, y).ownerSlot = 1;
                HexAtXY(x, y).claimSlot = 1;
                HexAtXY(x, y).spreadLevel = 5;
            }
        AddClass(kArmyClass);
        AddClass(kMissileClass).classFlags |= UnitClass::ClassFlag::missile;
        AddFacilityClass(kWorksClass).buildTime = 1000.0f;
        AddFacilityClass(kComplexClass).classFlags2 |= F2::complex;
        event_ = ScenarioEvent{};
        event_.eventId = 7;
        event_.value = 300;
        event_.subjectId = 101;
        minute_ = 10000;
        event_.dueMinute = minute_;
    }

    // One run of the event by region 1 (subject) and `objectSlot` (0: none), as the filters leave it.
    ScenarioEventRun Run(std::uint32_t action, std::initializer_list<std::int32_t> params, int objectSlot = 0,
                         bool catchUp = false) {
        event_.action = action;
        int i = 0;
        for (const std::int32_t p : params) event_.intParams[i++] = p;
        const int subjectSlot = event_.subjectId == 0 ? 0 : event_.subjectId - 100;
        ScenarioEventRun run{event_};
        run.subject = world().RegionAtSlot(subjectSlot);
        run.subjectSlot = std::uint8_t(subjectSlot);
        run.object = objectSlot ? world().RegionAtSlot(objectSlot) : nullptr;
        run.objectSlot = std::uint8_t(objectSlot);
        run.catchUp = catchUp;
        run.minute = minute_;
        run.newsParams[0] = subjectSlot;
        run.newsParams[1] = objectSlot;
        ScenarioActionEnd end = ScenarioActionEnd::kReturnAtOnce;
        EXPECT_TRUE(RunMapEventAction(run, end));
        EXPECT_EQ(end, ScenarioActionEnd::kCommonEnd);
        return run;
    }
    bool Fired() const { return (event_.eventFlags & ScenarioEvent::fired) != 0; }
    void ClearFired() { event_.eventFlags &= ~ScenarioEvent::fired; }

    Unit* Complex(std::uint32_t id, int x, int y, int owner = 1) {
        return AddFacilityUnit(id, kComplexClass, x, y, kComplexSlot, 1.0f, owner);
    }
    Unit* BuiltFacilityOn(int x, int y) {
        for (Unit* u = FirstUnitOnHex(world(), HexAtXY(x, y)); u; u = NextUnitOnHex(*u))
            if (!(u->unitFlags & kUnitUnregistered) && u->classId == kWorksClass) return u;
        return nullptr;
    }
    Tech& T(int t, float days = 0.0f, std::int16_t prerequisite = 0) {
        Tech& tech = world().techs[t];
        tech.defined = 1;
        tech.days = days;
        tech.prerequisites[0] = prerequisite;
        return tech;
    }
    bool Knows(int t, int slot = 1) { return world().techs[t].knownBy.Has(slot); }

    Region* regions_[4] = {};
    ScenarioEvent event_{};
    std::uint32_t minute_ = 0;
    RecordingMapServices services_;
    ScopedMapEventServices scopedServices_{services_};
    RecordingHandOver handOver_;
    ScopedRegionLifecycleServices scopedHandOver_{handOver_};
};

TEST_F(ScenarioMapActionTest, CodesOfTheRegionActionsAndConditionsAreNotTaken) {
    for (std::uint32_t action : {0u, 1u, 8u, 23u, 45u, 66u, 73u, 75u, 76u, 0xFFFFFFFFu}) {
        event_.action = action;
        ScenarioEventRun run{event_};
        ScenarioActionEnd end = ScenarioActionEnd::kReturnAtOnce;
        EXPECT_FALSE(RunMapEventAction(run, end)) << action;
        EXPECT_EQ(end, ScenarioActionEnd::kReturnAtOnce);
    }
}

// Action 22 in the minute pass: tech p0 and design p2 at once (with the design's prerequisite
// and the cancellation of the project already under way), tech p1 and design p3 only by research.
TEST_F(ScenarioMapActionTest, TechsInTheMinutePassGrantP0AtOnceAndQueueP1) {
    T(4);
    T(5, 500.0f, 6);
    T(6);
    T(7);
    UnitClass& design = AddClass(kDesign);
    design.prerequisites[0] = 7;
    AddClass(kDesign + 1);
    ResearchProject* project = NewRecord<ResearchProject>();
    project->kind = ResearchProject::kTech;
    project->item = 4;
    project->id = 0x01000001;
    project->confirmedFlags = project->pendingFlags = ResearchProject::queuedFlag;
    world().researchLists[1].PushBack(project);

    event_.dueMinute = minute_ - 5000;  // long overdue, which the minute pass does not look at
    const ScenarioEventRun run = Run(22, {4, 5, kDesign, kDesign + 1});
    EXPECT_TRUE(Knows(4));
    EXPECT_TRUE(project->confirmedFlags & ResearchProject::cancelledFlag);
    EXPECT_TRUE(project->pendingFlags & ResearchProject::cancelledFlag);
    EXPECT_FALSE(Knows(5));
    EXPECT_FALSE(Knows(6));
    EXPECT_TRUE(design.knownBy.Has(1));
    EXPECT_TRUE(Knows(7)) << "a design made known brings its prerequisites";
    EXPECT_FALSE(world().unitClasses[kDesign + 1].knownBy.Has(1));
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"research 1 5 kind 1 head 0",
                                                         "research 1 61 kind 2 head 0"}));
    EXPECT_EQ(event_.intParams[0], 0);
    EXPECT_EQ(event_.intParams[1], 5);
    EXPECT_EQ(event_.intParams[2], 0);
    EXPECT_TRUE(Fired());
    EXPECT_EQ(run.newsTemplate, 300);
}

// In catch-up, tech p1 comes at once when it is overdue by its days; otherwise every machine
// grants its prerequisites in the event and the deciding machine queues it with the head start.
TEST_F(ScenarioMapActionTest, TechP1InCatchUp) {
    struct Case {
        float days;
        bool runsHere;
        bool known;
        bool prerequisiteKnown;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {900.0f, true, true, true, {}},
        {1000.0f, true, true, true, {}},
        {1001.0f, true, false, true, {"research 1 5 kind 1 head 1000"}},
        {5000.0f, false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        world().techs[5] = Tech{};
        world().techs[6] = Tech{};
        T(5, c.days, 6);
        T(6);
        services_.calls.clear();
        services_.runsHere = c.runsHere;
        event_.dueMinute = minute_ - 1000;
        Run(22, {0, 5, 0, 0}, 0, true);
        EXPECT_EQ(Knows(5), c.known);
        EXPECT_EQ(Knows(6), c.prerequisiteKnown);
        EXPECT_EQ(services_.calls, c.calls);
    }
}

// Action 34 in catch-up builds as far as the time since the due minute allows; p1 builds it
// whole, and the minute pass starts it from nothing.
TEST_F(ScenarioMapActionTest, AFacilityBuiltInCatchUpIsAsFarAlongAsItsDueMinuteAllows) {
    struct Case {
        bool catchUp;
        std::uint32_t late;
        std::int32_t p1;
        float progress;
    };
    const Case cases[] = {{true, 600, 0, 0.4f}, {true, 1000, 0, 1.0f}, {false, 0, 0, 0.0f}, {true, 600, 1, 1.0f}};
    int x = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(x);
        event_.dueMinute = minute_ - c.late;
        event_.value = kWorksClass;
        ClearFired();
        Run(34, {0, c.p1, x, 2}, 0, c.catchUp);
        EXPECT_TRUE(Fired());
        const Unit* built = BuiltFacilityOn(x, 2);
        ASSERT_NE(built, nullptr);
        EXPECT_FLOAT_EQ(built->strength, c.progress);
        EXPECT_EQ(built->ownerSlot, 1);
        ++x;
    }
}

TEST_F(ScenarioMapActionTest, AFacilityGoesWhereTheSurveyPointsOnlyOnTheBuildersOwnHexes) {
    event_.value = kWorksClass;
    services_.surveySite = Packed(5, 5);
    Run(34, {0, 1, 0, 0});
    EXPECT_EQ(services_.calls, std::vector<std::string>{"survey 1 40"});
    EXPECT_NE(BuiltFacilityOn(5, 5), nullptr);

    // No site: fired, nothing built. Another region's hex: nothing, not fired.
    services_.surveySite = 0;
    ClearFired();
    Run(34, {0, 1, 0, 0});
    EXPECT_TRUE(Fired());
    HexAtXY(6, 6).ownerSlot = 2;
    ClearFired();
    Run(34, {0, 1, 6, 6});
    EXPECT_FALSE(Fired());
    EXPECT_EQ(BuiltFacilityOn(6, 6), nullptr);
    event_.value = kArmyClass;  // not a facility
    Run(34, {0, 1, 4, 4});
    EXPECT_FALSE(Fired());

    // The world organisation builds for itself, on land nobody owns; a region's hex is not its to
    // build on, though the action fires.
    event_.value = kWorksClass;
    event_.subjectId = 0;
    HexAtXY(2, 6).ownerSlot = 0;
    Run(34, {0, 1, 2, 6});
    const Unit* own = BuiltFacilityOn(2, 6);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->ownerSlot, 0);
    ClearFired();
    Run(34, {0, 1, 3, 6});
    EXPECT_TRUE(Fired());
    EXPECT_EQ(BuiltFacilityOn(3, 6), nullptr);
}

// Action 44 hands over only what another region holds in the rectangle, clipped to the map.
TEST_F(ScenarioMapActionTest, ARectangleWithoutForeignHexesPostsNothingAndDoesNotFire) {
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 3; ++x) HexAtXY(x, y).ownerSlot = 2;
    const ScenarioEventRun quiet = Run(44, {2, 2, 3, 3}, 2);
    EXPECT_TRUE(handOver_.handed.empty());
    EXPECT_FALSE(Fired());
    EXPECT_EQ(quiet.newsTemplate, 0);

    // A rectangle far beyond the map walks the map's hexes only; (0, 0) is no hex.
    const ScenarioEventRun wide = Run(44, {-50, INT_MIN, INT_MAX, INT_MAX}, 2);
    EXPECT_EQ(handOver_.handed.size(), 64u - 4u - 1u);
    EXPECT_EQ(HexAtXY(0, 0).ownerSlot, 1);
    EXPECT_EQ(HexAtXY(7, 7).ownerSlot, 2);
    EXPECT_TRUE(Fired());
    EXPECT_EQ(wide.newsTemplate, 300);

    // With a subject, only the subject's hexes go.
    HexAtXY(5, 5).ownerSlot = 1;
    HexAtXY(6, 6).ownerSlot = 3;
    handOver_.handed.clear();
    event_.subjectId = 103;
    Run(44, {4, 4, 7, 7}, 2);
    EXPECT_EQ(handOver_.handed, std::vector<std::uint32_t>{Packed(6, 6)});
}

// Action 71 raises the complex level by p0 mod 10 up to the hex's cap (halved where the owner is
// not the claimant) and, with p0 / 10, sets the level float.
TEST_F(ScenarioMapActionTest, ComplexLevelRisesToTheCapHalvedOnAnotherClaimantsHex) {
    HexAtXY(3, 3).hexFlags |= Hex::kUrban;
    HexAtXY(4, 4).hexFlags |= Hex::kUrban;
    HexAtXY(4, 4).claimSlot = 2;
    Unit* own = Complex(0x100, 3, 3);
    Unit* claimed = Complex(0x101, 4, 4);
    Unit* foreign = Complex(0x102, 5, 5, 2);
    HexAtXY(5, 5).hexFlags |= Hex::kUrban;

    Run(71, {12, 9, 0, 0});  // p1 9: every complex of the subject
    EXPECT_EQ(own->confirmedOrder.missionCount, 2);
    EXPECT_EQ(own->pendingOrder.missionCount, 2);
    EXPECT_EQ(own->storedGarrison, 2.0f);
    EXPECT_EQ(claimed->confirmedOrder.missionCount, 1) << "cap 3 halved";
    EXPECT_EQ(claimed->storedGarrison, 1.0f);
    EXPECT_EQ(foreign->confirmedOrder.missionCount, 0);
    EXPECT_TRUE(Fired());

    // p1 0: the complex of the one hex; a fall below 0 stops at 0 and leaves the float.
    Run(71, {-5, 0, 3, 3});
    EXPECT_EQ(own->confirmedOrder.missionCount, 0);
    EXPECT_EQ(own->storedGarrison, 2.0f);
    EXPECT_EQ(claimed->confirmedOrder.missionCount, 1);
    Run(71, {2, 0, 5, 5});
    EXPECT_EQ(foreign->confirmedOrder.missionCount, 0) << "not the subject's";
}

TEST_F(ScenarioMapActionTest, HotspotsAreAddedOnceAndChangedByTheirFourthSetting) {
    event_.value = 7;
    Run(68, {21, 43, 2, 2});
    Run(68, {21, 43, 2, 2});
    ASSERT_EQ(world().hotspotLists[1].Count(), 1);
    Hotspot* first = world().hotspotLists[1].Head();
    EXPECT_EQ(first->hex, HexCoord(2, 2));
    EXPECT_EQ(first->ownerSlot, 1);
    EXPECT_EQ(first->minute, minute_);
    EXPECT_EQ(std::vector<int>(first->settings, first->settings + kHotspotSettings),
              (std::vector<int>{1, 2, 3, 7, 4}));
    Run(68, {0, 0, 6, 6});
    event_.value = 8;
    Run(68, {0, 0, 7, 1});
    for (Hotspot* h : world().hotspotLists[1]) h->flags |= Hotspot::armedFlag;
    Hotspot* second = IntrusiveList<Hotspot>::Next(first);
    Hotspot* other = IntrusiveList<Hotspot>::Next(second);

    // p1 2: every hotspot of the subject whose fourth setting matches.
    minute_ += 30;
    event_.value = 7;
    Run(69, {2, 2, 0, 0});
    for (Hotspot* h : {first, second}) {
        EXPECT_EQ(h->flags & Hotspot::armedFlag, 0);
        EXPECT_EQ(h->minute, minute_);
    }
    EXPECT_EQ(other->flags & Hotspot::armedFlag, Hotspot::armedFlag);
    EXPECT_EQ(other->minute, minute_ - 30);

    // p1 0 with any setting: the one at the hex is switched off.
    event_.value = -1;
    Run(69, {1, 0, 6, 6});
    EXPECT_EQ(second->ownerSlot, 0);
    EXPECT_EQ(second->hex, HexCoord());
    EXPECT_EQ(first->ownerSlot, 1);
    EXPECT_TRUE(Fired());
}

// Actions 9 and 10 build a count the scenario can mean, and action 9 offers one id per unit built
// (one for a missile stack) and the closing 0.
TEST_F(ScenarioMapActionTest, UnitsAreBuiltOnlyForACountAGameCanHold) {
    CaptureLog();
    struct Case {
        std::uint32_t action;
        std::int32_t value;
        std::int32_t count;
        std::size_t ids;  // offered, the 0 included; 0 = nothing built
    };
    const Case cases[] = {
        {9, kArmyClass, 3, 4},           {9, kMissileClass, 5, 2}, {9, kArmyClass, 0, 0},
        {9, kArmyClass, INT_MIN, 0},     {10, kArmyClass, 10001, 0}, {10, kArmyClass, -5, 0},
        {9, kWorksClass, 3, 0},          {9, 22000, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " " + std::to_string(c.count));
        services_.calls.clear();
        services_.offeredIds.clear();
        ClearFired();
        event_.value = c.value;
        Run(c.action, {c.count, 0, 3, 3});
        EXPECT_EQ(Fired(), c.ids != 0);
        EXPECT_EQ(services_.offeredIds.size(), c.ids);
        if (c.ids == 0) {
            EXPECT_TRUE(services_.calls.empty());
        } else {
            EXPECT_EQ(services_.offeredIds.back(), 0u);
        }
    }
    EXPECT_NE(LogText().find("Scenario event 7 builds no units: a count of 10001 is not 1 to 10000"),
              std::string::npos);

    // Action 9 fires also when no unit could be built, so the events that wait on it run; there is
    // nothing to offer.
    services_.buildsNothing = true;
    services_.calls.clear();
    ClearFired();
    event_.value = kArmyClass;
    Run(9, {3, 0, 3, 3});
    EXPECT_TRUE(Fired());
    ASSERT_EQ(services_.calls.size(), 1u);
    EXPECT_EQ(services_.calls[0].rfind("build", 0), 0u);
}

TEST_F(ScenarioMapActionTest, UnitsBuiltForTheSubjectGoToTheGivenHexOrTheHomeBase) {
    event_.value = kArmyClass;
    Run(10, {2, 3, -1, 4});  // x counted from the right edge
    Run(10, {2, 0, 3, 9});   // a row off the map: no hex, nothing built
    const std::string built = "build 1 class 50 x2 at " + std::to_string(Packed(7, 4)) + " 011";
    EXPECT_EQ(services_.calls, std::vector<std::string>{built});
    Run(9, {2});
    EXPECT_EQ(services_.calls.back(), "offer 0 to 1 189 0");
}

// Every hex a parameter names off the map is no hex, and an index outside its table does nothing:
// the action ends at the common end without news and without firing.
TEST_F(ScenarioMapActionTest, HexesOffTheMapAndIndexesOutsideTheirTablesDoNothing) {
    Complex(0x100, 3, 3);
    struct Case {
        std::uint32_t action;
        std::vector<std::int32_t> params;
    };
    const std::vector<Case> cases = {
        {25, {1, 1, 0, 0}},       {25, {1, 1, 3, 8}},        {33, {1, 1, 3, INT_MIN}}, {36, {3, 100000}},
        {41, {3, 9, 0}},          {43, {3, -1}},             {47, {0, 1, 3, 8}},       {47, {8, 1, 3, 3}},
        {47, {-1, 1, 3, 3}},      {63, {3, -1, 5, 0}},       {68, {0, 0, 3, 64}},      {12, {0, 0, 0, 0}},
        {71, {0, 0, 3, 3}},       {69, {0, 9, 0, 0}},        {48, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        for (int i = 0; i < 4; ++i) event_.intParams[i] = i < int(c.params.size()) ? c.params[std::size_t(i)] : 0;
        event_.action = c.action;
        ClearFired();
        ScenarioEventRun run{event_};
        run.subject = c.action == 12 || c.action == 48 ? nullptr : regions_[1];  // no subject
        run.subjectSlot = run.subject ? 1 : 0;
        run.object = regions_[2];
        run.objectSlot = c.action == 43 ? 2 : 0;
        run.minute = minute_;
        ScenarioActionEnd end = ScenarioActionEnd::kReturnAtOnce;
        ASSERT_TRUE(RunMapEventAction(run, end));
        EXPECT_EQ(end, ScenarioActionEnd::kCommonEnd);
        EXPECT_FALSE(Fired());
        EXPECT_EQ(run.newsTemplate, 0);
    }
    EXPECT_TRUE(handOver_.handed.empty());
    EXPECT_TRUE(world().hotspotLists[1].IsEmpty());
}

// Hex parameters: x wraps from the right edge; the marker fields take (0, 0) off the map.
TEST_F(ScenarioMapActionTest, ResourceLevelsAndMarkersReadTheirHexesByTheMapRule) {
    const std::int32_t index = 4 * 8 + 7;
    world().hexPopulation[index].SetResourceLevel(2, 1);
    Run(47, {2, 5, -1, 4});
    EXPECT_EQ(world().hexPopulation[index].ResourceLevel(2), 3);
    Run(47, {2, -9, 7, 4});
    EXPECT_EQ(world().hexPopulation[index].ResourceLevel(2), 0);

    Run(11, {5, 6});
    EXPECT_EQ(world().simulation.victoryHex, HexCoord(5, 6));
    Run(11, {9, 6});
    EXPECT_EQ(world().simulation.victoryHex, HexCoord()) << "off a map that does not wrap";
    Run(65, {3, 8});
    EXPECT_EQ(world().simulation.eventHighlightHex, 0u);
    world().mapHeader.flags = kMapWrapsEastWest;
    Run(65, {9, 6});
    EXPECT_EQ(world().simulation.eventHighlightHex, Packed(1, 6));
}

// Actions 64 and 74 walk every unit but count only those every machine holds: a record that only
// this machine's pending pass made, a destroyed unit and another region's stay as they are.
TEST_F(ScenarioMapActionTest, UnitWalksLeaveOutRecordsOnlyThisMachineHolds) {
    Unit* counted = PlaceUnit(0x10, kArmyClass, 2, 2, 1);
    Unit* posted = PlaceUnit(0x11, kArmyClass, 2, 2, 1);
    posted->localMarks |= kUnitPostedHere;
    Unit* destroyed = PlaceUnit(0x12, kArmyClass, 2, 2, 1);
    destroyed->unitFlags |= kUnitDestroyed;
    Unit* foreign = PlaceUnit(0x13, kArmyClass, 2, 2, 2);

    Run(64, {2, kArmyClass, 5});
    EXPECT_EQ(counted->pointValue, 5);
    for (const Unit* u : {posted, destroyed, foreign}) EXPECT_EQ(u->pointValue, 0) << u->unitId;

    event_.floatParams[0] = 0.25f;
    event_.floatParams[2] = 0.5f;
    Run(74, {0, 0, 2, 2});
    EXPECT_EQ(counted->quality, 0.25f);
    EXPECT_EQ(counted->equipment, 0.5f);
    EXPECT_EQ(counted->readiness, 0.0f);
    for (const Unit* u : {posted, destroyed, foreign}) EXPECT_EQ(u->quality, 0.0f) << u->unitId;
    Run(74, {0, 0, 3, 3});
    EXPECT_EQ(counted->quality, 0.25f) << "another hex";
}

TEST_F(ScenarioMapActionTest, RegionStatesAreSetInTheHexsTheatreOrArea) {
    HexAtXY(3, 3).theatreByte = 2;
    HexAtXY(3, 3).theatreArea = 5;
    Theatre& theatre = world().theatres[2];
    TheatreArea& area = world().theatreAreas[2 * kAreasPerTheatre + 5];
    theatre.SetRegionState(1, 1, 1);
    Run(25, {2, -1, 3, 3});
    EXPECT_EQ(theatre.RegionState(1, 0), 2);
    EXPECT_EQ(theatre.RegionState(1, 1), 1) << "a negative value leaves its field";
    Run(33, {-1, 3, 3, 3});
    EXPECT_EQ(area.RegionState(1, 1), 3);
    EXPECT_EQ(area.RegionState(1, 0), 0);
    EXPECT_EQ(theatre.RegionState(1, 1), 1);
    event_.subjectId = 0;  // no subject: the hex's owner
    HexAtXY(3, 3).ownerSlot = 2;
    Run(25, {1, -1, 3, 3});
    EXPECT_EQ(theatre.RegionState(2, 0), 1);
}

// Actions 41 and 70 look through the subject's facility queue for the facility nearest the capital
// or the given hex; 41 damages or destroys it, 36 every facility of a hex, 63 and 64 change the
// points of complexes.
TEST_F(ScenarioMapActionTest, FacilitiesAreFoundDamagedAndScored) {
    AddFacilityClass(kWorksClass + 1);
    regions_[1]->confirmedState.SetPackedCapital(Packed(1, 1));
    Unit* far = AddFacilityUnit(0x20, kWorksClass, 6, 6, 0);
    Unit* near = AddFacilityUnit(0x21, kWorksClass, 2, 2, 0);
    Unit* other = AddFacilityUnit(0x22, kWorksClass + 1, 1, 2, 0);
    for (Unit* u : {far, near, other}) Enqueue(*u);

    // News parameter 0 stays the subject's slot; 1 and 2 are the hex and the class asked for.
    const ScenarioEventRun nearCapital = Run(70, {0, 0, kWorksClass});
    EXPECT_EQ(nearCapital.newsParams[0], 1);
    EXPECT_EQ(nearCapital.newsParams[1], std::int32_t(Packed(2, 2)));
    EXPECT_EQ(nearCapital.newsParams[2], kWorksClass);
    EXPECT_EQ(nearCapital.newsTemplate, 300);
    EXPECT_EQ(Run(70, {6, 5, 0}).newsParams[1], std::int32_t(Packed(6, 6)));
    ClearFired();
    EXPECT_EQ(Run(70, {0, 0, 99}).newsTemplate, 0);
    EXPECT_FALSE(Fired());

    event_.floatParams[0] = 0.25f;
    Run(41, {0, 0, kWorksClass});
    EXPECT_FLOAT_EQ(near->strength, 0.75f);
    EXPECT_FLOAT_EQ(far->strength, 1.0f);
    ClearFired();
    Run(41, {5, 5, 0});  // no facility there
    EXPECT_FALSE(Fired());
    HexAtXY(6, 6).ownerSlot = 2;
    Run(41, {6, 6, 0});  // not the subject's hex
    EXPECT_FALSE(Fired());

    event_.floatParams[0] = 0.5f;
    AddFacilityUnit(0x23, kWorksClass + 1, 2, 2, 1);
    Run(36, {2, 2});
    EXPECT_FLOAT_EQ(near->strength, 0.375f);
    EXPECT_FLOAT_EQ(LiveFacilityInSlot(world(), HexAtXY(2, 2), 1)->strength, 0.5f);
    event_.floatParams[0] = 1.0f;
    Run(36, {1, 2});
    EXPECT_FALSE(IsLiveFacility(*other));

    Unit* complex = Complex(0x30, 3, 3);
    Run(63, {3, 3, 9, 0});
    EXPECT_EQ(complex->pointValue, 9);
    Run(63, {3, 3, 0, 2});
    EXPECT_EQ(complex->pointValue, 11);
    regions_[1]->confirmedState.SetPackedCapital(Packed(3, 3));
    Run(64, {0, 0, 4, 0});  // every live region's capital complex
    EXPECT_EQ(complex->pointValue, 4);
}

// Actions 40, 43 and 48 bring a defunct region back and hand it what they name.
TEST_F(ScenarioMapActionTest, ARegionBroughtBackTakesItsClaimsAndItsCapital) {
    Region& o = *regions_[3];
    o.regionType = kRegionDefunct;
    o.regionFlags |= kRegionDissolved;
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{5, 6}, std::pair{6, 6}}) HexAtXY(x, y).claimSlot = 3;
    HexAtXY(6, 6).ownerSlot = 2;
    HexAtXY(5, 5).hexFlags |= Hex::kUrban;
    Run(40, {5, 5, 1}, 3);
    EXPECT_TRUE(o.IsLive());
    EXPECT_EQ(handOver_.handed, (std::vector<std::uint32_t>{Packed(5, 5), Packed(5, 6)}));
    EXPECT_EQ(o.parentregion, 101) << "p2 1: the subject's colony";
    EXPECT_EQ(o.confirmedState.PackedCapital(), Packed(5, 5));
    EXPECT_TRUE(Fired());
    event_.subjectId = 0;  // any owner
    handOver_.handed.clear();
    Run(40, {0, 0, 0}, 3);
    EXPECT_EQ(handOver_.handed, std::vector<std::uint32_t>{Packed(6, 6)});

    // 43: the owned hexes of the named hex's theatre area.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{7, 7}}) HexAtXY(x, y).theatreArea = 9;
    HexAtXY(1, 2).ownerSlot = 0;
    handOver_.handed.clear();
    Run(43, {1, 1}, 2);
    EXPECT_EQ(handOver_.handed, (std::vector<std::uint32_t>{Packed(1, 1), Packed(7, 7)}));

    // 48: the subject back in play, its capital moved only onto a city hex.
    Region& s = *regions_[2];
    s.regionType = kRegionDefunct;
    s.regionFlags |= kRegionDissolved;
    event_.subjectId = 102;
    HexAtXY(2, 6).hexFlags |= Hex::kUrban;
    Run(48, {2, 6});
    EXPECT_TRUE(s.IsLive());
    EXPECT_EQ(s.regionFlags & kRegionDissolved, 0u);
    EXPECT_EQ(s.pendingState.PackedCapital(), Packed(2, 6));
    EXPECT_EQ(s.confirmedState.PackedCapital(), Packed(2, 6));
    Run(48, {3, 6});
    EXPECT_EQ(s.confirmedState.PackedCapital(), Packed(2, 6));
}

TEST_F(ScenarioMapActionTest, LinksAndClaimsFollowTheirParameters) {
    event_.value = 1;
    event_.floatParams[0] = 1.0f;
    Run(42, {1, 1, 5, 9});  // the far end is off the map: no hex
    EXPECT_EQ(services_.calls, std::vector<std::string>{"links 21904 1 " + std::to_string(Packed(1, 1)) + " 0 1 1"});

    HexAtXY(6, 6).ownerSlot = 3;
    Run(72, {0, 9}, 2);  // everywhere: the subject's hexes are claimed by the object
    EXPECT_EQ(HexAtXY(1, 1).claimSlot, 2);
    EXPECT_EQ(HexAtXY(6, 6).claimSlot, 1);
    Run(72, {0, 0, 1, 1});  // no object: the hex's owner claims it
    EXPECT_EQ(HexAtXY(1, 1).claimSlot, 1);
}

}  // namespace
}  // namespace vt
