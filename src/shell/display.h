// The Display: the one display object of the program. It makes the main window and its device,
// chooses the presentation from the settings and the machine (memory, formats, texture memory),
// resets the device at every activation, runs the cursor thread when the device cursor needs one,
// keeps the viewport that clips all 2D drawing, and releases everything at shut-down. The display
// belongs to the window thread: no other thread calls the device.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/display_device.h"
#include "platform/event.h"
#include "shell/mesh.h"
#include "shell/texture.h"

namespace vt {

class Mesh;
class Texture;
struct IntRect;
struct Surface;

// The mesh table's slots: 0..999 the unit meshes "UNIT%03d.x", 1000 "HUD.x", 1001 "FlatMesh.x",
// 1100 + n the terrain meshes "TER%03d.x"; a slot number past the table stands for no mesh.
inline constexpr std::int32_t kMeshSlots = 1356;
inline constexpr std::int32_t kUnitMeshSlots = 1000;
inline constexpr std::int32_t kHudMeshSlot = 1000;
inline constexpr std::int32_t kFlatMeshSlot = 1001;
inline constexpr std::int32_t kTerrainMeshSlot = 1100;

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
    // The brackets of a frame's drawing on the device (nothing without one).
    void BeginScene();
    void EndScene();
    std::int32_t Present();
    // While on, every Present reads its frame back first and keeps it (after the presentation the
    // back buffer is undefined): a scripted run writes the window's picture from it. Turning it on
    // forgets the frame kept before.
    void KeepPresentedFrames(bool on);
    // The last frame presented since the keeping began; null when none was, or its read failed.
    const RgbaImage* LastPresentedFrame() const { return keptValid_ ? &kept_ : nullptr; }

    bool HasCursorThread() const { return cursorThread_.joinable(); }

    // ---- Textures and surfaces ----
    // The Texture of a picture file ('-' in front defers it), made pending when new; null only
    // when it cannot be allocated. A file whose load failed keeps its one Texture (TEX_FAILED).
    Texture* FindOrLoadTexture(const char* fileName);
    void DeleteAllTextures();
    // The background loader's pass (the imagery thread): decodes every pending texture's picture.
    // The window thread makes their device textures at its next frame (CreatePreparedTextures).
    void ReloadDeferredTextures();
    void CreatePreparedTextures();
    void LinkTexture(Texture* texture);
    void UnlinkTexture(Texture* texture);
    Texture* FirstTexture() const { return texturesHead_; }
    std::int32_t TextureCount() const { return textureCount_; }
    // A surface of the size and format (0: the back buffer's); null when there is no size.
    std::unique_ptr<Surface> CreateOffscreenSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format);
    std::int32_t LoadSurfaceFromFile(std::unique_ptr<Surface>& slot, const char* fileName, std::uint32_t format);
    std::int32_t LoadSurfaceFromPath(std::unique_ptr<Surface>& slot, const std::filesystem::path& file, std::uint32_t format);
    // The texture whose id a record keeps; null when there is none.
    Texture* TextureById(std::uint32_t id);
    // Whether the texture is still in the list (a slot may outlive DeleteAllTextures).
    bool HoldsTexture(const Texture* texture);

    // ---- 2D drawing, fades and the device cursor ----
    // Flags: 0x2 mirrors across, 0x4 up and down (only with a source rectangle).
    std::int32_t DrawTexture(const IntRect* dest, Texture* texture, const IntRect* source, std::uint32_t flags,
                             std::uint32_t colour, float angle);
    std::int32_t FillRect(const IntRect& rect, std::uint32_t colour);
    // Shading 0x1 raised, 0x2 sunken; thickness above 0 lies outside the rectangle, below 0 inside.
    std::int32_t DrawFrame(std::int32_t noFill, std::uint32_t fillColour, std::int32_t thickness, std::uint32_t frameColour,
                           std::uint32_t shading, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // Fades `image` in over the client area, source rectangle `source` of the picture, in `ms`;
    // mode 1 from black, 0 out to black, 2 or more across from `previous`. Ends early when the
    // quit flag is set.
    std::int32_t RunFade(std::int32_t mode, Texture* image, Texture* previous, const IntRect& source, std::int32_t ms);
    // Cuts cell `index` (0..7) of the cursor sheet into the device cursor.
    std::int32_t SetDeviceCursorImage(std::int32_t index);
    // Draws what the batches hold (screen, then world).
    void FlushBatches();

    // ---- The mesh table ----
    // The mesh in a slot, or null (empty slot, or a slot past the table).
    Mesh* MeshAt(std::int32_t slot) const;
    // The mesh in a slot, loaded from `fileName` into an empty slot first; null when the slot is
    // past the table. A file that does not load leaves a mesh that draws nothing, not tried again.
    Mesh* LoadMesh(std::int32_t slot, const char* fileName);
    // The HUD, flat marker and flat hex meshes (slots 1000, 1001, 1100), once.
    void LoadMapMeshes();
    // Frees every mesh (at shut-down, with the textures).
    void FreeMeshes();

    std::mutex textureListLock;
    std::atomic<std::uint32_t> pendingLoads{0};
    std::atomic<std::int32_t> lastTextureError{0};
    std::unique_ptr<Surface> cursorSheet;
    // The map imagery picture and the size the map view works with.
    std::unique_ptr<Surface> imagerySurface;
    std::int32_t imageryWidth = 0;
    std::int32_t imageryHeight = 0;

    PresentParameters presentParams;
    std::uint32_t adapter = 0;
    std::int32_t fullScreen = 0;
    std::int32_t stencilBits = 0;
    std::uint32_t fileMipLevels = 0;
    std::int32_t mipFiltering = 1;
    DisplayViewport fullViewport;
    DisplayViewport savedViewport;
    DisplayViewport currentViewport;
    // ms: the frame clock the GUI's timed effects read (set once per frame), and the start of the
    // running slide of GUI objects (0: none).
    std::uint32_t frameClock = 0;
    std::uint32_t slideStartTick = 0;
    // The main loop draws a frame only when something changed. A timed effect that is running
    // (a slide, a flash, an animation, a tool-tip's delay, the map's camera in motion) asks for
    // the frame it needs while it is drawn: the next one, or one at a tick. Each frame starts
    // with no asks (ForgetFrameAsks), so an effect that ended asks for nothing more. Window
    // thread only.
    void AskForNextFrame() { nextFrameAsked_ = true; }
    void AskForFrameAt(std::uint32_t tick);
    void ForgetFrameAsks() {
        nextFrameAsked_ = false;
        frameAskedAt_ = false;
    }
    // Milliseconds from `now` until the frame asked for (0 when due), or -1 when none was asked.
    std::int64_t MsUntilAskedFrame(std::uint32_t now) const;
    // Set by the picture loader when a decoded picture waits to become a texture (any thread);
    // taken by the frame that makes the textures.
    std::atomic<bool> picturesPrepared{false};
    // The frame-rate switch of the options panel: while it is on the frame loop counts frames and
    // measures the rate over every 20 (frames per second, shown in the title bar of a game).
    std::uint32_t showFrameRate = 0;
    std::uint32_t framesCounted = 0;
    std::uint32_t frameRateStartTick = 0;  // ms: the frame clock when the count began
    std::uint32_t measuredFrameRate = 0;
    std::int32_t cursorIndex = 0;
    ManualResetEvent cursorRunEvent;
    ManualResetEvent cursorQuitEvent;

private:
    std::uint64_t PhysicalMemory() const;
    void ClearQualitySwitches();
    bool nextFrameAsked_ = false;
    bool frameAskedAt_ = false;
    std::uint32_t frameAskedTick_ = 0;
    void CursorThreadProc();

    DisplayDevice* device_ = nullptr;
    std::uint64_t physicalMemory_ = 0;
    // The texture list: display objects, not World records, so it is a plain list of its own.
    Texture* texturesHead_ = nullptr;
    Texture* texturesTail_ = nullptr;
    std::int32_t textureCount_ = 0;
    std::thread cursorThread_;
    std::unique_ptr<Mesh> meshTable_[kMeshSlots];
    bool keepPresented_ = false;
    bool keptValid_ = false;
    RgbaImage kept_;
};

Display& TheDisplay();

}  // namespace vt
