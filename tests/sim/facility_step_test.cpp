// The day of one facility on small hand-made maps: building with engineers and money, the complex
// that holds its sub-facilities back, held facilities falling apart, upkeep, the owner's counts,
// the garrison of an intelligence facility, city classes and output from inputs. The unit code and
// the news are recorded through the step's services; every expected figure follows the rules'
// formulas step by step.
#include "sim/facility_step.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/hex_scan.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint32_t kFactory = 10;     // an industrial facility
constexpr std::uint32_t kBase = 11;        // a military base
constexpr std::uint32_t kEngineer = 12;    // engineer units
constexpr std::uint32_t kComplex = 13;     // a hex's complex
constexpr std::uint32_t kSignals = 14;     // an intelligence facility
constexpr std::uint32_t kProducer = 15;    // a producing facility
constexpr std::uint32_t kCityBase = 100;   // city classes 100..129
constexpr std::uint32_t kDepot = 16;       // a facility that pays no upkeep

// This bit and the two below it are set in an order's orderFlags, while the inactive and
// incomplete bits belong to orderState. A test that mixes the two words would set up a different
// facility.
constexpr std::uint32_t kHold = 0x40000000;
constexpr std::uint32_t kQueuedAtComplex = 0x80000000u;
constexpr std::uint32_t kStandDown = 0x20000000;

// Keeps each service call as one line of text in the order it came, so a test can compare the
// whole sequence. Most calls are recorded without effect. SetHoldFlag, for one, leaves the flag as
// it was, so a changed hold bit in a test was changed by the step itself.
class RecordingFacilityServices : public FacilityStepServices, public AreaNews {
public:
    void AdvanceDismantling(Unit& facility) override { calls.push_back("advance " + Id(facility)); }
    void SetHoldFlag(Unit& unit, bool confirmed, bool on) override {
        calls.push_back("hold " + Id(unit) + Copy(confirmed) + (on ? " on" : " off"));
    }
    void CancelOrders(Unit& unit, bool confirmed) override { calls.push_back("cancel " + Id(unit) + Copy(confirmed)); }
    // Does what the unit code does to the order state, so that the step sees the result.
    void SetInactive(Unit& unit, bool confirmed, bool inactive) override {
        calls.push_back("inactive " + Id(unit) + Copy(confirmed) + (inactive ? " on" : " off"));
        std::uint32_t& state = unit.Order(confirmed ? StateCopy::kConfirmed : StateCopy::kPending).orderState;
        state = inactive ? state | kOrderStateInactive : state & ~kOrderStateInactive;
    }
    void DestroyFacility(Unit& facility) override {
        calls.push_back("destroy " + Id(facility));
        // Clears the class to mark the facility as gone but keeps the record, because the fixture
        // still holds the pointer and deletes it in TearDown.
        facility.classId = 0;
        facility.unitClass = 0;
    }
    Unit* BuildUnitAt(Region& owner, std::uint32_t classId, HexCoord at) override {
        // Recorded before the choice below, so the line appears whichever way the unit is built.
        calls.push_back("build " + std::to_string(classId) + " for " + std::to_string(owner.slotIndex) + " at " +
                        std::to_string(at.x) + "," + std::to_string(at.y));
        // The region's own building: the unit joins the World's unit list, which frees it.
        if (realBuild) return FacilityStepServices::BuildUnitAt(owner, classId, at);
        Unit* unit = NewRecord<Unit>();
        // This unit joins no list of the World, so the fixture has to delete it. A unit from the
        // real building must not be added here, since the World frees that one.
        made.push_back(unit);
        unit->classId = std::uint16_t(classId);
        unit->unitClass = classId;
        return unit;
    }
    void Posted(Region& recipient, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t, std::uint32_t) override {
        calls.push_back("news " + std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex) + " " +
                        std::to_string(p1) + " " + std::to_string(p2));
    }
    // The two values recorded are the sixth and seventh parameters, not the ones that follow the
    // template.
    void PostedToAll(Region& subject, std::uint32_t, std::uint32_t templateId, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t, std::uint32_t) override {
        calls.push_back("news " + std::to_string(templateId) + " to all but " + std::to_string(subject.slotIndex) +
                        " " + std::to_string(p1) + " " + std::to_string(p2));
    }

    static std::string Id(const Unit& unit) { return std::to_string(unit.unitId); }
    static std::string Copy(bool confirmed) { return confirmed ? " confirmed" : " pending"; }

    std::vector<std::string> calls;
    std::vector<Unit*> made;
    bool realBuild = false;
};

// A 6 x 6 map owned by region 1 (a computer region) at development level 100, fully loyal; every
// tech effect 1, the world price index 1 and the map's area factor 1.
class FacilityStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 6, 6), 0);
        ASSERT_EQ(world_->mapHeader.areaFactor, 1.0f);
        // With every effect at 1 the tech factors drop out of the expected figures. A test that
        // needs one sets that single entry.
        for (auto& row : world_->techEffects)
            for (float& effect : row) effect = 1.0f;
        WorldMarket& market = *world_->worldMarket;
        market.wmrelrate = 1.0f;
        for (float& size : market.battstrdefault) size = 1.0f;

        region_ = &AddRegion(1);
        for (int i = 0; i < 36; ++i) {
            Hex& hex = world_->hexes[i];
            hex.ownerSlot = 1;
            hex.claimSlot = 1;
            // Level 100 gives a construction rate of 100 * 0.0026666666 + 0.6666666, about 0.933,
            // before engineers' support and the doubling.
            hex.spreadLevel = 100;
            hex.neighbourFlags = Hex::kLoyaltyMask;
        }

        // Built in the year 2000: no class is older than its introduction, so costs carry no age.
        sim().currentDate = kEvenDate;
        // Together with a unit's id this decides the day on which a computer region looks at a
        // held facility again; one test picks id 35 to reach 40.
        sim().daysElapsed = 5;
        sim().localSlot = 1;

        UnitClass& factory = Class(kFactory);
        factory.classFlags = UnitClass::ClassFlag::facility;
        factory.classFlags2 = UnitClass::ClassFlag2::industrial;
        factory.introYear = 100;
        factory.buildTime = 10.0f;
        factory.baseCost = 2.0f;
        // Building draws material A from product 9 and material B from product 10, each in
        // proportion to the day's gain in strength.
        factory.materialA = 1.0f;
        factory.materialB = 2.0f;
        factory.levelWeight = 3.0f;

        UnitClass& base = Class(kBase);
        // Copies the whole factory class, so the factory has to be filled in first. The lines
        // after it change what differs, and the classes below are derived in the same way.
        base = factory;
        base.classFlags2 = UnitClass::ClassFlag2::base;
        base.garrisonSize = 6;
        base.hostedTypes = 0x7F;
        base.personnel = 50;

        Class(kDepot) = factory;
        // With no flag here the depot pays no upkeep, so the construction tests can read the
        // building cost straight from the treasury.
        Class(kDepot).classFlags2 = 0;

        Class(kEngineer).classFlags = UnitClass::ClassFlag::engineer;
        Class(kComplex) = factory;
        Class(kComplex).classFlags2 = UnitClass::ClassFlag2::complex;

        UnitClass& signals = Class(kSignals);
        signals = base;
        signals.facilityRole = UnitClass::kRoleIntelligence;
        signals.garrisonSize = 3;
        signals.hostedTypes = 0;

        UnitClass& producer = Class(kProducer);
        producer = factory;
        producer.classFlags2 = UnitClass::ClassFlag2::outputFacility | UnitClass::ClassFlag2::industrial;
        // Made after the class copies above, so no other class of the fixture shares this table.
        producer.outputTable = NewRecord<UnitOutputTable>();

        for (ProductRecord& product : region_->productRecords) product.stock = 1000.0f;
        region_->treasury = 1000.0f;
        region_->wealthFactor = 1.0f;
        region_->gdpc = 10000.0f;
    }
    void TearDown() override {
        // The options outlive the fixture, so a switch set by one test would otherwise stay on in
        // the next.
        TheOptions().cheatFlags = 0;
        // Units placed by hand are in the hex chains but not in the World's unit list, so they are
        // deleted here. The heap is measured after the World has gone too.
        for (Unit* unit : units_) DeleteRecord(unit);
        for (Unit* unit : services_.made) DeleteRecord(unit);
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    static constexpr std::uint32_t kEvenDate = 2451544;  // 1 January 2000

    Simulation& sim() { return world_->simulation; }
    UnitClass& Class(std::uint32_t id) { return world_->unitClasses[id]; }
    Hex& At(int x, int y) { return world_->hexes[y * 6 + x]; }

    // Registers the region under both its index and its slot, and raises the region count to cover
    // it. Its id is 100 plus the slot, so region 2 is 102 where a parent region is named. The
    // World frees it.
    Region& AddRegion(int slot, std::uint32_t type = kRegionComputer) {
        Region* region = NewRecord<Region>();
        region->regionType = type;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        world_->regionsByIndex[slot] = region;
        world_->regionsBySlot[slot] = region;
        if (slot > sim().regionCount) sim().regionCount = slot;
        for (ProductTradeSettings& s : region->confirmedState.productSettings) s.productionLevel = 1.0f;
        return *region;
    }

    // A unit at the head of the hex's chain.
    Unit* Place(int x, int y, std::uint32_t unitClass, int owner = 1) {
        // The fixture owns the unit through units_. Ids follow the position in that list, so the
        // first unit gets 1, and they start again when a test clears the list.
        Unit* unit = NewRecord<Unit>();
        units_.push_back(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = std::uint32_t(units_.size());
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->strength = 1.0f;
        unit->targetSize = 1.0f;
        Ref<Unit>& head = world_->hexUnitHeads[y * 6 + x];
        // The old head must be stored as the new unit's successor before the head is replaced, or
        // the rest of the chain would be lost.
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        return unit;
    }

    // Sets what the step and the scan look for besides the chain: the unit's facility flag, its
    // slot and the hex's marks. Called twice for one hex it puts the later facility first.
    Unit* PlaceFacility(int x, int y, std::uint32_t unitClass, std::uint8_t slot = 0) {
        Unit* unit = Place(x, y, unitClass);
        unit->unitFlags = kUnitFacility;
        unit->facilitySlot = slot;
        UpdateFacilityMark(*world_, y * 6 + x);  // the chain is built by hand
        At(x, y).presenceBits |= Hex::kPresenceFacility;
        return unit;
    }

    // Engineers of strength `strength` (quality and readiness 1).
    Unit* PlaceEngineers(int x, int y, float strength) {
        Unit* unit = Place(x, y, kEngineer);
        unit->quality = 1.0f;
        unit->readiness = 1.0f;
        unit->strength = strength;
        At(x, y).presenceBits |= 0x1;
        // Support is counted from hexes that carry this mark; without it engineers standing there
        // are passed over.
        At(x, y).hexFlags |= Hex::kPassageEngineer;
        return unit;
    }

    // A facility under construction: active (building needs no reserve) and incomplete.
    Unit* PlaceSite(int x, int y, std::uint32_t unitClass, float strength, std::uint8_t slot = 0) {
        // Strength is the size built so far and targetSize, which Place sets to 1, is where the
        // work ends. Both order copies are marked incomplete, as completion has to clear both.
        Unit* unit = PlaceFacility(x, y, unitClass, slot);
        unit->strength = strength;
        unit->confirmedOrder.orderState = kOrderStateIncomplete;
        unit->pendingOrder.orderState = kOrderStateIncomplete;
        return unit;
    }

    // Built afresh for each step from the hex and the fixture's fields, so a test can change the
    // level, the population or the outputs between steps.
    HexScanSite SiteAt(int x, int y) {
        HexScanSite site;
        site.hex = &At(x, y);
        site.index = y * 6 + x;
        site.position = HexCoord{std::uint16_t(x), std::uint16_t(y)};
        site.level = At(x, y).spreadLevel;
        site.ownerSlot = At(x, y).ownerSlot;
        site.claimSlot = At(x, y).claimSlot;
        site.region = world_->regionsBySlot[site.ownerSlot];
        site.population = population_;
        site.outputFactor = outputFactor_;
        // Points at the fixture's array and does not copy it, so what the step uses up can be read
        // in remaining_ afterwards.
        site.remaining = remaining_;
        return site;
    }

    // Runs one day of one facility with the recorder installed for both the unit code and the
    // news. Both scopes end with the call.
    FacilityStepResult Step(Unit& unit) {
        ScopedFacilityStepServices installed(services_);
        ScopedNewsServices installedNews(services_);
        return RunDailyFacilityStep(SiteAt(unit.x, unit.y), unit);
    }

    // The construction rate of level 100 on a loyal hex with support E, doubled outside the reserve.
    static float Rate(float support) { return (100.0f * 0.0026666666f + 0.6666666f) * support * 1.0f * 2.0f; }
    // The support of engineers of strength s (quality and readiness 1, no damage).
    static float SupportOf(float s) {
        // The factors of 1 are kept so that the product is rounded step by step as in the code
        // under test. Strength 25 gives 0.5, and 200 gives 4.
        const float e = 1.0f * s * 1.0f * 1.0f * 0.02f;
        // Above 1 the root dampens large groups: strength 200 gives 2 and strength 450 gives 3.
        return e > 1.0f ? std::sqrt(e) : e;
    }
    // Start and running cost of the factory classes: P 1, no age, m 1, base cost 2 (worked out in
    // the game's rounding mode, as the step works them out).
    static float StartCost() { return 1.0f * (1.0f + 0.1f * 0.0f) * 1.0f * (1.0f * 2.0f + 0.09f); }
    // With these class values the running cost and the start cost both come to about 2.09. Tests
    // tell them apart by the factor: a fifth of the start cost on the first day, and a share by
    // the day's progress later.
    static float RunningCost() { return 1.0f * (1.0f + 0.1f * 0.0f) * 1.0f * (2.0f + 0.09f); }
    // Daily upkeep with the area factor 1 and gdpc 10,000.
    static float Upkeep() { return RunningCost() / 10.0f * 1.0f * 5.580357e-06f * 100.0f * 1.0f * 32.0f; }

    // Holds the game's rounding mode for the whole life of the fixture, so the helpers round as
    // the step does. The tests compare floats for exact equality and depend on it.
    ScopedGameFloatingPointMode fpMode_;
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
    std::vector<Unit*> units_;
    RecordingFacilityServices services_;
    float population_ = 0.0f;
    float outputFactor_ = 0.8f;
    float remaining_[kHexScanProducts] = {};
};

// ---- Construction ----

TEST_F(FacilityStepTest, FirstDayPaysAFifthOfTheStartCostThenTheDaysWork) {
    Unit& site = *PlaceSite(2, 2, kDepot, 0.0f);
    PlaceEngineers(2, 3, 200.0f);  // a neighbour's engineers: support about sqrt(4)
    // Support 2 gives a rate of about 3.73; divided by the build time of 10 days the site grows by
    // about 0.373 a day.
    const float gain = Rate(SupportOf(200.0f)) / 10.0f;

    Step(site);

    // A site that starts at strength 0 pays 0.2 * 2.09, about 0.418, whatever the day's progress.
    const float firstCost = 0.2f * StartCost() * 1.0f;
    EXPECT_EQ(region_->treasury, 1000.0f - firstCost);
    EXPECT_EQ(region_->facilitySpendingB, firstCost);
    EXPECT_EQ(site.strength, gain);
    // Despite its name the field holds the unbuilt share times the build time: about 0.627 * 10 =
    // 6.27.
    EXPECT_EQ(site.remainingCost, (1.0f - gain) * 10.0f);
    const float materialA = 1.0f * gain * 1.0f * 1.0f;
    const float materialB = 2.0f * gain * 1.0f;
    EXPECT_EQ(region_->productRecords[9].stock, 1000.0f - materialA);
    EXPECT_EQ(region_->productRecords[9].usedToday, materialA);
    EXPECT_EQ(region_->productRecords[9].industryUseToday, materialA);
    EXPECT_EQ(region_->productRecords[10].usedToday, materialB);
    EXPECT_GT(site.combatValue, 0.0f);

    // The second day pays the running cost of the day's work.
    const float treasury = region_->treasury;
    Step(site);
    // About 0.209 * 3.73 = 0.78, more than the first day although the same amount is built.
    EXPECT_EQ(region_->treasury, treasury - RunningCost() / 10.0f * 1.0f * Rate(SupportOf(200.0f)));
    EXPECT_EQ(site.strength, gain + gain);
}

TEST_F(FacilityStepTest, NothingIsBuiltOrPaidWithoutEngineers) {
    Unit& site = *PlaceSite(2, 2, kDepot, 0.0f);
    // Support reaches from the hex itself and its neighbours, and (4, 4) is neither for (2, 2).
    Unit& engineers = *PlaceEngineers(4, 4, 200.0f);  // two hexes away: no help
    (void)engineers;
    for (int day = 0; day < 3; ++day) Step(site);
    EXPECT_EQ(site.strength, 0.0f);
    EXPECT_EQ(region_->treasury, 1000.0f);
    // Without support not even the wish for material is booked, unlike the day with an empty
    // treasury further down, which does book it.
    EXPECT_EQ(region_->productRecords[9].industryUseToday, 0.0f);
}

TEST_F(FacilityStepTest, EngineersHelpOnlyTheirOwnerOnAMarkedHexWithoutAMission) {
    struct Case {
        const char* what;
        int owner;
        std::uint32_t orderWord;
        bool marked;
        bool helps;
    } cases[] = {
        {"own idle engineers", 1, 0, true, true},
        {"engineers on a mission", 1, 0x100, true, false},
        {"a hex not marked for engineers", 1, 0, false, false},
        {"another region's engineers", 2, 0, true, false},
    };
    AddRegion(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Unit* unit : units_) DeleteRecord(unit);
        units_.clear();
        // The units were just freed, so the heads must be emptied before anything walks the chains
        // or a new unit is linked in front of them.
        for (int i = 0; i < 36; ++i) world_->hexUnitHeads[i] = nullptr;
        Unit* engineers = PlaceEngineers(2, 1, 25.0f);
        engineers->ownerSlot = std::uint8_t(c.owner);
        engineers->confirmedOrder.orderWord = c.orderWord;
        // PlaceEngineers sets the mark again for each case, so taking it off here does not carry
        // over to the next.
        if (!c.marked) At(2, 1).hexFlags &= std::uint8_t(~Hex::kPassageEngineer);
        EXPECT_EQ(EngineeringSupport(HexCoord{2, 2}, 1), c.helps ? SupportOf(25.0f) : 0.0f);
    }
}

TEST_F(FacilityStepTest, StrongEngineersBuildAComplexOnAnUndevelopedHex) {
    At(2, 2).spreadLevel = 0;
    Unit& complex = *PlaceSite(2, 2, kComplex, 0.5f, kComplexSlot);
    Unit& other = *PlaceSite(2, 2, kFactory, 0.5f, 0);
    PlaceEngineers(2, 2, 450.0f);  // support about 3
    Step(complex);
    Step(other);
    // On this hex of level 0 the complex is built at the rate of level 2, about 0.672. With
    // support 3, doubled and spread over 10 days, it gains about 0.403 and reaches about 0.903.
    const float level2 = 2.0f * 0.0026666666f + 0.6666666f;
    EXPECT_EQ(complex.strength, 0.5f + level2 * SupportOf(450.0f) * 1.0f * 2.0f / 10.0f);
    EXPECT_EQ(other.strength, 0.5f);  // only the complex may start on a hex of level 0
}

TEST_F(FacilityStepTest, ASubFacilityWaitsForItsComplexAndLetsItOffHold) {
    Unit& complex = *PlaceFacility(2, 2, kComplex, kComplexSlot);
    // At 0.6 the complex holds the site back, and the site neither grows nor pays although
    // engineers stand on the hex. The step instead asks for the complex's hold to be lifted, in
    // the pending copy first and then in the confirmed one.
    complex.strength = 0.6f;
    Unit& site = *PlaceSite(2, 2, kDepot, 0.5f, 0);
    PlaceEngineers(2, 2, 200.0f);
    services_.calls.clear();

    Step(site);

    EXPECT_EQ(site.strength, 0.5f);
    EXPECT_EQ(region_->treasury, 1000.0f);
    const std::string id = RecordingFacilityServices::Id(complex);
    EXPECT_EQ(services_.calls,
              (std::vector<std::string>{"hold " + id + " pending off", "hold " + id + " confirmed off"}));

    complex.strength = 1.0f;  // the complex is as big as a facility gets: no limit
    Step(site);
    EXPECT_EQ(site.strength, 0.5f + Rate(SupportOf(200.0f)) / 10.0f);
}

TEST_F(FacilityStepTest, ANegativeTreasuryBooksTheDaysCostAsUnpaidAndBuildsNothing) {
    Unit& site = *PlaceSite(2, 2, kDepot, 0.25f);
    PlaceEngineers(2, 2, 200.0f);
    region_->treasury = -10.0f;
    Step(site);
    // The day's cost, about 0.78, is noted as unpaid, and neither the treasury nor the stock is
    // touched.
    EXPECT_EQ(region_->unpaidConstructionToday, RunningCost() / 10.0f * 1.0f * Rate(SupportOf(200.0f)));
    EXPECT_EQ(region_->treasury, -10.0f);
    EXPECT_EQ(site.strength, 0.25f);
    EXPECT_EQ(region_->productRecords[9].stock, 1000.0f);
    // The need for material is still booked, about 0.373 of product 9, so the region's demand
    // shows work that could not be paid for.
    EXPECT_EQ(region_->productRecords[9].industryUseToday, 1.0f * (Rate(SupportOf(200.0f)) / 10.0f) * 1.0f * 1.0f);
}

TEST_F(FacilityStepTest, MissingMaterialsStopTheWorkSilently) {
    Unit& site = *PlaceSite(2, 2, kDepot, 0.25f);
    PlaceEngineers(2, 2, 200.0f);
    // The day needs about 0.747 of product 10 and finds 0.01. One missing material stops
    // everything, so product 9 stays at 1000 although there is plenty of it.
    region_->productRecords[10].stock = 0.01f;
    Step(site);
    EXPECT_EQ(site.strength, 0.25f);
    EXPECT_EQ(region_->treasury, 1000.0f);
    EXPECT_EQ(region_->productRecords[9].stock, 1000.0f);
}

TEST_F(FacilityStepTest, CompletionActivatesTheFacilityAndAnnouncesIt) {
    AddRegion(2);
    // The day's gain of about 0.373 would carry 0.9 past the target, so strength must stop at
    // exactly 1.
    Unit& site = *PlaceSite(2, 2, kBase, 0.9f);
    site.confirmedOrder.orderState |= kOrderStateInactive;
    site.pendingOrder.orderState |= kOrderStateInactive;
    site.quality = 0.8f;
    PlaceEngineers(2, 2, 200.0f);
    services_.calls.clear();

    Step(site);

    EXPECT_EQ(site.strength, 1.0f);
    EXPECT_EQ(site.remainingCost, 0.0f);
    // The step clears the incomplete bit itself, since the recorder's CancelOrders changes
    // nothing. The inactive bit goes through SetInactive, which the recorder does carry out.
    EXPECT_EQ(site.confirmedOrder.orderState, 0u);
    EXPECT_EQ(site.pendingOrder.orderState, 0u);
    const std::string id = RecordingFacilityServices::Id(site);
    const std::string at = std::to_string(HexCoord{2, 2}.Packed());
    // Orders are cancelled before the facility is activated, the pending copy ahead of the
    // confirmed one each time, and the news comes last. The owner's news names class 11 and the
    // packed hex; the news to the others names region 1 and class 11.
    EXPECT_EQ(services_.calls, (std::vector<std::string>{
                                   "cancel " + id + " pending", "cancel " + id + " confirmed",
                                   "inactive " + id + " pending off", "inactive " + id + " confirmed off",
                                   "news 293 to 1 11 " + at, "news 387 to all but 1 1 11"}));
    // Quality 0.8 and strength 1 give 1 * sqrt(0.8) * 0.2, about 0.179.
    EXPECT_EQ(site.combatValue, (0.8f + 0.2f) * 1.0f * std::sqrt((0.0f + 0.8f) * (0.0f + 1.0f)) * 0.2f);

    // An industrial facility has its own news.
    Unit& factory = *PlaceSite(2, 2, kFactory, 0.9f);
    factory.confirmedOrder.orderState |= kOrderStateInactive;
    services_.calls.clear();
    Step(factory);
    ASSERT_FALSE(services_.calls.empty());
    // Being the last call, it also shows that a finished factory sends no news to the other
    // regions after it.
    EXPECT_EQ(services_.calls.back(), "news 291 to 1 10 " + at);
}

TEST_F(FacilityStepTest, TheBreakGroundSwitchFinishesCountedFacilitiesAtOnce) {
    Unit& site = *PlaceSite(2, 2, kFactory, 0.25f);
    // A normal day would add about 0.373 to 0.25. With the switch on, strength jumps to the full
    // target of 3, not just to 1.
    site.targetSize = 3.0f;
    site.confirmedOrder.orderState |= kOrderStateInactive;
    site.confirmedOrder.orderFlags = kQueuedAtComplex;
    PlaceEngineers(2, 2, 200.0f);
    TheOptions().cheatFlags = Options::CheatFlag::breakground;
    Step(site);
    EXPECT_EQ(site.strength, 3.0f);
    EXPECT_EQ(site.remainingCost, 0.0f);
}

TEST_F(FacilityStepTest, AClassWithoutBuildTimeBuildsInADay) {
    Class(kDepot).buildTime = 0.0f;
    Unit& site = *PlaceSite(2, 2, kDepot, 0.25f);
    // Set high enough that the day's gain of about 3.73 is not cut off, since 0.25 + 3.73 stays
    // below 5.
    site.targetSize = 5.0f;
    PlaceEngineers(2, 2, 200.0f);
    Step(site);
    EXPECT_EQ(site.strength, 0.25f + Rate(SupportOf(200.0f)));
    // A build time of 0 counts as one day. Dividing by the raw value would make the cost, the gain
    // and the remaining cost infinite or undefined, which the last check guards against.
    EXPECT_EQ(region_->treasury, 1000.0f - RunningCost() / 1.0f * 1.0f * Rate(SupportOf(200.0f)));
    EXPECT_TRUE(std::isfinite(site.remainingCost));
}

// ---- Hold, upkeep and stand-down ----

TEST_F(FacilityStepTest, AHeldFacilityDecaysOnOddDatesAndFallsAtZero) {
    // A held facility loses 0.005 on an odd date and nothing on an even one. It falls once
    // strength is zero or less: 0.004 becomes -0.001, is not raised to zero, and the facility is
    // destroyed on the same day. One that starts at zero falls on either date without a further
    // loss.
    struct Case {
        const char* what;
        std::uint32_t date;
        float strength;
        float after;
        bool destroyed;
    } cases[] = {
        {"even date: no decay", kEvenDate, 0.5f, 0.5f, false},
        {"odd date: decays", kEvenDate + 1, 0.5f, 0.5f - 0.005f, false},
        {"odd date: decays to nothing and falls", kEvenDate + 1, 0.004f, 0.004f - 0.005f, true},
        {"nothing left falls on an even date too", kEvenDate, 0.0f, 0.0f, true},
        {"nothing left falls without decaying further", kEvenDate + 1, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim().currentDate = c.date;
        Unit& held = *PlaceFacility(2, 2, kBase);
        held.strength = c.strength;
        held.confirmedOrder.orderState = kOrderStateInactive;
        held.confirmedOrder.orderFlags = kHold;
        services_.calls.clear();
        Step(held);
        EXPECT_EQ(held.strength, c.after);
        EXPECT_EQ(services_.calls.size(), c.destroyed ? 1u : 0u);
        // A held facility pays no upkeep, so neither the spending nor the treasury moves in any of
        // the cases.
        EXPECT_EQ(region_->facilitySpendingA, 0.0f);
        EXPECT_EQ(region_->treasury, 1000.0f);
    }
}

// A full day's upkeep is about 0.00373. At strength 0.5 an active facility pays it times 1.5 *
// 0.5, about 0.0028, while one in reserve pays it times 0.5 * 0.125, about 0.00023. One that is
// inactive but queued at its complex pays nothing.
TEST_F(FacilityStepTest, UpkeepIsChargedByState) {
    struct Case {
        const char* what;
        std::uint32_t unitClass;
        std::uint32_t state;
        std::uint32_t flags;
        float strength;
        float charge;
        bool base;
    } cases[] = {
        {"active base", kBase, 0, 0, 0.5f, Upkeep() * (1.0f + 0.5f) * 0.5f, true},
        {"active industry", kFactory, 0, 0, 0.5f, Upkeep() * (1.0f + 0.5f) * 0.5f, false},
        {"base in reserve", kBase, kOrderStateInactive, 0, 0.5f, Upkeep() * 0.5f * 0.125f, true},
        {"counted, being built", kBase, kOrderStateInactive, kQueuedAtComplex, 0.5f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        region_->treasury = 1000.0f;
        region_->facilitySpendingA = 0.0f;
        region_->facilitySpendingC = 0.0f;
        Unit& unit = *PlaceFacility(2, 2, c.unitClass);
        unit.strength = c.strength;
        unit.confirmedOrder.orderState = c.state;
        unit.confirmedOrder.orderFlags = c.flags;
        Step(unit);
        // Bases are booked under spending A and industry under spending C, though the treasury
        // pays for both alike.
        EXPECT_EQ(c.base ? region_->facilitySpendingA : region_->facilitySpendingC, c.charge);
        EXPECT_EQ(region_->treasury, 1000.0f - c.charge);
    }
}

TEST_F(FacilityStepTest, TheWorldOrganisationPaysNoUpkeep) {
    // The base is active and would pay in an ordinary region, so the owner's type alone makes the
    // difference.
    region_->regionType = kRegionWorldOrganisation;
    Step(*PlaceFacility(2, 2, kBase));
    EXPECT_EQ(region_->treasury, 1000.0f);
}

TEST_F(FacilityStepTest, AComputerRegionLetsAHeldFacilityRunAgainOnItsDay) {
    Unit& held = *PlaceFacility(2, 2, kFactory);
    held.unitId = 35;  // 35 + day 5 is a multiple of 40
    held.confirmedOrder.orderFlags = kHold;
    held.pendingOrder.orderFlags = kHold;
    // More of product 9 is made than wanted, 10 against 5, and the treasury is large. That is the
    // setting in which the region lets the facility go; the test tries no poorer one.
    region_->productRecords[9].production = 10.0f;
    region_->productRecords[9].totalDemand = 5.0f;
    region_->treasury = 200000000.0f;
    Step(held);
    EXPECT_EQ(held.pendingOrder.orderFlags, 0u);
    // The step clears the pending bit itself and counts one pending change, so the confirmed
    // change, which goes through the service, has a count to take back.
    EXPECT_EQ(held.pendingOrderChanges, 1);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"hold 35 confirmed off"}));

    // A human player decides for itself.
    region_->regionType = kRegionHuman;
    // Only the pending copy needs its hold back: the recorder did not carry out the confirmed
    // change, so that copy is still held.
    held.pendingOrder.orderFlags = kHold;
    services_.calls.clear();
    Step(held);
    EXPECT_EQ(held.pendingOrder.orderFlags, kHold);
    EXPECT_TRUE(services_.calls.empty());
}

TEST_F(FacilityStepTest, AFacilityBeingTakenDownIsLeftToTheUnitCode) {
    // Adds the two traits that the hex should still get from an active facility while it is being
    // taken down.
    Class(kBase).classFlags2 |= UnitClass::ClassFlag2::sheltering | UnitClass::ClassFlag2::navalBase;
    Unit& unit = *PlaceFacility(2, 2, kBase);
    unit.strength = 0.5f;
    unit.confirmedOrder.orderFlags = kStandDown;
    const FacilityStepResult result = Step(unit);
    // The only call is the one that hands the facility over; no hold, activation or news goes with
    // it.
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"advance " + RecordingFacilityServices::Id(unit)}));
    EXPECT_EQ(region_->treasury, 1000.0f);  // no upkeep
    EXPECT_EQ(region_->baseCapacityToday, 0u);  // not counted
    // The weight scales with strength: 0.5 * 3 = 1.5.
    EXPECT_EQ(result.levelWeight, 0.5f * 3.0f);
    EXPECT_TRUE(result.sheltered);
    EXPECT_TRUE(result.connectsWater);

    unit.confirmedOrder.orderState = kOrderStateInactive;  // an inactive facility gives the hex nothing
    const FacilityStepResult idle = Step(unit);
    EXPECT_EQ(idle.levelWeight, 0.0f);
    EXPECT_FALSE(idle.sheltered);
}

// ---- Counts ----

TEST_F(FacilityStepTest, BasesCountTheirCapacityByHostedGroup) {
    // The hosted types pick the group whose capacity grows by the garrison size. A missile base
    // raises its group's two totals but not today's base capacity, which is what makes operations
    // dearer.
    struct Case {
        const char* what;
        std::uint32_t hosted;
        std::uint8_t garrison;
        std::uint32_t capacityToday;
        int group;
    } cases[] = {
        {"land base", 0x7F, 6, 6, 0},
        {"air base", 0x7E80, 4, 4, 1},
        {"missile base", 0x100, 4, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region& r = *region_;
        // Clears the capacities between cases but leaves the base count and the personnel to add
        // up. That is why the checks after the loop expect 3 bases and 3 * 50 = 150 people.
        r.baseCapacityToday = 0;
        for (int i = 0; i < 4; ++i) r.totalBaseCapacity[i] = r.garrisonCapacity[i] = 0;
        Class(kBase).hostedTypes = c.hosted;
        Class(kBase).garrisonSize = c.garrison;
        Step(*PlaceFacility(2, 2, kBase));
        EXPECT_EQ(r.baseCapacityToday, c.capacityToday);
        EXPECT_EQ(r.totalBaseCapacity[c.group], c.garrison);
        EXPECT_EQ(r.garrisonCapacity[c.group], c.garrison);
    }
    EXPECT_EQ(region_->baseCounts[0], 3u);
    EXPECT_EQ(region_->personnelInService, 3.0f * 50.0f * 1.0f);
}

TEST_F(FacilityStepTest, OperationsCostRisesWithTheBasesCountedBeforeIt) {
    Unit& base = *PlaceFacility(2, 2, kBase);
    // The base adds its own 6 before the cost is worked out, so this gives exactly 18, the last
    // value at which the factor is 1.
    region_->baseCapacityToday = 12;  // 18 with this base: no surcharge
    Step(base);
    const float cost = Upkeep() * 1.0f * 365.0f;
    EXPECT_EQ(region_->unitUpkeepCost, cost * 1.0f);

    region_->unitUpkeepCost = 0.0f;
    region_->baseCapacityToday = 30;  // 36 with this base: twice the cost
    Step(base);
    // Above 18 the factor is the capacity divided by 18, so 36 gives 2. The cost itself is a
    // year's upkeep, 365 days.
    EXPECT_EQ(region_->unitUpkeepCost, cost * (36.0f * 0.055555556f));
}

TEST_F(FacilityStepTest, AnInactiveBaseCountsOnlyItsTotalCapacity) {
    // These types belong to group 2, so the total of that group rises by the garrison size of 6
    // while its usable capacity stays at 0.
    Class(kBase).hostedTypes = 0x1F8000;
    Unit& base = *PlaceFacility(2, 2, kBase);
    base.confirmedOrder.orderState = kOrderStateInactive | kOrderStateIncomplete;
    base.storedGarrison = 2.0f;
    Step(base);
    EXPECT_EQ(region_->totalBaseCapacity[2], 6u);
    EXPECT_EQ(region_->garrisonCapacity[2], 0u);
    EXPECT_EQ(region_->baseCapacityToday, 0u);
    EXPECT_EQ(region_->facilitiesUnderConstruction, 1u);
    // An inactive base keeps no garrison in store: the 2 put there are gone after the step.
    EXPECT_EQ(base.storedGarrison, 0.0f);
    EXPECT_EQ(Class(kBase).localReserve, 1u);
}

TEST_F(FacilityStepTest, AnIntelligenceFacilityTopsUpItsGarrisonTeam) {
    // The yearly upkeep plus 3 garrison places times the region's gdpc of 10,000 times 2,000.
    const float cost = Upkeep() * 1.0f * 365.0f + 3.0f * 10000.0f * 2000.0f;
    {
        SCOPED_TRACE("a team on the hex");
        Unit& team = *Place(2, 2, 349);
        team.unitFlags = kUnitCovert;
        // The same slot as the facility's below. The slot is what ties a team to its facility,
        // since several facilities can share a hex.
        team.facilitySlot = 2;
        team.strength = 1.0f;
        team.targetSize = 1.0f;
        Unit& signals = *PlaceFacility(2, 2, kSignals, 2);
        signals.garrisonCount[0] = 1;
        Step(signals);
        // The garrison holds 1 of 3, so the missing 2 are added to the team's strength of 1, and
        // its target size follows.
        EXPECT_EQ(team.strength, 3.0f);
        EXPECT_EQ(team.targetSize, 3.0f);
        EXPECT_EQ(signals.garrisonCount[0], 3u);
        EXPECT_TRUE(services_.made.empty());
        // One facility raises this by 3, its garrison size, and not by 1.
        EXPECT_EQ(region_->intelligenceFacilitiesToday, 3u);
        EXPECT_EQ(region_->foreignCostBases[2], cost);
    }
    {
        SCOPED_TRACE("no team: one is made");
        // Another hex and another slot, so the team from the first block cannot be taken for this
        // facility's.
        Unit& signals = *PlaceFacility(3, 3, kSignals, 4);
        signals.garrisonCount[0] = 1;
        Step(signals);
        ASSERT_EQ(services_.made.size(), 1u);
        EXPECT_EQ(services_.calls.back(), "build 349 for 1 at 3,3");
        const Unit& team = *services_.made[0];
        // A new team starts with just the missing part, 3 - 1 = 2, while the facility's own count
        // still goes to the full 3.
        EXPECT_EQ(team.strength, 2.0f);
        EXPECT_EQ(team.targetSize, 2.0f);
        // The new team takes the facility's slot, so that a later day can find it and top it up
        // instead of building another.
        EXPECT_EQ(team.facilitySlot, 4u);
        EXPECT_EQ(signals.garrisonCount[0], 3u);
    }
}

TEST_F(FacilityStepTest, TheRegionBuildsAMissingGarrisonTeamOnTheFacilitysHex) {
    // Class 349 has to lie below the class count for the region's own building to accept it.
    sim().unitClassCount = 350;
    Class(349).kind = 0;
    services_.realBuild = true;
    Unit& signals = *PlaceFacility(3, 3, kSignals, 4);
    signals.garrisonCount[0] = 1;
    Step(signals);
    Unit* team = nullptr;
    // The real building puts the unit in the World's list and not in the recorder's, so it is
    // looked up there.
    for (Unit* unit : world_->units)
        if (unit->classId == 349) team = unit;
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->ownerSlot, 1);
    EXPECT_EQ(team->PackedPosition(), HexCoord(3, 3).Packed());
    EXPECT_TRUE(team->unitFlags & kUnitCovert);
    EXPECT_TRUE(IsActive(*team));
    // The team is ready at once: active, complete and already in a unit queue, with no
    // construction to wait for.
    EXPECT_FALSE(team->confirmedOrder.orderState & kOrderStateIncomplete);
    EXPECT_NE(QueueEntryOf(*world_, *team), nullptr);
    EXPECT_EQ(team->strength, 2.0f);
    EXPECT_EQ(team->targetSize, 2.0f);
    EXPECT_EQ(team->facilitySlot, 4u);
    EXPECT_EQ(signals.garrisonCount[0], 3u);
}

TEST_F(FacilityStepTest, ACityTakesTheClassOfItsSize) {
    world_->theatres[0].cityClassBase = kCityBase;
    const float thresholds[9] = {0.0f, 2.0f, 8.0f, 20.0f, 45.0f, 90.0f, 250.0f, 700.0f, 1500.0f};
    // Each tier is ten classes in a row. The first nine rise by population, and the tenth, with no
    // threshold, is the class of an independent region's capital.
    for (std::uint32_t tier = 0; tier < 3; ++tier) {
        for (std::uint32_t i = 0; i < 10; ++i) {
            UnitClass& c = Class(kCityBase + 10 * tier + i);
            c.classFlags = UnitClass::ClassFlag::facility;
            c.classFlags2 = UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;
            c.populationThreshold = i < 9 ? thresholds[i] : 0.0f;
        }
    }
    Region& master = AddRegion(2);
    // The tested city stands on (2, 2), so it is on the capital's hex in every case. Only parent 0
    // gives it the capital's class; under a master it is sized like any other city.
    region_->confirmedState.capitalx = 2;
    region_->confirmedState.capitaly = 2;
    struct Case {
        const char* what;
        float people;
        float techLevel;
        std::int16_t parent;
        std::uint32_t expected;
    } cases[] = {
        {"capital of a region of its own", 500.0f, 1.0f, 0, kCityBase + 9},
        {"capital under a master", 500.0f, 1.0f, 102, kCityBase + 0},
        {"a town", 10000.0f, 1.0f, 102, kCityBase + 2},
        {"the largest city", 2000000.0f, 1.0f, 102, kCityBase + 8},
        {"second tier", 10000.0f, 2.0f, 102, kCityBase + 12},
        {"beyond the last tier", 10000.0f, 5.0f, 102, kCityBase + 22},
    };
    (void)master;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        region_->parentregion = c.parent;
        world_->techEffects[1][17] = c.techLevel;
        population_ = c.people;
        // Starts in the middle of the first tier, so the cases make the class move down as well as
        // up.
        Unit& city = *PlaceFacility(2, 2, kCityBase + 5, kComplexSlot);
        Step(city);
        EXPECT_EQ(city.classId, c.expected);
        // The unit stores its class twice, and the step must change both.
        EXPECT_EQ(city.unitClass, c.expected);
    }
}

TEST_F(FacilityStepTest, ACityBelowItsTiersFirstThresholdKeepsTheTiersFirstClass) {
    world_->theatres[0].cityClassBase = kCityBase;
    for (std::uint32_t i = 0; i < 10; ++i) {
        Class(kCityBase + i).classFlags = UnitClass::ClassFlag::facility;
        Class(kCityBase + i).classFlags2 = UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;
        Class(kCityBase + i).populationThreshold = 5.0f + float(i);
    }
    // The class just below the tier is a facility but not a city, so a search going down must not
    // run on into it.
    Class(kCityBase - 1).classFlags = UnitClass::ClassFlag::facility;
    // 100 people are 0.1 thousand, below the first threshold of 5, so no class of the tier fits
    // and the first one is kept.
    population_ = 100.0f;
    Unit& city = *PlaceFacility(3, 3, kCityBase + 4, kComplexSlot);
    Step(city);
    EXPECT_EQ(city.classId, kCityBase);
}

// ---- Output ----

class FacilityOutputTest : public FacilityStepTest {
protected:
    void SetUp() override {
        FacilityStepTest::SetUp();
        WorldMarket& market = *world_->worldMarket;
        // Product 6, and product 7 below, both take product 3 as input. Product 7 has its recipe
        // here but gets an output in just one test, so the others see product 6 alone.
        market.products[6].wmnodeproduction = 2.0f;
        market.products[6].producefrom[3] = 0.5f;
        market.products[7].wmnodeproduction = 4.0f;
        market.products[7].producefrom[3] = 0.25f;
        // Bit 3 stands for product 3 and has to match the recipes above.
        Class(kProducer).inputMask = 1u << 3;
        Class(kProducer).outputTable.get()->values[6] = 10.0f;
        // What the hex can still yield of the product today. 100 is far above the facility's 10,
        // so there is no limit unless a test lowers it.
        remaining_[6] = 100.0f;
        remaining_[7] = 100.0f;
        unit_ = PlaceFacility(2, 2, kProducer);
        unit_->unitFlags |= kUnitProducingFacility;
    }

    // Product 6's need of input 3 for the day.
    float Need6() const { return 2.0f * 10.0f * 0.8f * 1.0f * 1.0f * 0.5f * 0.002739726f; }

    Unit* unit_ = nullptr;
};

TEST_F(FacilityOutputTest, OutputWithinTheHexDrawsItsInputs) {
    ProductRecord* p = region_->productRecords;
    Step(*unit_);
    const float n = Need6();
    // The need is 2 * 10 * 0.8 * 0.5 / 365, about 0.0219.
    EXPECT_EQ(p[6].inputNeed[3], n);
    EXPECT_EQ(p[3].extraDemandToday, n);
    EXPECT_EQ(p[6].capacityBase, 10.0f * 0.8f);
    EXPECT_EQ(p[6].outputBase, 10.0f * 0.8f * 1.0f);
    // The hex gives up the full 10, before the output factor of 0.8 that brings the capacity down
    // to 8.
    EXPECT_EQ(remaining_[6], 100.0f - 10.0f);
    // The draw is the need times the share of output the hex allowed, here 10 of 10.
    EXPECT_EQ(p[6].inputUse[3], 10.0f / 10.0f * n);
    EXPECT_EQ(p[3].extraUseToday, n);
    EXPECT_EQ(p[3].stock, 1000.0f - n);
    EXPECT_EQ(p[6].flags | p[3].flags, 0u);
}

TEST_F(FacilityOutputTest, TheHexLimitsOutputAndItsInputsAlike) {
    // The hex allows 4 of the 10. Capacity becomes 4 * 0.8 = 3.2, and the production level of 0.5
    // halves the output to 1.6 but leaves the capacity alone.
    remaining_[6] = 4.0f;
    region_->confirmedState.productSettings[6].productionLevel = 0.5f;
    Step(*unit_);
    ProductRecord* p = region_->productRecords;
    const float n = 2.0f * 10.0f * 0.8f * 0.5f * 1.0f * 0.5f * 0.002739726f;
    EXPECT_EQ(p[6].capacityBase, 4.0f * 0.8f);
    EXPECT_EQ(p[6].outputBase, 4.0f * 0.8f * 0.5f);
    EXPECT_EQ(remaining_[6], 0.0f);
    // The need is worked out for the full 10 and then cut to the share made, 4 / 10, so inputs are
    // not drawn for output the hex refused.
    EXPECT_EQ(p[6].inputUse[3], 4.0f / 10.0f * n);
}

TEST_F(FacilityOutputTest, AMissingInputStopsTheOutputAndMarksTheShortage) {
    ProductRecord* p = region_->productRecords;
    p[3].stock = 0.0f;
    Step(*unit_);
    EXPECT_EQ(p[6].capacityBase, 10.0f * 0.8f);  // the capacity stands
    EXPECT_EQ(p[6].outputBase, 0.0f);
    // With nothing made, the hex's allowance stays whole for whatever else draws on it that day.
    EXPECT_EQ(remaining_[6], 100.0f);
    EXPECT_EQ(p[3].stock, 0.0f);
    EXPECT_EQ(p[6].inputNeed[3], Need6());
    // The product that could not be made gets one bit and the input that ran out gets another, so
    // the two sides of a shortage can be told apart.
    EXPECT_EQ(p[6].flags, 0x1u);
    EXPECT_EQ(p[3].flags, 0x2u);
}

TEST_F(FacilityOutputTest, OutputIndependentOfTheHexIsNotLimitedByIt) {
    Class(kProducer).classFlags2 |= UnitClass::ClassFlag2::listed400;
    Class(kProducer).outputEffect = 40;
    world_->techEffects[1][40] = 1.5f;
    // Nothing is left on the hex, which would stop an ordinary producer. This class still makes 10
    // * 0.8 * 1.5 = 12.
    remaining_[6] = 0.0f;
    Step(*unit_);
    ProductRecord* p = region_->productRecords;
    const float o = 10.0f * 0.8f * 1.5f;
    EXPECT_EQ(p[6].capacityBase, o);
    EXPECT_EQ(p[6].outputBase, o * 1.0f);
    // The output effect of 1.5 raises the need for inputs as well, and the whole need is drawn
    // because the hex sets no share.
    const float n = 2.0f * 10.0f * 0.8f * 1.0f * 1.5f * 0.5f * 0.002739726f;
    EXPECT_EQ(p[6].inputUse[3], n);
    EXPECT_EQ(p[3].stock, 1000.0f - n);
}

TEST_F(FacilityOutputTest, EachInputIsDrawnOnceForAllProducts) {
    // Product 7 now needs 4 * 5 * 0.8 * 0.25 / 365, about 0.011, on top of product 6's 0.0219.
    // Both needs must be added up for product 3, and its stock must fall by their sum and no more.
    Class(kProducer).outputTable.get()->values[7] = 5.0f;
    Step(*unit_);
    ProductRecord* p = region_->productRecords;
    const float n6 = Need6();
    const float n7 = 4.0f * 5.0f * 0.8f * 1.0f * 1.0f * 0.25f * 0.002739726f;
    EXPECT_EQ(p[6].inputUse[3], n6);
    EXPECT_EQ(p[7].inputUse[3], n7);
    EXPECT_EQ(p[3].extraDemandToday, n6 + n7);
    EXPECT_EQ(p[3].extraUseToday, n6 + n7);
    EXPECT_EQ(p[3].stock, 1000.0f - n6 - n7);
}

TEST_F(FacilityOutputTest, NothingIsMadeOnAnUndevelopedHexOrWhileInactive) {
    At(2, 2).spreadLevel = 0;
    Step(*unit_);
    EXPECT_EQ(region_->productRecords[6].capacityBase, 0.0f);
    // The level is put back so that the second step can fail on the inactive state alone.
    At(2, 2).spreadLevel = 100;
    unit_->confirmedOrder.orderState = kOrderStateInactive;
    Step(*unit_);
    EXPECT_EQ(region_->productRecords[6].capacityBase, 0.0f);
}

// ---- The scan's walk over a hex's facilities ----

// A step that frees the facility after the one it is given, as a complex that falls takes its
// hex's other facilities with it.
class FreeingScanServices : public HexScanServices {
public:
    std::uint32_t InterfaceMode() override { return 2; }
    FacilityStepResult RunFacilityStep(const HexScanSite&, Unit& facility) override {
        stepped.push_back(facility.unitId);
        if (Unit* next = facility.nextOnHex.get(); next && next->unitId == victim) {
            // The chain is joined around the victim before its record is freed, since its own link
            // cannot be read afterwards.
            facility.nextOnHex = next->nextOnHex;
            DeleteRecord(next);
        }
        return {};
    }
    void RunLinkStep(const HexScanSite&, int) override {}

    std::uint32_t victim = 0;
    std::vector<std::uint32_t> stepped;
};

TEST_F(FacilityStepTest, TheScanGoesOnPastAFacilityFreedByTheStepBeforeIt) {
    // The chain runs in id order: 1, 2, 3.
    Unit* third = PlaceFacility(2, 2, kFactory);
    // Place puts each unit at the head, so placing them in the order 3, 2, 1 gives the chain 1, 2,
    // 3.
    Unit* second = PlaceFacility(2, 2, kFactory);
    Unit* first = PlaceFacility(2, 2, kFactory);
    first->unitId = 1;
    second->unitId = 2;
    third->unitId = 3;
    // The second facility was placed second and so sits at index 1. It has to leave the list
    // before the scan, or TearDown would delete it again.
    units_.erase(units_.begin() + 1);  // the step frees the second
    FreeingScanServices scan;
    scan.victim = 2;
    {
        ScopedHexScanServices installed(scan);
        sim().DailyHexScan();
    }
    // Facility 2 is freed during the step of facility 1. A scan that had read its successor before
    // that step would go on into the freed record; it must read the link afterwards and reach 3.
    EXPECT_EQ(scan.stepped, (std::vector<std::uint32_t>{1, 3}));
}

}  // namespace
}  // namespace vt
