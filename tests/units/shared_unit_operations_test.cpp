// Operations that several rules share: hex names, the complex's garrison counters, facility
// destinations, map markers, reserve units at a hex, unit model textures and unit names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/pic_num.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

// These numbers are the ids SetUp registers the classes under; kInfantry also indexes
// world().unitClasses in UnitNamesTest. The tests depend on the flags set there, not on the
// numbers.
constexpr int kInfantry = 10;
constexpr int kComplex = 20;
constexpr int kAirBase = 21;
constexpr int kDepot = 22;

class SharedUnitOperationsTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        velmora_ = AddRegion(101, 1, "Velmora");
        AddRegion(102, 2, "Drunmark");
        MakeMap(8, 8);
        AddClass(kInfantry, 0, 0);
        // AddFacilityClass returns the registered class by reference, so flags are added to it in
        // place. kAirBase gets the base flag below and kDepot does not, which the reserve test
        // relies on.
        AddFacilityClass(kComplex).classFlags2 |= F2::complex;
        UnitClass& airBase = AddFacilityClass(kAirBase);
        airBase.classFlags |= F::airBaseOrCarrier;
        airBase.classFlags2 |= F2::base;
        airBase.aircraftCapacity = 6;
        AddFacilityClass(kDepot);
    }

    Unit* Facility(std::uint32_t id, int classId, int x, int y, std::uint8_t slot) {
        return AddFacilityUnit(id, classId, x, y, slot);
    }
    std::string NameOf(int x, int y) {
        const char* name = HexAtXY(x, y).Name();
        return name ? name : "(none)";
    }

    Region* velmora_ = nullptr;
};

// ---- Hex names ----

TEST_F(SharedUnitOperationsTest, HexNamesAreSharedClearedAndKeptWhenUnchanged) {
    Simulation& sim = world().simulation;
    Hex& a = HexAtXY(1, 1);
    a.SetName("Orrin Gate");
    // customName is an index into the name table, and 0 means no name. Entry 0 is taken from the
    // start, so the first real name gets index 1 and hexNameCount then reads 2.
    EXPECT_EQ(a.customName, 1);
    const std::int32_t used = sim.hexNameUsed;
    a.SetName("Orrin Gate");  // its own name: nothing changes
    EXPECT_EQ(sim.hexNameUsed, used);
    EXPECT_EQ(sim.hexNameCount, 2);
    HexAtXY(2, 2).SetName("Orrin Gate");  // the same text elsewhere shares the entry
    EXPECT_EQ(HexAtXY(2, 2).customName, 1);
    HexAtXY(3, 3).SetName("Harl");
    EXPECT_EQ(HexAtXY(3, 3).customName, 2);
    EXPECT_EQ(NameOf(3, 3), "Harl");
    // Clearing resets only this hex's index. The entry stays, so the count is still 3 after both
    // hexes let go: entry 0, Orrin Gate and Harl.
    a.SetName("");
    EXPECT_EQ(a.customName, 0);
    EXPECT_EQ(NameOf(1, 1), "(none)");
    HexAtXY(2, 2).SetName(nullptr);
    EXPECT_EQ(HexAtXY(2, 2).customName, 0);
    EXPECT_EQ(sim.hexNameCount, 3);

    // With every index taken a hex keeps what it had.
    sim.hexNameCount = kHexNameOffsets;
    // This text is not in the pool yet, so it cannot share an entry and would need an index of its
    // own.
    HexAtXY(3, 3).SetName("Stannow");
    EXPECT_EQ(NameOf(3, 3), "Harl");

    // A pool (as a file may give it) whose used bytes end inside the last name: no name.
    sim.hexNameUsed = std::int32_t(world().hexNameOffsets[2]) + 2;
    // Harl is entry 2 and takes five bytes with its terminator. Two used bytes past its offset
    // cover only "Ha", so Name() gives null instead of reading past the used part.
    EXPECT_EQ(NameOf(3, 3), "(none)");
}

TEST_F(SharedUnitOperationsTest, TheNamePoolGrowsByWhatALongNameNeeds) {
    Simulation& sim = world().simulation;
    const std::int32_t capacity = sim.hexNameCapacity;
    // The length is derived from the current capacity, so the name cannot fit whatever size the
    // pool starts with.
    const std::string longName(capacity + 1000, 'x');
    HexAtXY(1, 1).SetName(longName.c_str());
    EXPECT_GE(sim.hexNameCapacity, std::int32_t(longName.size()) + 1);
    EXPECT_EQ(NameOf(1, 1), longName);
    HexAtXY(2, 1).SetName("Wend");
    EXPECT_EQ(NameOf(2, 1), "Wend");

    // A World without a pool yet (as a reset leaves it) makes one; offset 0 stays the empty text.
    std::free(world().hexNamePool);
    // The pointer and the sizes are reset together; old sizes would describe memory that is gone.
    // The count goes to 1, not 0, because entry 0 is reserved even before a pool exists.
    world().hexNamePool = nullptr;
    sim.hexNameCapacity = 0;
    sim.hexNameUsed = 0;
    sim.hexNameCount = 1;
    HexAtXY(4, 4).SetName("Keeve");
    EXPECT_EQ(NameOf(4, 4), "Keeve");
    // Byte 0 holds the terminator of the empty text, so the first name starts at byte 1.
    EXPECT_EQ(world().hexNameOffsets[1], 1u);
}

// ---- The complex and the facilities of a hex ----

TEST_F(SharedUnitOperationsTest, TheComplexCounterStopsAtZeroWhileTheRegionsCounterFollowsEveryChange) {
    Unit* complex = Facility(5, kComplex, 2, 2, kComplexSlot);
    complex->garrisonCount[1] = 3;
    velmora_->garrisonCount[1] = 10;
    // The complex holds 3 - 5 at 0, while the region takes the whole change: 10 - 5 = 5. The
    // return value is the complex's clamped count.
    EXPECT_EQ(HexAtXY(2, 2).AddComplexUnitCount(1, -5), 0);
    EXPECT_EQ(complex->garrisonCount[1], 0);
    EXPECT_EQ(velmora_->garrisonCount[1], 5);
    EXPECT_EQ(HexAtXY(2, 2).AddComplexUnitCount(1, 300), 255);
    EXPECT_EQ(HexAtXY(2, 2).AddComplexUnitCount(4, 1), 0);  // no such counter
    EXPECT_EQ(HexAtXY(3, 3).AddComplexUnitCount(1, 1), 0);  // no complex
    complex->unitFlags |= kUnitDestroyed;
    // The complex's counter stood at 255 after the earlier call, so this 0 shows that a destroyed
    // complex is passed over.
    EXPECT_EQ(HexAtXY(2, 2).AddComplexUnitCount(1, 1), 0);
}

TEST_F(SharedUnitOperationsTest, AFacilityDestinationGoesToTheFirstStandingFacilityOfTheSlot) {
    // The preview has the lower id and is placed first, so the call with false finds it first in
    // slot 1. The call with true has to pass over it, as unregistered, to reach the depot.
    Unit* preview = Facility(4, kDepot, 2, 2, 1);
    preview->unitFlags |= kUnitUnregistered;  // posted on this machine only
    Unit* depot = Facility(5, kDepot, 2, 2, 1);
    const std::uint32_t target = HexCoord(6, 7).Packed();
    HexAtXY(2, 2).SetFacilityDestination(false, 1, target);
    EXPECT_EQ(preview->pendingOrder.destination.Packed(), target);
    EXPECT_EQ(preview->pendingOrderChanges, 1);
    HexAtXY(2, 2).SetFacilityDestination(true, 1, target);
    EXPECT_EQ(depot->confirmedOrder.destination.Packed(), target);
    EXPECT_EQ(depot->pendingOrder.destination.Packed(), target);  // nothing pending: copied over
    HexAtXY(2, 2).SetFacilityDestination(true, 2, HexCoord(1, 1).Packed());  // no facility in slot 2
    EXPECT_EQ(depot->confirmedOrder.destination.Packed(), target);
}

TEST_F(SharedUnitOperationsTest, AMapMarkerIsFoundByRegionAndHex) {
    auto* marker = NewRecord<Hotspot>();
    marker->hex = HexCoord(3, 4);
    marker->ownerSlot = 1;
    world().hotspotLists[1].PushBack(marker);
    EXPECT_EQ(HexAtXY(3, 4).FindHotspot(1), marker);
    // (4, 3) swaps the marker's coordinates, so a lookup that mixed up x and y would be caught.
    EXPECT_EQ(HexAtXY(4, 3).FindHotspot(1), nullptr);
    EXPECT_EQ(HexAtXY(3, 4).FindHotspot(2), nullptr);
}

TEST_F(SharedUnitOperationsTest, ReserveUnitsAreCountedAtAHexAndAtTheBaseThatKeepsThem) {
    Unit* base = Facility(5, kAirBase, 2, 2, 0);
    std::vector<Unit*> units;
    for (std::uint32_t id = 10; id < 16; ++id) {
        Unit* unit = AddUnit(id, kInfantry, 2, 2, 1);
        unit->movementType = 1;
        unit->pendingOrder.orderState = kOrderStateInactive;
        units.push_back(unit);
    }
    units[1]->movementType = 0;
    units[2]->pendingOrder.orderState |= kOrderStateIncomplete;  // still in production
    units[3]->unitFlags |= kUnitDestroyed;
    units[4]->unitFlags |= kUnitUnregistered;
    units[5]->confirmedOrder.orderState = kOrderStateInactive;
    units[5]->pendingOrder.orderState = 0;  // leaving the reserve
    // Movement type 1 leaves units[0] alone. With -1 the type is not checked, so units[1] joins
    // and the count is 2. units[5] shows that the pending order decides, since its confirmed order
    // still says inactive.
    EXPECT_EQ(HexAtXY(2, 2).CountReserveUnits(1), 1);
    EXPECT_EQ(HexAtXY(2, 2).CountReserveUnits(-1), 2);
    EXPECT_EQ(HexAtXY(3, 3).CountReserveUnits(-1), 0);
    EXPECT_EQ(base->CountBasedReserveUnits(), 1);  // an air base keeps movement type 1
    Unit* depot = Facility(6, kDepot, 2, 2, 1);
    EXPECT_EQ(depot->CountBasedReserveUnits(), 0);  // not a base
}

// ---- Unit model textures ----

class RecordingModelTextures : public ModelTextures {
public:
    std::vector<std::string> paths;
    std::vector<float> scales;
    bool highRes = false;
    // The id is the number of paths seen so far, so ids start at 1 and stay apart from 0, which
    // the test expects where there is no texture.
    std::uint32_t FindOrCreate(const char* path, float scale) override {
        paths.emplace_back(path);
        scales.push_back(scale);
        return std::uint32_t(paths.size());
    }
    bool UnitTexturesHighRes() const override { return highRes; }
};

TEST_F(SharedUnitOperationsTest, ModelTexturesAreLookedUpInTheMeshFolderWithTheirExtensionReplaced) {
    RecordingModelTextures textures;
    // The recorder is a local object, so the pointer has to be taken back before the test returns.
    SetModelTextures(&textures);
    CaptureLog();
    PicNum& model = world().picNums[3];
    const char* names[] = {"tank.png", "ab", "..\\secret.png", nullptr};
    for (int i = 0; i < kPicNumTextures; ++i) {
        StrRef text;
        if (names[i]) StrSet(text, names[i]);
        // The field changes meaning: until LoadTextures runs it holds the string offset of a file
        // name, afterwards a texture id.
        model.textures[i] = text.offset();
    }
    const std::size_t heapBefore = RecordHeapBytesInUse();
    model.LoadTextures();
    SetModelTextures(nullptr);
    EXPECT_EQ(textures.paths, (std::vector<std::string>{"-GRAPHICS\\MESHES\\tank.DDS", "-GRAPHICS\\MESHES\\ab.DDS"}));
    EXPECT_EQ(textures.scales, (std::vector<float>{2.0f, 2.0f}));
    EXPECT_EQ(model.textures[0], 1u);
    EXPECT_EQ(model.textures[1], 2u);
    EXPECT_EQ(model.textures[2], 0u);  // not a plain name: no texture
    EXPECT_EQ(model.textures[3], 0u);
    EXPECT_EQ(model.pictureScale, 1.0f);
    EXPECT_LT(RecordHeapBytesInUse(), heapBefore);  // the names were freed
    EXPECT_NE(LogText().find("model 3 names texture"), std::string::npos);
}

// ---- Unit names ----

class UnitNamesTest : public SharedUnitOperationsTest {
protected:
    void SetUp() override {
        SharedUnitOperationsTest::SetUp();
        // The order matters: entries 0 to 3 serve the last digits 0 to 3, and the last entry
        // serves the rest. Its star tells it apart from entry 0, which is also "th".
        SetLocalizedList("numsuffix", {"th", "st", "nd", "rd", "th*"});
        SetLocalizedList("milclassabbr", {"INF"});
        SetLocalizedList("milclassshort", {"Infantry"});
        world().simulation.localSlot = 1;
        StrSet(world().unitClasses[kInfantry].name, "Rifles");
        // TheOptions() outlives the fixture, so the flags are saved here and put back in TearDown;
        // otherwise a flag set by one test would reach the next.
        options_ = TheOptions().interfaceFlags;
    }
    void TearDown() override {
        TheOptions().interfaceFlags = options_;
        ClearLocalizedLists();
        SharedUnitOperationsTest::TearDown();
    }
    Unit* Rifles(std::uint16_t ordinal, int owner = 1) {
        // The ordinal doubles as the unit id, so a test should not use one ordinal twice.
        Unit* unit = AddUnit(ordinal, kInfantry, 1, 1, owner);
        unit->unitClass = kInfantry;
        unit->ordinal = ordinal;
        return unit;
    }

    std::uint32_t options_ = 0;
};

TEST_F(UnitNamesTest, NumbersTakeTheirSuffix) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {21, "21st Infantry"},   {101, "101st Infantry"}, {11, "11th* Infantry"}, {111, "111th* Infantry"},
        {212, "212th* Infantry"}, {0, "0th Infantry"},    {3, "3rd Infantry"},    {14, "14th* Infantry"},
    };
    // 21 and 101 take entry 1 by their last digit, but 11, 111 and 212 go to the last entry
    // because their tens digit is 1.
    for (const auto& [n, shown] : cases) EXPECT_STREQ(Rifles(n)->FormatName(1, 1), shown) << n;
    Unit* grouped = Rifles(2);
    grouped->group = 7;
    EXPECT_STREQ(grouped->FormatName(1, 1), "[7] 2nd Infantry");
    EXPECT_STREQ(grouped->FormatName(1, 0), "2nd Infantry");
}

TEST_F(UnitNamesTest, ForeignUnitsShowTheirDesignUnlessAllied) {
    Unit* foreign = Rifles(4, 2);
    EXPECT_STREQ(foreign->FormatName(1, 1), "Rifles");
    // The alliance and the war are entered in the pending copy alone, so these checks also fix
    // which copy FormatName reads.
    RegionState& state = velmora_->State(StateCopy::kPending);
    state.alliedSet.Add(2);
    EXPECT_STREQ(foreign->FormatName(1, 1), "4th* Infantry");
    state.atWarSet.Add(2);
    EXPECT_STREQ(foreign->FormatName(1, 1), "Rifles");

    Unit* building = Rifles(5);
    building->confirmedOrder.orderState = kOrderStateIncomplete;
    EXPECT_STREQ(building->FormatName(1, 1), "Rifles");
    TheOptions().interfaceFlags |= Options::InterfaceFlag::bshowmixedinlists;
    EXPECT_STREQ(Rifles(6)->FormatName(1, 1), "INF 6th* Rifles");
    EXPECT_STREQ(Rifles(7)->FormatName(0, 1), "7th* Infantry");
}

TEST_F(UnitNamesTest, CustomNamesShowForEveryUnitAndAreCutTo35Characters) {
    Unit* foreign = Rifles(4, 2);
    // Being foreign or unfinished is each enough to show the design name, and the custom name
    // still wins over both.
    foreign->confirmedOrder.orderState = kOrderStateIncomplete;
    EXPECT_STREQ(foreign->SetCustomName("Grey Seal"), "Grey Seal");
    EXPECT_STREQ(foreign->FormatName(1, 1), "INF Grey Seal");
    EXPECT_EQ(foreign->SetCustomName(nullptr), nullptr);
    EXPECT_FALSE(foreign->name);

    Unit* own = Rifles(5);
    const std::string exact(31, 'a');  // "INF " and 31 characters: 35
    own->SetCustomName(exact.c_str());
    EXPECT_EQ(std::string(own->FormatName(1, 1)), "INF " + exact);
    // "INF " and 34 characters would make 38, so the last three are cut. They differ from the
    // letter a, which makes a wrong cut visible.
    own->SetCustomName((exact + "bcd").c_str());
    EXPECT_EQ(std::string(own->FormatName(1, 1)), "INF " + exact);
}

TEST_F(UnitNamesTest, ShortWordListsGiveEmptyWords) {
    ClearLocalizedLists();
    Unit* unit = Rifles(21);
    unit->classKind = 21;
    // The suffix and the class word come out empty, but the number and the space between the words
    // remain.
    EXPECT_STREQ(unit->FormatName(1, 1), "21 ");
    unit->SetCustomName("Watch");
    EXPECT_STREQ(unit->FormatName(1, 1), " Watch");
}

}  // namespace
}  // namespace vt
