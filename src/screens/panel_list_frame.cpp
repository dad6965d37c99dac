/*
 * Provides the shared steps by which panel lists are filled, and fills the theatre list as a plain
 * use of them. Constructing a PanelListFill saves the list's selection, clears its rows and ties
 * the buckets to the interface's current group counters. The caller then scans its records, which
 * are counted and sorted into buckets, turns the buckets into rows and ends with one of the two
 * finishing methods. The counters belong to the interface and outlive the fill, while the sort
 * items go with it.
 */
#include "screens/panel_list_frame.h"

#include <algorithm>

#include "gui/list_box.h"
#include "gui/scroller.h"
#include "regions/region.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

// The counters are held by reference, so counting writes straight into the caller's array; the
// clamp keeps the zeroing inside it.
GroupBuckets::GroupBuckets(std::uint32_t (&counts)[kGroups], int countersToZero) : counts_(counts) {
    std::fill(counts_, counts_ + std::clamp(countersToZero, 0, kGroups), 0u);
}

// Text nodes point into keys_, which is still alive here because members are destroyed after this
// body has run. The wide vectors release themselves.
GroupBuckets::~GroupBuckets() {
    for (int g = 0; g < kGroups; ++g) {
        numbers_[g].FreeAll();
        texts_[g].FreeAll();
    }
}

void GroupBuckets::Insert(int group, float key, std::uint32_t item) {
    SortItem* node = NewRecord<SortItem>();
    node->item = item;
    node->key = key;
    numbers_[group].InsertSortedFromTail(node);
}

void GroupBuckets::InsertText(int group, const char* text, std::uint32_t item) {
    // The node keeps a bare pointer to the copy. A deque leaves its elements in place when it
    // grows at the end; a vector would move them and leave dangling pointers, above all for short
    // strings stored inside the object.
    keys_.emplace_back(text ? text : "");
    texts_[group].InsertSortedFromTail(NewRecord<TextSortItem>(item, keys_.back().c_str()));
}

void GroupBuckets::InsertWide(int group, std::int64_t key, std::uint32_t item) {
    wide_[group].emplace_back(key, item);
    // Clears the group's sorted bit, so an insert after a visit causes a new sort at the next one.
    wideSorted_ &= ~(1u << group);
}

void GroupBuckets::SortWide(int group) const {
    if (wideSorted_ & (1u << group)) return;
    // Stable, so that items with equal keys stay in the order they came, as in the linked buckets.
    std::stable_sort(wide_[group].begin(), wide_[group].end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    wideSorted_ |= 1u << group;
}

bool IsPanelGroupOpen(const OBLISTBOX& list, int group) {
    // Group 2 is open when the first sort column is 3 and bit 0 of its flag is set; a column of 0
    // matches no group.
    return (list.sortFlags[0] & 1) && list.sortColumn[0] == group + 1;
}

Region* PanelViewedRegion() {
    Region* region = TheWorld().RegionAtSlot(TheInterface().contextRegionSlot);
    return region && region->regionType != kRegionEmpty ? region : nullptr;
}

HapObject* AddPanelHeaderRow(OBLISTBOX& list, HapScreen* header, int group) {
    HapObject* row = list.AddLayoutRow(0, 0, header, group, false, false, false);
    // This number is what IsPanelGroupOpen compares with the sort column, so the two offsets of
    // one must change together.
    if (row) row->obSysuse = std::int16_t(group + 1);
    return row;
}

namespace {

using GroupCounts = std::uint32_t[GroupBuckets::kGroups];

// The first two steps of a fill; the counters of the panel being refreshed for the third.
GroupCounts& SaveSelectionAndClear(OBLISTBOX& list) {
    // Must precede Clear, which removes the rows the selection is read from.
    list.SaveSelection();
    list.Clear(true);
    return TheInterface().CurrentGroupCounts();
}

}  // namespace

PanelListFill::PanelListFill(OBLISTBOX& list, int countersToZero, bool grouped)
    : list_(list), grouped_(grouped), buckets_(SaveSelectionAndClear(list), countersToZero) {}

void PanelListFill::Add(int group, float key, std::uint32_t item) {
    // Counted before the test, so a closed group still has its total although its bucket stays
    // empty.
    buckets_.Count(group);
    if (Wants(group)) buckets_.Insert(group, key, item);
}

void PanelListFill::AddText(int group, const char* text, std::uint32_t item) {
    buckets_.Count(group);
    if (Wants(group)) buckets_.InsertText(group, text, item);
}

void PanelListFill::AddWide(int group, std::int64_t key, std::uint32_t item) {
    buckets_.Count(group);
    if (Wants(group)) buckets_.InsertWide(group, key, item);
}

HapObject* PanelListFill::AddRow(HapScreen* layout, std::int32_t id, bool expandNow) {
    return list_.AddLayoutRow(0, 0, layout, id, false, false, expandNow);
}

void PanelListFill::AddBucketRows(int group, HapScreen* layout, bool expandNow) {
    if (!layout) return;
    buckets_.ForEach(group, [&](std::uint32_t item) { AddRow(layout, std::int32_t(item), expandNow); });
}

void PanelListFill::AddGroupRows(int groups, HapScreen* header, HapScreen* layout, bool expandNow) {
    for (int g = 0; g < groups; ++g) {
        // Added even for a group with no records, unlike the offer list, which leaves such headers
        // out.
        if (grouped_) AddPanelHeaderRow(list_, header, g);
        if (Wants(g)) AddBucketRows(g, layout, expandNow);
    }
}

void PanelListFill::AddPlaceholderRow(const char* text) {
    list_.AddTextRow(text, -1, 0, 0, false, true, false, nullptr);
}

void PanelListFill::Finish() { list_.RestoreSelection(false); }

void PanelListFill::FinishWithoutSelection() {
    list_.Layout();
    if (list_.scroller) list_.scroller->SetFloat(list_.savedScroll, 1);
}

// ---- The theatre list ----

void InterfaceState::FillTheatreList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, 16, false);
    const World& world = TheWorld();
    for (int t = 0; t < kTheatreCount; ++t) {
        const Theatre& theatre = world.theatres[t];
        if (StrEmpty(theatre.name)) continue;
        // Negated so the highest value comes first: values 5 and 9 give keys -5 and -9, and 9
        // leads. The row id is the theatre's table index.
        fill.Add(0, -float(theatre.orderingValue), std::uint32_t(t));
    }
    fill.AddBucketRows(0, list->rowScreen, true);
    fill.Finish();
}

}  // namespace vt
