/*
 * Holds what the window forms share (frame arithmetic, message order, timers, typed text) and the
 * headless form, which records requests in its fields. Polling hands the form's input queue to
 * TakeNext, which falls back to the posted messages and then the timers. Timer messages are made
 * at that moment rather than queued, so killing a timer leaves no late one behind. Time comes from
 * the current tick clock, so a fake clock drives the timers too.
 */
#include "platform/window_system.h"

#include <algorithm>

#include "platform/tick_clock.h"

namespace vt {

void WindowTimers::Set(std::uint32_t id, std::uint32_t periodMs, std::uint32_t nowMs) {
    // Keeps one timer per id; setting it again restarts its period.
    Kill(id);
    // A period of 0 would be due at every poll, so a loop that empties the queue would never end.
    timers_.push_back(Timer{id, periodMs == 0 ? 1u : periodMs, nowMs});
}

void WindowTimers::Kill(std::uint32_t id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

bool WindowTimers::TakeDue(std::uint32_t nowMs, WindowMessage& message) {
    for (Timer& t : timers_) {
        // Unsigned subtraction survives the wrap: last 0xFFFFFFF0, now 0x10 gives 32 ms passed.
        if (nowMs - t.lastMs >= t.periodMs) {
            // Counts from now, not from the missed due time: period 100, last 0, taken at 350,
            // next due at 450.
            t.lastMs = nowMs;
            message = WindowMessage{kWmTimer, t.id, 0};
            return true;
        }
    }
    return false;
}

std::int64_t WindowTimers::MsUntilNext(std::uint32_t nowMs) const {
    std::int64_t next = -1;
    for (const Timer& t : timers_) {
        const std::uint32_t passed = nowMs - t.lastMs;
        // The test comes first because the unsigned difference would wrap for an overdue timer.
        const std::int64_t left = passed >= t.periodMs ? 0 : std::int64_t(t.periodMs - passed);
        next = next < 0 ? left : std::min(next, left);
    }
    return next;
}

IntRect WindowSystem::FrameAround(const IntRect& client, bool popup) {
    if (popup) return client;
    // The bottom edge has the side's width: a client of {0, 0, 800, 600} gives {-3, -26, 803,
    // 603}.
    return IntRect{client.left - kCaptionFrameSide, client.top - kCaptionFrameTop, client.right + kCaptionFrameSide,
                   client.bottom + kCaptionFrameSide};
}

void WindowSystem::SetTimer(std::uint32_t id, std::uint32_t periodMs) { timers_.Set(id, periodMs, TickCountMs()); }
void WindowSystem::KillTimer(std::uint32_t id) { timers_.Kill(id); }

bool WindowSystem::TakeNext(std::deque<WindowMessage>& input, WindowMessage& message) {
    for (std::deque<WindowMessage>* queue : {&input, &posted_}) {
        if (!queue->empty()) {
            message = queue->front();
            queue->pop_front();
            return true;
        }
    }
    return timers_.TakeDue(TickCountMs(), message);
}

void AppendCharacters(const char* utf8, std::deque<WindowMessage>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        std::uint32_t code = 0;
        int extra = 0;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            code = *p & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an impossible lead byte is skipped alone.
            ++p;
            continue;
        }
        ++p;
        bool whole = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The offending byte is not consumed, so it is tried as the next lead. The final zero
            // also stops here, which keeps a cut-off sequence inside the string.
            if ((*p & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9 and pass; control codes and DEL do not.
        if (whole && code >= 0x20 && code < 0x100 && code != 0x7F) out.push_back(WindowMessage{kWmChar, code, 1});
    }
}

std::uint32_t ControlCharacterOfKey(std::uint32_t virtualKey) {
    switch (virtualKey) {
        case kVkReturn: return 0x0D;
        case kVkBack:
        case kVkTab:
        case kVkEscape: return virtualKey;
        default: return 0;
    }
}

bool IsInvisibleVideoDriver(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

// ---- Headless ----

bool HeadlessWindowSystem::CreateMainWindow(const char* newTitle, const IntRect& rect, bool isPopup) {
    if (failCreate) return false;
    windowExists = true;
    title = newTitle ? newTitle : "";
    windowRect = rect;
    popup = isPopup;
    return true;
}

void HeadlessWindowSystem::PlaceWindow(const IntRect& rect, bool isPopup, bool isFullScreen) {
    windowRect = rect;
    popup = isPopup;
    fullScreen = isFullScreen;
}

void HeadlessWindowSystem::ShowWindow() {
    // A repeated call sends no second activation.
    if (visible || !windowExists) return;
    visible = true;
    // A shown window gets the input focus.
    Inject(WindowMessage{kWmActivate, kWaActive, 0});
}

IntRect HeadlessWindowSystem::ClientRect() const {
    // Framing an empty rectangle leaves just the frame, 6 by 29 when captioned, so an 800 by 600
    // window has a 794 by 571 client area.
    const IntRect frame = FrameAround(IntRect{}, popup);
    return IntRect{0, 0, windowRect.Width() - frame.Width(), windowRect.Height() - frame.Height()};
}

bool HeadlessWindowSystem::PollMessage(WindowMessage& message) { return TakeNext(injected_, message); }

void HeadlessWindowSystem::ClipCursor(const IntRect* rect) {
    // Counts releases (null) as well as clips.
    ++clipCalls;
    clipped = rect != nullptr;
    clipRect = rect ? *rect : IntRect{};
}

// The shape is ignored; only the latest image and hotspot are kept.
void HeadlessWindowSystem::SetCursorImage(CursorShape, const RgbaImage& image, std::int32_t hotX, std::int32_t hotY) {
    ++cursorImages;
    lastCursorImage = image;
    lastCursorHotspot[0] = hotX;
    lastCursorHotspot[1] = hotY;
}

}  // namespace vt
