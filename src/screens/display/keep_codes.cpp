// The display codes that keep what their object shows: a text entry bound to one keeps what the
// player typed, and the object's state is written back unchanged.
#include "screens/display/display_refresh.h"

namespace vt {

namespace {

void KeepWhatIsShown(RefreshContext& context) { context.KeepText(); }

constexpr std::int32_t kKeepCodes[] = {0, 1, 47, 170, 1116, 1264, 1512, 1515, 1898};

}  // namespace

void RegisterKeepCodes(DisplayCodeTable& table) {
    for (std::int32_t code : kKeepCodes) table.Register(code, KeepWhatIsShown);
}

}  // namespace vt
