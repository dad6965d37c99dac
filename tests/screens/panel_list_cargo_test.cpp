// The cargo list of a unit's statistics panel: ordinary cargo then missiles, the filter word, the
// supply line and the empty-list texts.
#include <gtest/gtest.h>

#include <string>

#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/text.h"
#include "unit_panel_list_fixture.h"

namespace vt::test {
namespace {

// Builds a carrier unit with cargo linked behind it, runs FillUnitCargoList on it and compares the
// rows that come back. A test loads units through Load, and Fill then writes the filter and sort
// mode into the list before the call, since the filler reads both from there. Cargo rows carry the
// unit's interface word, while text rows carry -1. The two layouts are registered by name in SetUp
// and must stay registered while the list has no row layout of its own.
class CargoListTest : public UnitPanelListTest {
protected:
    void SetUp() override {
        UnitPanelListTest::SetUp();
        for (HapScreen* s : {&ordinaryLayout_, &missileLayout_}) {
            s->root = MakeObject("CARGOROW", Rect{0, 0, 90, 10});
            LinkIntoLayoutRegistry(s);
        }
        StrSet(ordinaryLayout_.hapname, "USTAT1B_LB1");
        StrSet(missileLayout_.hapname, "USTAT1B_LB2");
        Class(30, 12, 2);  // the carrier
        StrSet(Class(31, 2).name, "Bravo tank");
        StrSet(Class(32, 5).name, "Alpha tank");
        StrSet(Class(33, 9).name, "Cruise missile");
        // The filler strings "u", "p" and "e0" differ from the expected texts, so a lookup at a
        // wrong index shows up as a failed text comparison.
        SetLocalizedList("produnitss", std::vector<std::string>(13, "u"));
        SetLocalizedEntry("produnitss", 10, "t");
        SetLocalizedEntry("hexspec", 8, "No unit");
        SetLocalizedList("localphrases", std::vector<std::string>(100, "p"));
        SetLocalizedEntry("localphrases", 41, "No supplies");
        SetLocalizedEntry("localphrases", 45, "No cargo");
        SetLocalizedList("emptyplatform", {"e0", "Empty"});
        carrier_ = MakeUnit(30, 1, 5, 5);
        list_.rowScreen = nullptr;  // the two layouts by name
    }
    void TearDown() override {
        // Rows point at their layout through owner, so the list is emptied before the layout roots
        // are deleted.
        list_.Clear(true);
        for (HapScreen* s : {&ordinaryLayout_, &missileLayout_}) {
            UnlinkFromLayoutRegistry(s);
            delete s->root;
            s->root = nullptr;
        }
        UnitPanelListTest::TearDown();
    }
    // A unit of the class put aboard the carrier, at the end of its chain.
    Unit* Load(std::uint16_t cls, bool missile = false) {
        Unit* u = MakeUnit(cls, 1, 5, 5);
        if (missile) u->unitFlags |= kUnitMissile;
        u->carrier = UnitHandle::Of(carrier_);
        // The carrier's firstCarried leads to the first unit, and that unit's firstCarried leads
        // to the next. Call Load before a test bends the chain into a loop, or this walk never
        // ends.
        Unit* last = carrier_;
        while (Unit* next = last->firstCarried.get()) last = next;
        last->firstCarried = UnitHandle::Of(u);
        return u;
    }
    Ids Fill(std::uint32_t filter, std::uint32_t mode = 0) {
        list_.listFilter = filter;
        list_.listMode = mode;
        TheInterface().FillUnitCargoList(&list_, carrier_);
        return Rows();
    }
    std::string RowText(HapObject* row) const {
        // A missing row, a missing child or a child that is no OBSTRING gives an empty string, so
        // a wrong row fails the comparison instead of crashing the test.
        auto* text = row ? dynamic_cast<OBSTRING*>(row->firstChild) : nullptr;
        const char* shown = text ? text->GetText() : nullptr;
        return shown ? shown : "";
    }

    HapScreen ordinaryLayout_, missileLayout_;
    Unit* carrier_ = nullptr;
};

TEST_F(CargoListTest, OrdinaryCargoByClassNameThenMissilesEachWithItsLayout) {
    Unit* bravo = Load(31);
    Unit* missile = Load(33, true);
    Unit* alpha = Load(32);
    // The chain runs bravo, missile, alpha, so this order can only come from sorting.
    EXPECT_EQ(Fill(0), (Ids{Word(alpha), Word(bravo), Word(missile)}));
    HapObject* row = list_.FirstRow();
    EXPECT_EQ(row->owner, &ordinaryLayout_);
    EXPECT_EQ(row->next->owner, &ordinaryLayout_);
    EXPECT_EQ(row->next->next->owner, &missileLayout_);
    EXPECT_NE(row->firstChild, nullptr) << "cargo rows are expanded at once";

    EXPECT_EQ(Fill(0, 1), (Ids{Word(alpha), Word(bravo), Word(missile)})) << "by class kind, the highest first";
    // Raising class 31 to kind 7 puts bravo ahead of alpha although its name still sorts later.
    // The missile stays last in either mode.
    world_->unitClasses[31].kind = 7;
    EXPECT_EQ(Fill(0, 1), (Ids{Word(bravo), Word(alpha), Word(missile)}));

    // With rowScreen set, the named layouts are passed over, for the missile as well.
    list_.rowScreen = &rowLayout_;
    Fill(0);
    for (HapObject* r = list_.FirstRow(); r; r = r->next) EXPECT_EQ(r->owner, &rowLayout_) << "the list's own layout";
}

TEST_F(CargoListTest, TheFilterWordChoosesMissilesOrOrdinaryCargoAndDeadCargoIsLeftOut) {
    Unit* bravo = Load(31);
    Unit* missile = Load(33, true);
    Unit* dead = Load(32);
    // Zero strength marks the unit as dead while it stays linked in the chain.
    dead->strength = 0.0f;
    EXPECT_EQ(Fill(0x20), (Ids{Word(missile)}));
    EXPECT_EQ(Fill(0x40), (Ids{Word(bravo)}));
    EXPECT_EQ(Fill(0x01), (Ids{Word(bravo), Word(missile)})) << "bit 0 answers to both";
    EXPECT_EQ(Fill(0), (Ids{Word(bravo), Word(missile)}));
}

TEST_F(CargoListTest, TheSupplyLineComesFirstAndStandsForARow) {
    UnitClass& carrierClass = world_->unitClasses[30];
    carrierClass.liftCapacity = 5.0f;
    carrier_->strength = 2.0f;
    carrier_->reserveSupplies = 3.0f;
    EXPECT_EQ(Fill(0x10), (Ids{-1}));
    // The first figure is the reserve of 3. The second is the lift capacity scaled by strength, 5
    // * 2 = 10. The unit "t" is entry 10 of the produnitss list.
    EXPECT_EQ(RowText(list_.FirstRow()), "3 t / 10 t");
    EXPECT_EQ(list_.NextCheckableRow(nullptr), nullptr) << "the line is not selectable";

    Unit* bravo = Load(31);
    // 0x50 joins 0x10, which asks for the supply line, with 0x40, which asks for ordinary cargo.
    EXPECT_EQ(Fill(0x50), (Ids{-1, Word(bravo)}));
    carrierClass.liftCapacity = 0.0f;
    EXPECT_EQ(Fill(0x50), (Ids{Word(bravo)})) << "no capacity, no line";
}

TEST_F(CargoListTest, AnEmptyListSaysWhyAndACarriedUnitListsNothing) {
    UnitClass& carrierClass = world_->unitClasses[30];
    EXPECT_EQ(Fill(0), (Ids{-1}));
    EXPECT_EQ(RowText(list_.FirstRow()), "Empty");
    // The texts are tried step by step: lift capacity alone gives the supplies text, adding cargo
    // capacity gives the cargo text, and class 0 overrides both.
    carrierClass.liftCapacity = 4.0f;
    Fill(0x40);
    EXPECT_EQ(RowText(list_.FirstRow()), "No supplies");
    carrierClass.cargoCapacity = 2;
    Fill(0x40);
    EXPECT_EQ(RowText(list_.FirstRow()), "No cargo");
    carrier_->classId = 0;
    Fill(0x40);
    EXPECT_EQ(RowText(list_.FirstRow()), "No unit");
    // The class is put back because the carried-unit case below needs a carrier that would
    // otherwise list its cargo.
    carrier_->classId = 30;

    Load(31);
    Unit* ship = MakeUnit(30, 1, 5, 5);
    carrier_->carrier = UnitHandle::Of(ship);  // the carrier is itself aboard another unit
    EXPECT_EQ(Fill(0), (Ids{-1}));

    // The previous fill left a row behind, so an empty list here shows that a null unit still
    // clears the old rows and adds no text line.
    TheInterface().FillUnitCargoList(&list_, nullptr);
    EXPECT_TRUE(list_.IsEmpty());
}

TEST_F(CargoListTest, ADamagedChainThatLoopsStillEnds) {
    Unit* bravo = Load(31);
    Unit* alpha = Load(32);
    // The chain now runs bravo, alpha, bravo and so on without an end, so the number of rows comes
    // from the cap and not from the cargo.
    alpha->firstCarried = UnitHandle::Of(bravo);
    EXPECT_EQ(Fill(0).size(), std::size_t(world_->units.Count())) << "the walk stops at the unit list's length";
    // A link back to the carrier ends the walk at once, so both units appear a single time.
    alpha->firstCarried = UnitHandle::Of(carrier_);
    EXPECT_EQ(Fill(0), (Ids{Word(alpha), Word(bravo)}));
}

}  // namespace
}  // namespace vt::test
