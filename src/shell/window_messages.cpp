/*
 * Keeps messages in posting order under one mutex, which the posting, taking, counting and
 * clearing methods each hold only for their own step. A count from Size may therefore be out of
 * date once it returns.
 */
#include "shell/window_messages.h"

namespace vt {

void WindowMessageQueue::Post(const WindowMessage& message) {
    WakeFunction wake;
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
        // Copied under the lock and called after it is released: a wake function that used the
        // queue would otherwise block on the mutex its own thread holds.
        wake = wake_;
    }
    if (wake) wake();
}

bool WindowMessageQueue::TryTake(WindowMessage& message) {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return false;
    message = messages_.front();
    messages_.pop_front();
    return true;
}

std::size_t WindowMessageQueue::Size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

void WindowMessageQueue::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void WindowMessageQueue::SetWakeFunction(WakeFunction wake) {
    std::lock_guard lock(mutex_);
    wake_ = wake;
}

WindowMessageQueue& TheWindowMessages() {
    static WindowMessageQueue* queue = new WindowMessageQueue;  // posted to until the very end
    return *queue;
}

void PostWindowMessage(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    TheWindowMessages().Post(WindowMessage{message, wParam, lParam});
}

}  // namespace vt
