// The player's sound settings applied to the sound manager: the effects switch and volume, and the
// menu music, which comes back when music is switched off and on again.
#include <cmath>
#include <cstdio>
#include <mutex>

#include "mapview/map_view.h"
#include "platform/paths.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace {

// Guards the game's sample tables: first-use loading fills them from several threads, and
// switching effects off walks them while the sound thread may add voices.
std::mutex& SoundTablesLock() {
    static std::mutex lock;
    return lock;
}

bool IsVolume(float volume) { return volume >= 0.0f && volume <= 1.0f; }

// The table's sample for `number`, loaded from the file the pattern names on its first use; each
// number is loaded once, whichever threads ask at the same time.
SoundSample* FirstUseSample(SoundSample** table, std::int32_t number, const char* pattern) {
    std::lock_guard lock(SoundTablesLock());
    SoundSample*& slot = table[number];
    if (slot == nullptr) {
        char gamePath[40];
        std::snprintf(gamePath, sizeof gamePath, pattern, int(number));
        const PathResult path = ResolveGamePath(DataRoot(), gamePath);
        // A missing file still gives a (silent) sample, so it is not looked for again.
        slot = TheSoundManager().LoadSample(path ? path.path() : std::filesystem::path(gamePath)).release();
    }
    return slot;
}

}  // namespace

void SetSoundEffects(bool mute, float volume) {
    SoundManager& manager = TheSoundManager();
    if (IsVolume(volume)) manager.effectsVolume = volume;
    if (mute && !manager.effectsOff) {
        std::lock_guard lock(SoundTablesLock());
        std::lock_guard voices(manager.voiceLock);  // the sound thread may be adding voices
        GameUi& ui = TheGameUi();
        for (SoundSample* sample : ui.militarySounds)
            if (sample) sample->StopAll();
        for (SoundSample* sample : ui.uiSounds)
            if (sample) sample->StopAll();
    }
    // Without an output sound stays off for the run; the options cannot turn it back on.
    const bool outputFailed = manager.initialised && manager.device == nullptr;
    if (!outputFailed) manager.effectsOff = mute ? 1 : 0;
}

void SetMenuMusic(bool mute, float volume) {
    SoundManager& manager = TheSoundManager();
    if (IsVolume(volume)) manager.musicVolume = volume;
    if (manager.musicStreamOpen) manager.SetStreamVolume(manager.musicVolume);
    if (mute) {
        if (!manager.musicOff) manager.CloseStream();
        manager.musicOff = 1;
        return;
    }
    if (!manager.musicOff) return;
    // Back on after being off: the menu music, whatever played before.
    if (!manager.musicStreamOpen) {
        const PathResult path = ResolveGamePath(DataRoot(), "Sounds\\MENU.MP3");
        if (path) manager.OpenStream(path.path());
    }
    manager.PlayStream(manager.musicVolume);
    manager.musicOff = 0;
}

void GameUi::PlayUiSound(std::int32_t number, float volume) {
    SoundManager& manager = TheSoundManager();
    if (manager.effectsOff || !manager.initialised) return;  // nothing could play it
    if (volume < 0.0f) {
        const Options& options = TheOptions();
        volume = options.opvolume[2];
        if (options.panelFlags & Options::PanelFlag::bsoundmuteui) return;
    }
    if (number < 1 || number > 63) return;
    SoundSample* sample = FirstUseSample(uiSounds, number, "SOUNDS\\UI\\%03d.WAV");
    // An interface sound always starts its one voice over.
    manager.QueuePlay(sample, 1, manager.effectsVolume * volume);
}

void ReleaseSoundSamples() {
    std::lock_guard lock(SoundTablesLock());
    GameUi& ui = TheGameUi();
    // Each sample's voices go before the sample.
    for (SoundSample*& sample : ui.militarySounds) {
        if (sample) sample->FreeVoices();
        delete sample;
        sample = nullptr;
    }
    for (SoundSample*& sample : ui.uiSounds) {
        if (sample) sample->FreeVoices();
        delete sample;
        sample = nullptr;
    }
}

void GameUi::PlayMilitarySound(std::int32_t number, std::int32_t regionA, std::int32_t regionB, std::uint32_t location) {
    SoundManager& manager = TheSoundManager();
    const Options& options = TheOptions();
    if (manager.effectsOff || !manager.initialised) return;
    if (options.panelFlags & Options::PanelFlag::bsoundmuteshot) return;
    if (number < 1 || number > 127) return;
    SoundSample* sample = FirstUseSample(militarySounds, number, "SOUNDS\\Military\\%03d.WAV");

    // Only reads of the World: the regions' sets and the map's width.
    const World& world = TheWorld();
    const Region* local = world.localRegion;
    bool own = false;
    bool allied = false;
    if (local) {
        const std::int32_t slot = local->slotIndex;
        own = regionA == slot || regionB == slot;
        const SlotSet& allies = local->pendingState.alliedSet;
        allied = !own && ((SlotSet::IsValidSlot(regionA) && allies.Has(regionA)) ||
                          (SlotSet::IsValidSlot(regionB) && allies.Has(regionB)));
    }
    const std::int32_t x = std::int16_t(location & 0xFFFF);
    const std::int32_t y = std::int16_t(location >> 16);
    const std::int32_t col0 = MapView::VisibleCol0(), row0 = MapView::VisibleRow0();
    const std::int32_t col1 = MapView::VisibleCol1(), row1 = MapView::VisibleRow1();
    const std::int32_t width = world.mapHeader.width;
    // A hex just west of the view's left edge is in view when its copy a map width east is (the
    // range ends one past its last column and row).
    const bool inView = y >= row0 && y < row1 && ((x >= col0 && x < col1) || (x < col0 && x < col1 - width));
    // Levels: in view 11 own, 12 otherwise; out of view 13 own, 14 allied, 15 otherwise.
    const int level = inView ? (own ? 11 : 12) : (own ? 13 : allied ? 14 : 15);
    float v = options.opvolume[7] * options.opvolume[level];
    const float zoom = MapView::Zoom();
    if (zoom > 1.5f) {
        const float floor = options.opvolume[10];
        const float top = std::pow(options.zoomvalues[1], 0.25f);
        if (top > 0.0f) v *= floor + (1.0f - floor) * (top - std::pow(zoom - 1.0f, 0.25f)) / top;
    }
    if (!(v > 0.01f)) return;
    // Military sounds take a free or new voice, so several overlap.
    manager.QueuePlay(sample, 0, v * manager.effectsVolume);
}

}  // namespace vt
