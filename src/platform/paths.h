// Game paths as the data files write them ("INI\Units.txt", "Graphics\People\pic20000.png"):
// backslashes, any letter case, always relative to the game's root folder. They are resolved
// here against the real folder tree, one component at a time, without regard to case, and the
// result never leaves the folder it was resolved under.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

namespace vt {

enum class PathError : std::uint8_t {
    kEmpty,            // no name at all (or only separators and ".")
    kAbsolute,         // begins with a separator: "\x", "/x", "\\server\x"
    kParentReference,  // a ".." component
    kDrivePart,        // a ':' anywhere ("C:\x", "C:x", "name:stream")
    kBadCharacter,     // a NUL byte
    kNotPlainName,     // a name that must be a plain file name has a folder part
    kNotFound,         // a folder or file on the way does not exist
    kNotAFolder,       // a component before the last names a file, not a folder
    kOutsideRoot,      // the entry found is a link that leads out of the folder
};

// A short English description for error messages and log lines.
const char* PathErrorText(PathError error);

// What the caller will do with the path: open an existing file or folder, or create a file
// (its folders must exist; its own name is kept as given when no entry matches it).
enum class PathUse : std::uint8_t { kExisting, kCreate };

// Either a resolved path or the reason there is none.
class PathResult {
public:
    static PathResult Found(std::filesystem::path path) { return PathResult(std::move(path), {}, true); }
    static PathResult Failed(PathError error) { return PathResult({}, error, false); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok(); }
    // Empty on failure.
    const std::filesystem::path& path() const { return path_; }
    // Meaningful only on failure.
    PathError error() const { return error_; }

private:
    PathResult(std::filesystem::path path, PathError error, bool ok)
        : path_(std::move(path)), error_(error), ok_(ok) {}
    std::filesystem::path path_;
    PathError error_;
    bool ok_;
};

// Resolves `gamePath` under `root`. Each component matches the directory entry of the same name
// ignoring ASCII case; an exact match wins, and among entries that differ only in case the
// byte-wise smallest name is taken so that every machine picks the same one. With
// PathUse::kCreate a last component that matches nothing is kept as written.
PathResult ResolveGamePath(const std::filesystem::path& root, std::string_view gamePath,
                           PathUse use = PathUse::kExisting);

// True for a bare file name: not empty, no '/' or '\', no ':', not "." or "..", no NUL. Names
// that come from a peer, a saved game or a map file must pass this before they are used.
bool IsPlainFileName(std::string_view name);

// Checks that `name` is a plain file name, then resolves it in `folder`.
PathResult ResolvePlainFileName(const std::filesystem::path& folder, std::string_view name,
                                PathUse use = PathUse::kExisting);

}  // namespace vt
