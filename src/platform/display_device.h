// The display device: what the game draws with, behind our own interface. The GL 3.3 back end
// draws on the main window's context; the fake device answers what a test sets and records what
// was asked of it. The capability questions are those the display's set-up decides by: which
// back-buffer and depth-stencil formats a mode allows, texture memory, colour cursors. Only the
// window thread calls a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_image.h"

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

// A vertex of a screen quad: render-target pixels (the viewport clips them but does not move
// them), a colour and two texture-coordinate pairs.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t colour;  // ARGB
    float u0, v0, u1, v1;
};
static_assert(sizeof(ScreenVertex) == 36 && offsetof(ScreenVertex, colour) == 16 && offsetof(ScreenVertex, u1) == 28);

// A vertex on the map plane, transformed by the world, view and projection matrices.
struct WorldVertex {
    float x, y, z;
    std::uint32_t colour;  // ARGB
    float u0, v0, u1, v1;
};
static_assert(sizeof(WorldVertex) == 32 && offsetof(WorldVertex, colour) == 12 && offsetof(WorldVertex, u1) == 24);

enum class VertexKind : std::uint8_t { kScreen, kWorld };

// How texture stage 0 makes a pixel's colour and alpha.
enum class StageCombiner : std::uint8_t {
    kDiffuse,               // the vertex colour alone
    kTextureTimesDiffuse,   // the texture modulated by the vertex colour
    kTextureTimesFactor,    // the texture modulated by the texture factor
};

// Sampling of a texture stage; mip filtering is a separate switch of the common states.
enum class SamplerFilter : std::uint8_t { kNone, kPoint, kLinear, kAnisotropic };

// Row-vector 4 x 4 matrix: a point p becomes p . M, so A x B applies A first.
struct Matrix4 {
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    bool operator==(const Matrix4&) const = default;
};

enum class TransformKind : std::uint8_t { kWorld, kView, kProjection };

// A device texture: a handle the device hands out; 0 is none.
using DeviceTexture = std::uint32_t;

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
    // The brackets of one frame's drawing: everything a frame draws lies between them, Present
    // comes after the end.
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual std::int32_t Present() = 0;
    virtual std::int32_t SetViewport(const DisplayViewport& viewport) = 0;
    virtual DisplayViewport GetViewport() = 0;
    // The back buffer's pixel at (x, y) from the top left, as ARGB; false when it cannot be read.
    virtual bool ReadPixel(std::int32_t x, std::int32_t y, std::uint32_t& argb) = 0;
    // The whole back buffer, rows from the top; false (and `image` empty) when it cannot be read.
    virtual bool ReadFrame(RgbaImage& image) = 0;

    // ---- Drawing ----
    // Clears the depth buffer, and the colour target too when `target`.
    virtual void ClearDepth(bool target, std::uint32_t argb) = 0;
    // A texture of `width` x `height` RGBA pixels (rows top to bottom; null leaves it transparent
    // black) with `mipLevels` levels (0: the whole chain, made from level 0). 0 on failure.
    virtual DeviceTexture CreateTexture(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
                                        std::uint32_t mipLevels) = 0;
    virtual void ReleaseTexture(DeviceTexture texture) = 0;
    virtual void SetTexture(std::uint32_t stage, DeviceTexture texture) = 0;
    // The common states every quad relies on: blending by source alpha, alpha test "at least 8",
    // no depth test, no culling, no lighting, wrap addressing, stage 1 off.
    virtual void ApplyCommonStates(bool mipFiltering) = 0;
    virtual void SetStageCombiner(StageCombiner combiner) = 0;
    // Stage 1 masks the alpha of stage 0 by its texture's alpha (on) or is off.
    virtual void SetStage1Mask(bool on) = 0;
    virtual void SetSamplerFilter(std::uint32_t stage, SamplerFilter filter) = 0;
    virtual void SetTextureFactor(std::uint32_t argb) = 0;
    virtual void SetTransform(TransformKind kind, const Matrix4& matrix) = 0;
    // The dynamic vertex buffer: `bytes` copied in at `offset`. `discard` orphans what it held
    // (earlier draws keep their data); otherwise the caller promises not to overwrite what a
    // pending draw uses. False when the range does not fit.
    virtual bool WriteVertices(std::uint32_t offset, const void* data, std::uint32_t bytes, bool discard) = 0;
    // Draws triangles from the vertex buffer, `startVertex` counted in vertices of `kind`.
    virtual void DrawTriangles(VertexKind kind, std::uint32_t startVertex, std::uint32_t triangles) = 0;
    // Draws a triangle list held by the caller (mesh subsets).
    virtual void DrawWorldTriangles(const WorldVertex* vertices, std::uint32_t vertexCount) = 0;
    // The depth test ("less or equal", writing depth) on or off; the common states turn it off.
    virtual void SetDepthTest(bool on) = 0;
    // Rows `firstRow` .. firstRow + rows - 1 of level 0 of a texture `width` pixels wide replaced
    // by `rgba` (rows top to bottom), so a texture the game writes in part is not sent whole.
    virtual void UpdateTextureRows(DeviceTexture texture, std::uint32_t firstRow, std::uint32_t rows,
                                   std::uint32_t width, const std::uint8_t* rgba) = 0;
    // While on, triangles are submitted and transformed but no pixel is made (for measuring what
    // the drawing costs before the pixels).
    virtual void SetRasterDiscard(bool on) = 0;
};

inline constexpr std::uint32_t kVertexBufferBytes = 21'600;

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
    void BeginScene() override;
    void EndScene() override;
    std::int32_t Present() override;
    std::int32_t SetViewport(const DisplayViewport& v) override;
    DisplayViewport GetViewport() override { return viewport; }
    bool ReadPixel(std::int32_t, std::int32_t, std::uint32_t& argb) override;
    // Every pixel in the cleared colour.
    bool ReadFrame(RgbaImage& image) override;
    void ClearDepth(bool target, std::uint32_t argb) override;
    DeviceTexture CreateTexture(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
                                std::uint32_t mipLevels) override;
    void ReleaseTexture(DeviceTexture texture) override;
    void SetTexture(std::uint32_t stage, DeviceTexture texture) override;
    void ApplyCommonStates(bool mipFiltering) override;
    void SetStageCombiner(StageCombiner combiner) override;
    void SetStage1Mask(bool on) override;
    void SetSamplerFilter(std::uint32_t stage, SamplerFilter filter) override;
    void SetTextureFactor(std::uint32_t argb) override;
    void SetTransform(TransformKind kind, const Matrix4& matrix) override;
    bool WriteVertices(std::uint32_t offset, const void* data, std::uint32_t bytes, bool discard) override;
    void DrawTriangles(VertexKind kind, std::uint32_t startVertex, std::uint32_t triangles) override;
    void DrawWorldTriangles(const WorldVertex* vertices, std::uint32_t vertexCount) override;
    void SetDepthTest(bool on) override;
    void UpdateTextureRows(DeviceTexture texture, std::uint32_t firstRow, std::uint32_t rows, std::uint32_t width,
                           const std::uint8_t* rgba) override;
    void SetRasterDiscard(bool on) override;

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
    std::int32_t texturesToFail = 0;  // this many texture creations fail first

    // What was drawn with.
    struct TextureRecord {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t mipLevels;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<TextureRecord> textures;  // by handle - 1; a released one is emptied
    std::uint32_t liveTextures = 0;
    struct Write {
        std::uint32_t offset;
        std::uint32_t bytes;
        bool discard;
    };
    std::vector<Write> writes;
    struct Draw {
        VertexKind kind;
        std::uint32_t startVertex;
        std::uint32_t triangles;
        DeviceTexture texture0;
        StageCombiner combiner;
        SamplerFilter filter0;
        std::vector<std::uint8_t> vertexBytes;  // the vertices drawn
        std::uint32_t textureFactor;            // the texture factor and world transform in force
        Matrix4 world;
    };
    std::vector<Draw> draws;
    std::vector<std::uint8_t> vertexBuffer = std::vector<std::uint8_t>(kVertexBufferBytes);
    DeviceTexture stageTextures[2] = {0, 0};
    StageCombiner combiner = StageCombiner::kDiffuse;
    bool stage1Mask = false;
    SamplerFilter filters[2] = {SamplerFilter::kLinear, SamplerFilter::kLinear};
    std::uint32_t textureFactor = 0xFFFFFFFFu;
    Matrix4 transforms[3];
    bool depthCleared = false;
    bool targetCleared = false;
    bool depthTest = false;
    bool rasterDiscard = false;
    // Off, the device keeps no list of calls or draws (a benchmark's frames allocate nothing).
    bool recording = true;
    struct RowUpload {
        DeviceTexture texture;
        std::uint32_t firstRow;
        std::uint32_t rows;
    };
    std::vector<RowUpload> rowUploads;
};

// The GL 3.3 device on the SDL window's context (src/platform/gl_display_device.cpp). Null when
// `window` is not an SDL window.
std::unique_ptr<DisplayDevice> CreateGlDisplayDevice(WindowSystem& window);

}  // namespace vt
