// The program's settings: display mode, quality switches, sound, folders, language and the
// network defaults. They are kept in the settings store (the user's file, read and written, and
// the machine's file beside the data, read only); every value's name, length, default and bit is
// written once, in the table of app_settings.cpp, which the load and the save both walk. One
// object; the window thread changes it, other threads read single words of it.
//
// Some values live with the object that uses them, so that there is one copy of each: the three
// lockstep numbers and the timer period in SimulationThreadSettings, the player, session, provider
// and last host names in the NetStage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

class SettingsStore;

struct AppSettings {
    std::uint32_t settingFlags = 0;  // one bit per switch (SettingFlag)

    std::uint32_t Gamerezx = 0;
    std::uint32_t Gamerezy = 0;
    std::uint32_t Gamerezbpp = 0;
    std::uint32_t Gameadapternum = 0;
    std::uint32_t Gamerezref = 0;
    std::uint32_t Gamerezaa = 0;
    std::uint32_t Gamerezdepth = 0;
    std::uint32_t MapHDLevel = 0;
    std::uint32_t MapHDTileslw = 0;
    std::uint32_t MapHDTileshw = 0;
    std::uint32_t SoundSimDef = 0;
    std::uint32_t SoundMinOverlap = 0;

    char languageFile[16] = {};
    char optionsFile[16] = {};
    char saveGamePath[256] = {};
    char pbemGamePath[256] = {};
    char hapsDirectory[256] = {};
    char guiSetting[16] = {};
    char VersionCode[32] = {};
    char dataFolder[260] = {};  // the data folder of the last run
    std::uint32_t flags2 = 0;   // Flag2 bits
    char updaterPath[260] = {};
    // The link buttons' entries: web addresses, empty by default (an empty entry opens nothing),
    // and the manual, a document of the program folder. Only an http or https address or a file
    // under the program folder is ever opened (platform/open_document.h).
    enum LinkEntry : std::uint8_t {
        kLinkWebSite,
        kLinkWebSiteSecond,
        kLinkSocialPage,
        kLinkSecondSocialPage,
        kLinkForum,
        kLinkVideoTutorials,
        kLinkManual,
        kLinkEntryCount
    };
    static constexpr std::size_t kLinkChars = 255;
    char linkEntries[kLinkEntryCount][kLinkChars + 1] = {};

    struct SettingFlag {
        enum : std::uint32_t {
            userSettingsFound = 0x1,  // the user's file existed at load (not a first run)
            Nocutscene = 0x2,
            Nonumanim = 0x4,
            Noswoosh = 0x8,
            Nosoundinit = 0x10,
            Nomusicinit = 0x20,
            Nosndpribufinit = 0x40,
            KXBitshires = 0x80,
            Tbitshires = 0x100,
            Ubitshires = 0x200,
            Unitbitshires = 0x400,
            Loadingbitshires = 0x800,
            Maptilehires = 0x1000,
            Mapbasehires = 0x2000,
            Backbufhires = 0x4000,
            Minimapbasevidmem = 0x8000,
            UseHWCursor = 0x10000,
            UseVideofix = 0x20000,
            UseAlwaysdraw = 0x40000,
            OverrideSqTex = 0x80000,
            OverrideCurThreadDef = 0x100000,
            SoundSimAllow = 0x200000,
            SoundCLPriority = 0x400000,
            useMSS = 0x800000,
            Nobackgroundsound = 0x1000000,
            UseWindowed = 0x2000000,
            UseHWVertex = 0x8000000,
            MapeditNoAutoBackup = 0x10000000,
            versionOsx = 0x20000000,    // machine switch: terrain meshes left out by default
            resetoptions = 0x40000000,  // start with default options instead of the options file
            // The six quality switches a machine with little memory starts without.
            hiresQuality = KXBitshires | Tbitshires | Ubitshires | Unitbitshires | Maptilehires | Mapbasehires,
        };
    };
    struct Flag2 {
        enum : std::uint32_t { updaterReady = 0x8 };
    };

    bool Has(std::uint32_t flag) const { return (settingFlags & flag) != 0; }
    void SetFlag(std::uint32_t flag, bool on) { settingFlags = on ? (settingFlags | flag) : (settingFlags & ~flag); }

    // The store that load and save use (the program's, or a test's); null: no store, every value
    // takes its default and a save writes nothing.
    void UseStore(SettingsStore* store) { store_ = store; }
    SettingsStore* Store() const { return store_; }

    // Reads every value (the store's files are read again first), then hands the lockstep values
    // to the simulation thread's settings.
    void Load();
    // Writes every user value to the store and saves its file. Machine values and the
    // user-settings bit are never written.
    void Save();
    // `name`'s user value into `buffer` (at most maxChars characters and a NUL): an empty or
    // missing value, or one that does not fit, gives `fallback` (which may be the buffer itself)
    // cut to maxChars. Returns the length + 1.
    std::size_t ReadString(const char* name, char* buffer, std::size_t maxChars, const char* fallback) const;
    // No updater is ever fetched or run by this program: the flag is returned unchanged.
    std::uint32_t DownloadUpdater();

private:
    SettingsStore* store_ = nullptr;
};

AppSettings& TheAppSettings();

}  // namespace vt
