// The real program run in a real X server: the test program's Xvfb (started once, stopped at
// the end), a run of `vantorel` or `vantorel-sim` in a fresh folder of its own (its own HOME and
// XDG folders, its own copy of the demo's data, its output kept), the X tools that drive and
// photograph its window, and the comparisons of the pictures.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "support/child_process.h"

namespace vt::test {

// The X display the test program's Xvfb serves (":N"), or "" with XServerError() saying why it
// could not be started.
const std::string& XDisplay();
const std::string& XServerError();

// A rectangle of a picture, right and bottom excluded.
struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// How two pictures of one size differ: the pixels whose colour differs by more than the
// tolerance (the sum over red, green and blue), and the largest difference seen.
struct PictureDifference {
    std::int64_t pixels = 0;
    std::int64_t compared = 0;
    std::int32_t largest = 0;
    std::string Describe() const;
};
inline constexpr std::int32_t kColourTolerance = 24;

// The two pictures (of one size) compared outside the masked rectangles.
PictureDifference Compare(const RgbaImage& a, const RgbaImage& b, const std::vector<PixelRect>& masks = {});
// The pixels of the rectangle whose colour differs (beyond the tolerance) from its commonest
// colour: none in a flat box, the strokes of the letters where a word is drawn on it.
std::int32_t InkPixels(const RgbaImage& image, PixelRect rect);
// The picture cut to the rectangle.
RgbaImage Cut(const RgbaImage& image, PixelRect rect);

// One run's folder: the demo's data copied in (the program may write beside its data), a HOME
// and XDG folders of its own, a folder for its shots, and its output.
class WindowRun {
public:
    WindowRun();
    const std::filesystem::path& Folder() const { return folder_.path(); }
    std::filesystem::path Data() const { return Folder() / "data"; }
    std::filesystem::path Shots() const { return Folder() / "shots"; }
    // The environment of a child of this run: the display, the run's own home folders, no sound
    // device, the leak checker's options for the GL driver.
    std::vector<std::string> Environment() const;

    // A script written into the run's folder; its path.
    std::filesystem::path WriteScript(const std::string& name, const std::string& text) const;

    // `vantorel --data DATA -window` with `more` after it, started in the run's folder.
    std::unique_ptr<ChildProcess> StartGame(const std::vector<std::string>& more) const;
    // The same, run to its end within `limit`.
    ChildResult RunGame(const std::vector<std::string>& more, std::chrono::seconds limit) const;
    // `vantorel --data DATA -window -script SCRIPT -shots SHOTS`.
    ChildResult PlayScript(const std::filesystem::path& script, std::chrono::seconds limit) const;
    // `vantorel-sim --data DATA` with `more` after it.
    ChildResult RunSim(const std::vector<std::string>& more, std::chrono::seconds limit) const;
    // An X tool (xdotool, import, xdpyinfo) on the test's display.
    ChildResult RunTool(const std::vector<std::string>& args, std::chrono::seconds limit) const;

    // A shot the run wrote, loaded (and kept in the build folder for a person to look at, under
    // `keptAs` when given); a missing or unreadable one fails the test.
    RgbaImage Shot(const std::string& name, const std::string& keptAs = "") const;

private:
    TempFolder folder_;
    mutable int children_ = 0;
    std::filesystem::path NextOutput(const std::string& what) const;
};

// The main menu as the runner draws it (vantorel-sim --menu --render), 1024 x 768.
RgbaImage RunnerMainMenu(const WindowRun& run);

}  // namespace vt::test
