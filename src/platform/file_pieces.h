// Files written from a list of pieces: a header, a table and a text block go out in one call
// without first being copied together. A piece with a null buffer is skipped; the end marker
// ends the list early (the pieces after it are not written), as a list built in parts may carry
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace vt {

struct FilePiece {
    const void* bytes = nullptr;  // null: the piece is skipped
    std::size_t size = 0;
    bool end = false;             // the end marker
};
inline constexpr FilePiece kEndOfPieces{nullptr, 0, true};

inline constexpr int kNoFile = -1;

// Opens a file for writing, created when missing: appending at its end, or emptied first. The
// descriptor, or kNoFile. The caller closes it (CloseFile).
int OpenFileForWrite(const std::filesystem::path& path, bool append);
void CloseFile(int fd);

// Writes the pieces to an open file. kResultFail for kNoFile; write errors inside the list are
// not reported (kResultOk), as a log or a best-effort dump wants.
std::int32_t WriteParts(int fd, std::span<const FilePiece> pieces);
inline std::int32_t WriteParts(int fd, std::initializer_list<FilePiece> pieces) {
    return WriteParts(fd, std::span<const FilePiece>(pieces.begin(), pieces.size()));
}

// Creates (or empties) the file and writes the pieces. kResultFail when it cannot be created.
std::int32_t WriteFileParts(const std::filesystem::path& path, std::span<const FilePiece> pieces);
inline std::int32_t WriteFileParts(const std::filesystem::path& path, std::initializer_list<FilePiece> pieces) {
    return WriteFileParts(path, std::span<const FilePiece>(pieces.begin(), pieces.size()));
}

}  // namespace vt
