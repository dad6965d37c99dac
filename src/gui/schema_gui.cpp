// The sections of the GUI's own files: screen layouts (one HAPS record per layout, one HAPOB record
// per object), the style and bitmap tables, and the bitmap fonts. Layout records are also written
// back, key by key in table order.
#include <cstddef>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "world/data_schema.h"
#include "world/schema_table.h"

namespace vt {

namespace {

using T = FieldType;

// Each entry ties a key's spelling in the layout file to a byte offset in HapScreenFields. The two
// are independent: renaming a member leaves the files readable, while changing the quoted string
// changes the format. The two KeyBit entries share the screenFlags word, each owning one bit of
// it, so autorefresh and bpopupmenu appear as separate keys in the file but not as separate
// fields. kEndOfTable has to stay last, since it marks where the entries stop.
constexpr FieldDescriptor kHapsTable[] = {
    Key("hapname", T::String, offsetof(HapScreenFields, hapname)),
    KeyBit("autorefresh", offsetof(HapScreenFields, screenFlags), HapScreenFields::ScreenFlag::autorefresh),
    KeyBit("bpopupmenu", offsetof(HapScreenFields, screenFlags), HapScreenFields::ScreenFlag::bpopupmenu),
    Key("defaultparhap", T::String, offsetof(HapScreenFields, defaultparhap)),
    Key("defaultparob", T::String, offsetof(HapScreenFields, defaultparob)),
    Key("buildnotes", T::String, offsetof(HapScreenFields, buildnotes)),
    kEndOfTable,
};

// A key that only objects of type `type` take (objects of type 17 also take the type-3 keys).
constexpr FieldDescriptor TypeKey(const char* name, FieldType type, std::size_t offset, int objectType,
                                  std::int32_t count = 0) {
    // The restriction and the type number travel in one 32-bit mask: for objectType 17 it is
    // kMaskHapObjectType + 17. A count left at 0 describes a single value; a larger one describes
    // that many consecutive values starting at the offset.
    return Key(name, type, offset, count, kMaskHapObjectType + std::uint32_t(objectType));
}

using F = HapObjectFields;

// A name alone does not identify an entry here. bitmapstyles occurs twice, once for kHapTypeBitmap
// at bitmap.bitmapstyles and once for kHapTypeSlideBar at slideBar.bitmapstyles, and only the type
// in the mask tells which offset applies. The entries without a type mask come first and the
// type-specific ones follow; moving an entry also moves its key in written layouts. Counts matter
// for arrays: obRect covers four ints and obUdefxc four bytes.
constexpr FieldDescriptor kHapobTable[] = {
    Key("obName", T::String, offsetof(F, obName)),
    Key("obSysuse", T::Int16, offsetof(F, obSysuse)),
    Key("obFlags", T::Hex, offsetof(F, obFlags)),
    Key("obState", T::Hex, offsetof(F, obState)),
    Key("obStyle", T::Int, offsetof(F, obStyle)),
    Key("obUdef", T::Int, offsetof(F, obUdef)),
    Key("obUdefxc", T::Byte, offsetof(F, obUdefxc), 4),
    Key("obAction", T::Int, offsetof(F, obAction)),
    Key("obData", T::Int, offsetof(F, obData)),
    Key("obDatafmt", T::Int, offsetof(F, obDatafmt)),
    Key("ToolTip", T::String, offsetof(F, ToolTip)),
    Key("ToolTipSel", T::String, offsetof(F, ToolTipSel)),
    Key("ToolTipGrid", T::String, offsetof(F, ToolTipGrid)),
    Key("obRect", T::Int, offsetof(F, obRect), 4),
    Key("obSyspar", T::Int16, offsetof(F, obSyspar)),
    // The owner is written by the owning screen's name.
    Key("hapname", T::String, offsetof(F, ownerName), 0, kMaskObjectName),
    Key("obUdefxp", T::String, offsetof(F, obUdefxp)),
    TypeKey("teText", T::String, offsetof(F, text.teText), kHapTypeString),
    TypeKey("teTextSel", T::String, offsetof(F, text.teTextSel), kHapTypeString),
    TypeKey("teTmplt", T::String, offsetof(F, text.teTmplt), kHapTypeString),
    TypeKey("teLen", T::Int, offsetof(F, text.teLen), kHapTypeString),
    TypeKey("teJust", T::Int, offsetof(F, text.teJust), kHapTypeString),
    TypeKey("teEditFlags", T::Hex, offsetof(F, text.teEditFlags), kHapTypeEdit),
    TypeKey("bitmapstyles", T::Int, offsetof(F, bitmap.bitmapstyles), kHapTypeBitmap, 2),
    TypeKey("currframe", T::Int, offsetof(F, bitmap.currframe), kHapTypeBitmap),
    TypeKey("bitmapstyles", T::Int, offsetof(F, slideBar.bitmapstyles), kHapTypeSlideBar, 2),
    TypeKey("botredrange", T::Float, offsetof(F, slideBar.botredrange), kHapTypeSlideBar),
    TypeKey("topredrange", T::Float, offsetof(F, slideBar.topredrange), kHapTypeSlideBar),
    TypeKey("numstops", T::Float, offsetof(F, slideBar.numstops), kHapTypeSlideBar),
    TypeKey("tabsize", T::Float, offsetof(F, slideBar.tabsize), kHapTypeSlideBar),
    TypeKey("expnum", T::Float, offsetof(F, slideBar.expnum), kHapTypeSlideBar),
    TypeKey("imax", T::Int, offsetof(F, slideBar.imax), kHapTypeSlideBar),
    TypeKey("defaultstyle", T::Int, offsetof(F, listBox.defaultstyle), kHapTypeListBox),
    TypeKey("headerhap", T::String, offsetof(F, listBox.headerhap), kHapTypeListBox),
    kEndOfTable,
};

// Columns carry no names, so position alone decides which field a value reaches. A row holds 14
// values: four bytes, nine hex colours and the font index. Swapping two lines here would still
// compile but would load, say, the selected fill as the hot one.
constexpr FieldDescriptor kObStylesTable[] = {
    Column(T::Byte, offsetof(ObStyle, fillKind)),
    Column(T::Byte, offsetof(ObStyle, frameNormal)),
    Column(T::Byte, offsetof(ObStyle, frameSelected)),
    Column(T::Byte, offsetof(ObStyle, frameHot)),
    Column(T::Hex, offsetof(ObStyle, fillNormal)),
    Column(T::Hex, offsetof(ObStyle, fillSelected)),
    Column(T::Hex, offsetof(ObStyle, fillHot)),
    Column(T::Hex, offsetof(ObStyle, frameColourNormal)),
    Column(T::Hex, offsetof(ObStyle, frameColourSelected)),
    Column(T::Hex, offsetof(ObStyle, frameColourHot)),
    Column(T::Hex, offsetof(ObStyle, textNormal)),
    Column(T::Hex, offsetof(ObStyle, textSelected)),
    Column(T::Hex, offsetof(ObStyle, colour9)),
    Column(T::Int, offsetof(ObStyle, fontIndex)),
    kEndOfTable,
};

// Also positional, but the last four columns take four ints each, so a row has 20 values: 1 to 4
// are the page and the three 16-bit fields, 5 to 8 rectNormal, 9 to 12 rectSelected, 13 to 16
// rectHot and 17 to 20 rectSelectedHot.
constexpr FieldDescriptor kBitmapsTable[] = {
    Column(T::Byte, offsetof(BitmapRecord, page)),
    Column(T::UInt16, offsetof(BitmapRecord, frameCount)),
    Column(T::UInt16, offsetof(BitmapRecord, framesPerRow)),
    Column(T::UInt16, offsetof(BitmapRecord, extraWord)),
    Column(T::Int, offsetof(BitmapRecord, rectNormal), 4),
    Column(T::Int, offsetof(BitmapRecord, rectSelected), 4),
    Column(T::Int, offsetof(BitmapRecord, rectHot), 4),
    Column(T::Int, offsetof(BitmapRecord, rectSelectedHot), 4),
    kEndOfTable,
};

// Font properties are named keys, unlike the style and bitmap rows, so a value is matched by its
// key and not by its place in the record.
constexpr FieldDescriptor kFontsTable[] = {
    Key("fontimage", T::String, offsetof(Font, fontimage)),
    Key("fontname", T::String, offsetof(Font, fontname)),
    Key("fontheight", T::Int, offsetof(Font, fontheight)),
    Key("fontflags", T::Hex, offsetof(Font, fontflags)),
    Key("fonttexwidth", T::Int, offsetof(Font, fonttexwidth)),
    Key("fonttexheight", T::Int, offsetof(Font, fonttexheight)),
    Key("fonttexscale", T::Float, offsetof(Font, fonttexscale)),
    Key("fonttexoffsetx", T::Float, offsetof(Font, fonttexoffsetx)),
    Key("fonttexoffsety", T::Float, offsetof(Font, fonttexoffsety)),
    kEndOfTable,
};

// One line per glyph, into the glyph's rectangle.
constexpr FieldDescriptor kFontWidthTable[] = {
    Column(T::Float, offsetof(GlyphRect, v), 4),
    kEndOfTable,
};

}  // namespace

// The tables have internal linkage, so this function is the only way they reach the section
// reader; a new table needs its own line here. Each table's offsets count from its own struct,
// which makes the pairing of section and table essential: a wrong pair would address fields of
// another struct. The tables are constants with static storage, so they stay valid after the call.
void RegisterGuiSections() {
    SetSectionTable(kSectionHaps, kHapsTable);
    SetSectionTable(kSectionHapob, kHapobTable);
    SetSectionTable(kSectionObstyles, kObStylesTable);
    SetSectionTable(kSectionBitmaps, kBitmapsTable);
    SetSectionTable(kSectionFonts, kFontsTable);
    // These offsets count from a GlyphRect, not from the Font that the fonts section fills, so
    // each line needs a glyph's rectangle as its base.
    SetSectionTable(kSectionFontwidth, kFontWidthTable);
}

}  // namespace vt
