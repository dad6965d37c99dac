#include "shell/app_settings.h"

namespace vt {

AppSettings& TheAppSettings() {
    static AppSettings settings;
    return settings;
}

}  // namespace vt
