// The display's flat drawing: a texture into a rectangle, filled rectangles, framed boxes with
// raised or sunken shading, timed fades of full-screen pictures, and the device cursor cut from
// the cursor sheet. All of it goes through the quad batch.
#include <algorithm>
#include <cstring>

#include "platform/result_codes.h"
#include "platform/tick_clock.h"
#include "platform/window_system.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/shell_services.h"
#include "shell/texture.h"

namespace vt {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kFadePumpMs = 15;
constexpr std::int32_t kCursorCell = 32;
constexpr std::int32_t kCursorCells = 8;
// The hot spot of each cell: the arrows point with their corner, the rest with their middle.
constexpr std::int32_t kCursorHotspots[kCursorCells][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {15, 15}, {15, 15}, {15, 15}, {15, 15}};

// Averages each colour channel with 255 and keeps alpha: 0x40 becomes (64 + 255) / 2 = 159, and
// 255 stays 255.
std::uint32_t Lighter(std::uint32_t argb) {
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= (((argb >> shift) & 0xFF) + 255) / 2 << shift;
    return out;
}

// Halves each colour channel, rounding down, and keeps alpha: 129 becomes 64.
std::uint32_t Darker(std::uint32_t argb) {
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= (((argb >> shift) & 0xFF) / 2) << shift;
    return out;
}

IntRect Normalised(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return IntRect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

// The size comes from the first of destination, source and texture that is given; without a
// destination the picture goes to 0, 0. With none of the three nothing is drawn, and that counts
// as success.
std::int32_t Display::DrawTexture(const IntRect* dest, Texture* texture, const IntRect* source, std::uint32_t flags,
                                  std::uint32_t colour, float angle) {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    if (dest) {
        x = float(dest->left);
        y = float(dest->top);
        width = float(dest->right - dest->left);
        height = float(dest->bottom - dest->top);
    } else if (source) {
        width = float(source->right - source->left);
        height = float(source->bottom - source->top);
    } else if (texture) {
        width = float(texture->levelDesc.width);
        height = float(texture->levelDesc.height);
    } else {
        return kResultOk;  // nothing says how large
    }
    // Mirroring travels as a negative size: a width of 64 with flag 0x2 is handed to the batch as
    // -64.
    if (source && flags != 0) {
        if (flags & 0x2) width = -width;
        if (flags & 0x4) height = -height;
    }
    return TheQuadBatch().DrawSignedRect(texture, x, y, 1.0f, width, height, colour, source, 3, angle);
}

std::int32_t Display::FillRect(const IntRect& rect, std::uint32_t colour) {
    return TheQuadBatch().DrawSignedRect(nullptr, float(rect.left), float(rect.top), 1.0f, float(rect.right - rect.left),
                                         float(rect.bottom - rect.top), colour, &rect, 0, 0.0f);
}

// Draws the fill first, so that a frame inside the box covers its rim. For the box 10, 10, 50, 30,
// thickness 2 frames 8, 8, 52, 32, while -2 keeps the box and lays the bands within it. A box
// without width or height is refused before anything is drawn.
std::int32_t Display::DrawFrame(std::int32_t noFill, std::uint32_t fillColour, std::int32_t thickness,
                                std::uint32_t frameColour, std::uint32_t shading, std::int32_t left, std::int32_t top,
                                std::int32_t right, std::int32_t bottom) {
    if (right - left < 1 || bottom - top < 1) return kResultInvalidArg;
    if (noFill == 0) FillRect(IntRect{left, top, right, bottom}, fillColour);
    if (thickness == 0) return kResultOk;
    if (thickness > 0) {
        left -= thickness;
        top -= thickness;
        right += thickness;
        bottom += thickness;
    }
    const std::int32_t d = thickness < 0 ? -thickness : thickness;
    std::uint32_t lightEdges = frameColour;  // top and left
    std::uint32_t darkEdges = frameColour;   // bottom and right
    // Raised wins when both shading bits are set.
    if (shading & 0x1) {
        lightEdges = Lighter(frameColour);
        darkEdges = Darker(frameColour);
    } else if (shading & 0x2) {
        lightEdges = Darker(frameColour);
        darkEdges = Lighter(frameColour);
    }
    // The bands overlap at the corners. The dark pair comes last, so with opaque colours the top
    // right and bottom left corners take darkEdges.
    FillRect(Normalised(left, top, right, top + d), lightEdges);
    FillRect(Normalised(left, top, left + d, bottom), lightEdges);
    FillRect(Normalised(left, bottom - d, right, bottom), darkEdges);
    FillRect(Normalised(right - d, top, right, bottom), darkEdges);
    return kResultOk;
}

// The order is the stacking: text goes over the screen quads, and the world triangles follow both.
void Display::FlushBatches() {
    TheQuadBatch().FlushScreenQuads();
    // Glyphs are only ever pending above the screen quads: a quad added after them draws them first.
    if (TheQuadBatch().glyphsPending) TheShellServices().FlushFontBatches();
    TheQuadBatch().FlushWorldTriangles();
}

// Blocks until the time is up or the quit flag is set, drawing and presenting a frame per pass.
// Modes other than 1 draw a cross-fade only with mode 2 or more and both pictures; otherwise a
// black quad of opacity w lies over the image, if there is one.
std::int32_t Display::RunFade(std::int32_t mode, Texture* image, Texture* previous, const IntRect& source,
                              std::int32_t durationMs) {
    Application& app = TheApplication();
    QuadBatch& batch = TheQuadBatch();
    const float right = float(app.clientRect.right);
    const float bottom = float(app.clientRect.bottom);
    // Hides the member fullScreen within this method. Without a texture it draws a plain coloured
    // quad, and `source` is left out.
    const auto fullScreen = [&](Texture* texture, std::uint32_t colour) {
        batch.DrawSignedRect(texture, 0.0f, 0.0f, 0.0f, right, bottom, colour, texture ? &source : nullptr, texture ? 3 : 0, 0.0f);
    };
    std::uint32_t start = TickCountMs();
    for (;;) {
        const std::uint32_t now = TickCountMs();
        // The fade's time then counts from the wrap. The end is held in 64 bits, so adding the
        // duration cannot wrap in turn.
        if (now < start) start = 0;  // the tick counter wrapped
        const std::int64_t end = std::int64_t(start) + durationMs;
        if (end < std::int64_t(now)) break;
        float v = 0.0f;
        // v is the share of time left less a tenth, so the fade reaches its final value early.
        // Halfway through 1000 ms v is 0.4: mode 1 shows black at 0.4, mode 0 with an image at
        // 0.6. The test for a positive duration avoids a division by zero.
        if (durationMs > 0) v = std::clamp(float(end - std::int64_t(now)) / float(durationMs) - 0.1f, 0.0f, 1.0f);
        float w = mode == 1 ? v : 1.0f - v;
        if (mode != 1 && image == nullptr) w *= w;
        if (mode >= 2 && image && previous) {
            fullScreen(previous, kWhite);
            // Squaring makes the new picture come in slowly: at w = 0.6 its alpha is 0.36 * 255,
            // cut to 91, over the opaque previous one.
            fullScreen(image, (std::uint32_t(w * w * 255.0f) << 24) | 0x00FFFFFFu);
        } else {
            if (image) fullScreen(image, kWhite);
            if (w > 0.0f) fullScreen(nullptr, std::uint32_t(w * 255.0f) << 24);
        }
        FlushBatches();
        Present();
        app.PumpMessagesFor(kFadePumpMs);
        // Checked after the message pump, where a request to quit can arrive during the fade.
        if (app.quitRequested) break;
    }
    // The image is shown once more in full, also when the quit flag cut the fade short.
    if (image) {
        fullScreen(image, kWhite);
        FlushBatches();
        Present();
    }
    return kResultOk;
}

std::int32_t Display::SetDeviceCursorImage(std::int32_t index) {
    // Only eight cells have a hot spot: another index is refused and the current cell kept.
    if (index < 0 || index >= kCursorCells) return kResultInvalidArg;
    // Recorded before the surfaces are tested, so the index is kept even when kResultFail follows.
    cursorIndex = index;
    const std::unique_ptr<Surface> cell = CreateOffscreenSurface(kCursorCell, kCursorCell, kFormatA8R8G8B8);
    if (!cursorSheet || !cell) return kResultFail;
    const RgbaImage& sheet = cursorSheet->image;
    // The cells lie side by side in one row: index 5 starts at x 160.
    const std::uint32_t x0 = std::uint32_t(index * kCursorCell);
    for (std::uint32_t y = 0; y < std::uint32_t(kCursorCell) && y < sheet.height; ++y) {
        if (x0 >= sheet.width) break;
        // A sheet that ends inside the cell gives a shorter copy: at a width of 170, cell 5 gets
        // 10 pixels a row. Reading 32 would run past the row.
        const std::uint32_t w = std::min<std::uint32_t>(kCursorCell, sheet.width - x0);
        std::memcpy(cell->image.pixels.data() + std::size_t(y) * kCursorCell * 4, sheet.PixelAt(x0, y), std::size_t(w) * 4);
    }
    if (WindowSystem* window = TheApplication().window) {
        window->SetCursorImage(CursorShape::kArrow, cell->image, kCursorHotspots[index][0], kCursorHotspots[index][1]);
    }
    return kResultOk;
}

}  // namespace vt
