// The game's persistent settings: named strings and 32-bit numbers. The user's values live in a
// small text file in the settings folder and are read and written; the machine's values live in
// a file beside the game's data and are only read. Value names match without regard to ASCII
// case, as the game has always looked them up.
//
// File format, one value a line ("#" lines and blank lines are ignored):
//     "Player Name" = string:"PLAYER"
//     "Gamerezx" = number:1024
// Names and strings are quoted; inside the quotes \\ \" \n \r \t and \xHH stand for a backslash,
// a quote, the control characters and any byte; bytes from 0x80 up are kept as they are. A line
// that does not follow the format is skipped and the rest of the file is still read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vt {

inline constexpr const char* kUserSettingsFileName = "settings.txt";
inline constexpr const char* kMachineSettingsFileName = "machine_settings.txt";

enum class SettingsScope : std::uint8_t { kUser, kMachine };

struct SettingsLoadResult {
    bool userFileFound = false;     // false on a first run
    bool machineFileFound = false;
    std::uint32_t skippedLines = 0; // malformed lines of either file
};

class SettingsStore {
public:
    // `machineFile` may be empty: there are then no machine values.
    SettingsStore(std::filesystem::path userFile, std::filesystem::path machineFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Replaces the values held with the files' contents. A missing or unreadable file gives no
    // values; a file larger than kMaxFileBytes is treated as unreadable.
    SettingsLoadResult Load();
    static constexpr std::uint64_t kMaxFileBytes = 1u << 20;

    // A missing value or a value of the other type gives `fallback`.
    std::string ReadString(SettingsScope scope, std::string_view name, std::string_view fallback) const;
    std::uint32_t ReadNumber(SettingsScope scope, std::string_view name, std::uint32_t fallback) const;
    // The user's value, else the machine's, else `fallback`: the machine value is read first and
    // stands as the user value's default.
    std::string ReadStringMachineFirst(std::string_view name, std::string_view fallback) const;

    // User values only; they reach the disk at the next Save.
    void WriteString(std::string_view name, std::string_view value);
    void WriteNumber(std::string_view name, std::uint32_t value);

    // Writes the user values to a temporary file beside the user file, then renames it over the
    // user file, so that a crash leaves either the old or the new file whole. Creates the folder
    // when missing. False when the file could not be written (the old file is then untouched).
    bool Save() const;

    const std::filesystem::path& userFile() const { return userFile_; }

private:
    struct State;
    std::filesystem::path userFile_;
    std::filesystem::path machineFile_;
    std::unique_ptr<State> state_;
};

}  // namespace vt
