// The main loop's pace: a frame is drawn when something changed, and then no sooner than the
// pace allows (about 60 frames a second: 16, 17 and 17 ms apart in turn). What changed is told
// by the loop (a message was handled) and by the screens (MsUntilFrameWanted); with nothing
// changed the loop sleeps in the window's wait until a message, a timer or a timed effect's
// frame is due. Window thread only.
#pragma once

#include <cstdint>

namespace vt {

class FramePacing {
public:
    // Something the picture shows may have changed: the next frame is drawn as soon as the pace
    // allows. A script that waits for drawn frames marks the change itself.
    void MarkChanged() { changed_ = true; }
    bool Changed() const { return changed_; }
    // A frame was drawn at `now`.
    void FrameDrawn(std::uint32_t now);
    // Milliseconds from `now` until the next frame is to be drawn (0: draw it now), or -1 when
    // none is wanted. `screensWant` is the screens' own wish (0 now, the milliseconds until a
    // timed effect's frame, or -1).
    std::int64_t MsUntilFrame(std::uint32_t now, std::int64_t screensWant) const;

private:
    bool changed_ = true;  // a run's first frame is always drawn
    bool drawn_ = false;
    std::uint32_t lastFrame_ = 0;
    std::uint32_t frames_ = 0;
};

// The program's pacing; each run of the main loop starts it anew.
FramePacing& TheFramePacing();

}  // namespace vt
