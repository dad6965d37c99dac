#include "input_script.h"

#include <array>
#include <deque>

#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "shell/application.h"
#include "shell/script_game_steps.h"
#include "shell/window_messages.h"

namespace vt {

InputScriptPlayer::InputScriptPlayer(HeadlessWindowSystem& window, FakeTickClock& clock, ScriptHost& host)
    : window_(window), clock_(clock), host_(host) {}

void InputScriptPlayer::SetKey(std::uint32_t virtualKey, bool down) { window_.keys[virtualKey & 0xFF] = down; }

std::uint32_t InputScriptPlayer::ButtonKeys() const {
    std::uint32_t keys = 0;
    if (window_.keys[kVkLButton]) keys |= kMkLButton;
    if (window_.keys[kVkRButton]) keys |= kMkRButton;
    if (window_.keys[kVkShift]) keys |= kMkShift;
    if (window_.keys[kVkControl]) keys |= kMkControl;
    return keys;
}

void InputScriptPlayer::Send(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    // One message at a time, so that each is handled under the input state it was sent with.
    window_.Inject(WindowMessage{message, wParam, lParam});
    TheApplication().DrainMessages();
}

namespace {

constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 3> kModifierKeys{
    {{kScriptShift, kVkShift}, {kScriptCtrl, kVkControl}, {kScriptAlt, kVkMenu}}};

}  // namespace

void InputScriptPlayer::PressModifiers(const ScriptStep& step, bool down) {
    for (std::size_t i = 0; i < kModifierKeys.size(); ++i) {
        // Released in the opposite order.
        const auto& [bit, key] = kModifierKeys[down ? i : kModifierKeys.size() - 1 - i];
        if (!(step.modifiers & bit)) continue;
        SetKey(key, down);
        Send(down ? kWmKeyDown : kWmKeyUp, key, 1);
    }
}

void InputScriptPlayer::ReleaseKey(const ScriptStep& step) {
    SetKey(step.key, false);
    Send(kWmKeyUp, step.key, 1);
    PressModifiers(step, false);
}

void InputScriptPlayer::SendInput(const ScriptStep& step) {
    switch (step.action) {
        case ScriptAction::kClick: {
            window_.SetScriptedPointer(step.x, step.y);
            const std::int32_t point = PackPoint(step.x, step.y);
            const std::uint32_t button = step.right ? kVkRButton : kVkLButton;
            const std::uint32_t down = step.right ? kWmRButtonDown : kWmLButtonDown;
            const std::uint32_t up = step.right ? kWmRButtonUp : kWmLButtonUp;
            const std::uint32_t again = step.right ? kWmRButtonDoubleClick : kWmLButtonDoubleClick;
            // The modifiers of a click are held around it; the mouse messages carry them in their key mask.
            for (const auto& [bit, key] : kModifierKeys)
                if (step.modifiers & bit) SetKey(key, true);
            for (int press = 0; press < (step.twice ? 2 : 1); ++press) {
                SetKey(button, true);
                Send(press == 0 ? down : again, ButtonKeys(), point);
                SetKey(button, false);
                Send(up, ButtonKeys(), point);
            }
            for (const auto& [bit, key] : kModifierKeys)
                if (step.modifiers & bit) SetKey(key, false);
            return;
        }
        case ScriptAction::kMove:
            // The window layer makes no message of a move: the frame reads the pointer.
            window_.SetScriptedPointer(step.x, step.y);
            return;
        case ScriptAction::kKey:
            PressModifiers(step, true);
            SetKey(step.key, true);
            Send(kWmKeyDown, step.key, 1);
            if (const std::uint32_t character = ControlCharacterOfKey(step.key)) Send(kWmChar, character, 1);
            if (step.count == 0) ReleaseKey(step);  // a held key is released by Play after its frames
            return;
        case ScriptAction::kChar: {
            std::deque<WindowMessage> typed;
            AppendCharacters(step.text.c_str(), typed);
            for (const WindowMessage& message : typed) Send(message.message, message.wParam, message.lParam);
            return;
        }
        case ScriptAction::kWheel: {
            window_.SetScriptedPointer(step.x, step.y);
            // The turn in the high half, the key mask in the low; the point in screen coordinates.
            const std::uint32_t turn = std::uint32_t(step.count * kWheelDelta) << 16;
            const IntRect& origin = TheApplication().clientOrigin;
            Send(kWmMouseWheel, turn | (ButtonKeys() & 0xFFFF), PackPoint(step.x + origin.left, step.y + origin.top));
            return;
        }
        case ScriptAction::kPost:
            // As another thread posts it: queued, and handed on by the main loop before its frame.
            PostWindowMessage(step.message, step.wParam, step.lParam);
            return;
        case ScriptAction::kDrag:  // played by Play over several frames
        case ScriptAction::kFrames:
        case ScriptAction::kDays:
        case ScriptAction::kMinutes:
        case ScriptAction::kShot:
        case ScriptAction::kTexts:
        case ScriptAction::kLobby:
        case ScriptAction::kChoose:
        case ScriptAction::kLaunch:
        case ScriptAction::kOpen:
        case ScriptAction::kEnd:
        case ScriptAction::kConsole:
        case ScriptAction::kClickRow: return;
    }
}

void InputScriptPlayer::Frame() {
    // The main loop hands on what waits (a timer that came due among it) before it draws.
    TheApplication().DrainMessages();
    host_.DrawFrame();
    clock_.Advance(kScriptFrameMs);
}

bool InputScriptPlayer::Play(const std::vector<ScriptStep>& steps, const std::filesystem::path& shotFolder,
                             std::string& error) {
    for (const ScriptStep& step : steps) {
        std::string why;
        switch (step.action) {
            case ScriptAction::kFrames:
                for (std::int32_t i = 0; i < step.count; ++i) Frame();
                continue;
            case ScriptAction::kDays:
                if (!host_.RunDays(step.count, why)) break;
                Frame();
                continue;
            case ScriptAction::kMinutes:
                // The runner's game runs whole days on its own thread; a part of one is the
                // window's, whose clock runs as a player's does.
                why = "minutes is played in the program's window; the runner runs whole days";
                break;
            case ScriptAction::kShot: {
                const std::filesystem::path file(step.text);
                if (host_.WriteShot(file.is_absolute() ? file : shotFolder / file, why)) continue;
                break;
            }
            case ScriptAction::kTexts: {
                const std::filesystem::path file(step.text);
                if (host_.WriteTexts(file.is_absolute() ? file : shotFolder / file, why)) continue;
                break;
            }
            case ScriptAction::kLobby:
            case ScriptAction::kChoose:
            case ScriptAction::kLaunch:
            case ScriptAction::kOpen:
            case ScriptAction::kEnd:
                if (!host_.RunGameStep(step, why)) break;
                Frame();
                continue;
            case ScriptAction::kConsole:
                // The console opened with its line in focus, then the line typed and Enter
                // pressed at the keyboard, a frame after each.
                if (!host_.RunGameStep(step, why)) break;
                Frame();
                for (const ScriptStep& keys : ConsoleKeys(step)) {
                    SendInput(keys);
                    Frame();
                }
                continue;
            case ScriptAction::kClickRow: {
                // Scrolled to the top, then a page looked at after each scroll's frames; the row
                // found is clicked as a player clicks it.
                std::int32_t x = 0, y = 0;
                ListRowSeek seek = SeekListRow(step.list, step.text, true, x, y, why);
                for (std::int32_t page = 0; seek == ListRowSeek::kScrolled && page <= kMostListRowPages; ++page) {
                    for (std::int32_t i = 0; i < kListRowSeekFrames; ++i) Frame();
                    seek = SeekListRow(step.list, step.text, false, x, y, why);
                }
                if (seek != ListRowSeek::kFound) {
                    if (why.empty()) why = "no row of " + step.list + " shows \"" + step.text + "\"";
                    break;
                }
                ScriptStep click;
                click.action = ScriptAction::kClick;
                click.x = x;
                click.y = y;
                SendInput(click);
                Frame();
                continue;
            }
            case ScriptAction::kDrag: {
                // Pressed, then moved in four steps with the button held, a frame after each (the
                // frame's pointer pass hands the moves to what lies under the pointer, and the map
                // draws its selection rectangle from them), then released at the end.
                window_.SetScriptedPointer(step.x, step.y);
                SetKey(kVkLButton, true);
                Send(kWmLButtonDown, ButtonKeys(), PackPoint(step.x, step.y));
                Frame();
                for (int i = 1; i <= kScriptDragSteps; ++i) {
                    const std::int32_t x = step.x + (step.toX - step.x) * i / kScriptDragSteps;
                    const std::int32_t y = step.y + (step.toY - step.y) * i / kScriptDragSteps;
                    window_.SetScriptedPointer(x, y);
                    Send(kWmMouseMove, ButtonKeys(), PackPoint(x, y));
                    Frame();
                }
                SetKey(kVkLButton, false);
                Send(kWmLButtonUp, ButtonKeys(), PackPoint(step.toX, step.toY));
                Frame();
                continue;
            }
            case ScriptAction::kKey:
                SendInput(step);
                if (step.count > 0) {
                    // A held key repeats its press before every frame after the first, as the
                    // system repeats a key held down.
                    for (std::int32_t i = 0; i < step.count; ++i) {
                        if (i > 0) Send(kWmKeyDown, step.key, 1);
                        Frame();
                    }
                    ReleaseKey(step);
                }
                Frame();
                continue;
            default:
                SendInput(step);
                Frame();
                continue;
        }
        error = "line " + std::to_string(step.line) + ": " + why;
        return false;
    }
    return true;
}

}  // namespace vt
