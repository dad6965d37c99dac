// The game's own sound mixer: the output is 22,050 frames a second of 16-bit stereo. Effects are
// samples converted once at load to that format, played by voices that share their sample's
// frames; each voice plays once from its position with its own volume, centred. The mixer is a
// plain step that fills a buffer of frames: a sound device pulls from it (SDL's audio callback on
// a real machine, the null device in tests and on machines without sound).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/wave_file.h"

namespace vt {

inline constexpr int kMixRate = 22050;
inline constexpr int kMixChannels = 2;
// Longest effect kept, in seconds at the mix rate; a longer file plays silent.
inline constexpr std::uint32_t kMaxSampleSeconds = 600;

// A volume as the mixer uses it: clamped into 0..1, NaN counting as 0.
float ClampVolume(float volume);

// A loaded effect: interleaved stereo frames at the mix rate. Files of a format the mixer cannot
// play (not PCM, not 8 or 16 bits, more than two channels, a rate out of range) give an empty one.
struct MixerSample {
    std::vector<std::int16_t> frames;  // 2 values per frame
    std::size_t FrameCount() const { return frames.size() / 2; }
};
std::shared_ptr<const MixerSample> ConvertWaveData(const WaveFormat& format, const std::uint8_t* data, std::size_t size);

// Voices and the mix, safe from any thread (one lock, held briefly). Voice ids are never reused.
class Mixer {
public:
    using VoiceId = std::uint32_t;

    VoiceId AddVoice(std::shared_ptr<const MixerSample> sample);
    void RemoveVoice(VoiceId voice);
    // Starts a voice from its position; it stops by itself at its end and rewinds to the start.
    void Start(VoiceId voice);
    void Stop(VoiceId voice);
    void SetPosition(VoiceId voice, std::size_t frame);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;
    bool HasVoice(VoiceId voice) const;
    std::size_t VoiceCount() const;

    // The music source, mixed under the effects at its own volume; null for none. The mixer
    // pulls frames from it while it mixes, so it must not call back into the mixer.
    class MusicSource {
    public:
        virtual ~MusicSource() = default;
        // Fills up to `frames` stereo frames at the mix rate; returns how many it filled.
        virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    };
    void SetMusic(std::shared_ptr<MusicSource> music, float volume);
    void SetMusicVolume(float volume);
    bool HasMusic() const;

    // Fills `frames` stereo frames (2 × frames values), silence where nothing plays.
    void Mix(std::int16_t* out, std::size_t frames);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const MixerSample> sample;
        std::size_t position = 0;
        float volume = 1.0f;
        bool playing = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    std::shared_ptr<MusicSource> music_;
    float musicVolume_ = 1.0f;
    std::vector<std::int32_t> accumulator_;
    std::vector<std::int16_t> musicFrames_;
};

// Where the mixed frames go.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Starts pulling from `mixer`; false when no output could be opened.
    virtual bool Open(Mixer& mixer) = 0;
    virtual void Close() = 0;
};

// Mixes into memory: nothing pulls by itself; Pull mixes the next frames and keeps them.
class NullSoundDevice final : public SoundDevice {
public:
    bool Open(Mixer& mixer) override;
    void Close() override { mixer_ = nullptr; }
    // Mixes `frames` frames and appends them to Frames(); nothing when not open.
    void Pull(std::size_t frames);
    const std::vector<std::int16_t>& Frames() const { return frames_; }
    void ClearFrames() { frames_.clear(); }

private:
    Mixer* mixer_ = nullptr;
    std::vector<std::int16_t> frames_;
};

// SDL's audio output at the mix format; its callback pulls from the mixer. Open fails (and the
// game goes on silent) when SDL has no audio device to give.
class SdlSoundDevice final : public SoundDevice {
public:
    ~SdlSoundDevice() override { Close(); }
    bool Open(Mixer& mixer) override;
    void Close() override;
    // Waits (real time, at most `timeoutMs`) until the callback has filled `count` buffers since
    // Open; false when it has not.
    bool WaitForBuffers(std::uint64_t count, std::uint32_t timeoutMs);

private:
    static void Callback(void* self, std::uint8_t* stream, int length);
    Mixer* mixer_ = nullptr;
    std::uint32_t deviceId_ = 0;
    bool subsystemStarted_ = false;
    std::mutex countMutex_;
    std::condition_variable counted_;
    std::uint64_t buffers_ = 0;
};

}  // namespace vt
