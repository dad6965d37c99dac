#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <new>

#include "platform/file_descriptor.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// Enough to name what went wrong; a hostile data set could otherwise grow the list without bound.
constexpr std::size_t kKeptRefusedFiles = 16;

struct RefusedFileList {
    std::mutex lock;
    std::vector<RefusedFile> kept;
    std::size_t count = 0;
};

RefusedFileList& TheRefusedFiles() {
    static RefusedFileList list;
    return list;
}

FileBytes Refuse(const fs::path& file, FileRefusal refusal) {
    FileBytes result;
    result.refusal = refusal;
    if (refusal != FileRefusal::kMissing && refusal != FileRefusal::kEmpty)
        NoteRefusedFile(file, FileRefusalText(refusal));
    return result;
}

}  // namespace

const char* FileRefusalText(FileRefusal refusal) {
    switch (refusal) {
        case FileRefusal::kNone: return "read";
        case FileRefusal::kMissing: return "not found";
        case FileRefusal::kNotRegular: return "not a regular file";
        case FileRefusal::kEmpty: return "empty";
        case FileRefusal::kTooLarge: return "too large";
        case FileRefusal::kUnreadable: return "cannot be read";
    }
    return "cannot be read";
}

FileBytes ReadRegularFile(const fs::path& file, std::uint64_t maxBytes) {
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer, and a device may
    // wait too. It changes nothing for a regular file, which is all that is read.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Refuse(file, FileRefusal::kMissing);
        // A folder opens for reading on Linux; some systems refuse it with EISDIR instead.
        return Refuse(file, errno == EISDIR ? FileRefusal::kNotRegular : FileRefusal::kUnreadable);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Refuse(file, FileRefusal::kUnreadable);
    if (!S_ISREG(info.st_mode)) return Refuse(file, FileRefusal::kNotRegular);
    if (info.st_size <= 0) return Refuse(file, FileRefusal::kEmpty);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return Refuse(file, FileRefusal::kTooLarge);

    const auto size = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes) return Refuse(file, FileRefusal::kUnreadable);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd.get(), bytes.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(file, FileRefusal::kUnreadable);
        if (n == 0) break;  // cut short while being read: what was there is kept
        done += static_cast<std::size_t>(n);
    }
    if (done == 0) return Refuse(file, FileRefusal::kEmpty);
    FileBytes result;
    result.bytes = std::move(bytes);
    result.size = done;
    return result;
}

void NoteRefusedFile(const fs::path& file, std::string_view reason) {
    RefusedFileList& list = TheRefusedFiles();
    const std::lock_guard<std::mutex> hold(list.lock);
    if (list.kept.size() < kKeptRefusedFiles) list.kept.push_back({file.string(), std::string(reason)});
    ++list.count;
}

void NoteRefusedGameFile(const fs::path& root, std::string_view gamePath, std::string_view reason) {
    std::string hostPath(gamePath);
    for (char& c : hostPath)
        if (c == '\\') c = '/';
    NoteRefusedFile(root / hostPath, reason);
}

std::vector<RefusedFile> RefusedFiles() {
    RefusedFileList& list = TheRefusedFiles();
    const std::lock_guard<std::mutex> hold(list.lock);
    return list.kept;
}

std::size_t RefusedFileCount() {
    RefusedFileList& list = TheRefusedFiles();
    const std::lock_guard<std::mutex> hold(list.lock);
    return list.count;
}

void ClearRefusedFiles() {
    RefusedFileList& list = TheRefusedFiles();
    const std::lock_guard<std::mutex> hold(list.lock);
    list.kept.clear();
    list.count = 0;
}

}  // namespace vt
