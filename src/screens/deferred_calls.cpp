// The deferred-call queue: the first of the interface's static lists. Window thread only (the
// main loop and the game timer both run there), so no lock is taken.
#include "gui/hap_screen.h"
#include "screens/deferred_call.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

IntrusiveList<ListNode>* DeferredQueue(InterfaceState& state) {
    return state.staticLists ? &state.staticLists[InterfaceState::kDeferredCallList] : nullptr;
}

void FreeDeferredCall(ListNode* node) { DeleteRecord(static_cast<DeferredCall*>(node)); }

}  // namespace

HapScreen* DeferredCall::Target() const {
    return static_cast<HapScreen*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapScreen, target));
}

void InterfaceState::QueueDeferredCall(HapScreen* target) {
    IntrusiveList<ListNode>* queue = DeferredQueue(*this);
    if (!queue || !target) return;
    DeferredCall* call = NewRecord<DeferredCall>();
    call->target = InterfaceObjectWord(InterfaceHandleKind::kHapScreen, target);
    call->code = kAutoHideTask;
    call->done = 0;
    queue->PushBack(call);
}

void InterfaceState::RunDeferredCalls() {
    IntrusiveList<ListNode>* queue = DeferredQueue(*this);
    if (!queue) return;
    // A finished task leaves on the pass after the one it finished in. Calls queued during the
    // pass behind the current one are polled in the same pass.
    for (ListNode* node = queue->Head(); node;) {
        DeferredCall* call = static_cast<DeferredCall*>(node);
        ListNode* after = IntrusiveList<ListNode>::Next(node);
        HapScreen* target = call->Target();
        // A screen freed while its call waited has nothing left to do.
        if (call->done || (call->target && !target)) {
            queue->Unlink(node);
            FreeDeferredCall(node);
        } else if (target) {
            call->done = std::uint32_t(target->OnDeferredTask(call->code));
            after = IntrusiveList<ListNode>::Next(node);  // the task may have queued more behind it
        }
        node = after;
    }
}

void InterfaceState::ClearDeferredCalls() {
    IntrusiveList<ListNode>* queue = DeferredQueue(*this);
    if (!queue) return;
    while (ListNode* node = queue->Head()) {
        if (HapScreen* target = static_cast<DeferredCall*>(node)->Target()) target->deferredTaskWord = 0;
        queue->Unlink(node);
        FreeDeferredCall(node);
    }
}

}  // namespace vt
