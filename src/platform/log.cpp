#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/file_descriptor.h"

namespace vt {

namespace {

constexpr char kLinePrefix[] = "KXLOG: ";
constexpr std::size_t kPrefixBytes = sizeof kLinePrefix - 1;

struct LogFile {
    std::mutex mutex;
    int fd = -1;
    std::atomic<bool> open{false};
    std::atomic<bool> on{false};
    std::string name;           // guarded by the mutex
    bool truncateNext = false;  // guarded by the mutex
};

LogFile& TheLog() {
    // Never destroyed: the World releases its game at exit and may still log.
    static LogFile* log = new LogFile;
    return *log;
}

void CloseLocked(LogFile& log) {
    if (log.fd >= 0) ::close(log.fd);
    log.fd = -1;
    log.open.store(false, std::memory_order_relaxed);
}

// Opens the named file unless one is open; one attempt clears truncate-next whatever its outcome,
// so a file that cannot be opened is tried again, appending, at the next line.
void OpenNamedLocked(LogFile& log) {
    if (log.fd >= 0 || log.name.empty()) return;
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    if (log.truncateNext) flags |= O_TRUNC;
    log.truncateNext = false;
    log.fd = ::open(log.name.c_str(), flags, 0644);
    log.open.store(log.fd >= 0, std::memory_order_relaxed);
}

}  // namespace

void SetLogOn(bool on) { TheLog().on.store(on, std::memory_order_relaxed); }
bool IsLogOn() { return TheLog().on.load(std::memory_order_relaxed); }

void SetLogName(const char* path) {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    log.name = path ? path : "";
}

std::string LogName() {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    return log.name;
}

void SetLogTruncateNext(bool truncate) {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    log.truncateNext = truncate;
}

void CloseLogFile() {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    CloseLocked(log);
}

bool OpenLog(const char* path, LogOpenMode mode) {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    CloseLocked(log);
    log.name = path ? path : "";
    log.truncateNext = mode == LogOpenMode::kTruncate;
    log.on.store(true, std::memory_order_relaxed);
    OpenNamedLocked(log);
    return log.fd >= 0;
}

void CloseLog() {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    CloseLocked(log);
    log.on.store(false, std::memory_order_relaxed);
    log.name.clear();
    log.truncateNext = false;
}

bool IsLogOpen() { return TheLog().open.load(std::memory_order_relaxed); }

void FlushLog() {
    LogFile& log = TheLog();
    std::lock_guard lock(log.mutex);
    if (log.fd >= 0) ::fdatasync(log.fd);
}

void LogLine(const char* format, ...) {
    LogFile& log = TheLog();
    if (!log.on.load(std::memory_order_relaxed) || format == nullptr) return;

    char line[kMaxLogLineBytes + 1];  // + the NUL that vsnprintf always writes
    std::memcpy(line, kLinePrefix, kPrefixBytes);
    const std::size_t room = sizeof line - kPrefixBytes;
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(line + kPrefixBytes, room, format, args);
    va_end(args);
    if (wanted < 0) return;
    std::size_t size = kPrefixBytes + std::min(static_cast<std::size_t>(wanted), room - 1);
    // A cut line, or a format without its "\n", would run into the next line's prefix.
    if (line[size - 1] != '\n') {
        if (size == kMaxLogLineBytes) {
            line[size - 1] = '\n';
        } else {
            line[size++] = '\n';
        }
    }

    // The open and the write share the lock: two threads writing their first lines at once open
    // the file once.
    std::lock_guard lock(log.mutex);
    OpenNamedLocked(log);
    if (log.fd >= 0) WriteWholeToFile(log.fd, line, size);  // a lost log line does not stop the game
}

namespace {

struct ReportedFiles {
    std::mutex mutex;
    std::unordered_set<std::string> files;
    std::atomic<bool> toStandardError{false};
};

ReportedFiles& TheReportedFiles() {
    static ReportedFiles* reported = new ReportedFiles;  // reports may come from threads at exit
    return *reported;
}

}  // namespace

void ReportFileOnce(std::string_view file, std::string_view why) {
    ReportedFiles& reported = TheReportedFiles();
    {
        std::lock_guard lock(reported.mutex);
        if (!reported.files.emplace(file).second) return;
    }
    const int fileChars = int(std::min<std::size_t>(file.size(), kMaxLogLineBytes));
    const int whyChars = int(std::min<std::size_t>(why.size(), kMaxLogLineBytes));
    if (IsLogOn()) {
        LogLine("%.*s: %.*s\n", fileChars, file.data(), whyChars, why.data());
    } else if (reported.toStandardError.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "vantorel: %.*s: %.*s\n", fileChars, file.data(), whyChars, why.data());
    }
}

void ReportFilesOnStandardError(bool on) { TheReportedFiles().toStandardError.store(on, std::memory_order_relaxed); }

std::size_t ReportedFileCount() {
    ReportedFiles& reported = TheReportedFiles();
    std::lock_guard lock(reported.mutex);
    return reported.files.size();
}

void ForgetReportedFiles() {
    ReportedFiles& reported = TheReportedFiles();
    std::lock_guard lock(reported.mutex);
    reported.files.clear();
}

}  // namespace vt
