// Damaged and hostile game files, run end to end the way the runner runs them: each case copies
// the demo's data folder, damages one file (the map, a data file, the scenario) or a saved game,
// and runs the runner on it in a child process (load, finish the load, begin play, a few days)
// under the test build's sanitizers and a time limit. Every case must end with the runner's own
// verdict: 0 for a game it loaded whole and ran, or 1 with one line on standard error; never a
// crash, a sanitizer report or a case over its limit, and never 0 for input that cannot have been
// loaded whole (a cut map, a special file, a scenario without its map).
//
// The unit-record family damages the unit records of a saved game 30 days into the demo, where
// units carry others, hold orders and stand in stacks.
//
// The suite runs a small fixed spread of each family's corpus; VT_DAMAGED_FILES_FUZZ_FULL=1 in the
// environment runs every case, over 2,200 per family (VT_DAMAGED_FILES_FUZZ_FAMILY=<name> runs the
// family of that name alone, and VT_DAMAGED_FILES_FUZZ_JOBS=n runs n cases at a time, 3 by
// default).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_folder.h"
#include "sim_runner.h"
#include "support/damage.h"
#include "support/saved_game_corpus.h"
#include "world/game_setup.h"
#include "world/map_header.h"
#include "world/text_reader.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using testing::ExtremeWords;
using testing::Pack;
using testing::Peek;
using testing::Poke;
using testing::Unpack;
using testing::Xorshift;

// The damaged files, relative to the data folder.
constexpr const char* kMapFile = "MAPS/Solvane.MAPX";
constexpr const char* kScenarioFile = "SCENARIO/VESKAR/Solvane.Scenario";
constexpr const char* kTextFiles[] = {"INI/SolvaneWorld.INI", "INI/Solvane.INI", "MAPS/Solvane.OOF",
                                      "Localize/LOCALEN/SolvaneText.CSV"};
// The name of each text file in an "#include" line and its folder argument.
constexpr const char* kIncludeLines[] = {"#include SolvaneWorld.INI INI\\", "#include Solvane.INI INI\\",
                                         "#include Solvane.OOF MAPS\\", "#include SolvaneText.CSV \"\" 1"};

constexpr const char* kDays = "2";
// The full run tries every case; each family's corpus holds at least this many.
constexpr std::size_t kFullCasesPerFamily = 2200;
constexpr std::size_t kSuiteCasesPerFamily = 5;

enum class Family { kMap, kSavedGame, kTextData, kScenario, kUnitRecords };
constexpr Family kFamilies[] = {Family::kMap, Family::kSavedGame, Family::kTextData, Family::kScenario,
                                Family::kUnitRecords};

const char* FamilyName(Family family) {
    switch (family) {
        case Family::kMap: return "map";
        case Family::kSavedGame: return "saved game";
        case Family::kTextData: return "text data";
        case Family::kScenario: return "scenario";
        case Family::kUnitRecords: return "unit records";
    }
    return "?";
}

// What is put in the file's place.
enum class Special { kNone, kMissing, kFifo, kFolder, kSocket };

struct DamageCase {
    Family family;
    std::string what;
    std::string file;  // relative to the data folder; empty: the saved game
    std::string bytes;
    Special special = Special::kNone;
    bool mustRefuse = false;
    // Further files written beside it: {path relative to the data folder, bytes}.
    std::vector<std::pair<std::string, std::string>> extra = {};
    // A damage whose bytes are made only when the case runs (in its child), so that a corpus of
    // costly cases is cheap to build and to spread.
    const testing::UnitRecordDamage* unitDamage = nullptr;
};

// ---- Running one case ----

struct CaseResult {
    bool finished = false;  // exited by itself
    int exitCode = -1;
    int signal = 0;
    std::string err;
    double seconds = 0.0;
};

void WriteBytes(const fs::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) _exit(90);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(91);
        done += std::size_t(n);
    }
    ::close(fd);
}

// A copy of the base data folder whose files are links to the base files: the damaged file is
// unlinked and written anew, so the base stays whole.
void LinkDataFolder(const fs::path& base, const fs::path& copy) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base)) {
        const fs::path target = copy / fs::relative(entry.path(), base);
        if (entry.is_directory()) fs::create_directories(target);
        else fs::create_hard_link(entry.path(), target);
    }
}

void PutInPlace(const fs::path& file, const DamageCase& c) {
    std::error_code ec;
    fs::remove(file, ec);
    switch (c.special) {
        case Special::kNone: WriteBytes(file, c.bytes); break;
        case Special::kMissing: break;
        case Special::kFifo: ::mkfifo(file.c_str(), 0600); break;
        case Special::kFolder: fs::create_directories(file); break;
        case Special::kSocket: {
            // Left bound and open; the child ends before anything connects.
            const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
            if (sock < 0 || ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(92);
            break;
        }
    }
}

struct Workshop {
    fs::path baseData;  // a copy of the demo's data folder
    fs::path baseSave;  // a saved game of the demo
    fs::path work;      // where the cases lie
    unsigned limitSeconds = 0;
};

// The child: its standard error goes to `errFile`, the alarm ends it when the case runs over its
// limit, and its exit code is the runner's. _exit leaves the parent's state alone.
[[noreturn]] void RunInChild(const DamageCase& c, const fs::path& folder, const fs::path& errFile,
                             const Workshop& shop) {
    const int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_WRONLY);
    if (errFd < 0 || nullFd < 0) _exit(93);
    ::dup2(errFd, 2);
    ::dup2(nullFd, 1);
    ::alarm(shop.limitSeconds);

    std::vector<std::string> words;
    if (c.family == Family::kSavedGame || c.family == Family::kUnitRecords) {
        fs::create_directories(folder);
        const fs::path save = folder / "damaged.SAV";
        if (c.unitDamage) {
            DamageCase made = c;
            made.bytes = testing::ApplyUnitRecordDamage(c.bytes, *c.unitDamage);
            PutInPlace(save, made);
        } else {
            PutInPlace(save, c);
        }
        words = {"--data", shop.baseData.string(), "--load", save.string(), "--days", kDays};
    } else {
        const fs::path data = folder / "data";
        LinkDataFolder(shop.baseData, data);
        PutInPlace(data / c.file, c);
        for (const auto& [file, bytes] : c.extra) WriteBytes(data / file, bytes);
        words = {"--data", data.string(), "--scenario", "Solvane", "--days", kDays};
    }
    const std::vector<std::string_view> args(words.begin(), words.end());
    std::ostringstream out;
    std::ostringstream err;
    const int code = Run(args, out, err);
    const std::string message = err.str();
    if (!message.empty() && ::write(2, message.data(), message.size()) < 0) _exit(94);
    _exit(code);
}

// Runs the cases `jobs` at a time, each in its own child process.
std::vector<CaseResult> RunCases(const std::vector<const DamageCase*>& cases, const Workshop& shop, unsigned jobs) {
    using Clock = std::chrono::steady_clock;
    struct Running {
        std::size_t index;
        Clock::time_point start;
    };
    std::vector<CaseResult> results(cases.size());
    std::map<pid_t, Running> running;
    std::size_t next = 0;
    const auto folderOf = [&](std::size_t i) { return shop.work / ("case-" + std::to_string(i)); };
    const auto errFileOf = [&](std::size_t i) { return shop.work / ("case-" + std::to_string(i) + ".err"); };
    while (next < cases.size() || !running.empty()) {
        while (next < cases.size() && running.size() < jobs) {
            std::cout.flush();
            std::cerr.flush();
            const pid_t pid = ::fork();
            if (pid == 0) RunInChild(*cases[next], folderOf(next), errFileOf(next), shop);
            if (pid < 0) {
                results[next].err = "fork failed";
                ++next;
                continue;
            }
            running[pid] = {next++, Clock::now()};
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0) break;
        const auto it = running.find(done);
        if (it == running.end()) continue;
        CaseResult& r = results[it->second.index];
        r.seconds = std::chrono::duration<double>(Clock::now() - it->second.start).count();
        r.finished = WIFEXITED(status);
        r.exitCode = r.finished ? WEXITSTATUS(status) : -1;
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        r.err = ReadFile(errFileOf(it->second.index));
        std::error_code ec;
        fs::remove_all(folderOf(it->second.index), ec);
        fs::remove(errFileOf(it->second.index), ec);
        running.erase(it);
    }
    return results;
}

// What is wrong with a case's end, or empty.
std::string Fault(const DamageCase& c, const CaseResult& r, unsigned limitSeconds) {
    if (r.signal == SIGALRM) return "over its time limit of " + std::to_string(limitSeconds) + " s";
    if (!r.finished) return "ended by signal " + std::to_string(r.signal);
    if (r.err.find("runtime error") != std::string::npos || r.err.find("Sanitizer") != std::string::npos)
        return "sanitizer report:\n" + r.err;
    if (r.exitCode == kExitSuccess)
        return c.mustRefuse ? "reported success for input it could not load whole" : std::string();
    if (r.exitCode != kExitFailure) return "exit code " + std::to_string(r.exitCode) + ": " + r.err;
    const bool oneLine = r.err.starts_with("vantorel-sim: ") && r.err.size() > 15 && r.err.back() == '\n' &&
                         r.err.find('\n') == r.err.size() - 1;
    if (!oneLine) return "refused without one line on standard error: \"" + r.err + "\"";
    return {};
}

// ---- The corpus ----

std::string DataFile(const fs::path& data, const std::string& file) { return ReadFile(data / file); }

std::vector<DamageCase> SpecialFileCases(Family family, const std::string& file, bool missingMustRefuse) {
    return {
        {family, file + ": a named pipe", file, {}, Special::kFifo, true},
        {family, file + ": a folder", file, {}, Special::kFolder, true},
        {family, file + ": a socket", file, {}, Special::kSocket, true},
        {family, file + ": missing", file, {}, Special::kMissing, missingMustRefuse},
        {family, file + ": empty", file, {}, Special::kNone, missingMustRefuse},
    };
}

std::vector<DamageCase> MapCorpus(const fs::path& data) {
    const std::string map = DataFile(data, kMapFile);
    std::vector<DamageCase> corpus = SpecialFileCases(Family::kMap, kMapFile, true);
    const auto add = [&](std::string what, std::string bytes, bool mustRefuse) {
        corpus.push_back({Family::kMap, std::move(what), kMapFile, std::move(bytes), Special::kNone, mustRefuse});
    };
    Xorshift random(0x3A9D11u);

    // Cut short anywhere: through the header, the gap and the hex block.
    for (std::size_t cut = 1; cut < kMapDataOffset + 64; cut += 5) add("cut at " + std::to_string(cut), map.substr(0, cut), true);
    for (int i = 0; i < 300; ++i) {
        const std::size_t cut = kMapDataOffset + random.Below(map.size() - kMapDataOffset);
        add("cut at " + std::to_string(cut), map.substr(0, cut), true);
    }
    // Every header word through the extremes.
    for (std::size_t at = 0; at + 4 <= kMapHeaderSize; at += 4) {
        for (std::uint32_t value : ExtremeWords(Peek<std::uint32_t>(map, at))) {
            std::string bytes = map;
            Poke(bytes, at, value);
            add("header word " + std::to_string(at) + " = " + std::to_string(value), std::move(bytes), false);
        }
    }
    // Bytes overwritten in the header and in the packed block.
    for (int i = 0; i < 150; ++i) {
        std::string bytes = map;
        const std::size_t at = i % 2 ? random.Below(kMapHeaderSize) : kMapDataOffset + random.Below(map.size() - kMapDataOffset);
        bytes[at] = char(random.Next());
        add("byte " + std::to_string(at) + " overwritten", std::move(bytes), false);
    }
    // Damage inside the hex records: the block unpacked, changed and packed again with its size.
    const MapHeader header = Peek<MapHeader>(map, 0);
    const std::string packed = map.substr(header.dataOffset, header.block1Size);
    const std::string raw = Unpack(packed, std::size_t(header.hexCount) * kBytesPerHex);
    const auto withBlock = [&](const std::string& changed) {
        std::string bytes = map.substr(0, header.dataOffset) + Pack(changed);
        Poke<std::uint32_t>(bytes, offsetof(MapHeader, block1Size), std::uint32_t(bytes.size() - header.dataOffset));
        return bytes;
    };
    if (!raw.empty()) {
        const std::uint32_t fill[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x7FC00000u, 0x7F800000u};
        for (int i = 0; i < 700; ++i) {
            std::string changed = raw;
            const int writes = 1 + int(random.Below(i % 7 == 0 ? 400 : 4));
            for (int w = 0; w < writes; ++w) {
                const std::size_t at = random.Below(changed.size() - 4);
                if (w % 2) changed[at] = char(random.Next());
                else Poke(changed, at, fill[random.Below(std::size(fill))]);
            }
            add("hex block: " + std::to_string(writes) + " writes from seed " + std::to_string(i), withBlock(changed),
                false);
        }
        add("hex block unpacks short", withBlock(raw.substr(0, raw.size() / 2)), true);
        add("hex block unpacks long", withBlock(raw + raw.substr(0, 40)), true);
    }
    // Garbage after a sound header, and garbage alone.
    for (int i = 0; i < 40; ++i) {
        std::string bytes = map.substr(0, i % 2 ? kMapDataOffset : 0);
        const std::size_t length = 1 + random.Below(i % 4 == 0 ? 200000 : 4000);
        for (std::size_t n = 0; n < length; ++n) bytes.push_back(char(random.Next()));
        add("garbage of " + std::to_string(length) + " bytes" + (i % 2 ? " after the header" : ""), std::move(bytes),
            true);
    }
    return corpus;
}

std::vector<DamageCase> SavedGameCorpus(const std::string& save) {
    std::vector<DamageCase> corpus;
    for (const testing::Mutation& m : testing::BuildSavedGameCorpus(save))
        corpus.push_back({Family::kSavedGame, m.what, {}, m.bytes, Special::kNone, m.what.starts_with("cut at")});
    for (const testing::Mutation& m : testing::BuildSavedGameSweep(save))
        corpus.push_back({Family::kSavedGame, m.what, {}, m.bytes, Special::kNone, m.what.starts_with("cut at")});
    corpus.push_back({Family::kSavedGame, "a named pipe", {}, {}, Special::kFifo, true});
    corpus.push_back({Family::kSavedGame, "a folder", {}, {}, Special::kFolder, true});
    corpus.push_back({Family::kSavedGame, "empty", {}, {}, Special::kNone, true});
    return corpus;
}

// The cases hold the undamaged save and their damage, which each applies as it runs.
std::vector<DamageCase> UnitRecordCorpus(const std::string& save,
                                         const std::vector<testing::UnitRecordDamage>& damages) {
    std::vector<DamageCase> corpus;
    for (const testing::UnitRecordDamage& d : damages)
        corpus.push_back({Family::kUnitRecords, d.what, {}, save, Special::kNone, false, {}, &d});
    return corpus;
}

// ---- Text damage ----

struct Span {
    std::size_t at;
    std::size_t size;
};

// Numbers (with their sign and decimals), quoted texts and section lines of a text file.
std::vector<Span> NumberSpans(const std::string& text) {
    std::vector<Span> spans;
    for (std::size_t i = 0; i < text.size();) {
        const bool starts = std::isdigit(static_cast<unsigned char>(text[i])) &&
                            (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        if (!starts) {
            ++i;
            continue;
        }
        std::size_t from = i > 0 && text[i - 1] == '-' ? i - 1 : i;
        std::size_t end = i;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
        spans.push_back({from, end - from});
        i = end;
    }
    return spans;
}

std::vector<Span> QuotedSpans(const std::string& text) {
    std::vector<Span> spans;
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        spans.push_back({open + 1, close - open - 1});
        open = text.find('"', close + 1);
    }
    return spans;
}

// Each section: from its "&&" line to the next one.
std::vector<Span> SectionSpans(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, 2, "&&") == 0) starts.push_back(at);
        if (text.find('\n', at) == std::string::npos) break;
    }
    std::vector<Span> spans;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        spans.push_back({starts[i], end - starts[i]});
    }
    return spans;
}

// Numbers a hostile file may hold in place of any number.
constexpr const char* kExtremeNumbers[] = {
    "0",          "-1",          "2147483647",  "-2147483648", "2147483648",     "4294967295",  "4294967296",
    "9223372036854775808", "-99999999999999999999999", "1e39", "-1e39", "3.5e38", "1e-46", "nan", "NaN", "inf",
    "-inf",       "0x7FFFFFFF",  "0xFFFFFFFF",  "-0",          "65536",          "32768",       "255",
    "256",        "1.#INF",      "0.000000000000000000000000000000000000000000000001",
};

std::string Replace(const std::string& text, Span span, const std::string& with) {
    return text.substr(0, span.at) + with + text.substr(span.at + span.size);
}

// The damage every sectioned text file gets. `file` is its path, `include` a line that includes it.
void AddTextDamage(std::vector<DamageCase>& corpus, Family family, const std::string& file, const std::string& text,
                   const std::string& include, std::size_t numberCases, std::uint32_t seed) {
    const auto add = [&](std::string what, std::string bytes) {
        corpus.push_back({family, file + ": " + std::move(what), file, std::move(bytes), Special::kNone, false});
    };
    Xorshift random(seed);
    for (int i = 0; i < 40; ++i) {
        const std::size_t cut = random.Below(text.size());
        add("cut at " + std::to_string(cut), text.substr(0, cut));
    }
    const std::vector<Span> sections = SectionSpans(text);
    for (const Span& s : sections) {
        const std::string head = text.substr(s.at, std::min<std::size_t>(text.find_first_of("\r\n", s.at) - s.at, 24));
        add("section " + head + " deleted", Replace(text, s, ""));
        add("section " + head + " doubled", Replace(text, s, text.substr(s.at, s.size) + text.substr(s.at, s.size)));
        add("section " + head + " without its end", Replace(text, {s.at, 2}, "&&" + head.substr(2) + "\n&&"));
    }
    const std::vector<Span> numbers = NumberSpans(text);
    for (std::size_t i = 0; i < numberCases && !numbers.empty(); ++i) {
        const Span span = numbers[random.Below(numbers.size())];
        const char* value = kExtremeNumbers[i % std::size(kExtremeNumbers)];
        add("number at " + std::to_string(span.at) + " = " + value, Replace(text, span, value));
    }
    const std::vector<Span> quoted = QuotedSpans(text);
    for (std::size_t i = 0; i < 30 && !quoted.empty(); ++i) {
        const Span span = quoted[random.Below(quoted.size())];
        const std::size_t length = i % 3 == 0 ? 70000 : i % 3 == 1 ? 300 : 17;
        std::string with(length, char('A' + i % 26));
        if (i % 5 == 4) with = std::string("\0x\"&&\\..\\..\\", 12);
        add("text at " + std::to_string(span.at) + " of " + std::to_string(with.size()) + " bytes",
            Replace(text, span, with));
    }
    add("a line of 300000 bytes", std::string(300000, '7') + "\n" + text);
    add("a key of 100000 bytes", text + "\n" + std::string(100000, 'k') + ":\t1\n");
    add("a field list of 100000 commas", text + "\n1" + std::string(100000, ',') + "\n");
    add("includes itself", include + "\n" + text);
    add("includes itself at its end", text + "\n" + include + "\n");
    add("includes the scenario", "#include Solvane.Scenario SCENARIO\\VESKAR\\\n" + text);
    add("includes a missing file", "#include Nowhere.INI INI\\\n" + text);
    add("includes a path out of the data", "#include ..\\..\\etc\\passwd INI\\\n" + text);
    add("an unknown directive and an endless ifset", "#frobnicate 1\n#ifset 0x10\n" + text);
    for (int i = 0; i < 30; ++i) {
        std::string bytes = text;
        const std::size_t at = random.Below(bytes.size());
        const std::size_t length = 1 + random.Below(i % 3 == 0 ? 2000 : 16);
        for (std::size_t n = 0; n < length && at + n < bytes.size(); ++n) bytes[at + n] = char(random.Next());
        add("garbage of " + std::to_string(length) + " bytes at " + std::to_string(at), std::move(bytes));
    }
    const std::string marks[] = {"\"", "&&", "#", "//", std::string(1, '\0'), "\r"};
    for (const std::string& mark : marks) {
        std::string bytes = text;
        const std::size_t at = random.Below(bytes.size());
        bytes.insert(at, mark);
        add("mark " + std::to_string(int(mark[0])) + " inserted at " + std::to_string(at), std::move(bytes));
    }
}

std::vector<DamageCase> TextCorpus(const fs::path& data) {
    std::vector<DamageCase> corpus;
    for (std::size_t f = 0; f < std::size(kTextFiles); ++f) {
        for (DamageCase& c : SpecialFileCases(Family::kTextData, kTextFiles[f], false))
            if (c.special != Special::kMissing && c.what.find("empty") == std::string::npos) corpus.push_back(std::move(c));
    }
    const std::size_t numbersPerFile = kFullCasesPerFamily / std::size(kTextFiles);
    for (std::size_t f = 0; f < std::size(kTextFiles); ++f)
        AddTextDamage(corpus, Family::kTextData, kTextFiles[f], DataFile(data, kTextFiles[f]), kIncludeLines[f],
                      numbersPerFile, 0x7E47u + std::uint32_t(f));
    return corpus;
}

std::vector<DamageCase> ScenarioCorpus(const fs::path& data) {
    const std::string text = DataFile(data, kScenarioFile);
    std::vector<DamageCase> corpus = SpecialFileCases(Family::kScenario, kScenarioFile, true);
    const auto add = [&](std::string what, std::string bytes, bool mustRefuse) {
        corpus.push_back({Family::kScenario, std::string(kScenarioFile) + ": " + std::move(what), kScenarioFile,
                          std::move(bytes), Special::kNone, mustRefuse});
    };
    // Without its map, or with a map that is not there or leads elsewhere, a scenario cannot run.
    const std::size_t mapAt = text.find("&&MAP");
    const std::size_t mapEnd = text.find("&&END", mapAt) + 5;
    add("its MAP section deleted", Replace(text, {mapAt, mapEnd - mapAt}, ""), true);
    for (const char* name : {"\"Nowhere\"", "\"..\\\\Solvane\"", "\"\"", "\"Solvane.MAPX\"", "\"MAPS\\\\Solvane\""})
        add(std::string("its map named ") + name, Replace(text, {text.find("\"Solvane\"", mapAt), 9}, name), true);
    add("everything after its setup cut", text.substr(0, mapAt), true);
    // Every number of every line through the extremes (five per number), then the common damage.
    const std::vector<Span> numbers = NumberSpans(text);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t k = 0; k < 5; ++k) {
            const char* value = kExtremeNumbers[(i * 5 + k) % std::size(kExtremeNumbers)];
            add("number at " + std::to_string(numbers[i].at) + " = " + value, Replace(text, numbers[i], value), false);
        }
    }
    AddTextDamage(corpus, Family::kScenario, kScenarioFile, text, "#include Solvane.Scenario SCENARIO\\VESKAR\\", 200,
                  0x5CE7u);
    return corpus;
}

// ---- The driver ----

bool FullRun() { return std::getenv("VT_DAMAGED_FILES_FUZZ_FULL") != nullptr; }

bool FamilyChosen(Family family) {
    const char* chosen = std::getenv("VT_DAMAGED_FILES_FUZZ_FAMILY");
    return !chosen || *chosen == 0 || FamilyName(family) == std::string_view(chosen);
}

unsigned Jobs() {
    const char* jobs = std::getenv("VT_DAMAGED_FILES_FUZZ_JOBS");
    const int n = jobs ? std::atoi(jobs) : 0;
    return n > 0 ? unsigned(n) : 3u;
}

// An even spread of `count` cases of the corpus (all when it has fewer).
std::vector<const DamageCase*> Spread(const std::vector<DamageCase>& corpus, std::size_t count) {
    std::vector<const DamageCase*> chosen;
    const double step = corpus.size() > count ? double(corpus.size()) / double(count) : 1.0;
    for (double at = 0.0; std::size_t(at) < corpus.size() && chosen.size() < count; at += step)
        chosen.push_back(&corpus[std::size_t(at)]);
    return chosen;
}

class DamagedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy of the demo's data (the cases link to it), and a saved game of it made by the
        // runner in a child, so that this process never runs the game itself.
        shop_.work = folder_.path();
        shop_.baseData = folder_.path() / "base-data";
        fs::copy(VT_DATA_DIR, shop_.baseData, fs::copy_options::recursive);
        shop_.baseSave = folder_.path() / "base.SAV";
        shop_.limitSeconds = 120;
        ASSERT_TRUE(SaveDemo("3", shop_.baseSave));
        save_ = ReadFile(shop_.baseSave);
        ASSERT_FALSE(save_.empty());
    }

    // Writes a saved game of the demo after `days` days to `file`, made by the runner in a child.
    bool SaveDemo(const char* days, const fs::path& file) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const std::string data = shop_.baseData.string();
            const std::string save = file.string();
            const std::vector<std::string_view> args = {"--data", data, "--scenario", "Solvane", "--days", days,
                                                        "--save", save};
            std::ostringstream out;
            std::ostringstream err;
            _exit(sim_tool::Run(args, out, err));
        }
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A saved game of the demo after 30 days (empty when the runner could not make it).
    std::string MonthSave() {
        const fs::path file = folder_.path() / "month.SAV";
        if (monthSave_.empty() && SaveDemo("30", file)) monthSave_ = ReadFile(file);
        return monthSave_;
    }

    std::vector<DamageCase> Corpus(Family family) {
        switch (family) {
            case Family::kMap: return MapCorpus(shop_.baseData);
            case Family::kSavedGame: return SavedGameCorpus(save_);
            case Family::kTextData: return TextCorpus(shop_.baseData);
            case Family::kScenario: return ScenarioCorpus(shop_.baseData);
            case Family::kUnitRecords:
                if (unitDamages_.empty()) unitDamages_ = testing::BuildUnitRecordCorpus(MonthSave());
                return UnitRecordCorpus(MonthSave(), unitDamages_);
        }
        return {};
    }

    // Runs the cases and reports each fault; returns the number the runner accepted.
    std::size_t Check(const std::vector<const DamageCase*>& cases, unsigned jobs) {
        const std::vector<CaseResult> results = RunCases(cases, shop_, jobs);
        std::size_t accepted = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string fault = Fault(*cases[i], results[i], shop_.limitSeconds);
            EXPECT_TRUE(fault.empty()) << FamilyName(cases[i]->family) << ": " << cases[i]->what << ": " << fault;
            accepted += results[i].finished && results[i].exitCode == kExitSuccess;
            slowest_ = std::max(slowest_, results[i].seconds);
        }
        return accepted;
    }

    TempFolder folder_;
    Workshop shop_;
    std::string save_;
    std::string monthSave_;
    std::vector<testing::UnitRecordDamage> unitDamages_;
    double slowest_ = 0.0;
};

// The faults that used to pass for success or hang: each is refused quickly, with one line that
// names the file and why, and a non-zero exit.
TEST_F(DamagedFilesTest, MissingCutAndSpecialFilesAreRefusedWithTheirReason) {
    const std::string map = DataFile(shop_.baseData, kMapFile);
    std::string longDays = save_;
    Poke<std::int32_t>(longDays, kSavedGameImageOffset + offsetof(Simulation, daysElapsed), 0x7FFFFFFF);
    std::string endlessDay = save_;
    Poke<std::int32_t>(endlessDay, kSavedGameImageOffset + offsetof(Simulation, minutesLeftInDay), 0x7FFFFFFF);
    const std::string scenario = DataFile(shop_.baseData, kScenarioFile);
    const std::size_t mapAt = scenario.find("&&MAP");
    const std::size_t regionsAt = scenario.find("&&CVP 101");
    const std::string worldFile = DataFile(shop_.baseData, kTextFiles[0]);
    const std::size_t terrainAt = worldFile.find("&&TERRAIN");
    const std::string withoutTerrain =
        worldFile.substr(0, terrainAt) + worldFile.substr(worldFile.find("\n&&", terrainAt + 2) + 1);
    const std::string nulBeforeRegions = scenario.substr(0, regionsAt) + '\0' + scenario.substr(regionsAt);
    // One include more than a load may hold (the leaf's own text is empty of data), and a chain
    // of includes one deeper than they may nest.
    std::string manyIncludes = "// a directive on a file's first line is not run\n";
    for (int i = 0; i <= kMaxIncludedFiles; ++i) manyIncludes += "#include Leaf.INI INI\\\n";
    std::vector<std::pair<std::string, std::string>> chain;
    for (int i = 1; i <= kMaxIncludeDepth + 1; ++i)
        chain.emplace_back("INI/Depth" + std::to_string(i) + ".INI",
                           "// level " + std::to_string(i) + "\n#include Depth" + std::to_string(i + 1) + ".INI\n");
    const std::uint32_t firstKey = 1;  // the save keys are the units' places in the written list
    const std::string selfCarrier = testing::ApplyUnitRecordDamage(
        save_, {"the first unit carries itself", 1, {{testing::kUnitFirstCarriedOffset, firstKey}}});
    struct Expected {
        DamageCase damage;
        const char* message;
    };
    const Expected expected[] = {
        {{Family::kMap, "empty map", kMapFile, {}, Special::kNone, true}, "leaves no map: "},
        {{Family::kMap, "cut map", kMapFile, map.substr(0, map.size() - 10), Special::kNone, true},
         "Solvane.MAPX: rejected: its hex block lies outside the file"},
        {{Family::kMap, "header only", kMapFile, map.substr(0, 300), Special::kNone, true},
         "Solvane.MAPX: shorter than a map header"},
        {{Family::kMap, "map pipe", kMapFile, {}, Special::kFifo, true}, "Solvane.MAPX: not a regular file"},
        {{Family::kMap, "map folder", kMapFile, {}, Special::kFolder, true}, "Solvane.MAPX: not a regular file"},
        {{Family::kMap, "missing map", kMapFile, {}, Special::kMissing, true}, "Solvane.MAPX: no such file or folder"},
        {{Family::kScenario, "no MAP section", kScenarioFile, scenario.substr(0, mapAt), Special::kNone, true},
         "leaves no map: it names no map file"},
        {{Family::kScenario, "scenario pipe", kScenarioFile, {}, Special::kFifo, true},
         "could not be read: " },
        {{Family::kTextData, "data file pipe", "INI/Solvane.INI", {}, Special::kFifo, true},
         "was not loaded whole: "},
        {{Family::kTextData, "included text pipe", "Localize/LOCALEN/SolvaneText.CSV", {}, Special::kFifo, true},
         "SolvaneText.CSV: not a regular file"},
        {{Family::kTextData, "facility list pipe", "MAPS/Solvane.OOF", {}, Special::kFifo, true},
         "Solvane.OOF: not a regular file"},
        {{Family::kTextData, "included file missing", "INI/Solvane.INI", {}, Special::kMissing, true},
         "Solvane.INI: included file "},
        {{Family::kSavedGame, "day counter at its limit", {}, longDays, Special::kNone, true}, "could not be loaded"},
        {{Family::kSavedGame, "endless day", {}, endlessDay, Special::kNone, true}, "could not be loaded"},
        {{Family::kSavedGame, "saved game pipe", {}, {}, Special::kFifo, true}, "no saved game at "},
        {{Family::kScenario, "cut before its regions", kScenarioFile, scenario.substr(0, regionsAt), Special::kNone,
          true},
         "Solvane\" has no region in play"},
        {{Family::kScenario, "a NUL byte before its regions", kScenarioFile, nulBeforeRegions, Special::kNone, true},
         "Solvane\" has no region in play"},
        {{Family::kTextData, "world file without its terrain", kTextFiles[0], withoutTerrain, Special::kNone, true},
         "Solvane\" has no terrain types"},
        {{Family::kScenario, "more includes than the cap", kScenarioFile, manyIncludes + scenario, Special::kNone, true,
          {{"INI/Leaf.INI", "// nothing\n"}}},
         "Leaf.INI: included file skipped: more than 4096 included files"},
        {{Family::kScenario, "includes nested too deep", kScenarioFile, "// deep\n#include Depth1.INI INI\\\n" + scenario,
          Special::kNone, true, chain},
         "Depth17.INI: included file skipped: includes nest more than 16 deep"},
        {{Family::kSavedGame, "a unit carrying itself", {}, selfCarrier, Special::kNone, true}, "could not be loaded"},
    };
    std::vector<const DamageCase*> cases;
    for (const Expected& e : expected) cases.push_back(&e.damage);
    shop_.limitSeconds = 60;
    const std::vector<CaseResult> results = RunCases(cases, shop_, Jobs());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]->what);
        EXPECT_EQ(Fault(*cases[i], results[i], shop_.limitSeconds), "");
        EXPECT_EQ(results[i].exitCode, kExitFailure);
        EXPECT_NE(results[i].err.find(expected[i].message), std::string::npos) << results[i].err;
    }
}

// Small ranged figures at their extremes, which the game's arithmetic multiplies and adds: a saved
// region's DEFCON, rates and shares, a scenario region's sphere and a terrain row's fields. Each is
// brought into its range where it is read, and the game loads and runs its days with no sanitizer
// report.
TEST_F(DamagedFilesTest, ExtremeRangedFiguresAreBroughtIntoRangeAndTheGameRuns) {
    std::vector<DamageCase> cases;
    const std::pair<std::size_t, std::uint32_t> regionWords[] = {
        {1, 0x7FFFFFFFu}, {0, 0x80000000u}, {2, 0x7FC00000u /* NaN */}, {5, 0xFF800000u /* -inf */}, {6, 0xCF000000u}};
    for (const auto& [word, value] : regionWords) {
        const auto& [name, inRegion] = testing::kRegionRangedWords[word];
        cases.push_back({Family::kSavedGame, std::string("region 1 ") + name + " = " + std::to_string(value), {},
                         testing::WithRegionWord(save_, 1, inRegion, value)});
    }
    const std::string scenario = DataFile(shop_.baseData, kScenarioFile);
    const std::size_t sphere = scenario.find("\nsphere");
    ASSERT_NE(sphere, std::string::npos);
    const std::size_t value = scenario.find_first_of("-0123456789", sphere + 7);
    const std::size_t valueEnd = scenario.find_first_of("\r\n", value);
    cases.push_back({Family::kScenario, "a region's sphere of -2147483648", kScenarioFile,
                     Replace(scenario, {value, valueEnd - value}, "-2147483648")});
    // The open sea's row: its first step value, its first defence factor and the level units dig in to.
    const std::string world = DataFile(shop_.baseData, kTextFiles[0]);
    const std::size_t row = world.find("\"Open sea\"");
    ASSERT_NE(row, std::string::npos);
    const std::vector<Span> numbers = NumberSpans(world.substr(row, world.find('\n', row) - row));
    ASSERT_GT(numbers.size(), 29u);
    const std::pair<std::size_t, const char*> fields[] = {{28, "2147483647"}, {6, "-2147483648"}, {22, "nan"}};
    for (const auto& [field, extreme] : fields) {
        const Span at{row + numbers[field].at, numbers[field].size};
        cases.push_back({Family::kTextData, "the open sea's field " + std::to_string(field + 2) + " = " + extreme,
                         kTextFiles[0], Replace(world, at, extreme)});
    }
    std::vector<const DamageCase*> run;
    for (const DamageCase& c : cases) run.push_back(&c);
    shop_.limitSeconds = 60;
    const std::vector<CaseResult> results = RunCases(run, shop_, Jobs());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Fault(cases[i], results[i], shop_.limitSeconds), "");
        EXPECT_EQ(results[i].exitCode, kExitSuccess) << results[i].err;
    }
}

// A saved game whose run length is damaged runs each day once, as the undamaged save does.
TEST_F(DamagedFilesTest, ADamagedRunLengthRunsOneDayAPass) {
    std::string save = save_;
    Poke<std::int32_t>(save, kSavedGameImageOffset + offsetof(Simulation, daysPerRun), 0x7FFFFFFF);
    Poke<std::int32_t>(save, kSavedGameImageOffset + offsetof(Simulation, relaxHexesPerMinute), 0x7FFFFFFF);
    const fs::path file = folder_.Write("long-run.SAV", save);
    const std::string data = shop_.baseData.string();
    const std::string damaged = file.string();
    const std::string base = shop_.baseSave.string();
    const auto hashOf = [&](const std::string& saveFile) {
        const std::vector<std::string_view> args = {"--data", data, "--load", saveFile, "--days", "3", "--hash"};
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(sim_tool::Run(args, out, err), kExitSuccess) << err.str();
        return out.str().substr(out.str().find("world-hash: "));
    };
    EXPECT_EQ(hashOf(damaged), hashOf(base));
}

// A headless run has no player to resume a paused game: a saved turn-based game at the end of its
// turn runs its days like any other, within the time limit.
TEST_F(DamagedFilesTest, AGameThatWouldPauseItselfRunsItsDays) {
    std::string save = save_;
    Poke<std::uint32_t>(save, kSavedGameSetupOffset + offsetof(GameSetup, stepPauseMode), 1);
    Poke<std::int32_t>(save, kSavedGameImageOffset + offsetof(Simulation, turnCountdown), 5);
    const std::size_t flags = kSavedGameImageOffset + offsetof(Simulation, flags);
    Poke<std::uint32_t>(save, flags, Peek<std::uint32_t>(save, flags) | kSimTurnRunning);
    const DamageCase turnBased{Family::kSavedGame, "turn-based, 5 minutes left of its turn", {}, save};
    shop_.limitSeconds = 60;
    const std::vector<CaseResult> results = RunCases({&turnBased}, shop_, 1);
    EXPECT_EQ(Fault(turnBased, results[0], shop_.limitSeconds), "");
    EXPECT_EQ(results[0].exitCode, kExitSuccess) << results[0].err;
}

TEST_F(DamagedFilesTest, EveryDamagedFileIsLoadedOrRefusedCleanly) {
    const bool full = FullRun();
    for (Family family : kFamilies) {
        if (!FamilyChosen(family)) continue;
        const std::vector<DamageCase> corpus = Corpus(family);
        ASSERT_GE(corpus.size(), kFullCasesPerFamily) << FamilyName(family);
        const std::vector<const DamageCase*> cases = Spread(corpus, full ? corpus.size() : kSuiteCasesPerFamily);
        const auto start = std::chrono::steady_clock::now();
        const std::size_t accepted = Check(cases, Jobs());
        if (full) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::cout << FamilyName(family) << ": " << cases.size() << " cases of " << corpus.size() << ", "
                      << accepted << " loaded and run, " << cases.size() - accepted << " refused, " << seconds
                      << " s; slowest case so far " << slowest_ << " s\n";
        }
    }
}

}  // namespace
}  // namespace vt::sim_tool
