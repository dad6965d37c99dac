// Text objects and text entries: their buffers, the text-setting operations the screens use,
// drawing in the style's font, typed characters, and the translation of layout texts.
#include "gui/text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "gui/font.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "platform/log.h"
#include "shell/application.h"
#include "shell/display.h"
#include "world/interface_tables.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Base format bits of the text objects: 0x100 (the object clips, not the font) among them.
constexpr std::uint32_t kSingleLineFormat = 0x920;
// Each measuring set below is its drawing set with 0x100 cleared and 0x400 added: 0x920 becomes
// 0xC20, and 0x8950 becomes 0x8C50. Change them in pairs, or measured and drawn text will differ.
constexpr std::uint32_t kMultiLineFormat = 0x8950;
constexpr std::uint32_t kSingleLineMeasure = 0xC20;
constexpr std::uint32_t kMultiLineMeasure = 0x8C50;
constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;
constexpr std::int32_t kSmallestMoneyCapacity = 3;

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kEscape = 27;

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A buffer of `capacity` + 1 zero bytes holding at most `capacity` characters of `text`.
StrRef TextBuffer(const char* text, std::int32_t capacity) {
    StrRef buffer = StrAlloc(std::size_t(capacity) + 1);
    // strncpy writes no terminator when the text fills the capacity; the extra zero byte ends it.
    // "abcd" with capacity 3 is held as "abc".
    if (buffer && text) std::strncpy(buffer.get(), text, std::size_t(capacity));
    return buffer;
}

}  // namespace

// ---- OBSTRING ----

const char* OBSTRING::GetText() const { return StrGet(text.teText); }

// The buffer must have teLen + 1 bytes, because the terminator may be written at index teLen.
// ResolveLinks, SetOwnedText, ResizeTextBuffer and CopyTextBufferInto set it up that way.
void OBSTRING::SetText(const char* newText, std::int32_t notify) {
    if (!text.teText) return;  // objects without a buffer hold no text
    if (!newText) newText = "";
    const std::size_t capacity = std::size_t(std::max(text.teLen, 0));
    char* buffer = text.teText.get();
    // Only the part that would fit is compared: with capacity 4, "abcdef" equals a held "abcd", so
    // nothing is repainted or reported. The test also returns before strncpy when the caller
    // passes this object's own GetText(), where source and target would overlap.
    if (std::strncmp(newText, buffer, capacity) == 0) return;
    Invalidate();
    std::strncpy(buffer, newText, capacity);  // the rest NUL-filled
    buffer[capacity] = '\0';
    if (notify && owner) owner->OnChange(this);
}

// Returns the text as it is held after the call, so a text longer than the capacity comes back
// cut.
const char* OBSTRING::AssignText(const char* newText, std::int32_t notify) {
    SetText(newText, notify);
    return GetText();
}

void OBSTRING::SetTextF(const char* format, ...) {
    if (!text.teText || !format) return;
    // Formatting goes to a separate buffer because an argument may be this object's current text,
    // and so that SetText can still compare old with new. Output beyond teLen characters is cut.
    // The owner is not told.
    std::vector<char> formatted(std::size_t(std::max(text.teLen, 0)) + 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatted.data(), formatted.size(), format, args);
    va_end(args);
    SetText(formatted.data(), 0);
}

// Leading figures count and the rest is ignored: "12abc" gives 12, a text without a figure gives
// 0, and "3000000000" gives 2147483647.
std::int32_t OBSTRING::GetTextInt() const {
    // Read as atoi reads, with a figure too large for 32 bits held at the nearest end.
    const long long v = std::strtoll(GetText(), nullptr, 10);
    return std::int32_t(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

void OBSTRING::SetMoneyText(bool withDollar, std::int32_t decimals, const char* prefix, bool abbreviate,
                            const char* suffix, bool, bool coarse, double value) {
    if (!text.teText || text.teLen < kSmallestMoneyCapacity) return;
    char money[kMoneyTextSize];
    // Notify is 1, so the owner gets OnChange, but only when the formatted figure differs from the
    // one held. The local array may go afterwards because SetText copies the characters.
    AssignText(FormatMoney(money, withDollar, decimals, prefix, abbreviate, suffix, false, coarse, value), 1);
}

// The old texts are released before newText is read, so newText must not point into this object's
// own strings. A null text leaves an empty buffer of capacity 0, to which SetText can add nothing
// until ResizeTextBuffer gives it room.
void OBSTRING::SetOwnedText(const char* newText) {
    StrFree(text.teText);
    StrFree(text.teTextSel);
    StrFree(text.teTmplt);
    text.teLen = newText ? std::int32_t(std::min<std::size_t>(std::strlen(newText), kMaxTextCapacity)) : 0;
    text.teText = TextBuffer(newText, text.teLen);
    obFlags |= ObFlag::OBF_OWNS_TEXT;
    text.teJust = TextJust::centred;
}

// The copy is made before the old buffer is released, because GetText points into that buffer.
// "Hello" resized to 3 becomes "Hel". The capacity must not be negative; it is not checked here.
void OBSTRING::ResizeTextBuffer(std::int32_t capacity) {
    StrRef buffer = TextBuffer(GetText(), capacity);
    StrFree(text.teText);
    text.teText = buffer;
    text.teLen = capacity;
    obFlags |= ObFlag::OBF_OWNS_TEXT;
}

std::uint32_t OBSTRING::TextFormatBits(bool measure) const {
    const bool multiLine = (obFlags & ObFlag::OBF_KEEP_UDEF) != 0;
    std::uint32_t format = measure ? (multiLine ? kMultiLineMeasure : kSingleLineMeasure)
                                   : (multiLine ? kMultiLineFormat : kSingleLineFormat);
    // Bottom alignment wins over vertical centring. Without it, only single-line objects that are
    // not text entries are centred vertically.
    if (text.teJust & TextJust::bottomBits) format |= TextFormat::bottom;
    else if (type_ != kHapTypeEdit && !multiLine) format |= TextFormat::verticalCentre;
    const std::int32_t centred = TextJust::rightBit | TextJust::centreBit;
    // Both bits must be set for centring: 0x6 is centred, 0x2 is right-aligned, and 0x4 alone adds
    // no horizontal bit at all.
    if ((text.teJust & centred) == centred) format |= TextFormat::centre;
    else if (text.teJust & TextJust::rightBit) format |= TextFormat::right;
    return format;
}

std::int32_t OBSTRING::CalcTextRect(Rect* out) const {
    const ObStyle* style = Style();
    Font* font = style ? FontInSlot(style->font) : nullptr;
    const bool selected = LooksSelected();
    // The same choice of text as in Draw; the two must agree, or the size returned belongs to a
    // text that is not shown.
    const char* shown = selected && text.teTextSel ? StrGet(text.teTextSel) : GetText();
    Rect measured{0, 0, 0, 0};
    std::int32_t height = 0;
    if (font) height = font->DrawText(shown, -1, measured, TextFormatBits(true), 0, -1);
    if (out) *out = measured;
    return height;
}

std::int32_t OBSTRING::Draw(const Rect* clipRect) {
    if (!BeginDraw()) return 0;
    const bool selected = LooksSelected();
    Rect r;
    GetScreenRect(r);
    bool clipping = false;
    Rect c = r;
    if (clipRect) {
        // The overlap of the caller's clip and the object's box. With no overlap an edge pair
        // crosses: a box from x 10 to 50 under a clip from 60 to 90 gives x0 60 and x1 50, which
        // the test below catches before any clip is pushed.
        c = Rect{std::max(clipRect->x0, r.x0), std::max(clipRect->y0, r.y0), std::min(clipRect->x1, r.x1),
                 std::min(clipRect->y1, r.y1)};
        clipping = true;
    } else if (obFlags & ObFlag::OBF_CLIP_TEXT) {
        clipping = true;
    }
    Display& display = TheDisplay();
    DisplayViewport saved;
    if (clipping) {
        if (c.x1 <= c.x0 || c.y1 <= c.y0) return 0;  // nothing of the object shows
        // A clip the screen leaves nothing of draws nothing either.
        if (display.PushClipRect(&saved, c.x0, c.y0, c.x1, c.y1) != 0) {
            // The clip is popped even when the push reports that nothing is left, so any return
            // added after the push must pop it too.
            display.PopClipRect(&saved);
            return 0;
        }
    }
    DrawStyledBox();
    const ObStyle* style = Style();
    if (style && (obFlags & ObFlag::OBF_BUTTON_SKIN) && selected) {
        // The text of a selected button moves right and down by the thickness of the normal frame,
        // whose sign only says which side of the box it lies on: -2 and 2 both shift by 2. The box
        // is already drawn and stays in place.
        const std::int32_t shift = style->frameNormal < 0 ? -style->frameNormal : style->frameNormal;
        r.Offset(shift, shift);
    }
    const char* shown = selected && text.teTextSel ? StrGet(text.teTextSel) : GetText();
    Font* font = style ? FontInSlot(style->font) : nullptr;
    if (font && text.teText) {
        // The caret position is the text's length, as typing only happens at the end; -1 means no
        // caret.
        const std::int32_t caret =
            (obState & ObState::OBS_EDITING) ? std::int32_t(std::strlen(shown)) : -1;
        // The alpha byte of the style's text colour is overridden, so text is drawn opaque.
        const std::uint32_t colour = (selected ? style->textSelected : style->textNormal) | kOpaqueAlpha;
        font->DrawText(shown, -1, r, TextFormatBits(false), colour, caret);
    }
    // The clip is lifted before the attention ring is drawn, so the ring is not cut by it.
    if (clipping) display.PopClipRect(&saved);
    DrawAttentionRing(r.x0, r.y0, r.x1, r.y1);
    return 0;
}

void OBSTRING::ResolveLinks() {
    HapObject::ResolveLinks();
    if (text.teLen < 0 || text.teLen > kMaxTextCapacity) {
        LogLine("Layout object %s: text capacity %d is outside 0..%d and is held there\n", StrGet(obName), text.teLen,
                kMaxTextCapacity);
        text.teLen = std::clamp(text.teLen, 0, kMaxTextCapacity);
    }
    if (!text.teText) {
        // An object the layout gave no text still gets an empty buffer, since SetText ignores
        // objects without one.
        text.teText = TextBuffer(nullptr, text.teLen);
    } else {
        // The text read may be longer or shorter than its stated capacity. With 12 characters and
        // a capacity of 8, teLen becomes 12 and the buffer stays; with 5 and 20, the text moves to
        // a buffer of 21 bytes so that it can grow.
        const std::int32_t length = std::int32_t(std::strlen(StrGet(text.teText)));
        if (length >= text.teLen) {
            text.teLen = length;  // the read text is the buffer
        } else {
            StrRef buffer = TextBuffer(StrGet(text.teText), text.teLen);
            StrFree(text.teText);
            text.teText = buffer;
        }
    }
    obFlags |= ObFlag::OBF_OWNS_TEXT;
}

void OBSTRING::CopyTextBufferInto(OBSTRING* clone) const {
    // The base copy gave the clone copies of every string; the text needs its full capacity.
    StrFree(clone->text.teText);
    // A plain string copy need only be as long as the text, while SetText and typing write up to
    // teLen characters and a terminator.
    if (text.teText) clone->text.teText = TextBuffer(GetText(), std::max(text.teLen, 0));
    clone->obFlags |= ObFlag::OBF_OWNS_TEXT;
}

HapObject* OBSTRING::Clone() const {
    auto* clone = static_cast<OBSTRING*>(FinishClone(new OBSTRING));
    CopyTextBufferInto(clone);
    return clone;
}

// ---- OBEDIT ----

OBEDIT::OBEDIT() : OBSTRING(kHapTypeEdit) { obFlags = ObFlag::OBF_FOCUS_ON_CLICK; }

HapObject* OBEDIT::Clone() const {
    auto* clone = static_cast<OBEDIT*>(FinishClone(new OBEDIT));
    CopyTextBufferInto(clone);
    return clone;
}

bool OBEDIT::Admits(unsigned char c) const {
    if (c < 0x20) return false;
    const std::uint32_t flags = text.teEditFlags;
    // A space is decided by noSpace alone, before the filters: a digits-only entry still takes
    // spaces unless noSpace is set as well.
    if (c == ' ') return !(flags & EditFlag::noSpace);
    if (!(flags & EditFlag::anyFilter)) return true;
    if ((flags & EditFlag::pathSigns) && (c == ':' || c == '\\')) return true;
    // The filters add up, and one that matches is enough. Characters from 0x80 up match none of
    // them, so they pass only when no filter is set.
    if ((flags & EditFlag::nameSigns) && (IsLetter(c) || IsDigit(c) || c == '-' || c == '_')) return true;
    if ((flags & EditFlag::letters) && IsLetter(c)) return true;
    if ((flags & EditFlag::digits) && (IsDigit(c) || c == '-')) return true;
    return false;
}

std::int32_t OBEDIT::OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    Application& app = TheApplication();
    switch (msg) {
        case ObjectMessage::focusLost:
            Invalidate();
            if (owner) {
                owner->OnBlur(this);
                if (owner->root == this) owner->OnRootBlur();
            }
            return 0;  // the entry itself goes on until it is ended
        case ObjectMessage::focusGained:
            // With OBF_NO_FOCUS no entry begins, yet the owner still hears OnFocus.
            if (!(obFlags & ObFlag::OBF_NO_FOCUS)) BeginTextEntry(wParam, x, y);
            Invalidate();
            if (owner) owner->OnFocus(this);
            return 0;
        case kWmMouseWheel:
        case kWmKeyDown:
        case kWmMouseMove:
            return 0;
        case kWmChar:
            break;
        default:
            return 1;
    }
    const unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
    char* buffer = text.teText ? text.teText.get() : nullptr;
    const std::size_t length = buffer ? std::strlen(buffer) : 0;
    switch (c) {
        case kBackspace:
            if (length > 0) buffer[length - 1] = '\0';
            break;
        case kEscape:
            // The first Escape clears a text; a second one, on the empty text, ends the entry and
            // sends the owner a notice instead of OnChange.
            if (length == 0) {
                app.ReleaseFocus();
                app.EndTextEntry();
                if (owner) owner->OnNotify(ScreenNotice::emptyEntryEscape, 0);
                return 0;
            }
            buffer[0] = '\0';
            break;
        case kEnter:
            app.ReleaseFocus();
            app.EndTextEntry();
            break;
        default:
            // The length test keeps room for the terminator: with teLen 8, the eighth character
            // goes to index 7 and the zero to index 8. The filter sees the character as typed,
            // before it is turned to upper case.
            if (buffer && c >= 0x20 && std::int64_t(length) < text.teLen && Admits(c)) {
                char typed = char(c);
                if ((text.teEditFlags & EditFlag::upperCase) && c >= 'a' && c <= 'z') typed = char(c - 'a' + 'A');
                buffer[length] = typed;
                buffer[length + 1] = '\0';
            }
            break;
    }
    Invalidate();
    // Unlike SetText, this reports OnChange for each character that gets here, even one the filter
    // refused. Enter and Tab send OnClick first; Tab adds no text and does not end the entry here.
    if (owner) {
        if (c == kEnter || c == kTab) owner->OnClick(this);
        owner->OnChange(this);
    }
    return 0;
}

// ---- Translation of layout texts ----

std::int32_t CheckGuiTranslation(StrRef& field, const char*, std::int32_t capacity) {
    if (!field) return capacity;
    const char* original = StrGet(field);
    const std::size_t length = std::strlen(original);
    // Texts shorter than two characters, and those containing a backquote, are never translated.
    if (length < 2 || std::strchr(original, '`')) return capacity;
    if (!TheWorld().interfaceTables.guiTranslationsLoaded) return capacity;
    const char* translation = TranslateGuiText(original);
    // Comparing pointers is enough: TranslateGuiText hands back its own argument when no pair
    // matches.
    if (translation == original) return capacity;
    // The capacity never shrinks: a translation of 14 characters raises 10 to 14, while 20 stays
    // 20.
    const std::int32_t size = std::max(std::int32_t(std::strlen(translation)), capacity);
    StrRef buffer = TextBuffer(translation, size);
    StrFree(field);
    field = buffer;
    return size;
}

const char* TranslateGuiText(const char* text) {
    if (!text) return text;
    const PtrArray& pairs = TheWorld().interfaceTables.guiTranslations;
    for (std::int32_t i = 0; i < pairs.Count(); ++i) {
        const TextPair* pair = InterfaceTables::PairAt(pairs, i);
        if (!pair || !pair->first || !pair->second) continue;
        // The result points into the table, which keeps ownership; CheckGuiTranslation therefore
        // copies it into a buffer for the field.
        if (std::strcmp(StrGet(pair->first), text) == 0) return StrGet(pair->second);
    }
    return text;
}

void HapObject::CheckTranslations(HapObject* object) {
    if (!object) return;
    const char* name = object->owner ? StrGet(object->owner->hapname) : "";
    if (!(object->obFlags & ObFlag::OBF_TIP_HAPS)) {
        // Tooltips have no stored capacity, so 0 is passed and the returned size is dropped; the
        // buffer just fits the translation.
        for (StrRef* tip : {&object->ToolTip, &object->ToolTipSel, &object->ToolTipGrid}) CheckGuiTranslation(*tip, name, 0);
    }
    // The exact type is tested, so text entries keep their contents untranslated.
    if (object->Type() == kHapTypeString) {
        HapTextFields& t = object->text;
        // The new capacity must be stored with the new buffer, as SetText relies on teLen. The
        // selected text has no capacity field, so its result is dropped.
        t.teLen = CheckGuiTranslation(t.teText, name, t.teLen);
        CheckGuiTranslation(t.teTextSel, name, t.teLen);
    }
}

}  // namespace vt
