// What the game UI controller asks of the sound and of the timer work when it opens windows, shows
// its screen sets and shows tool-tips in the frame. The game runs with the defaults; tests record
// the calls through ScopedControllerServices. Everything here runs on the window thread.
#pragma once

#include <cstdint>

namespace vt {

// The interface sounds of the tool-tips: a layout tip shown, a tip window opened.
inline constexpr std::int32_t kTooltipWindowSound = 23;
inline constexpr std::int32_t kTooltipLayoutSound = 24;

class ControllerServices {
public:
    virtual ~ControllerServices() = default;
    // Interface sound `number` (1..63) at the options' interface volume.
    virtual void PlayUiSound(std::int32_t number);
    // The map editor's autosave interval starts again from now (nothing is written).
    virtual void RestartEditorAutosave();
};

ControllerServices& TheControllerServices();

class ScopedControllerServices {
public:
    explicit ScopedControllerServices(ControllerServices& services);
    ~ScopedControllerServices();
    ScopedControllerServices(const ScopedControllerServices&) = delete;
    ScopedControllerServices& operator=(const ScopedControllerServices&) = delete;

private:
    ControllerServices* previous_;
};

}  // namespace vt
