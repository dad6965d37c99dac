// What the game UI controller asks of the sound and of the timer work when it opens windows, shows
// its screen sets and shows tool-tips in the frame. The game runs with the defaults; tests record
// the calls through ScopedControllerServices. Everything here runs on the window thread.
#pragma once

#include <cstdint>

namespace vt {

// The controller's interface sounds: a toggle clicked, a window opened and closed, a click or a
// window refused, a tool-tip window opened and a layout tip shown.
inline constexpr std::int32_t kToggleClickSound = 5;
inline constexpr std::int32_t kWindowOpenSound = 6;
inline constexpr std::int32_t kWindowCloseSound = 7;
inline constexpr std::int32_t kRefusedSound = 20;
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
