#include "shell/static_objects.h"

#include <mutex>

#include "gui/layout_editor.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "mapview/map_view.h"
#include "screens/interface_state.h"
#include "shell/display.h"
#include "shell/sound.h"
#include "shell/steam_stats.h"
#include "sim/game_start.h"
#include "units/hex_path_finder.h"
#include "world/data_schema.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kRowNames[] = {
    "interface tables", "layout editor screen", "SteamStats", "game start record", "MapView", "template screen",
    "OBEDIT", "OBDDBITMAP", "OBSLIDEBAR", "OBLISTBOX", "data schema", "path node pool", "interface state", "World",
    "texture list", "sound play queue", "scroller screen", "list box screen", "list row text screen"};
static_assert(sizeof kRowNames / sizeof kRowNames[0] == static_cast<int>(StaticRow::kCount));

}  // namespace

StaticObjects::StaticObjects() {
    // The translation and file-text tables live in the World; its row frees them.
    SetRow(StaticRow::kLayoutEditorScreen, [] { BuildLayoutEditorScreen(); }, [] { DestroyLayoutEditorScreen(); });
    SetRow(StaticRow::kSteamStats, [] { TheSteamStats(); }, nullptr);
    SetRow(StaticRow::kGameStartRecord, [] { TheGameStartRecord(); }, nullptr);
    SetRow(StaticRow::kMapView, [] { BuildMapView(); }, [] { DestroyMapView(); });
    SetRow(StaticRow::kDataSchema, [] { InitDataSchema(); }, nullptr);
    // The path search's node pool is zero-filled program data: reaching it is all it needs.
    SetRow(StaticRow::kPathNodePool, [] { TheHexPathFinder(); }, nullptr);
    SetRow(StaticRow::kInterfaceState, [] { InterfaceState::StaticInit(); }, [] { InterfaceState::StaticDestroy(); });
    // The World is a static of its own whose destructor runs after main; building it here only
    // fixes when it is first reached.
    SetRow(StaticRow::kWorld, [] { TheWorld(); }, nullptr);
    // Normally empty by now (shut-down emptied it); after a failed start-up it frees what was made.
    SetRow(StaticRow::kTextureList, nullptr, [] { TheDisplay().DeleteAllTextures(); });
    SetRow(StaticRow::kSoundQueue, nullptr, [] {
        SoundManager& sound = TheSoundManager();
        std::lock_guard lock(sound.queueLock);
        sound.playQueue.clear();
    });
    // The owner of every scroll bar's parts, linked unnamed into the layout registry (the layout
    // cache empties the registry of the static screens when it is first loaded).
    SetRow(StaticRow::kScrollerScreen, [] { BuildScrollerScreen(); }, [] { DestroyScrollerScreen(); });
    // The owners of every list box's parts and of its rows' texts, linked the same way.
    SetRow(StaticRow::kListBoxScreen, [] { BuildListBoxScreen(); }, [] { DestroyListBoxScreen(); });
    SetRow(StaticRow::kListRowTextScreen, [] { BuildRowTextScreen(); }, [] { DestroyRowTextScreen(); });
}


void StaticObjects::SetRow(StaticRow row, Step build, Step destroy) {
    Row& r = rows_[static_cast<int>(row)];
    r.build = build;
    r.destroy = destroy;
}

void StaticObjects::BuildAll() {
    for (int i = 0; i < static_cast<int>(StaticRow::kCount); ++i) {
        Row& row = rows_[i];
        if (row.built) continue;
        row.built = true;
        if (row.build == nullptr) continue;
        if (trace) trace(std::string("build ") + kRowNames[i]);
        row.build();
    }
}

void StaticObjects::DestroyAll() {
    for (int i = static_cast<int>(StaticRow::kCount) - 1; i >= 0; --i) {
        Row& row = rows_[i];
        if (!row.built) continue;
        row.built = false;
        if (row.destroy == nullptr) continue;
        if (trace) trace(std::string("destroy ") + kRowNames[i]);
        row.destroy();
    }
}

StaticObjects& ProgramStaticObjects() {
    static StaticObjects* statics = new StaticObjects;  // outlives every row it destroys
    return *statics;
}

}  // namespace vt
