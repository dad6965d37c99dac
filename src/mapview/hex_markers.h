// The small UGBITS0 sprites of the hex overlay pass: the magenta marker on hexes with units of the
// class being placed or usable bases, the green marker under the pointer, the status icons of
// selected or engaged units, the map editor's red marker on urban hexes without a name or people,
// and, after the overlay quad, the local region's Hotspot markers. Every sprite fades out between
// "zoomvalues:" entries 11 and 10.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct Options;
struct Region;
struct Unit;
class MapView;
class World;

// What the markers of one frame go by, settled once before the hex loop (the options, the
// interface's placement and filters, the faded alphas), so the loop only reads it.
class HexMarkerFrame {
public:
    // Reads the frame's state. Call on the window thread before the hex loop.
    void Prepare(const World& world, const Options& options);
    // Whether any unit of a chain can get a marker or an icon this frame (else the chains need no walk).
    bool WalksUnits() const { return walksUnits_; }
    // The unit markers of hex (x, row), x wrapped, for each live unit of its chain in chain order.
    // The caller holds the hex-chain lock.
    void DrawUnitMarkers(const MapView& view, const World& world, const Hex& hex, std::int32_t x,
                         std::int32_t row) const;
    // The map editor's marker on an urban hex without a custom name or without people.
    void DrawEditorMarker(const MapView& view, const World& world, const Hex& hex, std::int64_t index,
                          std::int32_t x, std::int32_t row) const;

private:
    bool MatchesPlacement(const Unit& unit, const Hex& hex) const;
    bool IsUsableBase(const World& world, const Unit& unit, const Hex& hex) const;
    bool IsOperationsBase(const Unit& unit) const;
    bool SeenByLocalPlayer(const Unit& unit) const;

    bool walksUnits_ = false;
    bool editor_ = false;
    bool editorNames_ = false;
    std::uint32_t placementClass_ = 0;
    std::uint32_t placementScope_ = 0;
    const Hex* selectedHex_ = nullptr;
    std::uint32_t baseKind_ = 0;        // movement type + 1 whose usable bases are marked, 0 none
    bool operationsBases_ = false;
    std::uint32_t hostedKindMask_ = 0;  // unit types the operations bases must host
    bool statusIcons_ = false;
    bool fog_ = false;
    std::int32_t localSlot_ = -1;
    const Region* local_ = nullptr;
    std::uint32_t viewHex_ = 0;
    // The faded alphas of the sprites (-1: not drawn this frame).
    std::int32_t placementAlpha_ = -1, baseAlpha_ = -1, pointerAlpha_ = -1, iconAlpha_ = -1, editorAlpha_ = -1;
};

// The local region's Hotspot markers ("ovshowhotspots:"), under the hotspot-list lock, one hold.
void DrawHotspotMarkers(const MapView& view);

}  // namespace vt
