#include "input_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <deque>
#include <limits>

#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "shell/application.h"
#include "shell/window_messages.h"

namespace vt {

namespace {

struct NamedKey {
    std::string_view name;
    std::uint32_t key;
};

constexpr NamedKey kNamedKeys[] = {
    {"ESC", kVkEscape},       {"ESCAPE", kVkEscape}, {"RETURN", kVkReturn},  {"ENTER", kVkReturn},
    {"TAB", kVkTab},          {"SPACE", kVkSpace},   {"BACK", kVkBack},      {"BACKSPACE", kVkBack},
    {"LEFT", kVkLeft},        {"RIGHT", kVkRight},   {"UP", kVkUp},          {"DOWN", kVkDown},
    {"HOME", kVkHome},        {"END", kVkEnd},       {"PAGEUP", kVkPrior},   {"PRIOR", kVkPrior},
    {"PAGEDOWN", kVkNext},    {"NEXT", kVkNext},     {"INSERT", kVkInsert},  {"DELETE", kVkDelete},
    {"PAUSE", kVkPause},      {"SHIFT", kVkShift},   {"CTRL", kVkControl},   {"CONTROL", kVkControl},
    {"ALT", kVkMenu},         {"MENU", kVkMenu},
};

constexpr std::int32_t kHighestFunctionKey = 12;
// Client points travel as signed 16-bit halves of the message's point.
constexpr std::int32_t kLowestPoint = -32768;
constexpr std::int32_t kHighestPoint = 32767;

std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

template <class Number>
bool ParseWhole(std::string_view text, Number low, Number high, Number& number, int base = 10) {
    Number parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    number = parsed;
    return true;
}

// A 32-bit word written in decimal or, after 0x, in hex.
bool ParseWord(std::string_view text, std::uint32_t& word) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseWhole(text.substr(2), 0u, 0xFFFFFFFFu, word, 16);
    return ParseWhole(text, 0u, 0xFFFFFFFFu, word);
}

// The lParam of a posted message: a word, or a negative decimal number.
bool ParseLong(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text[0] == '-') {
        return ParseWhole(text, std::numeric_limits<std::int32_t>::min(), std::int32_t(0), value);
    }
    std::uint32_t word = 0;
    if (!ParseWord(text, word)) return false;
    value = std::int32_t(word);
    return true;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The step of one line that is not blank; false with the reason.
bool ParseStep(std::string_view line, const std::vector<std::string_view>& words, ScriptStep& step, std::string& why) {
    const std::string verb = Upper(words[0]);
    const std::size_t n = words.size();
    auto point = [&](std::size_t at) {
        if (at + 1 >= n || !ParseWhole(words[at], kLowestPoint, kHighestPoint, step.x) ||
            !ParseWhole(words[at + 1], kLowestPoint, kHighestPoint, step.y)) {
            why = words[0];
            why += " needs a point X Y of whole client pixels";
            return false;
        }
        return true;
    };
    auto count = [&](std::string_view word, std::int32_t low, std::string_view what) {
        if (!ParseWhole(word, low, kMostScriptCount, step.count)) {
            why = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                  std::to_string(kMostScriptCount);
            return false;
        }
        return true;
    };

    if (verb == "CLICK") {
        step.action = ScriptAction::kClick;
        if (!point(1)) return false;
        for (std::size_t i = 3; i < n; ++i) {
            const std::string word = Upper(words[i]);
            if (word == "RIGHT") step.right = true;
            else if (word == "DOUBLE") step.twice = true;
            else if (word == "SHIFT") step.modifiers |= kScriptShift;
            else if (word == "CTRL") step.modifiers |= kScriptCtrl;
            else {
                why = "click takes right, double, shift or ctrl, not " + std::string(words[i]);
                return false;
            }
        }
        return true;
    }
    if (verb == "DRAG") {
        step.action = ScriptAction::kDrag;
        if (!point(1)) return false;
        const std::int32_t x = step.x, y = step.y;
        if (!point(3)) return false;
        step.toX = step.x;
        step.toY = step.y;
        step.x = x;
        step.y = y;
        if (n > 5) {
            why = "drag takes only two points X Y TO_X TO_Y";
            return false;
        }
        return true;
    }
    if (verb == "MOVE") {
        step.action = ScriptAction::kMove;
        if (!point(1)) return false;
        if (n > 3) {
            why = "move takes only a point X Y";
            return false;
        }
        return true;
    }
    if (verb == "KEY") {
        step.action = ScriptAction::kKey;
        if (n < 2 || (step.key = VirtualKeyNamed(words[1])) == 0) {
            why = n < 2 ? "key needs a key name" : "no key named " + std::string(words[1]);
            return false;
        }
        for (std::size_t i = 2; i < n; ++i) {
            const std::string word = Upper(words[i]);
            if (word == "SHIFT") step.modifiers |= kScriptShift;
            else if (word == "CTRL") step.modifiers |= kScriptCtrl;
            else if (word == "ALT") step.modifiers |= kScriptAlt;
            else if (word == "HOLD" && i + 2 == n) return count(words[++i], 1, "the frames a key is held");
            else {
                why = "key takes shift, ctrl, alt and then hold N, not " + std::string(words[i]);
                return false;
            }
        }
        return true;
    }
    if (verb == "CHAR") {
        step.action = ScriptAction::kChar;
        // The text is the rest of the line after the blank that ends the verb, blanks included.
        const std::size_t start = std::size_t(words[0].data() - line.data()) + words[0].size() + 1;
        if (n < 2 || start >= line.size()) {
            why = "char needs a text";
            return false;
        }
        step.text = std::string(line.substr(start));
        return true;
    }
    if (verb == "CONSOLE") {
        step.action = ScriptAction::kConsole;
        // As typed on the console: the rest of the line after the blank that ends the verb.
        const std::size_t start = std::size_t(words[0].data() - line.data()) + words[0].size() + 1;
        if (n < 2 || start >= line.size()) {
            why = "console needs a text";
            return false;
        }
        step.text = std::string(line.substr(start));
        return true;
    }
    if (verb == "WHEEL") {
        step.action = ScriptAction::kWheel;
        // A notch is 120 in the message's signed 16-bit turn.
        constexpr std::int32_t kMostNotches = 32767 / kWheelDelta;
        if (n != 4 || !ParseWhole(words[1], -kMostNotches, kMostNotches, step.count) || step.count == 0) {
            why = "wheel needs N X Y, N a whole number of notches from -" + std::to_string(kMostNotches) + " to " +
                  std::to_string(kMostNotches) + " other than 0";
            return false;
        }
        return point(2);
    }
    if (verb == "FRAMES" || verb == "DAYS") {
        step.action = verb == "FRAMES" ? ScriptAction::kFrames : ScriptAction::kDays;
        if (n != 2) {
            why = std::string(words[0]) + " needs one number";
            return false;
        }
        return count(words[1], 1, verb == "FRAMES" ? "the number of frames" : "the number of days");
    }
    if (verb == "SHOT" || verb == "TEXTS") {
        step.action = verb == "SHOT" ? ScriptAction::kShot : ScriptAction::kTexts;
        if (n != 2) {
            why = verb == "SHOT" ? "shot needs one PNG file name" : "texts needs one file name";
            return false;
        }
        step.text = std::string(words[1]);
        return true;
    }
    if (verb == "LOBBY") {
        step.action = ScriptAction::kLobby;
        if (n != 2 || !ParseWhole(words[1], 0, 4, step.count)) {
            why = "lobby needs a mode from 0 to 4";
            return false;
        }
        return true;
    }
    if (verb == "CHOOSE" || verb == "OPEN") {
        step.action = verb == "CHOOSE" ? ScriptAction::kChoose : ScriptAction::kOpen;
        if (n != 2) {
            why = std::string(words[0]) + (verb == "CHOOSE" ? " needs one scenario name" : " needs one layout name");
            return false;
        }
        step.text = std::string(words[1]);
        return true;
    }
    if (verb == "LAUNCH") {
        step.action = ScriptAction::kLaunch;
        if (n != 1) {
            why = "launch takes nothing more";
            return false;
        }
        return true;
    }
    if (verb == "END") {
        step.action = ScriptAction::kEnd;
        if (n != 2 || !ParseWhole(words[1], 0, 0xFF, step.count)) {
            why = "end needs how the game ends, a number from 0 to 255";
            return false;
        }
        return true;
    }
    if (verb == "POST") {
        step.action = ScriptAction::kPost;
        if (n != 4 || (step.message = WindowMessageNamed(words[1])) == 0 || !ParseWord(words[2], step.wParam) ||
            !ParseLong(words[3], step.lParam)) {
            why = "post needs MESSAGE WPARAM LPARAM: a message number, WM_CLOSE, WM_APP or WM_APP+N, then two numbers";
            return false;
        }
        return true;
    }
    why = "unknown step " + std::string(words[0]) +
          " (click, drag, move, key, char, wheel, frames, days, shot, texts, lobby, choose, launch, open, end, post or console)";
    return false;
}

}  // namespace

std::uint32_t VirtualKeyNamed(std::string_view name) {
    const std::string upper = Upper(name);
    if (upper.size() == 1 && (std::isupper(static_cast<unsigned char>(upper[0])) || std::isdigit(static_cast<unsigned char>(upper[0]))))
        return std::uint8_t(upper[0]);
    for (const NamedKey& named : kNamedKeys)
        if (named.name == upper) return named.key;
    std::int32_t number = 0;
    if (upper.size() > 1 && upper[0] == 'F' && ParseWhole(std::string_view(upper).substr(1), 1, kHighestFunctionKey, number))
        return kVkF1 + std::uint32_t(number - 1);
    if (upper.starts_with("NUMPAD") && ParseWhole(std::string_view(upper).substr(6), 0, 9, number))
        return kVkNumpad0 + std::uint32_t(number);
    std::uint32_t code = 0;
    if (upper.starts_with("0X") && ParseWhole(std::string_view(upper).substr(2), 1u, 0xFFu, code, 16)) return code;
    return 0;
}

std::uint32_t WindowMessageNamed(std::string_view name) {
    // The application range: WM_APP and the 0x3FFF messages after it.
    constexpr std::uint32_t kLastAppOffset = 0x3FFF;
    const std::string upper = Upper(name);
    if (upper == "WM_CLOSE") return kWmClose;
    if (upper == "WM_APP") return kWmApp;
    std::uint32_t number = 0;
    if (upper.starts_with("WM_APP+")) {
        if (!ParseWord(std::string_view(upper).substr(7), number) || number > kLastAppOffset) return 0;
        return kWmApp + number;
    }
    return ParseWord(upper, number) ? number : 0;
}

ParsedInputScript ParseInputScript(std::string_view text) {
    ParsedInputScript parsed;
    std::int32_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].starts_with('#')) continue;
        ScriptStep step;
        step.line = number;
        std::string why;
        if (!ParseStep(line, words, step, why)) {
            parsed.error = "line " + std::to_string(number) + ": " + why;
            parsed.steps.clear();
            return parsed;
        }
        parsed.steps.push_back(std::move(step));
    }
    parsed.ok = true;
    return parsed;
}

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
        case ScriptAction::kShot:
        case ScriptAction::kTexts:
        case ScriptAction::kLobby:
        case ScriptAction::kChoose:
        case ScriptAction::kLaunch:
        case ScriptAction::kOpen:
        case ScriptAction::kEnd:
        case ScriptAction::kConsole: return;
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
            case ScriptAction::kConsole:
                if (!host_.RunGameStep(step, why)) break;
                Frame();
                continue;
            case ScriptAction::kDrag: {
                // Pressed, then moved in four steps with the button held, a frame after each (the
                // frame's pointer pass hands the moves to what lies under the pointer, and the map
                // draws its selection rectangle from them), then released at the end.
                constexpr int kDragSteps = 4;
                window_.SetScriptedPointer(step.x, step.y);
                SetKey(kVkLButton, true);
                Send(kWmLButtonDown, ButtonKeys(), PackPoint(step.x, step.y));
                Frame();
                for (int i = 1; i <= kDragSteps; ++i) {
                    const std::int32_t x = step.x + (step.toX - step.x) * i / kDragSteps;
                    const std::int32_t y = step.y + (step.toY - step.y) * i / kDragSteps;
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
