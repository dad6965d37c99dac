// The refresh walk: the screens below a root whose root is shown and that ask for it (autorefresh,
// a pending refresh, or the interface's refresh flag) refresh from the World, list boxes first.
// The frame and the window timer run it on the window thread.
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"

namespace vt {

namespace {

constexpr std::uint32_t kScreenAsksForRefresh =
    HapScreenFields::ScreenFlag::autorefresh | HapScreenFields::ScreenFlag::refreshRequested;

// Equal types let every root pass; otherwise a root passes when it is of `onlyType` or, with
// `skipType`, of any other type.
bool PassesTypeFilter(const HapObject& root, std::int32_t onlyType, std::int32_t skipType) {
    if (onlyType == skipType) return true;
    if (onlyType > 0 && root.Type() == onlyType) return true;
    return skipType > 0 && root.Type() != skipType;
}

}  // namespace

void GameUi::RefreshObjectTree(HapObject* object, std::int32_t force, std::int32_t markOnly, std::int32_t onlyType,
                               std::int32_t skipType, bool refreshAll) {
    if (!object || object->IsHidden()) return;
    HapScreen* screen = object->Owner();
    if (screen && screen->root == object && PassesTypeFilter(*object, onlyType, skipType) &&
        (force || (screen->screenFlags & kScreenAsksForRefresh) || refreshAll)) {
        if (markOnly) {
            screen->screenFlags |= HapScreenFields::ScreenFlag::refreshRequested;
        } else {
            screen->Refresh();
            screen->screenFlags &= ~HapScreenFields::ScreenFlag::refreshRequested;
        }
    }
    // The screens below keep the filter, so that each refreshes once a walk: list boxes in the
    // first pass, the others in the second. A refresh may rebuild what lies below; the next
    // sibling is read before a child's own walk.
    for (HapObject* child = object->firstChild; child;) {
        HapObject* next = child->next;
        RefreshObjectTree(child, force, markOnly, onlyType, skipType, refreshAll);
        child = next;
    }
}

void GameUi::RefreshScreenObjects(HapObject* root, std::int32_t force) {
    if (!root) return;
    // Taken before the walk: a request raised by another thread while it runs is seen by the next.
    const bool refreshAll = TheInterface().refreshFlag.Take() != 0;
    BeginDisplayRefreshPass();
    RefreshObjectTree(root, force, 0, kHapTypeListBox, 0, refreshAll);
    RefreshObjectTree(root, force, 0, 0, kHapTypeListBox, refreshAll);
}

}  // namespace vt
