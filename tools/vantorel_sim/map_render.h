// The map view of the loaded game drawn offscreen: the game textures of the map loaded as the
// game loads them, the least controller state the frame reads (game mode, an active window, a
// view of the frame's size, a frame time), one frame drawn to bring the skins and meshes in and
// a second read back into a PNG. The runner's --render with a game, and the map benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "gui/rect.h"
#include "platform/png_image.h"

namespace vt {

class DisplayDevice;
class LayoutView;

struct MapRenderRequest {
    std::int32_t width = 1024;
    std::int32_t height = 768;
    bool atGiven = false;   // centred on `at`; otherwise on the selected hex
    std::int32_t at[2] = {};
    float zoom = 1.0f;
    std::filesystem::path options;  // an options file; empty: the defaults
    bool selectGiven = false;  // `select` selected and hovered first, as a map click does
    std::int32_t select[2] = {};
    bool minimap = false;  // the minimap's panel shown over the map's lower right corner
};

// Sets the display, the controller and the one MapView up over `device` for the loaded world;
// undone when it goes. The map textures and meshes it loads go with it.
class MapScene {
public:
    MapScene(DisplayDevice& device, const MapRenderRequest& request);
    ~MapScene();
    MapScene(const MapScene&) = delete;
    MapScene& operator=(const MapScene&) = delete;

    // One frame of the map view at frame time `tick` (ms); then the textures the frame asked for
    // are loaded for the next one.
    void DrawFrame(std::uint32_t tick);
};

// The game's page that holds the minimap (the map panel's first page): the page's set-up attaches
// the minimap as it is shown, in the runner as in the game.
inline constexpr const char* kMinimapPage = "MMAP";
// Where the runner puts that page: the view's lower right corner.
Rect MinimapPageRect(const Rect& page, std::int32_t width, std::int32_t height);
// Shows the minimap's page in the lower right corner of the view; false, with the reason, when
// the layout is missing.
bool ShowMinimapPanel(LayoutView& layouts, std::int32_t width, std::int32_t height, std::string& error);

// False, with the reason, when the hex the view selects lies off the loaded map.
bool SelectedHexOnMap(const MapRenderRequest& request, std::string& error);

// Draws the loaded game's map view into a PNG file; false with the reason.
bool RenderMapToPng(const MapRenderRequest& request, const std::filesystem::path& file, std::string& error);

}  // namespace vt
