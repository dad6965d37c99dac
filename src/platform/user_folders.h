// The per-user folders of the game. The documents folder holds what the player makes (saved
// games, logs, player settings): $XDG_DATA_HOME/Vantorel/, by default ~/.local/share/Vantorel/.
// The settings folder holds the user's settings store: $XDG_CONFIG_HOME/Vantorel/, by default
// ~/.config/Vantorel/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vt {

inline constexpr const char* kProductFolderName = "Vantorel";

enum class UserFolder : std::uint8_t { kDocuments, kSettings };

// Where the folder is, without touching the disk. Nothing when no home folder can be found.
std::optional<std::filesystem::path> UserFolderPath(UserFolder which);

// Where the folder is, created (with its parents) when missing. Nothing when it cannot be found
// or created.
std::optional<std::filesystem::path> EnsureUserFolder(UserFolder which);

// Puts both folders at the given places for the life of the object (tests, and runs that must
// not touch the player's own folders). Overrides nest; the previous one returns on destruction.
class ScopedUserFolderOverride {
public:
    ScopedUserFolderOverride(std::filesystem::path documents, std::filesystem::path settings);
    ~ScopedUserFolderOverride();
    ScopedUserFolderOverride(const ScopedUserFolderOverride&) = delete;
    ScopedUserFolderOverride& operator=(const ScopedUserFolderOverride&) = delete;

private:
    bool hadPrevious_ = false;
    std::filesystem::path previousDocuments_;
    std::filesystem::path previousSettings_;
};

}  // namespace vt
