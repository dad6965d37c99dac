// The sound object and the sound front end as the program's start-up and window procedure use
// them: started once, switched by the options, stopped at shut-down.
#pragma once

#include <cstdint>

namespace vt {

struct SoundManager {
    // Starts the sound thread and the device; sound stays off when it cannot start.
    void Init();
    void StopThread();
    void Shutdown();
    // The intro music: opened, looped endlessly and started; false when there is none.
    bool OpenIntroStream();
    void CloseIntroStream();
};

SoundManager& TheSoundManager();

// The effects and the menu music, muted or at the volume given (0..1).
void SetSoundEffects(bool mute, float volume);
void SetMenuMusic(bool mute, float volume);

}  // namespace vt
