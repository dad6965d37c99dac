// What the game UI controller asks of the sound and of the timer work when it opens windows and
// shows its screen sets. The game runs with the defaults; tests record the calls through
// ScopedControllerServices. Everything here runs on the window thread.
#pragma once

#include <cstdint>

namespace vt {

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
