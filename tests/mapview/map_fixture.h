// A map view over a test world on the fake display: the options' defaults, a fresh MapView with
// a view rectangle, the application active in game mode, and helpers that read back the world
// quads the frame drew.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mapview/map_view.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/texture.h"
#include "support/fake_display.h"
#include "support/finish_load_support.h"

namespace vt::test {

// One drawn world quad: its six vertices as the batch stores them (BL, TL, BR, TR, BR, TL) and
// the texture it was drawn with.
struct DrawnQuad {
    WorldVertex v[6];
    DeviceTexture texture;
    // The map-plane rectangle.
    float Left() const { return std::min(v[0].x, v[2].x); }
    float Right() const { return std::max(v[0].x, v[2].x); }
    float Bottom() const { return std::min(v[0].y, v[1].y); }
    float Top() const { return std::max(v[0].y, v[1].y); }
    std::uint32_t Colour() const { return v[0].colour; }
};

class MapViewTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        display_ = std::make_unique<FakeDisplayScope>(1024, 768);
        savedOptions_ = TheOptions();
        TheOptions().SetDefaults();
        TheApplication().active = 1;
        TheApplication().clientRect = IntRect{0, 0, 1024, 768};
        SetGameUiMode(kGameUiRunning);
        TheGameUi().frameTick = 0;
        DestroyMapView();
        BuildMapView();
    }
    void TearDown() override {
        DestroyMapView();
        GameUi& ui = TheGameUi();
        for (Texture** t : {&ui.terrainSheet, &ui.unitSheet0, &ui.effectsSheet, &ui.lineSheet, &ui.minimapTexture,
                            &ui.mapWorkTextures[0], &ui.mapWorkTextures[1]})
            *t = nullptr;  // the display's scope frees them
        ui.mapWorkTexels[0].clear();
        ui.mapWorkTexels[1].clear();
        display_.reset();
        TheOptions() = savedOptions_;
        SetGameUiMode(kGameUiMenus);
        FinishLoadTestBase::TearDown();
    }

    MapView& View() { return TheMapView(); }
    FakeDisplayDevice& Device() { return display_->Device(); }

    // Twenty frames drawn while a second thread holds the simulation-step lock and runs `turn`
    // over and over (each turn changing the world under the locks its writers take); the number
    // of turns it ran. A frame that waited on the simulation thread would never finish.
    // `beforeFrame`, when given, runs on this (the window) thread at the start of each frame, as
    // the main loop's own work does.
    int RenderFramesBesideBusySimulation(const std::function<void(int turn)>& turn,
                                         const std::function<void()>& beforeFrame = {}) {
        std::atomic<bool> stop{false};
        std::atomic<int> turns{0};
        std::thread simulation([&] {
            std::lock_guard<std::recursive_mutex> step(world().Lock(WorldLock::SimulationStep));
            while (!stop.load()) turn(turns.fetch_add(1));
        });
        while (turns.load() == 0) std::this_thread::yield();
        std::uint32_t now = 100;
        for (int frame = 0; frame < 20; ++frame) {
            TheGameUi().frameTick = now += 16;
            if (beforeFrame) beforeFrame();
            EXPECT_EQ(View().RenderFrame(), 0);
            Device().calls.clear();
            Device().draws.clear();
        }
        stop = true;
        simulation.join();
        return turns.load();
    }

    // A map of the size with a view of 1024 x 768 at the zoom, centred on the hex.
    void MakeViewedMap(int width, int height, bool wraps, float zoom, std::uint32_t centre) {
        MakeMap(width, height, wraps);
        View().SetViewRect(0, 0, 1024, 768);
        MapView::SetMapSize();
        View().SetViewRect(0, 0, 1024, 768);
        MapView::SetZoom(zoom, true);
        MapView::CenterOnHex(centre);
    }
    // Blank sheets in the game texture slots, so the layers draw with them.
    void MakeSheets() {
        GameUi& ui = TheGameUi();
        const std::uint32_t defaultFormat = 0;
        ui.terrainSheet = new Texture(defaultFormat, 256u, 256u, 0);
        ui.unitSheet0 = new Texture(defaultFormat, 1024u, 1024u, 0);
        ui.effectsSheet = new Texture(defaultFormat, 512u, 512u, 0);
        ui.lineSheet = new Texture(defaultFormat, 64u, 64u, 0);
    }

    // The world quads drawn since the device's draws were last cleared.
    std::vector<DrawnQuad> WorldQuads() const {
        std::vector<DrawnQuad> quads;
        // Each draw has its call; mesh subsets ("DrawWorldTriangles") are not quads.
        const FakeDisplayDevice& device = display_->Device();
        std::size_t drawIndex = 0;
        for (const std::string& call : device.calls) {
            const bool batch = call.rfind("DrawTriangles", 0) == 0;
            if (!batch && call.rfind("DrawWorldTriangles", 0) != 0) continue;
            if (drawIndex >= device.draws.size()) break;
            const FakeDisplayDevice::Draw& d = device.draws[drawIndex++];
            if (!batch || d.kind != VertexKind::kWorld) continue;
            const std::size_t count = d.vertexBytes.size() / sizeof(WorldVertex);
            if (count % 6 != 0 || d.triangles * 3 != count) continue;
            for (std::size_t q = 0; q + 6 <= count; q += 6) {
                DrawnQuad quad{};
                std::memcpy(quad.v, d.vertexBytes.data() + q * sizeof(WorldVertex), sizeof quad.v);
                quad.texture = d.texture0;
                quads.push_back(quad);
            }
        }
        return quads;
    }
    // Quads drawn with the texture whose map-plane left and bottom are (left, bottom).
    static int CountAt(const std::vector<DrawnQuad>& quads, const Texture* texture, float left, float bottom) {
        int n = 0;
        for (const DrawnQuad& q : quads)
            n += (texture == nullptr || q.texture == texture->texture.load()) && std::fabs(q.Left() - left) < 0.01f &&
                 std::fabs(q.Bottom() - bottom) < 0.01f;
        return n;
    }

private:
    std::unique_ptr<FakeDisplayScope> display_;
    Options savedOptions_{};
};

}  // namespace vt::test
