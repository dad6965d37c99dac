/*
 * Frees the texts one by one and then zeroes the record, since zeroing first would drop the
 * references still needed for freeing.
 */
#include "world/scenario_texts.h"

#include <cstring>

namespace vt {

void ScenarioTexts::Clear() {
    StrFree(name);
    for (auto& table : pairTables)
        for (StrRef& s : table) StrFree(s);
    for (auto& table : quadTables)
        for (StrRef& s : table) StrFree(s);
    for (StrRef& s : texts) StrFree(s);
    StrFree(buffer);
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

}  // namespace vt
