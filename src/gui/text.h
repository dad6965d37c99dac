// Text objects: OBSTRING, a styled box with one text drawn in its style's font (a second text
// while selected), a text buffer of fixed capacity and the justification bits; and OBEDIT, the
// single-line text entry, which edits its text from typed characters through a character filter.
// The GUI translation replaces the texts of a layout by those of the chosen language when the
// layout is loaded.
#pragma once

#include <cstdint>

#include "gui/hap_object.h"

namespace vt {

struct ObStyle;

// A text's capacity read from a layout file is kept within this (a larger one is a damaged file).
inline constexpr std::int32_t kMaxTextCapacity = 65535;

// teJust bits.
struct TextJust {
    enum : std::int32_t {
        rightBit = 0x2,       // with centreBit: centred; alone: right-aligned
        centreBit = 0x4,
        bottomBits = 0x18,    // either bit: bottom-aligned
        centred = 0x6,        // list rows
    };
};

// teEditFlags: the characters a text entry accepts.
struct EditFlag {
    enum : std::uint32_t {
        noSpace = 0x1,
        pathSigns = 0x4,      // ":" and "\"
        upperCase = 0x8,      // letters are turned to upper case as they are typed
        nameSigns = 0x10,     // letters, digits, "-" and "_"
        letters = 0x20,
        digits = 0x40,        // digits and "-"
        anyFilter = pathSigns | nameSigns | letters | digits,
    };
};

class OBSTRING : public HapObject {
public:
    OBSTRING() : OBSTRING(kHapTypeString) {}

    std::int32_t Draw(const Rect* clipRect) override;
    void ResolveLinks() override;
    HapObject* Clone() const override;
    // Copies at most teLen characters; nothing happens (no OnChange) when those equal the text.
    void SetText(const char* text, std::int32_t notify) override;

    const char* AssignText(const char* text, std::int32_t notify);
    // Formats with the program's own format (never a text read from a file) into the buffer.
    [[gnu::format(printf, 2, 3)]] void SetTextF(const char* format, ...);
    std::int32_t GetTextInt() const;
    // The text, or "" without a buffer.
    const char* GetText() const;
    // The money figure of FormatMoney (never spaced around the prefix and suffix); nothing with a
    // capacity below 3.
    void SetMoneyText(bool withDollar, std::int32_t decimals, const char* prefix, bool abbreviate, const char* suffix,
                      bool spaced, bool coarse, double value);
    // The size of the text as Draw would draw it: out (0, 0, width, height); the height.
    std::int32_t CalcTextRect(Rect* out) const;
    // A text of its own for an object made at run time: capacity its length, centred.
    void SetOwnedText(const char* text);
    // A buffer of its own for `capacity` characters (teLen), keeping what fits of the text.
    void ResizeTextBuffer(std::int32_t capacity);

    // The format bits Draw gives the font (with measureOnly for CalcTextRect).
    std::uint32_t TextFormatBits(bool measure) const;

protected:
    explicit OBSTRING(int type) : HapObject(type) {}
    // Gives a copy a buffer of the full capacity holding the text.
    void CopyTextBufferInto(OBSTRING* clone) const;
};

class OBEDIT : public OBSTRING {
public:
    OBEDIT();
    // Focus starts the entry; typed characters edit the text. Unlike the base, it does not pass
    // messages to the owner's OnInput.
    std::int32_t OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y) override;
    HapObject* Clone() const override;

    // Whether the filter of teEditFlags admits the character (0x20 .. 0xFF).
    bool Admits(unsigned char c) const;
};

// The translation of one text field (GUI translation table, case-sensitive, first entry wins):
// the field gets a buffer of max(translation length, capacity) + 1 characters; the new capacity.
std::int32_t CheckGuiTranslation(StrRef& field, const char* ownerName, std::int32_t capacity);
// The translation of `text` in the GUI translation table (the first pair whose source equals it
// byte for byte), or `text` itself.
const char* TranslateGuiText(const char* text);

}  // namespace vt
