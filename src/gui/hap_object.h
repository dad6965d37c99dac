// A GUI object: one element of a screen layout (box, text, text entry, bitmap, slider, list box
// ...). The fields a layout file gives an object sit in one plain block, HapObjectFields, which the
// layout schema addresses by byte offset; the object's run-time state and its behaviour come with
// the class. Objects are built by type code (CreateHapObject), zero-filled but for the defaults of
// their class.
#pragma once

#include <cstdint>

#include "gui/rect.h"
#include "world/record_heap.h"

namespace vt {

class HapScreen;

inline constexpr int kHapObjectTypeCount = 24;  // type codes 0..23

// obFlags bit 31: the object's tool-tip fields name layouts (screens), not texts.
inline constexpr std::uint32_t kObjectTipsNameLayouts = 0x80000000u;

// Type codes with fields of their own in the layout block.
enum HapObjectType : int {
    kHapTypeString = 3,
    kHapTypeBitmap = 6,
    kHapTypeEdit = 17,  // a text entry: a string object with edit flags
    kHapTypeListBox = 19,
    kHapTypeSlideBar = 21,
};

// Text objects (types 3 and 17).
struct HapTextFields {
    StrRef teText;
    StrRef teTextSel;
    StrRef teTmplt;
    std::int32_t teLen;
    std::int32_t teJust;
    std::uint32_t teEditFlags;  // type 17 only: the characters the entry accepts
};

// Bitmap objects (type 6).
struct HapBitmapFields {
    std::int32_t bitmapstyles[2];  // indices into the bitmap table
    std::int32_t currframe;
};

// Slide bars (type 21).
struct HapSlideBarFields {
    std::int32_t bitmapstyles[2];
    float botredrange;
    float topredrange;
    float numstops;
    float tabsize;
    float expnum;       // exponent of the bar's value curve
    std::int32_t imax;  // the file gives the bit pattern of a float
};

// List boxes (type 19).
struct HapListBoxFields {
    std::int32_t defaultstyle;  // default row style
    StrRef headerhap;           // name of the layout whose root is the header row
};

// Everything a layout file sets on an object. Every object owns the strings of its block (a copy
// of an object gets copies of them). The tool-tip fields hold texts, or names of layouts when the
// object's flags say its tips are layouts.
struct HapObjectFields {
    StrRef obName;
    std::int16_t obSysuse;  // the object's number within its layout
    std::int16_t obSyspar;  // the number of its parent (0: the root)
    std::uint32_t obFlags;
    std::uint32_t obState;
    std::int32_t obStyle;   // low byte: index of its ObStyle
    std::int32_t obUdef;
    std::uint8_t obUdefxc[4];
    std::int32_t obAction;
    std::int32_t obData;
    std::int32_t obDatafmt;
    StrRef ToolTip;
    StrRef ToolTipSel;
    StrRef ToolTipGrid;
    Rect obRect;            // relative to the parent
    // The owning screen's name (the layout key "hapname"). It stays after the owner is resolved,
    // so that writing the layout names the owner by it.
    StrRef ownerName;
    StrRef obUdefxp;

    // Fields of particular types; objects of other types leave them zero.
    HapTextFields text;          // types 3 and 17
    HapBitmapFields bitmap;      // type 6
    HapSlideBarFields slideBar;  // type 21
    HapListBoxFields listBox;    // type 19

    // Frees every string of the block.
    void ReleaseStrings();
};

class HapObject : public HapObjectFields {
public:
    explicit HapObject(int type);
    virtual ~HapObject();
    HapObject(const HapObject&) = delete;
    HapObject& operator=(const HapObject&) = delete;

    // The block the layout schema reads into and writes from.
    HapObjectFields& LayoutFields() { return *this; }
    const HapObjectFields& LayoutFields() const { return *this; }

    // Completes an object once its layout record was read: names become links and the object
    // joins its screen's tree.
    virtual void ResolveLinks();

    std::int16_t Type() const { return type_; }
    HapScreen* Owner() const { return owner_; }

protected:
    std::int16_t type_;
    HapScreen* owner_ = nullptr;
};

// A new object of the class of a type code 0..23, or null for a code without a class.
HapObject* CreateHapObject(int type);

// Hands a window message to the object's message operation; the object's result.
std::int64_t SendObjectMessage(HapObject* object, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

}  // namespace vt
