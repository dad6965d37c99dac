// A GUI object: one element of a screen layout (box, text, text entry, bitmap, slider, list box
// ...). The fields a layout file gives an object sit in one plain block, HapObjectFields, which the
// layout schema addresses by byte offset; the object's run-time state and its behaviour come with
// the class. Objects are built by type code (CreateHapObject), zero-filled but for the defaults of
// their class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "gui/rect.h"
#include "platform/window_codes.h"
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
    kHapTypeScroller = 20,  // no fields of its own in the layout block
    kHapTypeSlideBar = 21,
    kHapTypeWordList = 23,  // reads the list-box keys, but is written without them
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

    // Every string the block owns: the one list that freeing and copying an object walk.
    std::array<StrRef*, 10> OwnedStrings() {
        return {&obName, &ToolTip, &ToolTipSel, &ToolTipGrid, &ownerName, &obUdefxp, &text.teText, &text.teTextSel,
                &text.teTmplt, &listBox.headerhap};
    }
    // Frees every string of the block.
    void ReleaseStrings();
};

// obFlags: what an object does. Bits the toolkit core does not read belong to the widget classes.
struct ObFlag {
    enum : std::uint32_t {
        OBF_TOGGLE = 0x1,              // a press toggles OBS_SELECTED
        OBF_RADIO_UNSET = 0x4,         // a radio member pressed while on turns off again
        OBF_FOCUS_ON_CLICK = 0x8,      // a press only takes the focus
        OBF_RADIO = 0x10,              // radio member: turning it on turns its siblings off
        OBF_BUTTON_SKIN = 0x20,        // drawn with the skin's button image
        OBF_CLICK_NOTIFY = 0x40,       // a press that does not toggle calls the owner's OnClick
        OBF_MOMENTARY = 0x80,          // off again on release, focus loss and hover end
        OBF_FRAMED = 0x400,            // with OBF_BUTTON_SKIN: a shaded frame instead of the image
        OBF_INVERT_LOOK = 0x800,       // drawn selected when not, and the other way round
        OBF_HOT_REPLACES = 0x2000,     // the hot fill replaces the fill instead of being OR-ed in
        OBF_CLIP_TEXT = 0x4000,
        OBF_KEEP_UDEF = 0x8000,        // ShowHap leaves the root's obUdef alone
        OBF_CLICK_THROUGH = 0x10000,   // the hit test gives only children, never the object
        OBF_NO_HIT = 0x20000,          // the hit test skips the object and its subtree
        OBF_GROUP = 0x40000,           // radio group: `value` is the obUdef of the member that is on
        OBF_OWNS_TEXT = 0x80000,
        OBF_LIST_ROW = 0x100000,
        OBF_HOVER = 0x200000,          // highlighted under the mouse, drawn with the hot colours
        OBF_ALWAYS_DRAW = 0x400000,    // drawn every frame, the batches flushed first
        OBF_OWNER_DRAW = 0x2000000,    // drawing first calls the owner's OnDrawObject
        OBF_NO_FOCUS = 0x4000000,
        // The press handling reads it as "the first press only focuses"; the controller's hover
        // pass reads the same bit as "takes the focus on hover".
        OBF_FOCUS_FIRST = 0x8000000,
        OBF_TIP_OPTION = 0x10000000,   // read by the controller's tool-tip display only
        OBF_SUBLAYOUT = 0x20000000,    // the children are a copy of the owner's layout, made when drawn
        OBF_FLUSH_FIRST = 0x40000000,  // the batches are flushed before the object is drawn
        OBF_TIP_HAPS = kObjectTipsNameLayouts,
    };
};

// obState: what an object is.
struct ObState {
    enum : std::uint32_t {
        OBS_SELECTED = 0x1,
        OBS_BLOCKED_A = 0x8,           // presses are not handed to the object
        OBS_BLOCKED_B = 0x40,
        OBS_ATTENTION = 0x1000,        // an attention ring turns around the object
        OBS_HIDDEN = 0x10000,          // not drawn, hit or refreshed
        OBS_SLID = 0x20000,            // the slide offset applies
        OBS_SLIDE_BACK = 0x40000,      // the offset applies in reverse: zero at rest
        OBS_SLIDING = 0x80000,         // the 500 ms slide runs
        OBS_DIRTY = 0x1000000,
        OBS_EDITING = 0x2000000,
        OBS_HIGHLIGHT = 0x4000000,
        OBS_PRESSED = 0x8000000,
        OBS_TIP_STAR = 0x10000000,     // the tool-tip layout names ended with "*"
        OBS_TIPSEL_STAR = 0x20000000,
        OBS_TIPGRID_STAR = 0x40000000,
        // Either blocked bit: the controller neither presses nor hovers such an object.
        OBS_BLOCKED = OBS_BLOCKED_A | OBS_BLOCKED_B,
    };
};

// runFlags: how the object came to be and which colours it overrides.
struct RunFlag {
    enum : std::uint32_t {
        dynamic = 0x1,           // made at run time (a clone, a list row): its parent deletes it
        ownsUdefxp = 0x2,
        useFillOverride = 0x4,
        useFrameOverride = 0x8,
    };
};

// Messages the toolkit itself sends to an object's OnMessage, besides the window messages.
struct ObjectMessage {
    enum : std::uint32_t {
        focusGained = 0xFFFFFFFFu,  // -1
        focusLost = 0xFFFFFFFEu,    // -2
        textEntryBegun = 0xFFFFFFFDu,
        textEntryEnded = 0xFFFFFFFCu,
        hoverBegun = 0xFFFFFFFBu,
        hoverEnded = 0xFFFFFFFAu,   // -6
    };
};

// A press that takes the focus from another object holds the hover and tool-tip timing back by
// this much (ms), unless the object has OBF_FOCUS_FIRST.
inline constexpr std::uint32_t kFocusTakenClickDelayMs = 250;

// The picture kind of an icon from one of the interface's icon sheets.
inline constexpr std::uint8_t kPictureKindIcon = 10;

// A screen mode, object id or udef of this value means "keep the current one".
inline constexpr std::int32_t kKeepCurrent = 0x7FFFFFFF;

struct BitmapRecord;
struct ObStyle;

class HapObject : public HapObjectFields {
public:
    explicit HapObject(int type);
    // Deletes the children; the application's focus, hover and text-entry slots forget the object.
    // Callers unlink an object that has a parent first.
    virtual ~HapObject();
    HapObject(const HapObject&) = delete;
    HapObject& operator=(const HapObject&) = delete;

    // The block the layout schema reads into and writes from.
    HapObjectFields& LayoutFields() { return *this; }
    const HapObjectFields& LayoutFields() const { return *this; }

    std::int16_t Type() const { return type_; }
    HapScreen* Owner() const { return owner; }

    // ---- Virtual operations ----
    // Clears the dirty bit and, for an owner-drawn object, calls the owner's OnDrawObject.
    virtual std::int32_t Draw(const Rect* clipRect);
    // The state change with its events (radio siblings, redraw, the owner's OnClick and OnChange);
    // the new obState.
    virtual std::uint32_t SetState(std::uint32_t state, std::int32_t redraw, const Rect* clipRect, std::uint32_t msg,
                                   std::uint32_t wParam, std::int32_t x, std::int32_t y, std::int32_t notify);
    virtual void Toggle();
    // Marks the object dirty, and its parent too while the object lets what lies beneath show.
    virtual void Invalidate();
    virtual bool IsOpaque() const;
    // Completes an object once its layout record was read: names become links and the object
    // joins its screen's tree.
    virtual void ResolveLinks();
    // A new object of the same class and data, without links, marked dynamic.
    virtual HapObject* Clone() const;
    // Whether the child is one of the parts the object's own Clone copies (a scroll bar's slider
    // and buttons): copying a whole tree leaves those children to Clone.
    virtual bool IsOwnPart(const HapObject* child) const;
    virtual void SetValue(std::int32_t value, std::int32_t notify);
    virtual std::int32_t GetValue() const;
    virtual float GetFloat() const;
    virtual void SetFloat(float value, std::int32_t notify);
    virtual void SetSelection(std::int32_t value, std::int32_t notify);
    virtual void SetText(const char* text, std::int32_t notify);
    // Mouse buttons: presses toggle, take the focus and notify the owner; every message then
    // reaches the owner's OnInput. 0.
    virtual std::int32_t OnMouse(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y);
    // Keys, characters, the wheel and the ObjectMessage notices: 0 when the object took the
    // message, 1 when not.
    virtual std::int32_t OnMessage(std::uint32_t msg, std::uint32_t wParam, std::int32_t x, std::int32_t y);

    // ---- Focus, hover and text entry (the application's three slots) ----
    // Takes the focus from the focus object (this one too: it hears it lost it first).
    void SetFocus(std::uint32_t wParam, std::int32_t x, std::int32_t y);
    // Becomes the hover object; nothing when it already is.
    void SetHover(std::uint32_t wParam, std::int32_t x, std::int32_t y);
    // Becomes the text entry; nothing when it already is.
    void BeginTextEntry(std::uint32_t wParam, std::int32_t x, std::int32_t y);
    // Replaces the object's tool-tip and (text objects) label texts by their translations.
    static void CheckTranslations(HapObject* object);

    // ---- State helpers ----
    bool IsSelected() const { return (obState & ObState::OBS_SELECTED) != 0; }
    bool IsHidden() const { return (obState & ObState::OBS_HIDDEN) != 0; }
    // obState with the mask set or cleared: no redraw, no message, no notice. 0 for a null object.
    static std::uint32_t ChangeState(HapObject* object, std::uint32_t mask, bool on);
    static std::uint32_t ChangeStateNotify(HapObject* object, std::uint32_t mask, bool on, std::uint32_t msg,
                                           std::uint32_t wParam, std::int32_t x, std::int32_t y, std::int32_t notify);
    // Sets or clears obFlags bits; nothing for a null object.
    static void ChangeFlags(HapObject* object, std::uint32_t mask, bool on);

    // ---- The tree ----
    // Appends the child (taken from any old parent) and marks both dirty; the child, or null.
    HapObject* AddChild(HapObject* child);
    // Leaves the parent's child list; the parent is invalidated.
    void Unlink();
    void ClearRadioGroup(std::int32_t notify);
    void ClearHighlightTree();
    // Shows this object and everything below it, and lets them be hit again.
    void ShowTree();
    // The rectangle on the screen: obRect moved by the slide and by every parent's corner.
    Rect& GetScreenRect(Rect& out);
    // Draws the object and its subtree. depth: levels below the object (negative: all).
    void DrawTree(std::int32_t depth, std::int32_t ignored, const Rect* clipRect, std::int32_t onlyDirty);
    // The front-most object under the point; with anyPosition the point may lie outside this one.
    HapObject* HitTest(std::int32_t x, std::int32_t y, std::int32_t depth, std::int32_t anyPosition);
    void UpdateHover(std::int32_t x, std::int32_t y, std::int32_t depth, std::int32_t anyPosition);
    // Depth-first searches, children from the last; this object first.
    HapObject* FindByName(const char* name, std::int32_t depth);
    HapObject* FindById(std::int32_t id, std::int32_t depth, std::int32_t skipSelf, std::uint32_t flagMask);
    HapObject* FindByIndex(std::int32_t index, std::int32_t depth);
    void ForEach(std::int32_t depth, std::int32_t ignored, const std::function<void(HapObject*)>& callback);
    // Fills an OBF_SUBLAYOUT object with a copy of its owner's layout, once.
    void ExpandSubLayout();
    HapObject* CloneTree() const;
    // Every field of `source`, links and runFlags included, shared as they are.
    void CopyFields(const HapObject& source);
    // Makes a copy from CopyFields stand alone: no links, dynamic, strings of its own.
    void DuplicateStringsInto(HapObject* clone) const;
    // which 0, 1, 2: ToolTip, ToolTipSel, ToolTipGrid. Ignored for tips that name layouts.
    static void SetToolTip(HapObject* object, const char* text, std::int32_t which);

    // ---- Drawing helpers every class uses ----
    // The object's style (obStyle's low byte); null while the style table does not exist.
    const ObStyle* Style() const;
    // The style, or one that draws nothing while there is no table.
    const ObStyle& StyleOrNone() const;
    // The start every visible class's Draw shares: the dirty bit cleared, the owner's OnDrawObject
    // (OBF_OWNER_DRAW) and the batches flushed (OBF_FLUSH_FIRST). False, having done only the
    // first, for a hidden object, which draws nothing.
    bool BeginDraw();
    // Selected and hot as the drawing sees them.
    bool LooksSelected() const { return IsSelected() != ((obFlags & ObFlag::OBF_INVERT_LOOK) != 0); }
    bool LooksHot() const {
        return (obFlags & ObFlag::OBF_HOVER) && (obState & ObState::OBS_HIGHLIGHT);
    }
    void DrawStyledBox();
    // The ring around the rectangle while the object has OBS_ATTENTION.
    void DrawAttentionRing(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    // The bitmap record that bitmapstyles[i] names; null when the object has none or the index
    // lies outside the table.
    const BitmapRecord* GetBitmapEntry(std::int32_t i) const;

    // The slide offset: the two signed halves of `value`.
    std::int16_t SlideDx() const { return static_cast<std::int16_t>(value & 0xFFFF); }
    std::int16_t SlideDy() const { return static_cast<std::int16_t>(std::uint32_t(value) >> 16); }

    // ---- Run-time fields ----
    HapObject* next = nullptr;  // siblings in the parent's child list
    HapObject* prev = nullptr;
    HapObject* firstChild = nullptr;  // drawn first: at the back
    HapObject* lastChild = nullptr;
    std::int32_t childCount = 0;
    HapObject* parent = nullptr;
    HapScreen* owner = nullptr;  // the screen that hears this object's events
    std::uint8_t udefSuffix = 0;  // the character after a "$" that ended obUdefxp
    // A group's selected member id; a list row's value; the slide offset (SlideDx, SlideDy).
    std::int32_t value = 0;
    std::uint32_t fillOverride = 0;   // ARGB, with RunFlag::useFillOverride
    std::uint32_t frameOverride = 0;  // ARGB, with RunFlag::useFrameOverride
    std::uint32_t runFlags = 0;
    std::int32_t userWord = 0;
    // The windows the controller opened on this object as a root: how many are open and the kind
    // of the last one (0 after a close). A window's backdrop frame keeps its window's kind.
    std::uint8_t windowCount = 0;
    std::uint8_t windowKind = 0;
    // A picture from the interface's icon sheets (a list row's or a bitmap's): the kind
    // (kPictureKindIcon), the sheet 1..4 and the icon's index on it.
    std::uint8_t pictureKind = 0;
    std::uint8_t iconSheet = 0;
    std::uint16_t iconIndex = 0;
    // With OBF_TIP_HAPS: the layouts ToolTip, ToolTipSel and ToolTipGrid name (the names stay in
    // the layout block, so that writing the layout gives them back as read).
    HapScreen* tipScreens[3] = {};

protected:
    // Sets up `clone`, made by a class's Clone with its constructor, as a copy of this object.
    HapObject* FinishClone(HapObject* clone) const;

    std::int16_t type_;
};

// A new object of the class of a type code 0..23, or null for a code without a class.
HapObject* CreateHapObject(int type);

// Hands a window message to the object's message operation; the object's result.
std::int64_t SendObjectMessage(HapObject* object, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

// Draws the pending screen quads and the fonts' glyph batches, so that what follows lies above them.
void FlushGuiBatches();

// Objects read from layout files that never joined a tree (their owner or parent was not found).
// They are kept here, so that destroying the layouts frees them too.
void KeepUnattachedLayoutObject(HapObject* object);
void DeleteUnattachedLayoutObjects();

}  // namespace vt
