// The program's settings as the game reads them (the settings store's switches and numbers). One
// object; the window thread changes it, other threads read single words of it.
#pragma once

#include <cstdint>

namespace vt {

struct AppSettings {
    std::uint32_t settingFlags = 0;  // one bit per switch (SettingFlag)

    struct SettingFlag {
        enum : std::uint32_t {
            versionOsx = 0x20000000,    // machine switch: terrain meshes left out by default
            resetoptions = 0x40000000,  // start with default options instead of the options file
        };
    };

    // Writes every setting to the settings store.
    void Save();
};

AppSettings& TheAppSettings();

}  // namespace vt
