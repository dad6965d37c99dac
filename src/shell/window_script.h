// The program playing an input script (-script FILE -shots DIR) through its own window: every
// input step goes into the window layer's event queue (WindowSystem::InjectInput) and reaches the
// window procedure as the player's input does; the game steps run the routines the screens' buttons
// run. The main loop drives it: a step is taken at the start of a pass once the events of the one
// before were handed on and a frame was drawn after them. The clocks are the program's own, so
// `frames N` waits N frames and at least N x kScriptFrameMs; `days N` and `minutes N` run the
// game's threads at the top speed until N more game days or minutes have passed, and the game
// pauses itself right there (ClockStop), so that what a script reads after them does not hang on
// how fast the machine ran. A step that cannot finish fails after a time
// limit. Window thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "shell/input_script.h"
#include "shell/script_game_steps.h"

namespace vt {

// A step waits this long for a frame before it fails.
inline constexpr std::chrono::seconds kScriptFrameLimit{60};
// `days N` fails when its days have not passed in this time.
inline constexpr std::chrono::minutes kScriptDaysLimit{10};

class WindowScript {
public:
    // `steps` as read from the script; shots and texts are written under `shotFolder`.
    WindowScript(std::vector<ScriptStep> steps, std::filesystem::path shotFolder);
    ~WindowScript();
    WindowScript(const WindowScript&) = delete;
    WindowScript& operator=(const WindowScript&) = delete;

    // At the start of every main-loop pass: waits, or takes the next step. At the end of the
    // script, or at a step that fails, the program is closed as its Quit button closes it.
    void OnLoopPass();
    // After every frame the main loop drew.
    void OnFrame() { ++frames_; }
    // The main loop ended: a script cut short by the program's own end fails, unless nothing but
    // frames were left to wait (the script's last steps closed the program).
    void OnLoopEnded();

    bool Failed() const { return failed_; }
    // "line N: why" of the step that failed.
    const std::string& Error() const { return error_; }

private:
    // One part of a step: input put into the window's queue, or an action run, then frames waited.
    struct Stage {
        std::vector<InjectedInput> inputs;
        std::function<bool(std::string& why)> action;
        std::int32_t frames = 1;     // frames drawn after it before the next stage
        std::uint32_t leastMs = 0;   // and at least this long on the tick clock
        bool days = false;           // waits for the days of its step instead
    };

    void BeginStep();
    std::vector<Stage> StagesOf(const ScriptStep& step);
    bool Waiting();
    bool ShotNext() const;
    void StartWait(std::int32_t frames, std::uint32_t leastMs);
    void Fail(const std::string& why);
    bool WriteShot(const ScriptStep& step, std::string& why);
    // One look of a clickrow step at its list: the row found is clicked; false when it is not there.
    bool ClickListRow(const ScriptStep& step, std::string& why);
    // `days N` and `minutes N`: the game runs until they have passed, then is paused.
    bool StartDays(const ScriptStep& step, std::string& why);
    bool DaysDone(std::string& why);
    // The clock the step under way counts: the game minute or the date.
    std::uint32_t ClockCount() const;
    void EndDays();

    std::vector<ScriptStep> steps_;
    std::filesystem::path shotFolder_;
    ScriptGameSteps game_;
    std::size_t next_ = 0;          // the next step to begin
    std::vector<Stage> stages_;     // the current step's stages left
    std::size_t stage_ = 0;
    std::int32_t stepLine_ = 0;
    bool looping_ = false;          // the main loop has begun
    bool started_ = false;          // the first step has begun
    bool finished_ = false;
    bool failed_ = false;
    std::string error_;
    // The wait after a stage.
    bool waiting_ = true;           // the first step waits for a first frame
    std::uint64_t frames_ = 0;      // frames drawn, counted by the main loop
    std::uint64_t waitFrom_ = 0;
    std::uint64_t progressFrames_ = 0;
    std::int32_t waitFrames_ = 1;
    std::uint32_t waitStartMs_ = 0;
    std::uint32_t waitLeastMs_ = 0;
    std::chrono::steady_clock::time_point lastProgress_;
    // A days step under way.
    bool daysRunning_ = false;
    bool minutesRun_ = false;       // counts game minutes, not days
    std::uint32_t daysStart_ = 0;
    std::int32_t daysWanted_ = 0;
    std::int32_t victoryBefore_ = 0;
    std::uint32_t pauseFlagsBefore_ = 0;
    std::chrono::steady_clock::time_point daysDeadline_;
};

}  // namespace vt
