// The game log's lines written while a capture lives, taken a batch at a time: the capture points
// the log at a file of its own temporary folder and switches logging off when it ends.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"
#include "platform/temp_folder.h"

namespace vt::testing {

class LogCapture {
public:
    LogCapture() { OpenLog(Path().c_str(), LogOpenMode::kTruncate); }
    ~LogCapture() { CloseLog(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Take() {
        CloseLog();
        std::ifstream file(Path());
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        OpenLog(Path().c_str(), LogOpenMode::kTruncate);
        return text;
    }

private:
    std::string Path() const { return (folder_.path() / "game.log").string(); }
    test::TempFolder folder_;
};

}  // namespace vt::testing
