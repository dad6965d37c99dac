// The records the text and interface sections fill: the word lists reach the localized text store,
// and the interface tables own their texts and pairs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "world/interface_tables.h"
#include "world/localized_text.h"
#include "world/localized_word_lists.h"
#include "world/record_heap.h"

namespace vt {
namespace {

// Compares keys by their text and returns a reference into LocalizedLists(). An unknown key
// records a failure without stopping the test, so the first list is returned to keep the reference
// valid; this needs at least one list to exist.
const WordList& ListNamed(const char* key) {
    for (const WordList& list : LocalizedLists())
        if (std::string(list.key) == key) return list;
    ADD_FAILURE() << "no list " << key;
    return LocalizedLists().front();
}

TEST(LocalizedWordLists, PublishingReplacesWholeListsAndKeepsMissingWordsMissing) {
    auto texts = std::make_unique<LocalizedTexts>();
    StrRef* months = texts->List(ListNamed("monthsinyearsh"));
    StrSet(months[0], "Jan");
    StrSet(months[2], "Mar");
    // Both stored lists hold words before publishing, so the missing answers below can only come
    // from the replacement. The record sets months 0 and 2 only, and month 1 must stay a gap
    // without ending the list.
    SetLocalizedList("defcons", {"stale", "words"});  // a list the record leaves empty
    SetLocalizedList("monthsinyearsh", {"a", "b", "c", "d"});

    PublishLocalizedTexts(*texts);
    EXPECT_STREQ(LocalizedText("monthsinyearsh", 0), "Jan");
    EXPECT_EQ(LocalizedText("monthsinyearsh", 1), nullptr) << "a null word stays missing";
    EXPECT_STREQ(LocalizedText("monthsinyearsh", 2), "Mar");
    EXPECT_EQ(LocalizedText("monthsinyearsh", 3), nullptr) << "the old list is replaced, not kept";
    EXPECT_EQ(LocalizedText("defcons", 0), nullptr);

    texts->ReleaseStrings();
    EXPECT_FALSE(months[0]);
    // The word store outlives the record, so it is emptied here to keep these words out of later
    // tests.
    ClearLocalizedLists();
}

TEST(InterfaceTablesRecord, ClearFreesEveryTextAndPair) {
    // Measured before the first text is set and compared again while `tables` is still alive, so
    // the bytes must have been given back by Clear and not by the destructor.
    const std::size_t before = RecordHeapBytesInUse();
    auto tables = std::make_unique<InterfaceTables>();
    // High indexes in each table, so a Clear that stopped short would leave bytes in use.
    StrSet(tables->hotkeys[2][4][255].text, "POP_MENU");
    StrSet(tables->menuMap[255].name, "ROW");
    StrSet(tables->tipsOfDay[511].texts[1], "tip");
    StrSet(tables->campaigns[15].texts[15], "last");
    TextPair* pair = tables->AddGuiTranslation();
    StrSet(pair->first, "Options");
    StrSet(pair->second, "Settings");
    tables->AddFileText();
    EXPECT_TRUE(tables->guiTranslationsLoaded);
    EXPECT_EQ(InterfaceTables::PairAt(tables->guiTranslations, 0), pair);
    EXPECT_EQ(InterfaceTables::PairAt(tables->guiTranslations, 1), nullptr);
    EXPECT_EQ(InterfaceTables::PairAt(tables->fileTexts, -1), nullptr);

    tables->Clear();
    EXPECT_FALSE(tables->guiTranslationsLoaded);
    EXPECT_EQ(tables->guiTranslations.Count(), 0);
    EXPECT_FALSE(tables->hotkeys[2][4][255].text);
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

}  // namespace
}  // namespace vt
