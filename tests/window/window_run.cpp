/*
 * Gives the window tests one X server for the whole test program and a folder of its own for each
 * run of the real programs. A global test environment starts the server and leaves either a
 * display name or an error in shared state, which the fixtures check before they run anything. A
 * run copies the game data, writes the settings, then starts the game, the simulator or a tool
 * with an environment pointing at that folder and display. The shots a run leaves are loaded back
 * here, and the picture functions compare them, cut them or count their ink.
 */
#include "window/window_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/settings_store.h"
#include "platform/user_folders.h"
#include "tools/map_pixels.h"

namespace vt::test {

namespace fs = std::filesystem;
using std::chrono::seconds;

namespace {

// Xvfb writes its display number once it listens; a bound on the wait for it.
constexpr seconds kServerStartLimit{30};
constexpr seconds kServerStopLimit{10};

// An empty display means that no server is usable, and after a failed start the error says why.
// The server is declared after the folder, so it is destroyed before the folder it works in.
struct XServerState {
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<ChildProcess> server;
    std::string display;
    std::string error;
};

// Built on the first call, so its use does not depend on the order in which static objects are
// initialised.
XServerState& ServerState() {
    static XServerState state;
    return state;
}

// The first line of `text` made only of digits.
std::string DisplayNumberIn(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    // A line holding any other character is passed over: "Warning 3", then "99", gives "99".
    while (std::getline(lines, line))
        if (!line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return line;
    return "";
}

// The test program's X server: started before its first test, stopped after its last. Xvfb picks
// a free display number itself (-displayfd) and writes it once it accepts clients; one client
// (xdpyinfo) then proves that it answers.
class XServerEnvironment : public ::testing::Environment {
public:
    // No failure here stops the test program: each one stores an error and returns with the
    // display still empty, and the tests then report it.
    void SetUp() override {
        XServerState& state = ServerState();
        state.folder = std::make_unique<TempFolder>();
        const fs::path output = state.folder->path() / "xvfb.txt";
        // The 1 after -displayfd is standard output, so the display number lands in the output
        // that the loop below reads.
        state.server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                     "tcp"},
            EnvironmentWith({}), state.folder->path(), output);
        if (!state.server->Started()) {
            state.error = "Xvfb could not be started (scripts/install-deps.sh test installs it)";
            return;
        }
        const auto until = std::chrono::steady_clock::now() + kServerStartLimit;
        std::string number;
        // Ends at the first number, when the server exits or when the time is up; the steady clock
        // keeps the limit true if the system time changes.
        while (number.empty() && state.server->Running() && std::chrono::steady_clock::now() < until) {
            number = DisplayNumberIn(state.server->Output());
            if (number.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The number may have been written between the last read and the end of the loop, so the
        // output is read once more.
        if (number.empty()) number = DisplayNumberIn(state.server->Output());
        if (number.empty()) {
            state.error = state.server->Stop(kServerStopLimit).Describe("Xvfb gave no display number");
            return;
        }
        const ChildResult answer = RunChild({"/usr/bin/xdpyinfo", "-display", ":" + number},
                                            EnvironmentWith({}), state.folder->path(),
                                            state.folder->path() / "xdpyinfo.txt", kServerStartLimit);
        if (answer.exitCode != 0) {
            state.error = answer.Describe("xdpyinfo on :" + number) + "\n" +
                          state.server->Stop(kServerStopLimit).Describe("Xvfb");
            return;
        }
        // Set last, after a client has had its answer, because a display that is not empty tells
        // the tests they may start.
        state.display = ":" + number;
    }
    void TearDown() override {
        XServerState& state = ServerState();
        // The server stops before its folder goes, since that is its working directory and holds
        // its output. After a failed start there may be no server to stop.
        if (state.server) state.server->Stop(kServerStopLimit);
        state.server.reset();
        state.folder.reset();
        state.display.clear();
    }
};

// The initialiser registers the environment before main runs, and GoogleTest then owns and deletes
// it. The pointer itself is not needed afterwards.
[[maybe_unused]] ::testing::Environment* const g_xServer = ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

// The sum of the three channel differences, from 0 to 765; alpha is left out. The bytes are
// widened to int, so a negative difference does not wrap.
std::int32_t ColourDistance(const std::uint8_t* p, const std::uint8_t* q) {
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

// Right and bottom are exclusive, as in the pixel loops.
bool Inside(const PixelRect& r, std::int32_t x, std::int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Each far edge is clamped against the near edge already clamped, so a size is never negative. In
// a picture 100 wide, left 120 and right 150 both become 100, which is an empty rectangle.
PixelRect Clamped(const RgbaImage& image, PixelRect r) {
    r.left = std::clamp(r.left, 0, std::int32_t(image.width));
    r.right = std::clamp(r.right, r.left, std::int32_t(image.width));
    r.top = std::clamp(r.top, 0, std::int32_t(image.height));
    r.bottom = std::clamp(r.bottom, r.top, std::int32_t(image.height));
    return r;
}

// The program of the build, or the one of the same name in VT_WINDOW_BINARIES (a build's bin
// folder, for example the release build's) when that is set.
std::string Program(const char* built) {
    const char* folder = std::getenv("VT_WINDOW_BINARIES");
    // An empty value counts as unset.
    if (folder == nullptr || folder[0] == '\0') return built;
    return (fs::path(folder) / fs::path(built).filename()).string();
}

}  // namespace

const std::string& XDisplay() { return ServerState().display; }
const std::string& XServerError() { return ServerState().error; }

std::string PictureDifference::Describe() const {
    std::ostringstream text;
    text << pixels << " of " << compared << " pixels differ by more than " << kColourTolerance
         << " (largest difference " << largest << ")";
    return text.str();
}

PictureDifference Compare(const RgbaImage& a, const RgbaImage& b, const std::vector<PixelRect>& masks) {
    PictureDifference d;
    if (a.width != b.width || a.height != b.height) {
        // Pictures of different sizes count as wholly different: 10x10 against 10x20 gives 201 of
        // 201 pixels. The extra one keeps the count above zero even when both areas are zero; 765
        // is three channels of 255.
        d.pixels = d.compared = std::int64_t(std::max(a.width * a.height, b.width * b.height)) + 1;
        d.largest = 765;
        return d;
    }
    for (std::int32_t y = 0; y < std::int32_t(a.height); ++y)
        for (std::int32_t x = 0; x < std::int32_t(a.width); ++x) {
            // A masked pixel is left out of the compared total too, not just out of the
            // differences.
            if (std::any_of(masks.begin(), masks.end(), [&](const PixelRect& m) { return Inside(m, x, y); })) continue;
            const std::int32_t distance = ColourDistance(a.PixelAt(std::uint32_t(x), std::uint32_t(y)),
                                                         b.PixelAt(std::uint32_t(x), std::uint32_t(y)));
            ++d.compared;
            d.pixels += distance > kColourTolerance;
            // The largest distance is kept even when it is within the tolerance, so the
            // description shows how near a passing comparison came.
            d.largest = std::max(d.largest, distance);
        }
    return d;
}

// Takes the commonest colour of the rectangle as its background and counts the pixels that stand
// out from it, so callers need not know the panel's colour. A rectangle of one plain colour gives
// 0.
std::int32_t InkPixels(const RgbaImage& image, PixelRect rect) {
    rect = Clamped(image, rect);
    std::map<std::uint32_t, std::int32_t> counts;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y)
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* p = image.PixelAt(std::uint32_t(x), std::uint32_t(y));
            // Packs the colour into one key: 122, 81, 17 becomes 0x7A5111.
            ++counts[std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]];
        }
    // An empty rectangle has no commonest colour, and the search below would dereference the end
    // of the map.
    if (counts.empty()) return 0;
    // When two colours are equally common, the one with the lower key wins, because the map is
    // ordered and the first maximum is taken.
    const std::uint32_t common =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const std::uint8_t background[3] = {std::uint8_t(common >> 16), std::uint8_t(common >> 8), std::uint8_t(common)};
    std::int32_t ink = 0;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y)
        for (std::int32_t x = rect.left; x < rect.right; ++x)
            ink += ColourDistance(image.PixelAt(std::uint32_t(x), std::uint32_t(y)), background) > kColourTolerance;
    return ink;
}

RgbaImage Cut(const RgbaImage& image, PixelRect rect) {
    rect = Clamped(image, rect);
    RgbaImage cut;
    cut.width = std::uint32_t(rect.right - rect.left);
    cut.height = std::uint32_t(rect.bottom - rect.top);
    for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* row = image.PixelAt(std::uint32_t(rect.left), std::uint32_t(y));
        // Copies one row of the cut at four bytes a pixel, which leaves the rows packed with no
        // gap between them.
        cut.pixels.insert(cut.pixels.end(), row, row + std::size_t(cut.width) * 4);
    }
    return cut;
}

WindowRun::WindowRun() {
    std::error_code error;
    // The children work on this copy and not on the source data. With the error code, a failed
    // copy becomes a test failure instead of an exception.
    fs::copy(VT_DATA_DIR, Data(), fs::copy_options::recursive, error);
    EXPECT_FALSE(error) << "copying " << VT_DATA_DIR << ": " << error.message();
    for (const char* sub : {"home/.local/share", "home/.config", "shots"})
        fs::create_directories(Folder() / sub);
    // A game hosted in a script listens on any free port: the fixed port of the settings may be
    // taken by another test running beside it, or by anything else on the machine.
    const fs::path settings = Folder() / "home/.config" / kProductFolderName / kUserSettingsFileName;
    // The stream below does not create folders, so the settings' own folder has to exist first.
    fs::create_directories(settings.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // child starts.
    std::ofstream(settings) << "\"Session Port\" = number:0\n";
}

std::vector<std::string> WindowRun::Environment() const {
    const fs::path home = Folder() / "home";
    // The home and XDG folders lie inside the run's folder, so a child finds the settings written
    // by the constructor and not those of the user running the tests. The dummy audio driver needs
    // no sound device.
    return EnvironmentWith({
        "DISPLAY=" + XDisplay(),
        "HOME=" + home.string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "-XDG_RUNTIME_DIR",
        "-WAYLAND_DISPLAY",
        "-SDL_VIDEODRIVER",
        "SDL_AUDIODRIVER=dummy",
        // The GL driver's thread-local blocks outlive its libraries (see tests/support/sanitizer_options.cpp);
        // the system libraries' own leaks are listed beside the tests.
        "LSAN_OPTIONS=intercept_tls_get_addr=0:suppressions=" +
            (fs::path(VT_FIXTURES_DIR).parent_path() / "window" / "lsan_suppressions.txt").string(),
    });
}

fs::path WindowRun::WriteScript(const std::string& name, const std::string& text) const {
    return folder_.Write(name, text);
}

fs::path WindowRun::NextOutput(const std::string& what) const {
    // The counter gives each child of a run its own output file, "1-vantorel.txt" first, so a
    // later child does not overwrite an earlier one's output.
    return Folder() / (std::to_string(++children_) + "-" + what + ".txt");
}

std::unique_ptr<ChildProcess> WindowRun::StartGame(const std::vector<std::string>& more) const {
    std::vector<std::string> args = {Program(VT_GAME_BINARY), "--data", Data().string(), "-window"};
    args.insert(args.end(), more.begin(), more.end());
    return std::make_unique<ChildProcess>(args, Environment(), Folder(), NextOutput("vantorel"));
}

ChildResult WindowRun::RunGame(const std::vector<std::string>& more, seconds limit) const {
    const std::unique_ptr<ChildProcess> game = StartGame(more);
    // The exit code of -1 makes a failed start fail the same check for zero as a failed run.
    if (!game->Started()) return ChildResult{-1, false, "could not start " + Program(VT_GAME_BINARY)};
    return game->Wait(limit);
}

ChildResult WindowRun::PlayScript(const fs::path& script, seconds limit) const {
    // The script's pictures and texts go to the folder from which the shots and shown texts are
    // read back.
    return RunGame({"-script", script.string(), "-shots", Shots().string()}, limit);
}

ChildResult WindowRun::RunSim(const std::vector<std::string>& more, seconds limit) const {
    std::vector<std::string> args = {Program(VT_SIM_BINARY), "--data", Data().string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunChild(args, Environment(), Folder(), NextOutput("vantorel-sim"), limit);
}

ChildResult WindowRun::RunTool(const std::vector<std::string>& args, seconds limit) const {
    // The arguments must hold at least the program, whose file name also names the output.
    return RunChild(args, Environment(), Folder(), NextOutput(fs::path(args.front()).filename().string()), limit);
}

RgbaImage WindowRun::Shot(const std::string& name, const std::string& keptAs) const {
    const fs::path file = Shots() / name;
    RgbaImage image;
    std::string error;
    // A picture that cannot be loaded fails the test here, but the image is still returned.
    EXPECT_TRUE(LoadPngFile(file, image, &error)) << file.string() << ": " << error;
    // Kept in the build folder under a name of the window tests' own.
    const fs::path named = Folder() / ("window-" + (keptAs.empty() ? name : keptAs));
    std::error_code ignored;
    // Tests may read the same shot more than once, so an older copy is overwritten. A failed copy
    // is ignored because the checks use the image loaded above.
    if (fs::copy_file(file, named, fs::copy_options::overwrite_existing, ignored)) sim_tool::KeepInBuildFolder(named);
    return image;
}

RgbaImage RunnerMainMenu(const WindowRun& run) {
    const ChildResult sim =
        run.RunSim({"--menu", "--render", (run.Shots() / "runner-menu.png").string()}, seconds(120));
    EXPECT_EQ(sim.exitCode, 0) << sim.Describe("vantorel-sim --menu --render");
    return run.Shot("runner-menu.png");
}

}  // namespace vt::test
