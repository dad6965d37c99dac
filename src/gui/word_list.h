// OBWORDLIST, a long text (a message body, an encyclopedia page) shown as a scrolling list of
// wrapped lines: a list box whose rows are the text's lines, one text row each, cut at spaces to
// the width beside the scroll bar. While it is the text entry it shows a caret marker, a '|'
// standing in its text. Clicks do nothing in it; the wheel scrolls it.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/list_box.h"

namespace vt {

class OBWORDLIST final : public OBLISTBOX {
public:
    OBWORDLIST();

    // Puts the caret marker in or takes it out as editing begins or ends, then draws the rows.
    std::int32_t Draw(const Rect* clipRect) override;
    // Clicks do nothing, and the owner hears nothing of them.
    std::int32_t OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    // The wheel goes to the scroll bar; every other message is not the word list's.
    std::int32_t OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    // Builds the parts for the list's size (the header layout's name is never used).
    void ResolveLinks() override;
    // A copy with its own parts, its own copy of the text and its lines wrapped again.
    HapObject* Clone() const override;

    // Replaces the text and wraps it; with resetScroll the list goes back to the top, else it keeps
    // its scroll position. The second argument is not used.
    void SetWordListText(const char* newText, std::int32_t ignored, bool resetScroll);
    // Rebuilds the rows from the text (nothing before the parts are built).
    void WrapText();
    // Moves the caret marker before character `pos`; a text of fewer than two characters gets none.
    void PlaceCaret(std::int32_t pos);
    // Takes the marker out of the text and wraps it again, when it is shown.
    void RemoveCaret();

    const char* Text() const { return text.get(); }

    std::unique_ptr<char[]> text;  // null or a string, with room for the marker
    std::int32_t length = 0;       // the text's length as last set, without the marker
    std::int32_t capacity = 0;     // the characters the buffer was sized for
    std::int32_t caretPos = 0;
    std::int32_t caretShown = 0;   // 1 while '|' stands in the text at caretPos

private:
    // Takes the marker out of the text without wrapping it.
    void DropCaretMarker();
};

}  // namespace vt
