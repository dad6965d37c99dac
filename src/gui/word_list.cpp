// Word lists: the text, its wrapping into list rows, and the caret marker shown while editing.
#include "gui/word_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "gui/font.h"
#include "gui/scroller.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "platform/result_codes.h"
#include "shell/application.h"

namespace vt {

namespace {

constexpr std::int32_t kWordListStyle = 23;
constexpr std::uint32_t kWordListFlags = 0x200051;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kParagraphMark = 0xB6;  // ends a line like a line feed
constexpr char kCaretMarker = '|';

// The font the lines are measured in: that of the rows' style. Only the low byte names a style,
// as for every object's style; a style without a font leaves the lines uncut but at line breaks.
const Font* RowFont(std::int32_t style) {
    const ObStyle* table = TheApplication().styleTable.get();
    if (!table) return nullptr;
    const Font* font = FontInSlot(table[style & 0xFF].font);
    return font && font->fonttexwidth > 0 ? font : nullptr;
}

}  // namespace

OBWORDLIST::OBWORDLIST() : OBLISTBOX(kHapTypeWordList) {
    obStyle = kWordListStyle;
    obFlags = kWordListFlags;
    obState |= ObState::OBS_DIRTY;
}

void OBWORDLIST::ResolveLinks() {
    HapObject::ResolveLinks();
    if (!rowContainer) Build(obRect.Width(), obRect.Height());
}

std::int32_t OBWORDLIST::OnMouse(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t) { return 0; }

std::int32_t OBWORDLIST::OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    if (msg == kWmMouseWheel && scroller) return scroller->OnMessage(msg, wParam, x, y);
    return 1;
}

HapObject* OBWORDLIST::Clone() const {
    auto* clone = static_cast<OBWORDLIST*>(FinishClone(new OBWORDLIST));
    CopyListFieldsInto(clone);
    ClonePartsInto(clone);
    clone->scrollOffset = 0;
    clone->selectedRow = nullptr;
    clone->length = length;
    clone->capacity = capacity;
    clone->caretPos = caretPos;
    clone->caretShown = caretShown;
    if (text) {
        clone->capacity = std::max(length, capacity);
        clone->text = std::make_unique<char[]>(std::size_t(clone->capacity) + 2);
        // The source's buffer may be longer by its marker: the copy takes what fits its own.
        std::strncpy(clone->text.get(), text.get(), std::size_t(clone->capacity) + 1);
    }
    clone->WrapText();
    return clone;
}

void OBWORDLIST::SetWordListText(const char* newText, std::int32_t, bool resetScroll) {
    text.reset();
    if (resetScroll && scroller) scroller->SetFloat(0.0f, 1);
    length = capacity = caretPos = caretShown = 0;
    if (newText) {
        length = std::int32_t(std::min<std::size_t>(std::strlen(newText), kMaxTextCapacity));
        capacity = length;
        if (length != 0) {
            text = std::make_unique<char[]>(std::size_t(capacity) + 2);  // zeroed: room for the marker
            std::memcpy(text.get(), newText, std::size_t(length));
        }
    } else {
        text = std::make_unique<char[]>(2);
    }
    WrapText();
}

void OBWORDLIST::WrapText() {
    if (!scroller) return;
    SaveSelection();
    Clear(false);
    if (const char* all = text.get()) {
        const std::int32_t maxW = obRect.Width() - scroller->obRect.Width();
        const Font* font = RowFont(listBox.defaultstyle);
        // Each character is measured alone, once per wrap.
        std::array<std::int32_t, 256> widths;
        widths.fill(-1);
        auto widthOf = [&](unsigned char c) {
            if (c < 32 || !font) return 0;
            if (widths[c] < 0) {
                const char one[2] = {char(c), 0};
                TextSize size;
                widths[c] = font->MeasureText(one, &size) == kResultOk ? size.width : 0;
            }
            return widths[c];
        };
        std::int32_t line = 1;
        std::int32_t s = 0;
        bool more = true;
        std::string cut;
        while (more) {
            std::int32_t w = 0;
            std::int32_t breakAt = -1;
            bool printable = false;
            std::int32_t end = s;   // the line is text[s, end)
            std::int32_t next = s;  // where the next line starts
            bool emit = true;
            for (std::int32_t i = s;; ++i) {
                const auto c = static_cast<unsigned char>(all[i]);
                if (c == kLineFeed || c == kParagraphMark) {
                    end = i;
                    next = i + 1;
                    break;
                }
                if (c == 0) {
                    end = i;
                    // Without a font nothing has a width: a line holding a visible character counts.
                    emit = font ? w > 0 : printable;
                    more = false;
                    break;
                }
                if (c <= 0x20) breakAt = i;
                if (c >= 32) printable = true;
                w += widthOf(c);
                if (font && w > maxW) {
                    if (breakAt >= 0) {
                        end = breakAt;
                        next = breakAt + 1;
                    } else {
                        // A line takes at least one character, however wide.
                        end = i > s ? i : i + 1;
                        next = end;
                    }
                    break;
                }
            }
            if (emit) {
                cut.assign(all + s, std::size_t(end - s));
                AddTextRowCopy(cut.c_str(), line++, s, 0, false, false, true, nullptr);
            }
            s = next;
        }
    }
    Layout();
    scroller->SetFloat(savedScroll, 1);
}

void OBWORDLIST::DropCaretMarker() {
    if (!caretShown) return;
    char* at = text.get() + caretPos;
    std::memmove(at, at + 1, std::strlen(at + 1) + 1);
    caretPos = 0;
    caretShown = 0;
}

void OBWORDLIST::PlaceCaret(std::int32_t pos) {
    if (caretShown && text) DropCaretMarker();
    if (!text || pos < 0 || pos >= capacity - 1) return;
    caretPos = pos;
    char* at = text.get() + pos;
    std::memmove(at + 1, at, std::strlen(at) + 1);
    *at = kCaretMarker;
    caretShown = 1;
}

void OBWORDLIST::RemoveCaret() {
    if (!caretShown || !text) return;
    DropCaretMarker();
    WrapText();
}

std::int32_t OBWORDLIST::Draw(const Rect*) {
    const bool editing = (obState & ObState::OBS_EDITING) != 0;
    if (editing && !caretShown) {
        PlaceCaret(caretPos);
        WrapText();
    } else if (!editing && caretShown) {
        RemoveCaret();
    }
    // The rows are clipped to the list alone, whatever clip the caller gives.
    return OBLISTBOX::Draw(nullptr);
}

}  // namespace vt
