// The display device over OpenGL 3.3 on the SDL window's context. What the start-up needs of it:
// the device on the window, clear, present, the viewport (which also clips, as the game's
// drawing expects), a read-back for checks, and the capability answers.
#include <SDL.h>
#include <GL/gl.h>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>

#include "platform/display_device.h"
#include "platform/result_codes.h"
#include "platform/window_system.h"

namespace vt {

namespace {

// The GL driver (the vendor library and Mesa's driver that the GL and EGL dispatchers load) keeps
// memory for the whole process; were it unloaded when SDL lets go of GL, its blocks would
// outlive their code. Every driver library loaded by now stays loaded for the whole run.
int KeepDriverLoaded(struct dl_phdr_info* info, size_t, void*) {
    const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    if (path.find("/dri/") != std::string_view::npos || path.find("_mesa.so") != std::string_view::npos ||
        path.find("libgallium") != std::string_view::npos || path.find("libEGL") != std::string_view::npos ||
        path.find("libGLX") != std::string_view::npos) {
        ::dlopen(std::string(path).c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

// When the driver does not say, a modest card's memory is assumed.
constexpr std::uint64_t kAssumedTextureMemory = 256ull << 20;
constexpr GLenum kGpuMemoryTotalKb = 0x9048;  // GL_NVX_gpu_memory_info
constexpr GLenum kTextureFreeMemory = 0x87FC; // GL_ATI_meminfo

class GlDisplayDevice final : public DisplayDevice {
public:
    // The window is made by the display's own creation, after the device object: it is looked up
    // when the device is created.
    explicit GlDisplayDevice(WindowSystem& window) : windowSystem_(window) {}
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
        if (context_ || window_ == nullptr || adapter != 0) return context_ ? kResultOk : kResultFail;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return kResultFail;
        SDL_GL_MakeCurrent(window_, context_);
        ::dl_iterate_phdr(&KeepDriverLoaded, nullptr);
        SDL_GL_SetSwapInterval(1);
        glEnable(GL_SCISSOR_TEST);
        return Reset(params);
    }
    bool Exists() const override { return context_ != nullptr; }
    std::int32_t Reset(const PresentParameters&) override {
        // Nothing the game made is lost on GL: only the viewport follows the drawable's size.
        if (!context_) return kResultFail;
        SDL_GL_MakeCurrent(window_, context_);
        return SetViewport(DisplayViewport{0, 0, std::int32_t(BackBufferWidth()), std::int32_t(BackBufferHeight()), 0.0f, 1.0f});
    }
    void Release() override {
        if (!context_) return;
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    std::uint32_t BackBufferWidth() override { return DrawableSize().first; }
    std::uint32_t BackBufferHeight() override { return DrawableSize().second; }
    void Clear(std::uint32_t argb) override {
        if (!context_) return;
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                     float(argb >> 24) / 255.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    std::int32_t Present() override {
        if (!context_) return kResultFail;
        SDL_GL_SwapWindow(window_);
        return kResultOk;
    }
    std::int32_t SetViewport(const DisplayViewport& v) override {
        if (!context_ || v.width <= 0 || v.height <= 0) return kResultFail;
        viewport_ = v;
        // GL counts rows from the bottom; the game from the top.
        const GLint y = GLint(BackBufferHeight()) - v.y - v.height;
        glViewport(v.x, y, v.width, v.height);
        glScissor(v.x, y, v.width, v.height);
        glDepthRange(v.minZ, v.maxZ);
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
        glReadPixels(x, GLint(BackBufferHeight()) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        argb = (std::uint32_t(rgba[3]) << 24) | (std::uint32_t(rgba[0]) << 16) | (std::uint32_t(rgba[1]) << 8) | rgba[2];
        return glGetError() == GL_NO_ERROR;
    }

private:
    std::pair<std::uint32_t, std::uint32_t> DrawableSize() const {
        int w = 0;
        int h = 0;
        if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
        return {std::uint32_t(w > 0 ? w : 0), std::uint32_t(h > 0 ? h : 0)};
    }

    WindowSystem& windowSystem_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    DisplayViewport viewport_;
};

}  // namespace

std::unique_ptr<DisplayDevice> CreateGlDisplayDevice(WindowSystem& window) {
    if (window.DriverName() == "headless") return nullptr;
    return std::make_unique<GlDisplayDevice>(window);
}

}  // namespace vt
