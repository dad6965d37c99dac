// The demo's pictures and sounds, read through the game's own readers: every numbered interface and
// military sound, every region's music, the splash pictures and the cursor sheet. The content tool
// (tools/content/) lists what it made in its manifest, which gives the sizes and lengths here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mp3_stream.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/sound_mixer.h"
#include "platform/wave_file.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "world/text_reader.h"

namespace vt {
namespace {

// The floors a sound must reach to count as heard: its loudest sample and its average power, as
// fractions of full scale (the tool scales most effects to a peak of 0.7).
constexpr double kPeakFloor = 0.25;
constexpr double kRmsFloor = 0.03;

struct ManifestLine {
    std::string kind;  // image, sound or music
    std::uint32_t first = 0, second = 0;  // width x height, or channels x frames
};

const std::map<std::string, ManifestLine>& Manifest() {
    static const std::map<std::string, ManifestLine> lines = [] {
        std::map<std::string, ManifestLine> out;
        std::ifstream in(std::string(VT_DATA_DIR) + "/../tools/content/manifest.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string file, kind, size;
            fields >> file >> kind >> size;
            ManifestLine entry{kind};
            std::sscanf(size.c_str(), "%ux%u", &entry.first, &entry.second);
            out[file] = entry;
        }
        return out;
    }();
    return lines;
}

// The file the game opens for a name as the game writes it, found as the game finds it.
std::filesystem::path GameFile(const std::string& gameName) {
    const PathResult path = ResolveGamePath(VT_DATA_DIR, gameName);
    return path ? path.path() : std::filesystem::path();
}

struct Loudness {
    double peak = 0, rms = 0;  // fractions of full scale
};
Loudness Measure(const std::int16_t* values, std::size_t count) {
    Loudness out;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = values[i] / 32768.0;
        out.peak = std::max(out.peak, std::abs(v));
        sum += v * v;
    }
    out.rms = count ? std::sqrt(sum / double(count)) : 0.0;
    return out;
}

std::string Numbered(const char* format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// The files the sound code asks for, in its own spelling, and their names in the manifest.
std::vector<std::pair<std::string, std::string>> NumberedSounds() {
    std::vector<std::pair<std::string, std::string>> out;
    for (int n = 1; n <= 63; ++n) out.emplace_back(Numbered("SOUNDS\\UI\\%03d.WAV", n), Numbered("SOUNDS/UI/%03d.WAV", n));
    for (int n = 1; n <= 127; ++n)
        out.emplace_back(Numbered("SOUNDS\\Military\\%03d.WAV", n), Numbered("SOUNDS/Military/%03d.WAV", n));
    return out;
}

TEST(DemoContent, EveryNumberedSoundLoadsThroughTheWaveReaderAndIsHeard) {
    for (const auto& [gameName, listed] : NumberedSounds()) {
        SCOPED_TRACE(gameName);
        const auto entry = Manifest().find(listed);
        ASSERT_NE(entry, Manifest().end()) << "not made by the content tool";
        const std::filesystem::path file = GameFile(gameName);
        ASSERT_FALSE(file.empty());
        WaveFile wave;
        ASSERT_EQ(wave.Open(file), kResultOk);
        const WaveFormat& format = *wave.Format();
        EXPECT_EQ(format.formatTag, WaveFormat::kPcm);
        EXPECT_EQ(format.samplesPerSecond, std::uint32_t(kMixRate));
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.channels, entry->second.first);
        std::vector<std::uint8_t> data(wave.DataSize());
        std::uint32_t count = 0;
        ASSERT_EQ(wave.ReadData(data.size(), data.data(), count), kResultOk);
        ASSERT_EQ(count, data.size());
        const auto sample = ConvertWaveData(format, data.data(), data.size());
        ASSERT_NE(sample, nullptr);
        // The length the description gives, at the mix rate; short, as effects must be.
        EXPECT_EQ(sample->FrameCount(), entry->second.second);
        EXPECT_LE(sample->FrameCount(), std::size_t(kMixRate) * 2);
        const Loudness heard = Measure(sample->frames.data(), sample->frames.size());
        EXPECT_GE(heard.peak, kPeakFloor);
        EXPECT_GE(heard.rms, kRmsFloor);
    }
}

// The first musictrack byte of every region record of the demo scenario.
std::set<int> DemoMusicTracks() {
    std::ifstream in(GameFile("SCENARIO\\VESKAR\\Solvane.Scenario"));
    std::set<int> tracks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        int track = -1;
        if (fields >> key >> track && key == "musictrack") tracks.insert(track);
    }
    return tracks;
}

TEST(DemoContent, EveryRegionsMusicAndTheMenuMusicLoopThroughTheMusicStream) {
    std::set<int> tracks = DemoMusicTracks();
    EXPECT_EQ(tracks.size(), 6u);  // every demo region has a track of its own
    tracks.insert(0);              // and a region without one plays track 00
    std::vector<std::string> music = {"Sounds\\Intro.MP3", "Sounds\\MENU.MP3"};
    for (int track : tracks) music.push_back(Numbered("Sounds\\Music\\%02d.mp3", track));
    for (const std::string& name : music) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = GameFile(name);
        ASSERT_FALSE(file.empty());
        const auto listed = Manifest().find(std::filesystem::relative(file, VT_DATA_DIR).generic_string());
        ASSERT_NE(listed, Manifest().end());
        EXPECT_EQ(listed->second.kind, "music");
        const std::size_t loop = listed->second.second;
        auto stream = OpenMp3Stream(file);
        ASSERT_NE(stream, nullptr);
        // Two and a half times round: the stream starts again at its end and is heard each time.
        std::vector<std::int16_t> frames(loop * 5);
        ASSERT_EQ(stream->Read(frames.data(), frames.size() / 2), frames.size() / 2);
        for (std::size_t part = 0; part < 5; ++part) {
            const Loudness heard = Measure(frames.data() + part * loop, loop);
            EXPECT_GE(heard.peak, kPeakFloor) << "half loop " << part;
            EXPECT_GE(heard.rms, kRmsFloor) << "half loop " << part;
        }
    }
}

TEST(DemoContent, PicturesLoadThroughTheTextureLoaderAtTheirSizes) {
    ScopedDataRoot root(VT_DATA_DIR);
    std::size_t pictures = 0;
    for (const auto& [file, entry] : Manifest()) {
        if (entry.kind != "image") continue;
        SCOPED_TRACE(file);
        ++pictures;
        std::unique_ptr<Surface> surface;
        ASSERT_EQ(TheDisplay().LoadSurfaceFromFile(surface, file.c_str(), kFormatA8R8G8B8), kResultOk);
        EXPECT_EQ(surface->image.width, entry.first);
        EXPECT_EQ(surface->image.height, entry.second);
    }
    EXPECT_EQ(pictures, 10u);
    for (const char* splash : {"GRAPHICS\\PUBSPLASH.PNG", "GRAPHICS\\SPLASH.PNG", "GRAPHICS\\SPLASHBOX.PNG"}) {
        std::uint32_t width = 0, height = 0, format = 0, size = 0;
        ASSERT_EQ(ReadPngHeader(splash, width, height, format, size), kResultOk) << splash;
        EXPECT_EQ(width, 1024u);
        EXPECT_EQ(height, 768u);
    }
}

// The device cursor takes cells 0 to 3 by their top-left corner and cells 4 to 7 by their middle
// (15, 15): each drawing must sit on its hot spot.
TEST(DemoContent, TheCursorSheetsCellsAreDrawnAroundTheirHotSpots) {
    ScopedDataRoot root(VT_DATA_DIR);
    std::unique_ptr<Surface> sheet;
    ASSERT_EQ(TheDisplay().LoadSurfaceFromFile(sheet, "GRAPHICS\\CURSORS.PNG", kFormatA8R8G8B8), kResultOk);
    ASSERT_EQ(sheet->image.width, 256u);
    ASSERT_EQ(sheet->image.height, 32u);
    for (std::uint32_t cell = 0; cell < 8; ++cell) {
        SCOPED_TRACE(cell);
        double weight = 0, sumX = 0, sumY = 0;
        std::uint32_t left = 32, top = 32;
        for (std::uint32_t y = 0; y < 32; ++y) {
            for (std::uint32_t x = 0; x < 32; ++x) {
                const double alpha = sheet->image.PixelAt(cell * 32 + x, y)[3];
                if (alpha == 0) continue;
                weight += alpha;
                sumX += alpha * (x + 0.5);
                sumY += alpha * (y + 0.5);
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
        ASSERT_GT(weight, 0.0) << "an empty cell";
        if (cell < 4) {
            // A pointer: its tip is the cell's corner pixel, drawn.
            EXPECT_EQ(left, 0u);
            EXPECT_EQ(top, 0u);
            EXPECT_GT(sheet->image.PixelAt(cell * 32, 0)[3], 0);
        } else {
            // A mark centred on pixel (15, 15).
            EXPECT_NEAR(sumX / weight, 15.5, 1.0);
            EXPECT_NEAR(sumY / weight, 15.5, 1.0);
        }
    }
}

}  // namespace
}  // namespace vt
