// The sound manager: effects loaded from WAV files into samples, played by voices on the sound
// thread, which serves a queue of play requests every 40 ms, and one music stream that loops.
// Any thread may ask for a sound; only the sound thread starts, rewinds or adds voices. Sound is
// this machine's own: nothing here reads or writes the World.
//
// Two ways of playing, chosen once per run by the "useMSS" switch: with it (the default) volumes
// are linear and music plays; without it a volume v is taken as round(v × 10000 − 10000)
// hundredths of a decibel and there is no music.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/sound_mixer.h"

namespace vt {

struct SoundManager;

// One playable instance of a sample.
struct SoundVoice {
    SoundManager* manager = nullptr;
    Mixer::VoiceId handle = 0;  // the mixer's voice; 0 when the sample could not be loaded
    float volume = 0.0f;        // last volume applied
    std::uint32_t status = 0;   // bit 0: playing

    ~SoundVoice();
    // 0, or 0x80004005 when the voice has no sound or sound is off.
    std::int32_t UpdateStatus();
    void SetVolume(float v);
};

// One loaded effect; its voices share its frames.
struct SoundSample {
    std::vector<std::unique_ptr<SoundVoice>> voices;  // the first is made with the sample
    std::uint32_t extraVoices = 0;                     // voices added after the first
    std::atomic<std::uint32_t> pending{0};             // 1 while a request for it waits
    std::string fileName;
    std::shared_ptr<const MixerSample> frames;  // null when the file could not be loaded

    // Sound thread only: plays on an idle voice, a new one, or restarts the first.
    std::int32_t Play(float volume);
    void StopAll();
    void FreeVoices();
};

struct SoundPlayRequest {
    SoundSample* sample = nullptr;
    float volume = 0.0f;
    std::uint32_t restart = 0;
};

// The switches of the sound, from AppSettings.
struct SoundSwitches {
    bool useMSS = true;
    bool simAllow = false;     // "SoundSimAllow": several voices per sample
    std::uint32_t simDef = 1;  // "SoundSimDef": extra voices a sample may get
};

struct SoundManager {
    float effectsVolume = 0.0f;
    std::uint32_t effectsOff = 0;
    float musicVolume = 0.0f;
    std::uint32_t musicOff = 0;
    std::thread thread;
    std::unique_ptr<ManualResetEvent> stopEvent;
    std::deque<SoundPlayRequest> playQueue;
    std::mutex queueLock;
    // Held by the sound thread while it serves a request (it may add voices to the sample) and
    // by whoever else walks a sample's voices while the thread runs.
    std::mutex voiceLock;
    bool initialised = false;  // Init ran (not with "Nosoundinit")
    SoundSwitches switches;
    Mixer mixer;
    std::unique_ptr<SoundDevice> device;  // null when there is no output
    bool musicStreamOpen = false;

    ~SoundManager();

    // Opens SDL's audio output with the switches of AppSettings and starts the sound thread; 0, or
    // 0x80004005 when there is no output (effects then stay off for the run).
    void Init();
    // The same over a given device (tests use the null device and drive ServeQueue themselves).
    std::int32_t Init(std::unique_ptr<SoundDevice> output, const SoundSwitches& settings, bool startThread);

    // A new sample (never null), silent when the file cannot be loaded or there is no output.
    std::unique_ptr<SoundSample> LoadSample(const std::filesystem::path& file);
    // Any thread: asks for the sample to be played (a negative volume means the effects volume).
    void QueuePlay(SoundSample* sample, std::uint32_t restart, float volume);
    // One pass of the sound thread over the queue.
    void ServeQueue();

    // Music: opens the MP3 file as the one stream (closing the one before); false when there is
    // no music (the other back end, no output, no such file).
    bool OpenStream(const std::filesystem::path& file);
    void PlayStream(float volume);
    void SetStreamVolume(float volume);
    void CloseStream();
    // The intro music: opened, looped endlessly and started; false when there is none.
    bool OpenIntroStream();
    void CloseIntroStream();

    void StopThread();
    void Shutdown();

    bool HasOutput() const { return initialised && device != nullptr; }
    // The gain the mixer plays a voice volume at, by the back end.
    float MixerGain(float volume) const;
};

SoundManager& TheSoundManager();

// The effects and the menu music, muted or at the volume given (0..1).
void SetSoundEffects(bool mute, float volume);
void SetMenuMusic(bool mute, float volume);
// At exit, after the sound thread stopped: frees the game's loaded samples and empties their slots.
void ReleaseSoundSamples();

}  // namespace vt
