// Handlers of the GUI's own sections: screen layouts and their objects, the style and bitmap
// tables and the bitmap fonts. The tables belong to the GUI, which hands them over at start-up.
#include <new>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "world/record_handlers_internal.h"

namespace vt::handlers {

namespace {

constexpr std::int32_t kLastObjectType = kHapObjectTypeCount - 1;
constexpr std::int32_t kLastFontSlot = kFontSlotCount - 1;

// A new screen joins the head of the layout registry. Its layout fields are a block of its own.
std::int32_t BeginScreen(SectionFile& file) {
    const GuiRecordTables* tables = GuiTables();
    if (!tables || !tables->layoutRegistry) return kReject;
    HapScreen* screen = CurrentRecordServices().CreateHapScreen();
    if (!screen) {
        file.record = nullptr;  // nothing is read, and the section goes on
        return kAccept;
    }
    screen->nextScreen = *tables->layoutRegistry;
    *tables->layoutRegistry = screen;
    return Fill(file, &screen->LayoutFields());
}

void EndScreen(SectionFile& file) {
    auto& screen = static_cast<HapScreen&>(*static_cast<HapScreenFields*>(file.record));
    CurrentRecordServices().ResolveDefaultParent(screen);
}

// The section's number is the object's type.
std::int32_t BeginObject(SectionFile& file) {
    if (!InRange(file.recordNumber, 0, kLastObjectType)) return kReject;
    HapObject* object = CurrentRecordServices().CreateHapObject(file.recordNumber);
    if (!object) return kReject;
    return Fill(file, &object->LayoutFields());
}

void EndObject(SectionFile& file) {
    auto& object = static_cast<HapObject&>(*static_cast<HapObjectFields*>(file.record));
    CurrentRecordServices().ResolveLinks(object);
}

template <class Row>
std::int32_t BeginRowInOrder(SectionFile& file, Row* rows, std::int32_t count) {
    const std::int32_t index = file.recordIndex;
    if (!rows || !InRange(index, 0, count - 1)) return kReject;
    file.recordIndex = index + 1;
    return Fill(file, &rows[index]);
}

std::int32_t BeginStyle(SectionFile& file) {
    const GuiRecordTables* tables = GuiTables();
    return BeginRowInOrder(file, tables ? tables->styles : nullptr, kObStyleCount);
}

std::int32_t BeginBitmap(SectionFile& file) {
    const GuiRecordTables* tables = GuiTables();
    return BeginRowInOrder(file, tables ? tables->bitmaps : nullptr, kBitmapRecordCount);
}

// The font slot the section's number names, or null.
Font** FontSlot(const SectionFile& file) {
    const GuiRecordTables* tables = GuiTables();
    if (!tables || !tables->fontSlots || !InRange(file.recordNumber, 0, kLastFontSlot)) return nullptr;
    return &tables->fontSlots[file.recordNumber];
}

std::int32_t BeginFont(SectionFile& file) {
    Font** slot = FontSlot(file);
    if (!slot) return kReject;
    if (!*slot) *slot = new (std::nothrow) Font;  // scale 1.0
    return Fill(file, *slot);
}

std::int32_t BeginGlyph(SectionFile& file) {
    Font** slot = FontSlot(file);
    if (!slot || !*slot) return kReject;
    return BeginRowInOrder(file, (*slot)->glyphs, kFontGlyphCount);
}

void EndGlyphs(SectionFile& file) {
    Font** slot = FontSlot(file);
    if (slot && *slot) CurrentRecordServices().NormalizeGlyphRects(**slot);
}

}  // namespace

void RegisterGuiHandlers() {
    SetRecordHandler(kSectionHaps, Handler(BeginScreen, EndScreen));
    SetRecordHandler(kSectionHapob, Handler(BeginObject, EndObject));
    SetRecordHandler(kSectionObstyles, Handler(BeginStyle, [](SectionFile& file) {
                         CurrentRecordServices().ResolveFont(*static_cast<ObStyle*>(file.record));
                     }));
    SetRecordHandler(kSectionBitmaps, Handler(BeginBitmap));
    SetRecordHandler(kSectionFonts, Handler(BeginFont, [](SectionFile& file) {
                         CurrentRecordServices().LoadFontTexture(*static_cast<Font*>(file.record));
                     }));
    SetRecordHandler(kSectionFontwidth, Handler(BeginGlyph, NoStep{}, EndGlyphs));
}

}  // namespace vt::handlers
