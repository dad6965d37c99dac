/*
 * Turns a game path into a real path under a root folder. ResolveGamePath first splits the text
 * into checked components, then walks them one folder at a time, matching names without regard to
 * ASCII case; a plain file name skips the split and enters the same walk as a single component.
 * The finished path is compared with the root in canonical form, so links are judged by where they
 * lead. Nothing is kept between calls, and failures come back as a PathError.
 */
#include "platform/paths.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vt {
namespace fs = std::filesystem;

namespace {

// Bytes outside A to Z pass unchanged, whatever the locale, so accented letters in UTF-8 names
// match only when their bytes are equal.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a game path into its components, refusing anything that could name a place outside
// the folder it is resolved under. Empty and "." components are dropped ("INI\\x" and
// "INI\.\x" mean "INI\x", as they do for the original platform).
struct SplitPath {
    std::vector<std::string> components;
    std::optional<PathError> error;
};

SplitPath SplitGamePath(std::string_view gamePath) {
    SplitPath result;
    if (gamePath.empty()) {
        result.error = PathError::kEmpty;
        return result;
    }
    if (gamePath.find('\0') != std::string_view::npos) {
        result.error = PathError::kBadCharacter;
        return result;
    }
    if (IsSeparator(gamePath.front())) {
        result.error = PathError::kAbsolute;
        return result;
    }
    if (gamePath.find(':') != std::string_view::npos) {
        result.error = PathError::kDrivePart;
        return result;
    }
    // A component ends at a separator or at the end of the text. For "INI\Units.txt" (13
    // characters) the parts are 0 to 3 and 4 to 13; start then becomes 14 and the loop ends.
    std::size_t start = 0;
    while (start <= gamePath.size()) {
        std::size_t end = start;
        while (end < gamePath.size() && !IsSeparator(gamePath[end])) ++end;
        std::string_view part = gamePath.substr(start, end - start);
        // Refused even where the path would come back inside, as in "a\..\b".
        if (part == "..") {
            result.error = PathError::kParentReference;
            return result;
        }
        if (!part.empty() && part != ".") result.components.emplace_back(part);
        start = end + 1;
    }
    if (result.components.empty()) result.error = PathError::kEmpty;
    return result;
}

// symlink_status looks at the link itself, so a link whose target is missing still counts as an
// entry.
bool EntryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Unlike EntryExists this follows links, so a link to a folder can be walked through.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec));
}

// The entry of `folder` named `name`: the exact name when it exists, else the byte-wise smallest
// name equal to it ignoring case (directory order differs between machines), else nothing.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name) {
    if (EntryExists(folder / name)) return name;
    std::optional<std::string> best;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An error while listing ends the loop, and the best match seen until then is returned.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
    }
    return best;
}

// True when `inner` is `outer` or lies below it; both must be in canonical form.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// A link inside the folder may point anywhere; the resolved entry must still lie in the folder.
bool StaysInside(const fs::path& resolved, const fs::path& root) {
    std::error_code ec;
    fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec) return false;
    // The weak form accepts a last component that does not exist yet, which PathUse::kCreate
    // needs.
    fs::path canonicalEntry = fs::weakly_canonical(resolved, ec);
    if (ec) return false;
    return IsWithin(canonicalEntry, canonicalRoot);
}

PathResult ResolveComponents(const fs::path& root, const std::vector<std::string>& components, PathUse use) {
    if (!IsFolder(root)) return PathResult::Failed(PathError::kNotFound);
    fs::path current = root;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        std::optional<std::string> entry = FindEntry(current, components[i]);
        if (!entry) {
            // Only the last component may be missing; a missing folder on the way is an error for
            // both uses.
            if (last && use == PathUse::kCreate) {
                entry = components[i];
            } else {
                return PathResult::Failed(PathError::kNotFound);
            }
        }
        current /= *entry;
        if (!last && !IsFolder(current)) return PathResult::Failed(PathError::kNotAFolder);
    }
    // Checked once on the whole path, since a link at any step can lead elsewhere.
    if (!StaysInside(current, root)) return PathResult::Failed(PathError::kOutsideRoot);
    return PathResult::Found(std::move(current));
}

}  // namespace

const char* PathErrorText(PathError error) {
    switch (error) {
        case PathError::kEmpty: return "the path is empty";
        case PathError::kAbsolute: return "the path is absolute";
        case PathError::kParentReference: return "the path refers to a parent folder (\"..\")";
        case PathError::kDrivePart: return "the path has a drive part or a ':'";
        case PathError::kBadCharacter: return "the path holds a NUL character";
        case PathError::kNotPlainName: return "the name is not a plain file name";
        case PathError::kNotFound: return "no such file or folder";
        case PathError::kNotAFolder: return "a part of the path is a file, not a folder";
        case PathError::kOutsideRoot: return "the path leads outside its folder";
    }
    return "unknown path error";
}

PathResult ResolveGamePath(const fs::path& root, std::string_view gamePath, PathUse use) {
    SplitPath split = SplitGamePath(gamePath);
    if (split.error) return PathResult::Failed(*split.error);
    return ResolveComponents(root, split.components, use);
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 4 is given because the text contains a NUL, at which a plain literal would be cut
    // to three characters.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

PathResult ResolvePlainFileName(const fs::path& folder, std::string_view name, PathUse use) {
    if (!IsPlainFileName(name)) return PathResult::Failed(PathError::kNotPlainName);
    return ResolveComponents(folder, {std::string(name)}, use);
}

}  // namespace vt
