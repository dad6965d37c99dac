// The one frame of every list filler of the panels: the selection saved, the rows cleared with the
// scroll position kept, the group counters zeroed, the records sorted into one bucket per group
// and counted, a header row per group and the rows of the one open group added, the list laid out
// with its selection and scroll position restored, and the sort items freed.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "screens/interface_state.h"
#include "world/containers.h"
#include "world/text_sort_item.h"

namespace vt {

class HapObject;
class HapScreen;
class OBLISTBOX;
struct Region;

// The per-group buckets of sort items and the group counters of a list fill: what the panel lists
// and the lobby's region list share. A bucket is in ascending key order, equal keys in the order
// they came; a filler that wants the largest first gives negated keys. A bucket holds one kind of
// item only: float keys, 64-bit keys or texts. Every item is freed with the buckets.
class GroupBuckets {
public:
    static constexpr int kGroups = InterfaceState::kPanelGroups;

    // Zeroes the first `countersToZero` (0, 16 or 32) of the counters.
    GroupBuckets(std::uint32_t (&counts)[kGroups], int countersToZero);
    ~GroupBuckets();
    GroupBuckets(const GroupBuckets&) = delete;
    GroupBuckets& operator=(const GroupBuckets&) = delete;

    // Group numbers are below kGroups; callers leave out records of other groups.
    void Count(int group) { ++counts_[group]; }
    // For the groups whose header shows a total kept elsewhere rather than a count of records.
    void SetCount(int group, std::uint32_t value) { counts_[group] = value; }
    std::uint32_t CountOf(int group) const { return counts_[group]; }
    void Insert(int group, float key, std::uint32_t item);
    // The text is copied: names come from caches that the next read of the same record replaces.
    void InsertText(int group, const char* text, std::uint32_t item);
    // A 64-bit key, for orders a float cannot hold exactly: a map position as column x 65,536 +
    // row passes 2^24 on a wide map, where neighbouring keys would round together. Kept in a
    // vector sorted once, stably, before the group is first visited, so a bucket of thousands of
    // units costs n log n rather than a walk from the tail per insert.
    void InsertWide(int group, std::int64_t key, std::uint32_t item);
    bool IsEmpty(int group) const {
        return numbers_[group].IsEmpty() && texts_[group].IsEmpty() && wide_[group].empty();
    }

    // Visits the items of the group in bucket order.
    template <class Visit>
    void ForEach(int group, Visit visit) const {
        for (const SortItem* n = numbers_[group].Head(); n; n = IntrusiveList<SortItem>::Next(n)) visit(n->item);
        for (const TextSortItem* t = texts_[group].Head(); t; t = IntrusiveList<TextSortItem>::Next(t))
            visit(t->value);
        SortWide(group);
        for (const auto& [key, item] : wide_[group]) visit(item);
    }

private:
    std::uint32_t (&counts_)[kGroups];
    IntrusiveList<SortItem> numbers_[kGroups] = {};
    IntrusiveList<TextSortItem> texts_[kGroups] = {};
    std::deque<std::string> keys_;  // the copied texts, whose places stay put as it grows
    // The 64-bit keyed items in the order they came until SortWide puts them in key order.
    mutable std::vector<std::pair<std::int64_t, std::uint32_t>> wide_[kGroups];
    mutable std::uint32_t wideSorted_ = 0;  // bit g: group g's wide items are in key order
    void SortWide(int group) const;
};

// Whether group `group` of a grouped list is the open one: its header's row index (group + 1) is
// the list's first sort column and that column's flag is set.
bool IsPanelGroupOpen(const OBLISTBOX& list, int group);

// The region whose department panels are shown (`InterfaceState::contextRegionSlot`), or null for
// a negative slot, one beyond the table or an empty one: the lists that depend on that region then
// list none of its records.
Region* PanelViewedRegion();

// A header row of the list's header layout, expanded on demand: id `group`, row index group + 1
// (a sort row: it is not selectable and a click opens or closes the group). Null without a layout.
HapObject* AddPanelHeaderRow(OBLISTBOX& list, HapScreen* header, int group);

// One fill of a panel list box. The constructor runs the first three steps (selection saved, rows
// cleared keeping the scroll position, counters of the panel being refreshed zeroed); the filler
// scans with Add / AddText (counted always, bucketed when the list is not grouped or the group is
// open); AddGroupRows / AddRows add the rows; Finish lays out and restores the selection; the
// destructor frees the sort items.
class PanelListFill {
public:
    PanelListFill(OBLISTBOX& list, int countersToZero, bool grouped);

    OBLISTBOX& list() { return list_; }
    GroupBuckets& buckets() { return buckets_; }
    bool grouped() const { return grouped_; }
    bool IsOpen(int group) const { return IsPanelGroupOpen(list_, group); }
    // Not grouped, or the group is open: its records go into its bucket.
    bool Wants(int group) const { return !grouped_ || IsOpen(group); }

    // Counts the record in its group and, when wanted, inserts it.
    void Add(int group, float key, std::uint32_t item);
    void AddText(int group, const char* text, std::uint32_t item);
    void AddWide(int group, std::int64_t key, std::uint32_t item);

    // A layout row of `layout` with the id, expanded at once or on demand; null without a layout.
    HapObject* AddRow(HapScreen* layout, std::int32_t id, bool expandNow);
    // One row per item of the group's bucket, in bucket order; nothing without a layout.
    void AddBucketRows(int group, HapScreen* layout, bool expandNow);
    // The usual group pass: for each group below `groups`, its header (grouped lists with a header
    // layout) and, when not grouped or open, its item rows.
    void AddGroupRows(int groups, HapScreen* header, HapScreen* layout, bool expandNow);
    // A text row that stands for no record: id -1, value 0, laid out at once, not selectable (the
    // empty-list texts and the lines above a list's records). The row keeps its own copy.
    void AddPlaceholderRow(const char* text);

    // Lays out, selects again the row whose id, value and row index equal the saved ones (else
    // none, the owner told) and puts the scroll position back.
    void Finish();
    // Lays out and puts the scroll position back, leaving the rows as the filler selected them
    // (lists that come back without the saved selection).
    void FinishWithoutSelection();

private:
    OBLISTBOX& list_;
    bool grouped_;
    GroupBuckets buckets_;
};

}  // namespace vt
