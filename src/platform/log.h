// The game's optional log file. Every line begins "KXLOG: " and ends with "\n" (the formats
// bring their own; one is added when missing). Lines are written whole, one write each, from any
// thread; while no log is open they cost one atomic load and go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt {

// The most bytes one line takes in the file, prefix included. A longer line is cut and still
// ends with "\n", so that the next line begins on a line of its own.
inline constexpr std::size_t kMaxLogLineBytes = 255;

enum class LogOpenMode : std::uint8_t { kAppend, kTruncate };

// Opens (or creates) the log file, closing any log that was open. False when the file cannot be
// opened; lines are then dropped until a later open succeeds.
bool OpenLog(const char* path, LogOpenMode mode = LogOpenMode::kAppend);
void CloseLog();
bool IsLogOpen();
// Asks the system to put the lines written so far on disk (for lines that must survive a crash).
void FlushLog();

[[gnu::format(printf, 1, 2)]] void LogLine(const char* format, ...);

// Diagnostic lines that the game passes along and drops: formats nothing, writes nothing.
[[gnu::format(printf, 1, 2)]] inline void Trace(const char* /*format*/, ...) {}

}  // namespace vt
