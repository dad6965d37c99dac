// The map editor's brush switches, which the editor and the hex panels both show.
#pragma once

#include <cstdint>

#include "screens/display/display_refresh.h"
#include "screens/map_editor_brush.h"

namespace vt {

// Selected while MapEditorBrush::flags has the MapEditorBrushFlags bit `Flag` (WhenSet) or lacks it.
template <std::uint32_t Flag, bool WhenSet = true>
void SelectIfBrushFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = ((TheMapEditorBrush().flags & Flag) != 0) == WhenSet;
}

}  // namespace vt
