// The ground pictures of a map drawn from imagery: the map image cut into 256 x 256 textures when
// the map loads, and the 40 x 80 grid of 1,024 x 1,024 imagery tiles that the frame requests near
// the ground, a background loader decodes, the window thread makes into textures and the frame
// evicts again, least recently drawn first.
//
// A tile's flags word: the frame sets kTileRequested and the loader clears it; the loader
// publishes the tile's Texture (release) and marks it pending for the texture layer's background
// pass; the window thread makes its device texture (Display::CreatePreparedTextures), after which
// the frame's scan sets kTileLoaded and counts it, or kTileFailed when the picture did not load (a
// failed tile keeps its Texture and is never requested again). Bits 4..31 hold the low 28 bits of
// the frame time of the tile's last draw.
#pragma once

#include <cstdint>

namespace vt {

class MapView;

inline constexpr std::uint32_t kTileRequested = 0x1;
inline constexpr std::uint32_t kTileLoaded = 0x2;
inline constexpr std::uint32_t kTileFailed = 0x4;
inline constexpr std::uint32_t kTileDrawn = 0x8;
inline constexpr int kTileStampShift = 4;
// A tile drawn within this many milliseconds is not evicted.
inline constexpr std::int32_t kTileKeepMs = 1000;
// The imagery columns that cover the world; tiles past them repeat the western ones.
inline constexpr std::int32_t kImageryWorldColumns = 73;

// Map-image tiles along a side of `pixels` (256-pixel tiles at 252-pixel steps, the last one
// partial when pixels are left over); the grid keeps at most 32 columns and 16 rows.
std::int32_t MapImageTileCount(std::int32_t pixels);
// Milliseconds since the stamp in `flags`, at frame time `now`; the 28-bit stamp wraps.
std::int32_t ImageryTileAge(std::uint32_t flags, std::uint32_t now);

// One pass of the imagery loader: the requested tiles become pending textures, then the texture
// layer's background pass decodes every pending picture. Never touches the device.
void ImageryLoaderStep();
// Tiles asked for whose textures have not arrived yet (requested, or decoding, or waiting for the
// window thread).
std::int32_t ImageryTilesOutstanding();

// Frees every imagery tile texture the display still holds and empties the grid and its counts.
// Window thread, with the loader stopped.
void ReleaseImageryTiles();
// Frees the map image's textures and empties their slots (the game's stop).
void ReleaseMapImageTiles();

}  // namespace vt
