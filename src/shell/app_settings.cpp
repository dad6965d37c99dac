/*
 * Moves the program's settings between a settings store and the memory that uses them. One table
 * describes each stored value, and Load and Save both walk it, so a new setting needs only a new
 * entry. Some entries point outside AppSettings, into the network stage and the simulation
 * thread's settings, so Load overwrites those objects too. Load depends on the table's order,
 * because the user's language falls back on what the machine entry has just put in the same
 * buffer. Without a store Load applies the defaults and Save does nothing.
 */
#include "shell/app_settings.h"

#include <cstring>
#include <string>

#include "platform/settings_store.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"
#include "world/text_reader.h"

namespace vt {

namespace {

// Selects which members of SettingValue are meaningful: text, maxChars and defaultText for a
// string, number for a number, bit for a switch. Load and Save switch on it before they touch an
// accessor, since the accessors of the other kinds are null.
enum class ValueKind : std::uint8_t { kString, kNumber, kSwitch };

// One stored value. A string names its buffer and the most characters it keeps; a number its
// word; a switch its bit of settingFlags. Machine values are read from the machine file only and
// never saved; the user's "Language File" defaults to the machine's (a null default keeps what
// the buffer already holds).
struct SettingValue {
    // The key in the store. It is unique only together with the scope: "Language File" appears
    // once for the machine and once for the user.
    const char* name;
    ValueKind kind;
    SettingsScope scope;
    // A function instead of a member pointer, because the buffer may belong to another object such
    // as the network stage. It is called anew on each Load and Save.
    char* (*text)(AppSettings&);
    // Excludes the terminator, so the buffer must hold at least maxChars + 1 bytes.
    std::size_t maxChars;
    const char* defaultText;
    std::uint32_t* (*number)(AppSettings&);
    // Also holds a switch's default, as 0 or 1.
    std::uint32_t defaultNumber;
    std::uint32_t bit;
    // Turns a stored 0 into 1, not into the default: "SysACKSlices" defaults to 15, but a stored 0
    // loads as 1.
    bool zeroReadsOne;
};

using F = AppSettings::SettingFlag;

// The three builders fill SettingValue by position, so a member added to or moved in the struct
// must be changed in each of them as well. Members that the kind does not use are left null, 0 or
// false.
constexpr SettingValue Text(const char* name, char* (*text)(AppSettings&), std::size_t maxChars,
                            const char* fallback, SettingsScope scope = SettingsScope::kUser) {
    return {name, ValueKind::kString, scope, text, maxChars, fallback, nullptr, 0, 0, false};
}
// Has no scope parameter: numbers are always the user's, so Save writes each of them back.
constexpr SettingValue Number(const char* name, std::uint32_t* (*number)(AppSettings&), std::uint32_t fallback,
                              bool zeroReadsOne = false) {
    return {name, ValueKind::kNumber, SettingsScope::kUser, nullptr, 0, nullptr, number, fallback, 0, zeroReadsOne};
}
constexpr SettingValue Switch(const char* name, std::uint32_t bit, bool fallback,
                              SettingsScope scope = SettingsScope::kUser) {
    return {name, ValueKind::kSwitch, scope, nullptr, 0, nullptr, nullptr, fallback ? 1u : 0u, bit, false};
}

// Taken from NetStage so that the limits in the table follow its constants. The address limit also
// serves the session and provider names.
constexpr std::size_t kNameChars = NetStage::kPlayerNameChars;
constexpr std::size_t kAddressChars = NetStage::kAddressChars;

// Machine values first: the user's language defaults to the machine's.
constexpr SettingValue kSettingValues[] = {
    Text("Language File", [](AppSettings& s) { return s.languageFile; }, 15, kDefaultLanguageFolder.data(),
         SettingsScope::kMachine),
    Text("VersionCode", [](AppSettings& s) { return s.VersionCode; }, 31, "KX7-XX-XX", SettingsScope::kMachine),
    Switch("VersionOSX", F::versionOsx, false, SettingsScope::kMachine),

    Text("Language File", [](AppSettings& s) { return s.languageFile; }, 15, nullptr),
    Text("Player Name", [](AppSettings&) { return TheNetStage().playerName; }, kNameChars, "PLAYER"),
    Text("Session Name", [](AppSettings&) { return TheNetStage().sessionName; }, kAddressChars, "New Game"),
    Text("Preferred Provider", [](AppSettings&) { return TheNetStage().providerName; }, kAddressChars, ""),
    Text("Last Host IP", [](AppSettings&) { return TheNetStage().lastHostAddress; }, kAddressChars,
         "255.255.255.255"),
    Number("Session Port", [](AppSettings&) { return &TheNetStage().sessionPort; }, kDefaultSessionPort),
    Text("HAPS Directory", [](AppSettings& s) { return s.hapsDirectory; }, 255, "HAPS\\"),
    Text("Options File", [](AppSettings& s) { return s.optionsFile; }, 15, "Options"),
    Text("SaveGame Path", [](AppSettings& s) { return s.saveGamePath; }, 255, "Savegame\\"),
    Text("PBEMGame Path", [](AppSettings& s) { return s.pbemGamePath; }, 255, "PBEM\\"),
    Text("GUIsetting", [](AppSettings& s) { return s.guiSetting; }, 15, "KXBITS"),
    Text("Data Folder", [](AppSettings& s) { return s.dataFolder; }, 259, ""),
    Text("Web Site", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkWebSite]; }, AppSettings::kLinkChars, ""),
    Text("Web Site Second", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkWebSiteSecond]; },
         AppSettings::kLinkChars, ""),
    Text("Social Page", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkSocialPage]; },
         AppSettings::kLinkChars, ""),
    Text("Second Social Page", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkSecondSocialPage]; },
         AppSettings::kLinkChars, ""),
    Text("Forum", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkForum]; }, AppSettings::kLinkChars, ""),
    Text("Video Tutorials", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkVideoTutorials]; },
         AppSettings::kLinkChars, ""),
    Text("Manual", [](AppSettings& s) { return s.linkEntries[AppSettings::kLinkManual]; }, AppSettings::kLinkChars,
         "Manual.txt"),

    Switch("Nocutscene", F::Nocutscene, true),
    Switch("Nonumanim", F::Nonumanim, true),
    Switch("Noswoosh", F::Noswoosh, true),
    Switch("Nosoundinit", F::Nosoundinit, false),
    Switch("Nomusicinit", F::Nomusicinit, false),
    Switch("Nosndpribufinit", F::Nosndpribufinit, true),
    Number("Gamerezx", [](AppSettings& s) { return &s.Gamerezx; }, 0),
    Number("Gamerezy", [](AppSettings& s) { return &s.Gamerezy; }, 0),
    Number("Gamerezbpp", [](AppSettings& s) { return &s.Gamerezbpp; }, 32),
    Number("Gameadapternum", [](AppSettings& s) { return &s.Gameadapternum; }, 0),
    Number("Gamerezref", [](AppSettings& s) { return &s.Gamerezref; }, 0),
    Number("Gamerezaa", [](AppSettings& s) { return &s.Gamerezaa; }, 0),
    Number("Gamerezdepth", [](AppSettings& s) { return &s.Gamerezdepth; }, 24),
    Switch("KXBitshires", F::KXBitshires, true),
    Switch("Mapbasehires", F::Mapbasehires, true),
    Switch("Tbitshires", F::Tbitshires, true),
    Switch("Ubitshires", F::Ubitshires, true),
    Switch("Unitbitshires", F::Unitbitshires, true),
    Switch("Backbufhires", F::Backbufhires, true),
    Switch("Minimapbasevidmem", F::Minimapbasevidmem, true),
    Switch("Maptilehires", F::Maptilehires, true),
    Switch("Loadingbitshires", F::Loadingbitshires, true),
    Switch("UseHWCursor", F::UseHWCursor, false),
    Switch("UseVideofix", F::UseVideofix, true),
    Switch("UseAlwaysdraw", F::UseAlwaysdraw, true),
    Switch("OverrideSqTex", F::OverrideSqTex, false),
    Switch("OverrideCurThreadDef", F::OverrideCurThreadDef, false),
    Switch("UseWindowed", F::UseWindowed, true),
    Switch("UseHWVertex", F::UseHWVertex, true),
    Switch("MapeditNoAutoBackup", F::MapeditNoAutoBackup, false),
    Switch("resetoptions", F::resetoptions, false),
    Number("SoundSimDef", [](AppSettings& s) { return &s.SoundSimDef; }, 1, true),
    Number("SoundMinOverlap", [](AppSettings& s) { return &s.SoundMinOverlap; }, 100),
    Switch("SoundSimAllow", F::SoundSimAllow, true),
    Switch("SoundCLPriority", F::SoundCLPriority, true),
    Switch("useMSS", F::useMSS, true),
    Switch("Nobackgroundsound", F::Nobackgroundsound, true),
    Number("SysACKSlices", [](AppSettings&) { return &TheSimulationThreadSettings().ackSlices; }, 15, true),
    Number("SysSleepTurnprocDef", [](AppSettings&) { return &TheSimulationThreadSettings().sleepTurnprocMs; }, 5),
    Number("SysSleepSkipDef", [](AppSettings&) { return &TheSimulationThreadSettings().sleepSkipPasses; }, 0),
    Number("SysTimePeriod", [](AppSettings&) { return &TheSimulationThreadSettings().timePeriodMs; }, 0),
    Number("MapHDLevel", [](AppSettings& s) { return &s.MapHDLevel; }, 1, true),
    Number("MapHDTileslw", [](AppSettings& s) { return &s.MapHDTileslw; }, 16),
    Number("MapHDTileshw", [](AppSettings& s) { return &s.MapHDTileshw; }, 32),
};

// Writes up to maxChars + 1 bytes: with maxChars 15, a text of 20 characters keeps its first 15
// and the terminator goes to buffer[15]. The text need not be terminated within maxChars, and it
// may overlap the buffer, which memmove allows.
void CopyCut(char* buffer, const char* text, std::size_t maxChars) {
    const std::size_t length = strnlen(text, maxChars);
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
}

}  // namespace

// The one instance, built on the first call. Its values are not loaded from the store until Load
// runs.
AppSettings& TheAppSettings() {
    static AppSettings settings;
    return settings;
}

// Reads a user value by name, whether or not the table lists it. Missing, empty and unfit values
// all give the fallback, and a null fallback counts as "". The result counts the terminator, so
// "PLAYER" returns 7.
std::size_t AppSettings::ReadString(const char* name, char* buffer, std::size_t maxChars, const char* fallback) const {
    const std::string fallbackCopy = fallback ? fallback : "";  // the buffer may be its own default
    std::string value = store_ ? store_->ReadString(SettingsScope::kUser, name, "") : std::string();
    // A stored value that is too long is dropped whole, not cut, since a shortened path or name
    // would mean something else. Only the fallback can be cut, by CopyCut below.
    if (value.size() > maxChars || value.find('\0') != std::string::npos) value.clear();  // does not fit
    if (value.empty()) value = fallbackCopy;
    CopyCut(buffer, value.c_str(), maxChars);
    return std::strlen(buffer) + 1;
}

// Every table entry gets a value on each call, so unsaved changes to them are lost.
void AppSettings::Load() {
    SettingsLoadResult found;
    if (store_) found = store_->Load();
    // Must run in table order: the machine's "Language File" has to be in the buffer before the
    // user's entry takes the buffer as its default.
    for (const SettingValue& v : kSettingValues) {
        const bool machine = v.scope == SettingsScope::kMachine;
        switch (v.kind) {
            case ValueKind::kString: {
                char* buffer = v.text(*this);
                // A null default makes the buffer its own fallback, so a user without a stored
                // language keeps the machine's.
                const char* fallback = v.defaultText ? v.defaultText : buffer;
                if (machine) {
                    const std::string value =
                        store_ ? store_->ReadString(SettingsScope::kMachine, v.name, "") : std::string();
                    const bool fits = !value.empty() && value.size() <= v.maxChars;
                    // The temporary string lives until CopyCut returns, so its pointer stays valid
                    // during the copy.
                    CopyCut(buffer, fits ? value.c_str() : std::string(fallback).c_str(), v.maxChars);
                } else {
                    ReadString(v.name, buffer, v.maxChars, fallback);
                }
                break;
            }
            case ValueKind::kNumber: {
                std::uint32_t value = store_ ? store_->ReadNumber(v.scope, v.name, v.defaultNumber) : v.defaultNumber;
                if (v.zeroReadsOne && value == 0) value = 1;
                *v.number(*this) = value;
                break;
            }
            case ValueKind::kSwitch: {
                // Only bit 0 of a stored switch counts.
                const std::uint32_t value = store_ ? store_->ReadNumber(v.scope, v.name, v.defaultNumber) : v.defaultNumber;
                // A stored 3 therefore switches the flag on and a stored 2 switches it off.
                SetFlag(v.bit, (value & 1u) != 0);
                break;
            }
        }
    }
    // Not a table entry, so Save does not write this flag; it reflects the latest Load.
    SetFlag(SettingFlag::userSettingsFound, found.userFileFound);
}

// Writes the values in effect, defaults included. A language inherited from the machine is thus
// stored as the user's own, and from then on it takes precedence over the machine's.
void AppSettings::Save() {
    if (!store_) return;
    for (const SettingValue& v : kSettingValues) {
        if (v.scope == SettingsScope::kMachine) continue;
        switch (v.kind) {
            case ValueKind::kString: store_->WriteString(v.name, v.text(*this)); break;
            case ValueKind::kNumber: store_->WriteNumber(v.name, *v.number(*this)); break;
            case ValueKind::kSwitch: store_->WriteNumber(v.name, Has(v.bit) ? 1u : 0u); break;
        }
    }
    // The writes above go to the store object one by one; this single call ends the pass once all
    // of them are made.
    store_->Save();
}

// Starts nothing itself: it only reports the updaterReady bit of flags2 as 1 or 0.
std::uint32_t AppSettings::DownloadUpdater() { return flags2 & Flag2::updaterReady ? 1u : 0u; }

}  // namespace vt
