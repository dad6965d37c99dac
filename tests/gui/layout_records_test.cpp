// The records layout, style and font files fill: objects, screens and fonts own the strings of
// their layout blocks, which start zero-filled.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "world/record_heap.h"

namespace vt {
namespace {

bool AllZero(const void* block, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i]) return false;
    return true;
}

TEST(LayoutRecords, NewObjectsAndScreensStartZeroFilled) {
    // Dirty memory first, so that a field left uninitialised would show.
    alignas(HapObject) unsigned char place[sizeof(HapObject)];
    std::memset(place, 0xCD, sizeof place);
    auto* object = new (place) HapObject(19);
    // The constructor's two defaults: the style of the type, and dirty.
    EXPECT_EQ(object->obStyle, 19);
    EXPECT_EQ(object->obState, ObState::OBS_DIRTY);
    object->obStyle = 0;
    object->obState = 0;
    EXPECT_TRUE(AllZero(&object->LayoutFields(), sizeof(HapObjectFields)));
    EXPECT_EQ(object->Type(), 19);
    object->~HapObject();

    alignas(HapScreen) unsigned char screenPlace[sizeof(HapScreen)];
    std::memset(screenPlace, 0xCD, sizeof screenPlace);
    auto* screen = new (screenPlace) HapScreen();
    EXPECT_TRUE(AllZero(&screen->LayoutFields(), sizeof(HapScreenFields)));
    screen->~HapScreen();
}

TEST(LayoutRecords, ObjectsScreensAndFontsFreeTheirStrings) {
    const std::size_t before = RecordHeapBytesInUse();
    {
        HapObject object(17);
        for (StrRef* s : {&object.obName, &object.ToolTip, &object.ownerName, &object.obUdefxp, &object.text.teText,
                          &object.text.teTmplt, &object.listBox.headerhap})
            StrSet(*s, "text");
        HapScreen screen;
        StrSet(screen.hapname, "MAIN");
        StrSet(screen.buildnotes, "notes");
        Font font;
        EXPECT_EQ(font.fonttexscale, 1.0f) << "a new font draws at scale 1";
        StrSet(font.fontimage, "FONT0");
    }
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

}  // namespace
}  // namespace vt
