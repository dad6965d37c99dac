#include "shell/frame_pacing.h"

#include <algorithm>

namespace vt {

namespace {

// Three frames in 50 ms: 60 a second.
std::uint32_t FrameIntervalMs(std::uint32_t frame) { return frame % 3 == 0 ? 16 : 17; }

}  // namespace

void FramePacing::FrameDrawn(std::uint32_t now) {
    changed_ = false;
    drawn_ = true;
    lastFrame_ = now;
    ++frames_;
}

std::int64_t FramePacing::MsUntilFrame(std::uint32_t now, std::int64_t screensWant) const {
    const std::int64_t due = changed_ ? 0 : screensWant;
    if (due < 0) return -1;
    if (!drawn_) return due;
    // Measured across the tick clock's wrap; a clock that went back counts as a long pause.
    const std::int32_t since = std::int32_t(now - lastFrame_);
    const std::int64_t paced = since < 0 ? 0 : std::int64_t(FrameIntervalMs(frames_)) - since;
    return std::max<std::int64_t>({due, paced, 0});
}

FramePacing& TheFramePacing() {
    static FramePacing pacing;
    return pacing;
}

}  // namespace vt
