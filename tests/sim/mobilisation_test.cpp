// Mobilisation for war on a small world: when a region mobilises at all, which of the units waiting
// in its deployment carrier are set down and where, how its missiles are shared out, which enemies
// it declares on and mobilises, how their cities are ranked and who strikes them. The unit code it
// calls is recorded through the mobilisation services; loading and launching do just enough to the
// records for the rules that read them.
#include "sim/mobilisation.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;
// Numbers come out in decimal, so a unit id written in hex in a test appears changed in the
// recorded lines: 0x01800005 reads 25165829.
std::string Str(std::uint32_t v) { return std::to_string(v); }

// These ids index the world's unitClasses table. SetUp gives the classes the few traits the rules
// read; class 0 is left for the carriers.
constexpr std::uint32_t kArmyClass = 1;
constexpr std::uint32_t kAirClass = 2;
constexpr std::uint32_t kNavyClass = 3;
constexpr std::uint32_t kShipMissileClass = 4;  // rides on naval units
constexpr std::uint32_t kSiloMissileClass = 5;  // rides on launch facilities
constexpr std::uint32_t kAirMissileClass = 6;   // rides on aircraft
constexpr std::uint32_t kLauncherClass = 7;     // a launch facility
constexpr std::uint32_t kCityClass = 8;         // a city complex (kind 0)
constexpr std::uint32_t kDepotClass = 9;        // a base of role 2 (kind 10, -50)
constexpr std::uint32_t kWorksClass = 10;       // a complex of kind 3 (-25)

// Turns the service calls it records into lines of text in one list, so a test can check order and
// arguments together. The first word of a line is its kind, which the fixture's Calls filters on;
// changing the wording of a line here means changing the expected lines in the tests.
class RecordingServices : public MobilisationServices, public AreaNews {
public:
    void PlaySound(std::int32_t sound) override { calls.push_back("sound " + Str(std::uint32_t(sound))); }
    // Adds the target to the at-war set of the declaring region only, in the one state the pass
    // works on. The other side is at war only after its own declaration, which is why the tests
    // expect lines such as "war 1 pending 2" and "war 2 pending 1" separately.
    void DeclareWar(Region& region, bool confirmed, std::uint8_t target) override {
        calls.push_back("war " + Str(region.slotIndex) + (confirmed ? " confirmed " : " pending ") + Str(target));
        (confirmed ? region.confirmedState : region.pendingState).atWarSet.Add(target);
    }
    // Takes the cargo out of the chain as the unit code does: its next link and carrier go.
    void UnloadCargoUnit(Unit& carrier, Unit& cargo) override {
        // The hex is read from the cargo's confirmed order, so the caller must have written the
        // deployment hex there before unloading.
        calls.push_back("unload " + Str(cargo.unitId) + " to " + Hex(cargo.confirmedOrder.targetHex));
        // firstCarried is both the head of a carrier's cargo and the link from one waiting unit to
        // the next. Walking the address of the link lets the first and a later unit be removed
        // alike: with 10, 99, 11 aboard, unloading 10 makes the carrier point at 99.
        UnitHandle* link = &carrier.firstCarried;
        while (!link->IsNone() && link->get() != &cargo) link = &link->get()->firstCarried;
        // The rest of the chain is joined up before the cargo's own link is cleared below; the
        // other way round, the units behind it would be lost. A cargo not found in the chain
        // leaves the carrier as it was.
        if (!link->IsNone()) *link = cargo.firstCarried;
        // From here the field is free to hold the unit's own cargo. Missiles must therefore board
        // after the unit has been unloaded, or this line would drop them.
        cargo.firstCarried = UnitHandle::None();
        cargo.carrier = UnitHandle::None();
    }
    void ResetOrders(Unit& unit) override { calls.push_back("reset " + Str(unit.unitId)); }
    // One piece of the stack boards a transport with room, as a new stack aboard or onto the one
    // already there; a stack below one missile is emptied.
    void Loadinto(Unit& missile, Unit& transport) override {
        // The caller's side of the bargain: before an offer it marks the stack's confirmed order
        // with the top mission flag and a count of one. EXPECT reports a breach but lets the
        // loading go on.
        EXPECT_TRUE(missile.confirmedOrder.missionFlags & 0x80000000u);
        EXPECT_EQ(missile.confirmedOrder.missionCount, 1);
        // An offer from an empty or fractional stack records nothing, so surplus offers in a sweep
        // leave no line for the tests to account for.
        if (missile.strength < 1.0f) {
            missile.strength = 0.0f;
            return;
        }
        // A transport that the test gave no room gets an entry of 0 from the map and refuses, so
        // missiles board only units listed in room.
        if (room[&transport] <= 0) return;
        --room[&transport];
        missile.strength -= 1.0f;
        calls.push_back("load " + Str(missile.unitId) + " into " + Str(transport.unitId));
        Unit* piece = transport.firstCarried.get();
        if (!piece) {
            // The new record belongs to made, not to the fixture's units_, and TearDown deletes
            // both lists. The size is read after the insertion, so the first piece is 901, clear
            // of the ids the tests pick.
            piece = made.emplace_back(NewRecord<Unit>());
            piece->unitId = 900 + std::uint32_t(made.size());
            piece->classId = missile.classId;
            piece->unitClass = missile.unitClass;
            piece->unitFlags = kUnitMissile;
            piece->carrier = transport.Handle();
            transport.firstCarried = piece->Handle();
        }
        // One missile moves for each recorded load: what left the stack above is added here, and a
        // test can check that the totals agree.
        piece->strength += 1.0f;
    }
    // The target is taken from the mission parameter of the carrier's order, not from the missile,
    // so the launcher must be aimed before the call. Without a carrier or a target the line ends
    // "at 0". The attempt is recorded even when launches is false; then nothing is spent and 0 is
    // returned.
    std::int32_t LaunchSortie(Unit& missile) override {
        const Unit* carrier = missile.carrier.get();
        const Unit* target = carrier ? carrier->confirmedOrder.missionParameter.get() : nullptr;
        calls.push_back("launch " + Str(missile.unitId) + " at " + Str(target ? target->unitId : 0));
        if (!launches) return 0;
        missile.strength -= 1.0f;
        return 1;
    }
    void SetMoveOrder(Unit& unit, std::uint32_t hex) override {
        calls.push_back("move " + Str(unit.unitId) + " to " + Hex(hex));
    }
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t templateId, std::uint32_t p1, std::uint32_t,
                std::uint32_t, std::uint32_t) override {
        calls.push_back("news " + Str(templateId) + " to " + Str(recipient.slotIndex) + " about " + Str(subject) +
                        ": " + Str(p1));
    }
    // Only the template for allies and the first two parameters are recorded. A self template of 0
    // is written "to all but", meaning the subject itself gets no message; otherwise the line says
    // "to all about".
    void PostedToAll(Region& subject, std::uint32_t self, std::uint32_t allied, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t, std::uint32_t) override {
        calls.push_back("news " + Str(allied) + (self == 0 ? " to all but " : " to all about ") +
                        Str(subject.slotIndex) + ": " + Str(p1) + " " + Str(p2));
    }

    // A packed hex holds x in the low 16 bits and y in the high 16, so 5 | 193 << 16 prints as
    // "5,193".
    static std::string Hex(std::uint32_t packed) { return Str(packed & 0xFFFF) + "," + Str(packed >> 16); }

    Lines calls;
    // Missiles each transport can still take. Loadinto counts it down, so a test that mobilises
    // repeatedly must fill it again.
    std::map<const Unit*, int> room;
    std::vector<Unit*> made;
    // Set to false to make launches fail, which leaves the missiles aboard.
    bool launches = true;
};

// A 16 x 300 map that wraps east-west. Region 1 (id 101) mobilises against region 2; region 3 is
// a third region. Every region has its deployment carrier. Minute 1000; region 2 is the local one.
class MobilisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Measured before the world exists, so the check in TearDown also covers the records the
        // world itself allocates.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        world_->mapHeader.flags |= kMapWrapsEastWest;
        // The minute goes into the deployment hash, so the hexes expected for ships and aircraft
        // hold for this value only.
        world_->simulation.minute = 1000;
        world_->simulation.localSlot = 2;
        world_->simulation.unitClassCount = 20;
        for (int slot = 1; slot <= 3; ++slot) AddRegion(slot);
        r_ = world_->regionsBySlot[1];
        // The target is set in both states because the pending and the confirmed pass are both
        // run.
        r_->confirmedState.warTarget = 2;
        r_->pendingState.warTarget = 2;
        // Land units without a home hex are set down at the capital, hence the "3,7" in the
        // expected unload lines.
        r_->confirmedState.SetPackedCapital(3 | 7 << 16);

        Class(kArmyClass).category = 0;
        Class(kAirClass).category = 1;
        Class(kNavyClass).category = 2;
        for (std::uint32_t c : {kArmyClass, kAirClass, kNavyClass}) Class(c).missileFuel = 2.5f;
        // For missiles that ride on units, the mask bit is 1 shifted by the carrier's category: 1
        // << 2 = 0x4 for naval units and 1 << 1 = 0x2 for aircraft. Launch facilities have bit 4,
        // 0x10. Waiting also takes a nonzero mask as the sign of a missile class.
        Class(kShipMissileClass).carrierMask = 0x4;
        Class(kSiloMissileClass).carrierMask = 0x10;
        Class(kAirMissileClass).carrierMask = 0x2;
        UnitClass& launcher = Class(kLauncherClass);
        launcher.cargoCapacity = 4;
        launcher.classFlags2 = UnitClass::ClassFlag2::base;
        launcher.facilityRole = UnitClass::kRoleLaunch;
        Class(kCityClass).classFlags2 = UnitClass::ClassFlag2::complex;
        Class(kDepotClass).classFlags2 = UnitClass::ClassFlag2::base;
        Class(kDepotClass).facilityRole = 2;
        Class(kWorksClass).classFlags2 = UnitClass::ClassFlag2::complex;
        Class(kWorksClass).complexKinds = 0x4;
    }
    void TearDown() override {
        // The units, the pieces made while loading and then the world must all be gone before the
        // heap is compared. A record stands in just one of the two lists, so it is deleted once.
        for (Unit* unit : units_) DeleteRecord(unit);
        for (Unit* unit : services_.made) DeleteRecord(unit);
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    static constexpr int kWidth = 16;
    static constexpr int kHeight = 300;

    UnitClass& Class(std::uint32_t id) { return world_->unitClasses[id]; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    void AddRegion(int slot) {
        Region* r = PlaceRegion(*world_, slot);
        r->regionType = kRegionComputer;
        r->regionId = std::uint16_t(100 + slot);
        world_->activeRegions.Add(slot);
        // The count is kept at the highest slot in use, since slots start at 1.
        world_->simulation.regionCount = std::max(world_->simulation.regionCount, slot);
        // The region's deployment carrier, with id 501 for slot 1 and so on. It starts empty;
        // Waiting fills it.
        Unit* anchor = NewUnit(0, slot, 500 + std::uint32_t(slot));
        anchor->unitFlags2 = kUnitAnchor;
        world_->anchorUnits[slot] = anchor;
    }

    Unit* NewUnit(std::uint32_t unitClass, int owner, std::uint32_t id) {
        Unit* unit = NewRecord<Unit>();
        // Registered at once, so a test may drop a unit from a chain or a queue without leaking
        // it.
        units_.push_back(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = id;
        // One missile, if the unit is a missile stack, unless the test sets another strength.
        unit->strength = 1.0f;
        return unit;
    }

    // A unit waiting in the region's carrier, after those already there.
    Unit* Waiting(std::uint32_t unitClass, std::uint32_t id, int slot = 1) {
        Unit* unit = NewUnit(unitClass, slot, id);
        const UnitClass& c = Class(unitClass);
        unit->queueIndex = c.category;
        unit->movementType = c.category == 1 ? kAirMovement : c.category == 2 ? kSeaMovement : kLandMovement;
        if (c.carrierMask) unit->unitFlags = kUnitMissile;
        Unit* carrier = world_->anchorUnits[slot];
        // Appends at the tail, so the chain keeps the order in which the test creates the units.
        // The rules for picking units and sharing missiles depend on that order.
        UnitHandle* link = &carrier->firstCarried;
        while (!link->IsNone()) link = &link->get()->firstCarried;
        *link = unit->Handle();
        unit->carrier = carrier->Handle();
        return unit;
    }

    // A facility of the region at the hex, in its active queue (4, or 5 for a city).
    Unit* Facility(std::uint32_t unitClass, std::uint32_t id, int slot, int x, int y, int queue) {
        Unit* unit = NewUnit(unitClass, slot, id);
        unit->unitFlags = kUnitFacility;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->facilitySlot = queue == kComplexQueue ? kComplexSlot : 0;
        // Hexes are stored row by row: (5,5) on the 16-wide map is entry 85. The former head must
        // be linked behind the unit before the unit takes its place, or the facilities already on
        // the hex would be cut off.
        Ref<Unit>& head = world_->hexUnitHeads[y * kWidth + x];
        unit->nextOnHex = UnitHandle::Of(head.get());
        head = unit;
        world_->QueueUnit(UnitQueueSet::kActive, slot, queue, *unit);
        return unit;
    }

    // A missile stack aboard a unit.
    Unit* Aboard(Unit& carrier, std::uint32_t unitClass, std::uint32_t id, float strength) {
        Unit* missile = NewUnit(unitClass, carrier.ownerSlot, id);
        missile->unitFlags = kUnitMissile;
        missile->strength = strength;
        missile->carrier = carrier.Handle();
        // Goes in front of whatever is already aboard, unlike Waiting, which adds at the end.
        missile->firstCarried = carrier.firstCarried;
        carrier.firstCarried = missile->Handle();
        return missile;
    }

    // Runs the pending pass and then the confirmed one, with the recorder standing in for the unit
    // code and the news and with the game's floating-point mode set. Regions that mobilise in turn
    // do so inside these two calls, so their lines land in the same list.
    void Mobilize(int slot = 1) {
        ScopedGameFloatingPointMode fp;
        ScopedMobilisationServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        R(slot).MobilizeForWar(false, 0);
        R(slot).MobilizeForWar(true, 0);
    }
    // The calls of one kind ("unload", "load", ...), in order.
    Lines Calls(const std::string& kind) const {
        // The space after the kind makes the whole first word match, and rfind from position 0
        // tests only the start of the line.
        Lines out;
        for (const std::string& line : services_.calls)
            if (line.rfind(kind + " ", 0) == 0) out.push_back(line);
        return out;
    }

    std::unique_ptr<World> world_;
    Region* r_ = nullptr;
    RecordingServices services_;
    std::vector<Unit*> units_;
    std::size_t heapAtStart_ = 0;
};

TEST_F(MobilisationTest, NothingHappensWithoutACarrierOrACause) {
    // One way of lacking a carrier or a cause per row. In the last row the flag asks for enemies,
    // but slot 4 holds no region.
    struct Case {
        const char* what;
        bool carrier;
        std::uint8_t target;
        std::uint32_t flags;
        int atWarWith;  // 0 none
    };
    const Case cases[] = {
        {"no carrier, with a target", false, 2, 0, 0},
        {"no target, enemies not asked for", true, 0, 0, 2},
        {"no target, at war with nobody active", true, 0, kStateMobiliseAgainstEnemies, 4},
    };
    // Kept aside because the first row clears the region's pointer and the later rows need it
    // back.
    Unit* const carrier = world_->anchorUnits[1];
    // Something to deploy, so a mobilisation that wrongly went ahead would show as an unload.
    Waiting(kArmyClass, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_->anchorUnits[1] = c.carrier ? carrier : nullptr;
        // Both states are rewritten for each row so that nothing carries over from the one before.
        for (RegionState* s : {&r_->confirmedState, &r_->pendingState}) {
            s->warTarget = c.target;
            s->stateFlags = c.flags;
            s->atWarSet.Clear();
            if (c.atWarWith) s->atWarSet.Add(c.atWarWith);
        }
        Mobilize();
        EXPECT_TRUE(services_.calls.empty());
        // The request flags must outlast a refused mobilisation; one that goes through ends with
        // them at 0.
        EXPECT_EQ(r_->confirmedState.stateFlags, c.flags);
        EXPECT_EQ(r_->pendingState.policyFlags, 0u);
        EXPECT_EQ(r_->aiFlags, 0u);
    }
}

TEST_F(MobilisationTest, BothPassesSetTheWarFootingAndDeclareWarOnTheTarget) {
    // The services are installed by hand instead of through Mobilize so the state can be examined
    // between the two passes.
    ScopedMobilisationServices scoped(services_);
    ScopedNewsServices scopedNews(services_);
    r_->MobilizeForWar(false, 0);
    // The pending pass declares war in its own state only: no sound, no news and no answer from
    // the target yet.
    EXPECT_EQ(services_.calls, (Lines{"war 1 pending 2"}));
    EXPECT_EQ(r_->pendingState.stateFlags, kStateMobilising) << "kept until the minute";
    EXPECT_EQ(r_->pendingState.policyFlags, kPolicyWarFooting);
    EXPECT_EQ(r_->pendingState.mobilisationLevel, 3);
    // The pending pass raises its own level from 0 to 3 and leaves the confirmed one alone,
    // whereas the mobilised flag on the region is already set.
    EXPECT_EQ(r_->confirmedState.mobilisationLevel, 0);
    EXPECT_EQ(r_->aiFlags, kRegionMobilised);

    services_.calls.clear();
    r_->MobilizeForWar(true, 0);
    // The target's two passes both run inside the attacker's confirmed pass, after the attacker's
    // news. The chain ends there: region 1 is not mobilised a second time by region 2's
    // declaration.
    EXPECT_EQ(services_.calls, (Lines{"war 1 confirmed 2", "sound 47", "news 909 to all about 1: 1 2",
                                      "war 2 pending 1", "war 2 confirmed 1", "news 909 to all about 2: 2 1"}))
        << "the target mobilises in turn, without a sound of its own";
    EXPECT_EQ(r_->confirmedState.policyFlags, kPolicyWarFooting);
    EXPECT_EQ(r_->confirmedState.stateFlags, 0u);
    EXPECT_EQ(r_->pendingState.stateFlags, 0u);
    EXPECT_EQ(R(2).confirmedState.warTarget, 1) << "the target mobilises against its attacker";
    EXPECT_EQ(R(2).confirmedState.policyFlags, kPolicyWarFooting);
}

// A sphere leader hears of every mobilisation of others; nested ones are news to all but the
// mobilising region.
TEST_F(MobilisationTest, ASphereLeaderIsToldApart) {
    // Region 2 is both leader and target. It is told once, of region 1's mobilisation and not of
    // its own, and the general news now leaves out the mobilising region, where without a leader
    // it read "to all about".
    R(2).regionFlags |= kRegionSphereLeader;
    Mobilize();
    EXPECT_EQ(Calls("news"), (Lines{"news 910 to 2 about 2: 1", "news 909 to all but 1: 1 2",
                                    "news 909 to all but 2: 2 1"}));
}

// Level 1 deploys the first two of every four units that are not missiles, wherever the missiles
// stand in the chain; the walk's count goes on over the launch facilities.
TEST_F(MobilisationTest, TheLevelPicksUnitsOfEveryFourAndTheLaunchFacilitiesAfterThem) {
    // The launcher takes the next number after the waiting units. After 6 or 7 units that is 6 or
    // 7, with remainder 2 or 3 by 4, so it stays out; after 4 or 5 the remainder is 0 or 1 and it
    // joins.
    struct Case {
        int units;
        bool launcherJoins;
    };
    // A level already set is kept, unlike a level of 0, which mobilisation raises to 3. It is set
    // once here and holds through all the cases.
    r_->confirmedState.mobilisationLevel = 1;
    r_->pendingState.mobilisationLevel = 1;
    Unit* launcher = Facility(kLauncherClass, 70, 1, 5, 5, kFacilityQueue);
    Unit* carrier = world_->anchorUnits[1];
    for (const Case c : {Case{6, false}, Case{7, false}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE(testing::Message() << c.units << " units");
        services_.calls.clear();
        services_.room[launcher] = 1;
        // Only the chain is dropped; the units of the previous case stay in units_ until TearDown.
        carrier->firstCarried = UnitHandle::None();
        for (int i = 0; i < c.units; ++i) {
            // The missile goes in behind unit 10. If it were counted, unit 11 would be third of
            // its four and stay aboard; the expected lines have it unloaded.
            if (i == 1) Waiting(kSiloMissileClass, 99)->strength = 1.0f;
            Waiting(kArmyClass, 10 + std::uint32_t(i));
        }
        Mobilize();
        Lines expected;
        for (int i = 0; i < c.units; ++i)
            if (i % 4 < 2) expected.push_back("unload " + Str(10 + std::uint32_t(i)) + " to 3,7");
        EXPECT_EQ(Calls("unload"), expected);
        EXPECT_EQ(Calls("reset").size(), expected.size());
        EXPECT_EQ(Calls("load"), c.launcherJoins ? Lines{"load 99 into 70"} : Lines{});
        // The stack keeps its place in the carrier even in the cases where its one missile has
        // boarded the launcher.
        EXPECT_EQ(carrier->firstCarried.get()->unitId, 99u) << "the missile waits on";
    }
}

TEST_F(MobilisationTest, ADeployedUnitLeavesWithFuelAndItsDeploymentHex) {
    // At minute 1000 this id hashes to 92309693, and for a ship of this region that gives hex
    // 5,193.
    Unit* ship = Waiting(kNavyClass, 0x01800005);
    ship->strength = 2.0f;
    Mobilize();
    EXPECT_EQ(ship->fuel, 20.0f);
    EXPECT_EQ(ship->confirmedOrder.targetHex, 5u | 193u << 16);
    EXPECT_EQ(Calls("unload"), (Lines{"unload 25165829 to 5,193"}));
}

// Each stack is offered twice over to the units that may carry it; each offer boards one missile.
TEST_F(MobilisationTest, AMissileStackIsSharedOverTwoSweeps) {
    Unit* first = Waiting(kNavyClass, 20);
    Unit* stack = Waiting(kShipMissileClass, 30);
    Unit* second = Waiting(kNavyClass, 21);
    Waiting(kArmyClass, 22);
    // Three missiles for two ships: the first sweep gives one to 20 and one to 21, the second
    // gives the last to 20 and leaves nothing for 21. Room for five each means that the stack is
    // the limit, not the ships.
    stack->strength = 3.0f;
    services_.room[first] = 5;
    services_.room[second] = 5;
    Mobilize();
    EXPECT_EQ(Calls("load"), (Lines{"load 30 into 20", "load 30 into 21", "load 30 into 20"}));
    EXPECT_EQ(stack->strength, 0.0f);
    EXPECT_EQ(first->firstCarried.get()->strength, 2.0f);
    EXPECT_EQ(second->firstCarried.get()->strength, 1.0f);
}

TEST_F(MobilisationTest, TheTargetsAlliesAreDeclaredOnBeforeTheyMobilise) {
    for (RegionState* s : {&r_->confirmedState, &r_->pendingState}) s->stateFlags = kStateMobiliseAgainstAllies;
    // The ally is entered only in the target's confirmed state, and that is enough for region 1 to
    // find it.
    R(2).confirmedState.alliedSet.Add(3);
    Mobilize();
    const Lines wars = Calls("war");
    // Region 2 is dealt with completely, its own declarations included, before region 1 turns to
    // region 3. War on region 3 is declared in both states before region 3 answers.
    EXPECT_EQ(wars, (Lines{"war 1 pending 2", "war 1 confirmed 2", "war 2 pending 1", "war 2 confirmed 1",
                           "war 1 pending 3", "war 1 confirmed 3", "war 3 pending 1", "war 3 confirmed 1"}));
    EXPECT_EQ(R(3).confirmedState.warTarget, 1);
    EXPECT_EQ(R(3).pendingState.warTarget, 1);
}

TEST_F(MobilisationTest, EnemiesAtWarAreMobilisedOnlyWhenAskedFor) {
    r_->confirmedState.atWarSet.Add(3);
    R(3).confirmedState.atWarSet.Add(1);
    Mobilize();
    EXPECT_EQ(R(3).confirmedState.warTarget, 0);
    // The first mobilisation does not bar a second. The flag is set afresh here because a
    // completed mobilisation clears the state flags.
    for (RegionState* s : {&r_->confirmedState, &r_->pendingState}) s->stateFlags = kStateMobiliseAgainstEnemies;
    Mobilize();
    EXPECT_EQ(R(3).confirmedState.warTarget, 1);
}

// The best target is the hex whose facilities weigh least; a defunct enemy is not mobilised but
// its cities are struck all the same.
TEST_F(MobilisationTest, CitiesAreStruckInOrderOfTheirHexesWeights) {
    R(2).regionType = kRegionDefunct;
    // Both hexes hold a city, so the other facility decides: the depot's -50 puts 6,3 below 2,2
    // with its -25, and city 42 is struck before city 40.
    Facility(kCityClass, 40, 2, 2, 2, kComplexQueue);
    Facility(kWorksClass, 41, 2, 2, 2, kFacilityQueue);
    Facility(kCityClass, 42, 2, 6, 3, kComplexQueue);
    Facility(kDepotClass, 43, 2, 6, 3, kFacilityQueue);
    Unit* launcher = Facility(kLauncherClass, 70, 1, 5, 5, kFacilityQueue);
    // Five missiles for two cities, so the stock does not limit the strikes: the two launches show
    // that one is spent on each city.
    Aboard(*launcher, kSiloMissileClass, 71, 5.0f);
    Mobilize();
    EXPECT_EQ(Calls("launch"), (Lines{"launch 71 at 42", "launch 71 at 40"}));
    EXPECT_EQ(R(2).confirmedState.warTarget, 0);
    EXPECT_EQ(R(2).confirmedState.policyFlags, 0u);
}

// An aircraft sent at a city is spent for the strikes: the air group does not start again.
TEST_F(MobilisationTest, OnlyAnArmedAircraftIsSentAtACity) {
    Facility(kCityClass, 40, 2, 2, 2, kComplexQueue);
    Facility(kCityClass, 41, 2, 9, 9, kComplexQueue);
    Waiting(kAirClass, 20);
    Unit* armed = Waiting(kAirClass, 21);
    Waiting(kAirMissileClass, 30)->strength = 1.0f;
    // Aircraft 20 stands earlier in the chain but has no room, so the single missile boards 21 and
    // only 21 is armed.
    services_.room[armed] = 1;
    // With launches failing, the missile stays aboard, and the order to fly at the city is what
    // remains to check.
    services_.launches = false;
    Mobilize();
    EXPECT_EQ(Calls("load"), (Lines{"load 30 into 21"}));
    // A single move: 21 is used up by city 40 and 20 carries nothing, so nobody is sent at city
    // 41.
    EXPECT_EQ(Calls("move"), (Lines{"move 21 to 2,2"}));
    EXPECT_EQ(armed->confirmedOrder.missionParameter.get()->unitId, 40u);
    EXPECT_EQ(armed->confirmedOrder.orderWord & 0x200, 0x200u);
    EXPECT_EQ(armed->unitFlags2 & 0x800, 0x800u);
}

// ---- The deployment hex ----

TEST(DeploymentHashTest, IsTheProductWrappedToSigned32Bits) {
    // All three values fit (7 * minute + 1) * unit id. For minute 1000, 7001 * 25165829 =
    // 176185968829, which leaves 92309693 after taking off 41 times 2^32. For minute 306, 2143 *
    // 25165829 leaves 2390763995, above the signed maximum, so it becomes -1904203301.
    EXPECT_EQ(DeploymentHash(1000, 0x01800005), 92309693);
    EXPECT_EQ(DeploymentHash(306, 0x01800005), -1904203301);
    EXPECT_EQ(DeploymentHash(0, 5), 5);
}

// Calls DeploymentHex directly, with no mobilisation. With these minutes the multiplier in the
// hash is 7001 or 2143, both odd, so the hash is odd just when the unit id is; at minute 305 it is
// 2136 and the hash is even.
TEST_F(MobilisationTest, DeploymentHexesFollowTheHashWithItsSign) {
    struct Case {
        const char* what;
        std::uint16_t regionId;
        std::uint8_t movement;
        std::uint32_t minute;
        std::uint32_t unitId;
        bool wraps;
        std::uint32_t expected;
        // 0 means no home hex. An expected value of 0 likewise stands for no hex on the map, as
        // when the place lies beyond an edge that does not wrap.
        std::uint32_t home = 0;
        // A home is used only if both this and access hold. The rows that lack one of them fall
        // back to the capital at 3,7.
        bool enterable = false;  // the hexes take the unit's movement class
        bool access = false;     // the region's units may use nobody's ground
    };
    auto P = [](std::uint32_t x, std::uint32_t y) { return x | y << 16; };
    const Case cases[] = {
        {"ship, odd hash", 101, kSeaMovement, 1000, 0x01800005, true, P(5, 193)},
        {"ship, negative odd hash", 101, kSeaMovement, 306, 0x01800005, true, P(3, 39)},
        {"ship of the western region, even hash", 889, kSeaMovement, 1000, 0x01800006, true, P(14, 144)},
        {"ship of the eastern region, odd hash", 2989, kSeaMovement, 1000, 0x01800007, true, P(1, 155)},
        {"aircraft of the western region, west of the seam", 889, kAirMovement, 305, 0x01800005, true, P(2, 4)},
        {"the same on a map that does not wrap", 889, kAirMovement, 305, 0x01800005, false, 0},
        {"aircraft of the western region, north of the map", 889, kAirMovement, 306, 0x01800006, true, 0},
        {"land unit without a home: the capital", 101, kLandMovement, 1000, 5, true, P(3, 7)},
        {"land unit at home", 101, kLandMovement, 1000, 5, true, P(4, 5), P(4, 5), true, true},
        {"land unit whose home it may not use", 101, kLandMovement, 1000, 5, true, P(3, 7), P(4, 5), true, false},
        {"land unit whose home it cannot stand on", 101, kLandMovement, 1000, 5, true, P(3, 7), P(4, 5), false, true},
        {"aircraft scattered round its home", 101, kAirMovement, 1000, 0x01800005, true, P(3, 105), P(8, 100), true,
         true},
        {"aircraft that may not land there: the capital", 101, kAirMovement, 1000, 0x01800005, true, P(3, 7),
         P(8, 100), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r_->regionId = c.regionId;
        world_->simulation.minute = c.minute;
        // The flags are replaced outright, so the wrapping set in SetUp does not linger in the row
        // without it.
        world_->mapHeader.flags = c.wraps ? std::uint32_t(kMapWrapsEastWest) : 0u;
        world_->terrainTypes[0].classValues[0] = c.enterable ? 10 : 0;
        for (SlotSet& mask : r_->accessMasks) mask.Clear();
        // Land units look in the first mask and aircraft in the second; slot 0 in a mask stands
        // for ground that nobody owns.
        if (c.access) r_->accessMasks[c.movement == kAirMovement ? 1 : 0].Add(0);
        // The class is the army's in every row and only the movement type varies, so the rule must
        // go by the unit's movement type and not by its class.
        Unit* unit = NewUnit(kArmyClass, 1, c.unitId);
        unit->movementType = c.movement;
        unit->confirmedOrder.homeHex = c.home;
        EXPECT_EQ(DeploymentHex(*world_, *r_, *unit), c.expected);
    }
}

TEST(StrikeTargetKindTest, FollowsTheFacilitysClass) {
    using F2 = UnitClass::ClassFlag2;
    // The rows are filled by position, so the order of these fields must match the columns below.
    struct Case {
        std::uint32_t flags2;
        std::uint8_t complexKinds, role, garrison, aircraft;
        std::uint16_t sensor;
        int kind;
    };
    // For a complex the highest kind bit wins: 0x7 gives 3, 0x3 gives 2 and 0x1 gives 1. For a
    // base, roles 1 to 4 give 9 to 12; role 9 is not among them, so that row falls through to its
    // sensor and gives 15.
    const Case cases[] = {
        {F2::complex, 0x7, 0, 0, 0, 0, 3},    {F2::complex, 0x3, 0, 0, 0, 0, 2},
        {F2::complex, 0x1, 0, 0, 0, 0, 1},    {F2::complex, 0x0, 0, 0, 0, 0, 0},
        {F2::city, 0, 0, 0, 0, 0, 1},         {F2::industrial, 0, 0, 0, 0, 0, 5},
        {F2::base, 0, 1, 0, 0, 0, 9},         {F2::base, 0, 2, 0, 0, 0, 10},
        {F2::base, 0, 3, 0, 0, 0, 11},        {F2::base, 0, 4, 0, 0, 0, 12},
        {F2::base, 0, 0, 3, 0, 0, 8},         {F2::base, 0, 0, 0, 2, 0, 7},
        {F2::base, 0, 0, 0, 0, 0, 13},        {F2::base, 0, 0, 0, 0, 7, 15},
        {F2::base, 0, 9, 0, 0, 7, 15},        {F2::linear100, 0, 0, 0, 0, 0, 14},
        {0, 0x1, 0, 0, 0, 0, 6},              {0, 0, 0, 0, 0, 0, 4},
        {0, 0x2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Value initialisation zeroes the fields a row does not set, so no leftover trait can sway
        // the kind.
        UnitClass uc{};
        uc.classFlags2 = c.flags2;
        uc.complexKinds = c.complexKinds;
        uc.facilityRole = c.role;
        uc.garrisonSize = c.garrison;
        uc.aircraftCapacity = c.aircraft;
        uc.sensors[0] = c.sensor;
        EXPECT_EQ(StrikeTargetKind(uc), c.kind) << "flags " << c.flags2 << " kinds " << int(c.complexKinds)
                                                << " role " << int(c.role);
    }
}

}  // namespace
}  // namespace vt
