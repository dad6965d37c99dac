// The hex overlays: for every visible hex up to eighteen colour layers, each switched by a map
// option, a map-colouring display mode or the interface, composed source over destination in
// floats into one colour, written into the hex overlay texture (two texels a hex, so the
// texture's filtering turns the hex colours into smooth regions), and the texture drawn as one
// quad over the map. The hex markers and status icons are drawn in the same pass, the Hotspot
// markers after the quad.
//
// The pass reads the world while the simulation changes it: the unit chains under the hex-chain
// lock, held once for the pass when a layer or marker walks them, the hotspot lists under their
// own lock afterwards. It never takes the simulation-step lock, so no frame waits for a minute.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "mapview/hex_markers.h"
#include "mapview/map_layers.h"
#include "mapview/map_view.h"
#include "platform/fp_mode.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "sim/facility_step.h"
#include "sim/hex_scan.h"
#include "sim/visibility.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/map_header.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

using Overlay = Options::OverlayFlag;
using Cheat = Options::CheatFlag;

constexpr float kHalf = 0.5f;
constexpr float kWeatherZoom = 1.6f;   // no weather tint from here out
constexpr float kFadeStartZoom = 0.4f;  // the weather tint fades from here to kWeatherZoom
constexpr std::uint32_t kClearSight = 110;  // no line-of-sight shade from here up
constexpr std::uint32_t kWaterTint = 0x000036u;  // (0, 0, 0.21)
// Options colours of the layers.
constexpr int kResourceColour = 13, kHighGroundColour = 14, kGroundDefenceColour = 15, kCombatColour = 16,
              kSightColour = 17;

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// Source over destination: a layer of colour (r, g, b) and weight w over the hex's colour so far.
// A layer of no weight leaves the colour as it is (and never divides by an alpha of 0).
inline void Blend(Rgba& d, float r, float g, float b, float w) {
    if (!(w > 0.0f)) return;
    const float kept = d.a * (1.0f - w);
    const float a = kept + w;
    d.r = (w * r + d.r * kept) / a;
    d.g = (w * g + d.g * kept) / a;
    d.b = (w * b + d.b * kept) / a;
    d.a = a;
}
inline void BlendWord(Rgba& d, std::uint32_t colour, float w) {
    Blend(d, float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f,
          w);
}

// The texel of a composed colour as the 8-bit image holds it; 0 where nothing covers the hex.
// The caller rounds to nearest.
std::uint32_t TexelOf(const Rgba& c, bool fourBits) {
    if (!(c.a > 0.0f)) return 0;
    const float scale = fourBits ? 15.0f : 255.0f;
    const std::uint32_t mask = fourBits ? 0xF : 0xFF;
    const auto channel = [&](float v) { return std::uint32_t(std::int32_t(std::nearbyint(scale * v))) & mask; };
    const std::uint32_t word = channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    // A 4-bit channel n is stored n x 0x11 in the 8-bit image.
    return fourBits ? word * 0x11u : word;
}

// What the layers of one frame go by, read once before the hex loop.
class OverlayPass {
public:
    OverlayPass(const World& world, const Options& options, const MapView& view)
        : world_(world), options_(options), view_(view) {}

    void Prepare() {
        const float zoom = MapView::Zoom();
        const std::uint32_t ov = options_.overlayFlags, cheat = options_.cheatFlags;
        const std::uint32_t rules = world_.gameSetup.ruleFlags, rules2 = world_.gameSetup.ruleFlags2;
        const InterfaceState& ui = TheInterface();
        running_ = GameUiMode() == kGameUiRunning;
        weatherRule_ = (rules2 & GameSetup::RuleFlag2::weathersystem) != 0;
        fog_ = (rules & GameSetup::RuleFlag::fogofwar) != 0;
        fade_ = zoom > kFadeStartZoom && zoom < kWeatherZoom ? 1.0f - (zoom - kFadeStartZoom) * 0.8333333f : 1.0f;
        // The display switch of the terrain meshes also makes the weather tint the option's alone.
        const bool weatherAsked = (cheat & Cheat::noTerrainMeshes) ? (ov & Overlay::ovshowweather) != 0
                                                                    : (ov & Overlay::ovshowweather) || weatherRule_;
        weather_ = zoom < kWeatherZoom && (world_.mapHeader.flags & kMapDrawnFromImage) && weatherAsked;
        ownership_ = ov & Overlay::ovshowownership;
        loyalty_ = ov & Overlay::ovshowloyalty;
        theatres_ = cheat & Cheat::mapColouring20000;
        selectedTheatre_ = cheat & Cheat::mapColouring400000;
        related_ = cheat & Cheat::mapColouring8000;
        relations_ = cheat & Cheat::mapColouring4000;
        areas_ = cheat & Cheat::mapColouring40000;
        selectedArea_ = cheat & Cheat::mapColouring200000;
        highlightTheatre_ = view_.highlightTheatre;
        resourceField_ = -1;
        if (view_.placementProduct != 0) resourceField_ = std::int32_t(std::min<std::uint32_t>(view_.placementProduct, 9));
        else if (ov & Overlay::ovshowresources) resourceField_ = std::int32_t(std::min<std::uint32_t>(view_.resourceOverlayField, 9));
        supply_ = ov & Overlay::ovshowsupply;
        highGround_ = ov & Overlay::ovshowhighground;
        groundDefence_ = ov & Overlay::ovshowgrounddef;
        closeCombat_ = ov & Overlay::ovshowclosecombat;
        water_ = ov & Overlay::ovshowwater;
        garrisons_ = ov & Overlay::ovshowgarrisons;
        sight_ = (ov & Overlay::ovshowlos) && fog_;

        const Hex* selected = ui.selectedHex;
        selectedHex_ = selected && HexIndexOf(world_, *selected) > 0 ? selected : nullptr;
        viewedSlot_ = ui.selectedRegionSlot;
        viewed_ = world_.RegionAtSlot(viewedSlot_);
        withoutColonies_ = (ui.stateWord & kInterfaceRegionsWithoutMaster) != 0;
        localSlot_ = world_.simulation.localSlot;
        local_ = world_.RegionAtSlot(localSlot_);
        const UnitClass* stock = UnitClassAt(world_, kComplexStockClass);
        garrisonSightNeeded_ = stock ? stock->signature : 0;
        markers_.Prepare(world_, options_);
    }

    // Whether the pass reads unit chains (and so holds the hex-chain lock).
    bool WalksChains() const { return groundDefence_ || garrisons_ || markers_.WalksUnits(); }

    // The colour of hex (x, row), its markers drawn on the way.
    Rgba Compose(const Hex& hex, std::int64_t index, std::int32_t x, std::int32_t row) const {
        Rgba c;
        const TerrainType* terrain = world_.terrainTypes ? &world_.terrainTypes[hex.TerrainIndex()] : nullptr;
        const std::uint32_t terrainFlags = terrain ? terrain->terrainFlags : 0;
        const std::uint32_t* player = options_.playercolor;
        const int theatre = hex.Theatre();
        if (weather_ && !(terrainFlags & TerrainType::TerrainFlag::water)) {
            if (hex.weatherFlags & Hex::kSnowCover) Blend(c, 0.86f, 0.86f, 0.86f, 0.24f * fade_);
            else if (hex.weatherFlags & Hex::kWetGround) Blend(c, 0.4f, 0.2f, 0.0f, 0.16f * fade_);
        }
        const Region* owner = world_.RegionAtSlot(hex.ownerSlot);
        if (ownership_ && hex.ownerSlot != 0) BlendWord(c, OwnerColour(hex.ownerSlot), kHalf);
        if (loyalty_ && hex.claimSlot != 0)
            BlendWord(c, OwnerColour(hex.claimSlot), 0.11f + 0.4f * std::min(hex.LoyaltyLevel(), 1.0f));
        if (theatres_) BlendWord(c, player[theatre], kHalf);
        if (selectedTheatre_ && selectedHex_ && selectedHex_->theatreByte == hex.theatreByte)
            BlendWord(c, player[theatre], kHalf);
        if (related_ && IsRelated(hex.ownerSlot, owner)) BlendWord(c, OwnerColour(hex.ownerSlot), kHalf);
        if (relations_ && owner && hex.ownerSlot != 0 && hex.ownerSlot != viewedSlot_ && viewedSlot_ >= 0 &&
            viewedSlot_ < kRegionSlots && !(withoutColonies_ && owner->parentregion != 0)) {
            const float s = owner->GetRelationScore(std::uint8_t(viewedSlot_));
            Blend(c, 1.0f - s, s, 0.0f, kHalf);
        }
        if (highlightTheatre_ != 0 && highlightTheatre_ == std::uint32_t(theatre)) BlendWord(c, player[theatre], kHalf);
        if (areas_) BlendWord(c, player[hex.theatreArea], kHalf);
        if (selectedArea_ && selectedHex_ && selectedHex_->theatreArea == hex.theatreArea &&
            selectedHex_->theatreByte == hex.theatreByte)
            BlendWord(c, player[hex.theatreArea], kHalf);
        if (resourceField_ >= 0) {
            const float v = ResourceValue(index, owner);
            if (v > 0.03f) BlendWord(c, options_.optioncolors[kResourceColour], std::min(v, 1.0f));
        }
        if (supply_ && hex.spreadLevel > 1) BlendWord(c, OwnerColour(hex.ownerSlot), float(hex.spreadLevel) / 255.0f);

        if (markers_.WalksUnits()) markers_.DrawUnitMarkers(view_, world_, hex, x, row);

        if (highGround_ && hex.IsHighGround()) BlendWord(c, options_.optioncolors[kHighGroundColour], kHalf);
        if (groundDefence_) {
            const float v = GroundDefenceFactor(world_, &hex, terrain, kDirectFire);
            if (v > 1.0f)
                BlendWord(c, options_.optioncolors[kGroundDefenceColour], std::clamp((v - 0.5f) * 0.2f, 0.0f, 0.85f));
        }
        if (closeCombat_ && ((hex.hexFlags & Hex::kSheltered) || (weatherRule_ && (hex.weatherFlags & 3) == 3)))
            BlendWord(c, options_.optioncolors[kCombatColour], kHalf);
        if (water_ && ((running_ && (hex.presenceBits & Hex::kPresenceShore)) ||
                       ((terrainFlags & TerrainType::TerrainFlag::neighbourMark) &&
                        !(terrainFlags & TerrainType::TerrainFlag::water))))
            BlendWord(c, kWaterTint, kHalf);
        if (garrisons_) {
            const std::int32_t count = GarrisonCount(hex, index);
            if (count > 0)
                BlendWord(c, options_.optioncolors[kCombatColour], std::min(0.13f + 0.06f * float(count), 0.55f));
        }
        if (sight_) {
            const std::uint32_t seen = Sight(index);
            const std::uint32_t shade = options_.optioncolors[kSightColour];
            if (seen == 0) BlendWord(c, shade, float(shade >> 24) / 255.0f);
            else if (seen < kClearSight) BlendWord(c, shade, float(120 - seen) / 255.0f);
        }

        markers_.DrawEditorMarker(view_, world_, hex, index, x, row);
        return c;
    }

private:
    // A region's colour on the map: its own when it has one, else the options' colour of its slot.
    std::uint32_t OwnerColour(std::uint8_t slot) const {
        const Region* region = world_.RegionAtSlot(slot);
        return region && region->regioncolor != 0 ? region->regioncolor : options_.playercolor[slot];
    }

    // The owner is the viewed region, its master, one of its colonies, or a colony of its master.
    bool IsRelated(std::uint8_t ownerSlot, const Region* owner) const {
        if (ownerSlot == viewedSlot_) return true;
        if (owner == nullptr || viewed_ == nullptr) return false;
        const auto master = [](const Region& r) { return std::uint16_t(r.parentregion); };
        return (master(*viewed_) != 0 && master(*viewed_) == owner->regionId) ||
               (master(*owner) != 0 && master(*owner) == viewed_->regionId) ||
               (master(*owner) != 0 && master(*owner) == master(*viewed_));
    }

    // Resource field k - 1 (k 1..8) a third a level, or the hex's people (k 0) as a fourth root.
    float ResourceValue(std::int64_t index, const Region* owner) const {
        if (world_.hexPopulation == nullptr || resourceField_ > 8) return 0.0f;
        const HexWord& word = world_.hexPopulation[index];
        if (resourceField_ > 0) return 0.33f * float((word.resourceLevels >> (2 * (resourceField_ - 1))) & 3u);
        float p = float(word.Population());
        if (running_ && owner) p = AdjustedHexPopulation(word.Population(), *owner, true, PopulationGrouping::kDivideFirst);
        return 0.025f * std::sqrt(std::sqrt(p));
    }

    // What the local player sees of a hex: the visibility map's byte, raised to the floor of its
    // class where the owner shares its sight; everything without a map (or, for the garrisons,
    // without fog of war).
    std::uint32_t Sight(std::int64_t index) const {
        if (world_.visibilityMap == nullptr || !fog_) return 255;
        return std::uint32_t(SharedSightOfHex(world_, local_, index));
    }

    // The garrison stored in the hex's complex, 0 when there is none or the player cannot see it.
    std::int32_t GarrisonCount(const Hex& hex, std::int64_t index) const {
        if (!world_.HasFacilityMark(std::int32_t(index))) return 0;
        const Unit* complex = LiveFacilityInSlot(world_, hex, kComplexSlot);
        if (complex == nullptr) return 0;
        if (hex.ownerSlot != localSlot_ && Sight(index) < garrisonSightNeeded_) return 0;
        return complex->pendingOrder.missionCount;
    }

    const World& world_;
    const Options& options_;
    const MapView& view_;
    HexMarkerFrame markers_;
    bool running_ = false, weatherRule_ = false, fog_ = false;
    float fade_ = 1.0f;
    bool weather_ = false, ownership_ = false, loyalty_ = false, theatres_ = false, selectedTheatre_ = false;
    bool related_ = false, relations_ = false, areas_ = false, selectedArea_ = false;
    std::uint32_t highlightTheatre_ = 0;
    std::int32_t resourceField_ = -1;  // -1 off, 0 people, 1..8 a resource field, 9 a field that does not exist
    bool supply_ = false, highGround_ = false, groundDefence_ = false, closeCombat_ = false, water_ = false;
    bool garrisons_ = false, sight_ = false;
    const Hex* selectedHex_ = nullptr;
    std::int32_t viewedSlot_ = 0;
    const Region* viewed_ = nullptr;
    bool withoutColonies_ = false;
    std::int32_t localSlot_ = -1;
    const Region* local_ = nullptr;
    std::uint32_t garrisonSightNeeded_ = 0;
};

}  // namespace

void DrawHexOverlays(MapView& view) {
    World& world = TheWorld();
    GameUi& ui = TheGameUi();
    const std::int32_t width = world.mapHeader.width, height = world.mapHeader.height;
    if (width <= 0 || height <= 0 || world.hexes == nullptr) return;
    TheQuadBatch().FlushWorldTriangles();
    Texture* texture = ui.mapWorkTextures[0];
    HexTexelWriter writer;
    const bool ready = writer.Begin(texture, ui.mapWorkTexels[0]);
    const bool texels = ready && writer.Writable();
    const bool fourBits = writer.FourBits();
    OverlayPass pass(world, TheOptions(), view);
    pass.Prepare();
    {
        // Texel channels round to nearest; the pass computes display colours only.
        ScopedRoundToNearest nearest;
        std::unique_lock<std::recursive_mutex> chains(world.Lock(WorldLock::HexChains), std::defer_lock);
        if (pass.WalksChains()) chains.lock();
        const std::int32_t col0 = MapView::VisibleCol0(), col1 = MapView::VisibleCol1();
        const std::int32_t row0 = MapView::VisibleRow0(), row1 = MapView::VisibleRow1();
        for (std::int32_t row = std::max(row0, 0); row < std::min(row1, height); ++row) {
            for (std::int32_t column = col0; column < col1; ++column) {
                const std::int32_t x = WrapHexColumn(column, width);
                if (x == 0 && row == 0) continue;
                const std::int64_t index = std::int64_t(row) * width + x;
                const Rgba colour = pass.Compose(world.hexes[index], index, x, row);
                if (texels) writer.WriteHex(x, row, TexelOf(colour, fourBits));
            }
        }
    }
    if (ready) {
        writer.Finish(view.hexOverlayRowsFrom, view.hexOverlayRowsTo);
        DrawHexTextureQuad(view, texture);
    }
    DrawHotspotMarkers(view);
}

}  // namespace vt
