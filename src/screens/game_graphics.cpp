// The controller's pictures: the interface set (cursor sheet, skin pages, flag sheets, cabinet,
// avatar and the two backdrops), loaded at start-up and again after each game or skin change, and
// the game set of the map and panels, made when a game starts and freed when it stops. Every
// routine here runs on the window thread, which owns the display.
#include <cstdio>
#include <string>

#include "mapview/map_view.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "shell/window_messages.h"
#include "world/text_reader.h"

namespace vt {

namespace {

using F = AppSettings::SettingFlag;

constexpr const char* kCursorSheetFile = "GRAPHICS\\CURSORS.PNG";
constexpr const char* kHexAlphaFile = "GRAPHICS\\HEXALPHA128.PNG";
constexpr const char* kLineFile = "GRAPHICS\\LINE.PNG";
constexpr const char* kUnitGroupPrefix = "GRAPHICS\\UGBITS";
constexpr const char* kUnitIconFile = "GRAPHICS\\UBITS.PNG";
constexpr const char* kEffectsFile = "GRAPHICS\\EBITS.PNG";
constexpr const char* kCabinetFile = "GRAPHICS\\CABINET.PNG";
constexpr const char* kFlagSheetPattern = "GRAPHICS\\FLAGBITS%d.PNG";
constexpr const char* kBattleBackdropFile = "GRAPHICS\\BKGND.PNG";
constexpr const char* kMenuBackdropFile = "GRAPHICS\\MENUBKGND.PNG";
constexpr std::uint32_t kRenderTextureSide = 128;
constexpr const char* kDefaultSkinPrefix = "KXBITS";

// The file's own format, or full colour when the machine's switch asks for it.
std::uint32_t FormatBy(std::uint32_t hiresSwitch) {
    return TheAppSettings().Has(hiresSwitch) ? kFormatA8R8G8B8 : 0u;
}

// A slot's texture freed (when the display still holds it: a shut-down may have freed the whole
// list) and the slot emptied.
void FreeSlot(Texture*& slot) {
    if (slot && TheDisplay().HoldsTexture(slot)) delete slot;
    slot = nullptr;
}

// A slot made afresh from its file.
void RemakeSlot(Texture*& slot, const char* file, std::uint32_t format) {
    FreeSlot(slot);
    slot = new Texture(file, format, 1.0f, 0);
}

// The skin page's character in its file name: '0'..'9', then 'A'..'R'.
char SkinPageCharacter(int page) { return page < 10 ? char('0' + page) : char('A' + page - 10); }

// One skin page from the first of the four folders that holds it: the language's and the game's
// folder of the skin, then the language's and the game's folder of skin 0. Skin 0 looks only in
// the first two, which already are skin 0's. A page found in a later folder is no failure: only
// a page missing from all of them leaves its failure code for the caller. The folders without the
// page are not reported one by one: the caller names the pages found nowhere in one line.
Texture* LoadSkinPage(int page, std::int32_t skinNumber) {
    const std::string& language = LanguageFolder();
    const std::uint32_t format = FormatBy(F::KXBitshires);
    const int lastTemplate = skinNumber == 0 ? 2 : 4;
    Display& display = TheDisplay();
    const std::int32_t failureBefore = display.lastTextureError;
    ScopedQuietMissingPictures quiet;
    Texture* texture = nullptr;
    for (int t = 1; t <= lastTemplate; ++t) {
        const std::int32_t skin = t <= 2 ? skinNumber : 0;
        const std::string file = SkinPageFile(skin, page, t % 2 == 1 ? language : std::string());
        delete texture;
        texture = new Texture(file.c_str(), format, 1.0f, 0);
        if (texture->texture) {
            display.lastTextureError = failureBefore;
            break;
        }
    }
    return texture;
}

// The pages of a skin found in none of its folders, named in one line (once a run for each skin).
// Pages that no bitmap record uses may well be absent; a page that is there but cannot be read was
// named by its own load.
void ReportMissingSkinPages(Texture* const (&pages)[GameUi::kSkinPages], std::int32_t skinNumber) {
    std::string missing;
    for (int page = 0; page < GameUi::kSkinPages; ++page) {
        const Texture* texture = pages[page];
        if (texture && (texture->texture || ResolveGamePath(DataRoot(), texture->name).ok())) continue;
        if (!missing.empty()) missing += ' ';
        missing += SkinPageCharacter(page);
    }
    if (missing.empty()) return;
    std::string pattern = SkinPageFile(skinNumber, 0);
    pattern[pattern.size() - 5] = '*';  // the page character before ".PNG"
    ReportFileOnce(pattern, "pages not found in the skin's folders, nothing is drawn from them: " + missing);
}

}  // namespace

std::string SkinPageFile(std::int32_t skin, int page, const std::string& language) {
    if (skin < 0 || skin > 9) skin = 0;  // a scenario's skin is one digit
    const char* prefix = TheAppSettings().guiSetting[0] ? TheAppSettings().guiSetting : kDefaultSkinPrefix;
    std::string file = language.empty() ? std::string() : "Localize\\" + language + "\\";
    file += std::string("GRAPHICS\\SKIN") + char('0' + skin) + "\\" + prefix + SkinPageCharacter(page) + ".PNG";
    return file;
}

void EnsureTextureSlot(Texture*& slot, const char* file, std::uint32_t format) {
    if (slot && !TheDisplay().HoldsTexture(slot)) slot = nullptr;
    if (slot == nullptr) {
        slot = new Texture(file, format, 1.0f, 0);
    } else if (!slot->texture && slot->Has(Texture::TEX_LOADED)) {
        Texture::Restore(slot);
    }
}

std::int32_t GameUi::LoadGameGraphics() {
    Display& display = TheDisplay();
    display.lastTextureError = 0;
    RemakeSlot(hexAlphaTexture, kHexAlphaFile, kFormatA8R8G8B8);
    RemakeSlot(lineSheet, kLineFile, kFormatA8R8G8B8);
    FreeSlot(renderTexture);
    renderTexture = new Texture(0, kRenderTextureSide, kRenderTextureSide, 1);
    RemakeSlot(terrainSheet, kDeferredTerrainSheetFile, FormatBy(F::Tbitshires));
    const std::uint32_t unitFormat = FormatBy(F::Ubitshires);
    for (int i = 0; i < 5; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "%s%d%s", kUnitGroupPrefix, i, ".PNG");
        RemakeSlot(i == 0 ? unitSheet0 : unitGroupSheets[i - 1], file, unitFormat);
    }
    RemakeSlot(unitIconSheet, kUnitIconFile, unitFormat);
    RemakeSlot(effectsSheet, kEffectsFile, unitFormat);
    EnsureTextureSlot(cabinetTexture, kCabinetFile, 0);
    // The avatar is drawn only on some panels: deferred, and queued when it was there before.
    if (avatarTexture && !display.HoldsTexture(avatarTexture)) avatarTexture = nullptr;
    if (avatarTexture == nullptr) {
        avatarTexture = new Texture("-GRAPHICS\\AVATAR.PNG", 0, 1.0f, 0);
    } else if (!avatarTexture->texture && !avatarTexture->Has(Texture::TEX_PENDING)) {
        Texture::Restore(avatarTexture);
    }
    gameGraphicsLoaded = 1;
    return display.lastTextureError;
}

std::int32_t GameUi::LoadInterfaceGraphics() {
    Display& display = TheDisplay();
    display.lastTextureError = 0;
    if (!display.cursorSheet) display.LoadSurfaceFromFile(display.cursorSheet, kCursorSheetFile, 0);
    if (display.cursorSheet) display.SetDeviceCursorImage(display.cursorIndex);

    const std::int32_t skin = skinNumber >= 0 && skinNumber <= 9 ? skinNumber : 0;  // a scenario's skin is one digit
    for (int page = 0; page < kSkinPages; ++page) {
        FreeSlot(skinPages[page]);
        skinPages[page] = LoadSkinPage(page, skin);
    }
    ReportMissingSkinPages(skinPages, skin);
    const std::uint32_t interfaceFormat = FormatBy(F::KXBitshires);
    for (int i = 0; i < kFlagSheets; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, kFlagSheetPattern, i);
        EnsureTextureSlot(flagSheets[i], file, interfaceFormat);
    }
    EnsureTextureSlot(cabinetTexture, kCabinetFile, 0);
    EnsureTextureSlot(avatarTexture, "GRAPHICS\\AVATAR.PNG", 0);
    const std::uint32_t backdropFormat = FormatBy(F::Loadingbitshires);
    EnsureTextureSlot(backdropTexture2, kBattleBackdropFile, backdropFormat);
    EnsureTextureSlot(backdropTexture1, kMenuBackdropFile, backdropFormat);
    return display.lastTextureError;
}

void GameUi::ReleaseGameGraphics() {
    FreeSlot(backdropSurface);
    // The map's textures, made again when the next map is read.
    FreeSlot(minimapTexture);
    for (int i = 0; i < 2; ++i) {
        FreeSlot(mapWorkTextures[i]);
        mapWorkTexels[i].clear();
        mapWorkTexels[i].shrink_to_fit();
    }
    for (Texture** slot : {&hexAlphaTexture, &lineSheet, &renderTexture, &terrainSheet, &unitSheet0, &unitIconSheet,
                           &effectsSheet, &cabinetTexture, &avatarTexture, &backdropTexture1, &backdropTexture2})
        FreeSlot(*slot);
    for (Texture*& sheet : unitGroupSheets) FreeSlot(sheet);
    gameGraphicsLoaded = 0;
}

void GameUi::ReleaseInterfaceGraphics() {
    for (Texture*& page : skinPages) FreeSlot(page);
    for (Texture*& sheet : flagSheets) FreeSlot(sheet);
}

void ReloadInterfaceGraphics(std::int32_t skinLevel) {
    GameUi& ui = TheGameUi();
    ui.skinNumber = skinLevel;
    ui.LoadInterfaceGraphics();
    RequestScreenRefresh();  // every skinned object is drawn again from the new pages
}

}  // namespace vt
