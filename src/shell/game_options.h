// The program's one Options record. Start-up fills it (the defaults, then the options file);
// until then it is all zero. Game threads read it; only the window thread changes it.
#pragma once

#include "shell/options.h"

namespace vt {

Options& TheOptions();

}  // namespace vt
