// The world of the hex overlay pass's tests: regions 1 (local) and 2, a 120 x 80 map (enough for
// zoom 1.6 in a 1024 x 768 view) viewed at zoom 1 around (60, 40), the sheets and work textures
// made, every overlay switch off; a frame draws the pass alone.
#pragma once

#include "map_fixture.h"
#include "mapview/map_layers.h"
#include "regions/region.h"
#include "shell/quad_batch.h"

namespace vt::test {

class HexPassTest : public MapViewTest {
protected:
    static constexpr int kWidth = 120, kHeight = 80;
    // The hex the cases look at, near the middle of the view.
    static constexpr int kX = 60, kY = 40;

    void SetUp() override {
        MapViewTest::SetUp();
        west_ = AddRegion(101, 1, "West");
        east_ = AddRegion(102, 2, "East");
        world().simulation.localSlot = 1;
        world().simulation.unitClassCount = 400;
        MakeViewedMap(kWidth, kHeight, false, 1.0f, Packed(kX, kY));
        MakeSheets();
        CreateMapWorkTextures();
        TheOptions().overlayFlags = 0;
        TheOptions().cheatFlags = 0;
    }
    static std::uint32_t Packed(int x, int y) { return std::uint32_t(x) | std::uint32_t(y) << 16; }

    // The world quads of one pass.
    std::vector<DrawnQuad> Frame() {
        Device().calls.clear();
        Device().draws.clear();
        Device().rowUploads.clear();
        DrawHexOverlays(TheMapView());
        TheQuadBatch().FlushWorldTriangles();
        return WorldQuads();
    }

    Region* west_ = nullptr;
    Region* east_ = nullptr;
};

}  // namespace vt::test
