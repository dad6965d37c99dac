/*
 * Plays effects through mixer voices and streams one piece of music. QueuePlay puts requests in a
 * queue under queueLock; the sound thread takes them out in ServeQueue and plays them under
 * voiceLock, either restarting the sample's first voice or letting SoundSample::Play choose one.
 * Music bypasses the queue and goes straight to the mixer. Init must come before any loading or
 * playing, and StopThread before Shutdown.
 */
#include "shell/sound.h"

#include <cmath>

#include "platform/mp3_stream.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/wave_file.h"
#include "shell/app_settings.h"
#include "world/text_reader.h"

namespace vt {

namespace {
constexpr std::uint32_t kServeIntervalMs = 40;
}

SoundManager& TheSoundManager() {
    static SoundManager manager;
    return manager;
}

// Without useMSS the scale is steep: volume 0.8 gives 8000 - 10000 = -2000, that is -20 dB, and so
// a gain of 0.1.
float SoundManager::MixerGain(float volume) const {
    if (switches.useMSS) return ClampVolume(volume);
    // Hundredths of a decibel below full volume; -10000 is silence.
    const long hundredthsDb = std::lround(double(volume) * 10000.0 - 10000.0);
    // Volume 0 lands exactly on -10000 and must be cut off here, as the formula below would still
    // give 0.00001.
    if (hundredthsDb <= -10000) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return ClampVolume(static_cast<float>(std::pow(10.0, double(hundredthsDb) / 2000.0)));
}

// ---- Voices ----

SoundVoice::~SoundVoice() {
    // The manager must outlive its voices, since each takes itself out of the mixer.
    if (manager && handle) manager->mixer.RemoveVoice(handle);
}

// A failed call also leaves status at 0, which looks like an idle voice, so callers test the
// result before the playing bit.
std::int32_t SoundVoice::UpdateStatus() {
    status = 0;
    if (manager == nullptr || manager->effectsOff || !manager->initialised || handle == 0) return kResultFail;
    if (manager->mixer.IsPlaying(handle)) status |= 1u;
    return kResultOk;
}

void SoundVoice::SetVolume(float v) {
    // A negative volume means "keep the last one"; Play relies on this when it passes its argument
    // on unchecked.
    if (v < 0.0f || v == volume) return;
    volume = v;
    if (manager && handle) manager->mixer.SetVolume(handle, manager->MixerGain(v));
}

// ---- Samples ----

std::int32_t SoundSample::Play(float volume) {
    if (volume == 0.0f || voices.empty()) return kResultOk;
    SoundManager& manager = *voices.front()->manager;
    for (auto& voice : voices) {
        if (Failed(voice->UpdateStatus()) || (voice->status & 1u)) continue;
        voice->SetVolume(volume);
        manager.mixer.Start(voice->handle);  // from where it is, not rewound
        return kResultOk;
    }
    // Reached when no voice was both usable and idle. If the first fails here, the sample has no
    // sound or sound is off, and adding a voice would not help.
    SoundVoice& first = *voices.front();
    if (Failed(first.UpdateStatus())) return kResultFail;
    // The first voice is not counted: with simDef 2 a sample has at most three.
    if (manager.switches.simAllow && extraVoices < manager.switches.simDef) {
        auto voice = std::make_unique<SoundVoice>();
        voice->manager = &manager;
        voice->handle = manager.mixer.AddVoice(frames);
        if (voice->handle == 0) return kResultFail;
        // The new voice's own volume is still 0, so a negative request borrows the first voice's.
        voice->SetVolume(volume < 0.0f ? first.volume : volume);
        manager.mixer.SetPosition(voice->handle, 0);
        manager.mixer.Start(voice->handle);
        voices.push_back(std::move(voice));
        ++extraVoices;
        return kResultOk;
    }
    // Every voice is busy: the first starts over, unless the new sound is quieter.
    if (volume < 0.0f || volume < first.volume) return kResultOk;
    // With the first voice at 0.5, a request at 0.3 was dropped above, while one at 0.8 gets here.
    // The voice is already playing, so rewinding it is enough.
    first.SetVolume(volume);
    manager.mixer.SetPosition(first.handle, 0);
    return kResultOk;
}

// Rewinds as well as stops, because Play starts an idle voice from where it stands. Call it before
// effectsOff is set: after that UpdateStatus fails and every voice is skipped.
void SoundSample::StopAll() {
    for (auto& voice : voices) {
        if (Failed(voice->UpdateStatus())) continue;
        voice->manager->mixer.Stop(voice->handle);
        voice->manager->mixer.SetPosition(voice->handle, 0);
    }
}

void SoundSample::FreeVoices() { voices.clear(); }

// ---- The manager ----

SoundManager::~SoundManager() {
    StopThread();
    Shutdown();
}

void SoundManager::Init() {
    const AppSettings& settings = TheAppSettings();
    using F = AppSettings::SettingFlag;
    SoundSwitches s;
    s.useMSS = settings.Has(F::useMSS);
    s.simAllow = settings.Has(F::SoundSimAllow);
    s.simDef = settings.SoundSimDef;
    Init(std::make_unique<SdlSoundDevice>(), s, true);
}

std::int32_t SoundManager::Init(std::unique_ptr<SoundDevice> output, const SoundSwitches& settings, bool startThread) {
    switches = settings;
    // Set even if opening fails: initialised with a null device is how SetSoundEffects knows that
    // the output failed.
    initialised = true;
    effectsOff = 0;
    if (!output || !output->Open(mixer)) {
        // No output at all: sound stays off for the whole run, and the game goes on silent.
        effectsOff = 1;
        device.reset();
        return kResultFail;
    }
    device = std::move(output);
    // Made before the thread, whose first act is to read it.
    stopEvent = std::make_unique<ManualResetEvent>();
    if (startThread) {
        thread = std::thread([this] {
            if (stopEvent->IsSet()) return;
            do {
                ServeQueue();
            } while (!stopEvent->Wait(kServeIntervalMs));
        });
    }
    return kResultOk;
}

std::unique_ptr<SoundSample> SoundManager::LoadSample(const std::filesystem::path& file) {
    auto sample = std::make_unique<SoundSample>();
    auto voice = std::make_unique<SoundVoice>();
    voice->manager = this;
    if (HasOutput()) {
        WaveFile wave;
        // The data chunk is converted where the file was read into, without a copy of its own.
        std::span<const std::uint8_t> data;
        if (!Failed(wave.Open(file))) data = wave.UnreadData();
        if (!data.empty()) {
            // A format the mixer cannot play gives a voice that plays silence.
            sample->frames = ConvertWaveData(*wave.Format(), data.data(), data.size());
            voice->handle = mixer.AddVoice(sample->frames);
        }
    }
    // Added even when silent, since ServeQueue takes the first voice without checking that there
    // is one.
    sample->voices.push_back(std::move(voice));
    sample->fileName = file.string();
    return sample;
}

void SoundManager::QueuePlay(SoundSample* sample, std::uint32_t restart, float volume) {
    if (effectsOff || !initialised) return;
    if (volume < 0.0f) volume = effectsVolume;
    if (volume == 0.0f) return;
    if (sample != nullptr) {
        // With one voice per sample, repeats are dropped while a request waits: three calls before
        // the next pass play once. With simAllow the mark is never set and all three are queued.
        if (sample->pending.load()) return;
        if (!switches.simAllow) sample->pending.store(1);
    }
    std::lock_guard lock(queueLock);
    playQueue.push_back(SoundPlayRequest{sample, volume, restart});
}

// The queue lock is held only while a request is taken out, so other threads can add more during
// playback; those are served in the same pass.
void SoundManager::ServeQueue() {
    for (;;) {
        SoundPlayRequest request;
        {
            std::lock_guard lock(queueLock);
            if (playQueue.empty()) return;
            request = playQueue.front();
            playQueue.pop_front();
        }
        SoundSample* sample = request.sample;
        if (sample == nullptr) continue;
        std::lock_guard voices(voiceLock);
        if (request.restart == 1) {
            SoundVoice& first = *sample->voices.front();
            if (!Failed(first.UpdateStatus())) {
                mixer.SetPosition(first.handle, 0);
                first.SetVolume(request.volume);
                mixer.Start(first.handle);
            }
        } else {
            sample->Play(request.volume);
        }
        // Cleared even when nothing could be played; otherwise QueuePlay would refuse this sample
        // from then on.
        sample->pending.store(0);
    }
}

bool SoundManager::OpenStream(const std::filesystem::path& file) {
    // Comes before the checks, so a failed open also ends the music that was playing.
    CloseStream();
    if (!HasOutput() || !switches.useMSS) return false;
    auto stream = OpenMp3Stream(file);
    if (!stream) return false;
    mixer.SetMusic(std::move(stream), 0.0f);  // silent until started
    musicStreamOpen = true;
    return true;
}

void SoundManager::PlayStream(float volume) {
    if (!HasOutput() || !switches.useMSS || !musicStreamOpen) return;
    // Starting the stream is only raising its volume from 0. MixerGain is not needed, as music
    // exists only with useMSS, where volumes are linear.
    mixer.SetMusicVolume(volume);
}

void SoundManager::SetStreamVolume(float volume) { PlayStream(volume); }

void SoundManager::CloseStream() {
    if (!musicStreamOpen) return;
    mixer.SetMusic(nullptr, 0.0f);
    musicStreamOpen = false;
}

bool SoundManager::OpenIntroStream() {
    if (musicOff || !switches.useMSS) return false;
    const PathResult path = ResolveGamePath(DataRoot(), "Sounds\\Intro.MP3");
    if (!path || !OpenStream(path.path())) return false;
    PlayStream(musicVolume);
    return true;
}

void SoundManager::CloseIntroStream() { CloseStream(); }

void SoundManager::StopThread() {
    if (stopEvent) stopEvent->Set();
    {
        // The lock must be released before the join: the thread takes it in ServeQueue, and each
        // would wait for the other.
        std::lock_guard lock(queueLock);
        playQueue.clear();  // requests still queued are dropped unplayed
    }
    // The thread looks at the stop event every 40 ms; it is joined, not abandoned, since the
    // samples it plays are freed next.
    if (thread.joinable()) thread.join();
}

void SoundManager::Shutdown() {
    CloseStream();
    if (device) {
        device->Close();
        device.reset();
    }
    stopEvent.reset();
    // From here QueuePlay and UpdateStatus refuse, while voices still alive can leave the mixer.
    initialised = false;
}

}  // namespace vt
