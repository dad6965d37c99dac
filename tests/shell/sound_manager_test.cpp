#include "shell/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "platform/result_codes.h"
#include "screens/game_ui.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/text_reader.h"
#include "platform/temp_folder.h"
#include "mapview/map_view.h"
#include "support/region_fixture.h"
#include "support/sound_bytes.h"

namespace vt {
namespace {

// A null output that a test can keep looking at after the manager owns it.
class TestOutput final : public SoundDevice {
public:
    explicit TestOutput(NullSoundDevice*& seen, bool opens = true) : opens_(opens) { seen = &null_; }
    bool Open(Mixer& mixer) override { return opens_ && null_.Open(mixer); }
    void Close() override { null_.Close(); }

private:
    bool opens_;
    NullSoundDevice null_;
};

// 16-bit mono at the mix rate, every value 10,000: the mix shows a voice's gain directly.
std::string Tone(int frames) {
    std::string values;
    for (int i = 0; i < frames; ++i) test::PutU16(values, 10000);
    return test::PcmWave(1, kMixRate, 16, values);
}

struct SoundFixture : ::testing::Test {
    test::TempFolder folder;
    SoundManager manager;
    NullSoundDevice* out = nullptr;

    void Start(SoundSwitches switches = {}) {
        ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), switches, false), kResultOk);
        manager.effectsVolume = 0.5f;
    }
    std::unique_ptr<SoundSample> Load(int frames = 100) { return manager.LoadSample(folder.Write("s.wav", Tone(frames))); }
    // The left value of the next mixed frame.
    int NextValue() {
        out->ClearFrames();
        out->Pull(1);
        return out->Frames()[0];
    }
    std::size_t Playing(const SoundSample& s) {
        std::size_t n = 0;
        for (auto& v : s.voices) n += manager.mixer.IsPlaying(v->handle);
        return n;
    }
};

TEST_F(SoundFixture, QueuedRequestsPlayOnTheSoundThreadsPassAtTheirVolume) {
    Start();
    auto sample = Load();
    manager.QueuePlay(sample.get(), 0, 0.0f);  // dropped
    EXPECT_TRUE(manager.playQueue.empty());
    manager.QueuePlay(sample.get(), 0, -1.0f);  // the effects volume
    EXPECT_EQ(NextValue(), 0);                  // nothing plays before the pass
    manager.ServeQueue();
    EXPECT_EQ(sample->pending.load(), 0u);
    EXPECT_EQ(NextValue(), 5000);
    // A restart request rewinds the one voice and sets its volume.
    out->Pull(50);
    manager.QueuePlay(sample.get(), 1, 0.25f);
    manager.ServeQueue();
    EXPECT_EQ(NextValue(), 2500);
    out->Pull(98);
    EXPECT_EQ(NextValue(), 2500);  // the 100th frame, from the start again
    EXPECT_EQ(NextValue(), 0);
}

TEST_F(SoundFixture, OtherBackEndTakesVolumesAsHundredthsOfADecibel) {
    Start({false, false, 1});
    for (const auto& [volume, gain] : {std::pair{1.0f, 1.0f}, {0.5f, 0.0031623f}, {0.0f, 0.0f}})
        EXPECT_NEAR(manager.MixerGain(volume), gain, 1e-6f) << volume;
    auto sample = Load();
    manager.QueuePlay(sample.get(), 0, 0.75f);  // -2500: about 0.056
    manager.ServeQueue();
    EXPECT_EQ(NextValue(), 562);
    EXPECT_FALSE(manager.OpenStream(folder.path() / "any.mp3"));  // no music on this back end
}

TEST_F(SoundFixture, OneWaitingRequestPerSampleUnlessSeveralVoicesAreAllowed) {
    Start();
    auto sample = Load();
    manager.QueuePlay(sample.get(), 0, 1.0f);
    manager.QueuePlay(sample.get(), 0, 1.0f);
    EXPECT_EQ(manager.playQueue.size(), 1u);
    manager.ServeQueue();
    EXPECT_EQ(sample->voices.size(), 1u);

    SoundManager several;
    NullSoundDevice* out2 = nullptr;
    ASSERT_EQ(several.Init(std::make_unique<TestOutput>(out2), {true, true, 1}, false), kResultOk);
    auto shared = several.LoadSample(folder.Write("t.wav", Tone(100)));
    for (int i = 0; i < 3; ++i) several.QueuePlay(shared.get(), 0, 0.5f);
    EXPECT_EQ(several.playQueue.size(), 3u);
    several.ServeQueue();
    // "SoundSimDef" 1: the first voice and one extra sound together; the third request, no louder,
    // found both busy and restarted the first.
    ASSERT_EQ(shared->voices.size(), 2u);
    EXPECT_EQ(shared->extraVoices, 1u);
    out2->Pull(1);
    EXPECT_EQ(out2->Frames()[0], 10000);
}

TEST_F(SoundFixture, BusyVoiceRestartsOnlyForAnEqualOrLouderSound) {
    Start();
    auto sample = Load();
    sample->Play(0.5f);
    out->Pull(40);
    sample->Play(0.25f);  // quieter: ignored, it plays on at 0.5
    EXPECT_EQ(sample->voices.front()->volume, 0.5f);
    out->Pull(59);
    EXPECT_EQ(NextValue(), 5000);  // frame 100, the last
    EXPECT_EQ(Playing(*sample), 0u);

    sample->Play(0.5f);
    out->Pull(40);
    sample->Play(1.0f);  // louder: applied, rewound, keeps playing
    out->Pull(99);
    EXPECT_EQ(NextValue(), 10000);  // still the 100th frame of the restarted sound
    EXPECT_EQ(NextValue(), 0);
}

TEST_F(SoundFixture, WithoutOutputSamplesLoadSilentAndRequestsAreIgnored) {
    // Never initialised ("Nosoundinit").
    auto silent = Load();
    ASSERT_EQ(silent->voices.size(), 1u);
    EXPECT_EQ(silent->voices.front()->handle, 0u);
    manager.QueuePlay(silent.get(), 0, 1.0f);
    EXPECT_TRUE(manager.playQueue.empty());
    // An output that cannot open turns sound off for the run.
    EXPECT_EQ(manager.Init(std::make_unique<TestOutput>(out, false), {}, false), kResultFail);
    EXPECT_EQ(manager.effectsOff, 1u);
    manager.QueuePlay(silent.get(), 0, 1.0f);
    EXPECT_TRUE(manager.playQueue.empty());
    EXPECT_FALSE(manager.OpenIntroStream());
}

TEST_F(SoundFixture, MissingOrDamagedFilesGiveSilentSamples) {
    Start();
    for (const std::string& bytes : {std::string("RIFF junk"), Tone(10).substr(0, 50)}) {
        auto sample = manager.LoadSample(folder.Write("bad.wav", bytes));
        EXPECT_EQ(sample->voices.front()->handle, 0u);
        EXPECT_EQ(sample->Play(1.0f), kResultFail);
    }
    auto none = manager.LoadSample(folder.path() / "none.wav");
    EXPECT_EQ(none->fileName, (folder.path() / "none.wav").string());
    manager.QueuePlay(none.get(), 0, 1.0f);
    manager.ServeQueue();  // nothing to play, nothing breaks
    EXPECT_EQ(NextValue(), 0);
}

TEST_F(SoundFixture, StoppingTheThreadDropsQueuedRequestsAndJoinsIt) {
    ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), {}, true), kResultOk);
    auto sample = Load();
    manager.StopThread();
    EXPECT_FALSE(manager.thread.joinable());
    manager.QueuePlay(sample.get(), 0, 1.0f);  // queued, but nobody serves it any more
    manager.StopThread();
    EXPECT_TRUE(manager.playQueue.empty());
    EXPECT_EQ(NextValue(), 0);
    sample.reset();  // the samples go before the output
    manager.Shutdown();
    EXPECT_EQ(manager.device, nullptr);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The player's settings act on the program's one sound manager; each test leaves it as it was.
struct SoundSettingsFixture : ::testing::Test {
    test::TempFolder folder;
    SoundManager& manager = TheSoundManager();
    NullSoundDevice* out = nullptr;

    ~SoundSettingsFixture() override {
        manager.StopThread();
        ReleaseSoundSamples();
        manager.Shutdown();
        manager.effectsVolume = manager.musicVolume = 0.0f;
        manager.effectsOff = manager.musicOff = 0;
    }
};

TEST_F(SoundSettingsFixture, EffectsSwitchStopsSoundsAndKeepsVolumesInRange) {
    ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), {}, false), kResultOk);
    SoundSample* sample = manager.LoadSample(folder.Write("ui.wav", Tone(100))).release();
    TheGameUi().uiSounds[5] = sample;
    SetSoundEffects(false, 0.4f);
    EXPECT_EQ(manager.effectsVolume, 0.4f);
    sample->Play(1.0f);
    ASSERT_TRUE(manager.mixer.IsPlaying(sample->voices.front()->handle));
    // Out-of-range volumes leave the stored one, but the switch still acts.
    SetSoundEffects(true, 1.5f);
    EXPECT_EQ(manager.effectsVolume, 0.4f);
    EXPECT_EQ(manager.effectsOff, 1u);
    EXPECT_FALSE(manager.mixer.IsPlaying(sample->voices.front()->handle));
    SetSoundEffects(false, -0.1f);
    EXPECT_EQ(manager.effectsOff, 0u);
    EXPECT_EQ(manager.effectsVolume, 0.4f);
    out->Pull(1);
    EXPECT_EQ(out->Frames()[0], 0);  // switched on again: nothing plays until asked
}

TEST_F(SoundSettingsFixture, InterfaceSoundsLoadOnceAndRestartTheirVoice) {
    folder.Write("SOUNDS/UI/020.WAV", Tone(100));
    ScopedDataRoot root(folder.path());
    ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), {}, false), kResultOk);
    manager.effectsVolume = 0.5f;
    GameUi& ui = TheGameUi();
    Options& options = TheOptions();
    const Options saved = options;
    options.opvolume[2] = 0.4f;
    options.panelFlags &= ~Options::PanelFlag::bsoundmuteui;

    for (int number : {0, 64, -3}) ui.PlayUiSound(number, 1.0f);  // nothing loaded, nothing queued
    EXPECT_TRUE(manager.playQueue.empty());
    ui.PlayUiSound(20, 0.0f);  // loads, but a zero volume plays nothing
    SoundSample* sample = ui.uiSounds[20];
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(manager.playQueue.empty());
    ui.PlayUiSound(20, -1.0f);  // the interface volume of the options
    EXPECT_EQ(ui.uiSounds[20], sample);
    ASSERT_EQ(manager.playQueue.size(), 1u);
    EXPECT_EQ(manager.playQueue.front().restart, 1u);
    EXPECT_FLOAT_EQ(manager.playQueue.front().volume, 0.2f);
    manager.ServeQueue();
    out->Pull(1);
    EXPECT_EQ(out->Frames()[0], 2000);
    // Muted interface sounds: only the options' own volume is muted, a given one still plays.
    options.panelFlags |= Options::PanelFlag::bsoundmuteui;
    ui.PlayUiSound(20, -1.0f);
    EXPECT_TRUE(manager.playQueue.empty());
    ui.PlayUiSound(20, 1.0f);
    EXPECT_EQ(manager.playQueue.size(), 1u);
    // A missing file gives a silent sample, kept so that it is not looked for again.
    ui.PlayUiSound(21, 1.0f);
    ASSERT_NE(ui.uiSounds[21], nullptr);
    EXPECT_EQ(ui.uiSounds[21]->voices.front()->handle, 0u);
    options = saved;
    manager.StopThread();
    ReleaseSoundSamples();
    EXPECT_EQ(ui.uiSounds[20], nullptr);
    EXPECT_EQ(ui.uiSounds[21], nullptr);
}

TEST_F(SoundSettingsFixture, EffectsStayOffWhenThereIsNoOutput) {
    EXPECT_EQ(manager.Init(std::make_unique<TestOutput>(out, false), {}, false), kResultFail);
    SetSoundEffects(false, 1.0f);
    EXPECT_EQ(manager.effectsOff, 1u);
}

TEST_F(SoundSettingsFixture, MusicSwitchedOffAndOnComesBackAsTheMenuMusic) {
    folder.Write("Sounds/Intro.MP3", test::SilentMp3(8));
    folder.Write("Sounds/MENU.MP3", test::SilentMp3(8));
    ScopedDataRoot root(folder.path());
    ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), {}, false), kResultOk);
    SetMenuMusic(false, 0.7f);
    ASSERT_TRUE(manager.OpenIntroStream());
    SetMenuMusic(false, 0.3f);  // on while on: only the volume
    EXPECT_TRUE(manager.musicStreamOpen);
    EXPECT_EQ(manager.musicVolume, 0.3f);
    SetMenuMusic(true, 2.0f);
    EXPECT_FALSE(manager.musicStreamOpen);
    EXPECT_FALSE(manager.mixer.HasMusic());
    EXPECT_EQ(manager.musicOff, 1u);
    EXPECT_EQ(manager.musicVolume, 0.3f);
    SetMenuMusic(false, -1.0f);
    EXPECT_TRUE(manager.mixer.HasMusic());
    EXPECT_EQ(manager.musicOff, 0u);
    // The intro stays silent once music is off when it would start.
    manager.CloseIntroStream();
    manager.musicOff = 1;
    EXPECT_FALSE(manager.OpenIntroStream());
}

TEST_F(SoundSettingsFixture, MilitarySoundsAreLouderForTheLocalRegionItsAlliesAndWhatIsInView) {
    folder.Write("SOUNDS/Military/007.WAV", Tone(100));
    ScopedDataRoot root(folder.path());
    ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), {}, false), kResultOk);
    manager.effectsVolume = 1.0f;
    auto world = std::make_unique<World>();
    SetCurrentWorld(world.get());
    world->mapHeader.width = 100;
    world->localRegion = PlaceRegion(*world, 1);
    world->localRegion->pendingState.alliedSet.Add(3);
    Options& options = TheOptions();
    const Options saved = options;
    options.panelFlags &= ~Options::PanelFlag::bsoundmuteshot;
    options.opvolume[7] = 1.0f;
    for (int level = 11; level <= 15; ++level) options.opvolume[level] = float(level) / 100.0f;
    const auto hex = [](int x, int y) { return std::uint32_t(x & 0xFFFF) | std::uint32_t(y) << 16; };
    // The view reaches past the map's east edge: hex x 5 is in view through its copy at 105 (the
    // range ends one past its last column and row).
    const std::int32_t view[4] = {95, 10, 110, 20};
    for (int i = 0; i < 4; ++i) MapView::visibleHexRange[i] = view[i];
    MapView::zoom = 1.0f;
    const struct {
        int a, b;
        std::uint32_t at;
        float volume;
    } cases[] = {{1, 2, hex(50, 50), 0.13f}, {4, 3, hex(50, 50), 0.14f}, {5, 6, hex(50, 50), 0.15f},
                 {2, 1, hex(100, 15), 0.11f}, {3, 4, hex(100, 15), 0.12f}, {5, 6, hex(5, 15), 0.12f},
                 {5, 6, hex(15, 15), 0.15f}, {5, 6, hex(100, 21), 0.15f}};
    GameUi& ui = TheGameUi();
    for (const auto& c : cases) {
        ui.PlayMilitarySound(7, c.a, c.b, c.at);
        ASSERT_EQ(manager.playQueue.size(), 1u) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(manager.playQueue.front().volume, c.volume) << c.a << " " << c.b;
        EXPECT_EQ(manager.playQueue.front().restart, 0u);  // several may overlap
        manager.ServeQueue();  // the sample may be asked for again
    }
    // Zoomed out beyond 1.5 the sound fades toward the floor; at 0.01 or less it is not played.
    options.zoomvalues[1] = 16.0f;
    options.opvolume[10] = 0.2f;
    MapView::zoom = 5.0f;
    ui.PlayMilitarySound(7, 5, 6, hex(50, 50));
    ASSERT_EQ(manager.playQueue.size(), 1u);
    EXPECT_NEAR(manager.playQueue.front().volume, 0.15f * (0.2f + 0.8f * (2.0f - std::sqrt(2.0f)) / 2.0f), 1e-5f);
    manager.ServeQueue();  // the sample may be asked for again
    options.opvolume[10] = 0.0f;
    MapView::zoom = 17.0f;
    ui.PlayMilitarySound(7, 5, 6, hex(50, 50));
    EXPECT_TRUE(manager.playQueue.empty());
    MapView::zoom = 1.0f;
    // Numbers outside 1..127 load nothing; muted military sounds play nothing.
    ui.PlayMilitarySound(0, 1, 2, hex(50, 50));
    ui.PlayMilitarySound(128, 1, 2, hex(50, 50));
    EXPECT_EQ(ui.militarySounds[0], nullptr);
    options.panelFlags |= Options::PanelFlag::bsoundmuteshot;
    ui.PlayMilitarySound(7, 1, 2, hex(50, 50));
    EXPECT_TRUE(manager.playQueue.empty());
    options = saved;
    for (auto& word : MapView::visibleHexRange) word = 0;
    SetCurrentWorld(nullptr);
}

// The demo's intro music with the turn-end sound over it, mixed through the null output and
// written as intro_with_turn_end.wav beside the test, so that a person can listen anywhere.
TEST_F(SoundSettingsFixture, TheIntroMusicAndTheTurnEndSoundMixIntoAFile) {
    ScopedDataRoot data(VT_DATA_DIR);
    ASSERT_EQ(manager.Init(std::make_unique<TestOutput>(out), {}, false), kResultOk);
    manager.effectsVolume = 1.0f;
    manager.musicVolume = 0.8f;
    ASSERT_TRUE(manager.OpenIntroStream());
    out->Pull(kMixRate / 2);
    TheGameUi().PlayUiSound(20, 1.0f);
    manager.ServeQueue();
    out->Pull(kMixRate * 2);
    manager.CloseIntroStream();
    const std::vector<std::int16_t>& frames = out->Frames();
    ASSERT_EQ(frames.size(), std::size_t(kMixRate) * 5);  // 2.5 s of stereo
    const auto loudness = [&](std::size_t from, std::size_t count) {
        double sum = 0;
        for (std::size_t i = from; i < from + count; ++i) sum += std::abs(double(frames[i]));
        return sum / double(count);
    };
    EXPECT_GT(loudness(0, kMixRate), 100.0);  // the music plays from the start
    std::string values(reinterpret_cast<const char*>(frames.data()), frames.size() * 2);
    std::ofstream(std::filesystem::current_path() / "intro_with_turn_end.wav", std::ios::binary)
        << test::PcmWave(2, kMixRate, 16, values);
}


// One sound of each family of the demo and one region's music, each mixed through the null output
// and written as a WAV file into listening/ beside the test program (in the build folder, wherever
// the test is started), so that a person can listen anywhere; headless, each buffer must be heard.
TEST_F(SoundFixture, OneSoundOfEachFamilyAndARegionsMusicMixIntoFiles) {
    ScopedDataRoot data(VT_DATA_DIR);
    Start();
    manager.effectsVolume = 1.0f;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "listening";
    std::filesystem::create_directories(folder);
    const auto heard = [&](const std::string& name) {
        const std::vector<std::int16_t>& frames = out->Frames();
        double sum = 0;
        for (std::int16_t v : frames) sum += double(v) * v;
        std::string values(reinterpret_cast<const char*>(frames.data()), frames.size() * 2);
        std::ofstream(folder / (name + ".wav"), std::ios::binary) << test::PcmWave(2, kMixRate, 16, values);
        return frames.empty() ? 0.0 : std::sqrt(sum / double(frames.size())) / 32768.0;
    };
    const struct {
        const char* name;
        const char* file;
    } families[] = {
        {"ui_click", "SOUNDS\\UI\\005.WAV"},         {"ui_confirm", "SOUNDS\\UI\\006.WAV"},
        {"ui_refuse", "SOUNDS\\UI\\007.WAV"},        {"ui_alert", "SOUNDS\\UI\\008.WAV"},
        {"ui_news_chime", "SOUNDS\\UI\\001.WAV"},    {"ui_loud_news", "SOUNDS\\UI\\002.WAV"},
        {"ui_facility_ordered", "SOUNDS\\UI\\010.WAV"}, {"ui_turn_end", "SOUNDS\\UI\\020.WAV"},
        {"ui_mobilisation", "SOUNDS\\UI\\047.WAV"},  {"mil_gunfire", "SOUNDS\\Military\\001.WAV"},
        {"mil_cannon", "SOUNDS\\Military\\003.WAV"}, {"mil_explosion", "SOUNDS\\Military\\004.WAV"},
        {"mil_artillery", "SOUNDS\\Military\\005.WAV"}, {"mil_torpedo", "SOUNDS\\Military\\014.WAV"},
        {"mil_launch", "SOUNDS\\Military\\016.WAV"}, {"mil_land_engine", "SOUNDS\\Military\\026.WAV"},
        {"mil_jet", "SOUNDS\\Military\\027.WAV"},    {"mil_rotor", "SOUNDS\\Military\\028.WAV"},
        {"mil_sea_engine", "SOUNDS\\Military\\029.WAV"}, {"mil_siren", "SOUNDS\\Military\\031.WAV"},
    };
    for (const auto& family : families) {
        const PathResult path = ResolveGamePath(DataRoot(), family.file);
        ASSERT_TRUE(path) << family.file;
        auto sample = manager.LoadSample(path.path());
        manager.QueuePlay(sample.get(), 1, 1.0f);
        manager.ServeQueue();
        out->ClearFrames();
        out->Pull(kMixRate * 3 / 2);
        EXPECT_GT(heard(family.name), 0.02) << family.file;
    }
    // A region's loop with a blast over it, after a second.
    const PathResult music = ResolveGamePath(DataRoot(), "Sounds\\Music\\01.mp3");
    ASSERT_TRUE(music);
    ASSERT_TRUE(manager.OpenStream(music.path()));
    manager.PlayStream(0.8f);
    out->ClearFrames();
    out->Pull(kMixRate);
    auto blast = manager.LoadSample(ResolveGamePath(DataRoot(), "SOUNDS\\Military\\004.WAV").path());
    manager.QueuePlay(blast.get(), 1, 1.0f);
    manager.ServeQueue();
    out->Pull(kMixRate * 2);
    EXPECT_GT(heard("region_music_01_with_explosion"), 0.02);
    manager.CloseStream();
}

}  // namespace
}  // namespace vt
