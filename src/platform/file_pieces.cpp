/*
 * Writes lists of memory pieces to files through POSIX descriptors. Both ways of opening share one
 * helper that accepts regular files only, and both ways of writing end in WriteParts, which sends
 * each piece through WriteWholeToFile.
 */
#include "platform/file_pieces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_descriptor.h"
#include "platform/result_codes.h"

namespace vt {

bool WriteWholeToFile(int fd, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        // Interrupted before a byte was written: the same bytes are tried again.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // A write may take less than asked: when 60 of 100 bytes go, the loop goes on at byte 60
        // with 40 left.
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

namespace {

int OpenForWrite(const std::filesystem::path& path, int modeFlags) {
    // Not blocking on open: a pipe or device put in a file's place must not hang the game.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | modeFlags, 0644);
    if (fd < 0) return kNoFile;
    struct stat info {};
    // The open descriptor is checked, not the path, so the file tested is the one written to.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    return fd;
}

}  // namespace

int OpenFileForWrite(const std::filesystem::path& path, bool append) {
    return OpenForWrite(path, append ? O_APPEND : O_TRUNC);
}

void CloseFile(int fd) {
    if (fd >= 0) ::close(fd);
}

std::int32_t WriteParts(int fd, std::span<const FilePiece> pieces) {
    if (fd < 0) return kResultFail;
    for (const FilePiece& piece : pieces) {
        if (piece.end) break;
        if (piece.bytes != nullptr) WriteWholeToFile(fd, piece.bytes, piece.size);
    }
    return kResultOk;
}

std::int32_t WriteFileParts(const std::filesystem::path& path, std::span<const FilePiece> pieces) {
    const int fd = OpenForWrite(path, O_TRUNC);
    if (fd < 0) return kResultFail;
    WriteParts(fd, pieces);
    ::close(fd);
    return kResultOk;
}

}  // namespace vt
