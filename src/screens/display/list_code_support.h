// What the list codes of the department pages and the panel lists share (panel_list_codes.cpp).
#pragma once

namespace vt {

class OBLISTBOX;
struct RefreshContext;

// A pop-up menu screen's list sized to its rows, at most 200 pixels high, the screen's root
// following it; a list of any other screen is left as it is.
void FitPopupMenuList(RefreshContext& c);
// InterfaceState::pendingSortColumn applied to the list once (a column of 1..255) and cleared.
void ApplyPendingSortColumn(OBLISTBOX& list);

}  // namespace vt
