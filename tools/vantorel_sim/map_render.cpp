#include "map_render.h"

#include "layout_render.h"
#include "mapview/map_view.h"
#include "platform/display_device.h"
#include "platform/log.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "world/world.h"

namespace vt {

namespace {

// The game textures of the map, as the controller's game graphics name them.
constexpr const char* kTerrainSheetFile = "GRAPHICS\\TBITS.PNG";
constexpr const char* kUnitSheetFile = "GRAPHICS\\UGBITS0.PNG";
constexpr const char* kEffectsSheetFile = "GRAPHICS\\EBITS.PNG";
constexpr const char* kLineSheetFile = "GRAPHICS\\LINE.PNG";

}  // namespace

MapScene::MapScene(DisplayDevice& device, const MapRenderRequest& request) {
    Display& display = TheDisplay();
    display.UseDevice(&device);
    TheQuadBatch().Init();
    if (!request.options.empty() && TheOptions().LoadFromFile(request.options) != 0)
        LogLine("render: no options file %s; the defaults are used\n", request.options.string().c_str());
    GameUi& ui = TheGameUi();
    ui.terrainSheet = new Texture(kTerrainSheetFile, 0, 1.0f, 0);
    ui.unitSheet0 = new Texture(kUnitSheetFile, 0, 1.0f, 0);
    ui.effectsSheet = new Texture(kEffectsSheetFile, 0, 1.0f, 0);
    ui.lineSheet = new Texture(kLineSheetFile, 0, 1.0f, 0);
    // Made again on this device: a headless launch made them before there was one.
    CreateMapWorkTextures();
    TheApplication().active = 1;
    TheApplication().clientRect = IntRect{0, 0, request.width, request.height};
    SetGameUiMode(kGameUiRunning);
    ui.frameTick = 0;
    display.LoadMapMeshes();

    MapView& view = TheMapView();
    view.SetViewRect(0, 0, request.width, request.height);
    MapView::SetMapSize();
    view.SetViewRect(0, 0, request.width, request.height);
    MapView::SetZoom(request.zoom, true);
    const World& world = TheWorld();
    const std::uint32_t centre = request.atGiven ? std::uint32_t(request.at[0] & 0xFFFF) | std::uint32_t(request.at[1]) << 16
                                                 : world.simulation.selectedHex.Packed();
    MapView::CenterOnHex(centre);
    device.SetTransform(TransformKind::kView, view.viewMatrix);
    device.SetTransform(TransformKind::kProjection, view.projectionMatrix);
}

MapScene::~MapScene() {
    GameUi& ui = TheGameUi();
    for (Texture** t : {&ui.terrainSheet, &ui.unitSheet0, &ui.effectsSheet, &ui.lineSheet, &ui.minimapTexture,
                        &ui.mapWorkTextures[0], &ui.mapWorkTextures[1]})
        *t = nullptr;
    ui.mapWorkTexels[0].clear();
    ui.mapWorkTexels[1].clear();
    TheMapView().ClearOverlaySprites();
    TheDisplay().DeleteAllTextures();  // the meshes too
    TheDisplay().UseDevice(nullptr);
    SetGameUiMode(kGameUiMenus);
}

void MapScene::DrawFrame(std::uint32_t tick) {
    TheGameUi().frameTick = tick;
    TheMapView().RenderFrame();
    Display& display = TheDisplay();
    display.ReloadDeferredTextures();
    display.CreatePreparedTextures();
}

bool RenderMapToPng(const MapRenderRequest& request, const std::filesystem::path& file, std::string& error) {
    OffscreenGl gl(request.width, request.height);
    if (!gl) {
        error = gl.error;
        return false;
    }
    RgbaImage frame;
    {
        MapScene scene(*gl.device, request);
        scene.DrawFrame(16);  // brings the skins and meshes the view needs
        scene.DrawFrame(32);
        if (!gl.device->ReadFrame(frame)) {
            error = "the frame could not be read back";
            return false;
        }
    }
    return WritePngFile(file, frame, &error);
}

}  // namespace vt
