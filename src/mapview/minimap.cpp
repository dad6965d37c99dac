// The minimap: a picture of the whole world placed in a panel, letterboxed to the map's shape,
// with a rectangle that shows what the map view shows. A click centres the camera on the clicked
// point and drags the rectangle on; dragging the rectangle pans the camera with the hand. The
// camera and the world size are divided by here, so a panel or a map of no size leaves the
// minimap unplaced and its input ignored.
#include <algorithm>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "mapview/map_view.h"
#include "platform/window_codes.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "world/float_convert.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kColumnWidth = 18.0f;
constexpr float kRowHeight = 22.0f;
// Both objects: click notice and hover highlight.
constexpr std::uint32_t kMinimapObjectFlags = ObFlag::OBF_CLICK_NOTIFY | ObFlag::OBF_HOVER;
constexpr std::int32_t kMinimapStyle = 28;
// The view rectangle is a frame without fill: the part of the map the view shows stays seen.
constexpr std::int32_t kViewRectStyle = 9;
// The view rectangle is never drawn smaller than this many pixels a side.
constexpr std::int32_t kSmallestViewRect = 2;

// The minimap's picture. A panel deletes its children with it; the picture then tells the map
// view, which makes a new one at the next attachment instead of keeping a pointer to freed memory.
class MinimapPicture final : public OBDDBITMAP {
public:
    explicit MinimapPicture(MapView& view) : view_(&view) {}
    ~MinimapPicture() override {
        if (view_) view_->ForgetMinimap();
    }
    void Disown() { view_ = nullptr; }

private:
    MapView* view_;
};

bool IsButtonPress(std::uint32_t msg) {
    switch (msg) {
        case kWmLButtonDown:
        case kWmLButtonDoubleClick:
        case kWmRButtonDown:
        case kWmRButtonDoubleClick:
        case kWmMButtonDown:
        case kWmMButtonDoubleClick:
            return true;
        default:
            return false;
    }
}

bool IsButtonRelease(std::uint32_t msg) { return msg == kWmLButtonUp || msg == kWmRButtonUp || msg == kWmMButtonUp; }

// Keys and the wheel over the minimap are the map's: the map area box hands them to its input.
void PassToMapArea(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    if (HapObject* area = TheGameUi().mapAreaBox) area->OnMessage(msg, wParam, x, y);
}

void ClipCursorToClient(const std::int32_t (*rect)[4]) {
    Application& app = TheApplication();
    if (!app.window) return;
    if (rect == nullptr) {
        app.ClipCursorTo(nullptr, 0);
        return;
    }
    const IntRect area{(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]};
    app.ClipCursorTo(&area, 0);
}

}  // namespace

void MapView::AttachMinimap(HapObject* panel) {
    MapView& view = TheMapView();
    if (view.minimapObject == nullptr) {
        auto* picture = new MinimapPicture(view);
        picture->obFlags = kMinimapObjectFlags;
        picture->obStyle = kMinimapStyle;
        picture->textures[0] = &TheGameUi().minimapTexture;
        picture->owner = &view.minimapScreen;
        auto* rect = new OBBOX;
        rect->obFlags = kMinimapObjectFlags;
        rect->obStyle = kViewRectStyle;
        rect->owner = &view.minimapDragScreen;
        picture->AddChild(rect);
        view.minimapObject = picture;
        view.minimapViewRect = rect;
    }
    HapObject* picture = view.minimapObject;
    if (picture->parent && picture->parent != panel) picture->Unlink();
    if (panel == nullptr) {
        // Out of every panel it has no scale until a screen places it again (for the map of then).
        view.minimapColWidth = view.minimapRowHeight = 0.0f;
        return;
    }
    panel->obFlags |= ObFlag::OBF_OWNER_DRAW;
    panel->AddChild(picture);

    // Letterboxed: the map's shape centred in the panel.
    const std::int32_t pw = panel->obRect.Width();
    const std::int32_t ph = panel->obRect.Height();
    const World& world = TheWorld();
    const std::int32_t columns = world.mapHeader.width;
    const std::int32_t rows = world.mapHeader.height;
    if (pw <= 0 || ph <= 0 || columns <= 0 || rows <= 0 || !(view.worldWidth > 0.0f) || !(view.worldHeight > 0.0f)) {
        // Unplaced: nothing to divide by; the input ignores a minimap of no scale.
        picture->obRect = Rect{};
        view.minimapColWidth = view.minimapRowHeight = 0.0f;
        view.minimapCellWidth = view.minimapCellHeight = 0;
        std::fill(std::begin(view.minimapRect), std::end(view.minimapRect), 0);
        return;
    }
    Rect placed{0, 0, pw, ph};
    const float a = float(pw) / float(ph);
    const float m = view.worldWidth / view.worldHeight;
    if (a > m) {
        const std::int32_t u = TruncateToInt32(float(pw) * (m / a));
        placed.x0 = (pw - u) / 2;
        placed.x1 = placed.x0 + u;
    } else if (a < m) {
        const std::int32_t u = TruncateToInt32(float(ph) / (m / a));
        placed.y0 = (ph - u) / 2;
        placed.y1 = placed.y0 + u;
    }
    picture->obRect = placed;
    Rect screen;
    picture->GetScreenRect(screen);
    view.minimapRect[0] = screen.x0;
    view.minimapRect[1] = screen.y0;
    view.minimapRect[2] = screen.x1;
    view.minimapRect[3] = screen.y1;
    view.minimapColWidth = float(placed.Width()) / float(columns);
    view.minimapRowHeight = float(placed.Height()) / float(rows);
    view.minimapCellWidth = TruncateToInt32(view.minimapColWidth + 0.99f);
    view.minimapCellHeight = TruncateToInt32(view.minimapRowHeight + 0.99f);
    view.LayoutMinimap();
}

void MapView::LayoutMinimap() {
    if (!minimapObject || !minimapViewRect || !(minimapColWidth > 0.0f) || !(minimapRowHeight > 0.0f) ||
        !(worldWidth > 0.0f) || !(worldHeight > 0.0f))
        return;
    // It follows the panel's slide.
    Rect screen;
    minimapObject->GetScreenRect(screen);
    minimapRect[0] = screen.x0;
    minimapRect[1] = screen.y0;
    minimapRect[2] = screen.x1;
    minimapRect[3] = screen.y1;
    const std::int32_t mw = screen.Width();
    const std::int32_t mh = screen.Height();
    const float fx = (visibleMaxX - visibleMinX) / worldWidth;
    const float fy = (visibleMaxY - visibleMinY) / worldHeight;
    const std::int32_t w = std::min(std::max(TruncateToInt32(float(mw) * std::min(1.0f, fx)), kSmallestViewRect), mw);
    const std::int32_t h = std::min(std::max(TruncateToInt32(float(mh) * std::min(1.0f, fy)), kSmallestViewRect), mh);
    std::int32_t x = std::max(TruncateToInt32(visibleMinX / kColumnWidth * minimapColWidth), 1);
    const float top = float(std::max(0, TruncateToInt32(visibleMinY)));
    std::int32_t y = std::max(TruncateToInt32(top / kRowHeight * minimapRowHeight), 1);
    // Never touching the right or bottom edge; on a wrapping map shifted past the seam it is held
    // at the right edge.
    x = std::min(x, mw - w - 1);
    y = std::min(y, mh - h - 1);
    Rect r{x, y, x + w, y + h};
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, r.x0 + w);
    r.y1 = std::min(r.y1, r.y0 + h);
    minimapViewRect->obRect = r;
}

void MapView::ForgetMinimap() {
    minimapObject = nullptr;
    minimapViewRect = nullptr;
    minimapColWidth = minimapRowHeight = 0.0f;
}

void MapView::ReleaseMinimap() {
    auto* picture = static_cast<MinimapPicture*>(minimapObject);
    if (!picture) return;
    picture->Disown();
    if (picture->parent) picture->Unlink();
    delete picture;  // the view rectangle with it
    ForgetMinimap();
}

void MapView::OnMinimapInput(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    switch (msg) {
        case kWmKeyDown:
        case kWmMouseWheel:
            PassToMapArea(msg, wParam, x, y);
            return;
        case kWmLButtonDown:
        case kWmLButtonDoubleClick: {
            if (!(minimapColWidth > 0.0f) || !(minimapRowHeight > 0.0f)) return;
            const float z = Zoom();
            originX = float(x - minimapRect[0]) * kColumnWidth / minimapColWidth -
                      float(viewRect[2] - viewRect[0]) * 0.5f * z;
            originY = float(y - minimapRect[1]) * kRowHeight / minimapRowHeight -
                      float(viewRect[3] - viewRect[1]) * 0.5f * z;
            UpdateCamera();
            LayoutMinimap();
            // The button stays down: the rectangle's drag takes over from here.
            if (minimapViewRect) minimapViewRect->OnMouse(kWmLButtonDown, wParam, x, y);
            return;
        }
        default:
            return;
    }
}

void MapView::OnMinimapDragInput(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    if (msg == kWmKeyDown || msg == kWmMouseWheel) {
        PassToMapArea(msg, wParam, x, y);
        return;
    }
    if (!(minimapColWidth > 0.0f) || !(minimapRowHeight > 0.0f)) return;
    if (msg == kWmMouseMove) {
        if (!dragPanning || (x == dragLastX && y == dragLastY)) return;
        // The camera follows the hand: the rectangle moves with the mouse.
        originX += float(x - dragLastX) * kColumnWidth / minimapColWidth;
        originY += float(y - dragLastY) * kRowHeight / minimapRowHeight;
        UpdateCamera();
        dragLastX = x;
        dragLastY = y;
        dragMoved = 1;
        LayoutMinimap();
    } else if (IsButtonPress(msg)) {
        ClipCursorToClient(&minimapRect);
        dragLastX = x;
        dragLastY = y;
        dragPanning = 1;
        dragMoved = 0;
    } else if (IsButtonRelease(msg)) {
        ClipCursorToClient(nullptr);
        dragPanning = 0;
    }
}

}  // namespace vt
