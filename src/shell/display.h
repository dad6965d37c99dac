// The Display: the one display object of the program. It makes the main window and its device,
// chooses the presentation from the settings and the machine (memory, formats, texture memory),
// resets the device at every activation, runs the cursor thread when the device cursor needs one,
// keeps the viewport that clips all 2D drawing, and releases everything at shut-down. The display
// belongs to the window thread: no other thread calls the device.
#pragma once

#include <cstdint>
#include <thread>

#include "platform/display_device.h"
#include "platform/event.h"

namespace vt {

class Texture;
struct IntRect;

// Managed textures as start-up uses them: a picture loaded at once from the data (format 0: the
// texture's default; 21: A8R8G8B8), whether its device texture exists, and its release.
Texture* CreateTextureFromFile(const char* path, std::uint32_t format, float scale, bool backgroundLoad);
bool TextureHasDeviceTexture(const Texture* texture);
void DestroyTexture(Texture* texture);

// The quad batch that draws screen quads and world triangles with the display's device.
struct QuadBatch {
    static std::int32_t Init();
};

class Display {
public:
    // The device the display drives (the GL device of the window, or a test's fake); not owned.
    void UseDevice(DisplayDevice* device) { device_ = device; }
    DisplayDevice* Device() const { return device_; }
    // The machine's physical memory as the first-run defaults see it; 0 asks the system.
    void SetPhysicalMemoryForTest(std::uint64_t bytes) { physicalMemory_ = bytes; }

    std::int32_t Create(std::int32_t fullScreenWanted);
    std::int32_t BuildPresentParameters();
    std::int32_t SetupDevice();
    void ApplyWindowMode();
    void ReleaseDeviceResources();
    std::int32_t ResetDevice();
    void Shutdown();

    void ClearToBlack();
    void ResetViewport();
    std::int32_t SetViewportRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // Saves the viewport in `slot` (null: the display's own) and narrows it to the rectangle.
    std::int32_t PushClipRect(DisplayViewport* slot, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom);
    std::int32_t PopClipRect(DisplayViewport* slot);
    std::int32_t Present();

    bool HasCursorThread() const { return cursorThread_.joinable(); }

    // ---- Drawing with pictures (the textures and fades of the drawing services) ----
    // Fades `image` in over the client area, source rectangle `source` of the picture, in `ms`;
    // mode 1 from black, 2 across from `previous`. Ends early when the quit flag is set.
    void RunFade(std::int32_t mode, Texture* image, Texture* previous, const IntRect& source, std::uint32_t ms);
    void SetDeviceCursorImage(std::int32_t index);
    void DeleteAllTextures();

    PresentParameters presentParams;
    std::uint32_t adapter = 0;
    std::int32_t fullScreen = 0;
    std::int32_t stencilBits = 0;
    std::uint32_t fileMipLevels = 0;
    std::int32_t mipFiltering = 1;
    DisplayViewport fullViewport;
    DisplayViewport savedViewport;
    DisplayViewport currentViewport;
    std::uint32_t frameClock = 0;
    std::int32_t cursorIndex = 0;
    ManualResetEvent cursorRunEvent;
    ManualResetEvent cursorQuitEvent;

private:
    std::uint64_t PhysicalMemory() const;
    void ClearQualitySwitches();
    void CursorThreadProc();

    DisplayDevice* device_ = nullptr;
    std::uint64_t physicalMemory_ = 0;
    std::thread cursorThread_;
};

Display& TheDisplay();

}  // namespace vt
