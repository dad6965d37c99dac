// Build requests from the panels: where a new unit is built (the selected hex or the base with the
// most free room), the commands posted and their bound; the bases' free room and load; and the
// new game's units without a hex placed at their region's bases on the demo scenario.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/fp_mode.h"
#include "world/text_reader.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "screens/unit_builds.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

constexpr int kInfantry = 10;
constexpr int kTank = 11;     // kind 14 of movement class 12: twice the kind-14 size
constexpr int kFighter = 12;  // air
constexpr int kMissile = 13;
constexpr int kBarracks = 40;  // hosts land units: room 2
constexpr int kDepot = 41;     // hosts land units: room 8
constexpr int kAirfield = 42;  // hosts air units

std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

struct Posted {
    std::uint32_t code, position, a0, a1, a2;
    bool operator==(const Posted&) const = default;
};

class UnitBuildTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        AddRegion(101, 1, "Own")->regionType = kRegionHuman;
        AddRegion(102, 2, "Other");
        MakeMap(12, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x) HexAtXY(x, y).ownerSlot = x >= 10 ? 2 : 1;
        world().simulation.localSlot = 1;
        world().simulation.minute = 1000;
        world().simulation.commandDelay = 2;
        world().simulation.unitClassCount = 100;
        world().worldMarket->battstrdefault[0] = 3.0f;
        world().worldMarket->battstrdefault[14] = 2.5f;
        AddClass(kInfantry);
        UnitClass& tank = AddClass(kTank, 14);
        tank.group = 12;
        AddClass(kFighter, 7, 1);
        AddClass(kMissile).classFlags |= UnitClass::ClassFlag::missile;
        Base(kBarracks, 2, 0x7F);
        Base(kDepot, 8, 0x7F);
        Base(kAirfield, 4, 0x7E80);
        savedOptions_ = TheOptions();
    }
    void TearDown() override {
        TheOptions() = savedOptions_;
        ClearCommandList(world().commandQueue);
        FinishLoadTestBase::TearDown();
    }

    UnitClass& Base(int id, std::uint8_t room, std::uint32_t hosted) {
        UnitClass& c = AddFacilityClass(id);
        c.classFlags2 |= F2::base;
        c.garrisonSize = room;
        c.hostedTypes = hosted;
        return c;
    }
    Unit* Facility(std::uint32_t id, int classId, int x, int y, int owner = 1) {
        return AddFacilityUnit(id, classId, x, y, std::uint8_t(id % 6), 1.0f, owner);
    }
    // `n` units of the region being built at (x, y).
    void UnderConstruction(std::uint32_t firstId, int n, int x, int y, int owner = 1) {
        for (int i = 0; i < n; ++i)
            AddUnit(firstId + std::uint32_t(i), kInfantry, x, y, owner)->pendingOrder.orderState =
                kOrderStateIncomplete | kOrderStateInactive;
    }
    std::vector<Posted> Commands() {
        std::vector<Posted> out;
        for (const CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            out.push_back({c.code, c.position, c.args[0], c.args[1], c.args[2]});
        }
        return out;
    }
    static std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }
    void Select(int x, int y) { world().simulation.selectedHex = HexCoord(std::uint16_t(x), std::uint16_t(y)); }

private:
    Options savedOptions_{};
};

TEST_F(UnitBuildTest, UnitsAreBuiltAtTheSelectedOwnHexThatHostsThemElseAtTheRoomiestBase) {
    Facility(1, kBarracks, 2, 1);
    Facility(2, kDepot, 5, 1);
    Facility(3, kBarracks, 10, 1, 2);  // another region's
    TheOptions().panelFlags |= Options::PanelFlag::bautodeployset;

    Select(2, 1);
    RequestUnitBuild(kInfantry, 2);
    const Posted atBarracks{CMD_CREATE_UNIT, P(2, 1), kInfantry, Bits(3.0f), 1};
    EXPECT_EQ(Commands(), (std::vector<Posted>{atBarracks, atBarracks}));

    // Another region's hex, or one that hosts no land units: the base with the most room.
    ClearCommandList(world().commandQueue);
    TheOptions().panelFlags |= Options::PanelFlag::bcontinuousset;
    for (const auto& [x, y] : {std::pair{10, 1}, std::pair{7, 1}}) {
        Select(x, y);
        RequestUnitBuild(kTank, 1);
    }
    const Posted atDepot{CMD_CREATE_UNIT, P(5, 1), kTank, Bits(5.0f), 3};
    EXPECT_EQ(Commands(), (std::vector<Posted>{atDepot, atDepot}));

    // No base for aircraft, a class not in use, or no count: nothing is ordered.
    ClearCommandList(world().commandQueue);
    RequestUnitBuild(kFighter, 3);
    RequestUnitBuild(50, 3);
    RequestUnitBuild(kInfantry, 0);
    RequestUnitBuild(kInfantry, -5);
    world().unitClasses[kTank].baseQuantity = 0;
    RequestUnitBuild(kTank, 1);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(UnitBuildTest, AMissileClassIsOneCommandAndLargeCountsAreBounded) {
    Facility(1, kBarracks, 2, 1);
    Select(2, 1);
    RequestUnitBuild(kMissile, 500);
    world().unitClasses[kMissile].classFlags2 |= F2::launchOption2000;
    RequestUnitBuild(kMissile, 7);
    EXPECT_EQ(Commands(), (std::vector<Posted>{{CMD_CREATE_UNITS, 0, kMissile, 99, 0}, {CMD_CREATE_UNITS, 0, kMissile, 7, 4}}));

    ClearCommandList(world().commandQueue);
    RequestUnitBuild(kInfantry, 1000);
    EXPECT_EQ(Commands().size(), 99u);
}

// The free room of a base's hex: every hosting facility's room there, less the units the complex
// already hosts and those being built; a hex that holds more than its room weighs its deficit by
// the base's own room.
TEST_F(UnitBuildTest, TheRoomiestBaseCountsItsHexAndWeighsADeficitByItsOwnRoom) {
    Unit* barracks = Facility(1, kBarracks, 2, 1);
    Unit* depot = Facility(2, kDepot, 5, 1);
    UnderConstruction(100, 12, 5, 1);  // 8 - 12 = -4, which the depot's room of 8 makes 0
    UnderConstruction(200, 5, 2, 1);   // 2 - 5 = -3, which the barracks' room of 2 makes -1
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 0), depot);

    // Neither an air base nor an idle depot adds room for land units beside the barracks.
    Facility(3, kAirfield, 2, 1);
    Facility(4, kDepot, 2, 1)->pendingOrder.orderState = kOrderStateInactive;
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 0), depot);
    // Another region's depot there does: 2 + 8 - 5.
    Facility(5, kDepot, 2, 1, 2);
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 0), barracks);

    // For air units: the airfield beside the barracks has 4 - 5 (0), a lone one 4, until its
    // complex hosts 5 aircraft (4 - 5: 0 as well, and the first found wins).
    Facility(6, kAirfield, 8, 1);
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 1)->unitId, 6u);
    AddFacilityClass(44).classFlags2 |= F2::complex;
    AddFacilityUnit(7, 44, 8, 1, kComplexSlot)->garrisonCount[1] = 5;
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 1)->unitId, 3u);
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 3), nullptr);  // nothing hosts missiles
    EXPECT_EQ(FindFacilityWithMostCapacity(world(), 1, 9), nullptr);
}

// A base without production slots takes units in reserve; with `allowOthers` any such base with a
// load up to 10,000 comes before every other base.
TEST_F(UnitBuildTest, TheLeastLoadedBasePrefersAReserveBaseToAProducingOne) {
    UnitClass& reserve = AddFacilityClass(43);
    reserve.classFlags2 |= F2::base;
    reserve.aircraftCapacity = 4;
    Unit* kept = Facility(1, 43, 2, 1);
    Facility(2, kDepot, 5, 1);
    for (std::uint32_t id = 100; id < 103; ++id)
        AddUnit(id, kInfantry, 2, 1, 1)->pendingOrder.orderState = kOrderStateInactive;  // load 3 against 0
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 0, true), kept);
    kept->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 0, true)->unitId, 2u);
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 0, false), nullptr);
}

// The demo scenario as a new game: every land, air or sea unit it gives no hex ends at a base of
// its own region (or aboard, or at its capital), never at (0, 0) or another region's base.
TEST(DemoUnitPlacementTest, UnitsWithoutAHexGoToTheirRegionsBases) {
    const Options saved = TheOptions();
    InitDataFiles();
    TheOptions().SetDefaults();
    // The demo's folder: the first family, no special game mode, whatever an earlier test chose.
    InterfaceState& ui = TheInterface();
    const auto savedFolder = std::pair{ui.gameMode, ui.scenarioFamily};
    ui.gameMode = 0;
    ui.scenarioFamily = 0;
    auto owned = std::make_unique<World>();
    World& world = *owned;
    SetCurrentWorld(&world);
    {
        ScopedGameFloatingPointMode fpMode;
        ScopedDataRoot root(VT_DATA_DIR);
        world.Reset();
        ASSERT_EQ(world.LoadScenario("Solvane", 0, kScenarioFlagsLobby, 1), 0);
        world.gameSetup.gameSeed = 7;
        world.AssignRegionSlots();
        std::vector<UnitHandle> withoutHex;
        for (Unit* u : world.units) {
            const UnitClass* c = UnitClassAt(world, u->classId);
            if (c && !u->IsPlaced() && !c->IsFacility() && !c->IsMissile() && !IsDestroyed(*u) &&
                c->Branch() <= kSeaMovement)  // bases keep land, air and sea units
                withoutHex.push_back(u->Handle());
        }
        ASSERT_FALSE(withoutHex.empty()) << "the demo scenario gives every unit a hex";
        world.FinishLoad(1);

        int atBases = 0;
        for (UnitHandle h : withoutHex) {
            const Unit* u = h.get();
            if (!u || IsCarried(*u) || IsDestroyed(*u)) continue;
            ASSERT_TRUE(u->IsPlaced()) << "unit " << u->unitId;
            const Hex* hex = HexAt(world, u->x, u->y);
            ASSERT_NE(hex, nullptr);
            bool base = false;
            for (const Unit* f = FirstUnitOnHex(world, *hex); f; f = NextUnitOnHex(*f))
                base = base || (IsLiveFacility(*f) && f->ownerSlot == u->ownerSlot &&
                                (UnitClassAt(world, f->classId)->classFlags2 & F2::base));
            const Region* owner = world.RegionAtSlot(u->ownerSlot);
            const bool capital = owner && owner->confirmedState.capitalx == u->x && owner->confirmedState.capitaly == u->y;
            EXPECT_TRUE(base || capital) << "unit " << u->unitId << " at " << u->x << "," << u->y;
            atBases += base;
        }
        EXPECT_GT(atBases, 0);
    }
    SetCurrentWorld(nullptr);
    owned.reset();
    TheOptions() = saved;
    std::tie(ui.gameMode, ui.scenarioFamily) = savedFolder;
}

}  // namespace
}  // namespace vt
