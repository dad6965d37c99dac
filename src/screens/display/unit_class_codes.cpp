// The display codes of the unit class data sheet (the design panels and the build lists' detail
// panes) and of the unit information panels: a class's names and words, its figures or those of one
// unit of it, its costs and upkeep, its capability icons, the training programmes, a unit's name,
// label, order, status icons and its figures as sliders.
//
// C is the context class and U the context unit (C is then U's class). A figure "per unit of
// strength" shows times U's strength, or times the class factor without a unit. A code shows
// nothing, or hides its object, without the class or unit it speaks of. Every index that a layout,
// a unit or a class record gives (a column entry, a word of a list, a training programme, a unit
// group, an order) is bounded before it is used: outside its table nothing is shown. Costs and
// upkeep are the terms the game charges with (screens/unit_class_figures.h, sim/unit_cost.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/game_files.h"
#include "screens/interface_state.h"
#include "screens/unit_class_figures.h"
#include "screens/unit_group.h"
#include "sim/unit_cost.h"
#include "units/class_figures.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "units/upkeep_rules.h"
#include "world/checked_table.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// Values of UnitClass::category. The group-name lists in kGroupLists stand in the same order, but
// a unit picks its list there by its own queueIndex, not by its class's category.
constexpr std::uint8_t kArmy = 0;
constexpr std::uint8_t kAir = 1;
constexpr std::uint8_t kNavy = 2;
constexpr std::uint8_t kSubmarine = 3;
// The military class of missiles (moves on its own).
constexpr std::uint8_t kMissileKind = 8;
// The covert team's class shows no type or kind picture.
constexpr std::int64_t kCovertClass = 349;
// The rotary-wing movement class.
constexpr std::uint8_t kRotaryGroup = 13;

// Order word bits of the pending order.
constexpr std::uint32_t kOrderBit26 = 1u << 26;
// While this bit is set, code 713 hides the remaining cost and code 576 draws the construction
// slider with an override frame.
constexpr std::uint32_t kOrderBit29 = 1u << 29;
// This bit alone marks a local unit's name in code 795, while bit 26 counts there only when the
// unit is also stopped.
constexpr std::uint32_t kOrderBit30 = 1u << 30;
// Bit 1 of the confirmed order state.
constexpr std::uint32_t kConfirmedStateBit1 = 0x2;
// The order row of "no mission", and the first mission whose picture has a frame.
constexpr std::int64_t kNoMissionRow = 60;

// Unit flag bits of the specialties (code 436), first match.
constexpr std::uint32_t kSpecialtyBits[4] = {0x10, 0x2, 0x4, 0x8};
// Runs parallel to kSpecialtyBits: entry i is the word for bit i, so the two tables must be
// changed together. Flags 0x12 hold both 0x10 and 0x2; 0x10 stands first, so word 4 is shown.
constexpr std::int32_t kSpecialtyWords[4] = {4, 1, 2, 3};

// The words of the statistics and capabilities: an index beyond the list's own entries has none.
constexpr const char* kStatWords[] = {"milstats"};
constexpr const char* kCapabilityWords[] = {"milspecs"};
// A range of 0 shows entry 20 of `localwords`.
constexpr int kNoRangeWord = 20;
// The default ordinal suffix.
constexpr int kDefaultSuffixWord = 4;
// The group-name lists by a unit's category.
constexpr const char* kGroupLists[4] = {"milgroups-army", "milgroups-airf", "milgroups-navy", "milgroups-sub"};
// The complex classes code 708 shows by the context id.
constexpr std::uint32_t kComplexIcons[4] = {21002, 21003, 21006, 21225};
// The class whose icon code 775 shows.
constexpr std::uint32_t kFixedIconClass = 21100;
// Integer slider maxima.
constexpr std::int32_t kValueSliderMax = 60;
// Used by the fortification slider. The attack and defence sliders use the maximum of 60 instead.
constexpr std::int32_t kPercentSliderMax = 100;
// The data-sheet sub-layouts of code 498.
constexpr const char* kHostingSheet = "USTAT3B";
constexpr const char* kBaseSheet = "USTAT3A";
constexpr const char* kArmySheet = "USTAT3C";
// The display formats of code 464 and 465.
constexpr std::int32_t kPercentFormat = 12;
// These are written to the object's obDatafmt by SetShareFormat, so both must stay valid formats
// of the display object.
constexpr std::int32_t kPlainFormat = 13;

// The text may be null: NameOf gives null for a class without a name, and ShowMissionPicture
// passes null outright when the order has no name.
void SetTip(RefreshContext& c, const char* text) { HapObject::SetToolTip(c.object, text, 0); }

// Null both without a class and for a class whose name id is 0, so callers must be ready for null
// even when they hold a class.
const char* NameOf(const UnitClass* cls) { return cls && cls->name ? StrGet(cls->name) : nullptr; }

// A submarine counts whatever its military class, but a navy class of the missile kind does not.
// CapabilityIcon relies on this to keep the sea cargo icon off ship-launched missiles.
bool IsNaval(const UnitClass& cls) { return cls.category == kSubmarine || (cls.category == kNavy && cls.kind != kMissileKind); }

float Strength(const Unit& unit) { return SharedRead(unit.strength); }

// A figure per unit of strength: times U's strength, or times the class factor without a unit.
float PerStrength(const RefreshContext& c, float perUnit) {
    // The class is dereferenced when there is no unit, so callers test c.unitClass first. With 100
    // per unit of strength, a unit of strength 0.5 gives 50, while a class factor of 2 without a
    // unit gives 200.
    const Unit* unit = c.ContextUnit();
    return perUnit * (unit ? Strength(*unit) : ClassFactor(*c.unitClass));
}

// Runs a visibility test of the context class; hidden without one.
template <bool (*Test)(const RefreshContext&, const UnitClass&)>
void ShowIfClass(RefreshContext& c) {
    // The test is a template argument, so each instance is a plain function of the context that
    // the code table can hold. The && keeps the test from running on a null class.
    c.StateOnly();
    c.visible = c.unitClass && Test(c, *c.unitClass);
}

// ---- Costs and upkeep ----

std::uint32_t SlotOf(const RefreshContext& c) { return std::uint32_t(c.regionSlot); }

// May be null when the local slot has no region; ShowFullPrice and ShowDayUpkeep check for that
// before they use it.
const Region* LocalRegion() { return W().RegionAtSlot(W().simulation.localSlot); }

// Without a unit the figure is for strength 1, not for the class factor that PerStrength would
// take. It reads the context region's slot, hence its registration through NeedsRegion.
void ShowYearlyUpkeep(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const Unit* unit = c.ContextUnit();
    c.ShowFloat(ClassYearlyUpkeep(*c.unitClass, SlotOf(c), unit ? Strength(*unit) : 1.0f));
}

// A class is in use when it has a name and a base quantity above 0. The unnamed context parameter
// gives it the signature ShowIfClass expects of a test.
bool InUseClass(const RefreshContext&, const UnitClass& cls) { return cls.name && cls.baseQuantity > 0; }

void ShowClassUpkeepOfBuilt(RefreshContext& c) {
    const UnitClass* cls = c.unitClass;
    if (!c.VisibleOnlyIf(cls && InUseClass(c, *cls))) return;
    const float built = float(LocalClassCounter(*cls, 2));
    // Daily upkeep of one unit times the number built, over 365 days, in the interface's display
    // scale. With 2 a day, 10 built and a scale of 1000 this is 2 * 10 * 365 / 1000 = 7.3.
    c.ShowFloat(ClassDailyUpkeep(*cls, SlotOf(c)) * built * 365.0f / TheInterface().figureScale);
}

void ShowBuildCost(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    // Costs the class against the world market, so the figure needs no region, unlike the price of
    // code 447 and the full price of code 463.
    c.ShowFloat(UnitBuildCost(*c.unitClass, 0.0f, W().worldMarket));
}

void ShowPrice(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(ClassPurchasePrice(*c.unitClass, SlotOf(c)));
}

void ShowFullPrice(RefreshContext& c) {
    const Region* local = LocalRegion();
    if (!c.unitClass || !local) return c.ShowNothing();
    const UnitClass& cls = *c.unitClass;
    // The fixed 0.9 is part of the shown figure: a money term of 10 and materials of 5.2 give
    // 16.1, which a format that drops the fraction shows as 16 instead of 15.
    c.ShowFloat(UnitMoneyTerm(cls, 0.0f, local->slotIndex) + UnitMaterialCost(cls, *local) + 0.9f);
}

// Without a unit the weighted cost of a unit of the class for the local region; with one, the day's
// upkeep the unit pays its owner.
void ShowDayUpkeep(RefreshContext& c) {
    // The same code gives two different figures, so its value jumps when a unit enters the
    // context: a cost for the local region before, a daily charge to the unit's owner after.
    if (!c.unitClass) return c.ShowNothing();
    const Unit* unit = c.ContextUnit();
    if (!unit) {
        const Region* local = LocalRegion();
        if (!local) return c.ShowNothing();
        return c.ShowFloat(UnitWeightedCost(*c.unitClass, *local, false));
    }
    // The upkeep is worked out for the region that owns the unit, which need not be the local one
    // or the region in the context.
    const Region* owner = W().RegionAtSlot(unit->ownerSlot);
    if (!owner) return c.ShowNothing();
    c.ShowFloat(UnitDayUpkeep(W(), *owner, *unit, *c.unitClass));
}

// ---- Class and unit figures ----

void ShowPersonnelIfAny(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    // A class with no personnel is hidden here, while code 440 shows it as 0. This figure is also
    // the class's plain number, not multiplied by strength or class factor.
    c.visible = c.unitClass->personnel != 0;
    c.ShowInt(c.unitClass->personnel);
}

// A float of the context unit; hidden without one.
template <float (*Figure)(const Unit&)>
void ShowUnitFigure(RefreshContext& c) {
    // The figure function is a template argument, so one body serves codes 450, 467, 469, 473, 491
    // and 493. These need only a unit; the class is not looked at.
    const Unit* unit = c.ContextUnit();
    if (!c.VisibleOnlyIf(unit != nullptr)) return;
    c.ShowFloat(Figure(*unit));
}

float FuelOf(const Unit& u) { return SharedRead(u.fuel); }
float SupplyOf(const Unit& u) { return SharedRead(u.supply); }
float ReserveSuppliesOf(const Unit& u) { return SharedRead(u.reserveSupplies); }
float QualityOf(const Unit& u) { return SharedRead(u.quality); }
// Turned into a float, as is the count of order changes below, so that both fit the one signature
// ShowUnitFigure takes.
float HostedOf(const Unit& u) { return float(SharedRead(u.hostedAircraft)); }
float OrderChangesOf(const Unit& u) { return float(SharedRead(u.pendingOrderChanges)); }

void ShowStrength(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!unit) return c.ShowNothing();
    // Three codes show strength: this one as a plain float, code 465 with the share format, and
    // code 790 as a whole number cut off towards zero, so that 2.75 reads 2.
    c.ShowFloat(Strength(*unit));
}

bool HostsUnits(const RefreshContext&, const UnitClass& cls) { return cls.aircraftCapacity > 0; }
bool CarriesCargo(const RefreshContext&, const UnitClass& cls) { return cls.cargoCapacity > 0; }

void ShowPersonnel(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(PerStrength(c, float(c.unitClass->personnel)));
}

void ShowProduct6PerUnit(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    // Uses the class factor even when a unit is in the context, unlike the figures that go through
    // PerStrength, so the unit's own strength does not change it.
    c.ShowFloat(float(c.unitClass->product6Cost) * ClassFactor(*c.unitClass));
}

void ShowCargoPlaces(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowInt(CargoPlacesPerUnit(*c.unitClass));
}

void ShowWeightTerm(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(UnitMaterialTerm(*c.unitClass, 10, 0.0f, W().worldMarket));
}

void ShowWeight(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const Unit* unit = c.ContextUnit();
    float weight = PerStrength(c, c.unitClass->materialB);
    // Supplies aboard add to the weight of a unit that is not a missile; without a unit there are
    // none to add. With materialB 40, strength 0.5 and supplies of 3 the weight is 40 * 0.5 + 3 =
    // 23, and for a missile 20.
    if (unit && !(unit->unitFlags & kUnitMissile)) weight += SupplyOf(*unit);
    c.ShowFloat(weight);
}

// Code 464 and 465 show a share as a percentage for classes counted in whole units.
void SetShareFormat(RefreshContext& c) {
    // Both cases write the format, because the object keeps it: one last refreshed for a
    // whole-unit class would otherwise show the next class in the wrong format. The caller must
    // have checked c.unitClass.
    c.object->obDatafmt = (c.unitClass->classFlags & Flag::wholeUnits) ? kPercentFormat : kPlainFormat;
}

void ShowTargetStrength(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const Unit* unit = c.ContextUnit();
    SetShareFormat(c);
    // With a unit this is the size it is meant to reach, not its present strength, which code 465
    // shows in the same format.
    c.ShowFloat(unit ? SharedRead(unit->targetSize) : ClassFactor(*c.unitClass));
}

void ShowStrengthShare(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!c.VisibleOnlyIf(c.unitClass && unit)) return;
    SetShareFormat(c);
    c.ShowFloat(Strength(*unit));
}

void ShowFuelCapacity(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(PerStrength(c, c.unitClass->missileFuel));
}

// The weight of what a carrier holds, as its own load of supplies counts it.
float CarriedLoad(const Unit& carrier) {
    // Each carried unit adds its materialB times its strength and, unless it is a missile, the
    // weight of its own cargo and supplies. With materialB 10, strength 2, cargo of 4 and supplies
    // of 1 it adds 25. A unit whose class is not found still adds its cargo and supplies.
    float load = 0.0f;
    ForEachCarried(carrier, [&](const Unit& carried) {
        const float s = Strength(carried);
        // Returns from the lambda only, so the walk goes on with the next carried unit. The
        // negated form also skips a strength that is not a number, which would otherwise spoil the
        // whole sum.
        if (!(s > 0.0f)) return;
        const UnitClass* cls = UnitClassOf(carried);
        load += (cls ? cls->materialB : 0.0f) * s;
        if (!(carried.unitFlags & kUnitMissile)) load += CargoWeight(carried, true, true, true) + SupplyOf(carried);
    });
    return load;
}

void ShowSupplyCapacity(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const Unit* unit = c.ContextUnit();
    const UnitClass& cls = *c.unitClass;
    // Without a unit nothing can be aboard, so the class figure is shown with no deduction for
    // load.
    if (!unit) return c.ShowFloat(cls.missileSupplies * ClassFactor(cls));
    const float strength = Strength(*unit);
    float figure = cls.missileSupplies * strength;
    // The load cuts into supplies only for a unit that carries something, is not itself carried
    // and has no reserve supplies. In the other cases the full capacity is shown.
    if (!unit->firstCarried.IsNone() && !IsCarried(*unit) && ReserveSuppliesOf(*unit) == 0.0f) {
        const float load = CarriedLoad(*unit);
        const float capacity = cls.liftCapacity * strength;
        // Only the load above the lift capacity is taken off, and the result stops at 0. With 50
        // supplies and a lift of 30 per strength at strength 2, the figure is 100 and the lift 60:
        // a load of 75 leaves 100 - 15 = 85, and a load of 200 leaves 0.
        if (load > capacity) figure = std::max(0.0f, figure - (load - capacity));
    }
    c.ShowFloat(figure);
}

void ShowCargoCapacity(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(PerStrength(c, float(c.unitClass->cargoCapacity)));
}

void ShowCarriedPlaces(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!c.VisibleOnlyIf(unit != nullptr)) return;
    float places = 0.0f;
    // A unit that is itself carried shows 0 places, not a blank. Otherwise each carried unit takes
    // its class's cargoWeight times its strength: 3 at strength 2 and 4 at strength 0.5 make 8.
    if (!IsCarried(*unit)) {
        ForEachCarried(*unit, [&](const Unit& carried) {
            if (const UnitClass* cls = UnitClassOf(carried)) places += float(cls->cargoWeight) * Strength(carried);
        });
    }
    c.ShowFloat(places);
}

void ShowHosting(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const float hosting = float(c.unitClass->aircraftCapacity);
    // With a unit the class's capacity is shown as it stands, not multiplied by strength. Without
    // one it is multiplied by the class factor and cut to a whole number: 5 * 1.5 = 7.5 shows 7.
    c.ShowInt(c.ContextUnit() ? std::int32_t(c.unitClass->aircraftCapacity)
                              : TruncateToInt32(hosting * ClassFactor(*c.unitClass)));
}

void ShowSignature(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowInt(c.unitClass->signature);
}

void ShowRange(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(c.unitClass->range);
}

void ShowSpeed(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowInt(c.unitClass->speed);
}

void ShowAttackValue(RefreshContext& c) {
    // The object's obUdef picks the entry. The one null test after this covers both a missing
    // class and an index outside the table.
    const std::uint16_t* value = c.unitClass ? CheckedEntry(c.unitClass->attackValues, c.object->obUdef) : nullptr;
    if (!value) return c.ShowNothing();
    c.ShowInt(*value);
}

void ShowDefenceValue(RefreshContext& c) {
    const std::uint16_t* value = c.unitClass ? CheckedEntry(c.unitClass->defenceValues, c.object->obUdef) : nullptr;
    if (!value) return c.ShowNothing();
    c.ShowInt(*value);
}

void ShowLiftCapacity(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowFloat(PerStrength(c, c.unitClass->liftCapacity));
}

void ShowSupplyEndurance(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    const UnitClass& cls = *c.unitClass;
    // Supplies and consumption both grow with strength, so strength cancels out and no unit is
    // needed: 30 carried over 10 used gives 3. A class that uses none shows 0, which avoids the
    // division by zero.
    c.ShowFloat(cls.supplyPerStrength != 0.0f ? cls.missileSupplies / cls.supplyPerStrength : 0.0f);
}

void ShowSupplyShare(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!c.VisibleOnlyIf(c.unitClass && unit)) return;
    // The need is taken 1 percent low, so a fully supplied unit reaches 1 in spite of small
    // rounding losses. With 10 per strength at strength 2 the need is 19.8, and supplies of 20
    // show about 1.01. A need of 0 shows 0.
    const float need = c.unitClass->supplyPerStrength * Strength(*unit) * 0.99f;
    c.ShowFloat(need != 0.0f ? SupplyOf(*unit) / need : 0.0f);
}

void ShowFortification(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!c.VisibleOnlyIf(unit != nullptr)) return;
    c.ShowInt(SharedRead(unit->fortification));
}

// Entry obUdef of the class's weapon ranges; a range of 0 shows its word.
void ShowWeaponRange(RefreshContext& c) {
    // The index is bounded by the class's own range table before it goes on to WeaponReach. That
    // table also decides between word and number, while the number itself comes from WeaponReach
    // and may differ from the entry.
    const std::int32_t index = c.object->obUdef;
    const float* range = c.unitClass ? CheckedEntry(c.unitClass->ranges, index) : nullptr;
    if (!range) return c.ShowNothing();
    if (*range == 0.0f) return c.ShowText(LocalizedTextOrEmpty("localwords", kNoRangeWord));
    c.ShowFloat(WeaponReach(W(), 0, *c.unitClass, index));
}

void ShowPickedUnitPersonnel(RefreshContext& c) {
    // Works from the unit picked in the interface, not from the context unit, so it does not use
    // c.unitClass either.
    const Unit* unit = ResolveUnitWord(TheInterface().pickedUnit);
    const UnitClass* cls = unit ? UnitClassOf(*unit) : nullptr;
    // The class is tested first because it is null whenever the unit is, which lets the later
    // terms dereference the unit. A unit that is destroyed, inactive, carried or of class 0 shows
    // 0; the code does not hide itself.
    const bool counts = cls && !IsDestroyed(*unit) && unit->classId != 0 &&
                        !(unit->pendingOrder.orderState & kOrderStateInactive) && !IsCarried(*unit);
    c.ShowFloat(counts ? float(cls->personnel) * Strength(*unit) : 0.0f);
}

void ShowRemainingCost(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!c.VisibleOnlyIf(unit != nullptr)) return;
    // The figure is still written while bit 29 hides the object; only the visibility depends on
    // the order.
    c.visible = !(unit->pendingOrder.orderWord & kOrderBit29);
    c.ShowFloat(SharedRead(unit->remainingCost));
}

void ShowIfPickedUnit(RefreshContext& c) {
    c.StateOnly();
    // The test against 0 matters: with no unit in the context and none picked, both words could be
    // 0 and would compare equal.
    c.visible = c.unitWord != 0 && c.unitWord == TheInterface().pickedUnit;
}

// ---- Names and words ----

template <std::int32_t AllowLabel>
void ShowUnitName(RefreshContext& c) {
    Unit* unit = c.ContextUnit();
    if (!unit) return c.ShowNothing();
    // The template argument is the first argument of FormatName: code 423 passes 0 and code 788
    // passes 1.
    c.ShowText(unit->FormatName(AllowLabel, 1));
}

// The name, marked while a local unit has an order under way or a target.
void ShowUnitNameWithOrders(RefreshContext& c) {
    Unit* unit = c.ContextUnit();
    if (!unit) return c.ShowNothing();
    c.ShowText(unit->FormatName(1, 1));
    // Cleared before the owner test, so a row that showed a marked local unit loses its mark when
    // it is refreshed for another region's unit.
    c.selected = false;
    if (unit->ownerSlot != W().simulation.localSlot) return;
    const UnitOrder& order = unit->pendingOrder;
    // A unit also counts as stopped when it is destroyed or has no class, whatever its confirmed
    // order says.
    const bool stopped = IsDestroyed(*unit) || unit->classId == 0 || !(unit->confirmedOrder.orderState & kConfirmedStateBit1);
    // Any one of these marks the name: order bit 30, bit 26 on a stopped unit, a mission target or
    // a target hex. Bit 26 on a unit that is not stopped is not enough by itself.
    c.selected = (order.orderWord & kOrderBit30) || ((order.orderWord & kOrderBit26) && stopped) ||
                 order.missionTarget != 0 || order.targetHex != 0;
}

void ShowClassName(RefreshContext& c) {
    const char* name = NameOf(c.unitClass);
    c.visible = c.unitClass != nullptr;
    if (!name) return c.ShowNothing();
    c.ShowText(name);
}

void ShowInUseClassName(RefreshContext& c) {
    // The in-use test also guarantees a name id other than 0, so the text is looked up only for a
    // named class.
    if (!c.VisibleOnlyIf(c.unitClass && InUseClass(c, *c.unitClass))) return;
    c.ShowText(NameOf(c.unitClass));
}

// "12th Armour 3rd brigade": the unit's number in its group (or its ordinal), its suffix, the short
// word of its military class and its group's name.
void ShowUnitLabel(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!unit || !c.unitClass) return c.ShowNothing();
    // A unit in a group goes by its number within the group; group 0 means none, and the unit's
    // own ordinal is used.
    const std::uint32_t n = unit->group > 0 ? unit->groupMember : unit->ordinal;
    const char* fallback = LocalizedTextOrEmpty("numsuffix", kDefaultSuffixWord);
    // Only numbers ending in 0 to 3 are put to OrdinalSuffix, which can still return the fallback.
    // 27 takes the fallback at once, while 12 ends in 2 and is left to OrdinalSuffix.
    const char* suffix = n % 10 <= 3 ? OrdinalSuffix(n, fallback) : fallback;
    const char* kindWord = LocalizedText("milclassshort", c.unitClass->kind);
    // The list index comes from the unit and is bounded by the four lists. Outside them the group
    // word is null and is printed as an empty string, since a null passed to %s is undefined.
    const char* const* groups = CheckedEntry(kGroupLists, unit->queueIndex);
    const char* groupWord = groups ? LocalizedText(*groups, unit->group) : nullptr;
    // Static, so the text outlives this call, but there is one buffer for all labels and the next
    // one overwrites it. A label longer than 159 characters is cut off.
    static char text[160];
    std::snprintf(text, sizeof text, "%u%s %s %s", n, suffix, kindWord ? kindWord : "", groupWord ? groupWord : "");
    c.ShowText(text);
}

void ShowClassIcon(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    c.visible = cls != nullptr;
    if (!cls) return;
    // The icon needs a bitmap object, while the tooltip is set on any object that carries this
    // code.
    if (c.bitmap) SetRowUnitClassIcon(c.object, cls->Index(), cls);
    SetTip(c, NameOf(cls));
}

template <const char* List>
void ShowWordOfKind(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowTextOrNothing(LocalizedText(List, c.unitClass->kind));
}

template <const char* List>
void ShowWordOfId(RefreshContext& c) {
    // Takes the context id itself as the word's index, so it works in lists of kinds or
    // departments where no class is in the context.
    c.ShowTextOrNothing(LocalizedText(List, c.id));
}

template <const char* List>
void ShowWordOfCategory(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowTextOrNothing(LocalizedText(List, c.unitClass->category));
}

// These are named arrays because a string literal cannot be a template argument; the word
// templates above take them by name.
constexpr char kMilClass[] = "milclass";
constexpr char kMilClassShort[] = "milclassshort";
constexpr char kMilClassAbbr[] = "milclassabbr";
constexpr char kMilClassU[] = "milclassu";
constexpr char kMilBranch[] = "milbranch";
constexpr char kMilBranchUnit[] = "milbranchunit";
constexpr char kMilBranchUnitSh[] = "milbranchunitsh";
constexpr char kPlatformType[] = "milplatformtype";
constexpr char kPlatformTypeU[] = "milplatformtypeu";
constexpr char kComplexWords[] = "complex";
constexpr char kBuyUnits[] = "buyunits";
constexpr char kUnitDepartment[] = "unidept";
constexpr char kOperationsDepartment[] = "opsdept";

void ShowMovementWord(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowTextOrNothing(LocalizedText("milmove", c.unitClass->group));
}

void ShowTypeWord(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowTextOrNothing(LocalizedText("miltype", c.unitClass->unitType));
}

void ShowSpecialtyWord(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    // Without a unit the flags are 0 and no bit matches, so word 0 of the list is asked for, just
    // as for a unit with no specialty.
    const std::uint32_t flags = unit ? unit->unitFlags : 0;
    int word = 0;
    for (int i = 0; i < 4; ++i) {
        if (flags & kSpecialtyBits[i]) {
            word = kSpecialtyWords[i];
            break;
        }
    }
    c.ShowTextOrNothing(LocalizedText("milspecialty", word));
}

void ShowInitiativeWord(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    // Three steps of reaction share a word, and the last word takes everything above: 0 to 2 give
    // entry 2, 3 to 5 give entry 3, and 6 or more give entry 4.
    c.ShowTextOrNothing(LocalizedText("ordinitiative", 2 + std::min(c.unitClass->reaction / 3, 2)));
}

void ShowSelectWord(RefreshContext& c) {
    // The list's words start at entry 1, so id 0 shows entry 1. The id is bounded before 1 is
    // added, which keeps a very large id from overflowing.
    c.ShowTextOrNothing(c.id < kMaxLocalizedEntries ? LocalizedText("milselect", c.id + 1) : nullptr);
}

// ---- Pictures ----

bool IsCovertClass(const UnitClass& cls) { return cls.Index() == kCovertClass; }

void ShowTypePicture(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    // The covert class is hidden here and in ShowKindPicture, though its frame and tooltip are
    // still set. Only a missing class returns early.
    c.visible = cls && !IsCovertClass(*cls);
    if (!cls) return;
    c.SetBitmapFrame(cls->unitType);
    SetTip(c, LocalizedText("miltype", cls->unitType));
}

void ShowKindPicture(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    c.visible = cls && !IsCovertClass(*cls);
    if (!cls) return;
    c.SetBitmapFrame(cls->kind);
    SetTip(c, LocalizedText("milclass", cls->kind));
    // The selected state follows the unit's own selection flag and is touched here only when a
    // unit is in the context.
    if (const Unit* unit = c.ContextUnit()) c.selected = (unit->Flags3() & kUnitSelected) != 0;
}

void ShowAreaFirePicture(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    c.visible = cls && (cls->classFlags & Flag::areaFire);
    if (!c.visible) return;
    // Air classes take frame 2 whatever their other flags. Among the rest, the rangeEffect122 flag
    // decides between frames 1 and 0.
    c.SetBitmapFrame(cls->category == kAir ? 2 : (cls->classFlags & Flag::rangeEffect122) ? 1 : 0);
}

template <std::uint32_t Bit>
bool HasClassFlag(const RefreshContext&, const UnitClass& cls) {
    // Turns a flag into a test for ShowIfClass, so codes 407 and 408 need no function of their
    // own.
    return (cls.classFlags & Bit) != 0;
}

void ShowMissileKindPicture(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    c.visible = cls && cls->IsMissile() && (cls->classFlags2 & Flag2::specialMissileKinds);
    if (!c.visible) return;
    // The frame also serves as the index of the tooltip's word, so picture and word list must keep
    // the same numbering. Either of the two missile kinds gives 0, any other special kind 2.
    const std::int32_t frame = (cls->classFlags2 & (Flag2::missileKind20000 | Flag2::missileKind40000)) ? 0 : 2;
    c.SetBitmapFrame(frame);
    SetTip(c, LocalizedText("weaptype", frame));
}

void ShowStatTip(RefreshContext& c) {
    c.StateOnly();
    SetTip(c, LocalizedFamilyText(kStatWords, c.object->obUdef));
}

void ShowDataSheet(RefreshContext& c) {
    c.StateOnly();
    const UnitClass* cls = c.unitClass;
    const char* sheet = nullptr;
    // The order decides: a carrier with the flag may also have aircraft capacity and would match
    // the second test, so the flag is asked first. An army class that hosts aircraft gets the base
    // sheet, not the army sheet.
    if (cls && (cls->classFlags & Flag::airBaseOrCarrier)) sheet = kHostingSheet;
    else if (cls && cls->aircraftCapacity > 0) sheet = kBaseSheet;
    else if (cls && cls->category == kArmy && cls->kind != kMissileKind) sheet = kArmySheet;
    c.visible = sheet != nullptr;
    if (sheet) ShowHap(sheet, 0, c.object, kKeepCurrent, 0);
}

// The capability icon of slot `slot` (0..7), or -1 for none.
std::int32_t CapabilityIcon(const UnitClass& cls, std::int32_t slot) {
    // Within a slot the first match wins, so the order of the tests is the priority of the icons.
    // The number returned is both the frame of the bitmap and the index of the tooltip's word in
    // ShowCapabilityIcon.
    const std::uint32_t f = cls.classFlags;
    const std::uint32_t f2 = cls.classFlags2;
    const bool hostsUnits = cls.aircraftCapacity > 0;
    // Sea cargo needs a naval class with lift capacity and without the d61 flag. Slots 1 and 6
    // both use it for icon 20.
    const bool navalCargo = IsNaval(cls) && !(f & Flag::d61) && cls.liftCapacity > 0.0f;
    switch (slot) {
        case 0:
            // Both the range and the attack value must be above 0; a class with only one of them
            // falls through to the coastal test.
            if (cls.ranges[3] > 0.0f && cls.attackValues[7] > 0) return 0;
            return (f & Flag::coastalMovement) ? 18 : -1;
        case 1:
            if (f & Flag::marksPassageLent) return 21;
            if (f2 & Flag2::longRangeMissile) return 22;
            if (navalCargo) return 20;
            if (f & Flag::tanker) return 3;
            return (f & Flag::d50) ? 19 : -1;
        case 2:
            if (f & Flag::refuelsFromTanker) return 2;
            if (f & Flag::marksPassage) return 5;
            // Area fire comes last in this slot, so a class that refuels from tankers or marks a
            // passage shows that icon here instead. Air gives 9, and the others 8 or 7 by
            // rangeEffect122.
            if (f & Flag::areaFire) return cls.category == kAir ? 9 : (f & Flag::rangeEffect122) ? 8 : 7;
            return -1;
        case 3:
            if (f & Flag::airBaseOrCarrier) return 13;
            // The light carrier flag is not enough by itself: without aircraft capacity the class
            // goes on to the tests below.
            if ((f & Flag::lightCarrier) && hostsUnits) return 14;
            if (f & Flag::landsOnCarriers) return 16;
            if (f & Flag::carriersOnly) return 15;
            if (f2 & Flag2::missileKind40000) return 23;
            return (f2 & Flag2::missileKind20000) ? 24 : -1;
        case 4:
            if (f & Flag::capability800) return 1;
            return (f & Flag::engineer) ? 6 : -1;
        case 5:
            if (f & Flag::missileImmune) return 4;
            return cls.group == kRotaryGroup ? 12 : -1;
        case 6:
            // This slot is empty for a class with cargo capacity. For the others it repeats icons
            // of slots 0, 1 and 5 in an order of its own: with both d50 and coastal movement, 19
            // wins here.
            if (cls.cargoCapacity > 0) return -1;
            if (f & Flag::d50) return 19;
            if (f & Flag::coastalMovement) return 18;
            if (f2 & Flag2::longRangeMissile) return 22;
            if (navalCargo) return 20;
            return (f & Flag::missileImmune) ? 4 : -1;
        case 7: {
            // Here the air base icon is only the fallback, while slot 3 tests it first. A class
            // with that flag that is also a light carrier hosting aircraft shows 13 in slot 3 but
            // 14 here.
            const std::int32_t d = (f & Flag::airBaseOrCarrier) ? 13 : -1;
            if ((f & Flag::lightCarrier) && hostsUnits) return 14;
            if (f2 & Flag2::missileKind40000) return 23;
            if (f2 & Flag2::missileKind20000) return 24;
            // Only army and air classes get an area fire icon here; a naval one drops through to
            // the fallback, which is 13 or none.
            if (f & Flag::areaFire) {
                if (cls.category == kArmy) return (f & Flag::rangeEffect122) ? 8 : 7;
                if (cls.category == kAir) return 9;
            }
            return d;
        }
        default: return -1;
    }
}

void ShowCapabilityIcon(RefreshContext& c) {
    c.StateOnly();
    // The slot number comes from the layout object's obUdef; one outside 0 to 7 yields -1 and
    // hides the object.
    const std::int32_t icon = c.unitClass ? CapabilityIcon(*c.unitClass, c.object->obUdef) : -1;
    c.visible = icon >= 0;
    if (icon < 0) return;
    c.SetBitmapFrame(icon);
    SetTip(c, LocalizedFamilyText(kCapabilityWords, icon));
}

void ShowIfAnyClass(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.unitClass != nullptr;
}

// ---- Training programmes ----

const TrainingProgramme* Programme(const RefreshContext& c) { return CheckedEntry(W().trainingProgrammes, c.id); }

void ShowProgrammeDescription(RefreshContext& c) {
    const TrainingProgramme* p = Programme(c);
    c.ShowTextOrNothing(p && p->description ? StrGet(p->description) : nullptr);
}

void ShowProgrammeCost(RefreshContext& c) {
    const TrainingProgramme* p = Programme(c);
    if (!p) return c.ShowNothing();
    c.ShowFloat(p->costPerStrength);
}

void ShowProgrammeDays(RefreshContext& c) {
    const TrainingProgramme* p = Programme(c);
    if (!p) return c.ShowNothing();
    c.ShowFloat(p->days);
}

void ShowProgrammeName(RefreshContext& c) {
    const TrainingProgramme* p = Programme(c);
    // Programme 0 has no name shown, though codes 516, 517 and 518 still give its description,
    // cost and days if the table has it.
    c.visible = p && c.id > 0;
    if (!c.visible) return c.ShowNothing();
    c.ShowTextOrNothing(p->name ? StrGet(p->name) : nullptr);
}

void ShowIfIdPositive(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id > 0;
}

void ShowIdFrameIfPositive(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id > 0;
    if (c.visible) c.SetBitmapFrame(c.id);
}

void ShowIdFrame(RefreshContext& c) {
    c.StateOnly();
    // Frame 0 is allowed here, unlike in code 538, which hides itself for an id of 0. A negative
    // id leaves the frame as it was and hides nothing.
    if (c.id >= 0) c.SetBitmapFrame(c.id);
}

// ---- Class icons by number ----

void ShowIconOfClass(RefreshContext& c, std::uint32_t index, bool withTip) {
    c.StateOnly();
    const UnitClass* cls = UnitClassAt(W(), index);
    // An index with no class leaves the object's picture and tooltip as they were; visibility is
    // not set here.
    if (!cls) return;
    if (c.bitmap) SetRowUnitClassIcon(c.object, std::int32_t(index), cls);
    if (withTip) SetTip(c, NameOf(cls));
}

void ShowComplexIcon(RefreshContext& c) {
    const std::uint32_t* index = CheckedEntry(kComplexIcons, c.id);
    // An id beyond the four complexes changes no picture, but StateOnly still has to run, since
    // ShowIconOfClass is not reached.
    if (!index) return c.StateOnly();
    ShowIconOfClass(c, *index, false);
}

void ShowFixedClassIcon(RefreshContext& c) { ShowIconOfClass(c, kFixedIconClass, true); }

// The class of the context hex's facilities: the one class its edge slots hold, else its complex's.
const UnitClass* FacilityClassOfHex(const Hex& hex) {
    // Held until the return, so the edge slots and the complex are read under one lock. The mutex
    // is recursive, so a function called here may take the same lock again on this thread.
    std::lock_guard<std::recursive_mutex> chains(W().Lock(WorldLock::HexChains));
    std::uint16_t shared = 0;
    bool mixed = false;
    for (std::uint8_t slot = 0; slot < kEdgeFacilitySlots; ++slot) {
        const Unit* facility = LiveFacilityInSlot(W(), hex, slot);
        if (!facility) continue;
        // 0 stands for no class found yet. The first facility sets the class and any later one
        // that differs marks the hex as mixed. Classes 5, 5 give class 5, while 5, 9 are mixed and
        // fall back to the complex.
        if (shared == 0) shared = facility->classId;
        else if (facility->classId != shared) mixed = true;
    }
    if (shared != 0 && !mixed) return UnitClassAt(W(), shared);
    const Unit* complex = LiveFacilityInSlot(W(), hex, kComplexSlot);
    // Reached when the edge slots are empty or mixed; a hex without a complex then has no class,
    // and the icon is hidden.
    return complex ? UnitClassAt(W(), complex->classId) : nullptr;
}

void ShowHexFacilityIcon(RefreshContext& c) {
    c.StateOnly();
    if (!c.hex) return;
    const UnitClass* cls = FacilityClassOfHex(*c.hex);
    c.visible = cls != nullptr;
    if (!cls) return;
    if (c.bitmap) SetRowUnitClassIcon(c.object, cls->Index(), cls);
    SetTip(c, NameOf(cls));
}

// ---- Orders, groups and state ----

// The orders row of the unit's pending mission, the "no mission" row when it has none.
std::int64_t MissionRowOf(const Unit& unit) {
    // A mission word of 0 means no mission and becomes row 60, so the result can be looked up
    // directly.
    const std::uint32_t mission = unit.pendingOrder.missionWord;
    return mission != 0 ? mission : kNoMissionRow;
}

void ShowMissionPicture(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    if (!unit) return;
    const std::int64_t row = MissionRowOf(*unit);
    const char* name = OrderNameOf(W(), row);
    if (!name) return SetTip(c, nullptr);
    // Frames count from row 60: row 60 is frame 0 and row 63 is frame 3. Rows below 60 also take
    // frame 0, which keeps the frame from going negative.
    c.SetBitmapFrame(std::int32_t(row - kNoMissionRow >= 0 ? row - kNoMissionRow : 0));
    SetTip(c, name);
}

void ShowMissionName(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    c.ShowTextOrNothing(unit ? OrderNameOf(W(), MissionRowOf(*unit)) : nullptr);
}

const UnitGroup* GroupOf(const RefreshContext& c) { return CheckedEntry(TheInterface().unitGroups, c.id); }

void ShowGroupContents(RefreshContext& c) {
    c.StateOnly();
    const UnitGroup* group = GroupOf(c);
    // -1 stands for an id outside the group table, so a missing group and a group with a negative
    // movement type are hidden by the same test.
    const std::int32_t contents = group ? group->movementType : -1;
    c.visible = contents >= 0;
    if (contents < 0) return;
    c.SetBitmapFrame(contents);
    SetTip(c, LocalizedText("forcecontents", contents));
}

void ShowWholeStrength(RefreshContext& c) {
    const Unit* unit = c.ContextUnit();
    if (!unit) return c.ShowNothing();
    c.ShowInt(TruncateToInt32(Strength(*unit)));
}

void ShowGroupLabel(RefreshContext& c) {
    const UnitGroup* group = GroupOf(c);
    if (!group) return c.ShowNothing();
    c.ShowText(FormatGroupLabel(c.id, group->name ? StrGet(group->name) : nullptr));
}

// The state icon of a unit: 0 it holds units that take places, 1 it holds cargo that weighs, 3 it
// is out of action, 2 it is carried; -1 none.
std::int32_t UnitStateIcon(const Unit& unit) {
    // The order of the tests sets the priority: carried comes before anything the unit holds, and
    // out of action comes last, so a destroyed carrier that still holds units shows 0 or 1, not 3.
    if (IsCarried(unit)) return 2;
    float places = 0.0f;
    float cargo = 0.0f;
    ForEachCarried(unit, [&](const Unit& carried) {
        const UnitClass* cls = UnitClassOf(carried);
        const float s = Strength(carried);
        if (cls) places += float(cls->cargoWeight) * s;
        // Missiles are left out of the cargo altogether, while CarriedLoad counts their own
        // weight. A unit holding only missiles that take no places therefore shows neither icon 0
        // nor icon 1.
        if (s > 0.0f && !(carried.unitFlags & kUnitMissile))
            cargo += (cls ? cls->materialB * s : 0.0f) + CargoWeight(carried, true, true, true) + SupplyOf(carried);
    });
    if (places > 0.0f) return 0;
    if (cargo > 0.0f) return 1;
    if (IsDestroyed(unit) || unit.classId == 0 || (unit.pendingOrder.orderState & kOrderStateInactive)) return 3;
    return -1;
}

void ShowUnitStateIcon(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    // A missile gets no state icon, even while it is carried.
    const std::int32_t icon = unit && !(unit->unitFlags & kUnitMissile) ? UnitStateIcon(*unit) : -1;
    c.visible = icon >= 0;
    if (icon < 0) return;
    c.SetBitmapFrame(icon);
    SetTip(c, LocalizedText("unitstateicon", icon));
}

void ShowDepartmentPicture(RefreshContext& c) {
    c.StateOnly();
    // A negative id leaves the picture and tooltip untouched; the object is not hidden.
    if (c.id < 0) return;
    c.SetBitmapFrame(c.id);
    SetTip(c, LocalizedText("unidept", c.id));
}

// ---- Sliders ----

// An integer slider of maximum `max` (its exponent recomputes it) at `value`.
void SetIntSlider(RefreshContext& c, std::int32_t max, std::int32_t value) {
    // The maximum must be in place and rescaled before the position is set, because the position
    // is measured against it. Callers check that c.slider is not null.
    c.slider->slideBar.imax = max;
    c.slider->ScaleMaximum();
    c.slider->SetPositionFromInt(value);
}

void ShowAttackSlider(RefreshContext& c) {
    c.StateOnly();
    const std::uint16_t* value = c.unitClass ? CheckedEntry(c.unitClass->attackValues, c.object->obUdef) : nullptr;
    if (c.slider && value) SetIntSlider(c, kValueSliderMax, *value);
}

void ShowDefenceSlider(RefreshContext& c) {
    c.StateOnly();
    const std::uint16_t* value = c.unitClass ? CheckedEntry(c.unitClass->defenceValues, c.object->obUdef) : nullptr;
    if (c.slider && value) SetIntSlider(c, kValueSliderMax, *value);
}

template <float Max, float (*Figure)(const Unit&)>
void ShowUnitSlider(RefreshContext& c) {
    c.StateOnly();
    // The maximum is a template argument, which for a float needs C++20. Code 452 shows equipment
    // out of 5 and code 658 quality out of 1.2.
    if (const Unit* unit = c.ContextUnit()) c.SetSliderRange(Max, Figure(*unit));
}

float EquipmentOf(const Unit& u) { return SharedRead(u.equipment); }

void ShowFortificationSlider(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    if (c.slider && unit) SetIntSlider(c, kPercentSliderMax, SharedRead(unit->fortification));
}

// How far the unit's construction has come: 1 - the cost still to pay over the whole cost.
void ShowConstructionSlider(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.ContextUnit();
    c.visible = unit && c.unitClass;
    if (!c.visible || !c.slider) return;
    const float k = ClassFactor(*c.unitClass);
    float r = SharedRead(unit->targetSize);
    // A unit with no target size counts as one of the full class factor.
    if (!(r > 0.0f)) r = k;
    // A unit smaller than the class factor costs more per unit of strength. With k = 4 and r = 1,
    // s is 2; with a build time of 30 the whole cost is 2 * 1 * 30 = 60, so 15 still to pay puts
    // the slider at 1 - 15 / 60 = 0.75.
    const float s = k > r ? std::sqrt(k / r) : 1.0f;
    const float whole = s * r * c.unitClass->buildTime;
    // The floor of 2 keeps the division below from running into zero for a class with little or no
    // build time.
    const float cost = whole >= 2.0f ? whole : 2.0f;
    c.SetSliderRange(1.0f, 1.0f - SharedRead(unit->remainingCost) / cost);
    if (unit->pendingOrder.orderWord & kOrderBit29) {
        c.slider->frameOverride = 0xffff0000u;
        c.slider->runFlags |= RunFlag::useFrameOverride;
    } else {
        // The slider object outlives this refresh, so the flag must be taken off again once order
        // bit 29 is gone, or the override would stay.
        c.slider->runFlags &= ~std::uint32_t(RunFlag::useFrameOverride);
    }
}

void ShowStatusLines(RefreshContext& c) {
    c.StateOnly();
    Unit* unit = c.ContextUnit();
    // The unit writes its own lines into the list, so this does nothing on an object that is not a
    // list.
    if (unit && c.list) unit->ListStatusLines(c.list);
}

}  // namespace

void RegisterUnitClassCodes(DisplayCodeTable& table) {
    table.Register(310, ShowPersonnelIfAny);
    // NeedsRegion wraps the three codes that read the context's region slot: this one, 447 and
    // 730. A new code that uses SlotOf belongs in the same wrapper.
    table.Register(315, NeedsRegion<ShowYearlyUpkeep>);
    table.Register(398, ShowStrength);
    table.Register(401, ShowAreaFirePicture);
    table.Register(402, ShowIfClass<HostsUnits>);
    table.Register(407, ShowIfClass<HasClassFlag<Flag::d50>>);
    table.Register(408, ShowIfClass<HasClassFlag<Flag::coastalMovement>>);
    table.Register(409, ShowIfClass<CarriesCargo>);
    table.Register(410, ShowMissileKindPicture);
    table.Register(423, ShowUnitName<0>);
    table.Register(424, ShowClassName);
    table.Register(425, ShowUnitLabel);
    table.Register(428, ShowClassIcon);
    table.Register(429, ShowWordOfKind<kMilClass>);
    table.Register(430, ShowWordOfKind<kMilClassShort>);
    table.Register(431, ShowWordOfKind<kMilClassAbbr>);
    table.Register(433, ShowBuildCost);
    table.Register(434, ShowMovementWord);
    table.Register(435, ShowTypeWord);
    table.Register(436, ShowSpecialtyWord);
    table.Register(437, ShowWordOfCategory<kMilBranch>);
    table.Register(438, ShowWordOfCategory<kMilBranchUnit>);
    table.Register(439, ShowWordOfCategory<kMilBranchUnitSh>);
    table.Register(440, ShowPersonnel);
    table.Register(443, ShowInitiativeWord);
    table.Register(445, ShowProduct6PerUnit);
    table.Register(446, ShowCargoPlaces);
    table.Register(447, NeedsRegion<ShowPrice>);
    table.Register(448, ShowWeightTerm);
    table.Register(449, ShowDayUpkeep);
    table.Register(450, ShowUnitFigure<OrderChangesOf>);
    table.Register(451, ShowWeight);
    table.Register(452, ShowUnitSlider<5.0f, EquipmentOf>);
    table.Register(462, ShowTypePicture);
    // Registered without NeedsRegion because it finds the local region itself and shows nothing
    // when there is none.
    table.Register(463, ShowFullPrice);
    table.Register(464, ShowTargetStrength);
    table.Register(465, ShowStrengthShare);
    table.Register(466, ShowFuelCapacity);
    table.Register(467, ShowUnitFigure<FuelOf>);
    table.Register(468, ShowSupplyCapacity);
    table.Register(469, ShowUnitFigure<SupplyOf>);
    table.Register(470, ShowCargoCapacity);
    table.Register(471, ShowCarriedPlaces);
    table.Register(472, ShowHosting);
    table.Register(473, ShowUnitFigure<HostedOf>);
    table.Register(474, ShowSignature);
    table.Register(476, ShowRange);
    table.Register(477, ShowSpeed);
    table.Register(478, ShowAttackValue);
    table.Register(479, ShowAttackSlider);
    table.Register(480, ShowDefenceValue);
    table.Register(481, ShowDefenceSlider);
    table.Register(491, ShowUnitFigure<QualityOf>);
    table.Register(492, ShowLiftCapacity);
    table.Register(493, ShowUnitFigure<ReserveSuppliesOf>);
    table.Register(494, ShowSupplyEndurance);
    table.Register(495, ShowSupplyShare);
    table.Register(496, ShowFortification);
    table.Register(497, ShowStatTip);
    table.Register(498, ShowDataSheet);
    table.Register(500, ShowCapabilityIcon);
    table.Register(506, ShowWeaponRange);
    table.Register(507, ShowIfAnyClass);
    table.Register(516, ShowProgrammeDescription);
    table.Register(517, ShowProgrammeCost);
    table.Register(518, ShowProgrammeDays);
    table.Register(521, ShowIfIdPositive);
    table.Register(522, ShowProgrammeName);
    table.Register(536, ShowWordOfId<kPlatformType>);
    table.Register(538, ShowIdFrameIfPositive);
    // Codes 555 to 557 use the same lists as 429 to 431, but index them by the context id instead
    // of the class's kind.
    table.Register(555, ShowWordOfId<kMilClass>);
    table.Register(556, ShowWordOfId<kMilClassShort>);
    table.Register(557, ShowWordOfId<kMilClassAbbr>);
    table.Register(576, ShowConstructionSlider);
    table.Register(612, ShowPickedUnitPersonnel);
    table.Register(658, ShowUnitSlider<1.2f, QualityOf>);
    table.Register(669, ShowFortificationSlider);
    table.Register(695, ShowStatusLines);
    table.Register(706, ShowWordOfId<kComplexWords>);
    table.Register(707, ShowWordOfId<kMilClassU>);
    table.Register(708, ShowComplexIcon);
    table.Register(712, ShowHexFacilityIcon);
    table.Register(713, ShowRemainingCost);
    table.Register(721, ShowSelectWord);
    table.Register(729, ShowInUseClassName);
    table.Register(730, NeedsRegion<ShowClassUpkeepOfBuilt>);
    table.Register(737, ShowIfPickedUnit);
    table.Register(746, ShowWordOfId<kBuyUnits>);
    table.Register(749, ShowWordOfId<kPlatformTypeU>);
    table.Register(775, ShowFixedClassIcon);
    table.Register(779, ShowWordOfId<kOperationsDepartment>);
    table.Register(781, ShowMissionPicture);
    table.Register(782, ShowMissionName);
    table.Register(788, ShowUnitName<1>);
    table.Register(789, ShowGroupContents);
    table.Register(790, ShowWholeStrength);
    table.Register(791, ShowGroupLabel);
    table.Register(792, ShowUnitStateIcon);
    table.Register(793, ShowWordOfId<kUnitDepartment>);
    table.Register(794, ShowDepartmentPicture);
    table.Register(795, ShowUnitNameWithOrders);
    table.Register(796, ShowKindPicture);
    // These codes behave exactly alike, so a new one that only shows its id as a frame can be
    // added to this list.
    for (std::int32_t code : {778, 787, 797, 798, 874, 1067, 1186, 1272, 1309, 1988}) table.Register(code, ShowIdFrame);
}

}  // namespace vt
