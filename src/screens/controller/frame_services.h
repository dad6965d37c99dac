// What the controller's frame asks of the rest of the game besides drawing: the interface sounds
// its tool-tips play. One table, so that tests hear them through ScopedFrameServices.
#pragma once

#include <cstdint>

namespace vt {

// The interface sounds the frame plays.
inline constexpr std::int32_t kTooltipWindowSound = 23;
inline constexpr std::int32_t kTooltipLayoutSound = 24;

class FrameServices {
public:
    virtual ~FrameServices() = default;
    // Interface sound `number` at the options' interface volume (GameUi::PlayUiSound).
    virtual void PlayUiSound(std::int32_t number);
};

FrameServices& TheFrameServices();

// Puts a table in for the scope; the previous one comes back at its end.
class ScopedFrameServices {
public:
    explicit ScopedFrameServices(FrameServices& services);
    ~ScopedFrameServices();
    ScopedFrameServices(const ScopedFrameServices&) = delete;
    ScopedFrameServices& operator=(const ScopedFrameServices&) = delete;

private:
    FrameServices* previous_;
};

}  // namespace vt
