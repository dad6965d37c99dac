// The one rule for what a readable game file is. Maps, scenarios, data and text files, saved games
// and pictures are traded between players and edited by hand, so every one is outside input: only
// a regular file is read, and nothing the path names (a pipe, socket, device or folder put in the
// file's place) can make the reader wait. Files that are there but cannot be read are noted in the
// refused-file list, so that a launch can tell a damaged file from one it may go without.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class FileRefusal : std::uint8_t {
    kNone,
    kMissing,      // nothing of that name
    kNotRegular,   // a folder, pipe, socket or device
    kEmpty,
    kTooLarge,     // larger than the reader allows
    kUnreadable,   // no permission, a read error, or no memory to hold it
};
const char* FileRefusalText(FileRefusal refusal);

// A file read whole into one block (not zero-filled); null with size 0 when there is none, and
// then `refusal` says why.
struct FileBytes {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    FileRefusal refusal = FileRefusal::kNone;
};

// Reads a regular file of 1 to `maxBytes` bytes whole. The file is opened without waiting (a pipe
// or device is refused, not waited on) and checked on the open descriptor, so it cannot be swapped
// between check and read. A short read keeps the bytes actually read. A file that is there but is
// not a regular file, is too large or cannot be read is also noted in the refused-file list.
FileBytes ReadRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes);

// ---- Refused files ----
//
// Readers note here each game file they found but refused, with why; the launch of a game asks
// whether any file of its load was refused and names the first. Safe from any thread.

struct RefusedFile {
    std::string path;
    std::string reason;
};
void NoteRefusedFile(const std::filesystem::path& file, std::string_view reason);
// The same for a game path (backslashes, as data files write them) that did not resolve under `root`.
void NoteRefusedGameFile(const std::filesystem::path& root, std::string_view gamePath, std::string_view reason);
// The files refused since the list was last cleared, in the order they were refused (the first
// few are kept; the count goes on).
std::vector<RefusedFile> RefusedFiles();
std::size_t RefusedFileCount();
void ClearRefusedFiles();

}  // namespace vt
