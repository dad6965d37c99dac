// What the reach report allows for: the codes left out with a reason a player would accept, and
// the codes, placements and layouts still pending, each with the open issue that reaches it. Every
// group names the file where the codes' bodies live; the report fails on a code listed under the
// wrong file, on a pending code that became reached and on a pending fault that is mended, so the
// lists stay true.
#pragma once

#include <cstdint>
#include <vector>

namespace vt::test::reach {

struct LeftOut {
    const char* file;
    std::vector<std::int32_t> codes;
    const char* reason;
};
struct PendingCodes {
    const char* file;
    int issue;
    std::vector<std::int32_t> codes;
};
struct PendingPlacement {
    std::int32_t code;
    const char* layout;
    const char* object;
    int issue;
};
struct PendingLayout {
    const char* name;
    int issue;
};

extern const std::vector<LeftOut> kLeftOut;
extern const std::vector<PendingCodes> kPendingCodes;
extern const std::vector<PendingPlacement> kPendingPlacements;
extern const std::vector<PendingLayout> kPendingLayouts;

}  // namespace vt::test::reach
