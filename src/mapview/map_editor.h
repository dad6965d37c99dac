// The map editor's tools on the clicked hex: the brush that paints terrain, owner, claim, theatre,
// area and a resource field (on the six neighbours too with the large brush), the fill of a
// connected area of one terrain after a backup of the map, the placement of units and of road and
// rail paths, and the removal of links and units. The brush record and the click are declared in
// screens/map_editor_brush.h.
//
// The editor runs its own simulation thread beside the window thread. Every write of the editor
// into the World goes through RunEditorWrite, under the simulation-step lock taken without
// waiting: no frame ever waits for a minute to end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vt {

struct Hex;
struct HexWord;
struct MapEditorBrush;
struct Region;
struct Unit;
class World;

// Runs `write` on the window thread under the simulation-step lock when the lock is free and no
// earlier write waits; otherwise queues it behind the waiting ones. The queue is applied, in order,
// by a deferred call (InterfaceState::QueueDeferredCall) on the first frame or timer tick that
// finds the lock free.
void RunEditorWrite(std::function<void()> write);
// Applies the queued editor writes if the simulation-step lock is free now; true when none waits.
bool ApplyQueuedEditorWrites();
// The number of editor writes waiting for the lock.
std::size_t QueuedEditorWriteCount();
// Forgets the waiting writes (the editor closes, its World goes).
void DropQueuedEditorWrites();

// The editor's removal of a unit from a hex: marked destroyed and inactive (bit 0 of its
// confirmed order state), then unlinked from the hex's chain. The record stays in the unit list;
// the map save writes no unit so marked. False when the chain did not give the unit back.
bool MarkUnitRemovedFromHex(Hex& hex, Unit& unit);
// Every unit of the hex removed so.
void MarkHexUnitsRemoved(World& world, Hex& hex);

// Writes the brush into a hex of the World (its population word beside it): owner, claim and
// presence with kBrushOwner, theatre and area with kBrushTheatre and kBrushArea, the 2-bit field
// with kBrushField. Nothing without kBrushActive or with kBrushNoHexPaint. Areas outside 0..63 and
// fields outside 0..7 are not written: the marker layouts index areas within their theatre, and
// the population word holds eight fields.
void PaintHexWithBrush(Hex& hex, HexWord& population, const MapEditorBrush& brush);

// Writes the whole map to "BACKUPS\AUTOBACKUPFILL.MAPX" in the player's documents folder, then
// fills from the hex (packed): every hex connected to it by the start's terrain takes the editor
// terrain and the brush. When the backup cannot be written the map stays as it is (the fill has no
// other undo). Call under the simulation-step lock.
void FloodFillTerrainWithBackup(std::uint32_t startHex, const MapEditorBrush& brush, std::int32_t editorTerrain);
// The fill alone, breadth first on a queue of its own (a visited mark per hex), so that it always
// covers the whole area. Nothing when the start already has the editor terrain.
void FloodFillTerrain(std::uint32_t startHex, const MapEditorBrush& brush, std::int32_t editorTerrain);
// Writes the map backup; false (with a log line) when it could not be written whole.
bool WriteFillBackup();

// What the editor's tools ask of other parts of the game, replaced in tests by a
// ScopedMapEditorServices.
class MapEditorServices {
public:
    virtual ~MapEditorServices() = default;
    // BeginLinkPathPlacement (0 road, 1 rail).
    virtual void BeginLinkPathPlacement(std::int32_t mode);
    // Region::BuildAndPlaceUnits of one unit of the class at the hex.
    virtual void BuildAndPlaceUnit(Region& owner, std::uint32_t classId, std::uint32_t packedHex);
};

MapEditorServices& TheMapEditorServices();

class ScopedMapEditorServices {
public:
    explicit ScopedMapEditorServices(MapEditorServices& services);
    ~ScopedMapEditorServices();
    ScopedMapEditorServices(const ScopedMapEditorServices&) = delete;
    ScopedMapEditorServices& operator=(const ScopedMapEditorServices&) = delete;

private:
    MapEditorServices* previous_;
};

}  // namespace vt
