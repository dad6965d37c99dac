#include "platform/sound_mixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/mp3_stream.h"
#include "platform/temp_folder.h"
#include "support/sound_bytes.h"

namespace vt {
namespace {

// Raw little-endian 16-bit values.
std::string Values16(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) test::PutU16(s, std::uint16_t(std::int16_t(v)));
    return s;
}

WaveFormat Pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat f;
    f.formatTag = WaveFormat::kPcm;
    f.channels = channels;
    f.samplesPerSecond = rate;
    f.bitsPerSample = bits;
    return f;
}

TEST(SoundMixerTest, ConvertsToStereoAtTheMixRate) {
    // 16-bit mono at the mix rate: each value on both sides.
    const std::string mono = Values16({1000, -2000});
    auto a = ConvertWaveData(Pcm(1, kMixRate, 16), reinterpret_cast<const std::uint8_t*>(mono.data()), mono.size());
    EXPECT_EQ(a->frames, (std::vector<std::int16_t>{1000, 1000, -2000, -2000}));
    // 8-bit stereo at half the rate: unsigned values centred on 128, twice as many frames,
    // the new ones between their neighbours.
    const std::uint8_t stereo8[] = {128 + 10, 128 - 10, 128 + 30, 128 - 30};
    auto b = ConvertWaveData(Pcm(2, kMixRate / 2, 8), stereo8, sizeof stereo8);
    ASSERT_EQ(b->FrameCount(), 4u);
    EXPECT_EQ(b->frames[0], 2560);
    EXPECT_EQ(b->frames[1], -2560);
    EXPECT_EQ(b->frames[2], 5120);
    EXPECT_EQ(b->frames[4], 7680);
    // What the mixer cannot play is silent, not refused: other formats, widths, channel counts, a
    // partial frame only.
    WaveFormat adpcm = Pcm(1, kMixRate, 16);
    adpcm.formatTag = 2;
    for (const WaveFormat& f : {adpcm, Pcm(1, kMixRate, 24), Pcm(6, kMixRate, 16), Pcm(1, 0, 16)})
        EXPECT_EQ(ConvertWaveData(f, reinterpret_cast<const std::uint8_t*>(mono.data()), mono.size())->FrameCount(), 0u);
    EXPECT_EQ(ConvertWaveData(Pcm(2, kMixRate, 16), reinterpret_cast<const std::uint8_t*>(mono.data()), 3)->FrameCount(), 0u);
}

TEST(SoundMixerTest, VoicesPlayOnceSharingTheirSampleAtTheirVolume) {
    auto sample = std::make_shared<MixerSample>();
    sample->frames = {1000, 1000, 2000, 2000, 3000, 3000};
    Mixer mixer;
    NullSoundDevice device;
    ASSERT_TRUE(device.Open(mixer));
    const auto a = mixer.AddVoice(sample);
    const auto b = mixer.AddVoice(sample);
    mixer.SetVolume(a, 0.5f);
    mixer.SetVolume(b, std::numeric_limits<float>::quiet_NaN());  // counts as 0
    mixer.Start(a);
    mixer.Start(b);
    device.Pull(2);
    EXPECT_EQ(device.Frames(), (std::vector<std::int16_t>{500, 500, 1000, 1000}));
    device.Pull(2);  // the last frame, then silence; the voice stops and rewinds
    EXPECT_EQ(device.Frames()[4], 1500);
    EXPECT_EQ(device.Frames()[6], 0);
    EXPECT_FALSE(mixer.IsPlaying(a));
    mixer.SetVolume(a, 7.0f);  // clamped to full
    mixer.Start(a);
    device.ClearFrames();
    device.Pull(1);
    EXPECT_EQ(device.Frames()[0], 1000);
    // Loud voices together are clipped, not wrapped.
    auto loud = std::make_shared<MixerSample>();
    loud->frames = {30000, -30000};
    const auto c = mixer.AddVoice(loud), d = mixer.AddVoice(loud);
    mixer.Start(c);
    mixer.Start(d);
    device.ClearFrames();
    device.Pull(1);
    EXPECT_EQ(device.Frames(), (std::vector<std::int16_t>{32767, -32768}));
}

using test::SilentMp3;

TEST(SoundMixerTest, Mp3StreamLoopsWithoutEndAndDamagedFilesGiveNone) {
    test::TempFolder folder;
    auto stream = OpenMp3Stream(folder.Write("loop.mp3", SilentMp3(8)));
    ASSERT_NE(stream, nullptr);
    // 8 frames of 1,152 samples at 44.1 kHz are about 2,300 frames at the mix rate: reading far
    // more than that only works when the stream starts over at its end.
    std::vector<std::int16_t> out(2 * 4096);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stream->Read(out.data(), 4096), 4096u) << i;
    EXPECT_EQ(OpenMp3Stream(folder.Write("noise.mp3", std::string(5000, 'x'))), nullptr);
    EXPECT_EQ(OpenMp3Stream(folder.path() / "missing.mp3"), nullptr);
}

TEST(SoundMixerTest, SdlOutputPullsFromTheMixerOnTheDummyDriver) {
    // The dummy driver plays into nothing: no sound card or sound server is probed.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    test::TempFolder folder;
    Mixer mixer;
    auto sample = std::make_shared<MixerSample>();
    sample->frames.assign(2 * 4000, 1234);
    const auto voice = mixer.AddVoice(sample);
    mixer.Start(voice);
    auto music = OpenMp3Stream(folder.Write("music.mp3", SilentMp3(8)));
    ASSERT_NE(music, nullptr);
    mixer.SetMusic(music, 0.5f);
    SdlSoundDevice device;
    ASSERT_TRUE(device.Open(mixer)) << SDL_GetError();
    EXPECT_TRUE(device.WaitForBuffers(4, 10000));
    device.Close();
    EXPECT_FALSE(mixer.IsPlaying(voice));  // 4,000 frames are used up by four buffers of 1,024
}

}  // namespace
}  // namespace vt
