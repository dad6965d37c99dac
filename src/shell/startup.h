// The program's start-up, apart from `main` so that tests can run it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace vt {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The settings value that remembers the data folder of the last run.
inline constexpr const char* kDataFolderSetting = "Data Folder";

struct ProgramArguments {
    std::filesystem::path dataFolder;  // as given; empty means the current folder
    bool helpRequested = false;
};

struct ParsedArguments {
    bool ok = false;
    ProgramArguments arguments;
    std::string error;  // why the command line was refused, when !ok
};

// `args` are the words after the program name.
ParsedArguments ParseProgramArguments(std::span<const std::string_view> args);

void PrintUsage(std::ostream& out);

// The whole run: command line, floating-point mode of the calling thread, user folders and
// settings. Returns the process exit code.
int RunProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vt
