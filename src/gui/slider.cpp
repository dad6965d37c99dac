// Sliders and gauges: the position and its curve, input by the mouse, the wheel and the keys, and
// the four looks.
#include "gui/slider.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "shell/application.h"
#include "shell/display.h"
#include "world/float_convert.h"

namespace vt {

namespace {

using SL = SliderFlag;

// Steps count in ten-thousandths of the track.
constexpr float kStepUnit = 0.0001f;
constexpr float kStepsPerTrack = 10000.0f;
constexpr float kWheelStep = 0.01f;        // of a wheel delta, per step base
constexpr float kCoarseWheelStep = 0.1f;   // with SHIFT
constexpr float kCoarseKeyFactor = 10.0f;  // keys with SHIFT
constexpr float kStepBase = 100.0f;
constexpr float kFineStepBase = 10.0f;     // with ALT
constexpr float kThird = 0.33333334f;
constexpr float kMiddle = 0.5f;
constexpr std::uint32_t kBackspace = 8;

// The skin's images of the skinned horizontal slider and the scroll bar.
constexpr std::int32_t kSliderTrackBitmap = 648;
constexpr std::int32_t kSliderFillBitmap = 649;
constexpr std::int32_t kSliderThumbBitmap = 650;
constexpr std::int32_t kScrollTrackBitmap = 663;
constexpr std::int32_t kScrollThumbBitmap = 664;
// The skinned thumb stands this much above the track, and may run this far past its end.
constexpr std::int32_t kThumbRise = 2;
constexpr std::int32_t kThumbOverrun = 4;
// The scroll thumb keeps undistorted end caps of this many rows.
constexpr std::int32_t kThumbCap = 8;
// An image gauge fills in steps of its image's width / this.
constexpr std::int32_t kGaugeStepsPerImage = 40;

// The red tint: 255 at the far end of a range; above this red, green and blue give way.
constexpr float kFullRed = 255.0f;
constexpr std::int32_t kRedGivesWayAbove = 175;
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRaised = 1;
constexpr std::uint32_t kSunken = 2;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// A layout's float that is not finite counts as the default 0.
void SettleFloat(float& v) {
    if (!std::isfinite(v)) v = 0.0f;
}
std::uint32_t Opaque(std::int32_t r, std::int32_t g, std::int32_t b) {
    return kOpaque | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// A source rectangle of a skin image with the texture it lies on.
struct Image {
    Texture* page = nullptr;
    Rect source{};
    std::uint32_t mirror = 0;
};

}  // namespace

OBSLIDEBAR::OBSLIDEBAR() : HapObject(kHapTypeSlideBar) {}

OBSLIDEBAR::~OBSLIDEBAR() {
    if (confined_) ReleaseCursor();
}

void OBSLIDEBAR::CopyFields(const OBSLIDEBAR& source) {
    frameIndex = source.frameIndex;
    position = source.position;
    defaultpos = source.defaultpos;
    prevPosition = source.prevPosition;
}

HapObject* OBSLIDEBAR::Clone() const {
    auto* clone = new OBSLIDEBAR;
    clone->CopyFields(*this);
    return FinishClone(clone);
}

void OBSLIDEBAR::ResolveLinks() {
    HapObject::ResolveLinks();
    for (float* v : {&slideBar.botredrange, &slideBar.topredrange, &slideBar.numstops, &slideBar.tabsize,
                     &slideBar.expnum})
        SettleFloat(*v);
    if (!std::isfinite(MaxValue())) slideBar.imax = 0;
}

// ---- The position and its curve ----

bool OBSLIDEBAR::StorePosition(float p) {
    if (!std::isfinite(p)) return false;
    position = p;
    return true;
}

float OBSLIDEBAR::MaxValue() const { return std::bit_cast<float>(slideBar.imax); }

void OBSLIDEBAR::SetFloat(float value, std::int32_t notify) {
    prevPosition = position;
    if (value == position || !StorePosition(Clamp01(value))) return;
    Invalidate();
    if (notify && owner) owner->OnChange(this);
}

void OBSLIDEBAR::Toggle() {
    if (position == prevPosition) return;
    const float old = position;
    SetFloat(prevPosition, 1);
    prevPosition = old;
}

void OBSLIDEBAR::Invalidate() {
    obState |= ObState::OBS_DIRTY;
    if (IsOpaque() && (obFlags & SL::barGeometry)) return;
    if (parent) parent->Invalidate();
}

void OBSLIDEBAR::SetPosition(float p) {
    if (p == position || !StorePosition(Clamp01(p))) return;
    Invalidate();
}

void OBSLIDEBAR::SetMaxValue(float v) {
    float max = 1.0f;
    // The interface's own curve: the value reaches the game only through a command that carries it.
    if (v != 0.0f) max = slideBar.expnum != 0.0f ? std::pow(v, 1.0f / slideBar.expnum) : v;
    if (std::isfinite(max)) slideBar.imax = std::bit_cast<std::int32_t>(max);
}

void OBSLIDEBAR::SetValue(float v) {
    const float q = slideBar.expnum != 0.0f ? std::pow(v, 1.0f / slideBar.expnum) : v;
    const float max = MaxValue();
    SetPosition(max == 0.0f || q == 0.0f ? 0.0f : q / max);
}

void OBSLIDEBAR::SetTabSize(float t) {
    if (t == slideBar.tabsize || !std::isfinite(t)) return;
    slideBar.tabsize = Clamp01(t);
    Invalidate();
}

void OBSLIDEBAR::SetDefaultPosition(float p) {
    if (p == defaultpos || !std::isfinite(p)) return;
    defaultpos = Clamp01(p);
    Invalidate();
}

// ---- Screens' values ----

namespace {

// x ^ (1 / e) when e is not 0 (NaN included), else x.
float Root(float x, float e) { return e != 0.0f ? std::pow(x, 1.0f / e) : x; }
float Power(float x, float e) { return e != 0.0f ? std::pow(x, e) : x; }

// trunc(n ^ (1 / e)) / m for the integer routines: 0 when m or the root is 0.
float IntShare(std::int32_t n, float e, std::int32_t m) {
    const std::int32_t x = e != 0.0f ? TruncateToInt32(Root(float(n), e)) : n;
    return m != 0 && x != 0 ? float(x) / float(m) : 0.0f;
}

float FloatShare(float v, float e, float m) { return m != 0.0f ? Root(v, e) / m : 0.0f; }

}  // namespace

void OBSLIDEBAR::ScaleMaximum() {
    if (slideBar.expnum != 0.0f) slideBar.imax = TruncateToInt32(Root(float(slideBar.imax), slideBar.expnum));
}

void OBSLIDEBAR::SetPositionFromInt(std::int32_t n) {
    SetPosition(IntShare(n, slideBar.expnum, slideBar.imax));
}

void OBSLIDEBAR::SetTabSizeFromInt(std::int32_t n) { SetTabSize(IntShare(n, slideBar.expnum, slideBar.imax)); }

void OBSLIDEBAR::SetDefaultFromValue(float v) { SetDefaultPosition(FloatShare(v, slideBar.expnum, MaxValue())); }

void OBSLIDEBAR::SetTabSizeFromValue(float v) { SetTabSize(FloatShare(v, slideBar.expnum, MaxValue())); }

std::int32_t OBSLIDEBAR::GetValueInt() const {
    return TruncateToInt32(Power(float(slideBar.imax) * position, slideBar.expnum));
}

float OBSLIDEBAR::GetValueFloat() const { return Power(MaxValue() * position, slideBar.expnum); }

// ---- Input ----

float OBSLIDEBAR::StepBase() const {
    if (slideBar.numstops != 0.0f) return kStepsPerTrack / slideBar.numstops;
    return TheApplication().KeyHeld(kVkMenu) ? kFineStepBase : kStepBase;
}

float OBSLIDEBAR::Snapped(float p) const {
    const float stops = slideBar.numstops;
    if (stops == 0.0f || !(p > 0.0f)) return p;
    return std::floor(p * stops + 0.5f) / stops;
}

std::int32_t OBSLIDEBAR::OnWheel(std::uint32_t wParam) {
    const float delta = float(static_cast<std::int16_t>(wParam >> 16));
    const bool coarse = TheApplication().KeyHeld(kVkShift);
    float step = StepBase() * delta * (coarse ? kCoarseWheelStep : kWheelStep);
    if (obFlags & SL::reversed) step = -step;
    if (obFlags & SL::vertical) step = -step;
    // Stored even when it stays, and the owner hears of it all the same.
    StorePosition(Clamp01(position + step * kStepUnit));
    if (owner) owner->OnChange(this);
    Invalidate();
    return 0;
}

std::int32_t OBSLIDEBAR::OnArrowKey(std::uint32_t key) {
    float sign = 0.0f;
    if (key == kVkLeft || key == kVkDown) sign = -1.0f;
    else if (key == kVkUp || key == kVkRight) sign = 1.0f;
    else return 0;
    float step = sign * StepBase();
    if (TheApplication().KeyHeld(kVkShift)) step *= kCoarseKeyFactor;
    if (obFlags & SL::reversed) step = -step;
    if (obFlags & SL::vertical) step = -step;
    StorePosition(Clamp01(Snapped(position + step * kStepUnit)));
    if (owner) owner->OnChange(this);
    Invalidate();
    return 0;
}

std::int32_t OBSLIDEBAR::OnDrag(std::int32_t x, std::int32_t y) {
    if (!(obState & ObState::OBS_PRESSED)) return 0;
    Rect r;
    GetScreenRect(r);
    const bool vertical = (obFlags & SL::vertical) != 0;
    const std::int32_t cross = vertical ? r.Width() : r.Height();
    const std::int32_t t = TruncateToInt32(float(cross) * kThird);
    const std::int32_t start = (vertical ? r.y0 : r.x0) + t;
    const std::int32_t length = (vertical ? r.Height() : r.Width()) - 2 * t;
    // A slider no longer than its two end thirds has no track to map the pointer onto.
    if (length <= 0) return 0;
    const float d = float((vertical ? y : x) - start) + float(cross) * kThird / 4.0f;
    const float track = float(length);
    float f = std::clamp(d, 0.0f, track) / track;
    if (obFlags & SL::reversed) f = 1.0f - f;
    f = Clamp01(Snapped(f));
    if (f != position && StorePosition(f)) {
        if (owner) owner->OnChange(this);
        Invalidate();
    }
    return 0;
}

void OBSLIDEBAR::ConfineCursor() {
    Application& app = TheApplication();
    if (!app.window) return;
    if (!confined_) clipBeforeDrag_ = app.savedClip;
    confined_ = true;
    Rect r;
    GetScreenRect(r);
    const IntRect rect = ToIntRect(r);
    app.ClipCursorTo(&rect, 0);
}

void OBSLIDEBAR::ReleaseCursor() {
    Application& app = TheApplication();
    if (!app.window) return;
    // Confining the cursor replaced the application's rectangle; the drag gives it back.
    if (confined_) app.savedClip = clipBeforeDrag_;
    confined_ = false;
    app.ClipCursorTo(nullptr, 1);
}

std::int32_t OBSLIDEBAR::OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    if (obFlags & SL::gauge) return 0;
    Application& app = TheApplication();
    switch (msg) {
        case kWmLButtonDown:
            if (!(obFlags & ObFlag::OBF_NO_FOCUS)) SetFocus(wParam, x, y);
            obState |= ObState::OBS_PRESSED;
            if (owner) owner->OnClick(this);
            OnMessage(kWmMouseMove, wParam, x, y);  // the thumb jumps to the cursor
            ConfineCursor();
            break;
        case kWmLButtonUp:
            obState &= ~ObState::OBS_PRESSED;
            ReleaseCursor();
            break;
        case kWmLButtonDoubleClick:
            StorePosition(defaultpos > 0.0f ? defaultpos : kMiddle);
            if (owner) {
                owner->OnDoubleClick(this);
                owner->OnChange(this);
            }
            Invalidate();
            break;
        case kWmRButtonDown:
        case kWmRButtonDoubleClick:
        case kWmMButtonDown:
        case kWmMButtonDoubleClick:
            app.ReleaseFocus();
            break;
        default:
            break;
    }
    if (owner) owner->OnInput(obState, obState, obUdef, msg, wParam, x, y, this, 0);
    return 0;
}

std::int32_t OBSLIDEBAR::OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    if (obFlags & SL::gauge) return 0;
    switch (msg) {
        case ObjectMessage::focusGained:
            if (owner) owner->OnFocus(this);
            prevPosition = position;
            return 0;
        case ObjectMessage::focusLost:
            ReleaseCursor();
            TheApplication().RestoreArrowCursor();
            obState &= ~ObState::OBS_PRESSED;
            if (owner) owner->OnBlur(this);
            return 0;
        case kWmMouseWheel: return OnWheel(wParam);
        case kWmKeyDown: return OnArrowKey(wParam);
        case kWmMouseMove: return OnDrag(x, y);
        case kWmChar:
            if (wParam == kBackspace && !(obState & ObState::OBS_PRESSED)) {
                Toggle();
                TheApplication().ReleaseFocus();
            }
            return 1;
        default:
            return 1;
    }
}

// ---- Drawing ----

namespace {

// What one drawing of a slider works from: its rectangle, the position as drawn and the colours.
struct Look {
    const OBSLIDEBAR& slider;
    Rect r;
    float p;              // the position from the start end (reversed sliders count from the far end)
    bool selected;
    bool hot;
    std::uint32_t full;   // the bar colour, tinted red in a range
    std::uint32_t bar;    // the same at half strength without fullColours
    std::uint32_t flashFull;
    std::uint32_t thumb;  // the thumb colour (the style's fill)
    std::uint32_t edgeShading;
};

// The bar colour of the style's frame colours, tinted toward red by how far the position runs
// into the bottom or the top range.
std::uint32_t TintedBarColour(std::uint32_t c, float position, float bottomRange, float topRange) {
    std::int32_t red = std::int32_t(c >> 16 & 0xFF);
    std::int32_t green = std::int32_t(c >> 8 & 0xFF);
    std::int32_t blue = std::int32_t(c & 0xFF);
    bool tinted = false;
    if (position < bottomRange) {
        red += TruncateToInt32((bottomRange - position) * kFullRed / bottomRange);
        tinted = true;
    } else if (topRange > 0.0f && position > topRange) {
        red += TruncateToInt32((position - topRange) * kFullRed / (1.0f - topRange));
        tinted = true;
    }
    if (tinted && red > kRedGivesWayAbove) {
        green = std::max(0, green + kRedGivesWayAbove - red);
        blue = std::max(0, blue + kRedGivesWayAbove - red);
    }
    return Opaque(std::clamp(red, 0, 255), green, blue);
}

Look LookOf(OBSLIDEBAR& s) {
    const ObStyle& style = s.StyleOrNone();
    const bool selected = s.IsSelected();
    const bool hot = s.LooksHot();
    Rect r;
    s.GetScreenRect(r);
    std::uint32_t c = hot ? style.frameColourHot : selected ? style.frameColourSelected : style.frameColourNormal;
    if (s.runFlags & RunFlag::useFrameOverride) c = s.frameOverride;
    const std::uint32_t full = TintedBarColour(c, s.position, s.slideBar.botredrange, s.slideBar.topredrange);
    const bool fullColours = (s.obFlags & SL::fullColours) != 0;
    const std::uint32_t half = Opaque(std::int32_t(full >> 17 & 0x7F), std::int32_t(full >> 9 & 0x7F),
                                      std::int32_t(full >> 1 & 0x7F));
    std::uint32_t thumb = selected ? style.fillSelected : hot ? style.fillHot : style.fillNormal;
    if (s.runFlags & RunFlag::useFillOverride) thumb = s.fillOverride;
    const bool flashes = (s.obState & PictureState::flashing) && !selected;
    return Look{s,
                r,
                (s.obFlags & SL::reversed) ? 1.0f - s.position : s.position,
                selected,
                hot,
                full,
                fullColours ? full : half,
                flashes ? FlashedColour(style.fillSelected, full) : full,
                thumb,
                fullColours ? (selected ? kSunken : kRaised) : 0};
}

// A state image of a bitmap record for the slider's look, through the animation grid.
Image StateImage(const Look& look, std::int32_t index) {
    Image image;
    const BitmapRecord* record = GetBitmapRecord(index);
    if (!record) return image;
    const OBSLIDEBAR& s = look.slider;
    image.page = SkinPage(record->page);
    image.source = StateRect(*record, look.selected, look.hot);
    SelectAnimationFrame(image.source, *record, s.frameIndex, s.obFlags, (s.obState & ObState::OBS_HIGHLIGHT) != 0, true,
                         image.mirror);
    return image;
}

Rect NormalRect(std::int32_t index) {
    const BitmapRecord* record = GetBitmapRecord(index);
    return record ? record->rectNormal : Rect{};
}

void DrawImage(const Image& image, const Rect& dest, std::uint32_t colour) {
    if (!image.page) return;
    const IntRect to = ToIntRect(dest);
    const IntRect from = ToIntRect(image.source);
    TheDisplay().DrawTexture(&to, image.page, image.source.IsZero() ? nullptr : &from, image.mirror, colour, 0.0f);
}

// The source cut to `length` along x (y when `vertical`) when it is longer; stretched otherwise.
Image CutTo(Image image, std::int32_t length, bool vertical) {
    if (vertical) {
        if (length <= image.source.Height()) image.source.y1 = image.source.y0 + length;
    } else if (length <= image.source.Width()) {
        image.source.x1 = image.source.x0 + length;
    }
    return image;
}

// The 1-pixel frame in the override colour that runFlags bit 3 puts around the track.
void FrameTrack(const Look& look, const Rect& t) {
    if (look.slider.runFlags & RunFlag::useFrameOverride)
        TheDisplay().DrawFrame(1, 0, 1, look.slider.frameOverride, look.edgeShading, t.x0, t.y0, t.x1, t.y1);
}

// The skin's empty track, its filled track up to the thumb's centre, and the thumb, which may run
// past the right end and stands above the track.
void DrawSkinned(OBSLIDEBAR& s, const Look& look) {
    const Rect& r = look.r;
    const Rect thumbSize = NormalRect(kSliderThumbBitmap);
    const Rect track{r.x0, r.y0, r.x1, r.y0 + NormalRect(kSliderTrackBitmap).Height()};
    const std::int32_t left = r.x0 + TruncateToInt32(look.p * float(r.Width() - thumbSize.Width() + kThumbOverrun));
    const Rect thumb{left, r.y0 - kThumbRise, left + thumbSize.Width(), r.y0 - kThumbRise + thumbSize.Height()};
    const std::int32_t emptyIndex = s.slideBar.bitmapstyles[1] ? s.slideBar.bitmapstyles[1] : kSliderTrackBitmap;
    const std::int32_t fillIndex = s.slideBar.bitmapstyles[0] ? s.slideBar.bitmapstyles[0] : kSliderFillBitmap;
    DrawImage(StateImage(look, emptyIndex), track, look.flashFull);
    const std::int32_t centre = thumb.x0 + thumb.Width() / 2;
    DrawImage(CutTo(StateImage(look, fillIndex), centre - track.x0, false), Rect{track.x0, track.y0, centre, track.y1},
              look.flashFull);
    DrawImage(CutTo(StateImage(look, kSliderThumbBitmap), thumb.Width(), false), thumb, kOpaqueWhite);
    FrameTrack(look, track);
    s.DrawAttentionRing(thumb.x0, thumb.y0, thumb.x1, thumb.y1);
}

// A shaded track a third of the width in, and a raised thumb across the whole width.
void DrawFramedVertical(const OBSLIDEBAR& s, const Look& look) {
    const Rect& r = look.r;
    const std::int32_t t = r.Width() / 3;
    const Rect track{r.x0 + t, r.y0 + t, r.x1 - t, r.y1 - t};
    const std::int32_t length =
        s.slideBar.tabsize != 0.0f ? TruncateToInt32(float(track.Height()) * s.slideBar.tabsize) : t;
    const std::int32_t top =
        r.y0 + t / 2 + TruncateToInt32(look.p * float((r.Width() - 2 * t) + (r.Height() - 2 * t) - length));
    Display& display = TheDisplay();
    const std::uint32_t shading = (s.obFlags & SL::fullColours) ? look.edgeShading : kSunken;
    display.DrawFrame(0, look.full, 1, look.bar, shading, track.x0, track.y0, track.x1, track.y1);
    display.DrawFrame(0, look.thumb, -1, look.thumb, kRaised, r.x0, top, r.x1, top + length);
}

// The scroll bar's track, then the thumb, whose end caps keep their size when it is stretched.
void DrawScrollBarLook(const Look& look, const Rect& thumb) {
    const Rect& r = look.r;
    DrawImage(StateImage(look, kScrollTrackBitmap), r, look.full);
    const Image body = StateImage(look, kScrollThumbBitmap);
    const Rect inner{r.x0 + 2, thumb.y0 + 1, r.x1 - 2, thumb.y1 - 1};
    DrawImage(body, inner, look.thumb);
    if (inner.Height() <= kThumbCap) return;
    Image cap = body;
    cap.source.y1 = cap.source.y0 + kThumbCap;
    DrawImage(cap, Rect{inner.x0, inner.y0, inner.x1, inner.y0 + kThumbCap}, look.thumb);
    cap = body;
    cap.source.y0 = cap.source.y1 - kThumbCap;
    DrawImage(cap, Rect{inner.x0, inner.y1 - kThumbCap, inner.x1, inner.y1}, look.thumb);
}

// A gauge with an image fills in whole steps of its image (one step when it would be empty).
void DrawImageGauge(const OBSLIDEBAR& s, const Look& look, Rect fill, Rect thumb, bool vertical) {
    const Image image = StateImage(look, s.slideBar.bitmapstyles[0]);
    const std::int32_t imageLength = vertical ? image.source.Height() : image.source.Width();
    const std::int32_t step = std::max(1, imageLength / kGaugeStepsPerImage);
    // The part's length along the bar after it is made whole steps; 0 stays 0.
    auto wholeSteps = [&](Rect& part) {
        std::int32_t& end = vertical ? part.y1 : part.x1;
        const std::int32_t begin = vertical ? part.y0 : part.x0;
        const std::int32_t size = end - begin;
        if (size <= 0) return 0;
        end = begin + std::max(step, size / step * step);
        return end - begin;
    };
    if (const std::int32_t n = wholeSteps(fill); n > 0) DrawImage(CutTo(image, n, vertical), fill, look.flashFull);
    if (const std::int32_t n = wholeSteps(thumb); n > 0) DrawImage(CutTo(image, n, vertical), thumb, look.thumb);
    FrameTrack(look, look.r);
}

// The bar looks: the thumb runs along the whole rectangle; a gauge fills from its start end.
void DrawBar(const OBSLIDEBAR& s, const Look& look) {
    const Rect& r = look.r;
    const bool vertical = (s.obFlags & SL::vertical) != 0;
    const bool gauge = (s.obFlags & SL::gauge) != 0;
    if (!vertical && !gauge) return;  // a horizontal scroll bar's slider shows nothing
    const std::int32_t length = vertical ? r.Height() : r.Width();
    std::int32_t th = TruncateToInt32(float(length) * s.slideBar.tabsize);
    if (s.slideBar.tabsize == 0.0f) th = gauge ? 0 : (vertical ? r.Width() : r.Height());
    std::int32_t at = TruncateToInt32(look.p * float(length - th));
    if (gauge) at = (s.obFlags & SL::reversed) ? length - th : 0;
    // Along the bar: [from, to) becomes a rectangle of the slider.
    auto span = [&](std::int32_t from, std::int32_t to) {
        return vertical ? Rect{r.x0, r.y0 + from, r.x1, r.y0 + to} : Rect{r.x0 + from, r.y0, r.x0 + to, r.y1};
    };
    const Rect thumb = span(at, at + th);
    if (!gauge) {
        DrawScrollBarLook(look, thumb);
        return;
    }
    const std::int32_t filled = TruncateToInt32(float(length) * look.p);
    const Rect fill = (s.obFlags & SL::reversed) ? span(filled, length) : span(0, filled);
    if (s.slideBar.bitmapstyles[0] != 0) {
        DrawImageGauge(s, look, fill, thumb, vertical);
    } else {
        Display& display = TheDisplay();
        display.DrawFrame(1, 0, 1, look.bar, look.edgeShading, r.x0, r.y0, r.x1, r.y1);
        display.DrawFrame(0, look.full, -1, look.full, kRaised, fill.x0, fill.y0, fill.x1, fill.y1);
        if (th > 0) display.DrawFrame(0, look.thumb, -1, look.thumb, kRaised, thumb.x0, thumb.y0, thumb.x1, thumb.y1);
    }
    if (s.obState & ObState::OBS_BLOCKED_B) DrawBlockedHatch(r);
}

}  // namespace

std::int32_t OBSLIDEBAR::Draw(const Rect*) {
    if (!BeginDraw()) return 0;
    const Look look = LookOf(*this);
    if (obFlags & (SL::barGeometry | SL::gauge)) DrawBar(*this, look);
    else if (obFlags & SL::vertical) DrawFramedVertical(*this, look);
    else DrawSkinned(*this, look);
    return 0;
}

}  // namespace vt
