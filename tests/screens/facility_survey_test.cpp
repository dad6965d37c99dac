// The facility survey: the counts and the instance each choice rule picks, the site for one more
// beside a related complex, the record each caller gets and the interface fields that only the
// window thread writes, the scenario event that asks it on the simulation's side, and the
// department filters of the facility lists.
#include <gtest/gtest.h>

#include <thread>

#include "screens/facility_survey.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_list_services.h"
#include "sim/scenario_actions_map.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "sim/simulation_services.h"
#include "support/area_news.h"
#include "support/finish_load_support.h"
#include "units/facility_list_state.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/tech.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

constexpr int kPlant = 30;
constexpr int kComplex = 31;
constexpr int kOtherComplex = 32;  // of a kind the plant does not share

std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class FacilitySurveyTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        AddRegion(101, 1, "Own");
        AddRegion(102, 2, "Other");
        MakeMap(10, 4);
        world().simulation.unitClassCount = 100;
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x) {
                Hex& hex = HexAtXY(x, y);
                hex.ownerSlot = hex.claimSlot = x == 9 ? 2 : 1;
                hex.spreadLevel = 50;
                hex.neighbourFlags = Hex::kLoyaltyMask;
            }
        AddFacilityClass(kPlant).complexKinds = 0x1;
        UnitClass& complex = AddFacilityClass(kComplex);
        complex.classFlags2 |= F2::complex;
        complex.complexKinds = 0x1;
        UnitClass& other = AddFacilityClass(kOtherComplex);
        other.classFlags2 |= F2::complex;
        other.complexKinds = 0x2;
        MarkWindowThread();
        TheInterface().ClearPanelTables();
    }
    void TearDown() override {
        TheInterface().ClearPanelTables();
        FinishLoadTestBase::TearDown();
    }

    Unit* Plant(std::uint32_t id, int x, int y, float strength, std::uint32_t state = 0, std::uint32_t flags = 0,
                int owner = 1) {
        Unit* u = AddFacilityUnit(id, kPlant, x, y, std::uint8_t(id % 6), strength, owner);
        u->pendingOrder.orderState = state;
        u->pendingOrder.orderFlags = flags;
        return u;
    }
    Unit* Complex(std::uint32_t id, int x, int y, int classId = kComplex, int owner = 1) {
        return AddFacilityUnit(id, classId, x, y, kComplexSlot, 1.0f, owner);
    }
    // Interface fields a survey that writes nothing leaves as they are.
    static void FillSurveyFields() {
        InterfaceState& ui = TheInterface();
        ui.surveyActiveCount = ui.surveyListedCount = ui.surveyConstructionCount = ui.surveyStandingDownCount = 77;
        ui.surveyWeakestInstance = ui.surveyWeakestActive = ui.surveyBestInactive = ui.surveyWeakestConstruction = 77;
        ui.surveySiteHex = 77;
    }
    static bool SurveyFieldsUntouched() {
        const InterfaceState& ui = TheInterface();
        for (std::uint32_t v : {std::uint32_t(ui.surveyActiveCount), std::uint32_t(ui.surveyListedCount),
                                std::uint32_t(ui.surveyConstructionCount), std::uint32_t(ui.surveyStandingDownCount),
                                ui.surveyWeakestInstance, ui.surveyWeakestActive, ui.surveyBestInactive,
                                ui.surveyWeakestConstruction, ui.surveySiteHex})
            if (v != 77) return false;
        return true;
    }

    // The world of the counting test: instances in every state and complexes for the site.
    struct Instances {
        Unit *firm, *weak, *dull, *bright, *construction;
    };
    Instances Populate() {
        Instances in{};
        in.firm = Plant(1, 1, 1, 0.50f);
        in.weak = Plant(2, 2, 1, 0.52f);  // about as strong, on a less loyal hex
        HexAtXY(2, 1).neighbourFlags = 0x80;
        in.dull = Plant(3, 3, 1, 1.0f, kOrderStateInactive);
        in.bright = Plant(4, 4, 1, 1.0f, kOrderStateInactive);  // as strong, as loyal, more developed
        HexAtXY(3, 1).spreadLevel = 20;
        HexAtXY(4, 1).spreadLevel = 90;
        Plant(5, 5, 1, 0.1f, 0, kOrderFlagStandDown);  // the weakest, but standing down
        in.construction = Plant(6, 6, 1, 0.2f, kOrderStateIncomplete, kOrderFlagCountedAtComplex);
        Plant(7, 7, 1, 0.3f, kOrderStateIncomplete, kOrderFlagCountedAtComplex);
        Plant(8, 9, 1, 0.01f);  // on another region's hex
        return in;
    }
};

TEST_F(FacilitySurveyTest, CountsTheInstancesAndPicksOneForEachRule) {
    const Instances in = Populate();
    const FacilitySurvey s = SurveyFacilities(world(), 1, kPlant, StateCopy::kPending);
    EXPECT_EQ(s.activeCount, 2);
    EXPECT_EQ(s.listedCount, 4);
    EXPECT_EQ(s.constructionCount, 2);
    EXPECT_EQ(s.standingDownCount, 1);
    EXPECT_EQ(s.weakestInstance.get(), in.weak);
    EXPECT_EQ(s.weakestActive.get(), in.weak);
    EXPECT_EQ(s.bestInactive.get(), in.bright);
    EXPECT_EQ(s.weakestConstruction.get(), in.construction);
    EXPECT_TRUE(s.siteUnit.IsNone());  // no complex to build beside
    EXPECT_EQ(s.buildSite, 0u);

    // The confirmed copies see no instance in reserve or being built.
    const FacilitySurvey confirmed = SurveyFacilities(world(), 1, kPlant, StateCopy::kConfirmed);
    EXPECT_EQ(confirmed.listedCount, 7);
    EXPECT_EQ(confirmed.constructionCount, 0);
    EXPECT_TRUE(confirmed.bestInactive.IsNone());
}

// The margins of the rules: a clearly weaker (or stronger) unit wins whatever its hex; inside the
// margin the hex's loyalty decides, then its output factor.
TEST_F(FacilitySurveyTest, TheRulesWeighStrengthBeforeTheHex) {
    struct Case {
        const char* what;
        float first, second;
        std::uint8_t secondLoyalty;
        std::uint32_t state;
        bool secondWins;
    };
    const Case cases[] = {
        {"R1: within 0.05, less loyal", 0.50f, 0.54f, 0x80, 0, true},
        {"R1: 0.06 stronger", 0.50f, 0.56f, 0x80, 0, false},
        {"R1: clearly weaker on a loyal hex", 0.50f, 0.40f, 0xF0, 0, true},
        {"R3: 0.15 weaker, more loyal", 1.0f, 0.85f, 0xF0, kOrderStateInactive, false},
        {"R3: 0.3 stronger on a disloyal hex", 0.5f, 0.8f, 0x10, kOrderStateInactive, true},
        {"R3: a little weaker, more loyal", 1.0f, 0.95f, 0xF0, kOrderStateInactive, true},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Unit* u : world().units) u->unitFlags |= kUnitDestroyed;
        HexAtXY(1, 0).neighbourFlags = c.secondLoyalty == 0xF0 ? 0x80 : 0xF0;
        HexAtXY(2, 0).neighbourFlags = c.secondLoyalty;
        Unit* first = Plant(++id, 1, 0, c.first, c.state);
        Unit* second = Plant(++id, 2, 0, c.second, c.state);
        const FacilitySurvey s = SurveyFacilities(world(), 1, kPlant, StateCopy::kPending);
        const Unit* picked = c.state ? s.bestInactive.get() : s.weakestInstance.get();
        EXPECT_EQ(picked, c.secondWins ? second : first);
    }
}

// One more plant stands best beside a working complex of its kind on the most loyal hex.
TEST_F(FacilitySurveyTest, TheSiteIsTheWorkingRelatedUnitOnTheMostLoyalHex) {
    HexAtXY(1, 2).neighbourFlags = 0x80;
    Unit* lowly = Complex(10, 1, 2);
    Complex(11, 3, 2)->pendingOrder.orderState = kOrderStateInactive;  // before the best, but idle
    Unit* best = Complex(12, 2, 2);
    Complex(13, 4, 2, kOtherComplex);  // of another kind
    Complex(14, 9, 2);                 // on another region's hex
    FacilitySurvey s = SurveyFacilities(world(), 1, kPlant, StateCopy::kPending);
    EXPECT_EQ(s.siteUnit.get(), best);
    EXPECT_EQ(s.buildSite, P(2, 2));

    // A standing-down complex is no site; a full hex neither.
    best->pendingOrder.orderFlags = kOrderFlagStandDown;
    s = SurveyFacilities(world(), 1, kPlant, StateCopy::kPending);
    EXPECT_EQ(s.siteUnit.get(), lowly);
    for (std::uint8_t slot = 0; slot < 6; ++slot) AddFacilityUnit(200 + slot, kOtherComplex, 1, 2, slot);
    s = SurveyFacilities(world(), 1, kPlant, StateCopy::kPending);
    EXPECT_EQ(s.buildSite, P(3, 2));  // only the idle complex's hex is left

    // A class that names the class it needs beside it looks for that class only; a complex class
    // finds no sites.
    world().unitClasses[kPlant].linkedClasses[0] = kOtherComplex;
    world().unitClasses[kPlant].complexKinds = 0x3;  // it may stand in either kind of complex
    s = SurveyFacilities(world(), 1, kPlant, StateCopy::kPending);
    EXPECT_EQ(s.buildSite, P(4, 2));
    EXPECT_EQ(SurveyFacilities(world(), 1, kComplex, StateCopy::kPending).buildSite, 0u);
}

TEST_F(FacilitySurveyTest, TheWindowThreadsSurveyFillsThePanelFieldsAndNoOtherThreadsDoes) {
    const Instances in = Populate();
    Complex(10, 2, 2);

    // Class 0 surveys nothing, and the panel shows nothing.
    FillSurveyFields();
    const FacilitySurvey none = TheInterface().SurveyFacilityClass(1, 0);
    EXPECT_EQ(none.listedCount, 0);
    EXPECT_TRUE(none.weakestInstance.IsNone());
    const InterfaceState& ui = TheInterface();
    EXPECT_EQ(ui.surveyListedCount, 0);
    EXPECT_EQ(ui.surveyWeakestInstance, 0u);
    EXPECT_EQ(ui.surveySiteHex, 0u);

    // Another thread gets its record and leaves the fields alone.
    FillSurveyFields();
    FacilitySurvey elsewhere;
    std::thread([&] { elsewhere = TheInterface().SurveyFacilityClass(1, kPlant); }).join();
    EXPECT_EQ(elsewhere.bestInactive.get(), in.bright);
    EXPECT_EQ(elsewhere.buildSite, P(2, 2));
    EXPECT_TRUE(SurveyFieldsUntouched());

    const FacilitySurvey here = TheInterface().SurveyFacilityClass(1, kPlant);
    EXPECT_EQ(here.buildSite, P(2, 2));
    EXPECT_EQ(ui.surveyActiveCount, 2);
    EXPECT_EQ(ui.surveyListedCount, 4);
    EXPECT_EQ(ui.surveyConstructionCount, 2);
    EXPECT_EQ(ui.surveyStandingDownCount, 1);
    EXPECT_EQ(ResolveUnitWord(ui.surveyWeakestInstance), in.weak);
    EXPECT_EQ(ResolveUnitWord(ui.surveyWeakestActive), in.weak);
    EXPECT_EQ(ResolveUnitWord(ui.surveyBestInactive), in.bright);
    EXPECT_EQ(ResolveUnitWord(ui.surveyWeakestConstruction), in.construction);
    EXPECT_EQ(ui.surveySiteHex, P(2, 2));
}

// A scenario event that builds "where the survey says" reads the copies every machine shares: a
// stand-down this machine's player has only ordered moves the panel's site, not the event's; and
// it leaves the panel's survey as it was.
TEST_F(FacilitySurveyTest, AScenarioBuildAsksTheSurveyOfTheSharedCopies) {
    HexAtXY(1, 2).neighbourFlags = 0x80;
    Complex(10, 1, 2);
    Unit* best = Complex(12, 2, 2);
    best->pendingOrder.orderFlags = kOrderFlagStandDown;
    EXPECT_EQ(SurveyFacilities(world(), 1, kPlant, StateCopy::kPending).buildSite, P(1, 2));

    FillSurveyFields();
    ScenarioEvent event{};
    event.eventId = 7;
    event.action = 34;
    event.value = kPlant;
    event.subjectId = 101;
    event.intParams[1] = 1;  // finished at once; hex (0, 0): the survey's site
    ScenarioEventRun run{event};
    run.subject = world().RegionAtSlot(1);
    run.subjectSlot = 1;
    ScenarioActionEnd end = ScenarioActionEnd::kReturnAtOnce;
    ASSERT_TRUE(RunMapEventAction(run, end));

    int plantsAtBest = 0;
    for (const Unit* u = FirstUnitOnHex(world(), HexAtXY(2, 2)); u; u = NextUnitOnHex(*u))
        plantsAtBest += u->classId == kPlant && !(u->unitFlags & kUnitUnregistered);
    EXPECT_EQ(plantsAtBest, 1);
    EXPECT_TRUE(SurveyFieldsUntouched());
}

// The player's order of a facility of the class chosen in the build panel surveys it again, so
// that the panel counts the order; an order of another class leaves the panel's survey alone.
TEST_F(FacilitySurveyTest, AnOrderOfTheChosenClassRefreshesThePanelsSurvey) {
    class QuietSounds : public SimulationServices {
    public:
        void PlayUiSound(std::int32_t, float) override {}
    } sounds;
    ScopedSimulationServices scopedSounds(sounds);
    NewsLineRecorder news;
    ScopedNewsServices scopedNews(news);
    world().simulation.localSlot = 1;
    Complex(10, 2, 2);
    Complex(11, 3, 2);

    FillSurveyFields();
    TheGameUi().chosenBuildClass = kOtherComplex;
    ASSERT_NE(HexAtXY(2, 2).BuildFacility(false, 0x900001, 1, kPlant, 1.0f, 0, 0.0f, 0), 0);
    EXPECT_TRUE(SurveyFieldsUntouched());

    TheGameUi().chosenBuildClass = kPlant;
    ASSERT_NE(HexAtXY(3, 2).BuildFacility(false, 0x900002, 1, kPlant, 1.0f, 0, 0.0f, 0), 0);
    const InterfaceState& ui = TheInterface();
    EXPECT_EQ(ui.surveyListedCount + ui.surveyConstructionCount, 2);
    EXPECT_EQ(news.lines.size(), 2u);
}

// The department filters of the facility lists, with the fallback where a filter does not decide.
TEST_F(FacilitySurveyTest, TheDepartmentFiltersFollowTheirTable) {
    constexpr int kResearchTech = 5;
    world().simulation.techCount = 10;
    world().techs[kResearchTech].defined = 21;
    UnitOutputTable* table = NewRecord<UnitOutputTable>();
    table->values[3] = 2.0f;
    struct Case {
        const char* what;
        void (*shape)(UnitClass&);
        std::int32_t product;
        std::int32_t results[7];  // filters 0..6, fallback 9
    };
    const Case cases[] = {
        {"plain", [](UnitClass&) {}, -1, {9, 9, 9, 9, 9, 9, 9}},
        {"maker of product 3", [](UnitClass& c) { c.classFlags2 |= F2::outputFacility; }, 3, {1, 9, 9, 9, 9, 9, 9}},
        {"maker asked for product 4", [](UnitClass& c) { c.classFlags2 |= F2::outputFacility; }, 4,
         {9, 9, 9, 9, 9, 9, 9}},
        {"maker asked for any", [](UnitClass& c) { c.classFlags2 |= F2::outputFacility; }, -1, {1, 9, 9, 9, 9, 9, 9}},
        {"maker asked beyond the table", [](UnitClass& c) { c.classFlags2 |= F2::outputFacility; }, 40,
         {9, 9, 9, 9, 9, 9, 9}},
        {"research role", [](UnitClass& c) { c.facilityRole = 1; }, -1, {9, 1, 9, 9, 9, 9, 0}},
        {"launch role", [](UnitClass& c) { c.facilityRole = 3; }, -1, {9, 1, 9, 9, 9, 9, 0}},
        {"counted role", [](UnitClass& c) { c.facilityRole = 2; }, -1, {9, 9, 9, 9, 1, 1, 1}},
        {"intelligence role", [](UnitClass& c) { c.facilityRole = 4; }, -1, {9, 9, 9, 1, 9, 9, 0}},
        {"reached by research", [](UnitClass& c) { c.prerequisites[0] = kResearchTech; }, -1, {9, 1, 9, 9, 9, 9, 0}},
        {"rural", [](UnitClass& c) { c.complexKinds = 1; }, -1, {9, 9, 1, 9, 9, 9, 9}},
        {"rural complex", [](UnitClass& c) { c.complexKinds = 1, c.classFlags2 |= F2::complex; }, -1,
         {9, 9, 9, 9, 9, 9, 9}},
        {"military complex", [](UnitClass& c) { c.complexKinds = 4, c.classFlags2 |= F2::complex; }, -1,
         {9, 9, 9, 9, 1, 1, 1}},
        {"base without room", [](UnitClass& c) { c.classFlags2 |= F2::base; }, -1, {9, 9, 9, 9, 9, 9, 1}},
        {"producing base", [](UnitClass& c) { c.classFlags2 |= F2::base, c.garrisonSize = 2, c.hostedTypes = 0x7F; },
         -1, {9, 9, 9, 9, 1, 9, 1}},
        {"hosting base", [](UnitClass& c) { c.classFlags2 |= F2::base, c.aircraftCapacity = 4; }, -1,
         {9, 9, 9, 9, 1, 1, 1}},
        {"research base", [](UnitClass& c) { c.classFlags2 |= F2::base, c.facilityRole = 1; }, -1,
         {9, 1, 9, 9, 9, 9, 0}},
    };
    for (const Case& c : cases) {
        UnitClass cls{};
        cls.outputTable = table;
        c.shape(cls);
        for (std::int32_t filter = 0; filter < 7; ++filter)
            EXPECT_EQ(ClassMatchesFacilityFilter(cls, c.product, 9, filter), c.results[filter])
                << c.what << ", filter " << filter;
        EXPECT_EQ(ClassMatchesFacilityFilter(cls, c.product, 9, 7), 9) << c.what;
    }
    DeleteRecord(table);
}

}  // namespace
}  // namespace vt
