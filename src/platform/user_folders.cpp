/*
 * Resolves the per-user folders in a fixed order: an active override, then the XDG variable, then
 * a default below the home folder. An override names the final folder, while the other two give a
 * base to which the product folder name is added. One process-wide override record, guarded by a
 * mutex, is shared by the lookup and the scoped override.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace vt {
namespace fs = std::filesystem;

namespace {

struct FolderOverride {
    // Decides alone whether the override applies; an empty path in an active override is still
    // returned.
    bool active = false;
    fs::path documents;
    fs::path settings;
};

std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

FolderOverride& Override() {
    static FolderOverride folders;
    return folders;
}

// The base directory rules: an environment value counts only when it is an absolute path.
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

std::optional<fs::path> HomeFolder() {
    if (auto home = AbsoluteFromEnvironment("HOME")) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, so a fixed size stands in.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry yields 0 with `found` null, so both are tested. The strings of
    // `entry` live in `buffer`, which is why the result is copied into a path before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return fs::path(found->pw_dir);
}

std::optional<fs::path> BaseFolder(UserFolder which) {
    const bool documents = which == UserFolder::kDocuments;
    if (auto base = AbsoluteFromEnvironment(documents ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME")) return base;
    std::optional<fs::path> home = HomeFolder();
    if (!home) return std::nullopt;
    return documents ? *home / ".local" / "share" : *home / ".config";
}

}  // namespace

std::optional<fs::path> UserFolderPath(UserFolder which) {
    {
        // Held for this block only: the override is copied out under the lock, and the environment
        // is read after it is released.
        std::lock_guard lock(OverrideMutex());
        const FolderOverride& folders = Override();
        if (folders.active) return which == UserFolder::kDocuments ? folders.documents : folders.settings;
    }
    std::optional<fs::path> base = BaseFolder(which);
    if (!base) return std::nullopt;
    return *base / kProductFolderName;
}

std::optional<fs::path> EnsureUserFolder(UserFolder which) {
    std::optional<fs::path> folder = UserFolderPath(which);
    if (!folder) return std::nullopt;
    std::error_code ec;
    // True only when a folder was made here, so one that already existed keeps its permissions.
    if (fs::create_directories(*folder, ec)) {
        // What the player keeps here is theirs alone.
        fs::permissions(*folder, fs::perms::owner_all, fs::perm_options::replace, ec);
        ec.clear();
    }
    // Catches a failed creation, whose error is still in `ec`, and a path that is not a directory.
    if (ec || !fs::is_directory(*folder, ec)) return std::nullopt;
    return folder;
}

ScopedUserFolderOverride::ScopedUserFolderOverride(fs::path documents, fs::path settings) {
    std::lock_guard lock(OverrideMutex());
    FolderOverride& folders = Override();
    hadPrevious_ = folders.active;
    previousDocuments_ = std::move(folders.documents);
    previousSettings_ = std::move(folders.settings);
    // Replaces the whole record, so the moved-from paths are not read again.
    folders = FolderOverride{true, std::move(documents), std::move(settings)};
}

ScopedUserFolderOverride::~ScopedUserFolderOverride() {
    std::lock_guard lock(OverrideMutex());
    Override() = FolderOverride{hadPrevious_, std::move(previousDocuments_), std::move(previousSettings_)};
}

}  // namespace vt
