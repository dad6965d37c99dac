#include "shell/window_script.h"

#include <array>
#include <atomic>
#include <system_error>
#include <utility>

#include "platform/png_image.h"
#include "platform/tick_clock.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/startup.h"
#include "shell/window_messages.h"
#include "sim/command_executor.h"
#include "sim/simulation_thread.h"
#include "sim/speed.h"
#include "world/world.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 3> kModifierKeys{
    {{kScriptShift, kVkShift}, {kScriptCtrl, kVkControl}, {kScriptAlt, kVkMenu}}};

// The news that would pause the game for its player: a days step runs through them.
constexpr std::uint32_t kPauseOnNews = Options::MiscFlag::bpauseonevent | Options::MiscFlag::bpauseonobjective;

InjectedInput Move(std::int32_t x, std::int32_t y) {
    InjectedInput input;
    input.kind = InjectedInput::Kind::kMove;
    input.x = x;
    input.y = y;
    return input;
}

InjectedInput Button(std::int32_t x, std::int32_t y, bool right, bool down, std::int32_t clicks = 1) {
    InjectedInput input;
    input.kind = InjectedInput::Kind::kButton;
    input.x = x;
    input.y = y;
    input.right = right;
    input.down = down;
    input.clicks = clicks;
    return input;
}

InjectedInput Key(std::uint32_t key, bool down) {
    InjectedInput input;
    input.kind = InjectedInput::Kind::kKey;
    input.key = key;
    input.down = down;
    return input;
}

// The modifier keys of a step pressed (in their order) or released (in the opposite one).
void Modifiers(const ScriptStep& step, bool down, std::vector<InjectedInput>& inputs) {
    for (std::size_t i = 0; i < kModifierKeys.size(); ++i) {
        const auto& [bit, key] = kModifierKeys[down ? i : kModifierKeys.size() - 1 - i];
        if (step.modifiers & bit) inputs.push_back(Key(key, down));
    }
}

std::uint32_t CurrentDate() {
    return std::atomic_ref<std::uint32_t>(TheWorld().simulation.currentDate).load(std::memory_order_relaxed);
}

std::int32_t VictoryCode() {
    return std::atomic_ref<std::int32_t>(TheWorld().simulation.victoryCode).load(std::memory_order_relaxed);
}

std::uint32_t CurrentMinute() {
    return std::atomic_ref<std::uint32_t>(TheWorld().simulation.minute).load(std::memory_order_relaxed);
}

void RunAtTopSpeed() {
    const std::int32_t fastest = SpeedRateOfLevel(TheOptions(), kFastestSpeedLevel);
    SetSimulationSpeed(false, fastest > 0 ? fastest : 1);
}

}  // namespace

WindowScript::WindowScript(std::vector<ScriptStep> steps, fs::path shotFolder)
    : steps_(std::move(steps)), shotFolder_(std::move(shotFolder)) {
    game_.launch = LaunchLobbyGame;
    lastProgress_ = std::chrono::steady_clock::now();
    waitStartMs_ = TickCountMs();
    // A first shot writes the first frame drawn.
    TheDisplay().KeepPresentedFrames(!steps_.empty() && steps_[0].action == ScriptAction::kShot);
}

WindowScript::~WindowScript() {
    if (daysRunning_) EndDays();
    TheDisplay().KeepPresentedFrames(false);
}

void WindowScript::Fail(const std::string& why) {
    if (daysRunning_) EndDays();
    failed_ = true;
    finished_ = true;
    error_ = "line " + std::to_string(stepLine_) + ": " + why;
    TheDisplay().KeepPresentedFrames(false);
    CloseApplication();
}

std::vector<WindowScript::Stage> WindowScript::StagesOf(const ScriptStep& step) {
    std::vector<Stage> stages;
    Stage stage;
    switch (step.action) {
        case ScriptAction::kClick: {
            // The modifiers are held around the click, as a player's fingers hold them.
            stage.inputs.push_back(Move(step.x, step.y));
            Modifiers(step, true, stage.inputs);
            for (int press = 0; press < (step.twice ? 2 : 1); ++press) {
                stage.inputs.push_back(Button(step.x, step.y, step.right, true, press + 1));
                stage.inputs.push_back(Button(step.x, step.y, step.right, false, press + 1));
            }
            Modifiers(step, false, stage.inputs);
            stages.push_back(std::move(stage));
            break;
        }
        case ScriptAction::kMove:
            stage.inputs.push_back(Move(step.x, step.y));
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kDrag:
            // Pressed, moved in steps with the button held, a frame after each, released at the end.
            stage.inputs = {Move(step.x, step.y), Button(step.x, step.y, false, true)};
            stages.push_back(stage);
            for (std::int32_t i = 1; i <= kScriptDragSteps; ++i) {
                stage.inputs = {Move(step.x + (step.toX - step.x) * i / kScriptDragSteps,
                                     step.y + (step.toY - step.y) * i / kScriptDragSteps)};
                stages.push_back(stage);
            }
            stage.inputs = {Button(step.toX, step.toY, false, false)};
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kKey: {
            Modifiers(step, true, stage.inputs);
            stage.inputs.push_back(Key(step.key, true));
            if (step.count == 0) {
                stage.inputs.push_back(Key(step.key, false));
                Modifiers(step, false, stage.inputs);
                stages.push_back(std::move(stage));
                break;
            }
            // Held: the key repeats its press before every frame after the first, as the system
            // repeats a key held down, and is released after them.
            stages.push_back(stage);
            for (std::int32_t i = 1; i < step.count; ++i) {
                stage.inputs = {Key(step.key, true)};
                stages.push_back(stage);
            }
            stage.inputs = {Key(step.key, false)};
            Modifiers(step, false, stage.inputs);
            stages.push_back(std::move(stage));
            break;
        }
        case ScriptAction::kChar: {
            InjectedInput text;
            text.kind = InjectedInput::Kind::kText;
            text.text = step.text;
            stage.inputs.push_back(std::move(text));
            stages.push_back(std::move(stage));
            break;
        }
        case ScriptAction::kWheel: {
            InjectedInput wheel;
            wheel.kind = InjectedInput::Kind::kWheel;
            wheel.x = step.x;
            wheel.y = step.y;
            wheel.notches = step.count;
            stage.inputs = {Move(step.x, step.y), std::move(wheel)};
            stages.push_back(std::move(stage));
            break;
        }
        case ScriptAction::kFrames:
            stage.frames = step.count;
            stage.leastMs = std::uint32_t(step.count) * kScriptFrameMs;
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kDays:
        case ScriptAction::kMinutes:
            stage.action = [this, &step](std::string& why) { return StartDays(step, why); };
            stage.days = true;
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kShot:
            stage.action = [this, &step](std::string& why) { return WriteShot(step, why); };
            stage.frames = 0;
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kTexts:
            stage.action = [this, &step](std::string& why) {
                fs::path file;
                return ScriptOutputPath(shotFolder_, step.text, file, why) && game_.WriteTexts(file, why);
            };
            stage.frames = 0;
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kPost:
            // As another thread posts it: queued, and handed on by the main loop before its frame.
            stage.action = [&step](std::string&) {
                PostWindowMessage(step.message, step.wParam, step.lParam);
                return true;
            };
            stages.push_back(std::move(stage));
            break;
        case ScriptAction::kClickRow: {
            // Scrolled to the top, then a page looked at after each scroll's frames; the row found
            // is clicked as a player clicks it, and the pages left are not looked at.
            stage.action = [&step](std::string& why) {
                std::int32_t x = 0, y = 0;
                return SeekListRow(step.list, step.text, true, x, y, why) != ListRowSeek::kMissing;
            };
            stage.frames = kListRowSeekFrames;
            stages.push_back(stage);
            for (std::int32_t page = 0; page < kMostListRowPages; ++page) {
                stage.action = [this, &step](std::string& why) { return ClickListRow(step, why); };
                stages.push_back(stage);
            }
            stage.action = [&step](std::string& why) {
                why = "no row of " + step.list + " shows \"" + step.text + "\" in " +
                      std::to_string(kMostListRowPages) + " pages";
                return false;
            };
            stages.push_back(std::move(stage));
            break;
        }
        case ScriptAction::kLobby:
        case ScriptAction::kChoose:
        case ScriptAction::kLaunch:
        case ScriptAction::kOpen:
        case ScriptAction::kEnd:
        case ScriptAction::kConsole:
            stage.action = [this, &step](std::string& why) { return game_.Run(step, why); };
            stages.push_back(std::move(stage));
            // A console step opened the console with its line in focus: the line is typed and
            // Enter pressed at the keyboard, a frame after each.
            if (step.action == ScriptAction::kConsole)
                for (const ScriptStep& keys : ConsoleKeys(step))
                    for (Stage& typed : StagesOf(keys)) stages.push_back(std::move(typed));
            break;
    }
    return stages;
}

void WindowScript::BeginStep() {
    const ScriptStep& step = steps_[next_++];
    stepLine_ = step.line;
    stages_ = StagesOf(step);
    stage_ = 0;
}

bool WindowScript::ShotNext() const { return next_ < steps_.size() && steps_[next_].action == ScriptAction::kShot; }

void WindowScript::StartWait(std::int32_t frames, std::uint32_t leastMs) {
    waiting_ = true;
    waitFrom_ = frames_;
    waitFrames_ = frames;
    waitStartMs_ = TickCountMs();
    waitLeastMs_ = leastMs;
    lastProgress_ = std::chrono::steady_clock::now();
    // The frames that end a step are kept for a shot next: it writes the last one presented.
    if (stage_ >= stages_.size() && ShotNext()) TheDisplay().KeepPresentedFrames(true);
}

bool WindowScript::Waiting() {
    const auto now = std::chrono::steady_clock::now();
    if (daysRunning_) {
        std::string why;
        if (!DaysDone(why)) {
            if (!why.empty()) Fail(why);
            return true;
        }
        EndDays();
        StartWait(1, 0);
        return true;
    }
    if (!waiting_) return false;
    // Every frame drawn is progress; the limit counts from the last.
    if (frames_ != progressFrames_) {
        progressFrames_ = frames_;
        lastProgress_ = now;
    }
    const bool framesDone = frames_ - waitFrom_ >= std::uint64_t(waitFrames_);
    if (framesDone && TickCountMs() - waitStartMs_ >= waitLeastMs_) {
        waiting_ = false;
        return false;
    }
    if (now - lastProgress_ > kScriptFrameLimit) {
        Fail(started_ ? "no frame was drawn for " + std::to_string(kScriptFrameLimit.count()) + " s after the step"
                      : "the program drew no first frame");
        return true;
    }
    return true;
}

void WindowScript::OnLoopPass() {
    if (finished_) return;
    if (TheApplication().quitPending) return;
    if (!looping_) {
        // The limits count from the main loop's start, after the start-up and the splash.
        looping_ = true;
        lastProgress_ = std::chrono::steady_clock::now();
        waitStartMs_ = TickCountMs();
    }
    while (!finished_) {
        if (Waiting()) return;
        started_ = true;
        if (stage_ >= stages_.size()) {
            if (next_ >= steps_.size()) {
                // The script's end: the program closes as its Quit button closes it.
                finished_ = true;
                TheDisplay().KeepPresentedFrames(false);
                CloseApplication();
                return;
            }
            BeginStep();
            continue;
        }
        Stage& stage = stages_[stage_++];
        WindowSystem* window = TheApplication().window;
        for (const InjectedInput& input : stage.inputs) {
            if (!window || !window->InjectInput(input)) {
                Fail(window && window->HasWindow() ? "the window took none of the step's input" : "the window is gone");
                return;
            }
        }
        std::string why;
        if (stage.action && !stage.action(why)) {
            Fail(why);
            return;
        }
        if (stage.days) continue;  // waits in Waiting until its days have passed
        if (stage.frames > 0) StartWait(stage.frames, stage.leastMs);
    }
}

void WindowScript::OnLoopEnded() {
    if (finished_) return;
    if (daysRunning_) EndDays();
    // Cut short by the program's end: fine when only frames were left to wait for.
    bool onlyFrames = true;
    for (std::size_t i = stage_; i < stages_.size(); ++i)
        onlyFrames &= stages_[i].inputs.empty() && !stages_[i].action;
    for (std::size_t i = next_; i < steps_.size(); ++i) onlyFrames &= steps_[i].action == ScriptAction::kFrames;
    finished_ = true;
    TheDisplay().KeepPresentedFrames(false);
    if (onlyFrames) return;
    failed_ = true;
    // The step under way, or the next one when the last has ended.
    const std::int32_t line = stage_ < stages_.size() || next_ >= steps_.size() ? stepLine_ : steps_[next_].line;
    error_ = "line " + std::to_string(line) + ": the program ended before the step had finished";
}

bool WindowScript::WriteShot(const ScriptStep& step, std::string& why) {
    fs::path file;
    if (!ScriptOutputPath(shotFolder_, step.text, file, why)) return false;
    Display& display = TheDisplay();
    if (display.LastPresentedFrame() == nullptr) {
        // Nothing presented since the step before (the main loop drew nothing new): the screens
        // are drawn once more for the picture.
        display.KeepPresentedFrames(true);
        TheGameUi().RunFrame();
    }
    const RgbaImage* frame = display.LastPresentedFrame();
    if (frame == nullptr) {
        why = "no frame was drawn to write to " + file.string();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const bool written = WritePngFile(file, *frame, &why);
    // A shot right after writes the same frame; any other waits for frames of its own.
    if (!ShotNext()) display.KeepPresentedFrames(false);
    return written;
}

bool WindowScript::ClickListRow(const ScriptStep& step, std::string& why) {
    std::int32_t x = 0, y = 0;
    switch (SeekListRow(step.list, step.text, false, x, y, why)) {
        case ListRowSeek::kMissing: return false;
        case ListRowSeek::kScrolled: return true;
        case ListRowSeek::kFound: break;
    }
    WindowSystem* window = TheApplication().window;
    for (const InjectedInput& input : {Move(x, y), Button(x, y, false, true), Button(x, y, false, false)}) {
        if (!window || !window->InjectInput(input)) {
            why = "the window took none of the step's input";
            return false;
        }
    }
    // The row is clicked: the step ends after this stage's frames.
    stages_.resize(stage_);
    return true;
}

bool WindowScript::StartDays(const ScriptStep& step, std::string& why) {
    minutesRun_ = step.action == ScriptAction::kMinutes;
    if (GameUiMode() != kGameUiRunning) {
        why = minutesRun_ ? "minutes needs a game" : "days needs a game";
        return false;
    }
    Options& options = TheOptions();
    daysRunning_ = true;
    daysStart_ = ClockCount();
    daysWanted_ = step.count;
    // The game stops itself where the step ends, whatever the speed of the machine.
    ClockStop& stop = TheClockStop();
    (minutesRun_ ? stop.minute : stop.date).store(daysStart_ + std::uint32_t(step.count), std::memory_order_relaxed);
    victoryBefore_ = VictoryCode();
    pauseFlagsBefore_ = options.miscFlags & kPauseOnNews;
    options.miscFlags &= ~kPauseOnNews;
    daysDeadline_ = std::chrono::steady_clock::now() + kScriptDaysLimit;
    RunAtTopSpeed();
    return true;
}

bool WindowScript::DaysDone(std::string& why) {
    if (GameUiMode() != kGameUiRunning) {
        why = "the game ended before its days had passed";
        return false;
    }
    const std::uint32_t passed = ClockCount() - daysStart_;
    if (passed >= std::uint32_t(daysWanted_)) return true;
    // The game's end stops its days: the script goes on with the end shown.
    if (victoryBefore_ == 0 && VictoryCode() != 0) return true;
    if (std::chrono::steady_clock::now() > daysDeadline_) {
        why = std::to_string(daysWanted_) + (minutesRun_ ? " game minutes" : " days") + " did not pass in " +
              std::to_string(kScriptDaysLimit.count()) + " minutes (" + std::to_string(passed) + " did)";
        return false;
    }
    // Something paused the game meanwhile (a pop-up that stops the clock): it runs on.
    if (MinutesPerSecond(TheWorld().simulation) == 0) RunAtTopSpeed();
    return false;
}

std::uint32_t WindowScript::ClockCount() const { return minutesRun_ ? CurrentMinute() : CurrentDate(); }

void WindowScript::EndDays() {
    daysRunning_ = false;
    TheClockStop().minute.store(0, std::memory_order_relaxed);
    TheClockStop().date.store(0, std::memory_order_relaxed);
    TheOptions().miscFlags |= pauseFlagsBefore_;
    if (GameUiMode() == kGameUiRunning) SetSimulationSpeed(false, 0);
}

}  // namespace vt
