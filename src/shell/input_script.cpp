/*
 * Turns a text script into a list of input steps, one per line, and refuses the whole script at
 * its first bad line. The file reader loads the text and hands it to ParseInputScript, which cuts
 * it into lines and words and passes each line with a step on it to ParseStep. That function picks
 * a branch by the line's first word and fills one ScriptStep through the small number and name
 * parsers. Nothing is carried out here, and no state is kept between calls. ScriptOutputPath
 * stands apart from the parsing: it works out where a file named by a script goes.
 */
#include "shell/input_script.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/window_codes.h"
#include "shell/window_messages.h"

namespace vt {

namespace {

struct NamedKey {
    std::string_view name;
    std::uint32_t key;
};

// Names stand in capitals because VirtualKeyNamed compares them with an upper-cased word; an entry
// in small letters would never match. Several names may share one key.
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
constexpr std::size_t kMostReasonChars = 160;  // of a refused line's reason
// Client points travel as signed 16-bit halves of the message's point.
constexpr std::int32_t kLowestPoint = -32768;
constexpr std::int32_t kHighestPoint = 32767;

// The cast matters: std::toupper is undefined for a negative char, which a byte above 127 can be.
std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Accepts the text only when all of it is one number within low..high, both included.
// std::from_chars takes no leading blank or plus sign, and no minus for an unsigned Number. The
// result is written on success alone, so a caller's default survives a refusal.
template <class Number>
bool ParseWhole(std::string_view text, Number low, Number high, Number& number, int base = 10) {
    Number parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    // The end test refuses trailing characters: "12px" parses as 12 but stops at "p". An empty
    // text fails with an error code.
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    number = parsed;
    return true;
}

// A 32-bit word written in decimal or, after 0x, in hex.
bool ParseWord(std::string_view text, std::uint32_t& word) {
    // from_chars does not take the 0x prefix itself, so it is cut off first. A bare "0x" is too
    // short for this branch and fails as a decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseWhole(text.substr(2), 0u, 0xFFFFFFFFu, word, 16);
    return ParseWhole(text, 0u, 0xFFFFFFFFu, word);
}

// The lParam of a posted message: a word, or a negative decimal number.
bool ParseLong(std::string_view text, std::int32_t& value) {
    // Negative numbers are decimal only: "-0x10" stops at the "x" and is refused.
    if (!text.empty() && text[0] == '-') {
        return ParseWhole(text, std::numeric_limits<std::int32_t>::min(), std::int32_t(0), value);
    }
    std::uint32_t word = 0;
    if (!ParseWord(text, word)) return false;
    // Keeps the 32 bits and changes only their reading: 0xFFFFFFFF becomes -1.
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
        // Blanks at the end of the line leave an empty run here, which is not a word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The step of one line that is not blank; false with the reason.
bool ParseStep(std::string_view line, const std::vector<std::string_view>& words, ScriptStep& step, std::string& why) {
    const std::string verb = Upper(words[0]);
    const std::size_t n = words.size();
    // Reads the words at and at + 1 into step.x and step.y. It always writes to that pair, which
    // is why a drag has to move its second point elsewhere.
    auto point = [&](std::size_t at) {
        if (at + 1 >= n || !ParseWhole(words[at], kLowestPoint, kHighestPoint, step.x) ||
            !ParseWhole(words[at + 1], kLowestPoint, kHighestPoint, step.y)) {
            why = words[0];
            why += " needs a point X Y of whole client pixels";
            return false;
        }
        return true;
    };
    // Reads a count from low up to kMostScriptCount; "what" opens the message if the word is
    // refused.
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
        // The options start after the verb and the point, at word 3. They may come in any order,
        // and a repeated one changes nothing.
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
        // The second point overwrites the first, so the first is kept aside. For "drag 10 20 300
        // 40" the step holds 300, 40 after the second read; these go to toX and toY, and 10, 20
        // are put back.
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
        // The word count is tested first, so words[1] is read only when it exists. Zero is
        // VirtualKeyNamed's answer for an unknown name.
        if (n < 2 || (step.key = VirtualKeyNamed(words[1])) == 0) {
            why = n < 2 ? "key needs a key name" : "no key named " + std::string(words[1]);
            return false;
        }
        // "hold" counts only as the last word but one, because its branch returns at once with the
        // number after it. In "key F5 ctrl hold 30" there are 5 words and "hold" is word 3, so 30
        // becomes the count; "key F5 hold 30 ctrl" is refused.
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
    if (verb == "CHAR" || verb == "CONSOLE") {
        step.action = verb == "CHAR" ? ScriptAction::kChar : ScriptAction::kConsole;
        // The text (typed, or as typed on the console) is the rest of the line after the blank
        // that ends the verb, blanks included.
        const std::size_t start = std::size_t(words[0].data() - line.data()) + words[0].size() + 1;
        // Fewer than two words means nothing but blanks follows the verb. With a text there, only
        // one blank is dropped: "char  hi" with two blanks gives a text that starts with a blank.
        if (n < 2 || start >= line.size()) {
            why = verb == "CHAR" ? "char needs a text" : "console needs a text";
            return false;
        }
        step.text = std::string(line.substr(start));
        return true;
    }
    if (verb == "CLICKROW") {
        step.action = ScriptAction::kClickRow;
        // The list's name, then the text looked for: the rest of the line after the blank that
        // ends the name, blanks included.
        if (n < 3) {
            why = "clickrow needs a list box's name and the text of its row";
            return false;
        }
        step.list = std::string(words[1]);
        step.text = std::string(line.substr(std::size_t(words[1].data() - line.data()) + words[1].size() + 1));
        return true;
    }
    if (verb == "WHEEL") {
        step.action = ScriptAction::kWheel;
        // A notch is 120 in the message's signed 16-bit turn.
        constexpr std::int32_t kMostNotches = 32767 / kWheelDelta;
        // With 120 to a notch the limit is 273: 273 notches make 32760, while 274 would make 32880
        // and overflow 16 bits. The sign gives the direction, and zero is refused because it turns
        // nothing.
        if (n != 4 || !ParseWhole(words[1], -kMostNotches, kMostNotches, step.count) || step.count == 0) {
            why = "wheel needs N X Y, N a whole number of notches from -" + std::to_string(kMostNotches) + " to " +
                  std::to_string(kMostNotches) + " other than 0";
            return false;
        }
        return point(2);
    }
    if (verb == "FRAMES" || verb == "DAYS" || verb == "MINUTES") {
        step.action = verb == "FRAMES" ? ScriptAction::kFrames
                      : verb == "DAYS" ? ScriptAction::kDays
                                       : ScriptAction::kMinutes;
        // The exact word count refuses anything after the number; the number itself starts at 1.
        if (n != 2) {
            why = std::string(words[0]) + " needs one number";
            return false;
        }
        return count(words[1], 1,
                     verb == "FRAMES" ? "the number of frames"
                     : verb == "DAYS" ? "the number of days"
                                      : "the number of minutes");
    }
    if (verb == "SHOT" || verb == "TEXTS") {
        step.action = verb == "SHOT" ? ScriptAction::kShot : ScriptAction::kTexts;
        // The name is a single word, so it cannot contain blanks.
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
        // Tests run from left to right, and the first failure ends them. Message 0 cannot be
        // posted, as 0 also stands for a name that was not understood.
        if (n != 4 || (step.message = WindowMessageNamed(words[1])) == 0 || !ParseWord(words[2], step.wParam) ||
            !ParseLong(words[3], step.lParam)) {
            why = "post needs MESSAGE WPARAM LPARAM: a message number, WM_CLOSE, WM_APP or WM_APP+N, then two numbers";
            return false;
        }
        return true;
    }
    why = "unknown step " + std::string(words[0]) +
          " (click, drag, move, key, char, wheel, frames, days, minutes, shot, texts, lobby, choose, launch, open, end, post, console or clickrow)";
    return false;
}

}  // namespace

// Returns 0 when no key matches. The forms are tried in turn: a single letter or digit, a listed
// name, F1 to F12, NUMPAD0 to NUMPAD9, then a hex code from 0x01 to 0xFF.
std::uint32_t VirtualKeyNamed(std::string_view name) {
    const std::string upper = Upper(name);
    // Windows gives letter and digit keys the codes of their capital characters, so "a" yields
    // 0x41 and "7" yields 0x37. A lone "F" is therefore the letter, not a function key.
    if (upper.size() == 1 && (std::isupper(static_cast<unsigned char>(upper[0])) || std::isdigit(static_cast<unsigned char>(upper[0]))))
        return std::uint8_t(upper[0]);
    for (const NamedKey& named : kNamedKeys)
        if (named.name == upper) return named.key;
    std::int32_t number = 0;
    // "F5" gives kVkF1 + 4. "F13" is out of range, falls through the remaining forms and ends as
    // 0.
    if (upper.size() > 1 && upper[0] == 'F' && ParseWhole(std::string_view(upper).substr(1), 1, kHighestFunctionKey, number))
        return kVkF1 + std::uint32_t(number - 1);
    if (upper.starts_with("NUMPAD") && ParseWhole(std::string_view(upper).substr(6), 0, 9, number))
        return kVkNumpad0 + std::uint32_t(number);
    std::uint32_t code = 0;
    // The prefix is compared as "0X" because the name has been upper-cased. Decimal codes are not
    // taken: "12" names no key.
    if (upper.starts_with("0X") && ParseWhole(std::string_view(upper).substr(2), 1u, 0xFFu, code, 16)) return code;
    return 0;
}

// Returns 0 for anything not understood, including any other message name. A plain number may be
// decimal or hex.
std::uint32_t WindowMessageNamed(std::string_view name) {
    // The application range: WM_APP and the 0x3FFF messages after it.
    constexpr std::uint32_t kLastAppOffset = 0x3FFF;
    const std::string upper = Upper(name);
    if (upper == "WM_CLOSE") return kWmClose;
    if (upper == "WM_APP") return kWmApp;
    std::uint32_t number = 0;
    if (upper.starts_with("WM_APP+")) {
        // The upper bound keeps the sum inside the application range; the offset itself may be
        // hex, as in WM_APP+0x10.
        if (!ParseWord(std::string_view(upper).substr(7), number) || number > kLastAppOffset) return 0;
        return kWmApp + number;
    }
    return ParseWord(upper, number) ? number : 0;
}

// All or nothing: the steps are returned only if every line parses. A text with no steps at all is
// still a success.
ParsedInputScript ParseInputScript(std::string_view text) {
    ParsedInputScript parsed;
    std::int32_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // For a last line without a newline, end is the text's size, so start passes it and the
        // loop ends.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++number;
        // A CR left from a CRLF ending would otherwise become part of the last word or of a typed
        // text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        // A comment may be indented, but its "#" must open the first word; later in a line it is
        // ordinary text.
        if (words.empty() || words[0].starts_with('#')) continue;
        ScriptStep step;
        step.line = number;
        std::string why;
        if (!ParseStep(line, words, step, why)) {
            // The reason may quote a word of the line, which can be as long as the file: it is cut.
            if (why.size() > kMostReasonChars) why = why.substr(0, kMostReasonChars) + "...";
            parsed.error = "line " + std::to_string(number) + ": " + why;
            parsed.steps.clear();
            return parsed;
        }
        parsed.steps.push_back(std::move(step));
    }
    parsed.ok = true;
    return parsed;
}

bool ScriptOutputPath(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& file,
                      std::string& why) {
    namespace fs = std::filesystem;
    const fs::path given(name);
    // Refuses ".." anywhere in the name, absolute names included, even where the path would come
    // back inside, as in "a/../b.png".
    for (const fs::path& part : given) {
        if (part == "..") {
            why = "the file " + name + " would lie outside the shots folder";
            return false;
        }
    }
    if (!given.is_absolute()) {
        file = folder / given;
        return true;
    }
    // An absolute name only where the folder itself is.
    std::error_code ec;
    // The comparison works on the written paths alone and does not follow symbolic links. For the
    // folder /tmp/shots, /tmp/shots/a.png gives "a.png" and passes, while /tmp/x.png gives
    // "../x.png" and is refused.
    const fs::path base = fs::absolute(folder, ec).lexically_normal();
    const fs::path inside = given.lexically_normal().lexically_relative(base);
    // An empty result means the two paths have no relative form, and it must be tested before
    // begin() is read. A "." means the name is the folder itself.
    if (ec || inside.empty() || *inside.begin() == ".." || inside == ".") {
        why = "the file " + name + " lies outside the shots folder " + folder.string();
        return false;
    }
    file = given;
    return true;
}

// On failure only error is written and the caller's steps stay as they were; on success error is
// left alone.
bool ReadInputScriptFile(const std::filesystem::path& file, std::vector<ScriptStep>& steps, std::string& error) {
    std::error_code ec;
    // Refuses a folder as well as a missing file; with the error code passed, a failed lookup does
    // not throw.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no input script there";
        return false;
    }
    // Binary mode hands over the bytes unchanged; ParseInputScript deals with CRLF itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "the input script cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "the input script cannot be read";
        return false;
    }
    ParsedInputScript parsed = ParseInputScript(text);
    if (!parsed.ok) {
        error = parsed.error;
        return false;
    }
    steps = std::move(parsed.steps);
    return true;
}

}  // namespace vt
