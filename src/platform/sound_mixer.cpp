/*
 * Turns wave data into stereo samples at the mix rate, sums the playing voices and the music into
 * 16-bit output, and feeds that to a device. A converted sample is shared by the voices added for
 * it; a device then calls Mix, which advances each playing voice. One mutex guards voices, music
 * and scratch buffers, so control calls and the audio callback may come from different threads.
 * Devices keep a plain pointer to the mixer, so it must outlive the time they are open.
 */
#include "platform/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log.h"

namespace vt {

float ClampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // NaN too
    return volume > 1.0f ? 1.0f : volume;
}

// The result is never null: refused input gives a sample with no frames, which a voice can still
// play as silence. The frames are copied, so data is not needed afterwards.
std::shared_ptr<const MixerSample> ConvertWaveData(const WaveFormat& format, const std::uint8_t* data, std::size_t size) {
    auto sample = std::make_shared<MixerSample>();
    const unsigned bytesPerValue = format.bitsPerSample / 8;
    if (format.formatTag != WaveFormat::kPcm || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        (format.channels != 1 && format.channels != 2) || format.samplesPerSecond < 1000 ||
        format.samplesPerSecond > 192000 || data == nullptr)
        return sample;
    const std::size_t frameBytes = std::size_t(bytesPerValue) * format.channels;
    // A partial frame at the end is dropped: 10 bytes of 4-byte frames give 2 frames.
    const std::size_t sourceFrames = size / frameBytes;
    if (sourceFrames == 0) return sample;
    // At 11,025 Hz the step is 0.5, so 100 source frames become 200; at 44,100 Hz it is 2 and they
    // become 50.
    const double step = double(format.samplesPerSecond) / kMixRate;  // source frames per output frame
    const std::size_t outFrames = static_cast<std::size_t>(std::ceil(double(sourceFrames) / step));
    if (outFrames > std::size_t(kMaxSampleSeconds) * kMixRate) return sample;

    // Mono gives its one channel to both sides. 8-bit values are unsigned around 128, so 128
    // becomes 0 and 255 becomes 32512; 16-bit values are little-endian and signed.
    auto value = [&](std::size_t frame, unsigned channel) -> double {
        const std::uint8_t* p = data + frame * frameBytes + (format.channels == 2 ? channel : 0) * bytesPerValue;
        if (bytesPerValue == 1) return double((int(p[0]) - 128) * 256);
        return double(std::int16_t(std::uint16_t(p[0] | p[1] << 8)));
    };
    sample->frames.resize(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        // Linear interpolation between the two source frames around the output frame's time.
        const double at = double(i) * step;
        const std::size_t a = std::min(static_cast<std::size_t>(at), sourceFrames - 1);
        // Past the last source frame both neighbours are that frame, so the end holds its value
        // instead of reading beyond the data. With a step of 0.5, output frame 3 lies at 1.5,
        // halfway between frames 1 and 2.
        const std::size_t b = std::min(a + 1, sourceFrames - 1);
        const double t = at - double(a);
        for (unsigned c = 0; c < 2; ++c) {
            const double v = value(a, c) * (1.0 - t) + value(b, c) * t;
            sample->frames[i * 2 + c] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return sample;
}

// The caller must hold mutex_, and the pointer is good only until voices_ changes.
Mixer::Voice* Mixer::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const Mixer::Voice* Mixer::Find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// A new voice is stopped, at frame 0 and full volume. A null sample is accepted and counts as zero
// frames long.
Mixer::VoiceId Mixer::AddVoice(std::shared_ptr<const MixerSample> sample) {
    std::lock_guard lock(mutex_);
    Voice v;
    v.id = nextId_++;
    v.sample = std::move(sample);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::RemoveVoice(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::Start(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->playing = true;
}

// The position is kept, so a later Start resumes from here; SetPosition to 0 is needed to restart
// from the top.
void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->playing = false;
}

void Mixer::SetPosition(VoiceId voice, std::size_t frame) {
    std::lock_guard lock(mutex_);
    // A frame past the end is held at the end; starting there makes the voice finish in the next
    // Mix without a sound.
    if (Voice* v = Find(voice)) v->position = v->sample ? std::min(frame, v->sample->FrameCount()) : 0;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->volume = ClampVolume(volume);
}

bool Mixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    return v != nullptr && v->playing;
}

bool Mixer::HasVoice(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return Find(voice) != nullptr;
}

std::size_t Mixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::SetMusic(std::shared_ptr<MusicSource> music, float volume) {
    // Mix calls Read under the same lock, so once the swap is done no read of the old source is
    // running. Its destructor may then take its time without stalling the audio.
    std::shared_ptr<MusicSource> old;
    {
        std::lock_guard lock(mutex_);
        old = std::move(music_);
        music_ = std::move(music);
        musicVolume_ = ClampVolume(volume);
    }
    // `old` is destroyed here, outside the lock.
}

void Mixer::SetMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = ClampVolume(volume);
}

bool Mixer::HasMusic() const {
    std::lock_guard lock(mutex_);
    return music_ != nullptr;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    // Sums are kept in 32 bits and clamped only at the end: two voices at 30000 reach 60000 and
    // come out as 32767, where 16-bit sums would wrap.
    accumulator_.assign(frames * 2, 0);
    if (music_) {
        musicFrames_.resize(frames * 2);
        // A source that reports more than was asked is cut to the buffer; after a short read the
        // remainder gets no music.
        const std::size_t got = std::min(music_->Read(musicFrames_.data(), frames), frames);
        for (std::size_t i = 0; i < got * 2; ++i)
            accumulator_[i] += static_cast<std::int32_t>(std::lround(musicFrames_[i] * musicVolume_));
    }
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        const std::size_t length = v.sample ? v.sample->FrameCount() : 0;
        // The inner min keeps the unsigned subtraction from wrapping. A voice at 900 of 1000
        // frames, asked for 1024, adds 100 and leaves the others as they were.
        const std::size_t n = std::min(frames, length - std::min(v.position, length));
        const std::int16_t* src = n ? v.sample->frames.data() + v.position * 2 : nullptr;
        for (std::size_t i = 0; i < n * 2; ++i)
            accumulator_[i] += static_cast<std::int32_t>(std::lround(src[i] * v.volume));
        v.position += n;
        if (v.position >= length) {  // played once: stops, ready to start again from the top
            v.playing = false;
            v.position = 0;
        }
    }
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768, 32767));
}

bool NullSoundDevice::Open(Mixer& mixer) {
    mixer_ = &mixer;
    return true;
}

void NullSoundDevice::Pull(std::size_t frames) {
    if (mixer_ == nullptr) return;
    // The buffer grows first, so Mix writes straight into the new end and earlier frames stay.
    // Growth may move the storage, so pointers into Frames() do not survive a Pull.
    const std::size_t at = frames_.size();
    frames_.resize(at + frames * 2);
    mixer_->Mix(frames_.data() + at, frames);
}

bool SdlSoundDevice::Open(Mixer& mixer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogLine("Sound: no audio (%s); the game runs silent", SDL_GetError());
        return false;
    }
    subsystemStarted_ = true;
    // The pointer and the zeroed count must be in place before the device is unpaused, since the
    // callback uses both from SDL's audio thread.
    mixer_ = &mixer;
    {
        std::lock_guard lock(countMutex_);
        buffers_ = 0;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMixChannels;
    // 1024 frames are about 46 ms at the mix rate.
    want.samples = 1024;
    want.callback = &SdlSoundDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if it must
    if (deviceId_ == 0) {
        LogLine("Sound: no audio device (%s); the game runs silent", SDL_GetError());
        Close();
        return false;
    }
    // SDL opens a device paused; the callbacks start here.
    SDL_PauseAudioDevice(deviceId_, 0);
    return true;
}

// The device goes first: the callback uses mixer_ unchecked, so it may be cleared only once no
// callback can run. Each step tests its own flag, so this also serves a half-finished Open and
// repeated calls.
void SdlSoundDevice::Close() {
    if (deviceId_ != 0) {
        SDL_CloseAudioDevice(deviceId_);  // waits for a callback in progress
        deviceId_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    mixer_ = nullptr;
}

void SdlSoundDevice::Callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<SdlSoundDevice*>(self);
    // length is in bytes: 4096 make 1024 stereo frames.
    const std::size_t frames = std::size_t(length) / (sizeof(std::int16_t) * kMixChannels);
    device->mixer_->Mix(reinterpret_cast<std::int16_t*>(stream), frames);
    {
        std::lock_guard lock(device->countMutex_);
        ++device->buffers_;
    }
    device->counted_.notify_all();
}

bool SdlSoundDevice::WaitForBuffers(std::uint64_t count, std::uint32_t timeoutMs) {
    std::unique_lock lock(countMutex_);
    // The condition is tested before waiting and after each wake-up, so a count already reached
    // returns at once.
    return counted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return buffers_ >= count; });
}

}  // namespace vt
