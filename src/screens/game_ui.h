// The game UI controller: the one runtime object that drives the screens from the window thread.
// Only its mode word is shared with the other threads (the simulation, the loaders and the command
// checks read it), so it is atomic; the rest of the controller belongs to the window thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class HapObject;
struct NewsItem;
class HapScreen;
class Texture;
struct SoundSample;

// The road or rail path the player places on the map: the waypoints clicked so far (packed hexes,
// x | y << 16; 0 none), built hex by hex when the placement is confirmed (screens/link_paths.h).
struct PlacementPath {
    static constexpr int kWaypoints = 8;
    static constexpr std::uint32_t kLooseEnd = 0x1;  // the waypoint after the last fixed one follows the cursor
    std::uint32_t waypoints[kWaypoints] = {};
    std::int32_t mode = 0;    // 0 road, 1 rail, 2 a unit selection's route
    std::int32_t index = 0;
    std::int32_t style = 0;
    std::uint32_t flags = 0;  // kLooseEnd; bit 1 is cleared by the drawing
};

struct GameUi {
    // kGameUiMapEditor (0), kGameUiMenus (1) or kGameUiRunning (2); see screens/interface_state.h.
    std::atomic<std::int32_t> mode{1};
    // 1 from the start of a launch until the lobby choices are applied (the hex counters of the
    // simulation read it through GameLaunching).
    std::atomic<std::uint32_t> launching{0};
    std::int32_t skinNumber = 0;  // the interface skin in use (the setup's mapgui)

    // What the command line asked for.
    std::int32_t commandLineSession = 0;  // 0 none, 1 "-host", 2 "-client"
    std::int32_t commandLineMapEdit = 0;  // "-mapedit": the map editor instead of the front end
    std::int32_t commandLineLayoutEditor = 0;  // "-layouteditor": the layout editor's panel in the front end
    std::uint32_t translationCheck = 0;   // "-tcheck"
    std::uint32_t logOnRequested = 0;     // "-logon": the game log is forced on

    // The root objects: the one drawn and clicked, the editor's and game's, the menus'.
    HapObject* activeRoot = nullptr;
    HapObject* rootLayer = nullptr;
    // Two click-through boxes over the map, sized by MapView::LayoutTitleLayers: the full-screen
    // box stretched to the window and the title box centred at the top (its first child the title bar).
    HapObject* fullScreenBox = nullptr;
    HapObject* titleBox = nullptr;
    HapObject* backdropLayer1 = nullptr;
    HapObject* backdropLayer2 = nullptr;  // the end-of-game screens (VICTORY) are shown in it

    // The cached layouts: "TOOLTIP", and whether the root layers and the cache were loaded.
    HapScreen* tooltipLayout = nullptr;
    // The map's tool-tip layout ("TOOLTIPMAP", set at game start) and the map area's box, whose
    // first tool-tip slot names it.
    HapScreen* mapTooltipLayout = nullptr;
    HapObject* mapAreaBox = nullptr;
    bool layoutCacheLoaded = false;
    // The interface's pictures: the 28 skin pages and the 10 flag sheets (null while not loaded).
    static constexpr int kSkinPages = 28;
    static constexpr int kFlagSheets = 10;
    Texture* skinPages[kSkinPages] = {};
    Texture* flagSheets[kFlagSheets] = {};

    // The game textures of the map (null while not loaded): the terrain sheet TBITS, the first
    // unit-graphics sheet UGBITS0, the effects sheet EBITS and the line sheet LINE.
    Texture* terrainSheet = nullptr;
    Texture* unitSheet0 = nullptr;
    Texture* effectsSheet = nullptr;
    Texture* lineSheet = nullptr;
    // The map imagery's textures: the 256 x 256 minimap and the two 2,048 x 2,048 work textures
    // (0 the hex overlay, 1 the weather overlay), made when the map imagery is loaded.
    Texture* minimapTexture = nullptr;
    Texture* mapWorkTextures[2] = {};
    // Their pictures in memory (RGBA, the texture's width a row): the layers write texels here
    // and send the rows they changed.
    std::vector<std::uint8_t> mapWorkTexels[2];
    // The marker layout and hex under the mouse, written by the map frame, read by the map input.
    HapScreen* hoveredHudScreen = nullptr;
    std::uint32_t hoveredHudHex = 0;
    // The map's action state, set by the selection and map-action operations and read by the map
    // input: the map action mode (0 none, 1..9), a unit or facility class being placed, a unit
    // selection waiting for its order target, and the order kind a click gives that selection.
    std::int32_t mapActionMode = 0;
    std::int32_t placementActive = 0;
    // The class chosen in the build lists (0 none); the build-list toggle shows it, and the pending
    // pass of a facility ordered of this class (simulation thread, atomic read) runs the survey
    // again so that the panel follows the order.
    std::int32_t chosenBuildClass = 0;
    std::int32_t selectionActive = 0;
    std::int32_t chosenOrder = 0;

    // The panels' check box that shows all regions: 0 both region filters of the land and
    // facility lists apply, 1 only the second, 2 or more none.
    std::int32_t panelListMode = 0;

    // The link path being placed, and whether a placement of one runs (the map editor's place
    // tool alternates between starting a path and building it).
    PlacementPath placementPath;
    std::int32_t linkPathActive = 0;
    // While set, a confirmed path raises no news, sprite or sound.
    std::int32_t quietNews = 0;

    std::int32_t timerRefreshDone = 0;  // the timer's work ran since the last frame
    // ms: the current frame's time stamp; overlay sprites added on other threads read it.
    std::atomic<std::uint32_t> frameTick{0};
    // The auto-hide panel's timing (frame ticks): when the pointer left it (0 not yet) and when it
    // was shown, and the object hovered as it was shown (a kHapObject interface word).
    std::uint32_t autoHideLeftTick = 0;
    std::uint32_t autoHideShownTick = 0;
    std::uint32_t autoHideHoverObject = 0;
    // The mouse in client pixels at its last move; pop-up menus opened at a negative position
    // appear there.
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    // The tool-tip state: a tip shown over the hovered object (and its layout's root), the tip
    // window opened for it and the last one closed, and when the hover began (ms, frame ticks).
    std::int32_t tooltipShowing = 0;
    HapObject* tooltipRoot = nullptr;
    std::int32_t tooltipWindowOpen = 0;
    HapObject* tooltipWindowRoot = nullptr;
    HapObject* lastTooltipWindowRoot = nullptr;
    std::uint32_t hoverStartTick = 0;

    // More of the unit selection (screens/unit_selection.cpp): a new selection was made, the
    // order panel shows its orders, the order-line target choice is open.
    std::int32_t selectionMade = 0;
    std::int32_t showSelectionOrders = 0;
    std::int32_t targetOrderPending = 0;

    // ---- Root layers, screen sets, windows and pop-up menus (screens/controller/) ----
    // The pictures the two backdrop layers draw. The layers keep the address of their slot, so a
    // picture loaded into a slot later is drawn without binding it again.
    Texture* backdropTexture1 = nullptr;
    Texture* backdropTexture2 = nullptr;
    std::int32_t titleBarShown = 0;
    std::uint8_t departmentShown[9] = {};  // bit 0 of entry 0 set by ShowTitleBar
    std::int32_t placementHold = 0;        // cleared by ShowMapEditorScreens
    std::int32_t reopenFlag = 0;           // a dialog opened from a pop-up menu reopens the menu on close
    // Called by EndGame when a game ends (set by the game start; null for none).
    void (*endOfGameCallback)(std::int32_t how) = nullptr;

    // ---- Frame, screen refresh and pointer hover (screens/controller/) ----
    std::uint32_t frameFlags = 0;  // bit 0: the camera was scrolled this frame; 0 after every frame
    Texture* backdropSurface = nullptr;
    std::int32_t scrollLock = 0;  // set by the map-view screen while drag-panning
    std::int32_t tooltipWindowWasOpen = 0;
    std::int32_t lastMoveX = 0;
    std::int32_t lastMoveY = 0;
    // The screen flash: written by the unit code on the simulation thread, read by the frame.
    std::atomic<std::uint32_t> flashStartTick{0};
    std::atomic<std::uint32_t> flashDuration{0};
    // The text a text tool-tip shows, copied when the tip opens: TOOLTIP's mode word names this
    // buffer (an interface word of kind kText), which lives as long as the controller.
    static constexpr std::size_t kTooltipTextChars = 512;
    char tooltipText[kTooltipTextChars] = {};
    // The walk of one refresh pass below `object`: roots of their screens that pass the type
    // filter (equal types: all; else of onlyType, or with skipType of any other type) are
    // refreshed when forced, when their screen asks (autorefresh, refresh pending) or when
    // `refreshAll` (the refresh flag the pass took) is set; with markOnly they are only marked
    // pending.
    void RefreshObjectTree(HapObject* object, std::int32_t force, std::int32_t markOnly, std::int32_t onlyType,
                           std::int32_t skipType, bool refreshAll);
    // The tool-tip and the screen flash, drawn over everything else of the frame.
    void DrawOverlays();
    // The pointer's work of one frame: map-edge and arrow-key scrolling, the hovered object and
    // the tool-tips. `keys` is the mouse key mask, (x, y) the pointer in client pixels.
    void UpdateMouseHover(std::uint32_t keys, std::int32_t x, std::int32_t y);

    // ---- Input dispatch and hotkeys (screens/controller/) ----

    // ---- Map layers: order lines, action-mode marker (mapview/) ----
    std::int32_t actionTargetLine = 0;      // the target cursor's line (action modes 1 and 6)
    std::uint32_t actionOriginHex = 0;      // packed hex the action line starts from
    // What a map action mode acts for: the facility slot whose destination mode 1 sets, and the
    // unit (an interface unit word, resolved at the click) whose mission target mode 3 sets.
    std::uint32_t actionArgument = 0;
    std::uint32_t actionUnit = 0;
    std::int32_t showSelectedRoutes = 0;
    std::int32_t targetOnSelectedHex = 0;

    // ---- Map image and imagery tiles (mapview/) ----
    // ANCHOR(imagery): imageryTiles, mapImageTiles, the tile counts and columns go here.
    // One tile of the world imagery grid. Both threads change `flags` (the loader clears the
    // request, the frame requests, marks drawn and stamps), always by atomic read-modify-write.
    // The loader publishes a tile's Texture with a release store when it starts its load; the
    // frame sets kTileLoaded once the Texture's device texture exists (mapview/imagery.h).
    struct ImageryTile {
        std::atomic<Texture*> texture{nullptr};
        std::atomic<std::uint32_t> flags{0};
    };
    static constexpr int kImageryRows = 40;
    static constexpr int kImageryGridColumns = 80;
    static constexpr int kMapImageRows = 16;
    static constexpr int kMapImageColumns = 32;
    ImageryTile imageryTiles[kImageryRows][kImageryGridColumns];
    // Requests raised since the loader's last pass, and tiles holding a loaded texture.
    std::atomic<std::int32_t> requestedTileCount{0};
    std::atomic<std::int32_t> loadedTileCount{0};
    // The map image cut into 256 x 256 textures at 252-pixel steps (row-major), the columns and
    // rows in use, and the imagery columns that cover the world (the frame wraps at them).
    Texture* mapImageTiles[kMapImageRows][kMapImageColumns] = {};
    std::int32_t mapImageTilesX = 0;
    std::int32_t mapImageTilesY = 0;
    std::int32_t imageryColumns = 0;
    // The loader's pass over the requests (loader thread only) and the frame's eviction of the
    // oldest tile not drawn this frame (window thread only); mapview/imagery.cpp.
    void LoadRequestedImageryTiles();
    void EvictOldestImageryTile();

    // ---- Marker layouts (mapview/) ----
    // ANCHOR(markers): the five marker layout caches go here.
    // The marker layouts by zoom level (0..30; the news marker uses entry 0 only): empty until
    // first looked up, then the layout's screen or kMissingMarkerLayout (mapview/marker_layouts.h),
    // which is never looked up again. Forgotten at game start (ForgetMarkerLayouts).
    static constexpr int kMarkerLevels = 31;
    HapScreen* hudComplexScreens[kMarkerLevels] = {};
    HapScreen* hudUnitScreens[kMarkerLevels] = {};
    HapScreen* hudNewsScreens[kMarkerLevels] = {};
    HapScreen* hudAreaScreens[kMarkerLevels] = {};
    HapScreen* hudTheatreScreens[kMarkerLevels] = {};

    // ---- Terrain meshes (mapview/) ----
    // ANCHOR(terrain): the terrain texture caches go here.
    // The decal and object textures TER%03d.DDS by number (0 none), and the road and rail pieces
    // Road0..3 and Rail0..3 by kind: loaded on first use, an entry whose load failed left empty.
    Texture* terrainTextures[256] = {};
    Texture* linkPieceTextures[2][4] = {};

    // ---- Game life cycle: notices, stop and end (screens/) ----
    // ANCHOR(lifecycle): the fields of the notices, the editor's autosave and the game's stop go here.
    // Tick (ms) of the editor's last autosave, or of the restart of its interval.
    std::uint32_t lastAutosaveTick = 0;
    // The one save at once in the first ten minutes of the tick clock was made.
    bool earlyAutosaveDone = false;

    // ---- Game and interface graphics, files (screens/) ----
    // ANCHOR(graphics): the game texture and backdrop slots go here.
    // The game textures beside the map's four sheets above (null while not loaded): the hex alpha
    // mask, the 128 x 128 render target, the unit group sheets UGBITS1..4 (UGBITS0 is unitSheet0),
    // the unit sheet UBITS, the cabinet portraits and the player's avatar. LoadGameGraphics makes
    // them, ReleaseGameGraphics frees them; the cabinet and the avatar are also made for the menus.
    Texture* hexAlphaTexture = nullptr;
    Texture* renderTexture = nullptr;
    Texture* unitGroupSheets[4] = {};
    Texture* unitIconSheet = nullptr;
    Texture* cabinetTexture = nullptr;
    Texture* avatarTexture = nullptr;
    // Set when the game textures were made; the map view draws the game only after it.
    std::int32_t gameGraphicsLoaded = 0;

    // ---- Routines of the controller ----
    void RunFrame();
    // When the screens need their next frame, as the main loop asks between frames: 0 now (the
    // pointer moved, an object shown was changed, a refresh is asked for, pictures wait to be
    // made textures, or a game runs), the milliseconds until a timed effect's frame, or -1 when
    // nothing would change the picture.
    std::int64_t MsUntilFrameWanted(std::uint32_t now);
    std::int64_t OnKeyDown(std::uint32_t virtualKey);
    std::int64_t OnKeyUp(std::uint32_t virtualKey);
    std::int64_t OnMouseButton(std::uint32_t message, std::uint32_t keys, std::int32_t x, std::int32_t y);
    std::int64_t OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y);
    void OnSimulationNotice(std::uint32_t code);
    void RefreshScreenObjects(HapObject* root, std::int32_t force);
    void StopGame();
    // After a launch of `name` failed (the game it began ended): a notice that says why, over the
    // lobby of the interface's game mode when `backToLobby`, else over the main menu.
    void ShowLaunchFailure(const char* name, const char* why, bool backToLobby);
    // Empties the layout registry; the first call also makes the root layers and loads the
    // cached layouts (HAPCACHE).
    void LoadHapCache();
    void CreateRootLayers();
    void ShowMainMenu();
    // The game root's modal state dropped: its modal count and the byte after it zeroed, its
    // modal flag (obFlags bit 22) cleared.
    void ReleaseGameRootModal();
    // Frees the game textures, the map's textures and the backdrops (the game stops, or the
    // program closes); the cursor sheet, the skin pages and the flag sheets stay.
    void ReleaseGameGraphics();
    // Frees the skin pages and flag sheets (those the display still holds) and empties their slots.
    void ReleaseInterfaceGraphics();
    // Shows layout `name` on the front end's root (the menus and lobbies).
    void ShowFrontEndLayout(const char* name);
    // The interface's pictures: the cursor sheet once, the 28 skin pages of skinNumber again, the
    // flag sheets, cabinet, avatar and backdrops when missing; 0, or the last texture failure.
    std::int32_t LoadInterfaceGraphics();
    // Turns the loaded world into a running game (the launch and the map editor call it); 0, or a
    // failure code when the simulation thread could not start.
    std::int32_t StartGame(std::int32_t hasGameImage, std::int32_t resumeSavedGame);
    // "-host": hosts and enters the hosting lobby; "-client": searches for up to 60 s (tick
    // clock, 100 ms steps, no window messages dispatched), joins the last host of the list and
    // enters the joining lobby. Either closes the program when it fails (shell/net/host_search.cpp).
    void JoinOrHostFromCommandLine();
    // The game screens' graphics (0, or a failure code), the game screens shown, and the way back
    // to the menu when a game ends or a launch fails.
    std::int32_t LoadGameGraphics();
    void ShowGameScreens();
    void EndGame(std::int32_t how);
    // The tutorial pop-up over the game (its backdrop, the pop-up menus closed, "POP_TUT" centred
    // in it), and its removal with the tutorial panel.
    void ShowTutorialPopup();
    void CloseTutorialPopup();
    void ShowMapEditorScreens();
    // The title bar shown over a running game (department 0); the game start calls it.
    void ShowTitleBar();
    // Windows on the active root: `root` opened at (x, y) inside a backdrop frame of the given
    // rectangle filled with `colour` (0: none); 0, or a failure code when refused. `kind` 0x80 is
    // a pop-up menu.
    std::int32_t OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y, std::uint32_t colour,
                            std::int32_t frameLeft, std::int32_t frameTop, std::int32_t frameRight,
                            std::int32_t frameBottom);
    void CloseWindow(HapObject* root, std::int32_t noReopen, HapScreen* screen);
    // The tool-tip forgotten and its delay started again from this frame; the active root redrawn.
    void ResetHover();
    // Closes an open tool-tip window and remembers it as the last one.
    void CloseTooltipWindow();
    // Closes every open window; the screen of the first one closed, or null.
    HapScreen* ClosePopupMenus(std::int32_t arg);
    // Releases the sound samples, the skin pages and flag sheets, the portraits, the cursor sheet
    // and the tutorial lists.
    void ReleaseMedia();

    // The numbered sounds, each loaded on its first use and kept until ReleaseMedia (military
    // 1..127, interface 1..63); filled and read under the sound front end's lock.
    SoundSample* militarySounds[128] = {};
    SoundSample* uiSounds[64] = {};
    // Interface sound 1..63 at `volume` (negative: the options' interface volume), on any thread;
    // the sound thread plays it later.
    void PlayUiSound(std::int32_t number, float volume);
    // Military sound 1..127 of an event between regions `regionA` and `regionB` at a packed hex
    // (x | y << 16), on any thread: louder for the local region and its allies and in view,
    // fading as the map is zoomed out.
    void PlayMilitarySound(std::int32_t number, std::int32_t regionA, std::int32_t regionB, std::uint32_t location);
};

GameUi& TheGameUi();

// The window a backdrop frame of the pop-up catcher holds (GameUi::OpenWindow made the frame);
// null for any other object.
HapObject* WindowInFrame(const HapObject* frame);

// The interface's window timer: its work (deferred calls, a refresh pass, the editor's autosave)
// runs at most once between two frames.
inline constexpr std::uint32_t kInterfaceTimerId = 1;
inline constexpr std::uint32_t kInterfaceTimerMs = 250;

// Sets the controller's mode word (the map editor, the menus and lobby, or a running game).
void SetGameUiMode(std::uint32_t mode);
// Sets the controller's launching flag.
void SetGameLaunching(bool launching);

// The screens' answers to the window thread's messages.
void AutosaveMapIfDue(std::int32_t restartOnly);
void RefreshOpenScreen();
void OnChatLineAdded();
void HandOverPlayerRegionToAi(std::uint32_t slot);
void ReportVersionMismatch();
// Frees the loaded scenario: the world's records and map, persons, unit classes, technologies,
// terrain types, the game setup and the scenario texts (a game ends or another loads).
void ReleaseScenarioData();
// The map's preparation before it is saved: every hex with a complex or a link gets the base
// facilities its terrain allows (the map editor's save and its button).
void EnsureBaseFacilities();
// The next item of the local inbox of `kind` (0 objectives, which become the current mail item;
// 1 briefings, which become the current briefing item) after `from` (before it unless
// `forward`), wrapping once; null when there is none (screens/mail_items.cpp).
NewsItem* StepMailSelection(NewsItem* from, std::int32_t forward, std::int32_t kind);
// A texture slot kept across loads: made from the file when empty (or when the display no longer
// holds it), and queued for loading again only when its picture was loaded once and the device lost
// it (screens/game_graphics.cpp). Window thread only.
void EnsureTextureSlot(Texture*& slot, const char* file, std::uint32_t format);
// The file of skin page `page` (0..27, named '0'..'9' then 'A'..'R') in the folder of skin `skin`
// (0..9): "GRAPHICS\SKIN<skin>\<prefix><page>.PNG" with the settings' page prefix (GUIsetting,
// "KXBITS" when empty), under "Localize\<language>\" when a language folder is given.
std::string SkinPageFile(std::int32_t skin, int page, const std::string& language = {});

}  // namespace vt
