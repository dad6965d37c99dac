// Order lines and move paths on the recording device: the path pieces a move path and a placement
// path choose, the guards on step bytes, styles and stale path copies, the target preview in and
// out of formation, and which lines the selection's target hides.
#include <cmath>
#include <tuple>

#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "platform/window_codes.h"
#include "platform/window_system.h"
#include "regions/region.h"
#include "shell/quad_batch.h"
#include "units/interface_handle.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_order.h"

namespace vt::test {
namespace {

constexpr std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

// A path piece as drawn: its hex (from the quad's corner), its cell's row and column within the
// style's rows, and its colour.
struct Piece {
    int x, y, row, column;
    friend bool operator==(const Piece&, const Piece&) = default;
};
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "(" << p.x << "," << p.y << " r" << p.row << " c" << p.column << ")";
}

// A straight line: its two ends (the middles of the band's short sides) and colour.
struct Line {
    float ax, ay, bx, by;
    std::uint32_t colour;
};

class OrderLinesTest : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        local_ = AddRegion(101, 1, "Home");
        ally_ = AddRegion(102, 2, "Ally");
        other_ = AddRegion(103, 3, "Other");
        world().simulation.localSlot = 1;
        MakeViewedMap(60, 40, false, 1.0f, Packed(30, 20));
        FillMap(0, 1);
        MakeSheets();
        TheApplication().window = &window_;
    }
    void TearDown() override {
        TheApplication().window = nullptr;
        TheInterface().selectedUnits.FreeAll();
        GameUi& ui = TheGameUi();
        ui.linkPathActive = ui.selectionActive = ui.showSelectedRoutes = ui.targetOnSelectedHex = 0;
        ui.actionTargetLine = 0;
        ui.actionOriginHex = 0;
        ui.placementPath = PlacementPath{};
        MapViewTest::TearDown();
    }

    // A unit of the region with a movement order toward `destination`.
    Unit* Mover(std::uint32_t id, int x, int y, std::uint32_t destination, int owner = 1, std::uint8_t category = 0) {
        Unit* unit = AddUnit(id, 5, x, y, owner);
        unit->queueIndex = category;
        unit->movementType = category == 1 ? kAirMovement : kLandMovement;
        unit->pendingOrder.orderWord = 0x10000;
        unit->pendingOrder.destination = HexCoord::FromPacked(destination);
        return unit;
    }
    // A path record for the unit from its hex along the step bytes (stored as a search gives them).
    MovePath& GivePath(Unit& unit, std::uint32_t to, const std::vector<std::uint8_t>& steps, bool storedFromEnd = false) {
        const std::uint32_t waypoints[kMovePathWaypoints] = {unit.PackedPosition(), to};
        unit.paths[0] = NewMovePath(to, waypoints);
        MovePath& path = *MovePathOf(unit.paths[0]);
        path.TakeSearchResult(steps.data(), std::int32_t(steps.size()), to, storedFromEnd);
        return path;
    }
    void Select(std::initializer_list<Unit*> units) {
        for (Unit* u : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            TheInterface().selectedUnits.PushBack(node);
        }
    }

    // The world quads of one call of the layer.
    template <class Draw>
    std::vector<DrawnQuad> Drawn(Draw draw) {
        Device().calls.clear();
        Device().draws.clear();
        draw();
        TheQuadBatch().FlushWorldTriangles();
        return WorldQuads();
    }
    std::vector<DrawnQuad> Layer() {
        return Drawn([] { TheMapView().DrawUnitOrderLines(); });
    }
    // The path pieces among the quads (drawn with UGBITS0, 1,024 pixels square in the fixture).
    std::vector<Piece> Pieces(const std::vector<DrawnQuad>& quads, int styleTop = 640) const {
        std::vector<Piece> pieces;
        const MapView& view = TheMapView();
        for (const DrawnQuad& q : quads) {
            if (q.texture != TheGameUi().unitSheet0->texture.load()) continue;
            float u = 1.0f, v = 1.0f;
            for (const WorldVertex& w : q.v) u = std::min(u, w.u0), v = std::min(v, w.v0);
            const int x = int(std::lround((q.Left() + 3.0f) / 18.0f));
            const float top = view.worldHeight - q.Top();
            const int y = int(std::lround((top + 4.0f + ((x & 1) ? 0.0f : 11.0f)) / 22.0f));
            pieces.push_back(Piece{x, y, (int(std::lround(v * 1024.0f)) - styleTop) / 64, int(std::lround(u * 1024.0f)) / 64});
        }
        return pieces;
    }
    std::vector<Line> Lines(const std::vector<DrawnQuad>& quads) const {
        std::vector<Line> lines;
        for (const DrawnQuad& q : quads) {
            if (q.texture != TheGameUi().lineSheet->texture.load()) continue;
            // Vertices BL, TL, BR, TR: the start is between the first two, the end between BR and TR.
            lines.push_back(Line{(q.v[0].x + q.v[1].x) / 2, (q.v[0].y + q.v[1].y) / 2, (q.v[2].x + q.v[3].x) / 2,
                                 (q.v[2].y + q.v[3].y) / 2, q.Colour()});
        }
        return lines;
    }
    // The centre of a hex on the render plane.
    static std::pair<float, float> Centre(int x, int y) {
        const float cy = float(y) * 22.0f + 11.0f - ((x & 1) ? 0.0f : 11.0f);
        return {float(x) * 18.0f + 12.0f, TheMapView().worldHeight - cy};
    }
    static bool EndsAt(const Line& line, int x, int y) {
        const auto [cx, cy] = Centre(x, y);
        return std::fabs(line.bx - cx) < 0.01f && std::fabs(line.by - cy) < 0.01f;
    }

    Region* local_ = nullptr;
    Region* ally_ = nullptr;
    Region* other_ = nullptr;
    HeadlessWindowSystem window_;
};

TEST_F(OrderLinesTest, AUnitOnItsPathShowsThePiecesAndOffItALineToTheEnd) {
    TheGameUi().showSelectedRoutes = 1;
    // North from (20, 20), then north-east from (20, 19) to (21, 18).
    Unit* unit = Mover(1, 20, 20, Packed(21, 18));
    GivePath(*unit, Packed(21, 18), {1, 2});
    Select({unit});
    const std::vector<DrawnQuad> quads = Layer();
    EXPECT_EQ(Pieces(quads), (std::vector<Piece>{{20, 20, 0, 1}, {20, 19, 1, 10}, {21, 18, 0, 3}}));
    EXPECT_TRUE(Lines(quads).empty());
    for (const DrawnQuad& q : quads) EXPECT_EQ(q.Colour(), TheOptions().optioncolors[7]);

    // One hex off the cursor hex: a straight line from the unit (moved by its marker offset) to the end.
    unit->x = 19;
    unit->markerOffset[0] = 2.0f;
    const std::vector<Line> lines = Lines(Layer());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(EndsAt(lines[0], 21, 18));
    EXPECT_NEAR(lines[0].ax, Centre(19, 20).first + 2.0f, 0.01f);
    EXPECT_TRUE(Pieces(Layer()).empty());

    // A path that leads elsewhere than the order: the line goes to the order's destination.
    unit->pendingOrder.destination = HexCoord(25, 25);
    const std::vector<Line> toOrder = Lines(Layer());
    ASSERT_EQ(toOrder.size(), 1u);
    EXPECT_TRUE(EndsAt(toOrder[0], 25, 25));
}

TEST_F(OrderLinesTest, StepBytesAreMaskedToDirectionsAndANoMoveStartsAgain) {
    TheGameUi().showSelectedRoutes = 1;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> steps;
        bool storedFromEnd;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        // The search stored the steps from the far end: walked backward, each byte mirrored
        // (a stored 4 is a move north, a stored 3 one north-east).
        {"backward and mirrored", {3, 4}, true, {{20, 20, 0, 1}, {20, 19, 1, 10}, {21, 18, 0, 3}}},
        // The mark bit and a 7 (no move) do not reach the tables.
        {"marked", {1 | MovePath::kStepMark, 2 | MovePath::kStepMark}, false,
         {{20, 20, 0, 1}, {20, 19, 1, 10}, {21, 18, 0, 3}}},
        // After a step that does not move, the next piece starts without an entry.
        {"no move between", {1, 6, 1}, false, {{20, 20, 0, 1}, {20, 19, 0, 4}, {20, 19, 0, 1}, {20, 18, 0, 4}}},
        {"seven", {1, 7, 1}, false, {{20, 20, 0, 1}, {20, 19, 0, 4}, {20, 19, 0, 1}, {20, 18, 0, 4}}},
        {"ends on no move", {1, 6}, false, {{20, 20, 0, 1}, {20, 19, 0, 4}}},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases) {
        TheInterface().selectedUnits.FreeAll();
        Unit* unit = Mover(++id, 20, 20, Packed(21, 18));
        GivePath(*unit, Packed(21, 18), c.steps, c.storedFromEnd);
        Select({unit});
        EXPECT_EQ(Pieces(Layer()), c.pieces) << c.what;
    }
}

TEST_F(OrderLinesTest, AStaleCopyIsReadOnlyWithinItsArray) {
    TheGameUi().showSelectedRoutes = 1;
    Unit* unit = Mover(1, 20, 30, Packed(20, 4));
    MovePath& path = GivePath(*unit, Packed(20, 4), std::vector<std::uint8_t>(16, 1));
    ASSERT_EQ(StepArrayCapacity(path.steps), 16);
    // A length that belongs to a longer array than the one the handle names (the simulation
    // re-aimed the path between the reads): only the sixteen bytes of the array are walked.
    path.length = 100;
    Select({unit});
    const std::vector<Piece> pieces = Pieces(Layer());
    ASSERT_EQ(pieces.size(), 17u);
    EXPECT_EQ(pieces.back(), (Piece{20, 14, 0, 4}));
    // A cursor beyond the array draws nothing.
    path.cursor = 40;
    EXPECT_TRUE(Pieces(Layer()).empty());
}

TEST_F(OrderLinesTest, PieceStylesAndTheirLimits) {
    MapView& view = TheMapView();
    const auto piece = [&](std::int32_t style, std::int32_t entry, std::int32_t exit) {
        return Drawn([&] { view.DrawPathSegment(Packed(20, 20), 0xFFFFFFFFu, style, entry, exit); });
    };
    // Style 3k + j draws style j's pieces: style 0 at sheet row 768, 1 at 896, 2 at 640.
    for (const auto& [style, top] : {std::pair{0, 768}, std::pair{4, 896}, std::pair{35, 640}}) {
        EXPECT_EQ(Pieces(piece(style, 6, 6), top), (std::vector<Piece>{{20, 20, 0, 0}})) << style;
        EXPECT_EQ(Pieces(piece(style, 0, 5), top), (std::vector<Piece>{{20, 20, 1, 2}})) << style;
    }
    // A linear facility's style outside the table, or a direction outside 0..6, has no piece.
    for (const auto& [style, entry, exit] : {std::tuple{36, 1, 4}, std::tuple{-1, 1, 4}, std::tuple{2, 7, 4},
                                             std::tuple{2, 1, -1}})
        EXPECT_TRUE(piece(style, entry, exit).empty()) << style << " " << entry << " " << exit;
}

TEST_F(OrderLinesTest, APlacementPathStepsTowardEachWaypoint) {
    GameUi& ui = TheGameUi();
    ui.linkPathActive = 1;
    ui.placementPath.style = 2;
    // From an even column two east and one south: two south-east steps; then three rows north.
    ui.placementPath.waypoints[0] = Packed(10, 10);
    ui.placementPath.waypoints[1] = Packed(12, 11);
    ui.placementPath.waypoints[2] = Packed(12, 8);
    ui.placementPath.flags = 0x2;
    const std::vector<DrawnQuad> quads = Layer();
    EXPECT_EQ(Pieces(quads), (std::vector<Piece>{{10, 10, 0, 5},
                                                 {11, 10, 1, 2},
                                                 {12, 11, 0, 0},
                                                 {12, 11, 0, 1},
                                                 {12, 10, 1, 7},
                                                 {12, 9, 1, 7},
                                                 {12, 8, 0, 4}}));
    for (const DrawnQuad& q : quads) EXPECT_EQ(q.Colour(), TheOptions().optioncolors[3]);
    EXPECT_EQ(ui.placementPath.flags, 0u);

    // The loose end follows the hex under the pointer; with no such hex nothing is drawn.
    ui.placementPath.waypoints[2] = 0;
    ui.placementPath.flags = PlacementPath::kLooseEnd;
    world().simulation.viewHex = HexCoord(10, 7);
    EXPECT_EQ(Pieces(Layer()).back(), (Piece{10, 7, 0, 4}));
    EXPECT_EQ(ui.placementPath.waypoints[1], Packed(10, 7));
    world().simulation.viewHex = HexCoord();
    EXPECT_TRUE(Layer().empty());

    // A linear facility's style beyond the piece table draws nothing; an end off the map ends the walk.
    ui.placementPath.flags = 0;
    ui.placementPath.style = 40;
    EXPECT_TRUE(Layer().empty());
    ui.placementPath.style = 0;
    ui.placementPath.waypoints[1] = Packed(10, 900);
    const std::vector<Piece> south = Pieces(Layer(), 768);
    ASSERT_FALSE(south.empty());
    EXPECT_LE(south.back().y, 39);
}

TEST_F(OrderLinesTest, APlacementSegmentTakesAtMost2048Steps) {
    MakeViewedMap(4, 2100, false, 1.0f, Packed(2, 2050));
    GameUi& ui = TheGameUi();
    ui.linkPathActive = 1;
    ui.placementPath.style = 2;
    ui.placementPath.waypoints[0] = Packed(1, 1);
    ui.placementPath.waypoints[1] = Packed(1, 2099);
    int lowest = 0;
    for (const Piece& p : Pieces(Layer()))
        if (p.row == 1) lowest = std::max(lowest, p.y);
    // The 2,048th step leaves row 2,048; the rows below it are in view, but no piece (the far
    // end's piece lies out of view).
    ASSERT_GT(MapView::VisibleRow0(), 1);
    ASSERT_GT(MapView::VisibleRow1(), 2050);
    EXPECT_EQ(lowest, 2048);
}

TEST_F(OrderLinesTest, ThePreviewConvergesOrKeepsTheFormation) {
    GameUi& ui = TheGameUi();
    ui.selectionActive = 1;
    world().simulation.viewHex = HexCoord(30, 22);
    Unit* first = Mover(1, 20, 20, 0);
    Unit* land = Mover(2, 22, 20, 0);
    Unit* air = Mover(3, 24, 20, 0, 1, 1);
    Select({first, land, air});
    // Whether the land unit keeps its offset (ends at its hex + (10, 2)) for the option and SHIFT.
    for (const auto& [option, shift, formation] :
         {std::tuple{true, false, false}, std::tuple{true, true, true}, std::tuple{false, false, true},
          std::tuple{false, true, false}}) {
        Options& options = TheOptions();
        options.miscFlags = option ? options.miscFlags | Options::MiscFlag::bformationmoveshift
                                   : options.miscFlags & ~Options::MiscFlag::bformationmoveshift;
        window_.keys[kVkShift] = shift;
        const std::vector<Line> lines = Lines(Layer());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(EndsAt(lines[0], 30, 22));
        EXPECT_TRUE(formation ? EndsAt(lines[1], 32, 22) : EndsAt(lines[1], 30, 22)) << option << shift;
        EXPECT_TRUE(EndsAt(lines[2], 30, 22)) << "air units converge";
        EXPECT_EQ(lines[2].colour, options.optioncolors[4]);
    }
}

TEST_F(OrderLinesTest, WithoutATargetNeitherTheActionLineNorFacilityTargetsAreDrawn) {
    GameUi& ui = TheGameUi();
    AddFacilityClass(6);
    Unit* plant = AddFacilityUnit(9, 6, 15, 15, 2);
    plant->pendingOrder.destination = HexCoord(18, 15);
    world().simulation.selectedHex = HexCoord(15, 15);
    world().simulation.viewHex = HexCoord(17, 17);
    ui.actionTargetLine = 1;
    ui.actionOriginHex = Packed(12, 12);
    std::vector<Line> lines = Lines(Layer());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].colour, 0xFFFFFFFFu);
    EXPECT_TRUE(EndsAt(lines[0], 17, 17));
    EXPECT_EQ(lines[1].colour, 0xB4FFFFFFu);
    EXPECT_TRUE(EndsAt(lines[1], 18, 15));

    // A selection waiting for its target, with no hex under the pointer: nothing after the preview.
    ui.selectionActive = 1;
    world().simulation.viewHex = HexCoord();
    EXPECT_TRUE(Layer().empty());

    // The facility lines only for the local region's and its allies' hexes.
    ui.selectionActive = 0;
    ui.actionTargetLine = 0;
    HexAtXY(15, 15).ownerSlot = 3;
    EXPECT_TRUE(Layer().empty());
    SetAllied(*local_, *other_);
    EXPECT_EQ(Lines(Layer()).size(), 1u);
}

TEST_F(OrderLinesTest, AllPathsShowTheUnitsOfTheRegionAndItsAllies) {
    TheOptions().interfaceFlags |= Options::InterfaceFlag::bunitallpath;
    SetAllied(*local_, *ally_);
    Mover(1, 10, 10, Packed(11, 10));                      // own
    Mover(2, 10, 12, Packed(11, 12), 2);                   // allied
    Mover(3, 10, 14, Packed(11, 14), 3);                   // neither
    Mover(4, 10, 16, Packed(11, 16))->pendingOrder.orderState |= kOrderStateInactive;
    Mover(5, 10, 18, Packed(11, 18))->pendingOrder.orderWord = 0x800000;  // under way, no order
    Mover(6, 10, 20, Packed(11, 20))->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(Lines(Layer()).size(), 2u);
    // An ally at war with the region is no longer shown; nor anything without a local region.
    ally_->confirmedState.atWarSet.Add(1);
    EXPECT_EQ(Lines(Layer()).size(), 1u);
    world().simulation.localSlot = -1;
    EXPECT_TRUE(Layer().empty());
}

}  // namespace
}  // namespace vt::test
