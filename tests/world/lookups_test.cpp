/*
 * Checks how a World finds its records by id, then the weight sums of loaded units, the text form
 * of money amounts, and the number and string conversions. The World tests run on a fresh current
 * World, put records straight into its lists and tables, and compare both the answer of a lookup
 * and the cached pointer it leaves behind. That cache carries over from one lookup to the next, so
 * the order of calls within a test matters. Teardown destroys the World and requires the record
 * heap to be back at its starting size, so a record taken out of a list must be freed by the test
 * itself.
 */
#include "world/lookups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_rows.h"
#include "world/float_convert.h"
#include "world/world.h"

namespace vt {
namespace {

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the World exists, so records made by its constructor or by Reset are part
        // of the leak check too.
        heapAtStart_ = RecordHeapBytesInUse();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
    }
    void TearDown() override {
        // The World must be gone before the bytes are counted, since it still owns the records the
        // test added.
        world_.reset();
        SetCurrentWorld(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    World& world() { return *world_; }

    // Appends without looking at the id, so a test can make duplicates or ids out of order. The
    // list owns the unit from then on.
    Unit* AddUnit(std::uint32_t id) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = id;
        world().units.PushBack(unit);
        return unit;
    }

    // A region record owned by the world's index table; unless `indexed`, its id has no index entry.
    Region* AddRegion(int slot, std::uint16_t id, int tableIndex, bool indexed) {
        // The record is entered in two tables, by table index and by slot, and the two numbers may
        // differ. The region count is left alone, so a test that relies on the slot scan has to
        // set it.
        Region* region = NewRecord<Region>();
        region->regionType = kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = id;
        world().regionsByIndex[tableIndex] = region;
        world().regionsBySlot[slot] = region;
        if (indexed) world().gameSetup.regionIndexById[id] = std::uint16_t(tableIndex);
        return region;
    }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// ---- Units ----

TEST_F(LookupsTest, UnitLookupCachesAndReportsDestroyedUnitsAsNone) {
    Unit* a = AddUnit(0x01800001);
    Unit* b = AddUnit(0x01800002);

    EXPECT_EQ(world().FindUnitById(0x01800001), a);
    EXPECT_EQ(world().lastFoundUnit.load(), a);

    // Destroyed: still the cached record, but reported as none on every call.
    a->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(world().FindUnitById(0x01800001), nullptr);
    EXPECT_EQ(world().FindUnitById(0x01800001), nullptr);
    EXPECT_EQ(world().lastFoundUnit.load(), a);

    // Id 0 empties the cache; the next lookup walks the list again.
    EXPECT_EQ(world().FindUnitById(0), nullptr);
    EXPECT_EQ(world().lastFoundUnit.load(), nullptr);
    EXPECT_EQ(world().FindUnitById(0x01800002), b);
    EXPECT_EQ(world().lastFoundUnit.load(), b);

    // An id no unit carries empties the cache.
    EXPECT_EQ(world().FindUnitById(0x01800003), nullptr);
    EXPECT_EQ(world().lastFoundUnit.load(), nullptr);
}

// Equal ids are not refused on entry; the record nearer the end of the list wins.
TEST_F(LookupsTest, UnitLookupFindsTheNewestOfEqualIds) {
    AddUnit(0x00800005);
    Unit* newer = AddUnit(0x00800005);
    EXPECT_EQ(world().FindUnitById(0x00800005), newer);
}

TEST_F(LookupsTest, UnitLookupNeverReadsAFreedCachedRecord) {
    Unit* unit = AddUnit(0x02800001);
    ASSERT_EQ(world().FindUnitById(0x02800001), unit);
    // Unlinking comes first so that the list never holds a freed record. The cache is deliberately
    // not emptied, which leaves it as the one stale pointer.
    world().units.Unlink(unit);
    DeleteRecord(unit);  // the cache still names the block; reading it would be a use after free
    EXPECT_EQ(world().FindUnitById(0x02800001), nullptr);

    // A reused record answers for its new id only.
    Unit* reused = AddUnit(0x02800002);
    ASSERT_EQ(world().FindUnitById(0x02800002), reused);
    // The record keeps its address and its place in the list while its id changes, so a cache hit
    // judged by pointer alone would wrongly answer for the old id.
    ReuseUnitRecord(reused)->unitId = 0x02800009;
    EXPECT_EQ(world().FindUnitById(0x02800002), nullptr);
    EXPECT_EQ(world().FindUnitById(0x02800009), reused);
}

// The lookup's index by id answers as the walk of the list does, whoever changed the list.
TEST_F(LookupsTest, UnitLookupFollowsTheListThroughItsIndex) {
    Unit* a = AddUnit(0x03800001);
    Unit* b = AddUnit(0x03800002);
    // Id 0 empties the one-entry cache first, so that each answer comes from the index or the walk.
    const auto find = [&](std::uint32_t id) {
        world().FindUnitRecordById(0);
        return world().FindUnitRecordById(id);
    };
    ASSERT_EQ(find(0x03800001), a);  // the index is made here

    Unit* newer = NewRecord<Unit>();
    newer->unitId = 0x03800002;
    InsertUnitById(world().units, newer);
    EXPECT_EQ(find(0x03800002), newer) << "entered behind the older record";
    world().units.Unlink(newer);
    EXPECT_EQ(find(0x03800002), b) << "out of the list";
    // Once unlinked the record no longer belongs to the World, so the test has to free it or
    // teardown reports a leak.
    DeleteRecord(newer);

    // The id is changed in place with nothing told to the index, so an index entry has to be
    // checked against the record's present id before it is trusted.
    b->unitId = 0x03800005;
    EXPECT_EQ(find(0x03800002), nullptr) << "renumbered";
    EXPECT_EQ(find(0x03800005), b);

    Unit* posted = NewRecord<Unit>();
    posted->unitId = 0x03800007;
    // The mark hides the record from the lookup although it is in the list, and clearing the mark
    // is enough to make it findable, without entering it again.
    posted->localMarks |= kUnitPostedHere;
    InsertUnitById(world().units, posted);
    EXPECT_EQ(find(0x03800007), nullptr) << "this machine's record only";
    posted->localMarks &= ~kUnitPostedHere;
    EXPECT_EQ(find(0x03800007), posted) << "shared since";

    Unit* late = AddUnit(0x03800009);  // past the index
    EXPECT_EQ(find(0x03800009), late);
    a->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(find(0x03800001), a) << "a destroyed record is found";
    EXPECT_EQ(world().FindUnitById(0x03800001), nullptr);
}

// ---- Research projects and trade items ----

TEST_F(LookupsTest, ResearchLookupSearchesTheListOfTheIdsSlot) {
    auto add = [&](int slot, std::uint32_t id) {
        auto* project = NewRecord<ResearchProject>();
        project->id = id;
        world().researchLists[slot].PushBack(project);
        return project;
    };
    // The top byte of an id names the slot whose list is searched: 0x03800002 leads to list 3. The
    // id 0x03800003 also leads there, so its record in list 4 is not found, and that miss empties
    // the cache.
    ResearchProject* p1 = add(3, 0x03800001);
    ResearchProject* p2 = add(3, 0x03800002);
    add(4, 0x03800003);  // in another slot's list: not where its id says

    EXPECT_EQ(world().FindResearchProject(0x03800002), p2);
    EXPECT_EQ(world().lastResearchProject, p2);
    EXPECT_EQ(world().FindResearchProject(0x03800001), p1);
    EXPECT_EQ(world().FindResearchProject(0x03800003), nullptr);
    EXPECT_EQ(world().lastResearchProject, nullptr);
}

TEST_F(LookupsTest, TradeItemLookupCachesTheLastFound) {
    auto* first = NewRecord<TradeItem>();
    first->itemId = 0x00800010;
    auto* second = NewRecord<TradeItem>();
    second->itemId = 0x00800011;
    world().tradeItems.PushBack(first);
    world().tradeItems.PushBack(second);

    EXPECT_EQ(world().FindTradeItemById(0x00800010), first);
    EXPECT_EQ(world().lastFoundTradeItem.load(), first);
    EXPECT_EQ(world().FindTradeItemById(0x00800099), nullptr);
    EXPECT_EQ(world().lastFoundTradeItem.load(), nullptr);
}

// ---- Regions ----

TEST_F(LookupsTest, RegionLookupUsesTheIndexThenTheSlotScan) {
    // Three ways to be found or missed: id 12899 goes through the index to table entry 5, id 4321
    // has no index entry but sits in slot 2, within the count of 2, and id 777 sits in slot 9, out
    // of reach until the count is raised.
    Region* indexed = AddRegion(1, 12899, 5, true);
    Region* unindexed = AddRegion(2, 4321, 6, false);
    Region* beyondCount = AddRegion(9, 777, 7, false);
    world().simulation.regionCount = 2;

    EXPECT_EQ(world().FindRegionById(0), world().defaultRegion);
    EXPECT_EQ(world().FindRegionById(12899), indexed);
    EXPECT_EQ(world().FindRegionById(12900), nullptr);
    EXPECT_EQ(world().FindRegionById(0xFFFFFFFF), nullptr);
    EXPECT_EQ(world().FindRegionById(4321), unindexed);
    EXPECT_EQ(world().FindRegionById(777), nullptr) << "slots above the region count are not scanned";
    world().simulation.regionCount = 9;
    EXPECT_EQ(world().FindRegionById(777), beyondCount);
    world().simulation.regionCount = 100000;  // a bad count from a file stays inside the table
    EXPECT_EQ(world().FindRegionById(1234), nullptr);

    world().gameSetup.regionIndexById[1234] = 5000;  // an index past the table names nothing
    EXPECT_EQ(world().FindRegionById(1234), nullptr);
}

TEST_F(LookupsTest, RegionAccessors) {
    Region* region = AddRegion(7, 300, 3, true);
    EXPECT_EQ(RegionSlot(region), 7);
    EXPECT_EQ(RegionSlot(nullptr), 0);

    region->pendingState.cabinetSeats[2].postLocks = 0x40000;
    region->confirmedState.cabinetSeats[2].postLocks = 0x1;
    region->pendingState.cabinetSeats[2].postRequests = 0x1;
    // One shared bit is enough: the mask 0x40001 meets the pending lock 0x40000. Bit 0x1 is set
    // only in the confirmed locks and the pending requests, so testing it alone gives false.
    EXPECT_TRUE(TestCabinetFlag(*region, 2, 0x40001));
    EXPECT_FALSE(TestCabinetFlag(*region, 2, 0x1)) << "only the pending locks word counts";
    EXPECT_FALSE(TestCabinetFlag(*region, 3, 0x40000));
    // Seats 6 and -1 are outside the range and answer false even with every mask bit set.
    EXPECT_FALSE(TestCabinetFlag(*region, 6, 0xFFFFFFFF));
    EXPECT_FALSE(TestCabinetFlag(*region, -1, 0xFFFFFFFF));

    ResearchProject project{};
    // The two copies hold different flags, so each result shows which word was read.
    project.pendingFlags = ResearchProject::heldFlag;
    project.confirmedFlags = ResearchProject::completedFlag;
    EXPECT_TRUE(TestFlags(project, StateCopy::kPending, ResearchProject::heldFlag));
    EXPECT_FALSE(TestFlags(project, StateCopy::kPending, ResearchProject::completedFlag));
    EXPECT_TRUE(TestFlags(project, StateCopy::kConfirmed, ResearchProject::completedFlag));
}

TEST_F(LookupsTest, ObjectIdsAreRefusedOnceTheSerialsAreUsedUp) {
    Region* region = AddRegion(5, 500, 4, true);
    // An id is the slot in the top byte, then 0x800000 plus the serial, which is raised before
    // use: slot 5 and serial 1 give 0x05800001. The last serial, 0x7FFFFF, gives 0x05FFFFFF. A
    // refusal returns 0 and leaves the serial as it was.
    EXPECT_EQ(region->NextObjectId(), 0x05800001u);
    EXPECT_EQ(region->objectIdSerial, 1u);

    region->objectIdSerial = 0x7FFFFE;
    EXPECT_EQ(region->NextObjectId(), 0x05FFFFFFu);
    // The next serial would repeat 0x05800000 and then spill into the slot byte: nothing is given.
    EXPECT_EQ(region->NextObjectId(), 0u);
    EXPECT_EQ(region->NextObjectId(), 0u);
    EXPECT_EQ(region->objectIdSerial, 0x7FFFFFu);

    region->objectIdSerial = 0x1000000;  // as a damaged saved game may carry it
    EXPECT_EQ(region->NextObjectId(), 0u);
    EXPECT_EQ(region->objectIdSerial, 0x1000000u);
}

// ---- Weights ----

class WeightTest : public LookupsTest {
protected:
    void SetUp() override {
        LookupsTest::SetUp();
        world().unitClasses[10].materialB = 2.0f;
        world().unitClasses[11].materialB = 1.5f;
        world().unitClasses[12].materialB = 0.5f;

        // Transport: own 2 x 10 = 20, supply 5, reserve 3.
        transport_ = MakeUnit(10, 10.0f, 5.0f, 3.0f);
        // Carried unit: own 1.5 x 4 = 6, supply 1, reserve 2; total 9.
        cargo_ = MakeUnit(11, 4.0f, 1.0f, 2.0f);
        // Carried missile: own 0.5 x 8 = 4; its supplies never count.
        missile_ = MakeUnit(12, 8.0f, 100.0f, 50.0f);
        missile_->unitFlags |= kUnitMissile;
        // A carried unit without strength counts nothing.
        spent_ = MakeUnit(11, 0.0f, 1000.0f, 1000.0f);

        // On the transport, firstCarried is the head of the chain; on a carried unit it leads to
        // the next sibling. The order is cargo_, spent_, missile_, so the missile is reached only
        // if the walk goes on past the unit that counts nothing.
        transport_->firstCarried = cargo_->Handle();
        cargo_->firstCarried = spent_->Handle();
        spent_->firstCarried = missile_->Handle();
        for (Unit* carried : {cargo_, spent_, missile_}) carried->carrier = transport_->Handle();
    }

    Unit* MakeUnit(std::uint32_t unitClass, float strength, float supply, float reserve) {
        // Weight tests never look a unit up by id, so all of these share id 0.
        Unit* unit = AddUnit(0);
        unit->unitClass = unitClass;
        unit->strength = strength;
        unit->supply = supply;
        unit->reserveSupplies = reserve;
        return unit;
    }

    Unit* transport_ = nullptr;
    Unit* cargo_ = nullptr;
    Unit* missile_ = nullptr;
    Unit* spent_ = nullptr;
};

TEST_F(WeightTest, TotalAndCargoWeightsMatchHandComputedValues) {
    struct Case {
        bool fuel, units, missiles;
        float total, cargo;
    };
    // The terms are the transport's reserve 3, the carried unit 9, the missile 4, the transport's
    // supply 5 and its own weight 20. `fuel` governs only the transport's own reserve: in the
    // second case it is off, yet the carried unit still weighs 9 with its reserve of 2 included.
    // Supply and own weight are in each total but never in the cargo.
    const Case cases[] = {
        {true, true, true, 3 + 9 + 4 + 5 + 20, 3 + 9 + 4},
        {false, true, false, 9 + 5 + 20, 9},
        {true, false, true, 3 + 4 + 5 + 20, 3 + 4},
        {true, false, false, 3 + 5 + 20, 3},
        {false, false, false, 5 + 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fuel << c.units << c.missiles);
        EXPECT_EQ(TotalWeight(*transport_, c.fuel, c.units, c.missiles), c.total);
        EXPECT_EQ(CargoWeight(*transport_, c.fuel, c.units, c.missiles), c.cargo);
    }
}

TEST_F(WeightTest, MissilesAndCarriedUnitsCountNoCargo) {
    EXPECT_EQ(TotalWeight(*missile_, true, true, true), 4.0f);
    // The carried unit's link runs on to its siblings, which are not its cargo.
    EXPECT_EQ(TotalWeight(*cargo_, true, true, true), 9.0f);
    // What remains as cargo is the unit's own reserve of 2, and that goes too once fuel is not
    // counted.
    EXPECT_EQ(CargoWeight(*cargo_, true, true, true), 2.0f);
    EXPECT_EQ(CargoWeight(*cargo_, false, true, true), 0.0f);
}

TEST_F(WeightTest, BadClassIndexWeighsNothingAndLoopedChainsEnd) {
    // The own weight of 20 drops out because no class can be read for this index, leaving the
    // supply of 5.
    transport_->unitClass = 0xFFFFFFFF;
    EXPECT_EQ(TotalWeight(*transport_, false, false, false), 5.0f);

    // The missile now leads back to cargo_, so the walk would go round forever without a bound.
    // The sum itself is not fixed here, only that the call returns and the result is finite.
    missile_->firstCarried = cargo_->Handle();  // a chain closed into a loop, as a bad file may hold
    EXPECT_TRUE(std::isfinite(CargoWeight(*transport_, false, false, true)));
}

// ---- Money text ----

TEST(FormatMoney, MatchesTheTableOfExamples) {
    ScopedGameFloatingPointMode mode;
    struct Case {
        double value;
        bool abbreviate, coarse;
        int decimals;
        const char* text;
    };
    // Abbreviated amounts are in millions, cut and not rounded: 1,234,567,890 in coarse form is
    // 1,234 M. Coarse amounts below a million become "< 1 M" and lose their sign, while zero has a
    // text of its own. Written out, 1,234,567,890 ends in 000 but 1,234,567 keeps all its digits.
    // Decimals show for 12.5 but not for 1000.
    const Case cases[] = {
        {1234567, false, false, 0, "1,234,567"},
        {1234567, true, false, 0, "1.23 M"},
        {1234567, true, true, 0, "1 M"},
        {-1500, false, false, 0, "-1,500"},
        {-1234567, false, false, 0, "-1,234,567"},
        {-1234567, true, false, 0, "-1.23 M"},
        {1234567890, false, false, 0, "1,234,567,000"},
        {1234567890, true, true, 0, "1,234 M"},
        {0, true, true, 0, " - "},
        {500, true, true, 0, "< 1 M"},
        {-500, true, true, 0, "< 1 M"},
        {50000, true, true, 0, "< 1 M"},
        {12.5, false, false, 2, "12.50"},
        {999.999, false, false, 2, "1000.00"},  // rounded to nearest in any mode, and no comma
        {1000, false, false, 2, "1,000"},
        {1002003, false, false, 0, "1,002,003"},
        {2.5e12, true, false, 0, "2,500,000 M"},
        {2.5e12, false, false, 0, "2,500,000,000,000"},
        {-2.5e12, false, false, 0, "-2,500,000,000,000"},
    };
    char buffer[kMoneyTextSize];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        FormatMoney(buffer, false, c.decimals, "", c.abbreviate, "", false, c.coarse, c.value);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(FormatMoney, PrefixDollarSeparatorsAndTheLengthLimit) {
    char buffer[kMoneyTextSize];
    // The function returns its buffer, so the call can stand inside the check. A null prefix or
    // suffix counts as none, and the dollar sign keeps its space in both forms.
    EXPECT_STREQ(FormatMoney(buffer, true, 0, "Budget:", false, "per year", true, false, 1500),
                 "Budget: $ 1,500 per year");
    EXPECT_STREQ(FormatMoney(buffer, true, 0, nullptr, false, nullptr, false, false, 1500), "$ 1,500");

    // The prefix alone overruns the limit, so the text is cut after 47 characters and the amount
    // is lost entirely.
    const std::string longPrefix(60, 'p');
    FormatMoney(buffer, false, 0, longPrefix.c_str(), false, "", false, false, 1);
    EXPECT_EQ(std::string(buffer), std::string(47, 'p'));

    // Beyond 32 bits the integer keeps its low 32 bits (defined, the same on every machine).
    FormatMoney(buffer, false, 0, "", false, "", false, false, 1e25);
    EXPECT_STREQ(buffer, "0,000,000,000,000");
    FormatMoney(buffer, false, 0, "", false, "", false, false, std::numeric_limits<double>::quiet_NaN());
    EXPECT_STREQ(buffer, "0,000,000,000,000");
}

// ---- Conversions ----

TEST(FloatConvert, TruncatesTowardZeroWithADefinedResultOutOfRange) {
    EXPECT_EQ(TruncateToInt32(2.9), 2);
    EXPECT_EQ(TruncateToInt32(-2.9), -2);
    // Out of the 32-bit range the low 32 bits are kept: 3,000,000,000 - 4,294,967,296 =
    // -1,294,967,296.
    EXPECT_EQ(TruncateToInt32(3e9), -1294967296);
    EXPECT_EQ(TruncateToInt32(-3e9), 1294967296);
    // 2^63 is one more than the largest 64-bit value, while -2^63 is exactly the smallest and
    // converts normally.
    EXPECT_EQ(TruncateToInt64(9223372036854775808.0), kIntegerIndefinite);
    EXPECT_EQ(TruncateToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(TruncateToInt64(std::numeric_limits<double>::infinity()), kIntegerIndefinite);
    EXPECT_EQ(TruncateToInt64(std::numeric_limits<double>::quiet_NaN()), kIntegerIndefinite);
    EXPECT_EQ(TruncateToInt32(1e30), 0);
}

TEST(WideToMultiByte, CutsTerminatesAndMapsToTheCodePage) {
    char dest[8];
    // Filling the buffer with 'x' makes a byte that was not written recognisable.
    auto reset = [&] { std::memset(dest, 'x', sizeof dest); };

    reset();
    WideToMultiByte(dest, u"Hello", 1);
    EXPECT_EQ(dest[0], '\0');
    EXPECT_EQ(dest[1], 'x');

    reset();
    WideToMultiByte(dest, u"Hello", 0);  // nothing, not even a terminator before the buffer
    EXPECT_EQ(dest[0], 'x');
    WideToMultiByte(nullptr, u"Hello", 8);
    WideToMultiByte(dest, nullptr, 8);
    EXPECT_EQ(dest[0], 'x');

    reset();
    // The size includes the terminator, so 4 leaves room for three characters.
    WideToMultiByte(dest, u"Hello", 4);
    EXPECT_STREQ(dest, "Hel");

    reset();
    WideToMultiByte(dest, u"Hi", kWholeString);
    EXPECT_STREQ(dest, "Hi");

    reset();
    // U+00E9 and the euro sign have single bytes, E9 and 80, as in Windows-1252. U+0100 has none
    // and becomes '?', and the surrogate pair of the last symbol gives one '?' and not two.
    WideToMultiByte(dest, u"\u00e9\u20ac\u0100\U0001F600z", sizeof dest);
    EXPECT_STREQ(dest, "\xe9\x80??z");
}

TEST(Sqrt, IsExactInTheGameMode) {
    ScopedGameFloatingPointMode mode;
    // The expected value is the root rounded to single precision and then widened; a root computed
    // in double precision would differ in its lower digits.
    EXPECT_EQ(Sqrt(2.0f), double(std::sqrt(2.0f)));
    EXPECT_EQ(Sqrt(16.0f), 4.0);
}

}  // namespace
}  // namespace vt
