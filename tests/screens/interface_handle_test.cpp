// The interface's handle table: words for units, hexes and other objects, resolved at every use.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "regions/news.h"
#include "support/finish_load_support.h"
#include "units/interface_handle.h"
#include "units/unit_handle.h"

namespace vt {
namespace {

class InterfaceHandleTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(10, 5);
    }
};

// What every word must keep clear of: plain numbers, group rows, the marker words.
void ExpectHandleWord(std::uint32_t word) {
    EXPECT_GT(word, 0xFFFFu);
    EXPECT_NE(word, 0xFFFFFFFFu);
    EXPECT_NE(word, kInterfaceKeepWord);
    EXPECT_LT(word, 0x7F000000u);
}

TEST_F(InterfaceHandleTest, UnitWordResolvesUntilTheUnitIsPurged) {
    Unit* unit = NewRecord<Unit>();
    const std::uint32_t word = UnitInterfaceWord(unit);
    ExpectHandleWord(word);
    EXPECT_EQ(UnitInterfaceWord(unit->Handle()), word);  // one word per unit
    EXPECT_EQ(ResolveUnitWord(word), unit);

    // Destroyed but still kept: the rules read such units.
    unit->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(ResolveUnitWord(word), unit);

    DeleteRecord(unit);
    EXPECT_EQ(ResolveUnitWord(word), nullptr);
    // A unit made in its place gets a word of its own; the old word stays none.
    Unit* next = NewRecord<Unit>();
    EXPECT_NE(UnitInterfaceWord(next), word);
    EXPECT_EQ(ResolveUnitWord(word), nullptr);
    EXPECT_EQ(ResolveUnitWord(UnitInterfaceWord(next)), next);
    DeleteRecord(next);
}

TEST_F(InterfaceHandleTest, FirstUnitOfAGameIsNoPlainNumberNorGroupRow) {
    const std::uint32_t word = UnitInterfaceWord(UnitHandle::FromValue(1));
    ExpectHandleWord(word);
    EXPECT_EQ(UnitInterfaceWord(UnitHandle::None()), 0u);
    EXPECT_EQ(UnitInterfaceWord(static_cast<const Unit*>(nullptr)), 0u);
    // The raw handle value is a plain number to the table.
    EXPECT_EQ(ResolveUnitWord(1), nullptr);
}

TEST_F(InterfaceHandleTest, HexWordIsTheHexIndex) {
    const std::uint32_t word = HexInterfaceWord(3, 2);
    ExpectHandleWord(word);
    EXPECT_EQ(word & kInterfaceHandleIndexMask, 2u * 10u + 3u);
    EXPECT_EQ(ResolveHexWord(word), &HexAtXY(3, 2));
    EXPECT_EQ(HexInterfaceWord(&HexAtXY(3, 2)), word);
    EXPECT_EQ(HexInterfaceWord(10, 0), 0u);  // off the map
    EXPECT_EQ(HexInterfaceWord(-1, 2), 0u);
    // An index past the map resolves to none.
    EXPECT_EQ(ResolveHexWord((word & ~kInterfaceHandleIndexMask) | 50u), nullptr);
}

TEST_F(InterfaceHandleTest, WordOfTheWrongKindResolvesToNone) {
    Unit* unit = NewRecord<Unit>();
    int screenStandIn = 0;  // the table keys objects by address alone
    const void* screen = &screenStandIn;
    const std::uint32_t unitWord = UnitInterfaceWord(unit);
    const std::uint32_t hexWord = HexInterfaceWord(1, 1);
    const std::uint32_t screenWord = InterfaceObjectWord(InterfaceHandleKind::kHapScreen, screen);
    ExpectHandleWord(screenWord);

    EXPECT_EQ(ResolveHexWord(unitWord), nullptr);
    EXPECT_EQ(ResolveUnitWord(hexWord), nullptr);
    EXPECT_EQ(ResolveUnitWord(screenWord), nullptr);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, screenWord), nullptr);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapScreen, unitWord), nullptr);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kUnit, unitWord), nullptr);
    for (const std::uint32_t plain : {0u, 1u, 255u, 256u, 0xFFFFu, 0xFFFFFFFFu, kInterfaceKeepWord}) {
        EXPECT_EQ(ResolveUnitWord(plain), nullptr) << plain;
        EXPECT_EQ(ResolveHexWord(plain), nullptr) << plain;
        EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapScreen, plain), nullptr) << plain;
    }
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapScreen, screenWord), screen);
    ForgetInterfaceObject(InterfaceHandleKind::kHapScreen, screen);
    DeleteRecord(unit);
}

TEST_F(InterfaceHandleTest, ForgottenObjectStaysNoneEvenWhenItsAddressReturns) {
    int object = 0;
    const std::uint32_t word = InterfaceObjectWord(InterfaceHandleKind::kNewsItem, &object);
    EXPECT_EQ(InterfaceObjectWord(InterfaceHandleKind::kNewsItem, &object), word);
    ForgetInterfaceObject(InterfaceHandleKind::kNewsItem, &object);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, word), nullptr);
    const std::uint32_t again = InterfaceObjectWord(InterfaceHandleKind::kNewsItem, &object);
    EXPECT_NE(again, word);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, word), nullptr);
    EXPECT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, again), &object);
    ForgetInterfaceObject(InterfaceHandleKind::kNewsItem, &object);
}

// The simulation thread frees news items while the window thread makes and resolves words: a
// freed item's word names nothing, and the table stays whole under both threads.
TEST_F(InterfaceHandleTest, NewsItemsFreedOnAnotherThreadLeaveNoWordBehind) {
    constexpr int kItems = 3000;
    std::vector<NewsItem*> items(kItems);
    std::vector<std::uint32_t> words(kItems);
    for (int i = 0; i < kItems; ++i) {
        items[i] = NewRecord<NewsItem>();
        words[i] = InterfaceObjectWord(InterfaceHandleKind::kNewsItem, items[i]);
    }
    std::atomic<bool> done{false};
    std::thread simulation([&] {
        for (NewsItem* item : items) NewsItem::Destroy(item);
        done.store(true);
    });
    // Meanwhile the window thread keeps the table busy: words of other objects come and go, and
    // the news words are read; a word read while its item lives names that item.
    std::vector<int> others(kItems);
    for (int round = 0; !done.load() || round < 2; ++round) {
        for (int i = 0; i < kItems; ++i) {
            InterfaceObjectWord(InterfaceHandleKind::kText, &others[i]);
            const void* named = ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, words[i]);
            if (named) ASSERT_EQ(named, items[i]);
        }
        for (int& other : others) ForgetInterfaceObject(InterfaceHandleKind::kText, &other);
    }
    simulation.join();
    for (std::uint32_t word : words) ASSERT_EQ(ResolveInterfaceObjectWord(InterfaceHandleKind::kNewsItem, word), nullptr);
    // A record given the place of a freed item gets a word of its own.
    NewsItem* next = NewRecord<NewsItem>();
    for (std::uint32_t word : words) ASSERT_NE(InterfaceObjectWord(InterfaceHandleKind::kNewsItem, next), word);
    NewsItem::Destroy(next);
}

}  // namespace
}  // namespace vt
