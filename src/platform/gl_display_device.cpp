// The display device over OpenGL 3.3 on the SDL window's context: the device on the window, clear,
// present, the viewport (which also clips, as the game's drawing expects), a read-back for checks,
// the capability answers, and drawing: textures, one dynamic vertex buffer, and one shader pair
// that does what the game's few texture-stage setups ask (vertex colour alone, texture times
// vertex colour, texture times the texture factor, stage 1 masking alpha, the alpha test).
#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_device.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"

namespace vt {

namespace {

// When the driver does not say, a modest card's memory is assumed.
constexpr std::uint64_t kAssumedTextureMemory = 256ull << 20;
constexpr GLenum kGpuMemoryTotalKb = 0x9048;  // GL_NVX_gpu_memory_info
constexpr GLenum kTextureFreeMemory = 0x87FC; // GL_ATI_meminfo

// The GL 3.3 entry points beyond 1.1, looked up on the context.
#define VT_GL_FUNCTIONS(X)                                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                   \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                           \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                 \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                       \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                 \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                     \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                               \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                     \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                               \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                     \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                         \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)

// The fields and the code that fills them both come from VT_GL_FUNCTIONS, so a new entry point
// needs one more line in that list and nothing here. CreateShader, for example, becomes a null
// pointer field and is looked up as "glCreateShader".
struct GlFunctions {
#define VT_GL_FIELD(type, name) type name = nullptr;
    VT_GL_FUNCTIONS(VT_GL_FIELD)
#undef VT_GL_FIELD
    bool Load() {
        // A missing entry point does not end the lookup; it only makes the result false.
        bool all = true;
#define VT_GL_LOAD(type, name)                                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));        \
    all = all && name != nullptr;
        VT_GL_FUNCTIONS(VT_GL_LOAD)
#undef VT_GL_LOAD
        return all;
    }
};

// Screen vertices are pixels of the render target: the viewport clips them but does not move
// them, and their pixel centres are on whole numbers, so half a pixel is added. World vertices
// go through the row-vector matrices (p . World . View . Projection) with depth 0..1.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv0;
uniform int screen;
uniform vec4 viewport;
uniform mat4 world;
uniform mat4 view;
uniform mat4 projection;
out vec4 vColour;
out vec2 vUv0;
void main() {
    if (screen == 1) {
        vec2 p = position.xy + vec2(0.5);
        gl_Position = vec4((p.x - viewport.x) / viewport.z * 2.0 - 1.0, 1.0 - (p.y - viewport.y) / viewport.w * 2.0,
                           position.z * 2.0 - 1.0, 1.0);
    } else {
        gl_Position = projection * view * world * vec4(position.xyz, 1.0);
        gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    }
    vColour = colour;
    vUv0 = uv0;
}
)";

// `combiner` is the number of the StageCombiner value, so that enum and the chain of choices here
// must stay in step. Without a texture, stage 0 reads as opaque black and stage 1 as alpha 1,
// which leaves the mask without effect. Both stages use the same coordinates, and the bias of -1
// picks a mip level one step sharper. The alpha test falls between 7 and 8 of 255: a pixel with
// alpha 7 is dropped, one with alpha 8 is drawn.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 vColour;
in vec2 vUv0;
uniform int combiner;
uniform int mask;
uniform int hasTexture0;
uniform int hasTexture1;
uniform vec4 factor;
uniform sampler2D texture0;
uniform sampler2D texture1;
out vec4 pixel;
void main() {
    vec4 t = hasTexture0 == 1 ? texture(texture0, vUv0, -1.0) : vec4(0.0, 0.0, 0.0, 1.0);
    vec4 c = combiner == 0 ? vColour : combiner == 1 ? t * vColour : t * factor;
    if (mask == 1) c.a *= hasTexture1 == 1 ? texture(texture1, vUv0, -1.0).a : 1.0;
    if (c.a * 255.0 < 7.5) discard;
    pixel = c;
}
)";

// Returns 0 on failure, which is never a shader's name, after logging the driver's message (cut to
// 511 characters). On success the caller owns the shader and deletes it.
GLuint Compile(const GlFunctions& gl, GLenum kind, const char* source) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        SDL_Log("shader: %s", log);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Owns the GL context and the objects drawn with. Create makes both and Release takes both down,
// after which Create may be called again; in between, the public methods that need GL give up
// early when there is no context. Combiner, mask, factor, matrices and viewport are kept in
// fields, and PrepareDraw hands them to the shaders before each draw, while textures, filters and
// the depth test go to GL at once. Calls must come from the thread on which the context is
// current.
class GlDisplayDevice final : public DisplayDevice {
public:
    // The window is made by the display's own creation, after the device object: it is looked up
    // when the device is created.
    explicit GlDisplayDevice(WindowSystem& window) : windowSystem_(window) {}
    // Release makes the context current on the window once more, so the device has to go before
    // its SDL window does.
    ~GlDisplayDevice() override { Release(); }

    PixelFormat DesktopFormat() override { return PixelFormat::kX8R8G8B8; }
    bool CheckDeviceType(std::uint32_t adapter, PixelFormat format, bool) override {
        return adapter == 0 && format != PixelFormat::kUnknown;  // GL converts every colour format
    }
    bool CheckDepthStencil(std::uint32_t adapter, PixelFormat, DepthFormat depth) override {
        return adapter == 0 && (depth == DepthFormat::kD24S8 || depth == DepthFormat::kD24X8 || depth == DepthFormat::kD16);
    }
    bool HardwareTransform() override { return true; }
    bool ColourCursor() override { return true; }
    std::uint64_t TextureMemoryBytes() override {
        if (!context_) return kAssumedTextureMemory;
        // Both extensions answer in kilobytes, and the second fills four numbers, of which the
        // first is used. The value is widened before the multiplication: 4194304 KB times 1024
        // would not fit in 32 bits. An answer of zero falls through to the next source.
        GLint kb[4] = {};
        if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info")) {
            glGetIntegerv(kGpuMemoryTotalKb, kb);
            if (kb[0] > 0) return std::uint64_t(kb[0]) * 1024;
        }
        if (SDL_GL_ExtensionSupported("GL_ATI_meminfo")) {
            glGetIntegerv(kTextureFreeMemory, kb);
            if (kb[0] > 0) return std::uint64_t(kb[0]) * 1024;
        }
        return kAssumedTextureMemory;
    }
    std::string AdapterName() override {
        if (!context_) return "OpenGL";
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
    }

    std::int32_t Create(std::uint32_t adapter, const PresentParameters& params, bool) override {
        window_ = static_cast<SDL_Window*>(windowSystem_.NativeWindow());
        // With a context already there, a second Create succeeds without applying `params`.
        // Otherwise a window and adapter 0 are required.
        if (context_ || window_ == nullptr || adapter != 0) return context_ ? kResultOk : kResultFail;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return kResultFail;
        SDL_GL_MakeCurrent(window_, context_);
        KeepGraphicsDriversLoaded();
        // Swaps wait for the screen's refresh. The result is not looked at, so a driver that
        // refuses does not fail the creation.
        SDL_GL_SetSwapInterval(1);
        // Stays on for the life of the context: glViewport alone does not limit glClear, so the
        // scissor rectangle, which SetViewport keeps equal to the viewport, is what confines
        // clears to it.
        glEnable(GL_SCISSOR_TEST);
        if (!CreateDrawingObjects()) {
            // Frees whatever part was built and sets context_ back to null, so that a later Create
            // starts afresh.
            Release();
            return kResultFail;
        }
        return Reset(params);
    }
    bool Exists() const override { return context_ != nullptr; }
    std::int32_t Reset(const PresentParameters&) override {
        // Nothing the game made is lost on GL: only the viewport follows the drawable's size.
        if (!context_) return kResultFail;
        SDL_GL_MakeCurrent(window_, context_);
        // A drawable without a size makes SetViewport refuse, and the reset fails with it.
        return SetViewport(DisplayViewport{0, 0, std::int32_t(BackBufferWidth()), std::int32_t(BackBufferHeight()), 0.0f, 1.0f});
    }
    void Release() override {
        if (!context_) return;
        // GL objects can be deleted only while their context is current, so this comes first and
        // the context is let go last. Names handed out by CreateTexture are not deleted one by
        // one; they mean nothing once the context is gone.
        SDL_GL_MakeCurrent(window_, context_);
        ReleaseDrawingObjects();
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    std::uint32_t BackBufferWidth() override { return DrawableSize().first; }
    std::uint32_t BackBufferHeight() override { return DrawableSize().second; }
    void Clear(std::uint32_t argb) override {
        if (!context_) return;
        // ARGB is split into fractions: 0x80FF0000 gives red 1.0 and alpha 128/255, about 0.5. The
        // clear obeys GL's depth mask, which this class never turns off.
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                     float(argb >> 24) / 255.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // GL has no scene brackets: a frame's commands go to the context as they come.
    void BeginScene() override {}
    void EndScene() override {}
    std::int32_t Present() override {
        if (!context_) return kResultFail;
        // The back buffer's content is undefined after a swap, so a read-back of the frame has to
        // come before Present.
        SDL_GL_SwapWindow(window_);
        return kResultOk;
    }
    std::int32_t SetViewport(const DisplayViewport& v) override {
        // An empty viewport is refused, and the former one kept, because the vertex shader divides
        // by its width and height.
        if (!context_ || v.width <= 0 || v.height <= 0) return kResultFail;
        viewport_ = v;
        // GL counts rows from the bottom; the game from the top.
        const GLint y = GLint(BackBufferHeight()) - v.y - v.height;
        glViewport(v.x, y, v.width, v.height);
        glScissor(v.x, y, v.width, v.height);
        glDepthRange(v.minZ, v.maxZ);
        // GL keeps an error until it is asked for, so one left by an earlier call is reported here
        // too.
        return glGetError() == GL_NO_ERROR ? kResultOk : kResultFail;
    }
    DisplayViewport GetViewport() override { return viewport_; }
    bool ReadPixel(std::int32_t x, std::int32_t y, std::uint32_t& argb) override {
        if (!context_ || x < 0 || y < 0 || x >= std::int32_t(BackBufferWidth()) || y >= std::int32_t(BackBufferHeight())) {
            return false;
        }
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The top row, y 0, is GL's last: row 719 of 720.
        glReadPixels(x, GLint(BackBufferHeight()) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        argb = (std::uint32_t(rgba[3]) << 24) | (std::uint32_t(rgba[0]) << 16) | (std::uint32_t(rgba[1]) << 8) | rgba[2];
        return glGetError() == GL_NO_ERROR;
    }

    bool ReadFrame(RgbaImage& image) override {
        image = RgbaImage{};
        if (!context_) return false;
        const std::uint32_t width = BackBufferWidth();
        const std::uint32_t height = BackBufferHeight();
        std::vector<std::uint8_t> bottomUp(std::size_t(width) * height * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        // The caller's image is filled only after the read has succeeded, so on failure it stays
        // empty.
        if (glGetError() != GL_NO_ERROR) return false;
        // GL's rows run from the bottom.
        image.width = width;
        image.height = height;
        image.pixels.resize(bottomUp.size());
        const std::size_t row = std::size_t(width) * 4;
        // With three rows, row 0 is copied from GL's row 2, row 1 from 1 and row 2 from 0.
        for (std::uint32_t y = 0; y < height; ++y)
            std::copy_n(bottomUp.data() + (height - 1 - y) * row, row, image.pixels.data() + std::size_t(y) * row);
        return true;
    }

    // ---- Drawing ----
    void ClearDepth(bool target, std::uint32_t argb) override {
        if (!context_) return;
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                     float(argb >> 24) / 255.0f);
        glClearDepth(1.0);
        // Unlike Clear, this leaves the stencil alone, and the colour too unless `target` is set.
        glClear(GL_DEPTH_BUFFER_BIT | (target ? GL_COLOR_BUFFER_BIT : 0));
    }
    DeviceTexture CreateTexture(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
                                std::uint32_t mipLevels) override {
        if (!context_ || width == 0 || height == 0) return 0;
        GLint maxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
        if (width > std::uint32_t(maxSide) || height > std::uint32_t(maxSide)) return 0;
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0) return 0;
        gl_.ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Outside the branch because `rgba` may point into it until the upload is done. Zeros are
        // sent for a null `rgba`, since GL would otherwise leave the texture's content undefined.
        std::vector<std::uint8_t> blank;
        if (rgba == nullptr) {
            blank.assign(std::size_t(width) * height * 4, 0);
            rgba = blank.data();
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        std::uint32_t fullChain = 1;
        // Counts the halvings of the longer side down to 1: 256 by 64 has 8 of them and so 9
        // levels. Asking for 0 levels means all 9; asking for 20 is cut to 9.
        for (std::uint32_t side = std::max(width, height); side > 1; side >>= 1) ++fullChain;
        const std::uint32_t levels = mipLevels == 0 ? fullChain : std::min(mipLevels, fullChain);
        // Without this limit GL expects a full chain, and as SetSamplerFilter always sets a mipmap
        // filter, a texture with fewer levels would count as incomplete and not be sampled
        // properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
        if (levels > 1) gl_.GenerateMipmap(GL_TEXTURE_2D);
        // The upload borrowed unit 0; the game's own stage 0 texture goes back.
        glBindTexture(GL_TEXTURE_2D, boundTextures_[0]);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            return 0;
        }
        return name;
    }
    void ReleaseTexture(DeviceTexture texture) override {
        if (!context_ || texture == 0) return;
        // GL unbinds a deleted texture by itself. The copies kept here must follow, or PrepareDraw
        // would tell the shader that a texture is present and later uploads would bind the dead
        // name again.
        for (GLuint& bound : boundTextures_) {
            if (bound == texture) bound = 0;
        }
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    void SetTexture(std::uint32_t stage, DeviceTexture texture) override {
        if (!context_ || stage > 1) return;
        // PrepareDraw reads this copy to tell the shader whether the stage has a texture; 0 means
        // none.
        boundTextures_[stage] = texture;
        gl_.ActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, texture);
        gl_.ActiveTexture(GL_TEXTURE0);
    }
    void ApplyCommonStates(bool mipFiltering) override {
        if (!context_) return;
        // Stored before the filters are set below, because the filter of stage 0 depends on it.
        mipFiltering_ = mipFiltering;
        glEnable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        mask_ = false;
        SetSamplerFilter(0, SamplerFilter::kLinear);
        SetSamplerFilter(1, SamplerFilter::kLinear);
    }
    void SetStageCombiner(StageCombiner combiner) override { combiner_ = combiner; }
    void SetStage1Mask(bool on) override { mask_ = on; }
    void SetSamplerFilter(std::uint32_t stage, SamplerFilter filter) override {
        if (!context_ || stage > 1) return;
        const bool linear = filter == SamplerFilter::kLinear || filter == SamplerFilter::kAnisotropic;
        // Stage 1 never filters between mip levels; stage 0 does when the common states say so.
        const bool mip = stage == 0 && mipFiltering_;
        // The first part of each name is the filter within a level, the last the one between
        // levels. Stage 0 with kLinear and mip filtering on blends two levels; stage 1 takes the
        // nearest level.
        const GLint minFilter = linear ? (mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        gl_.SamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, minFilter);
        gl_.SamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    }
    void SetTextureFactor(std::uint32_t argb) override { factor_ = argb; }
    void SetTransform(TransformKind kind, const Matrix4& matrix) override { transforms_[int(kind)] = matrix; }
    bool WriteVertices(std::uint32_t offset, const void* data, std::uint32_t bytes, bool discard) override {
        // The subtraction cannot wrap, because the offset has been tested first; adding offset and
        // size instead could overflow for large values.
        if (!context_ || offset > kVertexBufferBytes || bytes > kVertexBufferBytes - offset) return false;
        gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
        // A discarding write orphans the store: draws still queued keep the old one.
        if (discard) gl_.BufferData(GL_ARRAY_BUFFER, kVertexBufferBytes, nullptr, GL_STREAM_DRAW);
        // The offset is in bytes, but DrawTriangles counts from startVertex in whole vertices:
        // data written at 10 strides is drawn with startVertex 10. After a discarding write the
        // rest of the buffer is undefined, so earlier vertices must not be drawn again.
        gl_.BufferSubData(GL_ARRAY_BUFFER, offset, bytes, data);
        return true;
    }
    void DrawTriangles(VertexKind kind, std::uint32_t startVertex, std::uint32_t triangles) override {
        if (!context_ || triangles == 0) return;
        PrepareDraw(kind);
        gl_.BindVertexArray(kind == VertexKind::kScreen ? screenArray_ : worldArray_);
        glDrawArrays(GL_TRIANGLES, GLint(startVertex), GLsizei(triangles * 3));
        gl_.BindVertexArray(0);
    }
    void DrawWorldTriangles(const WorldVertex* vertices, std::uint32_t vertexCount) override {
        if (!context_ || vertexCount < 3) return;
        PrepareDraw(VertexKind::kWorld);
        gl_.BindVertexArray(meshArray_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, meshBuffer_);
        // The mesh has its own buffer, so the contents and offsets of the shared vertex buffer are
        // untouched. GL copies the data during the call, and the caller may then reuse its memory.
        gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * GLsizeiptr(sizeof(WorldVertex)), vertices, GL_STREAM_DRAW);
        // Rounds down to whole triangles: 7 vertices draw 6.
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertexCount / 3 * 3));
        gl_.BindVertexArray(0);
    }

    void SetDepthTest(bool on) override {
        if (!context_) return;
        if (on) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so the same geometry can be drawn over itself again. While the
            // test is off, GL does not write depth either.
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    void UpdateTextureRows(DeviceTexture texture, std::uint32_t firstRow, std::uint32_t rows, std::uint32_t width,
                           const std::uint8_t* rgba) override {
        if (!context_ || texture == 0 || rows == 0 || rgba == nullptr) return;
        gl_.ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(firstRow), GLsizei(width), GLsizei(rows), GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba);
        glBindTexture(GL_TEXTURE_2D, boundTextures_[0]);
    }
    void SetRasterDiscard(bool on) override {
        if (!context_) return;
        // While this is on, GL drops primitives before they become pixels and ignores clears as
        // well.
        if (on) glEnable(GL_RASTERIZER_DISCARD);
        else glDisable(GL_RASTERIZER_DISCARD);
    }

private:
    // Needs the context to be current. On failure the objects made so far stay in their fields,
    // and Create frees them through Release.
    bool CreateDrawingObjects() {
        if (!gl_.Load()) return false;
        const GLuint vs = Compile(gl_, GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = Compile(gl_, GL_FRAGMENT_SHADER, kFragmentShader);
        if (vs == 0 || fs == 0) {
            if (vs) gl_.DeleteShader(vs);
            if (fs) gl_.DeleteShader(fs);
            return false;
        }
        program_ = gl_.CreateProgram();
        gl_.AttachShader(program_, vs);
        gl_.AttachShader(program_, fs);
        gl_.LinkProgram(program_);
        // The attached shaders live on until the program is deleted, so their names can be given
        // up now, whether or not linking worked.
        gl_.DeleteShader(vs);
        gl_.DeleteShader(fs);
        GLint linked = 0;
        gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        gl_.UseProgram(program_);
        // The order must match the enum in PrepareDraw, which uses it as an index: "view" is
        // fourth, and kView is 3. A name the linker dropped gives -1, which keeps its place and is
        // ignored by the uniform calls.
        for (const char* name : {"screen", "viewport", "world", "view", "projection", "combiner", "mask", "hasTexture0",
                                 "hasTexture1", "factor"}) {
            uniforms_.push_back(gl_.GetUniformLocation(program_, name));
        }
        // The sampler units never change, so they are set once; this acts on the program in use.
        gl_.Uniform1i(gl_.GetUniformLocation(program_, "texture0"), 0);
        gl_.Uniform1i(gl_.GetUniformLocation(program_, "texture1"), 1);

        gl_.GenBuffers(1, &buffer_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
        gl_.BufferData(GL_ARRAY_BUFFER, kVertexBufferBytes, nullptr, GL_STREAM_DRAW);
        gl_.GenBuffers(1, &meshBuffer_);
        gl_.GenVertexArrays(1, &screenArray_);
        gl_.GenVertexArrays(1, &worldArray_);
        gl_.GenVertexArrays(1, &meshArray_);
        // Each attribute pointer remembers the buffer bound when it is set, hence the binding
        // first. Attributes 0, 1 and 2 match the locations in the vertex shader. Screen positions
        // have four floats, world positions three.
        const auto layout = [&](GLuint array, GLuint buffer, bool screen) {
            gl_.BindVertexArray(array);
            gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
            const GLsizei stride = screen ? sizeof(ScreenVertex) : sizeof(WorldVertex);
            const std::size_t colour = screen ? offsetof(ScreenVertex, colour) : offsetof(WorldVertex, colour);
            const std::size_t uv = screen ? offsetof(ScreenVertex, u0) : offsetof(WorldVertex, u0);
            gl_.EnableVertexAttribArray(0);
            gl_.VertexAttribPointer(0, screen ? 4 : 3, GL_FLOAT, GL_FALSE, stride, nullptr);
            gl_.EnableVertexAttribArray(1);
            // ARGB words lie in memory as B, G, R, A.
            gl_.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(colour));
            gl_.EnableVertexAttribArray(2);
            gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uv));
        };
        layout(screenArray_, buffer_, true);
        layout(worldArray_, buffer_, false);
        layout(meshArray_, meshBuffer_, false);
        gl_.BindVertexArray(0);
        // A bound sampler overrides the texture's own settings, so filter and wrapping belong to
        // the stage, whatever texture is on it.
        gl_.GenSamplers(2, samplers_);
        for (GLuint unit = 0; unit < 2; ++unit) {
            gl_.BindSampler(unit, samplers_[unit]);
            gl_.SamplerParameteri(samplers_[unit], GL_TEXTURE_WRAP_S, GL_REPEAT);
            gl_.SamplerParameteri(samplers_[unit], GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        // Comes after the samplers, whose filters it sets.
        ApplyCommonStates(true);
        return glGetError() == GL_NO_ERROR;
    }

    void ReleaseDrawingObjects() {
        // Null when the entry points were not loaded; no object can have been made then.
        if (gl_.DeleteProgram == nullptr) return;
        if (program_) gl_.DeleteProgram(program_);
        if (buffer_) gl_.DeleteBuffers(1, &buffer_);
        if (meshBuffer_) gl_.DeleteBuffers(1, &meshBuffer_);
        for (GLuint* array : {&screenArray_, &worldArray_, &meshArray_}) {
            if (*array) gl_.DeleteVertexArrays(1, array);
            *array = 0;
        }
        if (samplers_[0]) gl_.DeleteSamplers(2, samplers_);
        program_ = buffer_ = meshBuffer_ = samplers_[0] = samplers_[1] = 0;
        // Creation appends to this list, so old locations left in it would be used in place of the
        // new ones.
        uniforms_.clear();
        boundTextures_[0] = boundTextures_[1] = 0;
    }

    static void Colour(const GlFunctions& gl, GLint at, std::uint32_t argb) {
        gl.Uniform4f(at, float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                     float(argb >> 24) / 255.0f);
    }

    // Sends all the stored state before every draw, so the setters need no GL call and their order
    // between draws does not matter.
    void PrepareDraw(VertexKind kind) {
        enum { kScreen, kViewport, kWorld, kView, kProjection, kCombiner, kMask, kHas0, kHas1, kFactor };
        gl_.UseProgram(program_);
        gl_.Uniform1i(uniforms_[kScreen], kind == VertexKind::kScreen ? 1 : 0);
        gl_.Uniform4f(uniforms_[kViewport], float(viewport_.x), float(viewport_.y), float(viewport_.width),
                      float(viewport_.height));
        // GL reads each matrix by columns, so the game's rows arrive transposed without being
        // asked for. That turns the game's p . World . View . Projection into the shader's
        // projection * view * world * p.
        gl_.UniformMatrix4fv(uniforms_[kWorld], 1, GL_FALSE, &transforms_[0].m[0][0]);
        gl_.UniformMatrix4fv(uniforms_[kView], 1, GL_FALSE, &transforms_[1].m[0][0]);
        gl_.UniformMatrix4fv(uniforms_[kProjection], 1, GL_FALSE, &transforms_[2].m[0][0]);
        gl_.Uniform1i(uniforms_[kCombiner], int(combiner_));
        gl_.Uniform1i(uniforms_[kMask], mask_ ? 1 : 0);
        gl_.Uniform1i(uniforms_[kHas0], boundTextures_[0] ? 1 : 0);
        gl_.Uniform1i(uniforms_[kHas1], boundTextures_[1] ? 1 : 0);
        Colour(gl_, uniforms_[kFactor], factor_);
    }

    std::pair<std::uint32_t, std::uint32_t> DrawableSize() const {
        int w = 0;
        int h = 0;
        // Asked for anew each time, so the size follows the window. It is in pixels, which may
        // differ from the window's own units; without a window it is 0 by 0.
        if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
        return {std::uint32_t(w > 0 ? w : 0), std::uint32_t(h > 0 ? h : 0)};
    }

    WindowSystem& windowSystem_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    DisplayViewport viewport_;
    GlFunctions gl_;
    GLuint program_ = 0;
    GLuint buffer_ = 0;
    GLuint meshBuffer_ = 0;
    GLuint screenArray_ = 0;
    GLuint worldArray_ = 0;
    GLuint meshArray_ = 0;
    GLuint samplers_[2] = {0, 0};
    std::vector<GLint> uniforms_;
    // What the game has set on each stage, not what an upload binds for a moment.
    GLuint boundTextures_[2] = {0, 0};
    StageCombiner combiner_ = StageCombiner::kDiffuse;
    bool mask_ = false;
    bool mipFiltering_ = true;
    // Opaque white: multiplied by it, a texture keeps its own colours until a factor is set.
    std::uint32_t factor_ = 0xFFFFFFFFu;
    Matrix4 transforms_[3];
};

}  // namespace

// Null for the headless driver, so the caller must test the result. The device returned has no
// context until its Create succeeds, and it keeps a reference to `window`, which must outlive it.
std::unique_ptr<DisplayDevice> CreateGlDisplayDevice(WindowSystem& window) {
    if (window.DriverName() == "headless") return nullptr;
    return std::make_unique<GlDisplayDevice>(window);
}

}  // namespace vt
