#include "map_render.h"

#include <memory>
#include <optional>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "layout_render.h"
#include "mapview/imagery.h"
#include "mapview/map_view.h"
#include "mapview/marker_layouts.h"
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
constexpr const char* kUnitSheetFile = "GRAPHICS\\UGBITS0.PNG";
constexpr const char* kEffectsSheetFile = "GRAPHICS\\EBITS.PNG";
constexpr const char* kLineSheetFile = "GRAPHICS\\LINE.PNG";
// The minimap page's margin from the view's corner.
constexpr std::int32_t kPanelMargin = 8;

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
    // Made again on this device: a headless launch made them before there was one. A map drawn
    // from a picture reads it again for its image tiles (which make the work textures too).
    World& world = TheWorld();
    if (world.mapHeader.flags & kMapDrawnFromImage) world.LoadMapImagery();
    else CreateMapWorkTextures();
    TheApplication().active = 1;
    TheApplication().clientRect = IntRect{0, 0, request.width, request.height};
    SetGameUiMode(kGameUiRunning);
    ui.frameTick = 0;
    ForgetMarkerLayouts();
    display.LoadMapMeshes();

    MapView& view = TheMapView();
    view.SetViewRect(0, 0, request.width, request.height);
    MapView::SetMapSize();
    view.SetViewRect(0, 0, request.width, request.height);
    MapView::SetZoom(request.zoom, true);
    if (request.selectGiven) {
        world.simulation.SelectHex(std::uint16_t(request.select[0]), std::uint16_t(request.select[1]));
        world.simulation.HoverHex(std::uint16_t(request.select[0]), std::uint16_t(request.select[1]));
    }
    // The minimap's texture on this device (the picture of the map imagery, when the map has one).
    if (request.minimap && !(world.mapHeader.flags & kMapDrawnFromImage)) CreateMinimapTexture();
    const std::uint32_t centre = request.atGiven ? std::uint32_t(request.at[0] & 0xFFFF) | std::uint32_t(request.at[1]) << 16
                                                 : world.simulation.selectedHex.Packed();
    MapView::CenterOnHex(centre);
    device.SetTransform(TransformKind::kView, view.viewMatrix);
    device.SetTransform(TransformKind::kProjection, view.projectionMatrix);
}

MapScene::~MapScene() {
    ReleaseImageryTiles();
    ReleaseMapImageTiles();
    GameUi& ui = TheGameUi();
    // The controller's picture sets (a game's end loads the interface's) go with the device, their
    // slots emptied, so that a later scene in this process draws none of them freed.
    ui.ReleaseGameGraphics();
    ui.ReleaseInterfaceGraphics();
    for (Texture** t : {&ui.terrainSheet, &ui.unitSheet0, &ui.effectsSheet, &ui.lineSheet, &ui.minimapTexture,
                        &ui.mapWorkTextures[0], &ui.mapWorkTextures[1]})
        *t = nullptr;
    ui.mapWorkTexels[0].clear();
    ui.mapWorkTexels[1].clear();
    TheMapView().ClearOverlaySprites();
    ForgetMarkerLayouts();
    TheMapView().ForgetTextures();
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

Rect MinimapPageRect(const Rect& page, std::int32_t width, std::int32_t height) {
    return Rect{width - page.Width() - kPanelMargin, height - page.Height() - kPanelMargin, width - kPanelMargin,
                height - kPanelMargin};
}

bool ShowMinimapPanel(LayoutView& layouts, std::int32_t width, std::int32_t height, std::string& error) {
    // Shown as the game shows it: the page's own set-up attaches the minimap.
    if (!layouts.Show(kMinimapPage, error)) return false;
    HapObject* page = FindHap(kMinimapPage)->root;
    page->obRect = MinimapPageRect(page->obRect, width, height);
    return true;
}

bool SelectedHexOnMap(const MapRenderRequest& request, std::string& error) {
    if (request.selectGiven) {
        const MapHeader& header = TheWorld().mapHeader;
        if (request.select[0] >= header.width || request.select[1] >= header.height) {
            error = "hex " + std::to_string(request.select[0]) + "," + std::to_string(request.select[1]) +
                    " is not on the map";
            return false;
        }
    }
    return true;
}

bool RenderMapToPng(const MapRenderRequest& request, const std::filesystem::path& file, std::string& error) {
    if (!SelectedHexOnMap(request, error)) return false;
    OffscreenGl gl(request.width, request.height);
    if (!gl) {
        error = gl.error;
        return false;
    }
    RgbaImage frame;
    {
        MapScene scene(*gl.device, request);
        // The panels go before the scene: the scene's end frees every texture left.
        std::unique_ptr<LayoutView> panels;
        // The marker layouts over the hexes draw with the interface's styles and fonts, which
        // the panels' view loads as well.
        std::optional<GuiDrawingTables> guiTables;
        if (request.minimap) {
            panels = std::make_unique<LayoutView>(*gl.device, request.width, request.height);
            if (!ShowMinimapPanel(*panels, request.width, request.height, error)) return false;
        } else {
            guiTables.emplace(*gl.device, request.width, request.height);
        }
        std::uint32_t tick = 0;
        for (; tick < 32u;) {  // the first brings the skins and meshes in
            scene.DrawFrame(tick += 16u);
            if (panels) panels->DrawOver();
        }
        // No frame loop brings the imagery tiles the frames asked for: the loader's step runs
        // here, and each step takes every request so far, so the passes are bounded by them.
        const std::int32_t asked = ImageryTilesOutstanding();
        for (std::int32_t pass = 0; pass <= asked && ImageryTilesOutstanding() > 0; ++pass) {
            ImageryLoaderStep();
            TheDisplay().CreatePreparedTextures();
            scene.DrawFrame(tick += 16u);
            if (panels) panels->DrawOver();
        }
        if (!gl.device->ReadFrame(frame)) {
            error = "the frame could not be read back";
            return false;
        }
    }
    return WritePngFile(file, frame, &error);
}

}  // namespace vt
