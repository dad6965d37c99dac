// The map image's textures and the world imagery tiles: the cut of the map image at load, the
// loader thread with its step, the frame's step that draws both grids, requests and stamps the
// imagery tiles and evicts one per frame, and the eviction scan.
#include "mapview/imagery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/fp_mode.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "sim/simulation_thread.h"
#include "world/float_convert.h"
#include "world/world.h"

namespace vt {

namespace {

using Tile = GameUi::ImageryTile;

constexpr std::uint32_t kStampMask = 0x0FFFFFFFu;
constexpr std::int32_t kStampPeriod = 1 << 28;
// The map image: 256 x 256 textures at steps of 252 pixels (4 pixels of overlap), drawn from
// texel 2 on.
constexpr std::int32_t kImageTileSide = 256;
constexpr std::int32_t kImageTileStep = 252;
constexpr std::int32_t kImageTileOverlap = kImageTileSide - kImageTileStep;
// Imagery tiles: 1,024 x 1,024 pictures on a grid ten times finer than the map image, stepping
// 1,020 tenth-pixels and drawn from texel 2 on; the columns past the world's repeat shifted by
// the difference to 73,960 tenth-pixels.
constexpr std::int32_t kImageryTileSide = 1024;
constexpr std::int32_t kImageryTileStep = 1020;
constexpr std::int32_t kImageryWrapTenths = 73960;
constexpr std::uint32_t kFormatR5G6B5 = 23;
constexpr std::uint32_t kLoaderWaitMs = 50;
constexpr IntRect kImageTileSource{2, 2, kImageTileSide, kImageTileSide};
constexpr IntRect kImageryTileSource{2, 2, kImageryTileSide, kImageryTileSide};

Tile& TileAt(GameUi& ui, int index) {
    return ui.imageryTiles[index / GameUi::kImageryGridColumns][index % GameUi::kImageryGridColumns];
}
constexpr int kTileCount = GameUi::kImageryRows * GameUi::kImageryGridColumns;

// A pending Texture of the tile's picture (column first, then row), fitted to 1,024 x 1,024 at
// the top left; null when it cannot be allocated.
Texture* StartTileLoad(int column, int row) {
    char file[48];
    std::snprintf(file, sizeof file, "-GRAPHICS\\Imagery\\W%03d%03d.JPG", column, row);
    const bool hires = TheAppSettings().Has(AppSettings::SettingFlag::Maptilehires);
    // The leading '-' leaves it unloaded until its size is set.
    Texture* texture = new (std::nothrow) Texture(file, hires ? kFormatA8R8G8B8 : kFormatR5G6B5, 1.0f, 0);
    if (texture == nullptr) return nullptr;
    texture->levelDesc.width = texture->levelDesc.height = kImageryTileSide;
    return texture;
}

// The window thread's look at the tiles on their way: a Texture whose device texture now exists
// counts as loaded; one whose picture failed marks its tile failed for good.
void CollectArrivedTile(GameUi& ui, Tile& tile, std::uint32_t flags) {
    if (flags & (kTileLoaded | kTileFailed)) return;
    const Texture* texture = tile.texture.load(std::memory_order_acquire);
    if (texture == nullptr) return;
    if (texture->Has(Texture::TEX_LOADED) && texture->texture.load() != 0) {
        tile.flags.fetch_or(kTileLoaded);
        ui.loadedTileCount.fetch_add(1);
    } else if (texture->Has(Texture::TEX_FAILED)) {
        tile.flags.fetch_or(kTileFailed);
    }
}

// Requests a visible tile that has nothing yet, sets its drawn bit and its stamp in one
// compare-and-swap (the loader may clear the request bit meanwhile); whether the request is this
// frame's, so that it is counted once.
bool StampVisibleTile(Tile& tile, std::uint32_t now) {
    std::uint32_t flags = tile.flags.load();
    std::uint32_t next;
    bool requested;
    do {
        // Read after the flags: the loader publishes the texture before it clears the request.
        const bool empty = tile.texture.load(std::memory_order_acquire) == nullptr;
        requested = empty && !(flags & (kTileRequested | kTileFailed));
        next = (flags & 0xFu) | kTileDrawn | ((now & kStampMask) << kTileStampShift) | (requested ? kTileRequested : 0u);
    } while (!tile.flags.compare_exchange_weak(flags, next));
    return requested;
}

void AddImageTileQuad(const MapView& view, Texture* texture, float x0, float y0, float width, float height,
                      const IntRect& source) {
    AddPlaneQuad(texture, x0, view.worldHeight - y0 - height, x0 + width, view.worldHeight - y0, false, true,
                 0xFFFFFFFFu, &source);
}

// The grid column a tile position stands for: positions east of the last column repeat the western
// tiles, moved by `eastShift` (returned in `shift`), and positions west of the first wrap round.
std::int32_t WrappedTileColumn(std::int32_t t, std::int32_t columns, std::int32_t eastShift, std::int32_t& shift) {
    shift = 0;
    if (t >= columns) {
        shift = eastShift;
        return t % columns;
    }
    return t < 0 ? t % columns + columns : t;
}

void DrawMapImageTiles(const MapView& view, GameUi& ui, bool wraps) {
    const std::int32_t tilesX = ui.mapImageTilesX;
    const float scaleX = view.imageScaleX, scaleY = view.imageScaleY;
    const std::int32_t tx0 = TruncateToInt32(view.visibleMinX / scaleX) / kImageTileStep;
    std::int32_t tx1 = TruncateToInt32(view.visibleMaxX / scaleX) / kImageTileStep + 1;
    if (tx1 >= tilesX && wraps) ++tx1;
    const std::int32_t ty0 = TruncateToInt32(view.visibleMinY / scaleY) / kImageTileStep;
    const std::int32_t ty1 = std::min(GameUi::kMapImageRows, TruncateToInt32(view.visibleMaxY / scaleY) / kImageTileStep + 1);
    const std::int32_t imageWidth = TheDisplay().imageryWidth;
    const float width = float(kImageTileStep + 2) * scaleX, height = float(kImageTileStep + 2) * scaleY;
    for (std::int32_t tx = tx0; tx < tx1; ++tx) {
        std::int32_t shift = 0;
        const std::int32_t column = WrappedTileColumn(tx, tilesX, tilesX * kImageTileStep - imageWidth, shift);
        // Slots past the current map's columns keep an older map's textures, never drawn.
        if (column < 0 || column >= tilesX) continue;
        for (std::int32_t ty = std::max(ty0, 0); ty < ty1; ++ty) {
            Texture* texture = ui.mapImageTiles[ty][column];
            if (texture == nullptr) continue;
            const float x0 = float(kImageTileStep * tx + 2 - shift) * scaleX;
            const float y0 = float(kImageTileStep * ty + 2) * scaleY;
            AddImageTileQuad(view, texture, x0, y0, width, height, kImageTileSource);
        }
    }
}

void DrawImageryTiles(const MapView& view, GameUi& ui, bool wraps) {
    const std::uint32_t now = ui.frameTick.load(std::memory_order_relaxed);
    // Last frame's drawn marks go; tiles that arrived since are counted.
    for (int i = 0; i < kTileCount; ++i) {
        Tile& tile = TileAt(ui, i);
        std::uint32_t flags = tile.flags.load(std::memory_order_relaxed);
        if (flags & kTileDrawn) flags = tile.flags.fetch_and(~kTileDrawn) & ~kTileDrawn;
        CollectArrivedTile(ui, tile, flags);
    }
    const std::int32_t columns = ui.imageryColumns;
    const float scaleX = view.imageScaleX, scaleY = view.imageScaleY;
    const std::int32_t ix0 = TruncateToInt32(10.0f * view.visibleMinX / scaleX) / kImageryTileStep;
    std::int32_t ix1 = TruncateToInt32(10.0f * view.visibleMaxX / scaleX) / kImageryTileStep + 1;
    if (ix1 >= columns && wraps) ++ix1;
    const std::int32_t iy0 = TruncateToInt32(10.0f * view.visibleMinY / scaleY) / kImageryTileStep;
    const std::int32_t iy1 =
        std::min(GameUi::kImageryRows, TruncateToInt32(10.0f * view.visibleMaxY / scaleY) / kImageryTileStep + 1);
    const float width = float(kImageryTileStep + 2) * 0.1f * scaleX, height = float(kImageryTileStep + 2) * 0.1f * scaleY;
    for (std::int32_t ix = ix0; ix < ix1; ++ix) {
        std::int32_t shift = 0;
        const std::int32_t column = WrappedTileColumn(ix, columns, columns * kImageryTileStep - kImageryWrapTenths, shift);
        // The tilt widens the visible range past the map: only grid tiles are touched.
        if (column < 0 || column >= GameUi::kImageryGridColumns) continue;
        for (std::int32_t iy = std::max(iy0, 0); iy < iy1; ++iy) {
            Tile& tile = ui.imageryTiles[iy][column];
            if (StampVisibleTile(tile, now)) ui.requestedTileCount.fetch_add(1);
            if (!(tile.flags.load() & kTileLoaded)) continue;
            Texture* texture = tile.texture.load(std::memory_order_acquire);
            if (texture == nullptr) continue;
            const float x0 = float(kImageryTileStep * ix + 2 - shift) * 0.1f * scaleX;
            const float y0 = float(kImageryTileStep * iy + 2) * 0.1f * scaleY;
            AddImageTileQuad(view, texture, x0, y0, width, height, kImageryTileSource);
        }
    }
    if (ui.loadedTileCount.load() > std::int32_t(TheAppSettings().MapHDTileshw)) ui.EvictOldestImageryTile();
}

}  // namespace

std::int32_t ImageryTileAge(std::uint32_t flags, std::uint32_t now) {
    std::int32_t age = std::int32_t(now & kStampMask) - std::int32_t(flags >> kTileStampShift);
    if (age < 0) age += kStampPeriod;
    return age;
}

// ---- The map image ----

std::int32_t MapImageTileCount(std::int32_t pixels) {
    std::int32_t count = (pixels - kImageTileOverlap) / kImageTileStep;
    if (count * kImageTileStep + kImageTileOverlap < pixels) ++count;
    return std::max(count, 0);
}

std::int32_t MapView::SplitMapImage() {
    GameUi& ui = TheGameUi();
    Display& display = TheDisplay();
    const Surface* surface = display.imagerySurface.get();
    const std::int32_t w = surface ? std::int32_t(surface->image.width) : 0;
    const std::int32_t h = surface ? std::int32_t(surface->image.height) : 0;
    ui.mapImageTilesX = std::min(MapImageTileCount(w), GameUi::kMapImageColumns);
    ui.mapImageTilesY = std::min(MapImageTileCount(h), GameUi::kMapImageRows);
    ui.imageryColumns = kImageryWorldColumns;
    if (ui.mapImageTilesX == 0 || ui.mapImageTilesY == 0) return kResultOk;

    std::vector<std::uint8_t> pixels(std::size_t(kImageTileSide) * kImageTileSide * 4);
    for (std::int32_t i = 0; i < ui.mapImageTilesX; ++i) {
        for (std::int32_t j = 0; j < ui.mapImageTilesY; ++j) {
            Texture*& slot = ui.mapImageTiles[j][i];
            // A slot may still name a texture the display freed with all the others.
            if (slot == nullptr || !display.HoldsTexture(slot))
                slot = new (std::nothrow) Texture(0u, std::uint32_t(kImageTileSide), std::uint32_t(kImageTileSide), 0);
            if (slot == nullptr) return kResultFail;
            // A slot made before there was a device (a headless load) gets its device texture now.
            if (slot->texture.load() == 0) slot->CreateDeviceTexture(kImageTileSide, kImageTileSide);
            const DeviceTexture device = slot->texture.load();
            if (device == 0) return display.lastTextureError.load();
            // The source rectangle at the top left, what lies past the picture's edge transparent.
            const std::int32_t left = kImageTileStep * i, top = kImageTileStep * j;
            const std::int32_t cw = std::min(kImageTileSide, w - left), ch = std::min(kImageTileSide, h - top);
            std::fill(pixels.begin(), pixels.end(), std::uint8_t(0));
            for (std::int32_t y = 0; y < ch; ++y)
                std::memcpy(pixels.data() + std::size_t(y) * kImageTileSide * 4,
                            surface->image.PixelAt(std::uint32_t(left), std::uint32_t(top + y)), std::size_t(cw) * 4);
            if (DisplayDevice* d = display.Device())
                d->UpdateTextureRows(device, 0, kImageTileSide, kImageTileSide, pixels.data());
        }
    }
    return kResultOk;
}

// ---- The frame's step ----

void DrawMapImageAndImagery(MapView& view) {
    GameUi& ui = TheGameUi();
    // Without tiles (the picture failed, or was never cut) there is nothing to place.
    if (ui.mapImageTilesX <= 0 || ui.mapImageTilesY <= 0 || view.imageScaleX <= 0.0f || view.imageScaleY <= 0.0f)
        return;
    const bool wraps = TheWorld().mapHeader.WrapsEastWest();
    DrawMapImageTiles(view, ui, wraps);
    const float level = float(std::max<std::uint32_t>(1u, TheAppSettings().MapHDLevel));
    if (ui.imageryColumns > 0 && MapView::Zoom() < view.imageScaleX / level + 0.1f) DrawImageryTiles(view, ui, wraps);
}

// ---- Eviction (window thread) ----

void GameUi::EvictOldestImageryTile() {
    const std::uint32_t now = frameTick.load(std::memory_order_relaxed);
    int oldest = -1;
    std::int32_t oldestAge = kTileKeepMs;
    for (int i = 0; i < kTileCount; ++i) {
        const std::uint32_t flags = TileAt(*this, i).flags.load(std::memory_order_relaxed);
        if ((flags & (kTileLoaded | kTileDrawn)) != kTileLoaded) continue;
        const std::int32_t age = ImageryTileAge(flags, now);
        if (age > oldestAge) {
            oldest = i;
            oldestAge = age;
        }
    }
    if (oldest < 0) return;
    Tile& tile = TileAt(*this, oldest);
    // The loader leaves a tile with a texture alone, so the texture is the window thread's to free.
    tile.flags.fetch_and(~kTileLoaded);
    delete tile.texture.exchange(nullptr, std::memory_order_acq_rel);
    loadedTileCount.fetch_sub(1);
}

// ---- The loader (loader thread) ----

void GameUi::LoadRequestedImageryTiles() {
    // Requests raised during the pass are seen by the next one.
    requestedTileCount.exchange(0);
    for (int row = 0; row < kImageryRows; ++row) {
        for (int column = 0; column < kImageryGridColumns; ++column) {
            Tile& tile = imageryTiles[row][column];
            const std::uint32_t flags = tile.flags.load();
            if (!(flags & kTileRequested)) continue;
            if (!(flags & kTileFailed) && tile.texture.load(std::memory_order_acquire) == nullptr) {
                if (Texture* texture = StartTileLoad(column, row)) {
                    tile.texture.store(texture, std::memory_order_release);
                    texture->MarkPending();
                } else {
                    tile.flags.fetch_or(kTileFailed);
                }
            }
            tile.flags.fetch_and(~kTileRequested);
        }
    }
}

void ImageryLoaderStep() {
    GameUi& ui = TheGameUi();
    if (ui.requestedTileCount.load() != 0) ui.LoadRequestedImageryTiles();
    Display& display = TheDisplay();
    if (display.pendingLoads.load() != 0) display.ReloadDeferredTextures();
}

std::int32_t ImageryLoaderThread(void*) {
    SetGameFloatingPointMode();
    ManualResetEvent& quit = TheSimulationEvents().quit;
    // The game's stop sets the quit event: the wait between passes ends at once.
    while (!quit.IsSet()) {
        ImageryLoaderStep();
        if (quit.Wait(kLoaderWaitMs)) break;
    }
    return 0;
}

std::int32_t ImageryTilesOutstanding() {
    GameUi& ui = TheGameUi();
    std::int32_t count = 0;
    for (int i = 0; i < kTileCount; ++i) {
        Tile& tile = TileAt(ui, i);
        const std::uint32_t flags = tile.flags.load();
        if (flags & (kTileLoaded | kTileFailed)) continue;
        count += (flags & kTileRequested) || tile.texture.load(std::memory_order_acquire) != nullptr;
    }
    return count;
}

void ReleaseImageryTiles() {
    GameUi& ui = TheGameUi();
    Display& display = TheDisplay();
    for (int i = 0; i < kTileCount; ++i) {
        Tile& tile = TileAt(ui, i);
        Texture* texture = tile.texture.exchange(nullptr);
        if (texture && display.HoldsTexture(texture)) delete texture;
        tile.flags = 0;
    }
    ui.requestedTileCount = 0;
    ui.loadedTileCount = 0;
}

void ReleaseMapImageTiles() {
    GameUi& ui = TheGameUi();
    Display& display = TheDisplay();
    for (auto& row : ui.mapImageTiles)
        for (Texture*& slot : row) {
            if (slot && display.HoldsTexture(slot)) delete slot;
            slot = nullptr;
        }
    ui.mapImageTilesX = ui.mapImageTilesY = 0;
}

}  // namespace vt
