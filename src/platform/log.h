// The game's optional log file. Every line begins "KXLOG: " and ends with "\n" (the formats
// bring their own; one is added when missing). Lines are written whole, one write each, from any
// thread; while logging is off they cost one atomic load and go nowhere.
//
// The log is set up by naming it and switching it on (the translation check and a game start do,
// asking for the file to be started anew); the file itself opens at the first line written, and
// a game stop only closes it, so that the next line reopens it for appending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// The most bytes one line takes in the file, prefix included. A longer line is cut and still
// ends with "\n", so that the next line begins on a line of its own.
inline constexpr std::size_t kMaxLogLineBytes = 255;

enum class LogOpenMode : std::uint8_t { kAppend, kTruncate };

// ---- The game's log set-up (opened lazily) ----

// Lines are written only while logging is on.
void SetLogOn(bool on);
bool IsLogOn();
// The file the next open uses (empty: lines are dropped); the open file, if any, stays open.
void SetLogName(const char* path);
std::string LogName();
// The next open starts the file anew instead of appending; every open attempt clears it.
void SetLogTruncateNext(bool truncate);
// Closes the file but keeps logging on and the name: the next line reopens it for appending.
void CloseLogFile();

// ---- Direct control ----

// Names the log file, switches logging on and opens (or creates) it at once, closing any log that
// was open. False when the file cannot be opened; each later line tries again, appending.
bool OpenLog(const char* path, LogOpenMode mode = LogOpenMode::kAppend);
// Closes the file, switches logging off and forgets the name.
void CloseLog();
bool IsLogOpen();
// Asks the system to put the lines written so far on disk (for lines that must survive a crash).
void FlushLog();

[[gnu::format(printf, 1, 2)]] void LogLine(const char* format, ...);

// ---- Files the game goes without ----
//
// A game file that is missing or cannot be used (a picture, a layout, a text table) is named once a
// run, in one line "<file>: <why>": drawing code may ask for a missing picture at every frame, and
// each later report of the same file is dropped. The line goes to the log while logging is on;
// while it is off, the program (not the runner or the tests, whose standard error is their own
// verdict) sends it to the standard error stream, so that a player who starts the game from a
// terminal sees what the data folder lacks. Safe from any thread.
void ReportFileOnce(std::string_view file, std::string_view why);
void ReportFilesOnStandardError(bool on);
// How many distinct files were reported; forgetting them lets them be named again (a test that
// starts the program again).
std::size_t ReportedFileCount();
void ForgetReportedFiles();

// Diagnostic lines that the game passes along and drops: formats nothing, writes nothing.
[[gnu::format(printf, 1, 2)]] inline void Trace(const char* /*format*/, ...) {}

}  // namespace vt
