// The map editor's tools on a small map: the brush (terrain, owner and claim, theatre and area, the
// 2-bit field, the large brush at the map's edge), the fill with its backup in the documents folder,
// the placement of units and of a rail path, the removal of links and units, and the writes that
// wait for a running minute without holding up a frame.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mapview/map_editor.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_editor_brush.h"
#include "shell/shell_services.h"
#include "support/finish_load_support.h"
#include "support/log_capture.h"
#include "units/hex_chain.h"
#include "units/unit_class.h"
#include "world/text_reader.h"

namespace vt {
namespace {

// Packs a column and a row into the single word that BuildAndPlaceUnit receives, so an expected
// call string can be built from plain coordinates.
std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// Starts a path as the map's placement does, and records the units asked for.
class RecordingEditorServices : public MapEditorServices {
public:
    std::vector<std::string> calls;
    // Resets the whole path before filling it, so no waypoint of an earlier path survives. It
    // leaves linkPathActive alone, so a test that sees that flag change is seeing the editor's own
    // work.
    void BeginLinkPathPlacement(std::int32_t mode) override {
        calls.push_back("path " + std::to_string(mode));
        const World& world = TheWorld();
        PlacementPath& path = TheGameUi().placementPath;
        path = PlacementPath{};
        path.mode = mode;
        path.waypoints[0] = world.simulation.selectedHex.Packed();
        // A default view hex counts as none, and the path then begins and ends on the selected
        // hex.
        path.waypoints[1] = world.simulation.viewHex == HexCoord() ? path.waypoints[0] : world.simulation.viewHex.Packed();
        path.flags = PlacementPath::kLooseEnd;
    }
    // Only writes the request down and creates no unit. Class 60 for the region in slot 2 is
    // recorded as "unit 2 60 " followed by the packed hex.
    void BuildAndPlaceUnit(Region& owner, std::uint32_t classId, std::uint32_t packedHex) override {
        calls.push_back("unit " + std::to_string(owner.slotIndex) + " " + std::to_string(classId) + " " +
                        std::to_string(packedHex));
    }
};

// Runs the editor against a fresh 12 by 10 map with three regions, its own documents and data
// folders, and recorded services. The brush, the game UI and the interface are shared by the whole
// process, so SetUp starts them from known values and TearDown puts them back.
class MapEditorTest : public test::FinishLoadTestBase {
protected:
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 10;

    void SetUp() override {
        FinishLoadTestBase::SetUp();
        // The second argument is the slot. A new hex has owner slot 0, so work on nobody's hex
        // falls to this region.
        organisation_ = AddRegion(0, 0, "Concord");
        local_ = AddRegion(101, 1, "Velmora");
        AddRegion(102, 2, "Drunmark");
        world().simulation.localSlot = 1;
        world().simulation.unitClassCount = kUnitClassCount;
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        AddFacilityClass(kRoadClass).buildTime = 41.0f;
        AddFacilityClass(kRailClass).buildTime = 41.0f;
        MakeMap(kWidth, kHeight);
        SetGameUiMode(kGameUiMapEditor);
        // The brush outlives a test. Without this reset, owner values or a placement class set by
        // an earlier test would act on this test's clicks.
        TheMapEditorBrush() = MapEditorBrush{};
        folders_ = std::make_unique<ScopedUserFolderOverride>(home_.path() / "docs", home_.path() / "settings");
        // The data root is a different folder from the documents, which lets the fill test show
        // that the backup goes to one and leaves the other empty.
        dataRoot_ = std::make_unique<ScopedDataRoot>(data_.path());
        scopedServices_ = std::make_unique<ScopedMapEditorServices>(services);
        // The static lists may already exist. Whether they do must be read before StaticInit,
        // because TearDown destroys them only if this fixture made them.
        ownsStatics_ = TheInterface().staticLists == nullptr;
        if (ownsStatics_) InterfaceState::StaticInit();
        // Deferred calls left from before would spoil the tests that count the entries of the
        // first static list.
        TheInterface().ClearDeferredCalls();
    }
    // Drops waiting writes and deferred calls first, while the lists and the world they refer to
    // still exist. The three overrides then go in the reverse of the order in which SetUp made
    // them, and the base comes down last.
    void TearDown() override {
        DropQueuedEditorWrites();
        TheInterface().ClearDeferredCalls();
        if (ownsStatics_) InterfaceState::StaticDestroy();
        TheMapEditorBrush() = MapEditorBrush{};
        GameUi& ui = TheGameUi();
        ui.placementPath = PlacementPath{};
        ui.linkPathActive = 0;
        // These point at hexes of this test's map, so they must not be carried into the next test.
        TheInterface().selectedHex = nullptr;
        TheInterface().hoveredHex = nullptr;
        SetGameUiMode(kGameUiMenus);
        scopedServices_.reset();
        dataRoot_.reset();
        folders_.reset();
        FinishLoadTestBase::TearDown();
    }

    void Select(int x, int y) { world().simulation.SelectHex(std::uint16_t(x), std::uint16_t(y)); }
    // A click (press) with the brush's flags and tool on hex (x, y).
    void Click(int x, int y, std::uint32_t flags, std::uint32_t tool = 0, std::int32_t dragging = 0) {
        // The click call takes no coordinates; it works on the selected hex, so the selection has
        // to come first.
        Select(x, y);
        MapEditorBrush& brush = TheMapEditorBrush();
        // Flags and tool are replaced on each click, while the brush's values, such as ownerValue
        // and placementClass, stay from one click to the next until a test changes them.
        brush.flags = flags;
        brush.tool = tool;
        MapEditorClickAtHex(dragging);
    }
    // The map's bytes, hexes and population words, to compare whole.
    std::string MapBytes() {
        const std::size_t n = std::size_t(world().HexCount());
        // The length is passed explicitly, since the raw bytes contain zeros that would otherwise
        // end the string early.
        std::string bytes(reinterpret_cast<const char*>(world().hexes), n * sizeof(Hex));
        bytes.append(reinterpret_cast<const char*>(world().hexPopulation), n * sizeof(HexWord));
        return bytes;
    }
    std::filesystem::path BackupFile() const { return home_.path() / "docs" / "BACKUPS" / "AUTOBACKUPFILL.MAPX"; }
    void SetTerrain(int x, int y, int terrain) { HexAtXY(x, y).SetTerrainIndex(terrain); }

    Region* organisation_ = nullptr;
    Region* local_ = nullptr;
    // Declared ahead of scopedServices_, so that it is destroyed after the override that refers to
    // it.
    RecordingEditorServices services;
    test::TempFolder home_;
    test::TempFolder data_;

private:
    // The overrides are held by pointer because they must begin after the base's SetUp and end
    // before its TearDown, which a plain member could not do.
    std::unique_ptr<ScopedUserFolderOverride> folders_;
    std::unique_ptr<ScopedDataRoot> dataRoot_;
    std::unique_ptr<ScopedMapEditorServices> scopedServices_;
    bool ownsStatics_ = false;
};

TEST_F(MapEditorTest, WithoutTheActiveBitNoToolChangesAnything) {
    const std::string before = MapBytes();
    world().simulation.editorTerrain = 7;
    TheMapEditorBrush().ownerValue = 2;
    TheMapEditorBrush().placementClass = kRailClass;
    // Every flag except the lowest bit is set, including the fill and removal requests. Each tool
    // is tried, and the checks below cover what each could leave behind: map bytes, a raised
    // serial, a service call, a queued write or a backup file.
    for (std::uint32_t tool : {0u, 1u, 2u})
        Click(4, 4, 0xFFFFFFFEu, tool);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_EQ(local_->objectIdSerial, 0u);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(QueuedEditorWriteCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(BackupFile()));
}

TEST_F(MapEditorTest, TheLargeBrushAtTheNorthEdgePaintsOnlyNeighboursOnTheMapAndNeverTheCorner) {
    world().simulation.editorTerrain = 7;
    // Odd columns sit half a hex lower than even ones, so the neighbours of (1,0) in columns 0 and
    // 2 are in rows 0 and 1. Of the seven hexes under the brush, (1,-1) is off the map and (0,0)
    // is the corner, which leaves five. The list follows the scan, row by row.
    Click(1, 0, kBrushActive | kBrushTerrain | kBrushLarge);
    std::vector<std::string> painted;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (HexAtXY(x, y).TerrainIndex() == 7) painted.push_back(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(painted, (std::vector<std::string>{"1,0", "2,0", "0,1", "1,1", "2,1"}));
    EXPECT_EQ(world().simulation.hoverTerrain, 7);
    EXPECT_EQ(HexAtXY(1, 0).ownerSlot, 0);  // no owner bit

    // The corner hex itself is never painted.
    Click(0, 0, kBrushActive | kBrushTerrain);
    EXPECT_EQ(HexAtXY(0, 0).TerrainIndex(), test::kLandTerrain);
}

TEST_F(MapEditorTest, TheBrushWritesOwnerClaimPresenceTheatreAndAreasWithinATheatre) {
    MapEditorBrush& brush = TheMapEditorBrush();
    brush.ownerValue = 2;
    brush.blockValue = 0x10;
    brush.theatreValue = 3;
    brush.areaValue = 5;
    Click(4, 4, kBrushActive | kBrushOwner | kBrushTheatre | kBrushArea);
    const Hex& hex = HexAtXY(4, 4);
    EXPECT_EQ(hex.ownerSlot, 2);
    EXPECT_EQ(hex.claimSlot, 2);  // claim 0: the owner
    EXPECT_EQ(hex.presenceBits, 0x10);
    EXPECT_EQ(hex.theatreByte, 3);
    EXPECT_EQ(hex.theatreArea, 5);

    brush.claimValue = 1;
    brush.areaValue = 64;  // beyond a theatre's areas: kept
    Click(4, 4, kBrushActive | kBrushOwner | kBrushArea);
    EXPECT_EQ(hex.claimSlot, 1);
    EXPECT_EQ(hex.theatreArea, 5);

    // With per-hex painting off only the terrain is written.
    brush.ownerValue = 1;
    world().simulation.editorTerrain = 9;
    // The owner bit is set and ownerValue differs from the hex's owner, so an owner still at 2
    // shows that the no-paint bit overrides the owner bit.
    Click(4, 4, kBrushActive | kBrushOwner | kBrushTerrain | kBrushNoHexPaint);
    EXPECT_EQ(hex.ownerSlot, 2);
    EXPECT_EQ(hex.TerrainIndex(), 9);
}

// Needs no fixture, because PaintHexWithBrush works only on the hex, population word and brush
// handed to it.
TEST(MapEditorFieldTest, TheFieldEditRaisesOrLowersOneFieldWithinZeroToThree) {
    struct Case {
        int start;
        std::uint32_t bits;
        int expected;
    };
    // With the raise bit the level goes up by one and stops at 3; with no bits it goes down by one
    // and stops at 0. The at-least-one bit lifts 0 to 1 and leaves 2 as it is.
    const Case cases[] = {
        {3, kBrushFieldRaise, 3}, {1, kBrushFieldRaise, 2}, {0, 0, 0},
        {2, 0, 1},                {0, kBrushFieldAtLeastOne, 1}, {2, kBrushFieldAtLeastOne, 2},
        {3, kBrushFieldAtLeastOne | kBrushFieldRaise, 3},
    };
    for (const Case& c : cases) {
        Hex hex{};
        HexWord population{};
        // All the other fields start full, so a borrow or a stray mask that reached them would
        // clear a bit and show up.
        population.resourceLevels = 0xFFFF;
        population.SetResourceLevel(5, c.start);
        MapEditorBrush brush;
        brush.flags = kBrushActive | kBrushField | c.bits;
        brush.resourceField = 5;
        PaintHexWithBrush(hex, population, brush);
        EXPECT_EQ(population.ResourceLevel(5), c.expected) << c.start << " " << c.bits;
        // Field 5 occupies bits 10 and 11, two bits for each field below it. Setting those two
        // masks out the edited field, and the rest must still be all ones.
        EXPECT_EQ(population.resourceLevels | (3 << 10), 0xFFFF);  // the other fields kept
    }
    // A field index beyond the eight fields edits nothing.
    Hex hex{};
    HexWord population{};
    MapEditorBrush brush;
    brush.flags = kBrushActive | kBrushField | kBrushFieldRaise;
    // Valid indexes run from 0 to 7. Index 8 would shift to bit 16, past the last field, so both
    // this word and the population beside it are checked.
    brush.resourceField = 8;
    PaintHexWithBrush(hex, population, brush);
    EXPECT_EQ(population.resourceLevels, 0);
    EXPECT_EQ(population.population, 0);
}

TEST_F(MapEditorTest, AFillPaintsTheWholeConnectedAreaAfterABackupInTheDocumentsFolder) {
    // A ring of terrain 5 fences an area of terrain 3; another area of 3 lies outside it.
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x) SetTerrain(x, y, (x == 1 || x == 8 || y == 1 || y == 8) ? 5 : 3);
    // Same terrain as the fenced area but not connected to it, so it must keep its 3. A fill that
    // merely replaced every hex of that terrain would change it.
    SetTerrain(10, 5, 3);
    world().simulation.editorTerrain = 20;
    TheMapEditorBrush().ownerValue = 2;
    Click(4, 4, kBrushActive | kBrushTerrain | kBrushFillRequest | kBrushOwner);

    EXPECT_EQ(TheMapEditorBrush().flags & kBrushFillRequest, 0u);  // one fill per request
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The ring runs from 1 to 8 both ways, so the inside is 2 to 7, 36 hexes. Comparing
            // against this flag checks both that each inside hex changed and that no outside hex
            // did.
            const bool inside = x >= 2 && x <= 7 && y >= 2 && y <= 7;
            EXPECT_EQ(HexAtXY(x, y).TerrainIndex() == 20, inside) << x << "," << y;
            EXPECT_EQ(HexAtXY(x, y).ownerSlot == 2, inside) << x << "," << y;
        }
    EXPECT_EQ(HexAtXY(10, 5).TerrainIndex(), 3);
    EXPECT_EQ(world().simulation.hoverTerrain, 20);
    EXPECT_GT(std::filesystem::file_size(BackupFile()), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(data_.path()));  // nothing in the game's data

    // The next click paints again (the request was used), and a fill started on the editor's
    // terrain changes nothing but still writes the backup.
    std::filesystem::remove(BackupFile());
    const std::string before = MapBytes();
    Click(4, 4, kBrushActive | kBrushTerrain | kBrushFillRequest | kBrushOwner);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_TRUE(std::filesystem::exists(BackupFile()));
}

TEST_F(MapEditorTest, AFillOverTheWholeMapCoversEveryHexButTheCorner) {
    for (int i = 0; i < world().HexCount(); ++i) world().hexes[i].SetTerrainIndex(3);
    world().simulation.editorTerrain = 20;
    Click(6, 5, kBrushActive | kBrushTerrain | kBrushFillRequest);
    // Starts at 1 because index 0 is the corner hex, which is checked separately to have kept its
    // terrain.
    for (int i = 1; i < world().HexCount(); ++i) EXPECT_EQ(world().hexes[i].TerrainIndex(), 20) << i;
    EXPECT_EQ(world().hexes[0].TerrainIndex(), 3);
}

TEST_F(MapEditorTest, NoFillWithoutItsBackup) {
    // A file where the backup folder should be: the backup cannot be made.
    home_.Write("docs/BACKUPS", "not a folder");
    // Gives the fill five connected hexes to change; an unchanged map then means that it was
    // refused, not that it had nothing to do.
    for (int x = 2; x <= 6; ++x) SetTerrain(x, 4, 3);
    world().simulation.editorTerrain = 20;
    const std::string before = MapBytes();
    testing::LogCapture log;
    Click(4, 4, kBrushActive | kBrushTerrain | kBrushFillRequest);
    EXPECT_EQ(MapBytes(), before);
    EXPECT_NE(log.Take().find("not made without its backup"), std::string::npos);
    EXPECT_EQ(TheMapEditorBrush().flags & kBrushFillRequest, 0u);
}

TEST_F(MapEditorTest, TwoPressesOfThePlaceToolWithTheRailClassStartAndBuildARail) {
    TheMapEditorBrush().placementClass = kRailClass;
    Click(2, 2, kBrushActive, 1);
    // The first press only opens the path. The service is called once, and the hex carries no link
    // until the second press.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"path 1"}));
    EXPECT_EQ(TheGameUi().linkPathActive, 1);
    EXPECT_EQ(HexAtXY(2, 2).linkStateConfirmed, 0);

    Click(4, 2, kBrushActive, 1, 1);  // a drag over a hex neither builds nor starts
    EXPECT_EQ(TheGameUi().linkPathActive, 1);
    Click(5, 2, kBrushActive, 1);
    EXPECT_EQ(TheGameUi().linkPathActive, 0);
    // The path runs along row 2 from the first press to the second, and the hexes between the ends
    // must be built too.
    for (int x = 2; x <= 5; ++x) {
        const Hex& hex = HexAtXY(x, 2);
        EXPECT_NE(hex.linkStateConfirmed, 0) << x;
        EXPECT_NE(hex.linkSlots[1] & Hex::kLinkRail, 0) << x;
        // The link condition shares this byte with the weather, so it is masked out before
        // comparing.
        EXPECT_EQ(hex.weatherFlags & Hex::kLinkConditionMask, Hex::kLinkComplete) << x;
    }
    EXPECT_EQ(organisation_->objectIdSerial, 6u);  // the world organisation's ids
    // Still one call: the second press finished the open path and did not start another.
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST_F(MapEditorTest, ThePlaceToolBuildsOtherClassesForTheHexOwnerAndToolTwoRaisesTheSerial) {
    AddClass(60);
    TheMapEditorBrush().placementClass = 60;
    HexAtXY(3, 3).ownerSlot = 2;
    Click(3, 3, kBrushActive, 1);
    Click(6, 6, kBrushActive, 1);  // nobody's hex: the world organisation's unit
    // A drag and a click on the corner hex both place nothing, so only the two presses above are
    // recorded.
    Click(6, 6, kBrushActive, 1, 1);
    Click(0, 0, kBrushActive, 1);
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"unit 2 60 " + std::to_string(P(3, 3)), "unit 0 60 " + std::to_string(P(6, 6))}));

    Click(6, 6, kBrushActive, 2);
    // The drag does not count, so the local region's serial rises by one and not by two.
    Click(6, 6, kBrushActive, 2, 1);
    EXPECT_EQ(local_->objectIdSerial, 1u);
}

TEST_F(MapEditorTest, RemovalClearsBothLinkSlotsAndTakesTheUnitsOffDestroyed) {
    Hex& hex = HexAtXY(5, 5);
    // Each link field gets a nonzero value, so that any field the removal missed would show.
    hex.linkSlots[0] = 0x80 | 2 << 3 | 1;
    hex.linkSlots[1] = Hex::kLinkNewRail;
    hex.linkStateConfirmed = 0x73;
    hex.linkStatePending = 0x37;
    hex.weatherFlags = 0xA3;
    // Two units share the hex, so the removal has to go through the whole chain and not just its
    // first unit.
    Unit* a = AddUnit(0x01800001, 0, 5, 5, 1);
    Unit* b = AddUnit(0x01800002, 0, 5, 5, 1);
    hex.LinkUnit(a);
    hex.LinkUnit(b);
    Unit* elsewhere = AddUnit(0x01800003, 0, 6, 5, 1);
    HexAtXY(6, 5).LinkUnit(elsewhere);

    Click(5, 5, kBrushActive | kBrushRemoveLinks | kBrushRemoveUnits, 1);
    EXPECT_EQ(hex.linkSlots[0], 0);
    EXPECT_EQ(hex.linkSlots[1], 0);
    EXPECT_EQ(hex.linkStateConfirmed, 0);
    EXPECT_EQ(hex.linkStatePending, 0);
    // 0xA3 becomes 0x03: the upper four bits are cleared and the lower four are kept.
    EXPECT_EQ(hex.weatherFlags, 0x03);  // the weather stays, the link condition goes
    EXPECT_EQ(FirstUnitOnHex(world(), hex), nullptr);
    // Removed units are marked and taken off the hex but remain readable as objects, which is why
    // these pointers can still be used here.
    for (Unit* u : {a, b}) {
        EXPECT_TRUE(IsDestroyed(*u));
        EXPECT_FALSE(IsActive(*u));
    }
    EXPECT_FALSE(IsDestroyed(*elsewhere));
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(6, 5)), elsewhere);
}

TEST_F(MapEditorTest, AStrokeDuringARunningMinuteWaitsForTheFirstFrameAfterIt) {
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    // Stands in for a running minute. It needs a thread of its own because the step lock is
    // recursive: held by the test's thread, it would let that same thread's strokes straight
    // through.
    std::thread minute([&] {
        std::lock_guard<std::recursive_mutex> step(world().Lock(WorldLock::SimulationStep));
        std::unique_lock<std::mutex> lock(m);
        // Set only after the step lock is taken, so the strokes cannot begin while that lock is
        // still free.
        held = true;
        cv.notify_all();
        // Waiting gives up m but keeps the step lock, so the minute goes on until release is set.
        // The condition also guards against a wake-up without a cause.
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return held; });
    }

    MapEditorBrush& brush = TheMapEditorBrush();
    brush.ownerValue = 1;
    Click(3, 3, kBrushActive | kBrushOwner);
    brush.ownerValue = 2;
    Click(3, 3, kBrushActive | kBrushOwner);  // queued behind the first
    EXPECT_EQ(HexAtXY(3, 3).ownerSlot, 0);
    // Two writes wait but share a single deferred call, so a long stroke does not add one call for
    // each hex.
    EXPECT_EQ(QueuedEditorWriteCount(), 2u);
    EXPECT_EQ(TheInterface().staticLists[0].Count(), 1);  // one deferred call polls them
    TheShellServices().RunDeferredCalls();  // a frame while the minute runs: nothing, no wait
    EXPECT_EQ(HexAtXY(3, 3).ownerSlot, 0);

    {
        // Changed under the mutex so that the waiting thread cannot check the flag and then miss
        // the notification.
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    // After the join the step lock is certainly free, so the next frame must be able to write.
    // Running the calls earlier would make the result depend on timing.
    minute.join();
    TheShellServices().RunDeferredCalls();
    EXPECT_EQ(HexAtXY(3, 3).ownerSlot, 2);  // both, in order
    EXPECT_EQ(QueuedEditorWriteCount(), 0u);
    TheShellServices().RunDeferredCalls();
    EXPECT_EQ(TheInterface().staticLists[0].Count(), 0);

    // A stroke with the lock free is written at once.
    brush.ownerValue = 1;
    Click(3, 3, kBrushActive | kBrushOwner);
    EXPECT_EQ(HexAtXY(3, 3).ownerSlot, 1);
    // No deferred call was added, so the write did not go through the queue.
    EXPECT_EQ(TheInterface().staticLists[0].Count(), 0);
}

}  // namespace
}  // namespace vt
