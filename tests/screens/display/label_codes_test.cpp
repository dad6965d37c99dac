// The label codes: the product picture's strip and its bound, word labels and tips by the context
// id, the id as the object's value, and constants handed to the formatter like any value.
#include "display_harness.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// A code added to the family has to be added here too, as nothing compares the table back against
// this list.
const std::int32_t kLabelCodes[] = {809, 859, 881, 882, 885, 886, 890, 891, 896, 951, 971, 983, 991, 1395, 1396, 2186};

class LabelCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterLabelCodes(Table());
        // The list lengths matter to the tests: id 2 is the last valid one in defnodes and id 3 in
        // defdept, so 4 is the first id past the end there.
        SetLocalizedList("defnodes", {"Land", "Air", "Sea"});
        SetLocalizedList("defdept", {"Army", "Air force", "Navy", "Missiles"});
        SetLocalizedList("productsl", {"grain", "timber"});
    }
    void TearDown() override {
        // The localized lists outlive the test, so they are emptied for the next one.
        for (const char* list : {"defnodes", "defdept", "productsl"}) SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    OutputRecord Show(std::int32_t code, std::int32_t id, std::int32_t type = kHapTypeString, std::uint32_t state = 0) {
        return RefreshNew({.type = type, .data = code, .udef = id, .state = state});
    }
};

TEST_F(LabelCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kLabelCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
}

TEST_F(LabelCodesTest, TheProductPictureShowsElevenProducts) {
    EXPECT_EQ(Show(809, 5, kHapTypeBitmap).frame, 5);
    // Ids 0 to 10 are valid. The last is the exception to "frame equals id": 10 is visible but
    // shows frame 0, while 11 is hidden.
    const OutputRecord ten = Show(809, 10, kHapTypeBitmap);
    EXPECT_TRUE(ten.visible);
    EXPECT_EQ(ten.frame, 0);
    for (std::int32_t id : {11, 12, -1}) EXPECT_FALSE(Show(809, id, kHapTypeBitmap).visible) << id;
}

TEST_F(LabelCodesTest, WordsAndTipsByTheContextId) {
    EXPECT_EQ(Show(891, 2).text, "Sea");
    EXPECT_EQ(Show(896, 3).text, "Missiles");
    EXPECT_EQ(Show(896, 4).text, "") << "past the list: empty";
    // One refresh of code 890 sets both the frame and the tip from the same id.
    const OutputRecord icon = Show(890, 1, kHapTypeBitmap);
    EXPECT_EQ(icon.frame, 1);
    EXPECT_EQ(icon.toolTip, "Air");
    EXPECT_EQ(Show(886, 1, kHapTypeBitmap).toolTip, "timber");
}

TEST_F(LabelCodesTest, ConstantsGoToTheFormatterAndStatesAreSet) {
    // The id 7 must not leak into the value. A written 0 also differs from no value, hence the
    // check of valueWritten.
    const OutputRecord intZero = Show(881, 7);
    EXPECT_TRUE(intZero.valueWritten);
    EXPECT_EQ(intZero.intValue, 0);
    const OutputRecord floatZero = Show(882, 7);
    EXPECT_TRUE(floatZero.valueWritten);
    EXPECT_EQ(floatZero.floatValue, 0.0f);
    // A float constant leaves the integer field unset, so the formatter gets one kind of value
    // only.
    EXPECT_EQ(floatZero.intValue, kDisplayNoInt);
    EXPECT_TRUE(Show(1395, 0).selected);
    // 0x40 is bit 6. The object starts with it and the selected state on, and code 1396 may clear
    // bit 6 only.
    const OutputRecord cleared = Show(1396, 0, kHapTypeString, 0x40 | ObState::OBS_SELECTED);
    EXPECT_FALSE(cleared.stateBit6);
    EXPECT_TRUE(cleared.selected) << "the other states stay";
    // The id as a value: a group of radio buttons selects its member of that id.
    HapObject* group = Add({.type = kBoxType, .data = 859, .udef = 42, .flags = ObFlag::OBF_GROUP});
    HapObject* other = Add({.type = kBoxType, .udef = 41, .flags = ObFlag::OBF_RADIO}, group);
    HapObject* member = Add({.type = kBoxType, .udef = 42, .flags = ObFlag::OBF_RADIO}, group);
    Refresh(group);
    EXPECT_TRUE(member->IsSelected());
    EXPECT_FALSE(other->IsSelected());
}

}  // namespace
}  // namespace vt::test
