// An open file descriptor that is closed when it goes out of scope.
#pragma once

#include <unistd.h>

#include <cstddef>

namespace vt {

// Writes all `size` bytes to `fd`, again after an interrupted write; false when a write fails or
// the descriptor takes no more.
bool WriteWholeToFile(int fd, const void* bytes, std::size_t size);

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace vt
