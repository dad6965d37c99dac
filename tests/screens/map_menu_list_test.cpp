// The map pop-up menu's list: which entries of a menu the selected hex offers, by its owner's
// relation to the player, a facility at its complex and the units the player sees on it.
#include <gtest/gtest.h>

#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "unit_panel_list_fixture.h"
#include "units/hex_chain.h"

namespace vt::test {
namespace {

constexpr std::uint32_t Bits(int from, int to) {
    std::uint32_t bits = 0;
    for (int b = from; b <= to; ++b) bits |= 1u << b;
    return bits;
}
constexpr std::uint32_t kAnyOwner = Bits(20, 23);

class MapMenuListTest : public UnitPanelListTest {
protected:
    void SetUp() override {
        UnitPanelListTest::SetUp();
        Class(20, 2, 0);
        Class(24, 0, 0).classFlags = UnitClass::ClassFlag::facility;
        Local().pendingState.atWarSet.Add(3);  // slot 2 stays neutral
        // Menu 1, in table order; entry 8 belongs to another menu.
        const std::uint32_t flags[] = {
            1u << 20 | 1u << 23,        // 0: the player's or an enemy's hex
            kAnyOwner,                  // 1: any hex
            Bits(20, 22),               // 2: not an enemy's, nor an unowned one
            1u << 28,                   // 3: a unit of the player's in sight
            1u << 31,                   // 4: an enemy unit in sight
            1u << 27,                   // 5: an enemy's hex with a facility at its complex
            kAnyOwner | 1u << 19,       // 6: only where a human leads the owner
            kAnyOwner | 1u << 18,       // 7: only on an owned hex
        };
        MenuMapEntry* menu = world_->interfaceTables.menuMap;
        for (int i = 0; i < 8; ++i) {
            menu[i + 10].menuId = 1;
            menu[i + 10].flags = flags[i];
        }
        menu[30].menuId = 2;
        menu[30].flags = kAnyOwner;
        TheInterface().selectedHex = &HexOf(5, 5);
    }
    void TearDown() override {
        TheInterface().selectedHex = nullptr;
        UnitPanelListTest::TearDown();
    }
    Region& Local() { return *world_->RegionAtSlot(1); }
    // The offered entries of menu 1 as their numbers 0..7 in the table above.
    Ids Offered(std::uint8_t owner, std::int32_t menu = 1) {
        HexOf(5, 5).ownerSlot = owner;
        TheInterface().FillMapMenuList(&list_, &rowLayout_, menu);
        Ids ids = Rows();
        for (std::int32_t& id : ids) id -= 10;
        return ids;
    }
    Unit* OnHex(std::uint16_t cls, std::uint8_t owner) {
        Unit* u = MakeUnit(cls, owner, 5, 5);
        StandOnHex(u);
        return u;
    }
};

TEST_F(MapMenuListTest, TheOwnersRelationOffersEntriesInTableOrder) {
    EXPECT_EQ(Offered(2), (Ids{1, 2, 7})) << "a neutral's hex";
    EXPECT_EQ(Offered(3), (Ids{0, 1, 7})) << "an enemy's hex";
    EXPECT_EQ(Offered(0), (Ids{1})) << "unowned: only an entry with all four owner bits";
    Local().regionType = kRegionHuman;
    EXPECT_EQ(Offered(1), (Ids{0, 1, 2, 6, 7})) << "the player's own hex, led by a human";
    EXPECT_EQ(list_.FirstRow()->owner, &rowLayout_);
    EXPECT_EQ(Offered(1, 2), (Ids{20}));
    EXPECT_EQ(Offered(1, 5), Ids{}) << "a menu no entry carries";
}

TEST_F(MapMenuListTest, FacilitiesAndUnitsOnTheHexOfferTheirEntries) {
    Unit* facility = OnHex(24, 3);
    EXPECT_EQ(Offered(3), (Ids{0, 1, 7})) << "a facility outside the complex";
    SetFacilitySlot(*world_, *facility, 6);
    EXPECT_EQ(Offered(3), (Ids{0, 1, 5, 7}));
    facility->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(Offered(3), (Ids{0, 1, 7}));

    SetFacilitySlot(*world_, *OnHex(24, 1), 6);
    EXPECT_EQ(Offered(2), (Ids{1, 2, 7})) << "a facility of the player's is no unit for bit 28";
    OnHex(20, 1);
    EXPECT_EQ(Offered(2), (Ids{1, 2, 3, 7}));

    world_->gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    Unit* enemy = OnHex(20, 3);
    EXPECT_EQ(Offered(2), (Ids{1, 2, 3, 7})) << "an enemy unit the player has not spotted";
    enemy->spottedBy.Add(1);
    EXPECT_EQ(Offered(2), (Ids{1, 2, 3, 4, 7}));
    world_->gameSetup.ruleFlags &= ~GameSetup::RuleFlag::fogofwar;
    enemy->spottedBy.Clear();
    EXPECT_EQ(Offered(2), (Ids{1, 2, 3, 4, 7})) << "without fog of war every unit is seen";
}

TEST_F(MapMenuListTest, AComputerLedOwnerRemovesAHumanOnlyEntry) {
    EXPECT_EQ(Offered(1), (Ids{0, 1, 2, 7}));
    world_->RegionAtSlot(2)->regionType = kRegionHuman;
    EXPECT_EQ(Offered(2), (Ids{1, 2, 6, 7}));
}

TEST_F(MapMenuListTest, AnEntryMayBringItsOwnRowLayoutAndBeUnselectable) {
    HapScreen own;
    StrSet(own.hapname, "MAPMENU_OWNROW");
    own.root = MakeObject("OWNROW", Rect{0, 0, 90, 12});
    LinkIntoLayoutRegistry(&own);
    MenuMapEntry& entry = world_->interfaceTables.menuMap[11];  // entry 1: any hex
    StrSet(entry.name, "MAPMENU_OWNROW");
    entry.flags |= 0x1 | 0x2;
    EXPECT_EQ(Offered(2), (Ids{1, 2, 7}));
    HapObject* row = list_.FirstRow();
    EXPECT_EQ(row->owner, &own);
    EXPECT_EQ(row->obFlags & (ObFlag::OBF_TOGGLE | ObFlag::OBF_HOVER), 0u);
    EXPECT_NE(row->next->obFlags & ObFlag::OBF_TOGGLE, 0u);

    StrSet(entry.name, "MAPMENU_NOSUCHROW");
    EXPECT_EQ(Offered(2), (Ids{2, 7})) << "an entry whose layout is missing gets no row";
    list_.Clear(true);
    UnlinkFromLayoutRegistry(&own);
    delete own.root;
    own.root = nullptr;
}

TEST_F(MapMenuListTest, WithoutASelectedHexTheListIsEmptyAndTheSelectionGoes) {
    Offered(2);
    list_.SelectRow(list_.FirstRow(), false, false);
    Offered(2);
    EXPECT_EQ(list_.GetValue(), 11) << "the same entry again";
    TheInterface().selectedHex = nullptr;
    TheInterface().FillMapMenuList(&list_, &rowLayout_, 1);
    EXPECT_TRUE(list_.IsEmpty());
    EXPECT_EQ(list_.NextSelectedRow(nullptr), nullptr);
}

}  // namespace
}  // namespace vt::test
