// Roads and rails laid along a path of waypoints or a line of hexes: the step rule, the segments
// and the loose end, links written at once in the editor, link commands in a running game with the
// one sprite, news item and sound of a confirmed path, the owner filter of scenario lines, walks
// that can never arrive, and the object ids running out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "mapview/map_view.h"
#include "screens/game_ui.h"
#include "screens/link_paths.h"
#include "sim/game_command.h"
#include "support/area_news.h"
#include "support/finish_load_support.h"
#include "units/unit_class.h"
#include "world/hex_geometry.h"

namespace vt {
namespace {

std::uint32_t P(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class RecordingLinkPathServices : public LinkPathServices {
public:
    struct Sprite {
        std::uint32_t hex, firstFrame, frames, period, colour;
        float dx, dy, scale;
    };
    std::vector<Sprite> sprites;
    std::vector<int> sounds;
    void AddOverlaySprite(std::uint32_t hex, float dx, float dy, std::uint32_t firstFrame, std::uint32_t frames,
                          std::uint32_t period, std::uint32_t colour, float scale) override {
        sprites.push_back({hex, firstFrame, frames, period, colour, dx, dy, scale});
    }
    void PlayUiSound(std::int32_t number) override { sounds.push_back(number); }
};

TEST(LinkStepTest, StepsTowardTheTargetTurningWhileColumnsOutweighHalfTheRows) {
    const HexMapShape flat{20, 20, false};
    const HexMapShape wrapping{1850, 10, true};
    struct Case {
        HexMapShape map;
        std::uint32_t from, to, next;
        int direction;
    };
    const Case cases[] = {
        {flat, P(4, 10), P(6, 10), P(5, 10), 5},       // even column: south, turned east
        {flat, P(5, 10), P(6, 10), P(6, 10), 2},       // odd column: north, turned east
        {flat, P(5, 10), P(5, 4), P(5, 9), 1},         // straight north
        {flat, P(6, 4), P(6, 12), P(6, 5), 4},         // straight south
        {flat, P(6, 10), P(2, 11), P(5, 10), 3},       // west and a little south
        {wrapping, P(1849, 5), P(1, 5), P(0, 5), 2},   // east across the seam
        {wrapping, P(0, 5), P(1, 5), P(1, 5), 5},
        {wrapping, P(1, 5), P(1848, 5), P(0, 5), 0},   // west across the seam
        {wrapping, P(1849, 0), P(1, 0), 0, 2},         // onto the corner hex (0, 0): no hex
        {flat, 0, P(3, 3), 0, 5},                      // from no hex
    };
    for (const Case& c : cases) {
        const LinkStep step = StepTowardHex(c.map, c.from, c.to);
        EXPECT_EQ(step.next, c.next) << std::hex << c.from << " -> " << c.to;
        EXPECT_EQ(step.direction, c.direction) << std::hex << c.from << " -> " << c.to;
    }
}

class LinkPathTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        organisation_ = AddRegion(0, 0, "Concord");
        AddRegion(101, 1, "Velmora");
        AddRegion(112, 12, "Drunmark");
        world().simulation.localSlot = 1;
        world().simulation.unitClassCount = kUnitClassCount;
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        AddFacilityClass(kRoadClass).buildTime = 41.0f;
        AddFacilityClass(kRailClass).buildTime = 41.0f;
        scopedLinks_ = std::make_unique<ScopedLinkPathServices>(effects);
        scopedNews_ = std::make_unique<ScopedNewsServices>(news);
    }
    void TearDown() override {
        ClearCommandList(world().commandQueue);
        GameUi& ui = TheGameUi();
        ui.placementPath = PlacementPath{};
        ui.quietNews = 0;
        SetGameUiMode(kGameUiMenus);
        scopedNews_.reset();
        scopedLinks_.reset();
        FinishLoadTestBase::TearDown();
    }

    void Map(int width, int height, bool wraps, int owner = 1) {
        MakeMap(width, height, wraps);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) HexAtXY(x, y).ownerSlot = std::uint8_t(owner);
    }
    void Path(std::initializer_list<std::uint32_t> waypoints, std::uint32_t flags = 0) {
        PlacementPath& path = TheGameUi().placementPath;
        path = PlacementPath{};
        std::copy(waypoints.begin(), waypoints.end(), path.waypoints);
        path.flags = flags;
    }
    // The directions of the confirmed link ends of a hex, in order ("" when it has none).
    std::string Ends(int x, int y) {
        const Hex& hex = HexAtXY(x, y);
        std::string ends;
        for (int slot = 0; slot < 2; ++slot)
            for (int end = 0; end < 2; ++end)
                if (Hex::LinkState(hex.linkStateConfirmed, slot) & (1 << end))
                    ends += char('0' + ((hex.linkSlots[slot] >> (3 * end)) & 7));
        std::sort(ends.begin(), ends.end());
        return ends;
    }
    // Hexes of the map with any link, as "x,y" words.
    std::vector<std::string> LinkedHexes() {
        std::vector<std::string> out;
        const int width = world().mapHeader.width;
        for (int i = 0; i < world().HexCount(); ++i)
            if (world().hexes[i].linkStateConfirmed || world().hexes[i].linkStatePending)
                out.push_back(std::to_string(i % width) + "," + std::to_string(i / width));
        return out;
    }
    // The posted link commands as (hex, class, direction).
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> Posted() {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            EXPECT_EQ(c.code, std::uint32_t(CMD_BUILD_LINK));
            out.emplace_back(c.position, c.args[0], c.args[1]);
        }
        return out;
    }

    Region* organisation_ = nullptr;
    RecordingLinkPathServices effects;
    NewsLineRecorder news;

private:
    std::unique_ptr<ScopedLinkPathServices> scopedLinks_;
    std::unique_ptr<ScopedNewsServices> scopedNews_;
};

TEST_F(LinkPathTest, TheEditorLinksEachStepAtOnceUpToTheFirstMissingWaypoint) {
    Map(10, 8, false);
    SetGameUiMode(kGameUiMapEditor);
    Path({P(2, 2), P(5, 2), 0, P(5, 6)});
    BuildLinksAlongPath(kRoadClass, 0, 1);

    EXPECT_EQ(LinkedHexes(), (std::vector<std::string>{"2,2", "3,2", "4,2", "5,2"}));
    EXPECT_EQ(Ends(2, 2), "5");
    EXPECT_EQ(Ends(3, 2), "02");
    EXPECT_EQ(Ends(4, 2), "35");
    EXPECT_EQ(Ends(5, 2), "0");
    for (int x = 2; x <= 5; ++x) {
        EXPECT_EQ(HexAtXY(x, 2).linkStatePending, HexAtXY(x, 2).linkStateConfirmed);
        EXPECT_EQ(HexAtXY(x, 2).weatherFlags & Hex::kLinkConditionMask, Hex::kLinkComplete);  // finished now
    }
    EXPECT_EQ(organisation_->objectIdSerial, 6u);  // two ids a step
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(effects.sprites.empty());  // the editor marks nothing
}

TEST_F(LinkPathTest, TheLooseEndTakesTheSelectedHexAndNothingIsLaidWithoutOne) {
    Map(10, 8, false);
    SetGameUiMode(kGameUiMapEditor);
    Path({P(2, 2), P(5, 2), 0}, PlacementPath::kLooseEnd);
    world().simulation.selectedHex = HexCoord();
    BuildLinksAlongPath(kRoadClass, 0, 1);
    EXPECT_TRUE(LinkedHexes().empty());

    world().simulation.selectedHex = HexCoord(2, 5);
    BuildLinksAlongPath(kRoadClass, 0, 1);
    EXPECT_EQ(TheGameUi().placementPath.waypoints[1], P(2, 5));
    EXPECT_EQ(LinkedHexes(), (std::vector<std::string>{"2,2", "2,3", "2,4", "2,5"}));
    EXPECT_EQ(Ends(2, 3), "14");

    // With all eight waypoints fixed, the last one is the loose end.
    Path({P(1, 1), P(2, 1), P(3, 1), P(4, 1), P(5, 1), P(6, 1), P(7, 1), P(8, 1)}, PlacementPath::kLooseEnd);
    BuildLinksAlongPath(kRoadClass, 0, 1);
    EXPECT_EQ(TheGameUi().placementPath.waypoints[7], P(2, 5));
    EXPECT_EQ(Ends(8, 1), "");
    EXPECT_EQ(Ends(7, 1), "03");  // from (6, 1), then on toward (2, 5) by (6, 2)
    EXPECT_EQ(Ends(6, 2), "23");
}

TEST_F(LinkPathTest, ARunningGamePostsTwoCommandsAStepAndMarksTheLocalPathOnce) {
    Map(10, 8, false);
    SetGameUiMode(kGameUiRunning);
    world().simulation.selectedHex = HexCoord(4, 4);
    Path({P(2, 2), P(4, 2), P(4, 4)});
    BuildLinksAlongPath(kRailClass, 1, 0);

    using Cmd = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
    EXPECT_EQ(Posted(), (std::vector<Cmd>{{P(2, 2), kRailClass, 5}, {P(3, 2), kRailClass, 0},
                                          {P(3, 2), kRailClass, 2}, {P(4, 2), kRailClass, 3},
                                          {P(4, 2), kRailClass, 4}, {P(4, 3), kRailClass, 1},
                                          {P(4, 3), kRailClass, 4}, {P(4, 4), kRailClass, 1}}));
    for (int i = 0; i < world().HexCount(); ++i) EXPECT_EQ(world().hexes[i].linkStateConfirmed, 0) << i;

    // One sprite, news item and sound for the whole path.
    ASSERT_EQ(effects.sprites.size(), 1u);
    const RecordingLinkPathServices::Sprite& s = effects.sprites[0];
    EXPECT_EQ(std::tie(s.hex, s.firstFrame, s.frames, s.period, s.colour),
              std::make_tuple(P(4, 4), 24u, 8u, 40u, 0x9F0000FFu));
    EXPECT_EQ(s.dx, 0.0f);
    EXPECT_FLOAT_EQ(s.scale, std::sqrt(MapView::Zoom()));
    EXPECT_EQ(news.lines, (std::vector<NewsLine>{{1, 1, 0x85, kRailClass, P(4, 4), 0, 0}}));
    EXPECT_EQ(effects.sounds, (std::vector<int>{10}));

    // At their minute the commands lay the rail the walk chose.
    for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n))
        GameCommand::Execute(n->command.get(), true);
    EXPECT_EQ(Ends(2, 2), "5");
    EXPECT_EQ(Ends(4, 2), "34");
    EXPECT_EQ(Ends(4, 4), "1");

    // Another region's path, and a path while news is quiet, are laid without a mark.
    ClearCommandList(world().commandQueue);
    Path({P(6, 2), P(6, 4)});
    BuildLinksAlongPath(kRoadClass, 12, 0);
    TheGameUi().quietNews = 1;
    Path({P(7, 2), P(7, 4)});
    BuildLinksAlongPath(kRoadClass, 1, 0);
    EXPECT_EQ(Posted().size(), 8u);
    EXPECT_EQ(effects.sprites.size(), 1u);
    EXPECT_EQ(news.lines.size(), 1u);
    EXPECT_EQ(effects.sounds.size(), 1u);
}

TEST_F(LinkPathTest, AWalkThatCanNeverArriveEndsThere) {
    // Along row 0 across the seam the walk meets the corner hex, which is no hex.
    Map(1850, 6, true);
    SetGameUiMode(kGameUiRunning);
    Path({P(1848, 0), P(1, 0), P(3, 2)});
    BuildLinksAlongPath(kRoadClass, 1, 0);
    // (1848, 0) -> (1849, 0), then the step onto (0, 0) ends that segment; the next one starts at
    // waypoint 1 and is laid.
    const auto posted = Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(std::get<0>(posted[0]), P(1848, 0));
    EXPECT_EQ(std::get<0>(posted[1]), P(1849, 0));
    EXPECT_EQ(std::get<0>(posted[2]), P(1, 0));
    for (const auto& [hex, linkClass, direction] : posted) EXPECT_NE(hex, 0u);

    SetGameUiMode(kGameUiMapEditor);
    SetLinksAlongLine(kRoadClass, 0, P(1849, 0), P(1, 0), 1, 0);
    EXPECT_EQ(Ends(1849, 0), "");
    EXPECT_EQ(Ends(1, 0), "");
}

TEST_F(LinkPathTest, AScenarioLineLinksOnlyTheStepsWhoseBothEndsTheFilterOwns) {
    Map(10, 6, false);
    for (int x : {1, 2, 5, 6}) HexAtXY(x, 2).ownerSlot = 12;
    SetLinksAlongLine(kRoadClass, 12, P(1, 2), P(6, 2), 0, 12);
    EXPECT_EQ(LinkedHexes(), (std::vector<std::string>{"1,2", "2,2", "5,2", "6,2"}));
    EXPECT_EQ(Ends(2, 2), "3");
    EXPECT_EQ(Ends(5, 2), "2");
    EXPECT_EQ(HexAtXY(1, 2).weatherFlags & Hex::kLinkConditionMask, 0);  // not finished

    // Nothing for a missing or repeated end.
    for (const auto& [from, to] : {std::pair{0u, P(3, 3)}, std::pair{P(3, 3), 0u}, std::pair{P(3, 3), P(3, 3)}})
        SetLinksAlongLine(kRoadClass, 1, from, to, 1, 0);
    EXPECT_EQ(LinkedHexes().size(), 4u);
}

TEST_F(LinkPathTest, NoLinkIsLaidOnceTheOrganisationsIdsAreUsedUp) {
    Map(10, 6, false);
    SetGameUiMode(kGameUiMapEditor);
    organisation_->objectIdSerial = 0x7FFFFE;  // one id left: a step needs two
    SetLinksAlongLine(kRoadClass, 0, P(1, 1), P(5, 1), 1, 0);
    Path({P(2, 3), P(5, 3)});
    BuildLinksAlongPath(kRoadClass, 0, 1);
    EXPECT_TRUE(LinkedHexes().empty());
}

}  // namespace
}  // namespace vt
