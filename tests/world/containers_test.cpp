/*
 * Checks the intrusive lists, their iterator and the growing word array by building small
 * containers and comparing their contents after each operation. The list tests take nodes from the
 * record heap, read the order back through Items and check both link directions with
 * ExpectWellLinked. Such a test has to free what it linked before it ends, because the fixture
 * compares heap use before and after. The array tests run without that fixture and look at counts,
 * capacities and element values instead.
 */
#include "world/containers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "sim/game_command.h"

namespace vt {
namespace {

// Reads the order head to tail as item numbers, so a test can compare it with a literal vector.
// Keys are not part of the result.
template <class T>
std::vector<std::uint32_t> Items(const IntrusiveList<T>& list) {
    std::vector<std::uint32_t> items;
    for (const T* n : list) items.push_back(n->GetItem());
    return items;
}

// The links agree in both directions and with the count.
template <class T>
void ExpectWellLinked(const IntrusiveList<T>& list) {
    // Starting from null makes the head's Prev have to be null. After the walk it holds the last
    // node visited, so the Tail check also covers an empty list, where both are null.
    const T* before = nullptr;
    std::int32_t count = 0;
    for (const T* n = list.Head(); n; n = IntrusiveList<T>::Next(n)) {
        EXPECT_EQ(IntrusiveList<T>::Prev(n), before);
        before = n;
        ++count;
    }
    EXPECT_EQ(list.Tail(), before);
    EXPECT_EQ(list.Count(), count);
}

// The node comes back unlinked and belongs to the caller until a list takes it; it goes back to
// the heap through the list or through RecordFree.
SortItem* NewSortItem(std::uint32_t item, float key) {
    SortItem* node = NewRecord<SortItem>();
    node->item = item;
    node->key = key;
    return node;
}

// Every test starts and ends with the same record-heap use, so a node freed twice or not at all
// shows.
class ContainersTest : public ::testing::Test {
protected:
    // TearDown runs after the test body's local lists are gone, so a node left allocated by then
    // shows as a difference in bytes.
    void SetUp() override { heapAtStart_ = RecordHeapBytesInUse(); }
    void TearDown() override { EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_); }

    std::size_t heapAtStart_ = 0;
};

TEST_F(ContainersTest, CommandQueueOrdersByMinuteThenSequence) {
    struct Spec {
        std::uint32_t minute;
        std::uint32_t sequence;
    };
    // Added in this order, (5, 1) has to pass (5, 2), and (5, 0x80000001) passes only the
    // 0xFFFFFFF0 entry. Compared as signed numbers, 0xFFFFFFF0 would be -16 and would lead the
    // queue.
    const Spec specs[] = {{5, 2}, {5, 1}, {4, 9}, {0xFFFFFFF0u, 0}, {5, 0x80000001u}};
    IntrusiveList<CommandNode> queue;
    std::vector<CommandNode*> nodes;
    for (const Spec& s : specs) {
        GameCommand* command = NewRecord<GameCommand>();
        command->executeMinute = s.minute;
        command->sequence = s.sequence;
        CommandNode* node = NewRecord<CommandNode>();
        node->command = command;
        queue.InsertSortedFromTail(node);
        nodes.push_back(node);
    }
    std::vector<CommandNode*> order;
    for (CommandNode* n : queue) order.push_back(n);
    // C(4, 9), B(5, 1), A(5, 2); the unsigned keys put the high-bit ones last.
    EXPECT_EQ(order, (std::vector<CommandNode*>{nodes[2], nodes[1], nodes[0], nodes[4], nodes[3]}));
    ExpectWellLinked(queue);
    // Node and command are two separate records, so the heap check holds only if this frees both
    // for every entry.
    ClearCommandList(queue);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(ContainersTest, SortItemsKeepInsertionOrderForEqualKeysAndStopAtNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    IntrusiveList<SortItem> list;
    // Each insertion walks back from the tail past larger keys and stops at an equal one. Item 4
    // with key 1.0 passes 3 and 1 but stays behind item 2, which gives 2, 4, 1, 3.
    list.InsertSortedFromTail(NewSortItem(1, 2.0f));
    list.InsertSortedFromTail(NewSortItem(2, 1.0f));
    list.InsertSortedFromTail(NewSortItem(3, 2.0f));
    list.InsertSortedFromTail(NewSortItem(4, 1.0f));
    EXPECT_EQ(Items(list), (std::vector<std::uint32_t>{2, 4, 1, 3}));
    list.InsertSortedFromTail(NewSortItem(5, nan));
    EXPECT_EQ(Items(list), (std::vector<std::uint32_t>{2, 4, 1, 3, 5}));
    // No key is less than NaN, so the walk stops at it: later items land behind it.
    list.InsertSortedFromTail(NewSortItem(6, 0.5f));
    EXPECT_EQ(Items(list), (std::vector<std::uint32_t>{2, 4, 1, 3, 5, 6}));
    // The walk passes item 6, since -1.0 is less than 0.5, and then stops at the NaN of item 5.
    // The keys in front of the NaN are larger too but are not reached, so the list is no longer
    // sorted as a whole.
    list.InsertSortedFromTail(NewSortItem(7, -1.0f));
    EXPECT_EQ(Items(list), (std::vector<std::uint32_t>{2, 4, 1, 3, 5, 7, 6}));
    ExpectWellLinked(list);
    list.FreeAll();
}

TEST_F(ContainersTest, IteratorUnlinkSteppingBackSoNextContinues) {
    IntrusiveList<SortItem> list;
    for (std::uint32_t i = 1; i <= 4; ++i) list.PushBack(NewSortItem(i, 0.0f));
    IntrusiveList<SortItem>::Iterator it(list);

    SortItem* head = it.Next();
    ASSERT_EQ(head->item, 1u);
    // Unlink hands the node over still allocated, which is why it is freed by hand below. The
    // iterator steps back to the node before it; the head has none, so there is no current node
    // and the next step starts at the new head.
    EXPECT_EQ(it.Unlink(), head);
    EXPECT_EQ(it.Current(), nullptr);
    EXPECT_FALSE(head->next);
    EXPECT_FALSE(head->prev);
    EXPECT_EQ(it.NextItem(), 2u);  // the new head
    RecordFree(head, sizeof(SortItem));

    EXPECT_EQ(it.NextItem(), 3u);
    // Erase unlinks and also frees, so nodes 3 and 4 need no RecordFree. The current node becomes
    // 2, and the following step reaches 4 without skipping it.
    it.Erase();  // a middle node
    EXPECT_EQ(it.Current()->item, 2u);
    EXPECT_EQ(it.NextItem(), 4u);
    it.Erase();  // the tail
    EXPECT_EQ(Items(list), (std::vector<std::uint32_t>{2}));
    ExpectWellLinked(list);

    EXPECT_EQ(it.LastItem(), 2u);
    // The item forms answer 0 where the pointer forms answer null, so an item numbered 0 could not
    // be told from the end. These lists number their items from 1.
    EXPECT_EQ(it.NextItem(), 0u);  // past the end
    EXPECT_EQ(it.Unlink(), nullptr);  // nothing current: nothing happens
    EXPECT_EQ(it.PrevItem(), 2u);  // back from none gives the tail
    list.FreeAll();
}

TEST_F(ContainersTest, IteratorOnEmptyListYieldsNothing) {
    IntrusiveList<SortItem> list;
    IntrusiveList<SortItem>::Iterator it(list);
    // With no node to stand on, the item forms give 0 and the pointer forms give null, in
    // whichever direction the iterator is asked to move.
    EXPECT_EQ(it.FirstItem(), 0u);
    EXPECT_EQ(it.Current(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Prev(), nullptr);
    EXPECT_EQ(it.LastItem(), 0u);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ContainersTest, FindAndRemoveItem) {
    IntrusiveList<SortItem> list;
    for (std::uint32_t item : {10u, 20u, 30u, 20u, 40u}) list.PushBack(NewSortItem(item, float(item)));
    EXPECT_EQ(list.FindItem(20), IntrusiveList<SortItem>::Next(list.Head()));  // the first of two
    EXPECT_EQ(list.FindItem(99), nullptr);

    // An item that is not in the list leaves it as it was. A match is removed once per call and
    // freed: removing 20 from 10, 20, 30, 20, 40 leaves 10, 30, 20, 40.
    list.RemoveItem(99);
    EXPECT_EQ(list.Count(), 5);
    list.RemoveItem(20);
    list.RemoveItem(10);  // the head
    list.RemoveItem(40);  // the tail
    EXPECT_EQ(Items(list), (std::vector<std::uint32_t>{30, 20}));
    ExpectWellLinked(list);
    list.RemoveItem(30);
    list.RemoveItem(20);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ContainersTest, CopySortItemsReplacesTheListInSourceOrder) {
    IntrusiveList<SortItem> source;
    source.PushBack(NewSortItem(7, 3.0f));
    source.PushBack(NewSortItem(8, 1.0f));
    IntrusiveList<SortItem> copy;
    // This node must be freed by the copy that replaces it, or the heap check fails.
    copy.PushBack(NewSortItem(99, 0.0f));
    copy.CopySortItems(source);
    ASSERT_EQ(Items(copy), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(copy.Tail()->key, 1.0f);
    // The copy has nodes of its own, so both lists are freed below. The keys 3.0 and 1.0 fall,
    // which shows that the source order is kept and no sorting takes place.
    EXPECT_NE(copy.Head(), source.Head());
    ExpectWellLinked(copy);
    copy.FreeAll();
    source.FreeAll();
}

// An element that owns a further block, as units and news items do.
struct OwningNode : ListNode {
    StrRef text;
    ~OwningNode() { StrFree(text); }
};

TEST_F(ContainersTest, DeleteAllRunsEachElementsDestructor) {
    IntrusiveList<OwningNode> list;
    for (const char* text : {"one", "two", "three"}) {
        OwningNode* node = NewRecord<OwningNode>();
        node->text = StrDup(text);
        list.PushBack(node);
    }
    // The texts are released only in ~OwningNode, so the destructor has to run before the node's
    // own memory is given back.
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PtrArrayTest, GrowsByDoublingFrom64) {
    PtrArray array;
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(PtrArray::Iterator(array).First(), nullptr);
    for (std::uint32_t i = 0; i < 257; ++i) {
        EXPECT_EQ(array.Push(i + 100), i + 100);
        // An array without elements has capacity 0, and the first push makes it 64. After that it
        // doubles when a push finds it full: the 65th push (i = 64) gives 128, the 129th 256 and
        // the 257th 512.
        const std::int32_t expected = i < 64 ? 64 : i < 128 ? 128 : i < 256 ? 256 : 512;
        ASSERT_EQ(array.Capacity(), expected) << "after push " << i + 1;
    }
    for (std::int32_t i = 0; i < array.Count(); ++i) ASSERT_EQ(array.At(i), std::uint32_t(i) + 100);
    array.Clear();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 512);  // kept for reuse
}

TEST(PtrArrayTest, FindAndRemove) {
    PtrArray array;
    // Find answers with a position counted from 1, so that 0 can mean not found, while At and
    // RemoveAt count from 0. Find(5) == 1 therefore names At(0).
    EXPECT_EQ(array.Find(5), 0);
    for (std::uint32_t v : {5u, 6u, 7u, 6u}) array.Push(v);
    EXPECT_EQ(array.Find(5), 1);
    EXPECT_EQ(array.Find(6), 2);
    EXPECT_EQ(array.Find(9), 0);

    array.Remove(9);
    // Count() is one past the last index. Like -1 and the missing value 9, it changes nothing.
    array.RemoveAt(array.Count());
    array.RemoveAt(-1);
    ASSERT_EQ(array.Count(), 4);

    // Later elements move down one place and keep their order: 5, 6, 7, 6 becomes 5, 7, 6.
    array.Remove(6);  // only the first
    ASSERT_EQ(array.Count(), 3);
    EXPECT_EQ(array.At(0), 5u);
    EXPECT_EQ(array.At(1), 7u);
    EXPECT_EQ(array.At(2), 6u);
    array.RemoveAt(0);
    EXPECT_EQ(array.At(0), 7u);
    EXPECT_EQ(array.At(1), 6u);

    PtrArray::Iterator it(array);
    ASSERT_NE(it.First(), nullptr);
    // Calling First again starts over, so Next gives the second element here.
    EXPECT_EQ(*it.First(), 7u);
    EXPECT_EQ(*it.Next(), 6u);
    EXPECT_EQ(it.Next(), nullptr);
}

TEST(PtrArrayTest, PopAndBackOfEmptyAndFilledArrays) {
    PtrArray array;
    // An empty array answers 0 without letting the count go below zero. A stored 0 looks the same,
    // so a caller that needs the difference has to ask Count.
    EXPECT_EQ(array.Pop(), 0u);
    EXPECT_EQ(array.Back(), 0u);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Data(), nullptr);
    array.Push(7);
    array.Push(9);
    EXPECT_EQ(array.Back(), 9u);
    EXPECT_EQ(array.Count(), 2) << "Back leaves the word in place";
    EXPECT_EQ(static_cast<const std::uint32_t*>(array.Data())[0], 7u);
    EXPECT_EQ(array.Pop(), 9u);
    EXPECT_EQ(array.Back(), 7u);
    EXPECT_EQ(array.Pop(), 7u);
    EXPECT_EQ(array.Pop(), 0u);
    EXPECT_EQ(array.Count(), 0);
}

TEST(PtrArrayTest, TwentyFourByteElementsGrowAndMoveWhole) {
    struct Element {
        std::uint32_t words[6];
    };
    PtrArray array(sizeof(Element));
    // Seventy elements pass the first capacity of 64 once. The words i * 10 + w differ within an
    // element and between neighbours, so a partly moved element would show.
    for (std::uint32_t i = 0; i < 70; ++i) {
        Element e;
        for (std::uint32_t w = 0; w < 6; ++w) e.words[w] = i * 10 + w;
        array.PushElement(&e);
    }
    EXPECT_EQ(array.Capacity(), 128);
    array.RemoveAt(0);
    ASSERT_EQ(array.Count(), 69);
    for (std::int32_t i = 0; i < array.Count(); ++i) {
        Element e;
        std::memcpy(&e, array.ElementAt(i), sizeof e);
        for (std::uint32_t w = 0; w < 6; ++w) ASSERT_EQ(e.words[w], std::uint32_t(i + 1) * 10 + w);
    }
    // Find compares the first word of each element. 250 was written as element 25 and moved to
    // index 24 when the first was removed, which is position 25 counted from 1.
    EXPECT_EQ(array.Find(250), 25);  // first word of the 25th element
    // Release gives up the storage as well, where Clear keeps the capacity.
    array.Release();
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Count(), 0);
}

}  // namespace
}  // namespace vt
