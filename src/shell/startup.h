// The program's spine on the window thread: the entry (WinMain), the start-up sequence in its
// fixed order, the command line, the splash and intro, the choice of front end or map editor,
// the main loop and the shut-down. Apart from `main` so that tests can run it headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class WindowSystem;
class DisplayDevice;

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The settings value that remembers the data folder of the last run.
inline constexpr const char* kDataFolderSetting = "Data Folder";

struct ProgramArguments {
    std::filesystem::path dataFolder;  // as given; empty means the current folder
    bool helpRequested = false;
    // The game's own options, joined into one line (values with blanks in double quotes).
    std::string commandLine;
};

struct ParsedArguments {
    bool ok = false;
    ProgramArguments arguments;
    std::string error;  // why the command line was refused, when !ok
};

// `args` are the words after the program name. "--data DIR" and "--help" are taken out; the rest
// is the game's command line.
ParsedArguments ParseProgramArguments(std::span<const std::string_view> args);

void PrintUsage(std::ostream& out);

// How the program runs: on the system's display (the default), or on a window layer and display
// device given by a test.
struct StartupOptions {
    WindowSystem* window = nullptr;  // null: the SDL window over the system's display
    DisplayDevice* device = nullptr; // null: the GL device of that window
    // A video driver to ask SDL for; a test that wants a real window asks for "offscreen", which
    // is then accepted although nobody could see it.
    const char* videoDriver = nullptr;
    // Called at every pass of the main loop (tests post their messages here).
    std::function<void(std::uint64_t pass)> onLoopPass;
    // Receives the start-up and shut-down steps in their order, when set.
    std::vector<std::string>* trace = nullptr;
};

// The whole run; returns the process exit status (the WM_QUIT code, or a failure).
int WinMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
            const StartupOptions& options);
int RunProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// ---- The steps (each one records itself in the trace) ----
void ParseCommandLine(const char* commandLine);
std::int32_t StartApplication();
void ShowIntroAndStart();
std::int32_t ShowSplashScreens();
std::int32_t PlayIntroMusic();
void EnterMainMenu();
void StartMapEditor();
// Step 12: the language's font list (FONTINFO.FONT) into the application's font slots, through
// the GUI record tables handed to the loader.
void LoadFontList();
// Step 17: the language's word lists (Variables.INI) and the interface tables (styles, hot keys,
// campaigns, GUI texts, tips, start texts). A missing file is no error. Every reader of the data
// files registers the files' record handlers first, so no file is read before them.
void ReadLocalizedTables();
void ShutDownApplication();
// Closes the program as the window's close box would.
void CloseApplication();
// The save folder chosen by "savegameloc:": the documents folder's "Savegame" (0, made when
// missing), the "SaveGame Path" setting as it is (1) or the cloud folder (2).
void SetSaveFolderFromOptions();

// The frame of a main-loop pass: the prepared textures made, the controller's frame, the deferred
// calls and the achievements' callbacks. Scripted input draws its frames through it too.
void RunLoopFrame();
// One pass of the main loop: a waiting message first, else, while the window is active, a frame
// when something changed and the pace allows (shell/frame_pacing.h), else a wait for a message,
// a timer or the next frame's time. False once WM_QUIT has been met.
bool RunMainLoopPass();

// Adds a step to the trace when one is being recorded (tests' recording doubles use it too).
void TraceStartupStep(std::string_view step);

}  // namespace vt
