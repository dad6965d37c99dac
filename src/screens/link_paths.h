// Road and rail links laid along a line of hexes. A player's confirmed path becomes a pair of link
// commands per step, so that every machine builds the same links at the same minute; the map
// editor and scenario events write the links straight into the hex records.
#pragma once

#include <cstdint>

namespace vt {

struct HexMapShape;
struct PlacementPath;

// One step of a walk toward a hex: the next hex (packed x | y << 16; 0 when the step leaves the
// map or starts from (0, 0)) and the direction 0..5 taken.
struct LinkStep {
    std::uint32_t next = 0;
    int direction = 0;
};
// The step from `from` toward `to` (both packed): south or north by the rows between them, turned
// one step east or west while the columns between them outweigh half the rows; on a map that wraps
// east-west the columns are counted the short way round the seam.
LinkStep StepTowardHex(const HexMapShape& map, std::uint32_t from, std::uint32_t to);

// Walks the hexes from `fromHex` toward `toHex` (both packed; nothing for (0, 0) or equal ends)
// and links each consecutive pair with class `linkClass` for `ownerSlot`, finished with
// `completeNow`; with `ownerFilter` not 0 only the steps whose two hexes that slot owns.
void SetLinksAlongLine(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t fromHex, std::uint32_t toHex,
                       std::uint32_t completeNow, std::uint8_t ownerFilter);

// Lays the links of the game UI's placement path, segment by segment from waypoint 0 until a
// waypoint that is none (with the loose end, the selected hex stands in for the waypoint after the
// last fixed one). In a running game every step is posted as two link commands, and a path of the
// local region is marked on the map, told in the news and heard; elsewhere (the map editor) the
// links are written at once, finished when `completeNow` is set.
void BuildLinksAlongPath(std::uint32_t linkClass, std::uint8_t ownerSlot, std::uint32_t completeNow);
// The same over a given path and selected hex (packed), which the path's loose end takes.
void BuildLinksAlongPath(PlacementPath& path, std::uint32_t selectedHex, std::uint32_t linkClass, std::uint8_t ownerSlot,
                         std::uint32_t completeNow);

// Starts placing a link path at the selected hex: mode 0 a road, 1 a rail, 2 a selection's route.
// Waypoint 0 is the selected hex, waypoint 1 the hovered hex (or the selected one), and the loose
// end follows the cursor.
void BeginLinkPathPlacement(std::int32_t mode);

// What a confirmed path shows and plays, replaced in tests by a ScopedLinkPathServices.
class LinkPathServices {
public:
    virtual ~LinkPathServices() = default;
    // MapView::AddOverlaySprite.
    virtual void AddOverlaySprite(std::uint32_t packedHex, float dx, float dy, std::uint32_t firstFrame,
                                  std::uint32_t frameCount, std::uint32_t period, std::uint32_t colour, float scale);
    // GameUi::PlayUiSound at the interface volume (silent while the interface sounds are muted).
    virtual void PlayUiSound(std::int32_t number);
};

LinkPathServices& TheLinkPathServices();

class ScopedLinkPathServices {
public:
    explicit ScopedLinkPathServices(LinkPathServices& services);
    ~ScopedLinkPathServices();
    ScopedLinkPathServices(const ScopedLinkPathServices&) = delete;
    ScopedLinkPathServices& operator=(const ScopedLinkPathServices&) = delete;

private:
    LinkPathServices* previous_;
};

}  // namespace vt
