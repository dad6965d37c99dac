// The host search of the join lobby and the session started from the command line.
#pragma once

#include <cstdint>

namespace vt {

// How long "-client" looks for a host, and the step of its wait.
inline constexpr std::uint32_t kCommandLineSearchMs = 60000;
inline constexpr std::uint32_t kCommandLineSearchStepMs = 100;

// What the command-line session asks of the lobby and the program; a test stands in.
class CommandLineSessionServices {
public:
    virtual ~CommandLineSessionServices() = default;
    virtual void EnterLobby(std::uint32_t mode);
    virtual void CloseApplication();
};

class ScopedCommandLineSessionServices {
public:
    explicit ScopedCommandLineSessionServices(CommandLineSessionServices& services);
    ~ScopedCommandLineSessionServices();
    ScopedCommandLineSessionServices(const ScopedCommandLineSessionServices&) = delete;
    ScopedCommandLineSessionServices& operator=(const ScopedCommandLineSessionServices&) = delete;

private:
    CommandLineSessionServices* previous_;
};

}  // namespace vt
