/*
 * Keeps named strings and 32-bit numbers in two maps, one for the user and one for the machine,
 * each loaded from its own text file of one value per line. Load parses both files into fresh maps
 * and swaps them in; from then on reads and writes touch memory alone, under one mutex. Writes go
 * to the user map and reach the disk only through Save, which replaces the user file whole. So
 * Load has to come before the first Save, or the values already in the file are lost.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/file_descriptor.h"
#include "platform/log.h"
#include "platform/regular_file.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

// Only A to Z change, whatever the locale, so the order of names is the same on every system and
// the bytes of UTF-8 characters stay as they are.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Orders names without regard to ASCII case, so "Volume" and "VOLUME" are one setting. The
// is_transparent mark lets find take a string_view without building a string for each lookup.
struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Compared as unsigned bytes, so that bytes from 0x80 up sort after ASCII whether or
            // not char is signed.
            const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
            const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
            if (x != y) return x < y;
        }
        // When one name begins with the other, the shorter comes first; equal lengths make the
        // names equal.
        return a.size() < b.size();
    }
};

using Value = std::variant<std::string, std::uint32_t>;
using ValueMap = std::map<std::string, Value, NameLess>;

// ---- Text form ----

const char kHexDigits[] = "0123456789ABCDEF";

// Writes the form that LineParser::Quoted reads back. Line breaks have to be escaped because the
// file is split into lines before any quote is looked at. Other control bytes become two hex
// digits, 0x1F giving \x1F, while bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += "\\x";
                    out += kHexDigits[byte >> 4];
                    out += kHexDigits[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one line's tokens from left to right; every step fails softly so a bad line is skipped.
class LineParser {
public:
    explicit LineParser(std::string_view line) : line_(line) {}

    void SkipBlanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == line_.size();
    }
    // On a mismatch only blanks have been passed, so the caller can try another word at the same
    // place, as ParseValueLine does with "string:" and then "number:".
    bool Take(std::string_view word) {
        SkipBlanks();
        if (line_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    std::optional<std::string> Quoted() {
        if (!Take("\"")) return std::nullopt;
        std::string text;
        while (pos_ < line_.size()) {
            const char c = line_[pos_++];
            if (c == '"') return text;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (pos_ >= line_.size()) return std::nullopt;
            switch (line_[pos_++]) {
                case '\\': text += '\\'; break;
                case '"': text += '"'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                case 'x': {
                    // Exactly two hex digits belong to the escape: \x413 is the character 'A'
                    // followed by a plain '3'.
                    if (pos_ + 2 > line_.size()) return std::nullopt;
                    const int high = HexValue(line_[pos_]);
                    const int low = HexValue(line_[pos_ + 1]);
                    if (high < 0 || low < 0) return std::nullopt;
                    text += static_cast<char>(high * 16 + low);
                    pos_ += 2;
                    break;
                }
                default: return std::nullopt;
            }
        }
        return std::nullopt;  // no closing quote
    }
    std::optional<std::uint32_t> Number() {
        SkipBlanks();
        std::uint64_t value = 0;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(line_[pos_] - '0');
            // Tested after each digit, so the 64-bit value cannot overflow however long the number
            // is. 4294967295 is taken and 4294967296 refuses the line.
            if (value > 0xFFFFFFFFu) return std::nullopt;
            ++pos_;
        }
        if (pos_ == start) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

// One "name = type:value" line; nothing when the line is malformed.
std::optional<std::pair<std::string, Value>> ParseValueLine(std::string_view line) {
    LineParser parser(line);
    std::optional<std::string> name = parser.Quoted();
    if (!name || !parser.Take("=")) return std::nullopt;
    std::optional<Value> value;
    if (parser.Take("string:")) {
        if (auto text = parser.Quoted()) value = std::move(*text);
    } else if (parser.Take("number:")) {
        if (auto number = parser.Number()) value = *number;
    }
    // Anything left after the value spoils the line: "Speed" = number:80 is taken, but with a
    // further word behind the 80 it is counted as malformed.
    if (!value || !parser.AtEnd()) return std::nullopt;
    return std::make_pair(std::move(*name), std::move(*value));
}

bool IsBlankOrComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

// Fills `values` from the file's text (later lines win) and returns the number of lines skipped.
std::uint32_t ParseSettingsText(std::string_view text, ValueMap& values) {
    std::uint32_t skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a line break gives npos as its end, and substr then takes all that
        // is left.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Files saved with CR LF line ends leave a CR behind, which AtEnd would take for stray
        // text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsBlankOrComment(line)) continue;
        if (auto entry = ParseValueLine(line)) {
            // Names that differ only in case meet in one entry: the later value wins, while the
            // spelling of the first stays.
            values.insert_or_assign(std::move(entry->first), std::move(entry->second));
        } else {
            ++skipped;
        }
    }
    return skipped;
}

// Writes the values alone, in name order. Comments a player added, and lines that were skipped
// when loading, are therefore gone after the next Save.
std::string FormatSettingsText(const ValueMap& values) {
    std::string text = "# Vantorel settings, written by the game.\n";
    for (const auto& [name, value] : values) {
        AppendQuoted(text, name);
        if (const auto* string = std::get_if<std::string>(&value)) {
            text += " = string:";
            AppendQuoted(text, *string);
        } else {
            text += " = number:";
            text += std::to_string(std::get<std::uint32_t>(value));
        }
        text += '\n';
    }
    return text;
}

// ---- Files ----

enum class ReadOutcome : std::uint8_t { kRead, kMissing, kUnreadable };

// Under the rule of every game file: a pipe put in the file's place cannot hang the start.
ReadOutcome ReadSmallFile(const fs::path& path, std::string& text) {
    const FileBytes read = ReadRegularFile(path, SettingsStore::kMaxFileBytes);
    text.clear();
    switch (read.refusal) {
        case FileRefusal::kNone: text.assign(read.bytes.get(), read.size); return ReadOutcome::kRead;
        // An empty file counts as found with no values, not as unreadable.
        case FileRefusal::kEmpty: return ReadOutcome::kRead;
        case FileRefusal::kMissing: return ReadOutcome::kMissing;
        default: return ReadOutcome::kUnreadable;
    }
}

// The rename is recorded in the folder, so the folder is synced as well; otherwise a power cut
// could bring the old file back. A failure here is passed over, since the new file is already in
// place.
void SyncFolder(const fs::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

bool ReplaceFileAtomically(const fs::path& target, std::string_view bytes) {
    // A bare file name has no parent path, and its folder is then the current one.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    // The error is not looked at here: if the folder is still not there, opening the temporary
    // file fails and the function returns false.
    fs::create_directories(folder, ec);
    fs::path temporary = target;
    // The temporary file lies beside the target because rename replaces a file in one step only
    // within a file system. The process number keeps two running games from writing to the same
    // one.
    temporary += ".tmp-" + std::to_string(::getpid());
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0) return false;
    // The bytes must be on the disk before the rename, or a crash could leave the target's name on
    // an unfinished file. If any step fails, the temporary file is removed and the old target
    // stays untouched.
    const bool written = WriteWholeToFile(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0 && file.Close();
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// Loads one file into `values`; tells whether it was there and counts its bad lines.
bool LoadSettingsFile(const fs::path& path, ValueMap& values, std::uint32_t& skipped) {
    values.clear();
    if (path.empty()) return false;
    std::string text;
    switch (ReadSmallFile(path, text)) {
        case ReadOutcome::kMissing: return false;
        case ReadOutcome::kUnreadable:
            LogLine("Settings file %s cannot be read; its values are not used\n", path.c_str());
            return false;
        case ReadOutcome::kRead: break;
    }
    const std::uint32_t bad = ParseSettingsText(text, values);
    if (bad != 0) LogLine("Settings file %s: %u malformed line(s) skipped\n", path.c_str(), bad);
    // Added to, not set, because Load passes the same counter for both files.
    skipped += bad;
    return true;
}

}  // namespace

struct SettingsStore::State {
    mutable std::mutex mutex;
    ValueMap user;
    ValueMap machine;

    // Returns a reference into the guarded maps, so the caller must hold the mutex for as long as
    // it uses it.
    const ValueMap& Values(SettingsScope scope) const { return scope == SettingsScope::kUser ? user : machine; }
};

SettingsStore::SettingsStore(fs::path userFile, fs::path machineFile)
    : userFile_(std::move(userFile)), machineFile_(std::move(machineFile)), state_(std::make_unique<State>()) {}

SettingsStore::~SettingsStore() = default;

SettingsLoadResult SettingsStore::Load() {
    SettingsLoadResult result;
    ValueMap user;
    ValueMap machine;
    result.userFileFound = LoadSettingsFile(userFile_, user, result.skippedLines);
    result.machineFileFound = LoadSettingsFile(machineFile_, machine, result.skippedLines);
    // The files are read before the lock is taken, so readers do not wait on the disk. Both maps
    // are replaced whole: values written since the last Save are dropped, and a file that is
    // missing or unreadable leaves its map empty.
    std::lock_guard lock(state_->mutex);
    state_->user = std::move(user);
    state_->machine = std::move(machine);
    return result;
}

std::string SettingsStore::ReadString(SettingsScope scope, std::string_view name, std::string_view fallback) const {
    std::lock_guard lock(state_->mutex);
    const ValueMap& values = state_->Values(scope);
    auto it = values.find(name);
    if (it != values.end()) {
        // A value of the other type counts as absent: a name stored as a number gives the fallback
        // here and is not turned into text.
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    }
    return std::string(fallback);
}

std::uint32_t SettingsStore::ReadNumber(SettingsScope scope, std::string_view name, std::uint32_t fallback) const {
    std::lock_guard lock(state_->mutex);
    const ValueMap& values = state_->Values(scope);
    auto it = values.find(name);
    if (it != values.end()) {
        if (const auto* number = std::get_if<std::uint32_t>(&it->second)) return *number;
    }
    return fallback;
}

std::string SettingsStore::ReadStringMachineFirst(std::string_view name, std::string_view fallback) const {
    // The machine's value serves as the fallback for the user's, so the user's string wins where
    // there is one, then the machine's, then `fallback`.
    const std::string machineValue = ReadString(SettingsScope::kMachine, name, fallback);
    return ReadString(SettingsScope::kUser, name, machineValue);
}

void SettingsStore::WriteString(std::string_view name, std::string_view value) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->user.find(name);
    // An existing entry is changed in place: it keeps the spelling of its name, and a number
    // stored there becomes a string.
    if (it != state_->user.end()) {
        it->second = std::string(value);
    } else {
        state_->user.emplace(std::string(name), std::string(value));
    }
}

void SettingsStore::WriteNumber(std::string_view name, std::uint32_t value) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->user.find(name);
    if (it != state_->user.end()) {
        it->second = value;
    } else {
        state_->user.emplace(std::string(name), value);
    }
}

bool SettingsStore::Save() const {
    // Held across the write: two saves at once would share the temporary file.
    std::lock_guard lock(state_->mutex);
    // Only the user map is written; the machine file is left as it is. On failure the values stay
    // in memory, so Save can be called again.
    if (ReplaceFileAtomically(userFile_, FormatSettingsText(state_->user))) return true;
    LogLine("Settings file %s cannot be written\n", userFile_.c_str());
    return false;
}

}  // namespace vt
