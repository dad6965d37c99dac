// The hooks of the game's screens: the end of a text entry (the save folder, the host address to
// search, the hosted game's name), the notices a screen hears (CTRL released over the unit-group
// pick list, a screen closed, a list's sort header clicked) and the minimap panel's owner draw.
#include <algorithm>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "regions/news.h"
#include "screens/events/game_screen.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/setup/object_setup.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {

namespace {

// The editable settings, by the entry's obAction.
constexpr std::int32_t kSaveFolderEntry = 0x4F0;
constexpr std::int32_t kHostAddressEntry = 0x5E8;
constexpr std::int32_t kGameNameEntry = 0x5E9;
// The save folder keeps at most this many characters of what was typed, and then its separator.
constexpr std::size_t kSaveFolderChars = 253;
constexpr const char* kDefaultSaveFolder = "Savegame\\";
constexpr const char* kDefaultGameName = "New Game";
// "savegameloc:" 1: the save games live in the "SaveGame Path" folder.
constexpr std::int32_t kSaveFolderFromSetting = 1;

// The screen mode of the unit-group pick list (its object of display code 0x786 sets it).
constexpr std::int32_t kUnitGroupPickMode = 0x786;
// The display code of the news panel's root.
constexpr std::int32_t kNewsPanelCode = 0x45;
// The obAction of the region list whose sort header brings the selection home.
constexpr std::int32_t kRegionListAction = 0x32F;
// The obAction of the minimap panel.
constexpr std::int32_t kMinimapPanelAction = 0x62;

// The text an entry ended with: an OBSTRING's or OBEDIT's; null for any other object.
const char* EnteredText(const HapObject& object) {
    if (object.Type() != kHapTypeString && object.Type() != kHapTypeEdit) return nullptr;
    return static_cast<const OBSTRING&>(object).GetText();
}

// Copies at most `limit` characters of `text` into the `size` bytes of `field`, always ended.
void CopyCut(char* field, std::size_t size, const char* text, std::size_t limit) {
    const std::size_t length = std::min({std::strlen(text), limit, size - 1});
    std::memcpy(field, text, length);
    field[length] = '\0';
}

void EndSaveFolderEntry(const char* text) {
    std::string path(text, std::min(std::strlen(text), kSaveFolderChars));
    // A folder ends with its separator; one the player typed in either form stays.
    if (path.empty()) path = kDefaultSaveFolder;
    else if (path.back() != '\\' && path.back() != '/') path += '\\';
    AppSettings& settings = TheAppSettings();
    CopyCut(settings.saveGamePath, sizeof settings.saveGamePath, path.c_str(), path.size());
    if (TheOptions().savegameloc == kSaveFolderFromSetting) SetSaveFolderFromOptions();
}

void EndHostAddressEntry(const char* text) {
    NetStage& stage = TheNetStage();
    CopyCut(stage.enumTarget, sizeof stage.enumTarget, text, NetStage::kAddressChars);
    CopyCut(stage.lastHostAddress, sizeof stage.lastHostAddress, text, NetStage::kAddressChars);
    // The search that runs asked the old address: it ends, and a new one starts as the last did.
    stage.CancelHostEnumeration();
    InterfaceState& ui = TheInterface();
    ui.StartHostSearch(ui.hostSearchMode);
}

void EndGameNameEntry(const char* text) {
    // A name stays as the entry stored it; only an empty one is replaced.
    if (*text != '\0') return;
    NetStage& stage = TheNetStage();
    CopyCut(stage.sessionName, sizeof stage.sessionName, kDefaultGameName, NetStage::kAddressChars);
    // The players learn the name with the setup. Peers take the block only from the host and only
    // before the game runs, so it is sent only then: anything else is refused on every machine.
    if (IsNetworkGame() && stage.isHost && stage.sessionActive && GameUiMode() != kGameUiRunning)
        SendSetupBlock(0);
}

}  // namespace

bool EndsTextEntry(std::int32_t action) {
    return action == kSaveFolderEntry || action == kHostAddressEntry || action == kGameNameEntry;
}

void GameScreen::OnTextEntryEnd(HapObject* object) {
    if (!object || TheApplication().phase == kPhaseClosing) return;
    const char* text = EnteredText(*object);
    if (!text) return;
    switch (object->obAction) {
        case kSaveFolderEntry: EndSaveFolderEntry(text); break;
        case kHostAddressEntry: EndHostAddressEntry(text); break;
        case kGameNameEntry: EndGameNameEntry(text); break;
        default: break;
    }
}

void GameScreen::OnNotify(std::int32_t code, std::int32_t arg) {
    InterfaceState& ui = TheInterface();
    switch (code) {
        case ScreenNotice::controlReleased: {
            if (mode != kUnitGroupPickMode) return;
            ui.ClearSelection();
            // The ticked group rows of the pick list become the selection; a layout whose first
            // object is no list box selects nothing.
            HapObject* first = root ? root->firstChild : nullptr;
            if (IsListBox(first)) ui.SelectFromListBox(*static_cast<OBLISTBOX*>(first), 0);
            Close(1);
            return;
        }
        case ScreenNotice::closed:
            if (root && root->obData == kNewsPanelCode) {
                if (ui.popupItem && (ui.popupItem->newsFlags & NewsItem::readFlag)) ui.popupItem = nullptr;
                ui.actionItem = nullptr;
            }
            ui.openEntryValue = -1;
            ui.GameDeptTabLayoutClosed(*this);
            return;
        case ScreenNotice::sortHeaderClicked:
            if (arg == kRegionListAction) ui.selectedRegionSlot = TheWorld().simulation.localSlot;
            return;
        default: return;
    }
}

void GameScreen::OnDrawObject(HapObject* object) {
    if (!object || object->obAction != kMinimapPanelAction) return;
    MapView& view = TheMapView();
    HapObject* minimap = view.minimapObject;
    if (!minimap) return;
    // The map view's report is taken over by the minimap's own mark, so a view that moved once is
    // not laid out again at every frame after it; drawing the minimap clears the mark.
    if (view.minimapRedraw) {
        minimap->obState |= ObState::OBS_DIRTY;
        view.minimapRedraw = 0;
    }
    if (minimap->obState & ObState::OBS_DIRTY) view.LayoutMinimap();
}

// Every object of a game layout is prepared by the one set-up on show.
void GameScreen::OnInitObject(HapObject* object) { InitDisplayObject(*this, object); }

}  // namespace vt
