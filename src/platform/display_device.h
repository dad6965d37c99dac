// The display device: what the game draws with, behind our own interface. The GL 3.3 back end
// draws on the main window's context; the fake device answers what a test sets and records what
// was asked of it. The capability questions are those the display's set-up decides by: which
// back-buffer and depth-stencil formats a mode allows, texture memory, colour cursors. Only the
// window thread calls a device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

class WindowSystem;

enum class PixelFormat : std::uint32_t {
    kUnknown = 0,
    kR8G8B8 = 20,
    kA8R8G8B8 = 21,
    kX8R8G8B8 = 22,
    kR5G6B5 = 23,
    kX1R5G5B5 = 24,
};

enum class DepthFormat : std::uint32_t {
    kNone = 0,
    kD32 = 71,
    kD15S1 = 73,
    kD24S8 = 75,
    kD24X8 = 77,
    kD24X4S4 = 79,
    kD16 = 80,
};

struct PresentParameters {
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    PixelFormat backBufferFormat = PixelFormat::kUnknown;
    bool windowed = true;
    std::uint32_t multiSample = 0;
    std::uint32_t refreshRate = 0;
    bool autoDepthStencil = false;
    DepthFormat depthStencilFormat = DepthFormat::kNone;
};

struct DisplayViewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool operator==(const DisplayViewport&) const = default;
};

class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;

    // ---- Capabilities (answered before and after the device exists) ----
    virtual PixelFormat DesktopFormat() = 0;
    virtual bool CheckDeviceType(std::uint32_t adapter, PixelFormat format, bool windowed) = 0;
    virtual bool CheckDepthStencil(std::uint32_t adapter, PixelFormat backBuffer, DepthFormat depth) = 0;
    virtual bool HardwareTransform() = 0;
    virtual bool ColourCursor() = 0;
    virtual std::uint64_t TextureMemoryBytes() = 0;
    virtual std::string AdapterName() = 0;

    // ---- The device ----
    // Makes the device for the main window. 0, or a negative result.
    virtual std::int32_t Create(std::uint32_t adapter, const PresentParameters& params, bool hardwareVertices) = 0;
    virtual bool Exists() const = 0;
    virtual std::int32_t Reset(const PresentParameters& params) = 0;
    virtual void Release() = 0;
    // Back-buffer size as the device has it.
    virtual std::uint32_t BackBufferWidth() = 0;
    virtual std::uint32_t BackBufferHeight() = 0;
    virtual void Clear(std::uint32_t argb) = 0;
    virtual std::int32_t Present() = 0;
    virtual std::int32_t SetViewport(const DisplayViewport& viewport) = 0;
    virtual DisplayViewport GetViewport() = 0;
    // The back buffer's pixel at (x, y) from the top left, as ARGB; false when it cannot be read.
    virtual bool ReadPixel(std::int32_t x, std::int32_t y, std::uint32_t& argb) = 0;
};

// A device whose answers a test sets, recording every call; the headless game uses it too.
class FakeDisplayDevice final : public DisplayDevice {
public:
    PixelFormat DesktopFormat() override { return desktopFormat; }
    bool CheckDeviceType(std::uint32_t adapter, PixelFormat format, bool windowed) override;
    bool CheckDepthStencil(std::uint32_t adapter, PixelFormat backBuffer, DepthFormat depth) override;
    bool HardwareTransform() override { return hardwareTransform; }
    bool ColourCursor() override { return colourCursor; }
    std::uint64_t TextureMemoryBytes() override { return textureMemory; }
    std::string AdapterName() override { return "fake"; }
    std::int32_t Create(std::uint32_t adapter, const PresentParameters& params, bool hardwareVertices) override;
    bool Exists() const override { return exists; }
    std::int32_t Reset(const PresentParameters& params) override;
    void Release() override;
    std::uint32_t BackBufferWidth() override { return params.backBufferWidth; }
    std::uint32_t BackBufferHeight() override { return params.backBufferHeight; }
    void Clear(std::uint32_t argb) override;
    std::int32_t Present() override;
    std::int32_t SetViewport(const DisplayViewport& v) override;
    DisplayViewport GetViewport() override { return viewport; }
    bool ReadPixel(std::int32_t, std::int32_t, std::uint32_t& argb) override;

    // Answers.
    PixelFormat desktopFormat = PixelFormat::kX8R8G8B8;
    std::vector<PixelFormat> fullScreenFormats{PixelFormat::kX8R8G8B8, PixelFormat::kR5G6B5};
    bool windowedFormatsPass = true;
    std::vector<DepthFormat> depthFormats{DepthFormat::kD24X8, DepthFormat::kD24S8, DepthFormat::kD16};
    std::vector<std::uint32_t> adapters{0};  // the adapters that answer
    bool hardwareTransform = true;
    bool colourCursor = true;
    std::uint64_t textureMemory = 512ull << 20;
    std::int32_t createAttemptsToFail = 0;  // this many creations fail first
    std::int32_t resetsToFail = 0;

    // What happened.
    struct CreateCall {
        std::uint32_t adapter;
        PresentParameters params;
        bool hardwareVertices;
    };
    std::vector<CreateCall> createCalls;
    std::vector<std::string> calls;
    bool exists = false;
    PresentParameters params;
    DisplayViewport viewport;
    std::uint32_t clearColour = 0;
};

// The GL 3.3 device on the SDL window's context (src/platform/gl_display_device.cpp). Null when
// `window` is not an SDL window.
std::unique_ptr<DisplayDevice> CreateGlDisplayDevice(WindowSystem& window);

}  // namespace vt
