/*
 * Turns a click on the map into one change of the World and carries it out while the simulation
 * thread is not in a step. MapEditorClickAtHex reads the shared brush and packs its decision into
 * a ClickWrite, which goes through RunEditorWrite into a first-in, first-out queue.
 * ApplyQueuedEditorWrites empties that queue if the simulation-step lock can be had at once;
 * otherwise a deferred interface task tries again later. Since a write may run well after its
 * click, it carries copies of the brush, hex and path but looks up the World afresh.
 */
#include "mapview/map_editor.h"

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "gui/hap_screen.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/link_paths.h"
#include "screens/map_editor_brush.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace {

MapEditorBrush g_brush;
MapEditorServices g_defaultServices;
// Points at the default services until a ScopedMapEditorServices swaps in another object. The
// pointer does not own what it names.
MapEditorServices* g_services = &g_defaultServices;

// The editor's writes that found the simulation-step lock taken, oldest first. Window thread only.
std::deque<std::function<void()>>& WaitingWrites() {
    static std::deque<std::function<void()>> writes;
    return writes;
}

// The screen whose deferred task applies the waiting writes: polled after every frame and timer
// tick until a pass finds the lock free. Its deferred-task word is 1 while its call is queued (the
// queue's emptying sets it back to 0).
class EditorWriteScreen final : public HapScreen {
public:
    std::int32_t OnDeferredTask(std::int32_t) override {
        // While the lock is taken the word stays 1 and the queue is left as it was, so the next
        // poll starts from the same oldest write.
        if (!ApplyQueuedEditorWrites()) return 0;
        deferredTaskWord = 0;
        return 1;
    }
};

// Made on first use and kept for the run (the interface's words may name it until the end).
EditorWriteScreen& WriteScreen() {
    static EditorWriteScreen* screen = new EditorWriteScreen;
    return *screen;
}

// Queues the screen at most once: with its word already 1, the pending call will also pick up any
// writes added since.
void DeferWaitingWrites() {
    EditorWriteScreen& screen = WriteScreen();
    if (screen.deferredTaskWord != 0) return;
    screen.deferredTaskWord = 1;
    TheInterface().QueueDeferredCall(&screen);
}

constexpr const char* kFillBackupFolder = "BACKUPS";
constexpr const char* kFillBackupName = "AUTOBACKUPFILL";
constexpr int kResourceFields = 8;

bool IsLinkClassToPlace(std::uint32_t classId) { return classId == kRoadClass || classId == kRailClass; }

// The hexes a click paints: the clicked one, and its neighbours on the map with the large brush.
// The corner hex (0, 0) stands for no hex and is never painted.
template <class Visit>
void ForEachBrushHex(World& world, HexCoord at, bool large, Visit&& visit) {
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    if (at == HexCoord() || !map.Contains(at.x, at.y)) return;
    if (large) {
        for (int d = 0; d < kHexDirectionCount; ++d) {
            // HexNeighbour answers (0, 0) for a direction that leaves the map, so a brush at the
            // edge paints fewer than seven hexes. The neighbours come first and the clicked hex
            // last.
            const HexCoord n = HexNeighbour(map, at, d);
            if (!(n == HexCoord())) visit(map.IndexOf(n));
        }
    }
    visit(map.IndexOf(at));
}

// Removes both link slots of the hex, ends and construction state with them.
void RemoveLinks(Hex& hex) {
    hex.ClearLinkSlot(0);
    hex.ClearLinkSlot(1);
}

// What one click does to the World, decided when the click came and carried out under the lock.
struct ClickWrite {
    // A copy, so changing the brush in the editor cannot alter a click that is still waiting for
    // the lock.
    MapEditorBrush brush;
    HexCoord hex;
    std::int32_t editorTerrain = 0;
    bool paint = false;
    bool fill = false;
    bool placeUnit = false;
    bool buildPath = false;
    PlacementPath path;
    bool raiseSerial = false;

    // Runs with the simulation-step lock held, possibly some frames after the click, so it checks
    // again that the World has hexes and that the hex lies on the map. A fill stands alone;
    // otherwise the order is paint, place, build, serial, remove.
    void operator()() const {
        World& world = TheWorld();
        if (!world.hexes) return;
        if (fill) {
            FloodFillTerrainWithBackup(hex.Packed(), brush, editorTerrain);
            return;
        }
        const HexMapShape map = HexMapShape::Of(world.mapHeader);
        const bool onMap = !(hex == HexCoord()) && map.Contains(hex.x, hex.y);
        if (paint && onMap) {
            const bool large = (brush.flags & kBrushLarge) != 0;
            if (brush.flags & kBrushTerrain) {
                // The terrain is set here and not in PaintHexWithBrush, which leaves the terrain
                // index alone. The fill makes the same split.
                ForEachBrushHex(world, hex, large, [&](std::int32_t i) { world.hexes[i].SetTerrainIndex(editorTerrain); });
                world.simulation.hoverTerrain = editorTerrain;
            }
            ForEachBrushHex(world, hex, large,
                            [&](std::int32_t i) { PaintHexWithBrush(world.hexes[i], world.hexPopulation[i], brush); });
        }
        if (placeUnit && onMap) {
            const Hex& at = world.hexes[map.IndexOf(hex)];
            Region* owner = world.RegionAtSlot(at.ownerSlot);
            // A hex whose owner slot has no region gives its unit to the region in slot 0; if that
            // is missing too, nothing is placed.
            if (!owner) owner = world.RegionAtSlot(0);
            if (owner) TheMapEditorServices().BuildAndPlaceUnit(*owner, brush.placementClass, hex.Packed());
        }
        if (buildPath) {
            // The members are const inside this operator, so the path is copied into a local the
            // builder may change.
            PlacementPath laid = path;
            BuildLinksAlongPath(laid, hex.Packed(), brush.placementClass, 0, 1);
        }
        if (raiseSerial) {
            if (Region* local = world.RegionAtSlot(world.simulation.localSlot)) local->objectIdSerial += 1;
        }
        if (!onMap) return;
        // Removal touches the clicked hex alone, even with the large brush. It comes last, so it
        // also takes away units or links that this same click has just put on the hex.
        Hex& at = world.hexes[map.IndexOf(hex)];
        if (brush.flags & kBrushRemoveLinks) RemoveLinks(at);
        if (brush.flags & kBrushRemoveUnits) MarkHexUnitsRemoved(world, at);
    }
};

}  // namespace

MapEditorBrush& TheMapEditorBrush() { return g_brush; }

MapEditorServices& TheMapEditorServices() { return *g_services; }
// Remembers the services in force and gives them back on destruction. Nested scopes must therefore
// end in reverse order, and the services passed in must outlive the scope.
ScopedMapEditorServices::ScopedMapEditorServices(MapEditorServices& services) : previous_(g_services) {
    g_services = &services;
}
ScopedMapEditorServices::~ScopedMapEditorServices() { g_services = previous_; }

// The vt:: prefix picks the free function; without it the method would call itself without end.
void MapEditorServices::BeginLinkPathPlacement(std::int32_t mode) { vt::BeginLinkPathPlacement(mode); }
void MapEditorServices::BuildAndPlaceUnit(Region& owner, std::uint32_t classId, std::uint32_t packedHex) {
    owner.BuildAndPlaceUnits(classId, 1, packedHex, 0, 0, nullptr, 0);
}

// ---- Units taken off a hex ----

bool MarkUnitRemovedFromHex(Hex& hex, Unit& unit) {
    // Both marks are set before the unlinking and stay set even when the chain does not give the
    // unit back.
    unit.unitFlags |= kUnitDestroyed;
    unit.confirmedOrder.orderState |= kOrderStateInactive;
    return hex.UnlinkUnit(&unit) != 0;
}

void MarkHexUnitsRemoved(World& world, Hex& hex) {
    // Takes the head again on each turn instead of following links, since unlinking changes the
    // chain. The break keeps a head that cannot be unlinked from being found for ever.
    while (Unit* unit = FirstUnitOnHex(world, hex)) {
        if (!MarkUnitRemovedFromHex(hex, *unit)) break;  // a chain that does not give its head back is left alone
    }
}

// ---- Writes under the simulation-step lock ----

void RunEditorWrite(std::function<void()> write) {
    // An empty std::function is turned away here, because calling it later in the queue would
    // throw.
    if (!write) return;
    // Even a write that can run at once goes through the queue, so it cannot overtake older ones.
    // The deferred task is asked for only when the lock was taken.
    WaitingWrites().push_back(std::move(write));
    if (!ApplyQueuedEditorWrites()) DeferWaitingWrites();
}

bool ApplyQueuedEditorWrites() {
    std::deque<std::function<void()>>& writes = WaitingWrites();
    if (writes.empty()) return true;
    // The mutex is recursive, so a write that calls RunEditorWrite gets the lock again on the same
    // thread. That inner call then empties the rest of the queue before the outer write goes on,
    // and the outer loop finds nothing left.
    std::unique_lock<std::recursive_mutex> step(TheWorld().Lock(WorldLock::SimulationStep), std::try_to_lock);
    if (!step.owns_lock()) return false;
    while (!writes.empty()) {
        // Taken off the queue first: a write may queue another.
        std::function<void()> write = std::move(writes.front());
        writes.pop_front();
        write();
    }
    return true;
}

std::size_t QueuedEditorWriteCount() { return WaitingWrites().size(); }
// A deferred call may still be pending after this. It finds the queue empty, counts as done and
// sets the screen's word back to 0.
void DropQueuedEditorWrites() { WaitingWrites().clear(); }

// ---- The click ----

void MapEditorClickAtHex(std::int32_t dragging) {
    // Decides what the click means from the brush's tool and flags, and leaves the changes of the
    // World to the queued ClickWrite. The brush and the link path state of the interface are
    // changed right here, without the lock.
    MapEditorBrush& brush = TheMapEditorBrush();
    if (!(brush.flags & kBrushActive)) return;
    World& world = TheWorld();
    ClickWrite click;
    click.hex = world.simulation.selectedHex;
    click.editorTerrain = world.simulation.editorTerrain;

    if (brush.tool == 0 && (brush.flags & kBrushTerrain) && (brush.flags & kBrushFillRequest)) {
        brush.flags &= ~std::uint32_t(kBrushFillRequest);  // one fill per request
        click.brush = brush;
        click.fill = true;
        RunEditorWrite(click);
        return;
    }

    // Painting with tool 0 goes on while the mouse is dragged, but units, paths and the serial
    // need a fresh press, so one drag does not repeat them.
    const bool press = dragging == 0;
    const bool hexChosen = TheInterface().selectedHex != nullptr && !(click.hex == HexCoord());
    GameUi& ui = TheGameUi();
    if (brush.tool == 0) {
        click.paint = true;
    } else if (brush.tool == 1 && press && brush.placementClass != 0 && hexChosen) {
        if (!IsLinkClassToPlace(brush.placementClass)) {
            click.placeUnit = true;
        } else if (!ui.linkPathActive) {
            // The first press starts the path here; the next one builds it to where it is made.
            TheMapEditorServices().BeginLinkPathPlacement(brush.placementClass == kRailClass ? 1 : 0);
            ui.linkPathActive = 1;
        } else {
            click.buildPath = true;
            // The path is copied now because the interface's own path may change before the write
            // gets the lock.
            click.path = ui.placementPath;
            ui.linkPathActive = 0;
        }
    } else if (brush.tool == 2 && press) {
        click.raiseSerial = true;
    }
    click.brush = brush;
    // The removal flags work with any tool and during a drag, so they alone are enough reason to
    // queue a write.
    if (!click.paint && !click.placeUnit && !click.buildPath && !click.raiseSerial &&
        !(brush.flags & (kBrushRemoveLinks | kBrushRemoveUnits)))
        return;
    RunEditorWrite(click);
}

// ---- Painting ----

void PaintHexWithBrush(Hex& hex, HexWord& population, const MapEditorBrush& brush) {
    if (!(brush.flags & kBrushActive) || (brush.flags & kBrushNoHexPaint)) return;
    if (brush.flags & kBrushOwner) {
        TheWorld().SetHexOwner(hex, std::uint8_t(brush.ownerValue));
        // A claim value of 0 means no separate claim: the claim then takes the owner slot, read
        // after SetHexOwner has run. Owner 3 with claim 0 thus asks for owner 3 and a claim equal
        // to the hex's resulting slot.
        hex.claimSlot = brush.claimValue != 0 ? std::uint8_t(brush.claimValue) : hex.ownerSlot;
        hex.presenceBits = std::uint8_t(brush.blockValue);
    }
    if (brush.flags & kBrushTheatre) hex.theatreByte = std::uint8_t(brush.theatreValue);
    if ((brush.flags & kBrushArea) && brush.areaValue < std::uint32_t(kAreasPerTheatre))
        hex.theatreArea = std::uint8_t(brush.areaValue);
    if ((brush.flags & kBrushField) && brush.resourceField < std::uint32_t(kResourceFields)) {
        const int field = int(brush.resourceField);
        int level = population.ResourceLevel(field);
        // The level stays within 0 to 3. At least one turns 0 into 1 and keeps 2; raise turns 2
        // into 3 and keeps 3; with neither flag the brush lowers, so 1 becomes 0 and 0 stays. At
        // least one wins if both flags are set.
        if (brush.flags & kBrushFieldAtLeastOne) {
            level = level < 1 ? 1 : level;
        } else if (brush.flags & kBrushFieldRaise) {
            level = level < 3 ? level + 1 : 3;
        } else {
            level = level > 0 ? level - 1 : 0;
        }
        population.SetResourceLevel(field, level);
    }
}

// ---- The fill ----

bool WriteFillBackup() {
    World& world = TheWorld();
    const std::optional<std::filesystem::path> documents = EnsureUserFolder(UserFolder::kDocuments);
    if (!documents) {
        LogLine("Map editor: no documents folder for the fill's backup\n");
        return false;
    }
    // The backup is the player's undo, kept with what the player makes, never among the game's data.
    if (!ResolveGamePath(*documents, kFillBackupFolder)) {
        // The error code overload does not throw, and its result is not looked at: if the folder
        // could not be made, creating the file below is what fails and gets logged.
        std::error_code ec;
        std::filesystem::create_directory(*documents / kFillBackupFolder, ec);
    }
    TextWriter writer;
    if (writer.CreateUnder(*documents, kFillBackupName, "BACKUPS\\", ".MAPX") != kResultOk) {
        LogLine("Map editor: the fill's backup BACKUPS\\%s.MAPX cannot be created\n", kFillBackupName);
        return false;
    }
    if (world.WriteMapFile("BACKUPS\\AUTOBACKUPFILL", &writer) != kResultOk) {
        writer.Abandon();
        LogLine("Map editor: the map could not be written to the fill's backup\n");
        return false;
    }
    // Close is checked as well, because a write error may show only when the last data goes out.
    // The fill goes ahead only after this succeeds.
    if (!writer.Close()) {
        LogLine("Map editor: the fill's backup BACKUPS\\%s.MAPX could not be written whole\n", kFillBackupName);
        return false;
    }
    return true;
}

void FloodFillTerrainWithBackup(std::uint32_t startHex, const MapEditorBrush& brush, std::int32_t editorTerrain) {
    if (!WriteFillBackup()) {
        LogLine("Map editor: the fill is not made without its backup\n");
        return;
    }
    FloodFillTerrain(startHex, brush, editorTerrain);
    TheWorld().simulation.hoverTerrain = editorTerrain;
}

void FloodFillTerrain(std::uint32_t startHex, const MapEditorBrush& brush, std::int32_t editorTerrain) {
    World& world = TheWorld();
    if (!world.hexes) return;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    const HexCoord start = HexCoord::FromPacked(startHex);
    if (start == HexCoord() || !map.Contains(start.x, start.y)) return;
    const std::int32_t startIndex = map.IndexOf(start);
    const int area = world.hexes[startIndex].TerrainIndex();
    // Masked to the bits a hex stores, so the comparison below uses the same value that will be
    // written. When both are equal, the brush's owner, theatre and other values are not painted
    // either.
    const int paint = editorTerrain & Hex::kTerrainIndexMask;
    if (area == paint) return;

    // Every hex is queued at most once; index 0, the corner hex, is no hex and never queued.
    std::vector<bool> queued(std::size_t(world.HexCount()), false);
    std::vector<std::int32_t> frontier{startIndex};
    queued[std::size_t(startIndex)] = true;
    const HexNeighbourIndices neighbours(map);
    // Walks by position because push_back can move the vector's storage, and the size is read anew
    // each time so that hexes found on the way are visited too.
    for (std::size_t next = 0; next < frontier.size(); ++next) {
        const std::int32_t index = frontier[next];
        std::int32_t around[kHexDirectionCount];
        // Splits the index into column and row: on a map 100 wide, index 205 is column 5, row 2.
        neighbours.Of(index % map.width, index / map.width, index, around);
        for (const std::int32_t n : around) {
            // The queued mark is what ends the walk when the brush does not paint terrain, as the
            // hexes then keep the starting terrain and would match again and again.
            if (n == 0 || queued[std::size_t(n)] || world.hexes[n].TerrainIndex() != area) continue;
            queued[std::size_t(n)] = true;
            frontier.push_back(n);
        }
        PaintHexWithBrush(world.hexes[index], world.hexPopulation[index], brush);
        if (brush.flags & kBrushTerrain) world.hexes[index].SetTerrainIndex(paint);
    }
}

}  // namespace vt
