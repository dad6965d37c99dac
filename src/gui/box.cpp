// Styled boxes: the fill and frame every visible class draws first, the skin's button image cut
// into cells, the attention ring, the object factory and the style records' fonts.
#include "gui/box.h"

#include <algorithm>

#include "gui/bitmap.h"
#include "gui/font.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "gui/word_list.h"
#include "screens/game_ui.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/quad_batch.h"
#include "shell/texture.h"
#include "world/float_convert.h"

namespace vt {

namespace {

// Draws an object by a chain that OBBOX::Draw runs: BeginDraw decides whether to go on,
// DrawStyledBox paints fill and frame or the skin image, the sub-layout follows, and the attention
// ring goes on top. Styles, bitmap records and skin pages are looked up in the application's
// tables at each draw, and a lookup that fails yields null, which makes the drawing step stop
// quietly. The skin image, hatch and ring go to the shared quad batch, while plain boxes go
// through the display's DrawFrame. Animated parts read the display's frame clock and must ask for
// the next frame themselves.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// 3142 ms times 0.002 radians is 6.284, just over a full turn of 6.283, so the angle wraps to 0
// without a visible jump. Change this and the speed below together.
constexpr std::uint32_t kRingTurnMs = 3142;
constexpr float kRingRadiansPerMs = 0.002f;
// The button image's border kept unstretched when it is cut into three columns or rows.
constexpr std::int32_t kButtonBorder = 5;
// Above these sizes the image is cut into three columns or rows.
constexpr std::int32_t kThreeColumnsAbove = 118;
constexpr std::int32_t kThreeRowsAbove = 22;
// Shading of DrawFrame.
constexpr std::uint32_t kRaised = 1;
constexpr std::uint32_t kSunken = 2;

// One axis of the button image: how the destination length is cut into cells and which source
// range each cell takes.
struct Cells {
    std::int32_t count = 0;
    // Destination starts count from the box's own edge, while source starts are already texture
    // page coordinates. Entries at or beyond count stay 0 and are not drawn.
    std::int32_t destStart[3] = {};
    std::int32_t destLength[3] = {};
    std::int32_t sourceStart[3] = {};
    std::int32_t sourceLength[3] = {};
};

// Cuts one axis; DrawStyledBox calls it once for the width and once for the height and draws every
// pairing of the results. sourceOrigin moves the source cells to where the image lies on its page.
Cells CutAxis(std::int32_t length, std::int32_t imageLength, std::int32_t threeAbove, std::int32_t sourceOrigin) {
    Cells cells;
    if (length > threeAbove) {
        // Only the middle stretches. A width of 200 with the 64 pixel image gives destination
        // cells of 5, 190 and 5 from source cells of 5, 54 and 5.
        const std::int32_t middle = imageLength - 2 * kButtonBorder;
        cells.count = 3;
        const std::int32_t dest[3] = {0, kButtonBorder, length - kButtonBorder};
        const std::int32_t destLength[3] = {kButtonBorder, length - 2 * kButtonBorder, kButtonBorder};
        const std::int32_t source[3] = {0, kButtonBorder, kButtonBorder + middle};
        const std::int32_t sourceLength[3] = {kButtonBorder, middle, kButtonBorder};
        for (int i = 0; i < 3; ++i) {
            cells.destStart[i] = dest[i];
            cells.destLength[i] = destLength[i];
            cells.sourceStart[i] = sourceOrigin + source[i];
            cells.sourceLength[i] = sourceLength[i];
        }
        return cells;
    }
    // One cell when the size is the image's; else the image's two ends, each half the length.
    cells.count = length == imageLength ? 1 : 2;
    // The limits keep half a length within the image: 118 / 2 = 59 of 64 across, 22 / 2 = 11 of 16
    // down. The cells are therefore copied unscaled.
    const std::int32_t cell = length / cells.count;
    for (int i = 0; i < cells.count; ++i) {
        cells.destStart[i] = cell * i;
        cells.destLength[i] = cell;
        // The second cell ends where the image ends. For a width of 80 the cells are 40 wide and
        // start at source offsets 0 and 64 - 40 = 24, which leaves both outer borders intact.
        cells.sourceStart[i] = sourceOrigin + (imageLength - cell) * i;
        cells.sourceLength[i] = cell;
    }
    return cells;
}

constexpr std::uint32_t kHatchColour = 0xBF000000u;
constexpr std::int32_t kHatchBitmap = 1;
constexpr std::uint32_t kFlashPeriodMs = 2000;
constexpr std::int32_t kFlashHalfMs = 1000;
constexpr float kFlashPerMs = 0.001f;

}  // namespace

// A page counts as usable only once its texture handle is nonzero, so callers need just a null
// test before drawing.
Texture* SkinPage(std::uint32_t page) {
    if (page >= std::uint32_t(GameUi::kSkinPages)) return nullptr;
    Texture* texture = TheGameUi().skinPages[page];
    return texture && texture->texture.load() != 0 ? texture : nullptr;
}

IntRect ToIntRect(const Rect& r) { return IntRect{r.x0, r.y0, r.x1, r.y1}; }

void DrawBlockedHatch(const Rect& r) {
    const BitmapRecord* hatch = GetBitmapRecord(kHatchBitmap);
    Texture* page = hatch ? SkinPage(hatch->page) : nullptr;
    if (!page) return;
    // The source has the destination's size, which keeps the pattern at one texel per pixel
    // whatever the rectangle.
    const IntRect source{hatch->rectNormal.x0, hatch->rectNormal.y0, hatch->rectNormal.x0 + r.Width(),
                         hatch->rectNormal.y0 + r.Height()};
    TheQuadBatch().DrawSignedRect(page, float(r.x0), float(r.y0), 1.0f, float(r.Width()), float(r.Height()), kHatchColour,
                                  &source, 3, 0.0f);
}

std::uint32_t FlashedColour(std::uint32_t selectedFill, std::uint32_t colour) {
    TheDisplay().AskForNextFrame();  // the colour changes with every frame
    // The phase runs from -1000 to 999, and its absolute value over 1000 is the weight of
    // selectedFill. Clock 0 gives 1 (all selectedFill), 1000 gives 0 (all colour) and 1500 gives
    // 0.5, where channels of 200 and 100 blend to 150.
    const std::int32_t phase = std::int32_t(TheDisplay().frameClock % kFlashPeriodMs) - kFlashHalfMs;
    const float k = float(phase < 0 ? -phase : phase) * kFlashPerMs;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = float((selectedFill >> shift) & 0xFF);
        const float b = float((colour >> shift) & 0xFF);
        out |= (std::uint32_t(TruncateToInt32(a * k + b * (1.0f - k))) & 0xFF) << shift;
    }
    return out;
}

const BitmapRecord* GetBitmapRecord(std::int32_t index) {
    const BitmapRecord* table = TheApplication().bitmapTable.get();
    if (!table || index < 0 || index >= kBitmapRecordCount) return nullptr;
    return &table[index];
}

// The mask keeps the index within 0 to 255 whatever the higher bits of obStyle hold. The result is
// null only while there is no style table.
const ObStyle* HapObject::Style() const {
    const ObStyle* table = TheApplication().styleTable.get();
    return table ? &table[obStyle & 0xFF] : nullptr;
}

// Gives callers a reference they can read without a null test; the shared fallback is a
// value-initialised record.
const ObStyle& HapObject::StyleOrNone() const {
    static const ObStyle none{};
    const ObStyle* style = Style();
    return style ? *style : none;
}

// Start of an object's draw; on false the caller must draw nothing.
bool HapObject::BeginDraw() {
    // Cleared before the hidden test, so a hidden object does not stay dirty, and before the
    // owner's hook, so a bit set by that hook survives for a later draw.
    obState &= ~ObState::OBS_DIRTY;
    if (IsHidden()) return false;
    if ((obFlags & ObFlag::OBF_OWNER_DRAW) && owner) owner->OnDrawObject(this);
    // Comes after the owner's hook, so whatever the hook queued is flushed too, before the
    // object's own drawing.
    if (obFlags & ObFlag::OBF_FLUSH_FIRST) FlushGuiBatches();
    return true;
}

// An object has two bitmap indices, 0 and 1, and type_ decides which member holds them. Other
// types have none and get null.
const BitmapRecord* HapObject::GetBitmapEntry(std::int32_t i) const {
    if (i < 0 || i > 1) return nullptr;
    switch (type_) {
        case kHapTypeBitmap: return GetBitmapRecord(bitmap.bitmapstyles[i]);
        case kHapTypeSlideBar: return GetBitmapRecord(slideBar.bitmapstyles[i]);
        default: return nullptr;
    }
}

void HapObject::DrawStyledBox() {
    const ObStyle* style = Style();
    if (!style) return;
    const bool selected = LooksSelected();
    const bool hot = LooksHot();
    // A hot frame wins only if the style gives it a thickness; with frameHot 0 a hot object keeps
    // its selected or normal thickness.
    std::int32_t thickness = style->frameNormal;
    if (hot && style->frameHot != 0) thickness = style->frameHot;
    else if (selected) thickness = style->frameSelected;
    // This test comes before the skin branch, so a style of fill kind 1 without a frame suppresses
    // the button image as well.
    if (style->fillKind == 1 && thickness == 0) return;

    Rect r;
    GetScreenRect(r);
    const bool skin = (obFlags & ObFlag::OBF_BUTTON_SKIN) != 0;
    const bool framed = (obFlags & ObFlag::OBF_FRAMED) != 0;
    // The image is used only for a skin object that is not framed. Skin and framed together give a
    // drawn box with raised or sunken shading instead.
    if (!skin || framed) {
        std::uint32_t fill = selected ? style->fillSelected : style->fillNormal;
        // Without OBF_HOT_REPLACES the hot colour is merged in by OR, so it can only add bits:
        // 0x80202020 with 0x00404040 gives 0x80606060.
        if (hot) fill = (obFlags & ObFlag::OBF_HOT_REPLACES) ? style->fillHot : fill | style->fillHot;
        // Applied last, so an override beats both the selected and the hot colour; the frame
        // override below works the same way.
        if (runFlags & RunFlag::useFillOverride) fill = fillOverride;
        std::uint32_t frame = hot ? style->frameColourHot : selected ? style->frameColourSelected : style->frameColourNormal;
        if (runFlags & RunFlag::useFrameOverride) frame = frameOverride;
        const std::uint32_t shading = skin && framed ? (selected ? kSunken : kRaised) : 0;
        TheDisplay().DrawFrame(style->fillKind, fill, thickness, frame, shading, r.x0, r.y0, r.x1, r.y1);
        return;
    }

    Texture* page = SkinPage(0);
    if (!page) return;
    // Here selected beats hot, and the hot colour replaces rather than merges, unlike in the frame
    // branch above.
    std::uint32_t colour = selected ? style->fillSelected : hot ? style->fillHot : style->fillNormal;
    if (runFlags & RunFlag::useFillOverride) colour = fillOverride;
    const Cells columns =
        CutAxis(r.Width(), kButtonImageWidth, kThreeColumnsAbove, selected ? kButtonImageOnX : kButtonImageOffX);
    const Cells rows = CutAxis(r.Height(), kButtonImageHeight, kThreeRowsAbove, kButtonImageY);
    QuadBatch& batch = TheQuadBatch();
    // One quad for each pairing of column and row, nine at most. A 200 by 20 button takes three
    // columns and two rows, so six quads.
    for (int c = 0; c < columns.count; ++c) {
        for (int w = 0; w < rows.count; ++w) {
            const IntRect source{columns.sourceStart[c], rows.sourceStart[w], columns.sourceStart[c] + columns.sourceLength[c],
                                 rows.sourceStart[w] + rows.sourceLength[w]};
            batch.DrawSignedRect(page, float(r.x0 + columns.destStart[c]), float(r.y0 + rows.destStart[w]), 1.0f,
                                 float(columns.destLength[c]), float(rows.destLength[w]), colour, &source, 3, 0.0f);
        }
    }
}

void HapObject::DrawAttentionRing(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (!(obState & ObState::OBS_ATTENTION)) return;
    const BitmapRecord* ring = GetBitmapRecord(kAttentionRingBitmap);
    Texture* page = ring ? SkinPage(ring->page) : nullptr;
    if (!page) return;
    const std::int32_t width = x1 - x0;
    const std::int32_t height = y1 - y0;
    // The ring is a square 20 pixels larger than the longer side, centred on the box. For 100 by
    // 40 at the origin the size is 120, left is 50 - 60 = -10 and top is 20 - 60 = -40.
    const std::int32_t size = std::max(width, height) + 20;
    const std::int32_t left = x0 + width / 2 - size / 2;
    const std::int32_t top = y0 + height / 2 - size / 2;
    TheDisplay().AskForNextFrame();  // the ring turns
    const float angle = float(TheDisplay().frameClock % kRingTurnMs) * kRingRadiansPerMs;
    const IntRect source = ToIntRect(ring->rectNormal);
    TheQuadBatch().DrawSignedRect(page, float(left), float(top), 1.0f, float(size), float(size), kOpaqueWhite, &source, 3,
                                  angle);
}

// The clip rectangle is ignored. The ring is drawn last so that it lies over the sub-layout's
// contents.
std::int32_t OBBOX::Draw(const Rect*) {
    if (!BeginDraw()) return 0;
    DrawStyledBox();
    ExpandSubLayout();
    Rect r;
    GetScreenRect(r);
    DrawAttentionRing(r.x0, r.y0, r.x1, r.y1);
    return 0;
}

// The caller owns the new object and must handle null, the answer for a type code not listed.
HapObject* CreateHapObject(int type) {
    // The classes of the other type codes join here as they are written.
    switch (type) {
        case kHapTypeNull: return new OBNULL;
        case kHapTypeBox: return new OBBOX;
        case kHapTypeString: return new OBSTRING;
        case kHapTypeBitmap: return new OBDDBITMAP;
        case kHapTypeEdit: return new OBEDIT;
        case kHapTypeListBox: return new OBLISTBOX;
        case kHapTypeScroller: return new OBSCROLLER;
        case kHapTypeSlideBar: return new OBSLIDEBAR;
        case kHapTypeWordList: return new OBWORDLIST;
        default: return nullptr;
    }
}

void ObStyle::ResolveFont() {
    // An index out of range is rewritten to 0 for good.
    if (fontIndex < 0 || fontIndex >= kFontSlotCount) fontIndex = 0;
    const Font* slot = TheApplication().fontSlots[fontIndex];
    // A slot without a usable texture falls back to font 0, but fontIndex keeps the wish, so
    // calling this again after the fonts are loaded can still pick that slot.
    font = slot && slot->HasTexture() ? std::uint32_t(fontIndex) : 0;
}

}  // namespace vt
