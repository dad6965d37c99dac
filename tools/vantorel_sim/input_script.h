// The runner's --input: a script of a player's steps (shell/input_script.h documents them), each
// played as the window messages the game's window procedure receives from the window layer, with
// a frame drawn after it. The tick clock is the script's own: it moves a fixed step for every
// frame, so tool-tip delays and double clicks come out the same on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window_codes.h"
#include "shell/input_script.h"

namespace vt {

class FakeTickClock;
class HeadlessWindowSystem;

// What a scripted run does besides sending input: drawing a frame, running game days, writing
// the frame shown.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void DrawFrame() = 0;
    virtual bool RunDays(std::int32_t days, std::string& error) = 0;
    virtual bool WriteShot(const std::filesystem::path& file, std::string& error) = 0;
    // The texts of the layouts the run opened, written to `file`; a host without them refuses.
    virtual bool WriteTexts(const std::filesystem::path& file, std::string& error) {
        (void)file;
        error = "this run opens no layouts whose texts it could write";
        return false;
    }
    // The steps that drive the game's own routines (lobby, choose, launch, open, end, console); a host
    // without the game's screens refuses them.
    virtual bool RunGameStep(const ScriptStep& step, std::string& error) {
        (void)step;
        error = "this run has no game screens for the step";
        return false;
    }
};

// Plays a script's steps into the application's window layer (`window`, the application's window
// while it plays), whose input state (the pointer, the held keys and buttons) the steps set as a
// player's hands would. Each message goes through the window procedure as the main loop hands
// messages on; the frames draw through the host, each one `kScriptFrameMs` after the last.
class InputScriptPlayer {
public:
    InputScriptPlayer(HeadlessWindowSystem& window, FakeTickClock& clock, ScriptHost& host);

    // Plays the steps in order; false, with "line N: why", at the first that fails.
    bool Play(const std::vector<ScriptStep>& steps, const std::filesystem::path& shotFolder, std::string& error);
    // The step's input alone: the window messages of a click, a key, typed text or the wheel.
    void SendInput(const ScriptStep& step);

private:
    void Send(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
    void SetKey(std::uint32_t virtualKey, bool down);
    void PressModifiers(const ScriptStep& step, bool down);
    void ReleaseKey(const ScriptStep& step);
    void Frame();
    std::uint32_t ButtonKeys() const;

    HeadlessWindowSystem& window_;
    FakeTickClock& clock_;
    ScriptHost& host_;
};

}  // namespace vt
