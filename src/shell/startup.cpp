#include "shell/startup.h"

#include <optional>
#include <ostream>
#include <system_error>

#include "platform/fp_mode.h"
#include "platform/settings_store.h"
#include "platform/user_folders.h"
#include "world/text_reader.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDataOption = "--data";

ParsedArguments Refuse(std::string error) {
    ParsedArguments parsed;
    parsed.error = std::move(error);
    return parsed;
}

// The data folder as an absolute path, so that the settings name it whatever the next run's
// current folder is.
fs::path AbsoluteDataFolder(const fs::path& given) {
    std::error_code ec;
    fs::path folder = fs::absolute(given.empty() ? fs::path(".") : given, ec);
    if (ec) return given;
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // "data/"
    return folder;
}

struct UserSetup {
    fs::path documents;
    fs::path settings;
};

std::optional<UserSetup> SetUpUserFolders() {
    std::optional<fs::path> documents = EnsureUserFolder(UserFolder::kDocuments);
    std::optional<fs::path> settings = EnsureUserFolder(UserFolder::kSettings);
    if (!documents || !settings) return std::nullopt;
    return UserSetup{*documents, *settings};
}

}  // namespace

ParsedArguments ParseProgramArguments(std::span<const std::string_view> args) {
    ParsedArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.arguments.helpRequested = true;
        } else if (arg == kDataOption || arg.starts_with("--data=")) {
            std::string_view value;
            if (arg == kDataOption) {
                if (i + 1 >= args.size()) return Refuse("option --data needs a folder");
                value = args[++i];
            } else {
                value = arg.substr(kDataOption.size() + 1);
            }
            if (value.empty()) return Refuse("option --data needs a folder");
            parsed.arguments.dataFolder = fs::path(value);
        } else if (arg.starts_with("-")) {
            return Refuse("unknown option: " + std::string(arg));
        } else {
            return Refuse("unexpected argument: " + std::string(arg));
        }
    }
    parsed.ok = true;
    return parsed;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: vantorel [--data DIR]\n"
           "  --data DIR  the game's data folder (default: the current folder)\n"
           "  --help      show this help and exit\n";
}

int RunProgram(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    const ParsedArguments parsed = ParseProgramArguments(args);
    if (!parsed.ok) {
        err << "vantorel: " << parsed.error << "\n";
        PrintUsage(err);
        return kExitUsage;
    }
    if (parsed.arguments.helpRequested) {
        PrintUsage(out);
        return kExitSuccess;
    }

    SetGameFloatingPointMode();

    const std::optional<UserSetup> folders = SetUpUserFolders();
    if (!folders) {
        err << "vantorel: cannot find or create the user folders (check HOME, XDG_DATA_HOME and "
               "XDG_CONFIG_HOME)\n";
        return kExitFailure;
    }

    const fs::path dataFolder = AbsoluteDataFolder(parsed.arguments.dataFolder);
    SettingsStore settings(folders->settings / kUserSettingsFileName, dataFolder / kMachineSettingsFileName);
    settings.Load();
    LoadLanguageFolderSetting(settings);
    settings.WriteString(kDataFolderSetting, dataFolder.string());
    if (!settings.Save()) {
        // The game runs on without saved settings, as it always has when they cannot be written.
        err << "vantorel: warning: cannot write the settings file " << settings.userFile().string() << "\n";
    }

    std::error_code ec;
    if (!fs::is_directory(dataFolder, ec)) {
        err << "vantorel: warning: the data folder does not exist: " << dataFolder.string() << "\n";
    }
    out << "Vantorel: no game data is loaded yet (data folder: " << dataFolder.string() << ")\n";
    return kExitSuccess;
}

}  // namespace vt
