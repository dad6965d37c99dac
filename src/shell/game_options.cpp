/*
 * Creates the record on the first call; later calls return the same object.
 */
#include "shell/game_options.h"

namespace vt {

Options& TheOptions() {
    static Options options{};
    return options;
}

}  // namespace vt
