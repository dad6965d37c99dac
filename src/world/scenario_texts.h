// The texts of the loaded scenario, owned by the World and emptied at every scenario or saved-game
// load and when the scenario's data are released.
#pragma once

#include "world/record_heap.h"

namespace vt {

struct ScenarioTexts {
    StrRef name;
    StrRef pairTables[2][256];
    StrRef quadTables[4][256];
    StrRef texts[12];
    StrRef buffer;

    // Frees every string and the buffer, then leaves the record zero-filled.
    void Clear();
};

}  // namespace vt
