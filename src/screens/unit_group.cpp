#include <cstring>

#include "screens/interface_state.h"
#include "screens/unit_group.h"

namespace vt {

void InterfaceState::ReleaseUnitListsAndGroups() {
    for (std::vector<std::uint32_t>& list : unitLists) list.clear();
    for (UnitGroup& group : unitGroups) {
        StrFree(group.name);
        std::memset(static_cast<void*>(&group), 0, sizeof group);
    }
}

}  // namespace vt
