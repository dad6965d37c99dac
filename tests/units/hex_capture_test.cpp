// A hex changes hands: the capture with its alerts, spread, loot and news; the facilities, people
// and links that pass with it; the reserve units kept there; the passage bits of its units.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "sim/region_lifecycle.h"
#include "support/area_news.h"
#include "support/finish_load_support.h"
#include "support/placing_activation.h"
#include "units/hex_capture.h"
#include "units/hex_chain.h"
#include "units/region_event.h"
#include "units/reserve_activation.h"
#include "units/unit_queue.h"
#include "world/hex_geometry.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// These ids index world().unitClasses directly, so each must be unique and stay below the
// unitClassCount of 64 that SetUp sets. The city series takes 30 to 39, and one test adds a class
// 23 of its own in the gap before it.
constexpr int kInfantry = 10;
constexpr int kFighter = 11;
constexpr int kShip = 12;
constexpr int kSubmarine = 13;
constexpr int kEngineer = 14;
constexpr int kLandBase = 20;
constexpr int kCity = 21;
constexpr int kRoadWorks = 22;
constexpr int kCitySeries = 30;  // classes 30..39
constexpr std::uint32_t kEnterEnemyLand = 0x80;  // policy: the region's units enter its enemies' hexes

// Turns each posting into one line of text, so a test can compare the whole sequence at once,
// order included. A message to one region reads "167 to 2" and a broadcast reads "150 about 2", so
// the two kinds cannot be confused.
class RecordingNews : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t, std::uint32_t) override {
        lines.push_back(std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex));
        // Holds the parameters of the latest directed message alone, as raw 32-bit words. A float
        // amount has to be read back with std::bit_cast, as the loot test does.
        last = {p1, p2};
    }
    void PostedToAll(Region& subject, std::uint32_t templateId, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
        // Leaves `last` untouched, so a broadcast does not overwrite the parameters of the
        // directed message before it.
        lines.push_back(std::to_string(templateId) + " about " + std::to_string(subject.slotIndex));
    }
    bool Has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
    std::vector<std::uint32_t> last;
};

class RecordingLifecycle : public RegionLifecycleServices {
public:
    void PostGameEvent(std::uint32_t code) override { events.push_back(code); }
    std::vector<std::uint32_t> events;
};


// An 8 x 8 land map; Velmora (slot 1) takes hexes of Drunmark (slot 2); Quessaly (slot 3) stands by.
class HexCaptureTest : public test::FinishLoadTestBase {
protected:
    // The order matters: regions and map come first because the helpers index both, and classes
    // come before units because MakeUnit copies the category, movement type and flags out of the
    // class. The recording services are installed last.
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        r_ = AddRegion(101, 1, "Velmora");
        p_ = AddRegion(102, 2, "Drunmark");
        q_ = AddRegion(103, 3, "Quessaly");
        // Slot 0, Concord, is left out of the active regions; the three regions that take part are
        // slots 1 to 3.
        for (int slot = 1; slot <= 3; ++slot) world().activeRegions.Add(slot);
        MakeMap(8, 8);
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        world().simulation.unitClassCount = 64;
        world().simulation.localSlot = 1;
        UnitClass& infantry = AddClass(kInfantry, 0, 0);
        infantry.personnel = 100;
        infantry.attackValues[0] = 5;
        AddClass(kFighter, 0, 1).personnel = 10;
        AddClass(kShip, 0, 2).personnel = 10;
        AddClass(kSubmarine, 0, 3).personnel = 10;
        AddClass(kEngineer, 0, 0).classFlags |= F::engineer;
        UnitClass& base = AddFacilityClass(kLandBase);
        base.classFlags2 |= F2::base;
        base.aircraftCapacity = 4;
        base.garrisonSize = 2;
        base.hostedTypes = 0x7F;
        AddFacilityClass(kCity).classFlags2 |= F2::city | F2::complex;
        AddFacilityClass(kRoadWorks).classFlags2 |= F2::linear80 | F2::linear100;
        // The one war the fixture declares. Quessaly starts with no war or alliance set here, so
        // tests that need one set the relation themselves.
        SetAtWar(*r_, *p_);
        // An assignment, not an OR: a test that writes policyFlags again must add this bit back if
        // its captures still need it, as the puppet cases do.
        r_->confirmedState.policyFlags = kEnterEnemyLand;
        scopedNews_ = std::make_unique<ScopedNewsServices>(news_);
        scopedLifecycle_ = std::make_unique<ScopedRegionLifecycleServices>(lifecycle_);
        scopedActivation_ = std::make_unique<ScopedReserveActivationServices>(activation_);
    }
    // Uninstalls the services in the reverse order of their installation, while the recorders they
    // refer to and the base fixture's world still exist.
    void TearDown() override {
        scopedActivation_.reset();
        scopedLifecycle_.reset();
        scopedNews_.reset();
        // Hands the events left in the four slots back to the world before the base fixture takes
        // it down.
        for (int slot = 0; slot < 4; ++slot) world().RecycleRegionEvents(world().TakeRegionEvents(slot));
        FinishLoadTestBase::TearDown();
    }

    // Sets owner and claim together, so a test that wants a different claimant must change
    // claimSlot afterwards. It raises the new owner's hexCount without lowering a previous
    // owner's, so the counts are exact only for hexes that had no owner.
    void Own(int x, int y, int slot) {
        HexAtXY(x, y).ownerSlot = std::uint8_t(slot);
        HexAtXY(x, y).claimSlot = std::uint8_t(slot);
        ++world().regionsBySlot[slot]->hexCount;
    }
    // The population lies apart from the hex, in a row-major array: on the 8-wide map, hex (2, 2)
    // is entry 2 * 8 + 2 = 18.
    void SetPopulation(int x, int y, std::uint32_t people) {
        world().hexPopulation[y * world().mapHeader.width + x].SetPopulation(people);
    }
    // Writes both state copies so that confirmed and pending agree on the capital, whichever one
    // the code under test reads.
    static void SetCapital(Region& r, int x, int y) {
        for (RegionState* s : {&r.confirmedState, &r.pendingState}) s->SetPackedCapital(HexCoord(x, y).Packed());
    }
    HexCoord Neighbour(HexCoord at, int direction) {
        return HexNeighbour(HexMapShape::Of(world().mapHeader), at, direction);
    }

    // A unit of the class in play at the hex (linked there), or in the reserve kept at it.
    Unit* MakeUnit(std::uint32_t id, int classId, int x, int y, int owner, bool reserve = false) {
        Unit* unit = AddUnit(id, classId, x, y, owner);
        const UnitClass& c = world().unitClasses[classId];
        // The class-derived fields are filled in before the unit is queued at the end, since the
        // queue it goes to depends on them.
        unit->unitClass = std::uint32_t(classId);
        unit->queueIndex = c.category;
        unit->movementType = MovementTypeOfClass(c);
        unit->unitFlags |= UnitFlagsOfClass(c);
        // A reserve unit is inactive in both order copies and is not linked into the hex's unit
        // chain; its coordinates alone tie it to the place.
        if (reserve) {
            unit->confirmedOrder.orderState = kOrderStateInactive;
            unit->pendingOrder.orderState = kOrderStateInactive;
        } else {
            HexAtXY(x, y).LinkUnit(unit);
        }
        // Comes last because the unit is filed by its state: with the order state set afterwards,
        // a reserve unit would already sit among the active ones.
        QueueUnitByState(world(), *unit);
        return unit;
    }
    // Unlike MakeUnit, this copies no flags from the class; the facility flag marks the unit and
    // must be set before queueing, so that it lands in the facility queue. City tests pass
    // kComplexSlot, the others slot 0.
    Unit* Facility(std::uint32_t id, int classId, int x, int y, int owner, std::uint8_t slot) {
        Unit* unit = AddUnit(id, classId, x, y, owner);
        unit->unitClass = std::uint32_t(classId);
        unit->unitFlags |= kUnitFacility;
        unit->facilitySlot = slot;
        HexAtXY(x, y).LinkUnit(unit);
        QueueUnitByState(world(), *unit);
        return unit;
    }

    std::int32_t Capture(int x, int y, int newOwner, std::uint32_t spread, std::uint32_t mask,
                         std::uint32_t category, std::uint32_t handOver = 0) {
        // Keeps the game's floating-point mode in force for the whole capture, so the loot and
        // strength sums are computed under it; the former mode returns when the helper exits.
        ScopedGameFloatingPointMode fp;
        // The result is the number of hexes taken, spread included: 0 for a refusal, 1 for the hex
        // alone, 2 when one neighbour falls with it.
        return HexAtXY(x, y).Capture(std::uint32_t(newOwner), spread, mask, category, handOver, 0);
    }
    // Empties the slot's queue: a second call returns just what was raised in between. The events
    // are copied before their nodes are recycled, so read the copies' own fields and do not follow
    // their next links.
    std::vector<RegionEvent> Events(int slot) {
        std::vector<RegionEvent> out;
        RegionEvent* chain = world().TakeRegionEvents(slot);
        for (RegionEvent* e = chain; e; e = e->next.get()) out.push_back(*e);
        world().RecycleRegionEvents(chain);
        return out;
    }
    // Consumes events of the other kinds too, so two kinds cannot be counted by two calls in a
    // row.
    int CountEvents(int slot, int kind) {
        int n = 0;
        for (const RegionEvent& e : Events(slot)) n += e.kind == kind;
        return n;
    }

    Region* r_ = nullptr;
    Region* p_ = nullptr;
    Region* q_ = nullptr;
    RecordingNews news_;
    RecordingLifecycle lifecycle_;
    test::PlacingActivation activation_;
    // Declared after the recorders, so that members are destroyed in the right order even without
    // the resets: the scoped installers go first, then the objects they refer to.
    std::unique_ptr<ScopedNewsServices> scopedNews_;
    std::unique_ptr<ScopedRegionLifecycleServices> scopedLifecycle_;
    std::unique_ptr<ScopedReserveActivationServices> scopedActivation_;
};

// ---- Transfer ----

TEST_F(HexCaptureTest, ATransferToTheOwnerChangesNothingAndAnEmptyHexStillMovesCountsAndFacilities) {
    Own(2, 2, 2);
    Unit* depot = Facility(50, kRoadWorks, 2, 2, 2, 0);
    // With nobody living on the hex these two figures must come through the transfer unchanged;
    // they are set to nonzero values so that a stray recalculation would show.
    p_->refpopulation = 10000.0f;
    r_->gdpc = 3.0f;
    EXPECT_EQ(HexAtXY(2, 2).TransferFacilities(2, 0, 0, 0), 0);
    EXPECT_EQ(p_->hexCount, 1);

    EXPECT_EQ(HexAtXY(2, 2).TransferFacilities(1, 0, 0, 0), 1);  // population 0
    EXPECT_EQ(HexAtXY(2, 2).ownerSlot, 1);
    EXPECT_EQ(p_->hexCount, 0);
    EXPECT_EQ(r_->hexCount, 1);
    EXPECT_EQ(p_->refpopulation, 10000.0f);
    EXPECT_EQ(r_->gdpc, 3.0f);
    EXPECT_EQ(depot->ownerSlot, 1);
    ASSERT_NE(QueueEntryOf(world(), *depot), nullptr);
    // Units start at index 1 of a queue block, so this is the first place in the new owner's
    // facility queue. The scan of the reserve block further down starts at 1 for the same reason.
    EXPECT_EQ(QueueEntryOf(world(), *depot), &QueueBlock(world(), UnitQueueSet::kActive, 1, kFacilityQueue)[1]);
    EXPECT_TRUE(depot->confirmedOrder.orderFlags & 0x40000000u);  // held by its new owner
}

TEST_F(HexCaptureTest, ATransferMovesThePeopleTheirFiguresAndStopsADecayingLink) {
    Own(2, 2, 2);
    // 1000 of the region's 10000 people is a tenth, so the loser's popminreserve drops by a tenth,
    // from 500 to 450, while its population figures drop by the 1000 themselves.
    SetPopulation(2, 2, 1000);
    p_->refpopulation = 10000.0f;
    p_->popminreserve = 500.0f;
    p_->gdpc = 2.0f;
    p_->mapPopulation = 8000.0f;
    p_->ruralPopulation = 3000.0f;
    r_->refpopulation = 30000.0f;
    r_->gdpc = 1.0f;
    Hex& hex = HexAtXY(2, 2);
    // Each link slot has four bits, and the shift by 4 puts these in slot 1's half of the byte.
    // After the transfer the end bit remains, decaying has turned into under construction, and the
    // pending copy matches.
    hex.linkStateConfirmed = std::uint8_t((Hex::kLinkEnd0 | Hex::kLinkDecaying) << 4);  // slot 1 alone
    hex.weatherFlags = 0x30;

    EXPECT_EQ(hex.TransferFacilities(1, 1, 0, 0), 1);
    EXPECT_FLOAT_EQ(p_->popminreserve, 450.0f);
    EXPECT_FLOAT_EQ(p_->refpopulation, 9000.0f);
    EXPECT_FLOAT_EQ(p_->mapPopulation, 7000.0f);
    EXPECT_FLOAT_EQ(p_->ruralPopulation, 2000.0f);
    EXPECT_FLOAT_EQ(r_->refpopulation, 31000.0f);
    EXPECT_FLOAT_EQ(r_->mapPopulation, 1000.0f);
    // The newcomers bring 1000 * 2.0 = 2000 to the receiver's 30000 * 1.0; 32000 / 31000 is about
    // 1.032, and the mean of that and the old 1.0 gives about 1.016.
    EXPECT_FLOAT_EQ(r_->gdpc, ((30000.0f + 2000.0f) / 31000.0f + 1.0f) * 0.5f);
    EXPECT_EQ(Hex::LinkState(hex.linkStateConfirmed, 1), Hex::kLinkEnd0 | Hex::kLinkUnderConstruction);
    EXPECT_EQ(hex.linkStatePending, hex.linkStateConfirmed);
    EXPECT_EQ(hex.claimSlot, 1);  // the claim followed
}

TEST_F(HexCaptureTest, ACityTakenOnItsNewOwnersCapitalIsTheCapitalClassUnlessTheOwnerIsAPuppet) {
    for (int i = 0; i < 10; ++i) {
        UnitClass& c = AddFacilityClass(kCitySeries + i);
        c.classFlags2 |= F2::city | F2::complex;
        // The thresholds run from 1 to 10 thousand. A city of 2500 people passes 1 and 2 but not
        // 3, so by population it is class kCitySeries + 1; the capital class is the last of the
        // series, kCitySeries + 9.
        c.populationThreshold = float(i + 1);  // thousands
    }
    world().theatres[0].cityClassBase = kCitySeries;
    world().techEffects[1][17] = 1.0f;
    struct Case {
        std::int16_t parent;
        int classId;
    };
    // The parent is a region id, not a slot: 0 means independent and 103 is Quessaly. The puppet's
    // capital falls back to the class its population earns.
    for (const Case c : {Case{0, kCitySeries + 9}, Case{103, kCitySeries + 1}}) {
        Own(2, 2, 2);
        SetPopulation(2, 2, 2500);
        SetCapital(*r_, 2, 2);
        r_->parentregion = c.parent;
        Unit* city = Facility(60 + std::uint32_t(c.parent), kCitySeries, 2, 2, 2, kComplexSlot);
        HexAtXY(2, 2).TransferFacilities(1, 0, 0, 0);
        EXPECT_EQ(city->classId, c.classId) << "parent " << c.parent;
        // Removes the first city from the hex and marks it destroyed, so that the second pass can
        // build its own on the same hex.
        HexAtXY(2, 2).UnlinkUnit(city);
        city->unitFlags |= kUnitDestroyed;
    }
}

// ---- Reserve units at a hex ----

TEST_F(HexCaptureTest, OnlyEightReserveUnitsTryToLeaveAFullBaseAndThoseThatStayAreDisbandedWhenAsked) {
    for (const bool disband : {false, true}) {
        SCOPED_TRACE(disband);
        // The two passes use different columns, and the unit ids depend on the column, so units of
        // the first pass cannot fill the stack or share an id in the second.
        const int x = disband ? 5 : 3;
        Own(x, 3, 2);
        // A large people reserve, so that room in the stack is what decides here; the next test
        // sets it to zero to make the call-up itself fail.
        p_->popminreserve = 1.0e6f;
        Facility(100 + x, kLandBase, x, 3, 2, 0);
        for (std::uint32_t i = 0; i < 10; ++i) MakeUnit(200 + 20 * x + i, kInfantry, x, 3, 2);  // the stack is full
        std::vector<Unit*> reserve;
        for (std::uint32_t i = 0; i < 9; ++i) {
            reserve.push_back(MakeUnit(400 + 20 * x + i, kInfantry, x, 3, 2, true));
            reserve.back()->supply = 1.0f;
        }
        const float stock = p_->productRecords[10].stock;
        // The second argument asks for disbanding; -1 as the third names no receiver for the units
        // that stay, and -1 as the fourth sets no limit to a category.
        HexAtXY(x, 3).HandleReserveUnits(0, disband ? 1 : 0, -1, -1);
        for (std::size_t i = 0; i < reserve.size(); ++i) {
            EXPECT_TRUE(reserve[i]->confirmedOrder.orderState & kOrderStateInactive) << i;
            // The first eight were tried and wait for room; the ninth was not tried, unless the
            // disbanded ones left room in the count of those that stay: then every one was tried
            // and, finding no room, disbanded.
            if (disband) EXPECT_TRUE(IsDestroyed(*reserve[i])) << i;
            else EXPECT_EQ((reserve[i]->confirmedOrder.orderFlags & 0x4000000u) != 0, i < 8) << i;
        }
        // A disbanded unit gives its supplies back.
        EXPECT_FLOAT_EQ(p_->productRecords[10].stock - stock, disband ? 9.0f : 0.0f);
    }
}

TEST_F(HexCaptureTest, ReserveUnitsThatCannotBeCalledUpPassToTheReceiverWithoutTheWalkMissingOne) {
    // The walk goes on by index while each unit leaves the block for the receiver's queues.
    Own(3, 3, 2);
    p_->popminreserve = 0.0f;
    // Set by hand to match the three units made below, so that their three departures must bring
    // it to exactly 0.
    p_->reserveUnitCounts[0] = 3;
    std::vector<Unit*> reserve;
    for (std::uint32_t i = 0; i < 3; ++i) reserve.push_back(MakeUnit(30 + i, kInfantry, 3, 3, 2, true));
    HexAtXY(3, 3).HandleReserveUnits(0, 0, 3, -1);
    for (Unit* unit : reserve) {
        EXPECT_EQ(unit->ownerSlot, 3) << unit->unitId;
        const UnitQueueEntry* entry = QueueEntryOf(world(), *unit);
        ASSERT_NE(entry, nullptr);
        // Checks the link in both directions: the unit finds its entry, and the entry names that
        // same unit, not a neighbour moved into its place.
        EXPECT_EQ(entry->unit, unit->Handle());
    }
    EXPECT_EQ(p_->reserveUnitCounts[0], 0);
    // The sum is tested because the receiver may hold the units as active or as reserve; what
    // matters is that none was lost or counted twice.
    EXPECT_EQ(q_->activeUnitCounts[0] + q_->reserveUnitCounts[0], 3);
    const UnitQueueEntry* block = QueueBlock(world(), UnitQueueSet::kReserve, 2, 0);
    for (std::uint32_t i = 1; i < QueueBlockCount(block); ++i) EXPECT_TRUE(block[i].unit.IsNone());
}

TEST_F(HexCaptureTest, TheSeaCategoryTakesTheNavyAndTheSubmarinesTogether) {
    Own(3, 3, 2);
    p_->popminreserve = 1.0e6f;
    Unit* ship = MakeUnit(10, kShip, 3, 3, 2, true);
    Unit* submarine = MakeUnit(11, kSubmarine, 3, 3, 2, true);
    Unit* infantry = MakeUnit(12, kInfantry, 3, 3, 2, true);
    // Category 2 with no receiver: ship and submarine are called up, and the infantry at the same
    // hex stays in reserve although there are people enough for it.
    HexAtXY(3, 3).HandleReserveUnits(0, 0, -1, 2);
    EXPECT_FALSE(ship->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_FALSE(submarine->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_TRUE(infantry->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_EQ(ship->confirmedOrder.homeHex, 0u);
}

// ---- Capture ----

TEST_F(HexCaptureTest, TerrainCategoryAndRelationDecideWhetherAHexIsTaken) {
    world().terrainTypes[test::kWaterTerrain].terrainFlags = TerrainType::TerrainFlag::water;
    HexAtXY(6, 6).SetTerrainIndex(test::kWaterTerrain);
    Own(2, 2, 2);
    Own(4, 4, 3);  // Quessaly is neutral towards Velmora
    EXPECT_EQ(Capture(2, 2, 1, 0, 15, 2), 0);  // a sea unit takes no land
    EXPECT_EQ(Capture(6, 6, 1, 0, 15, 0), 0);  // nobody's water is never taken
    EXPECT_EQ(HexAtXY(6, 6).ownerSlot, 0);
    // The mask selects the relations under which a hex may be taken. 8 admits war alone, while 15
    // also admits the neutral Quessaly two lines on; the refusal is tried first, while the hex is
    // still Quessaly's.
    EXPECT_EQ(Capture(4, 4, 1, 0, 8, 3), 0);   // war only: a neutral's hex stays
    EXPECT_EQ(HexAtXY(4, 4).ownerSlot, 3);
    EXPECT_EQ(Capture(4, 4, 1, 0, 15, 3), 1);
    EXPECT_EQ(HexAtXY(4, 4).ownerSlot, 1);
    EXPECT_EQ(Capture(2, 2, 1, 0, 15, 0), 1);
    EXPECT_EQ(HexAtXY(2, 2).ownerSlot, 1);
    // Counts the hexes at (4, 4) and (2, 2); the refused attempts must not have raised it.
    EXPECT_EQ(r_->hexCount, 2);
}

TEST_F(HexCaptureTest, AConquestGoesToAnAlliedClaimantOrToThePuppetsMaster) {
    struct Case {
        const char* name;
        bool claimedByAlly;
        std::int16_t parent;
        std::uint32_t policy;
        int claim;
        int owner;
    };
    // The parent is a region id: 103 is Quessaly in slot 3, and 199 belongs to no region, so that
    // puppet keeps the hex. Policy 0x8000 or a claim of its own also lets a puppet keep what it
    // takes.
    const Case cases[] = {
        {"claimed by an ally", true, 0, 0, 3, 3},
        {"a puppet's conquest", false, 103, 0, 2, 3},
        {"a puppet that keeps its conquests", false, 103, 0x8000, 2, 1},
        {"a puppet taking its own claim", false, 103, 0, 1, 1},
        {"a puppet whose master is missing", false, 199, 0, 2, 1},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Own(++x, 1, 2);
        HexAtXY(x, 1).claimSlot = std::uint8_t(c.claim);
        r_->parentregion = c.parent;
        r_->confirmedState.policyFlags = c.policy | kEnterEnemyLand;
        r_->confirmedState.alliedSet.Set(3, c.claimedByAlly);
        // The ally claiming the hex is also put at war with the region losing it; the flag is
        // cleared again for the later cases.
        q_->confirmedState.atWarSet.Set(2, c.claimedByAlly);
        // The count is 1 even where the hex ends up with Quessaly, so a caller cannot tell from it
        // who the new owner is.
        EXPECT_EQ(Capture(x, 1, 1, 0, 8, 3), 1);
        EXPECT_EQ(HexAtXY(x, 1).ownerSlot, c.owner);
    }
}

TEST_F(HexCaptureTest, TheFallenCapitalsTreasuryIsLootedWithNewsOnlyInWar) {
    struct Case {
        // For the 1000 case the capital yields 600, and the city then takes half of the remaining
        // 400, so 800 changes hands and 200 stays. An empty treasury brings message 999 to the
        // capturer in place of the loot pair 140 and 141.
        float treasury;
        std::uint32_t handOver;
        float loot;
        std::vector<std::string> news;
        bool noReference = false;
    };
    // The capital's loot is 0.6 of the treasury; the city's own share of what is left (half, the
    // hex holding all the people) follows when the facilities change hands.
    const Case cases[] = {
        {0.0f, 0, 0.0f, {"150 about 2", "167 to 2", "999 to 1"}},
        {1000.0f, 0, 800.0f, {"150 about 2", "167 to 2", "140 to 1", "141 to 2"}},
        {1000.0f, 1, 800.0f, {}},
        // A region whose reference population was never set: an empty hex gives the tenth alone.
        {1000.0f, 1, 100.0f, {}, true},
    };
    int x = 0;
    for (const Case& c : cases) {
        ++x;
        SCOPED_TRACE(x);
        news_.lines.clear();
        Own(x, 2, 2);
        SetCapital(*p_, x, 2);
        SetPopulation(x, 2, c.noReference ? 0 : 5000);
        // Set afresh for each case, because the capture before it took this hex's people out of
        // the reference population.
        p_->refpopulation = c.noReference ? 0.0f : 5000.0f;  // the hex holds all the people
        p_->treasury = c.treasury;
        r_->treasury = 0.0f;
        Facility(70 + x, kCity, x, 2, 2, kComplexSlot);
        // Discards events still queued for Drunmark, so that the check at the end of the case sees
        // those of this capture alone.
        Events(2);
        EXPECT_EQ(Capture(x, 2, 1, 0, 15, 0, c.handOver), 1);
        EXPECT_FLOAT_EQ(r_->treasury, c.loot);
        EXPECT_FLOAT_EQ(p_->treasury, c.treasury - c.loot);
        EXPECT_EQ(news_.lines, c.news);
        if (c.treasury > 0.0f && c.handOver == 0) {
            EXPECT_EQ(std::bit_cast<float>(news_.last[0]), 600.0f);  // the capital's loot, told to Drunmark
        }
        // A hand-over moves the money but raises no event and, as the news lists show, no message.
        EXPECT_EQ(Events(2).empty(), c.handOver != 0);
    }
}

// A base or an industrial facility taken in war keeps 0.9 of its strength and is then below its
// ordered size: incomplete in both order copies, with the rest of its build cost still to pay.
TEST_F(HexCaptureTest, ABaseOrIndustryTakenInWarIsLeftIncompleteWithItsCostToRebuild) {
    constexpr int kWorks = 23;
    AddFacilityClass(kWorks).classFlags2 |= F2::industrial;
    int x = 0;
    for (const int classId : {kLandBase, kWorks}) {
        SCOPED_TRACE(classId);
        ++x;
        world().unitClasses[classId].buildTime = 100.0f;
        Own(x, 6, 2);
        Unit* f = Facility(90 + std::uint32_t(x), classId, x, 6, 2, 0);
        f->strength = 1.0f;
        // Strength starts level with the ordered size, so the facility is complete until the
        // capture cuts it to 0.9.
        f->targetSize = 1.0f;
        EXPECT_EQ(Capture(x, 6, 1, 0, 8, 0), 1);
        EXPECT_FLOAT_EQ(f->strength, 0.9f);
        EXPECT_TRUE(f->confirmedOrder.orderState & kOrderStateIncomplete);
        EXPECT_TRUE(f->pendingOrder.orderState & kOrderStateIncomplete);
        // A tenth of the facility is missing, so a tenth of the 100 build time is still to be
        // paid: 10.
        EXPECT_FLOAT_EQ(f->remainingCost, 100.0f * (1.0f - 0.9f));
    }
}

TEST_F(HexCaptureTest, BaseAlertsReachTheNeighboursOfTheHexOnlyAboveEffectiveDifficultyOne) {
    for (const int difficulty : {1, 2}) {
        SCOPED_TRACE(difficulty);
        // Rows 2 and 5 keep the two passes apart, so that the hexes taken in the first do not
        // border those of the second.
        const HexCoord h(3, difficulty == 1 ? 2 : 5);
        const HexCoord n = Neighbour(h, 0);
        Own(h.x, h.y, 2);
        Own(n.x, n.y, 2);
        Facility(80 + std::uint32_t(difficulty), kLandBase, n.x, n.y, 2, 0);
        world().gameSetup.effectiveDifficulty[0] = std::uint8_t(difficulty);
        EXPECT_EQ(Capture(h.x, h.y, 1, 0, 8, 0), 1);
        EXPECT_EQ(HexAtXY(n.x, n.y).ownerSlot, 2);  // a base's hex is alerted, not taken
        EXPECT_TRUE(news_.Has("128 to 2"));
        // 7 is the captured hex and its six neighbours; at difficulty 1 a single alert is raised.
        EXPECT_EQ(CountEvents(2, 8), difficulty == 1 ? 1 : 7);
    }
}

TEST_F(HexCaptureTest, TheSpreadTakesUndefendedEnemyNeighboursOnly) {
    const HexCoord h(4, 4);
    const HexCoord defended = Neighbour(h, 0);
    const HexCoord open = Neighbour(h, 5);
    for (const HexCoord at : {h, defended, open}) Own(at.x, at.y, 2);
    // The guard stands one hex further out, so the defended hex itself is empty: a defender next
    // to a hex is enough to stop the spread.
    const HexCoord guard = Neighbour(defended, 0);  // beside the defended hex only
    MakeUnit(90, kInfantry, guard.x, guard.y, 2);
    // The count of 2 is the target and the open neighbour. The defended one keeps its owner and is
    // marked contested instead.
    EXPECT_EQ(Capture(h.x, h.y, 1, 1, 8, 0), 2);
    EXPECT_EQ(HexAtXY(h.x, h.y).ownerSlot, 1);
    EXPECT_EQ(HexAtXY(open.x, open.y).ownerSlot, 1);
    EXPECT_EQ(HexAtXY(defended.x, defended.y).ownerSlot, 2);
    EXPECT_TRUE(HexAtXY(defended.x, defended.y).presenceBits & Hex::kPresenceContested);
}

// Rule D1 from Velmora (1) taking a hex of Quessaly (3), its ally, against units of Drunmark (2)
// standing on a hex of `standsOn`.
TEST_F(HexCaptureTest, TheHostileDefenderRuleFollowsWarsAlliesAndTrespass) {
    struct Case {
        const char* name;
        bool atWarWithR;      // Velmora and Drunmark at war
        bool atWarWithTarget; // Quessaly and Drunmark at war
        std::uint32_t policy; // Velmora's policy
        int classId;
        std::uint32_t unitFlags;
        // Empty clauses keep both the trespass rule and the exclusion of air units. {true, false}
        // leaves the trespass rule out, and {false, true} lets air units count.
        DefenderClauses clauses;
        bool hostile;
    };
    const Case cases[] = {
        {"at war with the capturer", true, false, 0, kInfantry, 0, {}, true},
        {"at peace with both", false, false, 0, kInfantry, 0, {}, false},
        {"at war with the ally whose hex it is", false, true, 0, kInfantry, 0, {}, true},
        {"trespassing on an ally's land", false, false, 0x8, kInfantry, 0, {}, true},
        {"trespassing, the clause left out", false, false, 0x8, kInfantry, 0, {true, false}, false},
        {"trespassing with leave to ignore it", false, false, 0x8, kInfantry, 0x400000, {}, false},
        {"an air unit does not fight for a hex", true, false, 0, kFighter, 0, {}, false},
        {"an air unit counts without the clause", true, false, 0, kFighter, 0, {false, true}, true},
        {"a unit never counted", true, false, 0, kInfantry, 0x40000, {}, false},
    };
    Own(4, 4, 3);
    Own(4, 5, 3);
    SetAllied(*r_, *q_);
    std::uint32_t id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // War is written into the sets of both sides, so the result does not depend on whose set
        // the rule reads. Every row rewrites all four, so nothing carries over from the row
        // before.
        r_->confirmedState.atWarSet.Set(2, c.atWarWithR);
        p_->confirmedState.atWarSet.Set(1, c.atWarWithR);
        q_->confirmedState.atWarSet.Set(2, c.atWarWithTarget);
        p_->confirmedState.atWarSet.Set(3, c.atWarWithTarget);
        r_->confirmedState.policyFlags = c.policy;
        Unit* unit = MakeUnit(++id, c.classId, 4, 5, 2);
        unit->unitFlags |= c.unitFlags;
        const std::int32_t width = world().mapHeader.width;
        // The hexes are passed as row-major indexes: on the 8-wide map the unit stands on 5 * 8 +
        // 4 = 44 and the hex to be taken is 4 * 8 + 4 = 36. The 1 is the capturer's slot.
        EXPECT_EQ(IsHostileDefender(world(), *unit, 5 * width + 4, 1, 4 * width + 4, c.clauses), c.hostile);
        HexAtXY(4, 5).UnlinkUnit(unit);
    }
}

TEST_F(HexCaptureTest, TakingTheVictoryHexReportsAWinForTheLocalRegionAndALossForAnother) {
    // Velmora captures in both passes and just the local slot changes, so victoryCode 3 and the
    // winner bit 0x2, for slot 1, are the same while the event is 99 for the winner's side and 98
    // for the loser's.
    for (const int local : {1, 2}) {
        const int x = local + 1;
        Own(x, 6, 2);
        world().simulation.localSlot = local;
        world().simulation.victoryHex = HexCoord(x, 6);
        lifecycle_.events.clear();
        Capture(x, 6, 1, 0, 15, 0);
        EXPECT_EQ(lifecycle_.events, std::vector<std::uint32_t>{local == 1 ? 99u : 98u});
        EXPECT_EQ(world().simulation.victoryCode, 3);
        EXPECT_TRUE(world().simulation.winnerSet[0] & 0x2u);
    }
}

TEST_F(HexCaptureTest, ThePassageBitsFollowTheActiveUnitsOfTheHex) {
    Own(2, 2, 2);
    Hex& hex = HexAtXY(2, 2);
    Unit* engineer = MakeUnit(20, kEngineer, 2, 2, 2);
    hex.RecomputePassageBits();
    EXPECT_EQ(hex.hexFlags & Hex::kPassageMask, Hex::kPassageEngineer);
    Facility(21, kRoadWorks, 2, 2, 2, 0);
    // The engineer stays linked to the hex and only its confirmed order changes, so the loss of
    // its bit shows that inactive units in the chain are passed over.
    engineer->confirmedOrder.orderState = kOrderStateInactive;
    hex.RecomputePassageBits();
    EXPECT_EQ(hex.hexFlags & Hex::kPassageMask, Hex::kPassageLent);
    // A capture recomputes them: a unit without presence bits marks nothing.
    hex.presenceBits = 0;
    Capture(2, 2, 1, 0, 15, 0);
    EXPECT_EQ(hex.hexFlags & Hex::kPassageMask, 0);
}

}  // namespace
}  // namespace vt
