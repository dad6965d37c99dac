// The user's options: their defaults and the options file (section OPTIONS of a sectioned file
// in the documents folder).
#include <array>
#include <cmath>
#include <tuple>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/user_folders.h"
#include "shell/app_settings.h"
#include "shell/options.h"
#include "world/record_handlers.h"
#include "world/section_file.h"

namespace vt {

namespace {

constexpr const char* kOptionsExtension = ".INI";
// kPlayerColours holds exactly this many entries, and SetDefaults wraps the slot number by it.
constexpr int kPlayerColourCycle = 32;

constexpr std::uint32_t kDefaultInterfaceFlags = 0x16BCE00A;
constexpr std::uint32_t kDefaultOverlayFlags = 0x83708840;
constexpr std::uint32_t kDefaultPanelFlags = 0x0034DC22;
constexpr std::uint32_t kDefaultMiscFlags = 0x54D20050;
constexpr std::uint8_t kDefaultMapLayerBits = 0x18;

constexpr std::array<std::uint32_t, 30> kOptionColours = {
    0,          0,          0,          0xC8ADF080, 0xC88896AA, 0xC85AAAC3, 0xC85AAAC3, 0xC882B460,
    0xC8667080, 0xC8448092, 0xC8448092, 0xFF285028, 0xFFFF64FF, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000,
    0xFFFF0000, 0x60000000, 0x80000000, 0x90000000, 0xFFE6E6E6, 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000,
    0xFF993333, 0xFFCC6666, 0xFFFFFFFF, 0xFF6699CC, 0xFF3333FF, 0,
};

constexpr std::array<std::uint32_t, kPlayerColourCycle> kPlayerColours = {
    0xFF646464, 0xFF0064FF, 0xFFE63C3C, 0xFFFFFF00, 0xFF6EFF6E, 0xFFFF7D00, 0xFFFF00FF, 0xFF001996,
    0xFFAA0AD2, 0xFF4BAFFF, 0xFFBE6464, 0xFFA0DC00, 0xFF148C14, 0xFFE1B400, 0xFF3C5A78, 0xFF7DA0BE,
    0xFF00FFFF, 0xFF3CFFAF, 0xFF7D0000, 0xFF969600, 0xFF3CAA82, 0xFFC8A05A, 0xFF64644B, 0xFFA0786E,
    0xFF006464, 0xFF5A2828, 0xFF462864, 0xFF780AAA, 0xFF3C3C3C, 0xFFE6E6E6, 0xFF000000, 0xFF7D3C00,
};

constexpr std::array<std::int32_t, 8> kFontStyles = {3, 3, 5, 1, 72, 29, 42, 0};
constexpr std::array<std::int32_t, 4> kShowLevels = {21, 21, 21, 50};
constexpr std::array<float, 14> kZoomValues = {0.06f, 40.0f, 2.6f, 1.8f, 6.0f, 2.5f, 2.6f,
                                               1.6f,  2.6f,  1.6f, 4.0f, 2.5f, 0.6f, 1.4f};
constexpr float kDefaultMapPitch = 55.0f;
// One degree short of 90, where the cosine of the pitch reaches zero.
constexpr float kMostMapPitch = 89.0f;
constexpr float kZoomWheelFactor = 360.0f;
constexpr float kZoomMultFactor = 0.48f;
constexpr std::array<std::uint32_t, 8> kDelays = {250, 100, 200, 400, 40, 10000, 100, 600};
constexpr std::array<float, 16> kVolumes = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                            1.0f, 1.0f, 0.2f, 1.0f, 0.4f, 0.6f, 0.2f, 0.0f};
// The index is the speed level. SettleRanges takes its replacements from the same row, so level 3
// falls back to 30.
constexpr std::array<std::int32_t, 7> kSpeedRates = {0, 5, 15, 30, 65, 140, 2000};
// A rate may be doubled (the double-speed option); the largest keeps that within an integer.
constexpr std::int32_t kMostSpeedRate = 1000000;
constexpr std::int32_t kDefaultAutosaveDays = 7;
constexpr std::int32_t kMostAutosaveDays = 36500;

// N is deduced from both arguments, so a default table whose length or element type differs from
// its field does not compile. The field is taken by reference to keep its array type, which makes
// sizeof the size of the whole array and not of a pointer.
template <class T, std::size_t N>
void CopyInto(T (&field)[N], const std::array<T, N>& values) {
    std::memcpy(field, values.data(), sizeof field);
}

// The options file is a plain file of the documents folder.
bool IsOptionsFileName(const char* name) {
    // The null test comes first so that IsPlainFileName gets a real string; the log line likewise
    // replaces null by an empty text, because %s must not be given null.
    if (name && IsPlainFileName(name)) return true;
    LogLine("options: \"%s\" is not a plain file name; no options file is used", name ? name : "");
    return false;
}

}  // namespace

void Options::SetDefaults() {
    // This must come before the assignments: a field not set below keeps the zero from here. It
    // also overwrites the object byte by byte, so Options must stay a plain record without owning
    // members or virtual functions.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    interfaceFlags = kDefaultInterfaceFlags;
    overlayFlags = kDefaultOverlayFlags;
    panelFlags = kDefaultPanelFlags;
    miscFlags = kDefaultMiscFlags;
    // On other versions cheatFlags stays at the zero of the fill above.
    if (TheAppSettings().settingFlags & AppSettings::SettingFlag::versionOsx)
        cheatFlags = CheatFlag::noTerrainMeshes;
    popupalpha = 150;
    unitdiscalpha = 150;
    minimapbuts = 74;
    mapLayerBits = kDefaultMapLayerBits;
    CopyInto(optioncolors, kOptionColours);
    // Slots past the table repeat its colours: slot 33, if the field has one, gets entry 33 % 32 =
    // 1.
    for (std::size_t slot = 0; slot < std::size(playercolor); ++slot)
        playercolor[slot] = kPlayerColours[slot % kPlayerColourCycle];
    CopyInto(fontstyles, kFontStyles);
    CopyInto(showlevels, kShowLevels);
    newsdeldays = 7;
    chatshowlines = 6;
    chatsavehistory = 32;
    chatsoundnum = 4;
    statlinehistory = 40;
    statshowlines = 6;
    unitorderdefault = 1;
    CopyInto(zoomvalues, kZoomValues);
    mappitchmax = kDefaultMapPitch;
    zoomwheelfactor = kZoomWheelFactor;
    zoommultfactor = kZoomMultFactor;
    mapscrollspeed = 1.0f;
    gammalevel = 1.0f;
    unitscaleadj = 1.0f;
    CopyInto(opdelaysms, kDelays);
    emailfiltmask = 0x1F;
    emaildeldays = 30;
    autosaveturns = kDefaultAutosaveDays;
    opturnlength = 1440;
    optbtimer = 180;
    opdifficulty = 2;
    secondDifficultyDefault = 2;
    thirdDifficultyDefault = 2;
    randomeventsDefault = 1;
    opresources = 2;
    opinitialfunds = 2;
    opaistance = 2;
    approvaleffDefault = 1;
    wmdeffDefault = 2;
    CopyInto(opvolume, kVolumes);
    CopyInto(speedrateslices, kSpeedRates);
}

// Defaults go in first, so an option that the file does not set keeps its default. The result is
// kResultOk even without a documents folder or with a refused name; the options are then simply
// the defaults.
std::int32_t Options::Load(const char* name) {
    SetDefaults();
    InitDataFiles();
    const std::optional<std::filesystem::path> documents = UserFolderPath(UserFolder::kDocuments);
    if (!documents || !IsOptionsFileName(name)) return kResultOk;
    // Constructing the SectionFile does the reading, and the OPTIONS handlers write to the current
    // target. The target therefore has to point at this object before the construction and go back
    // to the previous one right after it.
    Options* previous = SetOptionsTarget(this);
    SectionFile file(*documents, name, "", kOptionsExtension, kSectionOptions, 0);
    SetOptionsTarget(previous);
    SettleRanges();
    return kResultOk;
}

// Unlike Load, this takes a full path, with the extension already part of the file name, and
// reports a missing file as kResultFail. The defaults are in place even then.
std::int32_t Options::LoadFromFile(const std::filesystem::path& file) {
    SetDefaults();
    InitDataFiles();
    std::error_code ec;
    // The overload with an error code does not throw on a file system error; such an error counts
    // as no regular file.
    if (!std::filesystem::is_regular_file(file, ec)) return kResultFail;
    Options* previous = SetOptionsTarget(this);
    SectionFile read(file.parent_path(), file.filename().string().c_str(), "", "", kSectionOptions, 0);
    SetOptionsTarget(previous);
    SettleRanges();
    return kResultOk;
}

// Runs after a file has been read and repairs each value on its own, so one bad entry does not
// cost the user the others.
void Options::SettleRanges() {
    for (std::size_t level = 0; level < std::size(speedrateslices); ++level) {
        // Both bounds are allowed: 0 and 1000000 stay, while -1 or 1000001 at level 2 becomes 15.
        if (speedrateslices[level] >= 0 && speedrateslices[level] <= kMostSpeedRate) continue;
        LogLine("options: speed rate %d of level %zu outside 0..%d; %d is used", speedrateslices[level], level,
                kMostSpeedRate, kSpeedRates[level]);
        speedrateslices[level] = kSpeedRates[level];
    }
    // The camera divides by the zoom values and factors and takes the cosine of the pitch: a value
    // that is not a positive number, or a pitch at or past the horizon, takes its default.
    for (std::size_t i = 0; i < std::size(zoomvalues); ++i) {
        // The finite test is needed beside the comparison, because infinity is also greater than
        // zero. A 0 in entry 1 becomes 40.
        if (std::isfinite(zoomvalues[i]) && zoomvalues[i] > 0.0f) continue;
        LogLine("options: zoom value %zu (%g) is not a positive number; %g is used", i, double(zoomvalues[i]),
                double(kZoomValues[i]));
        zoomvalues[i] = kZoomValues[i];
    }
    // The tuples carry the addresses of the fields, so assigning through the pointer changes this
    // object although the tuples themselves are copies.
    for (auto [factor, name, fallback] : {std::tuple{&zoomwheelfactor, "zoomwheelfactor", kZoomWheelFactor},
                                          std::tuple{&zoommultfactor, "zoommultfactor", kZoomMultFactor}}) {
        if (std::isfinite(*factor) && *factor > 0.0f) continue;
        LogLine("options: %s (%g) is not a positive number; %g is used", name, double(*factor), double(fallback));
        *factor = fallback;
    }
    // NaN compares false with both bounds, so without the finite test it would pass as a valid
    // pitch.
    if (!std::isfinite(mappitchmax) || mappitchmax < 0.0f || mappitchmax > kMostMapPitch) {
        // A pitch goes to the nearer bound, not to kDefaultMapPitch: 95 becomes 89 and -5 becomes
        // 0. NaN and both infinities become 0.
        const float settled = std::isfinite(mappitchmax) && mappitchmax > kMostMapPitch ? kMostMapPitch : 0.0f;
        LogLine("options: map pitch %g outside 0..%g degrees; %g is used", double(mappitchmax), double(kMostMapPitch),
                double(settled));
        mappitchmax = settled;
    }
    // Zero is within the range and is kept; -1 or 36501 becomes 7.
    if (autosaveturns < 0 || autosaveturns > kMostAutosaveDays) {
        LogLine("options: autosave every %d days outside 0..%d; %d is used", autosaveturns, kMostAutosaveDays,
                kDefaultAutosaveDays);
        autosaveturns = kDefaultAutosaveDays;
    }
}

// The result is kResultOk whether or not a file was written, so a caller cannot tell the two apart
// by it.
std::int32_t Options::Save(const char* name) {
    InitDataFiles();
    const std::optional<std::filesystem::path> documents = EnsureUserFolder(UserFolder::kDocuments);
    if (documents && IsOptionsFileName(name)) {
        TextWriter writer;
        if (writer.CreateUnder(*documents, name, "", kOptionsExtension) == kResultOk) {
            // For writing, the SectionFile is filled in by hand. The record is given directly as
            // this object, so the options target plays no part here.
            SectionFile file;
            file.writer = &writer;
            file.section = kSectionOptions;
            file.recordNumber = 0;
            file.record = this;
            file.WriteSection();
            writer.WriteFileEnd();
            // The outcome of the writing is taken from Close, which therefore has to follow the
            // end of the file.
            if (!writer.Close()) LogLine("options: the file %s.INI could not be written", name);
        }
    }
    // The bit is cleared before the settings are saved, so that the stored settings no longer
    // carry it.
    TheAppSettings().settingFlags &= ~AppSettings::SettingFlag::resetoptions;
    TheAppSettings().Save();
    return kResultOk;
}

}  // namespace vt
