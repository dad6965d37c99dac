// The demo's pictures and sounds, read through the game's own readers: every numbered interface and
// military sound, every region's music, the splash pictures and the cursor sheet. The content tool
// (tools/content/) lists what it made in its manifest, which gives the sizes and lengths here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display_device.h"
#include "platform/image_file.h"
#include "platform/mp3_stream.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/sound_mixer.h"
#include "platform/wave_file.h"
#include "platform/x_file.h"
#include "shell/display.h"
#include "shell/mesh.h"
#include "shell/texture.h"
#include "support/fake_display.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/text_reader.h"
#include "world/world.h"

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

// A file of a numbered series: the format's number (and its letter, where it has one).
std::string Numbered(const char* format, int number, char letter = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, number, letter);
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

// The picture of a file of the data folder as the game decodes it (PNG, JPEG or DDS).
RgbaImage Picture(const std::string& gameName) {
    RgbaImage image;
    std::string error;
    const std::filesystem::path file = GameFile(gameName);
    EXPECT_FALSE(file.empty()) << gameName;
    EXPECT_TRUE(LoadImageFile(file, image, &error)) << gameName << ": " << error;
    return image;
}

std::uint8_t AlphaAt(const RgbaImage& image, double x, double y) {
    return image.PixelAt(std::uint32_t(x), std::uint32_t(y))[3];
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
    EXPECT_EQ(pictures, 89u);  // with the map sheets, the in-game splash pictures, skin pages 0 and 5, the flag
                               // sheets, the image map's picture, the two fonts, the unit sheet, the hex
                               // alpha mask, cabinet, avatar, the two backdrops, the 45 portraits and the
                               // lost election's picture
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


// ---- The map art ----

// The display of the map layers on a fake device: textures and meshes load as the map loads them.
class MapArtTest : public ::testing::Test {
protected:
    ScopedDataRoot root_{VT_DATA_DIR};
    test::FakeDisplayScope display_;
};

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string GameName(const std::string& listed) {
    std::string name = listed;
    for (char& c : name) c = c == '/' ? '\\' : c;
    return name;
}

TEST_F(MapArtTest, EveryTextureAndMeshLoadsThroughTheGameReadersAndNamesTexturesThatExist) {
    std::size_t textures = 0, meshes = 0;
    for (const auto& [file, entry] : Manifest()) {
        SCOPED_TRACE(file);
        if (entry.kind == "texture") {
            ++textures;
            const RgbaImage image = Picture(GameName(file));
            EXPECT_EQ(image.width, entry.first);
            EXPECT_EQ(image.height, entry.second);
            Texture texture(GameName(file).c_str(), 0, 1.0f, 0);
            EXPECT_TRUE(texture.Has(Texture::TEX_LOADED));
        } else if (entry.kind == "mesh") {
            ++meshes;
            XModel model;
            std::string error;
            ASSERT_TRUE(ParseXModel(ReadText(GameFile(GameName(file))), model, &error)) << error;
            EXPECT_EQ(model.vertices.size(), entry.first);
            EXPECT_EQ(model.indices.size(), entry.second * 3);
            for (const XModel::Material& material : model.materials) {
                if (material.textureFile.empty()) continue;
                const std::string path = MeshTexturePath(material.textureFile);
                ASSERT_FALSE(path.empty()) << material.textureFile;
                EXPECT_FALSE(GameFile(path).empty()) << path;
            }
            Mesh mesh;
            EXPECT_EQ(mesh.Load(GameName(file).c_str()), kResultOk);
            EXPECT_EQ(mesh.materialCount, model.materials.size());
        }
    }
    EXPECT_GE(textures, 30u);
    EXPECT_GE(meshes, 3u);
}

// The block writer keeps flat colours and hard alpha edges: sampled pixels decode to what the
// description drew (within the 5-6-5 steps of the colour ends).
TEST(DemoContent, BlockCompressedTexturesDecodeToTheirDrawnColours) {
    struct Sample {
        const char* file;
        std::uint32_t x, y;
        std::uint8_t rgba[4];
    };
    const Sample samples[] = {
        {"GRAPHICS\\MESHES\\TER001.DDS", 1, 1, {0x1F, 0x4E, 0x79, 255}},   // DXT1, open sea ground
        {"GRAPHICS\\MESHES\\TER019.DDS", 32, 60, {0x8A, 0x85, 0x80, 255}}, // DXT1, mountain ground
        {"GRAPHICS\\MESHES\\HexMask.dds", 32, 32, {255, 255, 255, 255}},
        {"GRAPHICS\\MESHES\\HexMask.dds", 1, 1, {0, 0, 0, 0}},
        {"GRAPHICS\\MESHES\\HexMask.dds", 62, 62, {0, 0, 0, 0}},
        {"GRAPHICS\\MESHES\\StarRel.dds", 32, 33, {255, 255, 255, 255}},
        {"GRAPHICS\\MESHES\\Road0.DDS", 32, 32, {0xD8, 0xC8, 0xA0, 255}},
        {"GRAPHICS\\MESHES\\Road0.DDS", 32, 2, {0, 0, 0, 0}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::string(s.file) + " " + std::to_string(s.x) + "," + std::to_string(s.y));
        const RgbaImage image = Picture(s.file);
        ASSERT_GT(image.width, s.x);
        const std::uint8_t* p = image.PixelAt(s.x, s.y);
        EXPECT_EQ(p[3], s.rgba[3]);
        if (s.rgba[3] == 0) continue;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], s.rgba[k], 8) << "channel " << k;
    }
}

// Road and rail pieces: the ends each texture draws, turned by the yaw of the piece tables, land
// on the two hex sides the table entry stands for (and a stub at rotation d on side d).
TEST(DemoContent, RoadAndRailPiecesTurnOntoTheSidesOfTheirLinks) {
    constexpr double kPi = 3.14159265358979323846;
    // Side d of the map's hex, in degrees counter-clockwise from east with north up.
    const int sideAngle[6] = {150, 90, 30, 210, 270, 330};
    const int yaw[6] = {30, 90, 150, -30, -90, -150};  // the angle table, in degrees
    const int pairTable[6][6] = {{0, 0, 1, 4, 3, 2}, {0, 1, 5, 8, 7, 6},     {1, 5, 2, 11, 10, 9},
                                 {4, 8, 11, 3, 14, 13}, {3, 7, 10, 14, 4, 12}, {2, 6, 9, 13, 12, 5}};
    const int pieceKind[15] = {2, 1, 0, 1, 2, 2, 1, 0, 1, 2, 1, 0, 2, 1, 2};
    const int pieceRotation[15] = {0, 0, 0, 4, 3, 1, 1, 1, 3, 2, 2, 2, 5, 5, 4};
    const auto normal = [](int a) { return ((a % 360) + 360) % 360; };
    for (const char* set : {"Road", "Rail"}) {
        std::set<int> ends[4];  // the texture's drawn ends, as angles in the texture
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(std::string(set) + std::to_string(kind));
            const RgbaImage image = Picture("GRAPHICS\\MESHES\\" + std::string(set) + std::to_string(kind) + ".DDS");
            ASSERT_EQ(image.width, 64u);
            for (int a = 0; a < 360; a += 60) {
                // Just inside the middle of the side at angle a (the hex's corners point north and south).
                const double r = 0.8 * 32 * std::cos(kPi / 6);
                if (AlphaAt(image, 32 + r * std::cos(a * kPi / 180), 32 - r * std::sin(a * kPi / 180)) > 0) ends[kind].insert(a);
            }
            EXPECT_EQ(ends[kind].size(), kind == 3 ? 1u : 2u);
        }
        for (int d = 0; d < 6; ++d) {
            ASSERT_EQ(ends[3].size(), 1u);
            EXPECT_EQ(normal(*ends[3].begin() - yaw[d]), sideAngle[d]) << "stub at rotation " << d;
        }
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                if (a == b) continue;
                const int piece = pairTable[b][a];
                std::set<int> landed;
                for (int end : ends[pieceKind[piece]]) landed.insert(normal(end - yaw[pieceRotation[piece]]));
                EXPECT_EQ(landed, (std::set<int>{sideAngle[a], sideAngle[b]})) << set << " sides " << a << ", " << b;
            }
        }
    }
}

struct Rect {
    std::uint32_t left, top, right, bottom;
    bool Holds(std::uint32_t x, std::uint32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Whether the 64-pixel cell at (left, top) draws at the middle of side d (0 north-west, 1 north,
// 2 north-east, 3 south-west, 4 south, 5 south-east) of its hex (borders: on the side itself) or
// just inside it (path pieces, which end there); `units` is the quad's size (30 for sprites, 32
// for borders, whose hex is centred in the cell).
bool DrawsSide(const RgbaImage& sheet, std::uint32_t left, std::uint32_t top, int d, double units, bool mirrorX = false,
               bool mirrorY = false) {
    const double mx[6] = {-0.75, 0, 0.75, -0.75, 0, 0.75}, my[6] = {-0.5, -1, -0.5, 0.5, 1, 0.5};
    const double k = 64.0 / units, inside = units == 32 ? 1.0 : 0.9;
    double x = 32 + inside * mx[d] * 12 * k, y = 32 + inside * my[d] * 11 * k;
    if (mirrorX) x = 64 - x;
    if (mirrorY) y = 64 - y;
    return AlphaAt(sheet, left + x, top + y) > 0;
}

TEST(DemoContent, TheMapSheetHoldsItsMarkersBordersAndPathPiecesInTheirCellsOnly) {
    const RgbaImage sheet = Picture("GRAPHICS\\UGBITS0.PNG");
    ASSERT_GE(sheet.width, 1024u);
    ASSERT_GE(sheet.height, 1024u);
    std::vector<Rect> cells;
    const auto cell = [&](std::uint32_t left, std::uint32_t top) {
        cells.push_back({left, top, left + 64, top + 64});
        return cells.back();
    };
    // The named markers: the selected hex, the grid outline, the Hotspot and the unit pointer.
    for (const Rect& r : {cell(576, 640), cell(640, 640), cell(768, 640), cell(832, 640)}) {
        bool drawn = false;
        for (std::uint32_t y = r.top; y < r.bottom && !drawn; ++y) {
            for (std::uint32_t x = r.left; x < r.right && !drawn; ++x) drawn = sheet.PixelAt(x, y)[3] > 0;
        }
        EXPECT_TRUE(drawn) << r.left << "," << r.top;
    }
    // Region borders: the table's mask, cell and mirroring; the mirrored cell shows the mask's edges.
    const char* table =
        "1:0 2:1 3:2 4:0X 5:10 6:2X 7:4 8:0Y 9:3 10:19 11:5 12:11X 13:13 14:12X 15:6 16:1Y 17:19Y 18:16 19:17 "
        "20:19XY 21:20Y 22:17X 23:14 24:2Y 25:5Y 26:17Y 27:7 28:12Y 29:15Y 30:21 31:8 32:0XY 33:11 34:19X 35:12 "
        "36:3X 37:13X 38:5X 39:6X 40:10Y 41:13Y 42:20 43:15 44:13XY 45:22Y 46:15X 47:9 48:2XY 49:12XY 50:17XY "
        "51:21X 52:5XY 53:15XY 54:7X 55:8X 56:4Y 57:6Y 58:14Y 59:8Y 60:6XY 61:9Y 62:8XY 63:18";
    std::istringstream entries(table);
    std::string entry;
    int masks = 0;
    while (entries >> entry) {
        ++masks;
        int mask = 0, c = 0;
        char flags[4] = {};
        std::sscanf(entry.c_str(), "%d:%d%3s", &mask, &c, flags);
        const bool x = std::strchr(flags, 'X') != nullptr, y = std::strchr(flags, 'Y') != nullptr;
        const std::uint32_t left = (c % 16) * 64, top = c < 16 ? 512 : 576;
        for (int d = 0; d < 6; ++d) {
            EXPECT_EQ(DrawsSide(sheet, left, top, d, 32, x, y), (mask & (1 << d)) != 0)
                << "mask " << mask << " side " << d;
        }
    }
    EXPECT_EQ(masks, 63);
    for (std::uint32_t c = 0; c < 23; ++c) cell((c % 16) * 64, c < 16 ? 512 : 576);
    // Path pieces: stubs to side d in the first row, the turn table's pairs in the second.
    const int turn[6][6] = {{-1, 0, 1, 4, 3, 2}, {0, -1, 5, 8, 7, 6}, {1, 5, -1, 11, 10, 9},
                            {4, 8, 11, -1, 14, 13}, {3, 7, 10, 14, -1, 12}, {2, 6, 9, 13, 12, -1}};
    for (std::uint32_t top : {768u, 896u, 640u}) {
        SCOPED_TRACE(top);
        for (int d = 0; d < 6; ++d) {
            const Rect r = cell(d * 64, top);
            for (int e = 0; e < 6; ++e) EXPECT_EQ(DrawsSide(sheet, r.left, r.top, e, 30), e == d) << "stub " << d;
        }
        for (int a = 0; a < 6; ++a) {
            for (int b = a + 1; b < 6; ++b) {
                const Rect r = cell(turn[a][b] * 64, top + 64);
                for (int e = 0; e < 6; ++e) EXPECT_EQ(DrawsSide(sheet, r.left, r.top, e, 30), e == a || e == b) << a << "-" << b;
            }
        }
    }
    // Nothing is drawn outside those cells.
    for (std::uint32_t y = 0; y < sheet.height; ++y) {
        for (std::uint32_t x = 0; x < sheet.width; ++x) {
            if (sheet.PixelAt(x, y)[3] == 0) continue;
            const bool inside = std::any_of(cells.begin(), cells.end(), [&](const Rect& r) { return r.Holds(x, y); });
            ASSERT_TRUE(inside) << "drawn at " << x << "," << y;
        }
    }
}

// The rows of a section of the demo's world file or, for the unit models, of its data set (a game
// image keeps no models: they are read again with the data set), each split into its values
// (quotes removed).
std::vector<std::vector<std::string>> DemoRows(const std::string& section) {
    std::ifstream in(GameFile(section == "PICNUMS" ? "INI\\Solvane.INI" : "INI\\SolvaneWorld.INI"));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("&&", 0) == 0) {
            inside = line == "&&" + section;
            continue;
        }
        if (!inside || line.empty() || line[0] == '#' || line.rfind("//", 0) == 0) continue;
        std::vector<std::string> values(1);
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                values.emplace_back();
            } else if (c != ' ' || quoted) {
                values.back() += c;
            }
        }
        rows.push_back(values);
    }
    return rows;
}

// The atlas cell of every TERRAIN row of the demo data (columns 37 to 40: left, top, width, height).
std::vector<Rect> DemoTerrainCells() {
    std::vector<Rect> cells;
    for (const auto& row : DemoRows("TERRAIN")) {
        if (row.size() < 40) continue;
        const auto at = [&](int n) { return std::uint32_t(std::stoul(row[n - 1])); };
        cells.push_back({at(37), at(38), at(37) + at(39), at(38) + at(40)});
    }
    return cells;
}

// The value of a key in each region section (&&CVP n, n > 0) of the demo scenario, by region id.
std::map<int, std::string> DemoRegionValues(const std::string& key) {
    std::ifstream in(GameFile("SCENARIO\\VESKAR\\Solvane.Scenario"));
    std::map<int, std::string> out;
    std::string line;
    int region = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("&&", 0) == 0) {
            region = line.rfind("&&CVP ", 0) == 0 ? std::atoi(line.c_str() + 6) : 0;
        } else if (region > 0 && line.rfind(key + "\t", 0) == 0) {
            std::string value = line.substr(key.size() + 1);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            out[region] = value;
        }
    }
    return out;
}

XModel ModelMesh(int mesh) {
    XModel model;
    EXPECT_TRUE(ParseXModel(ReadText(GameFile(Numbered("GRAPHICS\\MESHES\\UNIT%03d.x", mesh))), model)) << mesh;
    return model;
}

// The number of subsets (a material each) of model mesh n.
std::size_t ModelSubsets(int mesh) { return ModelMesh(mesh).materials.size(); }

// The ground box {x0, z0, x1, z1} of a subset of model mesh n (15: all of them), grown by `box`:
// model files stand upright, y up and z north.
void GrowBySubset(int mesh, int subset, double box[4]) {
    const XModel model = ModelMesh(mesh);
    for (std::size_t t = 0; t < model.triangleMaterials.size(); ++t) {
        if (subset != 15 && model.triangleMaterials[t] != std::uint32_t(subset)) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            const XModel::Vertex& v = model.vertices[model.indices[t * 3 + c]];
            box[0] = std::min(box[0], double(v.x));
            box[1] = std::min(box[1], double(v.z));
            box[2] = std::max(box[2], double(v.x));
            box[3] = std::max(box[3], double(v.z));
        }
    }
}

// Every file a demo picture, class or terrain row names is there: the models' meshes (both of a
// picture of two), the subsets its parts draw, their textures and the skins of every demo
// region's letter (the first letter of its worldavail), and the terrain looks' decals and objects.
TEST(DemoContent, EveryFileTheDemoPicturesClassesAndTerrainLooksNameExists) {
    std::set<char> letters;
    for (const auto& [region, avail] : DemoRegionValues("worldavail")) {
        ASSERT_FALSE(avail.empty()) << region;
        letters.insert(avail[0]);
    }
    EXPECT_EQ(letters.size(), 6u) << "each demo region has its own unit skins";
    std::set<int> pictures;
    int turning = 0, secondMesh = 0, tiltedOnly = 0;
    for (const auto& row : DemoRows("PICNUMS")) {
        ASSERT_EQ(row.size(), 48u);
        const int picture = std::stoi(row[0]);
        SCOPED_TRACE(picture);
        pictures.insert(picture);
        // Columns: 1-4 subsets; 5-20 flag bits 7, 6, 5, 4 of parts 0-3; 21-24 kinds; 25-40 the
        // second flags; 41, 42 meshes A and B; 43-46 textures; 47 the scale.
        const int meshes[2] = {std::stoi(row[41]), std::stoi(row[42])};
        EXPECT_EQ(row[5], "1") << "part 0 is drawn";
        // The parts that turn by the unit's heading turn about the model's middle, so together
        // they stand on it (a turret with its barrel), or they would swing off the model.
        double turns[4] = {1e9, 1e9, -1e9, -1e9};
        for (int part = 0; part < 4; ++part) {
            if (row[5 + part] != "1") continue;
            const bool useB = row[9 + part] == "1";
            const int mesh = meshes[useB ? 1 : 0], subset = std::stoi(row[1 + part]);
            ASSERT_NE(mesh, 0) << "part " << part;
            EXPECT_FALSE(GameFile(Numbered("GRAPHICS\\MESHES\\UNIT%03d.x", mesh)).empty());
            if (subset != 15) {
                EXPECT_LT(std::size_t(subset), ModelSubsets(mesh)) << "part " << part;
            }
            EXPECT_EQ(std::stoi(row[21 + part]), 0) << "a part of the first texture of its pair";
            if (row[13 + part] == "1") {
                ++turning;
                GrowBySubset(mesh, subset, turns);
            }
            secondMesh += useB;
            tiltedOnly += row[37 + part] == "1";
            if (useB) {
                EXPECT_FALSE(row[45].empty()) << "a second-mesh part takes the third texture";
            }
        }
        if (turns[0] <= turns[2]) {
            EXPECT_TRUE(turns[0] < 0 && turns[1] < 0 && turns[2] > 0 && turns[3] > 0)
                << "turning parts from " << turns[0] << "," << turns[1] << " to " << turns[2] << "," << turns[3];
        }
        for (int t = 0; t < 4; ++t) {
            const std::string& name = row[43 + t];
            if (name.empty()) continue;
            // The model loads "-GRAPHICS\MESHES\<name less its extension>.DDS"; none is missing.
            EXPECT_FALSE(GameFile("GRAPHICS\\MESHES\\" + name.substr(0, name.size() - 4) + ".DDS").empty()) << name;
        }
        for (char letter : letters) {
            EXPECT_FALSE(GameFile(Numbered("GRAPHICS\\MESHES\\UNIT%03d%c.DDS", picture, letter)).empty()) << letter;
        }
    }
    EXPECT_GE(turning, 4);
    EXPECT_GE(secondMesh, 2);
    EXPECT_GE(tiltedOnly, 2);
    EXPECT_GE(pictures.size(), 10u);
    std::size_t classes = 0;
    for (const auto& row : DemoRows("UNITS")) {
        ++classes;
        EXPECT_TRUE(pictures.count(std::stoi(row[3]))) << "class " << row[0] << " picture " << row[3];
    }
    EXPECT_EQ(classes, 98u);
    int decals = 0;
    for (const auto& row : DemoRows("TERRAIN")) {
        SCOPED_TRACE(row[0]);
        ASSERT_EQ(row.size(), 40u + 16 * 20);
        for (int group = 0; group < 16; ++group) {
            const int at = 40 + group * 20;  // A decal, alpha, 2 bits, B decal, ... (0-based)
            for (int decal : {std::stoi(row[at]), std::stoi(row[at + 4])}) {
                if (decal == 0) continue;
                ++decals;
                EXPECT_FALSE(GameFile(Numbered("GRAPHICS\\MESHES\\TER%03d.DDS", decal)).empty()) << decal;
            }
            for (int layer : {0, 6}) {
                const int mesh = std::stoi(row[at + 8 + layer]), texture = std::stoi(row[at + 9 + layer]);
                if (mesh) {
                    EXPECT_FALSE(GameFile(Numbered("GRAPHICS\\MESHES\\TER%03d.x", mesh)).empty()) << mesh;
                }
                if (texture) {
                    EXPECT_FALSE(GameFile(Numbered("GRAPHICS\\MESHES\\TER%03d.DDS", texture)).empty()) << texture;
                }
            }
        }
    }
    EXPECT_GE(decals, 19);
}

// The map draws a model eight times its file size, turned upright (y up, z north): every demo
// model stands on the ground, and a land unit (kind scale 1.6 x its picture scale x 30) is no
// wider than its hex.
TEST(DemoContent, UnitModelsStandOnTheGroundAndLandUnitsFitTheirHex) {
    for (const auto& row : DemoRows("PICNUMS")) {
        const int picture = std::stoi(row[0]);
        SCOPED_TRACE(picture);
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (const XModel::Vertex& v : ModelMesh(std::stoi(row[41])).vertices) {
            const float at[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], at[k]);
                high[k] = std::max(high[k], at[k]);
            }
        }
        EXPECT_GE(low[1], 0.0f) << "below the ground";
        EXPECT_GT(high[1], 0.0f) << "flat";
        if (picture <= 3) {
            const float across = std::max(high[0] - low[0], high[2] - low[2]);
            EXPECT_LE(across * 8.0f * 1.6f * std::stof(row[47]) * 30.0f, 24.0f);
        }
    }
}

TEST(DemoContent, EveryDemoTerrainTypesCellOfTheTerrainSheetHoldsATile) {
    const RgbaImage sheet = Picture("GRAPHICS\\TBITS.PNG");
    ASSERT_EQ(sheet.width, 512u);
    ASSERT_EQ(sheet.height, 512u);
    const std::vector<Rect> cells = DemoTerrainCells();
    EXPECT_EQ(cells.size(), 19u);
    for (const Rect& r : cells) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top));
        ASSERT_EQ(r.right - r.left, 32u);
        ASSERT_EQ(r.bottom - r.top, 32u);
        std::set<std::uint32_t> colours;
        for (std::uint32_t y = r.top; y < r.bottom; ++y) {
            for (std::uint32_t x = r.left; x < r.right; ++x) {
                const std::uint8_t* p = sheet.PixelAt(x, y);
                ASSERT_EQ(p[3], 255) << "a hole at " << x << "," << y;
                colours.insert(std::uint32_t(p[0]) << 16 | p[1] << 8 | p[2]);
            }
        }
        EXPECT_GE(colours.size(), 2u) << "a tile without its motif";
    }
    for (std::uint32_t y = 0; y < sheet.height; ++y) {
        for (std::uint32_t x = 0; x < sheet.width; ++x) {
            const bool inside = std::any_of(cells.begin(), cells.end(), [&](const Rect& r) { return r.Holds(x, y); });
            if (!inside) {
                ASSERT_EQ(sheet.PixelAt(x, y)[3], 0) << "drawn outside the tiles at " << x << "," << y;
            }
        }
    }
}

// Effect frames 0 to 31 (64-pixel cells, eight to a row): each drawn, none reaching its cell's edge.
TEST(DemoContent, EveryEffectFrameIsDrawnInsideItsCellAndTheLineTextureHasItsBand) {
    const RgbaImage sheet = Picture("GRAPHICS\\EBITS.PNG");
    ASSERT_GE(sheet.width, 512u);
    ASSERT_GE(sheet.height, 256u);
    for (std::uint32_t frame = 0; frame < 32; ++frame) {
        SCOPED_TRACE(frame);
        const std::uint32_t left = (frame % 8) * 64, top = (frame / 8) * 64;
        bool drawn = false;
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                const std::uint8_t alpha = sheet.PixelAt(left + x, top + y)[3];
                drawn = drawn || alpha > 0;
                if (x == 0 || y == 0 || x == 63 || y == 63) {
                    EXPECT_EQ(alpha, 0) << x << "," << y;
                }
            }
        }
        EXPECT_TRUE(drawn);
    }
    const RgbaImage line = Picture("GRAPHICS\\LINE.PNG");
    ASSERT_GT(line.height, 2u);
    for (std::uint32_t x = 0; x < line.width; ++x) EXPECT_EQ(line.PixelAt(x, line.height / 2)[3], 255);
}

// Flag icon n is frame n mod 160 of sheet n / 160: 30 x 20 pixels, 2 apart, 16 to a row. Every
// frame holds a whole flag and nothing lies between them; each demo region's flag is its own.
TEST(DemoContent, EveryFlagFrameHoldsAFlagAndEachDemoRegionsFlagIsItsOwn) {
    std::vector<RgbaImage> sheets;
    for (int n = 0; n < 10; ++n) sheets.push_back(Picture(Numbered("GRAPHICS\\FLAGBITS%d.PNG", n)));
    const auto frame = [](int icon) {
        const std::uint32_t f = std::uint32_t(icon % 160);
        return Rect{(f % 16) * 32, (f / 16) * 22, (f % 16) * 32 + 30, (f / 16) * 22 + 20};
    };
    const auto pixels = [&](int icon) {
        const RgbaImage& sheet = sheets[std::size_t(icon / 160)];
        const Rect r = frame(icon);
        std::vector<std::uint32_t> out;
        for (std::uint32_t y = r.top; y < r.bottom; ++y) {
            for (std::uint32_t x = r.left; x < r.right; ++x) {
                const std::uint8_t* p = sheet.PixelAt(x, y);
                out.push_back(std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            }
        }
        return out;
    };
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const RgbaImage& sheet = sheets[std::size_t(n)];
        ASSERT_GE(sheet.width, 16u * 32);
        ASSERT_GE(sheet.height, 10u * 22);
        for (std::uint32_t y = 0; y < sheet.height; ++y) {
            for (std::uint32_t x = 0; x < sheet.width; ++x) {
                const bool inFrame = x % 32 < 30 && y % 22 < 20 && y < 220;
                if (inFrame) {
                    ASSERT_EQ(sheet.PixelAt(x, y)[3], 255) << "a hole at " << x << "," << y;
                } else {
                    ASSERT_EQ(sheet.PixelAt(x, y)[3], 0) << "drawn between the frames at " << x << "," << y;
                }
            }
        }
    }
    const std::vector<std::uint32_t> blank = pixels(1599);
    std::set<std::vector<std::uint32_t>> seen;
    const std::map<int, std::string> flags = DemoRegionValues("flagnum");
    EXPECT_EQ(flags.size(), 6u);
    for (const auto& [region, value] : flags) {
        const int icon = std::stoi(value);
        SCOPED_TRACE(region);
        ASSERT_GE(icon, 0);
        ASSERT_LT(icon, 1600);
        const std::vector<std::uint32_t> flag = pixels(icon);
        EXPECT_NE(flag, blank);
        EXPECT_TRUE(seen.insert(flag).second) << "the same flag as another region";
    }
}

// A class's icon is cell p & 0xFF (64 pixels, 16 to a row) of class sheet (p >> 8) + 1 (the
// sheets UGBITS1 to UGBITS4): every demo picture's cell holds its model, clear of the cell's edge.
TEST(DemoContent, EveryDemoPictureHasItsClassIconInsideItsCell) {
    std::map<int, RgbaImage> sheets;
    for (const auto& row : DemoRows("PICNUMS")) {
        const int picture = std::stoi(row[0]);
        SCOPED_TRACE(picture);
        const int number = std::min((picture >> 8) + 1, 4);
        if (!sheets.count(number)) sheets[number] = Picture(Numbered("GRAPHICS\\UGBITS%d.PNG", number));
        const RgbaImage& sheet = sheets[number];
        const std::uint32_t cell = std::uint32_t(picture & 0xFF), left = (cell % 16) * 64, top = (cell / 16) * 64;
        ASSERT_LE(left + 64, sheet.width);
        ASSERT_LE(top + 64, sheet.height);
        int opaque = 0;
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                const std::uint8_t alpha = sheet.PixelAt(left + x, top + y)[3];
                opaque += alpha == 255;
                if (x == 0 || y == 0 || x == 63 || y == 63) {
                    EXPECT_EQ(alpha, 0) << x << "," << y;
                }
            }
        }
        EXPECT_GE(opaque, 200) << "an icon too small to see";
    }
}

// The shell's imagery display, noting what loading the map picture into the imagery surface gave.
class NotingImageryDisplay final : public MapImageryDisplay {
public:
    bool MapBaseHiRes() const override { return Shell().MapBaseHiRes(); }
    std::uint32_t ColourDepth() const override { return Shell().ColourDepth(); }
    void ReleaseImagery() override { Shell().ReleaseImagery(); }
    std::int32_t LoadImagerySurface(const std::filesystem::path& file, ImagerySurfaceFormat format,
                                    std::int32_t* width, std::int32_t* height) override {
        loadedFile = file;
        loadResult = Shell().LoadImagerySurface(file, format, width, height);
        loadedWidth = *width;
        loadedHeight = *height;
        return loadResult;
    }
    void SetImagerySize(std::int32_t width, std::int32_t height) override { Shell().SetImagerySize(width, height); }
    std::int32_t CreateMinimapTexture() override { return Shell().CreateMinimapTexture(); }
    void ReleaseImagerySurface() override { Shell().ReleaseImagerySurface(); }
    void CreateMapWorkTextures() override { Shell().CreateMapWorkTextures(); }

    std::filesystem::path loadedFile;
    std::int32_t loadResult = kResultFail, loadedWidth = 0, loadedHeight = 0;

private:
    static MapImageryDisplay& Shell() { return ShellMapImageryDisplay(); }
};

// The image-map variant of the demo map: the demo's hexes with header flag bit 0 and its own
// imagery, whose map picture loads into the imagery surface. Its picture and tiles are drawn from
// the hexes list the map generator wrote, which must be the map's terrain; the picture and the
// tiles that cover it show the same ground.
TEST_F(MapArtTest, TheImageMapVariantHoldsTheDemoHexesAndItsImageryLoadsAndAgrees) {
    auto plain = std::make_unique<World>();
    SetCurrentWorld(plain.get());
    ASSERT_EQ(plain->ReadMapFile("Solvane", nullptr), 0);
    auto variant = std::make_unique<World>();
    SetCurrentWorld(variant.get());
    ASSERT_EQ(variant->ReadMapFile("SolvaneImage", nullptr), 0);
    const MapHeader& h = variant->mapHeader;
    EXPECT_EQ(h.flags & 1u, 1u);
    EXPECT_FALSE(h.WrapsEastWest());
    EXPECT_STREQ(h.imageryName, "SolvaneImage");
    EXPECT_STREQ(h.dataSetName, plain->mapHeader.dataSetName);
    ASSERT_EQ(variant->HexCount(), plain->HexCount());
    EXPECT_EQ(std::memcmp(variant->hexes, plain->hexes, std::size_t(plain->HexCount()) * sizeof(Hex)), 0);
    // (What the map view makes of the picture, its textures and the minimap, is its own test.)
    NotingImageryDisplay imagery;
    SetMapImageryDisplay(&imagery);
    variant->LoadMapImagery();
    SetMapImageryDisplay(nullptr);
    SetCurrentWorld(nullptr);
    EXPECT_EQ(imagery.loadResult, kResultOk);
    EXPECT_EQ(imagery.loadedFile.filename(), "SolvaneImage.PNG");
    EXPECT_EQ(imagery.loadedWidth, h.width * 18 / 4 + 4);
    EXPECT_EQ(imagery.loadedHeight, h.height * 22 / 4);

    const int width = h.width, height = h.height;
    std::istringstream list(ReadText(std::string(VT_DATA_DIR) + "/../tools/content/imagery/Solvane.hexes"));
    std::string word;
    int listedWidth = 0, listedHeight = 0;
    list >> word >> listedWidth >> listedHeight;
    ASSERT_EQ(word, "hexes");
    ASSERT_EQ(listedWidth, width);
    ASSERT_EQ(listedHeight, height);
    for (int y = 0; y < height; ++y) {
        std::string row;
        list >> row;
        ASSERT_EQ(row.size(), std::size_t(width));
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(std::stoi(row.substr(std::size_t(x), 1), nullptr, 32), plain->hexes[y * width + x].TerrainIndex())
                << "the hexes list is not the map's terrain at " << x << "," << y;
    }

    // 4 world units a picture pixel (the world is 18 x width by 22 x height), 4 pixels of overlap.
    const RgbaImage picture = Picture("GRAPHICS\\Imagery\\SolvaneImage.PNG");
    ASSERT_EQ(picture.width, std::uint32_t(width * 18 / 4 + 4));
    ASSERT_EQ(picture.height, std::uint32_t(height * 22 / 4));
    std::map<std::pair<int, int>, RgbaImage> tiles;
    const int columns = int(picture.width - 4 + 101) / 102, rows = int(picture.height + 101) / 102;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            SCOPED_TRACE(Numbered("W%03d", c) + Numbered("%03d", r));
            RgbaImage& tile = tiles[{c, r}] = Picture(Numbered("GRAPHICS\\Imagery\\W%03d", c) + Numbered("%03d.JPG", r));
            EXPECT_EQ(tile.width, 1024u);
            EXPECT_EQ(tile.height, 1024u);
        }
    }
    // At the middle of every tenth hex the picture and the tiles show the same ground (averages of
    // 3 x 3 pixels and 5 x 5 texels: the speckle differs).
    int compared = 0;
    for (int i = 0; i < width * height; i += 10) {
        const int x = i % width, y = i / width;
        const double wx = 18.0 * x + 12, wy = 22.0 * y + (x % 2 == 0 ? 0 : 11);
        const int tx = int(wx * 2.5), ty = int(wy * 2.5);  // in tenths of a picture pixel
        if (wy < 8 || tx % 1020 < 3 || ty % 1020 < 3) continue;
        double tileSum[3] = {}, pictureSum[3] = {};
        const RgbaImage& tile = tiles.at({tx / 1020, ty / 1020});
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const std::uint8_t* t = tile.PixelAt(std::uint32_t(tx % 1020 + dx), std::uint32_t(ty % 1020 + dy));
                for (int k = 0; k < 3; ++k) tileSum[k] += t[k] / 25.0;
                if (std::abs(dx) > 1 || std::abs(dy) > 1) continue;
                const std::uint8_t* p = picture.PixelAt(std::uint32_t(wx / 4 + dx), std::uint32_t(wy / 4 + dy));
                for (int k = 0; k < 3; ++k) pictureSum[k] += p[k] / 9.0;
            }
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(tileSum[k], pictureSum[k], 24.0) << "hex " << x << "," << y << " channel " << k;
        ++compared;
    }
    EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace vt
