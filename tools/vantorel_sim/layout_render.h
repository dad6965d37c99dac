// Layouts of a data folder drawn on a display device, without the game: the fonts, the style and
// bitmap tables and skin page 0 loaded, each layout shown at its own place in a root of the view's size,
// the tree drawn and the frame read back. The runner's --render and the GUI benchmark use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_image.h"

namespace vt {

class DisplayDevice;
class HapObject;
class Texture;
class WindowSystem;

// What the toolkit draws with, read from the data root in use onto the display's device (`device`,
// not owned, becomes the display's): the style and bitmap tables, the fonts and skin page 0 (the
// game loads the other skin pages with its interface graphics). Given back when it goes.
class GuiDrawingTables {
public:
    GuiDrawingTables(DisplayDevice& device, std::int32_t width, std::int32_t height);
    ~GuiDrawingTables();
    GuiDrawingTables(const GuiDrawingTables&) = delete;
    GuiDrawingTables& operator=(const GuiDrawingTables&) = delete;

private:
    // The pages of skin 0 found in the data (page 0 always asked for), put in the controller's slots.
    Texture* skinPages_[28] = {};
};

class LayoutView {
public:
    // Takes over the display with `device` (not owned) for a view of width x height; the tables
    // are read from the data root in use.
    LayoutView(DisplayDevice& device, std::int32_t width, std::int32_t height);
    ~LayoutView();
    LayoutView(const LayoutView&) = delete;
    LayoutView& operator=(const LayoutView&) = delete;

    // Shows the layout (read from its file on demand); false, with the reason, when there is none.
    // The layout editor's panel is shown with the editor working on a small layout.
    bool Show(const std::string& name, std::string& error);
    // Gives the focus (and so the typing) to the first text entry of the layouts shown, or else
    // starts editing the first word list; false when they have neither.
    bool FocusFirstTextEntry();
    // Clears the frame and draws every layout shown.
    void Draw();
    // Draws every layout shown over what the frame holds.
    void DrawOver();
    HapObject& Root() { return *root_; }

private:
    bool ShowEditor(std::string& error);

    DisplayDevice& device_;
    GuiDrawingTables tables_;
    std::unique_ptr<HapObject> root_;
};

// A hidden window with the GL device on SDL's offscreen driver (Mesa's software renderer).
struct OffscreenGl {
    std::unique_ptr<WindowSystem> window;
    std::unique_ptr<DisplayDevice> device;
    std::string error;  // why there is no device

    OffscreenGl(std::int32_t width, std::int32_t height);
    ~OffscreenGl();
    explicit operator bool() const { return device != nullptr; }
};

// Draws the layouts in a width x height view into a PNG file; false with the reason.
bool RenderLayoutsToPng(const std::vector<std::string>& layouts, std::int32_t width, std::int32_t height,
                        const std::filesystem::path& file, std::string& error);

}  // namespace vt
