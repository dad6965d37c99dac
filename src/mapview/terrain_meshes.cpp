// The terrain meshes of maps drawn from the map image. Each visible hex wears a look of its
// terrain type: flat decals that blend it into the picture (two passes: the masked decals, then
// the unmasked ones with the road and rail pieces of its link slots on top), and, with a tilted
// camera close to the ground, small terrain objects. Every decal and piece is the flat hex mesh
// turned and scaled on the hex centre; the textures are cached by number for the run.
#include "mapview/terrain_meshes.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/mesh.h"
#include "shell/options.h"
#include "shell/texture.h"
#include "units/hex_chain.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFixedAngle = kPi / 6.0f;
constexpr float kSideAngles[7] = {kPi / 6.0f,  kPi / 2.0f,  5.0f * kPi / 6.0f, -kPi / 6.0f,
                                  -kPi / 2.0f, -5.0f * kPi / 6.0f, kPi / 6.0f};
constexpr std::int32_t kNoEnd = Hex::kLinkNoNeighbour;

// The piece joining ends dA and dB, at dA + 6 dB; then each piece's kind and rotation.
constexpr std::uint8_t kPairTable[36] = {
    0, 0, 1, 4,  3,  2,  0, 1, 5, 8,  7,  6,  1, 5,  2,  11, 10, 9,
    4, 8, 11, 3, 14, 13, 3, 7, 10, 14, 4, 12, 2, 6, 9, 13, 12, 5,
};
constexpr std::uint8_t kPieceKind[15] = {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 1, 0, 2, 1, 2};
constexpr std::uint8_t kPieceRotation[15] = {0, 0, 0, 4, 3, 1, 1, 1, 3, 2, 2, 2, 5, 5, 4};

// Layer flags of a look.
constexpr std::uint32_t kDecalUnmasked = 0x1;  // second decal pass, no hex mask
constexpr std::uint32_t kObjectUnmasked = 0x2;
constexpr std::uint32_t kDecalFixedAngle = 0x4;
constexpr std::uint32_t kObjectFixedAngle = 0x8;

constexpr float kDefaultDecalAlpha = 0.75f;
constexpr float kDefaultScale = 4.0f;
constexpr float kPieceScaleX = 1.74f;
constexpr float kPieceScaleY = 1.84f;
constexpr std::uint32_t kHalfWhite = 0x7FFFFFFFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kPausedTint = 0xFFFF8F8Fu;

constexpr const char* kPieceNames[2] = {"Road", "Rail"};

// The decals fade out between zoom 0.8 and 1.6, where the frame stops drawing them.
float TerrainFade(float zoom) { return zoom > 0.8f && zoom < 1.6f ? 1.0f - (zoom - 0.8f) * 1.25f : 1.0f; }

std::uint32_t FadedWhite(float alpha, float fade) {
    const std::int32_t a = TruncateToInt32(std::min(255.0f, alpha * fade * 255.0f));
    return std::uint32_t(std::clamp(a, 0, 255)) << 24 | 0x00FFFFFFu;
}

float LayerScale(const TerrainLayer& layer) {
    return layer.layerScale > 0.0f ? kDefaultScale * layer.layerScale : kDefaultScale;
}

// A cached texture: loaded into an empty entry on first use; a texture whose load failed leaves
// the entry empty (the next use asks the display again, which answers from its failed texture)
// and draws the mesh's own.
Texture* CachedTexture(Texture*& entry, const char* path) {
    if (entry == nullptr) {
        Texture* texture = TheDisplay().FindOrLoadTexture(path);
        if (texture == nullptr || texture->Has(Texture::TEX_FAILED)) return nullptr;
        entry = texture;
    } else if (entry->Has(Texture::TEX_FAILED)) {
        entry = nullptr;
    }
    return entry;
}

Texture* TerrainTexture(std::uint8_t number) {
    if (number == 0) return nullptr;
    Texture*& entry = TheGameUi().terrainTextures[number];
    if (entry && !entry->Has(Texture::TEX_FAILED)) return entry;
    char path[40];
    std::snprintf(path, sizeof path, "-GRAPHICS\\MESHES\\TER%03u.DDS", unsigned(number));
    return CachedTexture(entry, path);
}

Texture* PieceTexture(bool rail, std::uint8_t kind) {
    Texture*& entry = TheGameUi().linkPieceTextures[rail ? 1 : 0][kind & 3];
    if (entry && !entry->Has(Texture::TEX_FAILED)) return entry;
    char path[40];
    std::snprintf(path, sizeof path, "-GRAPHICS\\MESHES\\%s%u.DDS", kPieceNames[rail ? 1 : 0], unsigned(kind & 3));
    return CachedTexture(entry, path);
}

// Terrain object n in mesh slot 1100 + n, loaded on first use.
Mesh* TerrainObjectMesh(std::uint8_t number) {
    Display& display = TheDisplay();
    const std::int32_t slot = kTerrainMeshSlot + number;
    if (Mesh* mesh = display.MeshAt(slot)) return mesh;
    char path[40];
    std::snprintf(path, sizeof path, "GRAPHICS\\MESHES\\TER%03u.x", unsigned(number));
    return display.LoadMesh(slot, path);
}

// The frame's hex loop: every visible hex but hex 0 with its wrapped column, its index and its
// centre on the map plane (a world width further east for the copy past a wrapping map's edge).
template <class Visit>
void ForEachVisibleHex(const MapView& view, const World& world, Visit&& visit) {
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    const bool wraps = world.mapHeader.WrapsEastWest();
    const std::int32_t col0 = MapView::VisibleCol0(), col1 = MapView::VisibleCol1();
    const std::int32_t row0 = std::max(MapView::VisibleRow0(), 0), row1 = std::min(MapView::VisibleRow1(), height);
    for (std::int32_t row = row0; row < row1; ++row) {
        for (std::int32_t column = col0; column < col1; ++column) {
            if (!wraps && (column < 0 || column >= width)) continue;
            const std::int32_t x = WrapHexColumn(column, width);
            if (x == 0 && row == 0) continue;
            const float east = x < col0 ? view.worldWidth : 0.0f;
            const float cx = float(x) * 18.0f + 12.0f + east;
            const float cy = float(row) * 22.0f + 11.0f - ((x & 1) ? 0.0f : 11.0f);
            const std::int64_t index = std::int64_t(row) * width + x;
            visit(world.hexes[index], x, row, std::int32_t(index), cx, view.worldHeight - cy);
        }
    }
}

bool MapReady(const World& world) {
    return world.hexes != nullptr && world.terrainTypes != nullptr && world.mapHeader.width > 0 &&
           world.mapHeader.height > 0;
}

}  // namespace

bool LookHasDecals(const TerrainType& terrain, int look) {
    return terrain.looks[2 * look].decalTexture != 0 || terrain.looks[2 * look + 1].decalTexture != 0;
}

bool LookHasObjects(const TerrainType& terrain, int look) {
    return terrain.looks[2 * look].objectMesh != 0 || terrain.looks[2 * look + 1].objectMesh != 0;
}

bool LookDefined(const TerrainType& terrain, int look) {
    return LookHasDecals(terrain, look) || LookHasObjects(terrain, look);
}

bool HexShowsComplex(const World& world, const Hex& hex) {
    if (GameUiMode() != kGameUiMapEditor) return (hex.presenceBits & Hex::kPresenceFacility) != 0;
    return LiveFacilityInSlot(world, hex, kComplexSlot) != nullptr;
}

int ChooseTerrainLook(const TerrainType& terrain, const Hex& hex, bool complex) {
    if (complex && LookDefined(terrain, kLookWithComplex)) return kLookWithComplex;
    if (hex.linkStateConfirmed & 0x33) return LookDefined(terrain, kLookWithLinks) ? kLookWithLinks : 0;
    if (GameUiMode() == kGameUiRunning && (hex.presenceBits & Hex::kPresenceUnitMask) &&
        LookDefined(terrain, kLookWithUnits))
        return kLookWithUnits;
    return hex.linkSlots[0] & 0x0F;
}

bool HexShownAsOwn(const World& world, const Hex& hex) {
    if (GameUiMode() == kGameUiMapEditor) return false;
    const Region* owner = world.RegionAtSlot(hex.ownerSlot);
    if (owner == nullptr) return false;
    const std::int32_t localSlot = world.simulation.localSlot;
    const Region* local = world.RegionAtSlot(localSlot);
    return hex.ownerSlot == localSlot || (local && owner->parentregion == local->regionId);
}

float TerrainSideAngle(std::int32_t direction) { return kSideAngles[direction >= 0 && direction < 7 ? direction : 6]; }

float TerrainHexAngle(std::int32_t column, std::int32_t row) {
    const std::uint32_t c = std::uint32_t(column), r = std::uint32_t(row);
    return kSideAngles[((((r >> 1) ^ c) >> 1) ^ r ^ c) % 7];
}

LinkPieces LinkPiecesOfSlot(const Hex& hex, int slot, bool own) {
    LinkPieces out;
    slot &= 1;
    const int state = Hex::LinkState(own ? hex.linkStatePending : hex.linkStateConfirmed, slot);
    if (!(state & (Hex::kLinkEnd0 | Hex::kLinkEnd1))) return out;
    const std::uint8_t byte = hex.linkSlots[slot];
    // Ends are 3-bit fields: a 7 from a map file is no end, like 6.
    const auto end = [](std::int32_t d) { return d > kNoEnd ? kNoEnd : d; };
    const std::int32_t dA = (state & Hex::kLinkEnd0) ? end(byte & Hex::kLinkDirectionMask) : kNoEnd;
    const std::int32_t dB = (state & Hex::kLinkEnd1) ? end((byte >> 3) & Hex::kLinkDirectionMask) : kNoEnd;
    if (dA == kNoEnd && dB == kNoEnd) return out;
    out.rail = (byte & Hex::kLinkRail) != 0;
    out.colour = kHalfWhite;
    if (!(state & (Hex::kLinkUnderConstruction | Hex::kLinkDecaying)) && hex.LinkCondition() != 0) out.colour = kWhite;
    if (state & Hex::kLinkDecaying) out.colour &= kPausedTint;
    if (dA == dB) {
        out.pieces[0] = {kLinkPieceStub, std::uint8_t(dA)};
        out.count = 1;
    } else if (dA == kNoEnd || dB == kNoEnd ||
               (hex.linkSlots[0] & (Hex::kLinkRail | Hex::kLinkInUse)) ==
                   (hex.linkSlots[1] & (Hex::kLinkRail | Hex::kLinkInUse))) {
        // Two links of one kind on the hex (or one end missing): each slot as two stubs, the
        // second drawn first.
        const std::int32_t first = dA == kNoEnd ? dB : dA;
        const std::int32_t second = dB == kNoEnd ? dA : dB;
        out.pieces[0] = {kLinkPieceStub, std::uint8_t(second)};
        out.pieces[1] = {kLinkPieceStub, std::uint8_t(first)};
        out.count = 2;
    } else {
        const std::uint8_t piece = kPairTable[dA + 6 * dB];
        out.pieces[0] = {kPieceKind[piece], kPieceRotation[piece]};
        out.count = 1;
    }
    return out;
}

void ForgetTerrainMeshTextures() {
    GameUi& ui = TheGameUi();
    std::fill(std::begin(ui.terrainTextures), std::end(ui.terrainTextures), nullptr);
    for (auto& kinds : ui.linkPieceTextures) std::fill(std::begin(kinds), std::end(kinds), nullptr);
}

MeshBatch& TerrainMeshBatch() {
    static MeshBatch batch;
    return batch;
}

void DrawTerrainDecalsAndLinks(MapView& view) {
    World& world = TheWorld();
    if (!MapReady(world)) return;
    Mesh* flat = TheDisplay().MeshAt(kTerrainMeshSlot);
    if (flat == nullptr || !flat->Loaded()) return;
    const bool hideTerrain = TheOptions().overlayFlags & Options::OverlayFlag::ovhideallterrain;
    const float fade = TerrainFade(MapView::Zoom());
    Texture* mask = view.hexMaskTexture;
    // The thousands of decals and pieces go to the device as a few triangle lists: the masked
    // decals first, then the unmasked ones, then the roads and rails above them, each bucket by
    // texture.
    MeshBatch& batch = TerrainMeshBatch();
    batch.Clear();
    // The editor's complex test walks the hex chains: one hold for the layer.
    std::unique_lock<std::recursive_mutex> chains;
    if (GameUiMode() == kGameUiMapEditor) chains = std::unique_lock(world.Lock(WorldLock::HexChains));
    // The pieces take the height of the last decal drawn in the frame.
    float lastScale = kDefaultScale;
    for (std::uint32_t pass = 0; pass < 2; ++pass) {
        ForEachVisibleHex(view, world, [&](const Hex& hex, std::int32_t x, std::int32_t row, std::int32_t, float cx,
                                           float cy) {
            const TerrainType& terrain = world.terrainTypes[hex.TerrainIndex()];
            // A hex beside water shows no decal at all.
            if (!(terrain.terrainFlags & TerrainType::TerrainFlag::water) && !hideTerrain &&
                !(hex.neighbourFlags & Hex::kNeighbourWater)) {
                const int look = ChooseTerrainLook(terrain, hex, HexShowsComplex(world, hex));
                if (LookHasDecals(terrain, look)) {
                    float yaw = TerrainHexAngle(x, row);
                    for (int l = 0; l < 2; ++l) {
                        const TerrainLayer& layer = terrain.looks[2 * look + l];
                        if ((layer.layerFlags & kDecalUnmasked) != pass) continue;
                        if (layer.layerFlags & kDecalFixedAngle) yaw = kFixedAngle;
                        // A layer without a decal of its own carries none (its partner does).
                        if (layer.decalTexture == 0) continue;
                        std::uint32_t colour =
                            FadedWhite(layer.decalAlpha > 0.0f ? layer.decalAlpha : kDefaultDecalAlpha, fade);
                        float s = LayerScale(layer);
                        Texture* texture = TerrainTexture(layer.decalTexture);
                        if (hex.neighbourFlags & Hex::kNeighbourTerrainFlag10) {
                            s *= 0.5f;
                            colour = (colour >> 25) << 24 | 0x00FFFFFFu;
                        }
                        const MeshPlacement placement{s, s, s, yaw, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
                        batch.Add(*flat, cx, cy, placement, texture, colour, pass == 0 ? mask : nullptr,
                                  std::int32_t(pass));
                        lastScale = s;
                    }
                }
            }
            if (pass == 0) return;
            const bool own = HexShownAsOwn(world, hex);
            for (int slot = 0; slot < 2; ++slot) {
                const LinkPieces link = LinkPiecesOfSlot(hex, slot, own);
                for (std::int32_t i = 0; i < link.count; ++i) {
                    const LinkPiece piece = link.pieces[i];
                    const MeshPlacement placement{kPieceScaleX, kPieceScaleY, lastScale, TerrainSideAngle(piece.rotation),
                                                  0.0f,         0.0f,         0.0f,      0.0f,
                                                  0.0f};
                    batch.Add(*flat, cx, cy, placement, PieceTexture(link.rail, piece.kind), link.colour, nullptr, 2);
                }
            }
        });
    }
    batch.Draw();
}

void DrawTerrainObjects(MapView& view) {
    World& world = TheWorld();
    if (!MapReady(world)) return;
    const bool editor = GameUiMode() == kGameUiMapEditor;
    const float fade = TerrainFade(MapView::Zoom());
    Texture* mask = view.hexMaskTexture;
    std::lock_guard<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains));
    ForEachVisibleHex(view, world, [&](const Hex& hex, std::int32_t x, std::int32_t row, std::int32_t index, float cx,
                                       float cy) {
        // Nothing grows where a complex stands; the facility mark spares the chain walk elsewhere.
        if (!editor && (hex.presenceBits & Hex::kPresenceFacility)) return;
        if (hex.neighbourFlags & Hex::kNeighbourWater) return;
        if ((world.hexFacilityMarks == nullptr || world.HasFacilityMark(index)) &&
            LiveFacilityInSlot(world, hex, kComplexSlot))
            return;
        const TerrainType& terrain = world.terrainTypes[hex.TerrainIndex()];
        const int look = ChooseTerrainLook(terrain, hex, false);
        if (!LookHasObjects(terrain, look)) return;
        float yaw = TerrainHexAngle(x, row);
        for (int l = 0; l < 2; ++l) {
            const TerrainLayer& layer = terrain.looks[2 * look + l];
            Mesh* mesh = layer.objectMesh != 0 ? TerrainObjectMesh(layer.objectMesh) : nullptr;
            const std::uint32_t colour = FadedWhite(layer.objectAlpha > 0.0f ? layer.objectAlpha : 1.0f, fade);
            const float s = LayerScale(layer);
            if (layer.layerFlags & kObjectFixedAngle) yaw = kFixedAngle;
            if (mesh == nullptr) continue;
            const MeshPlacement placement{s, s, s, yaw, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
            mesh->Draw(cx, cy, -1, placement, TerrainTexture(layer.objectTexture), colour,
                       (layer.layerFlags & kObjectUnmasked) ? nullptr : mask);
        }
    });
}

}  // namespace vt
