// The operations department's lists: hotspots by hex name (switched off or off the map left
// out), the covert units that count, and the programme rows under their headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "screens/record_panel_list_fixture.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/record_heap.h"

namespace vt::test {
namespace {

// Fills the hotspot list and the operations panel for region 1 and compares the row ids, their
// order and the group counts. The helpers add hotspots and covert units straight to the world's
// lists, and each test adds good records beside ones that fail a single condition, so a wrong row
// points to the rule that broke. Rows identify hexes and units by their interface words, which
// HexWord and UnitWord compute for the expected values. In the panel test the sort column picks
// the open group, and the list has to be filled again before a change shows.
class OperationsListTest : public RecordPanelListTest {
protected:
    // The hotspots are freed before the base TearDown runs, while world_ can still be used to
    // reach them.
    void TearDown() override {
        for (IntrusiveList<Hotspot>& l : world_->hotspotLists) l.FreeAll();
        RecordPanelListTest::TearDown();
    }
    // The slot is both the stored owner and the index of the list the hotspot joins, so the two
    // agree.
    void AddHotspot(int x, int y, int slot = 1) {
        Hotspot* h = NewRecord<Hotspot>();
        h->hex = HexCoord(std::uint16_t(x), std::uint16_t(y));
        h->ownerSlot = std::uint8_t(slot);
        world_->hotspotLists[slot].PushBack(h);
    }
    static std::int32_t HexWord(int x, int y) { return std::int32_t(HexInterfaceWord(x, y)); }
    // Makes a unit that meets every condition for being listed, provided x and y lie on the map.
    // Tests then break one condition through the returned pointer.
    Unit* Covert(int x, int y, std::uint16_t ordinal, std::uint8_t owner = 1) {
        Unit* u = NewRecord<Unit>();
        u->classId = 349;
        u->ownerSlot = owner;
        u->unitFlags = kUnitCovert;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        u->ordinal = ordinal;
        world_->units.PushBack(u);
        return u;
    }
    static std::int32_t UnitWord(const Unit* u) { return std::int32_t(UnitInterfaceWord(u)); }
};

// Eight hotspots go in and five come out. Column 26 wraps to 6, so that hotspot lands on the hex
// named Anchor and comes first; the two on Zenith follow, since duplicates are kept. The tilde
// sorts after letters, which puts unnamed hexes last.
TEST_F(OperationsListTest, HotspotsRunByHexNameAndThoseSwitchedOffOrOffTheMapAreLeftOut) {
    HexAt(*world_, 4, 4)->SetName("Zenith");
    HexAt(*world_, 6, 2)->SetName("Anchor");
    AddHotspot(5, 5);    // unnamed
    AddHotspot(4, 4);
    AddHotspot(0, 0);    // switched off
    AddHotspot(26, 2);   // column 26 is column 6 of the 20-column map
    AddHotspot(3, 25);   // row 25 lies off the map
    AddHotspot(7, 1);    // unnamed, after (5, 5) in the list
    AddHotspot(4, 4);    // a second one on the same hex
    AddHotspot(2, 2, 2); // another region's
    TheInterface().FillHotspotList(&list_, 1);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{HexWord(6, 2), HexWord(4, 4), HexWord(4, 4), HexWord(5, 5),
                                                HexWord(7, 1)}))
        << "named hexes first, unnamed ones as \"~~~\" in list order";
    EXPECT_EQ(Counts()[0], 5u);

    // Slot 256 would turn into 0 if it were cut to a byte, so the range has to be checked on the
    // full number. The list still holds rows from the fill above, so being empty also shows that a
    // refused slot clears it.
    for (const std::int32_t slot : {-1, 256, 3}) {
        TheInterface().FillHotspotList(&list_, slot);
        EXPECT_TRUE(list_.IsEmpty()) << slot;
    }
}

TEST_F(OperationsListTest, TheOperationsPanelCountsEveryGroupAndShowsTheOpenOne) {
    NamedLayout("OPS1_LB1");
    NamedLayout("OPS1_LB2");
    NamedLayout("OPS1_LB4");
    NamedLayout("OPS1_LB5");
    AddHotspot(5, 5);
    AddHotspot(0, 0);
    // These two are the only units that count; the six after them each fail one condition. They
    // are created in rising ordinal, but the rows run from the highest ordinal down, so 9 comes
    // before 2.
    const Unit* low = Covert(3, 3, 2);
    const Unit* high = Covert(3, 4, 9);
    Covert(3, 5, 12)->pendingOrder.orderState |= kOrderStateInactive;  // in reserve
    Covert(3, 6, 13)->unitFlags |= kUnitDestroyed;
    Covert(0, 0, 14);                                                   // not on the map
    Covert(3, 7, 15, 2);                                                // another region's
    Covert(3, 8, 16)->unitFlags = 0;                                    // not covert
    Covert(3, 9, 17)->classId = 0;
    // The group count is the sum 2 + 0 + 5 = 7, while the open group has three rows, with ids 10
    // to 12. The programme with a stock of 0 still gets its row.
    R(1).programmeStock[0] = 2;
    R(1).programmeStock[1] = 0;
    R(1).programmeStock[2] = 5;
    InterfaceState& ui = TheInterface();

    ui.FillOperationsPanelLists(&list_, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h2", "h3"})) << "every group closed";
    EXPECT_EQ(Counts()[0], 1u);
    EXPECT_EQ(Counts()[2], 2u);
    EXPECT_EQ(Counts()[3], 7u) << "the programme stock, not a count of rows";

    // The column is the group plus one: 3 opens group 2, the covert units, and 4 below opens group
    // 3.
    list_.SetSortColumn(3);
    ui.FillOperationsPanelLists(&list_, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h2", std::to_string(UnitWord(high)),
                                                std::to_string(UnitWord(low)), "h3"}));
    list_.SetSortColumn(4);
    ui.FillOperationsPanelLists(&list_, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h2", "h3", "10", "11", "12"}));
    // Three steps past the headers h0, h2 and h3 lead to the first programme row, whose children
    // must exist right after the fill.
    EXPECT_NE(list_.FirstRow()->next->next->next->firstChild, nullptr) << "item rows are expanded at once";
    list_.SetSortColumn(1);
    ui.FillOperationsPanelLists(&list_, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", std::to_string(HexWord(5, 5)), "h2", "h3"}));
    list_.SetSortColumn(2);  // group 1 has neither header nor rows
    ui.FillOperationsPanelLists(&list_, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"h0", "h2", "h3"}));

    UnlinkFromLayoutRegistry(named_[0].get());  // no header layout: the open group's rows alone
    list_.SetSortColumn(4);
    ui.FillOperationsPanelLists(&list_, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"10", "11", "12"}));
    // An invalid slot must also reset the counts: group 3 still held 7 from the previous fill.
    ui.FillOperationsPanelLists(&list_, -4);
    EXPECT_EQ(Counts()[3], 0u);
}

}  // namespace
}  // namespace vt::test
