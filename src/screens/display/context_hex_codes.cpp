// The display codes of the context hex in the land department and the hex pop-ups: its name and
// title, the facilities standing on it, whether a facility class can be built there, the level grid
// of its complex (the facility in slot 6) with the manpower a level needs, and whether the map shows
// an information tag for it. Everything is read; the build button asks the facility build rule its
// check-only question.
//
// The level limit of a hex is ComplexLevelCap (the rule the facility commands and the garrisons
// keep), read on the pending pass as the player's orders stand. Figures the simulation thread
// writes (a complex's store, figures and order copies, the region's reserve) are read whole.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "regions/offer_texts.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/display/shared_read.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/unit_cost.h"
#include "units/facility_rules.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

using ClassFlag2 = UnitClass::ClassFlag2;

// The garrison class of a complex: its manpower per level is the class's personnel.
constexpr std::int64_t kGarrisonClass = 352;
// A level cell's style while the level is short of its garrison or its order.
constexpr std::int32_t kShortLevelStyle = 154;
// A complex whose first figure is below this shows its filled levels as short.
constexpr float kWornComplexBelow = 0.4f;
// What a complex's store counts as one more level once it holds this much of it.
constexpr float kStoreRounding = 0.8f;
// Order flag bit 30: the facility's work is held (it is left out of the level grid's store).
constexpr std::uint32_t kOrderFlagWorkHeld = 1u << 30;
// The state bits of the level cells: 3 another region's hex, 6 cannot be manned or ordered.
// `butgrid` entries of the level tips: the manpower is short; the ordered level is the highest.
constexpr int kNoManpowerWord = 0;
constexpr int kTopLevelWord = 5;

World& W() { return TheWorld(); }

std::uint8_t LocalSlot() { return std::uint8_t(W().simulation.localSlot); }

// The selected hex, or null for (0, 0) and off the map.
Hex* SelectedHex() {
    const HexCoord at = W().simulation.selectedHex;
    return at == HexCoord() ? nullptr : HexAtPacked(W(), at.Packed());
}

// A class of the table in use, or null.
const UnitClass* ClassInUse(std::int64_t index) {
    const UnitClass* c = UnitClassRowAt(W(), index);
    return c && c->InUse() ? c : nullptr;
}

// A facility class whose facilities build and keep units: a base that hosts them.
bool IsUnitBuildingClass(const UnitClass& c) { return (c.classFlags2 & ClassFlag2::base) && c.aircraftCapacity != 0; }

bool IsActiveNow(const Unit& u) { return !(SharedRead(u.pendingOrder.orderState) & kOrderStateInactive); }

// The facility slots 0..5 of the hex that hold a live facility.
std::int32_t EdgeFacilityCount(const Hex& hex) {
    std::int32_t n = 0;
    for (std::uint8_t slot = 0; slot < kEdgeFacilitySlots; ++slot)
        if (LiveFacilityInSlot(W(), hex, slot)) ++n;
    return n;
}

// The first live complex on the chain whose work is not held, or null: the one whose store and
// confirmed order the level grid reads.
const Unit* WorkingComplex(const Hex& hex) {
    for (const Unit* u = FirstUnitOnHex(W(), hex); u; u = NextUnitOnHex(*u))
        if (IsLiveFacility(*u) && u->facilitySlot == kComplexSlot &&
            !(SharedRead(u->pendingOrder.orderFlags) & kOrderFlagWorkHeld))
            return u;
    return nullptr;
}

// The hex's name text, "" without a hex.
std::string HexNameOf(const Hex* hex) { return hex ? FormatHexNameText(W(), *hex) : std::string(); }

// ---- Name, title and counts ----

void ShowHexNameText(RefreshContext& c) {
    if (!c.hex || HexCoordOf(W(), *c.hex) == HexCoord()) {
        c.selected = true;
        c.ShowNothing();
        return;
    }
    c.selected = false;
    c.ShowOwnedText(HexNameOf(c.hex));
}

void ShowHexTitle(RefreshContext& c) {
    const std::int32_t n = c.hex ? EdgeFacilityCount(*c.hex) : 0;
    if (n == 0) return c.ShowOwnedText(HexNameOf(c.hex));
    char count[16];
    std::snprintf(count, sizeof count, " (%d)", int(n));
    c.ShowOwnedText(HexNameOf(c.hex) + count);
}

void ShowFacilityCount(RefreshContext& c) {
    const std::int32_t n = c.hex ? EdgeFacilityCount(*c.hex) : 0;
    c.visible = n != 0;
    if (n == 0) return c.ShowNothing();
    c.ShowInt(n);
}

// ---- The facilities on the hex ----

void ShowComplexIcon(RefreshContext& c) {
    c.StateOnly();
    const Unit* complex = c.hex ? LiveFacilityInSlot(W(), *c.hex, kComplexSlot) : nullptr;
    const UnitClass* cls = complex ? ClassInUse(complex->classId) : nullptr;
    c.visible = cls != nullptr;
    if (!cls) return;
    if (c.bitmap) SetRowUnitClassIcon(c.bitmap, complex->classId, cls);
    HapObject::SetToolTip(c.object, StrGet(cls->name), 0);
}

void ShowComplexByte(RefreshContext& c) {
    const Unit* complex = c.hex ? LiveFacilityInSlot(W(), *c.hex, kComplexSlot) : nullptr;
    const std::uint8_t value = complex ? SharedRead(complex->fortification) : 0;
    c.visible = value != 0;
    if (value == 0) return c.ShowNothing();
    c.ShowInt(value);
}

void ShowIfMannedFacilities(RefreshContext& c) {
    std::int32_t crew = 0;
    if (c.hex)
        for (const Unit* u = FirstUnitOnHex(W(), *c.hex); u; u = NextUnitOnHex(*u)) {
            if (!IsLiveFacility(*u) || !IsActiveNow(*u)) continue;
            if (const UnitClass* cls = UnitClassOf(*u))
                crew = TruncateToInt32(float(crew) + float(cls->personnel) * SharedRead(u->strength));
        }
    c.visible = crew > 0;
}

void ShowIfUnitBuildingFacility(RefreshContext& c) {
    c.visible = false;
    if (!c.hex) return;
    for (const Unit* u = FirstUnitOnHex(W(), *c.hex); u; u = NextUnitOnHex(*u)) {
        const UnitClass* cls = IsLiveFacility(*u) ? UnitClassOf(*u) : nullptr;
        if (cls && IsUnitBuildingClass(*cls)) {
            c.visible = true;
            return;
        }
    }
}

void ShowIfAnyFacility(RefreshContext& c) {
    c.visible = false;
    if (!c.hex) return;
    for (std::uint8_t slot = 0; slot <= kComplexSlot && !c.visible; ++slot)
        c.visible = LiveFacilityInSlot(W(), *c.hex, slot) != nullptr;
}

void ShowNthUnitIcon(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.hex ? FindNthUnitAtHex(c.hex, c.object->obUdef) : nullptr;
    c.visible = unit != nullptr;
    if (unit) c.SetBitmapFrame(unit->classKind);
}

void ShowLinkedClassIcon(RefreshContext& c) {
    c.StateOnly();
    c.visible = false;
    const Unit* picked = ResolveUnitWord(TheInterface().pickedUnit);
    if (!picked || c.object->obUdef < 0 || c.object->obUdef > 1) return;
    const UnitClass* own = UnitClassOf(*picked);
    const std::uint16_t linked = own ? own->linkedClasses[c.object->obUdef] : 0;
    const UnitClass* cls = linked != 0 ? ClassInUse(linked) : nullptr;
    if (!cls) return;
    if (c.bitmap) SetRowUnitClassIcon(c.bitmap, linked, cls);
    HapObject::SetToolTip(c.object, StrGet(cls->name), 0);
    c.visible = true;
}

// ---- Building ----

void ShowBuildButton(RefreshContext& c) {
    c.StateOnly();
    Hex* hex = SelectedHex();
    const UnitClass* cls = ClassInUse(c.id);
    if (!hex || !cls || (cls->classFlags2 & ClassFlag2::linear80)) {
        c.visible = false;
        return;
    }
    c.visible = true;
    c.stateBit6 = hex->BuildFacility(false, 0, LocalSlot(), std::uint32_t(c.id), 1.0f, 1, 0.0f, 0) == 0;
}

void ShowBuildUnitButton(RefreshContext& c) {
    const UnitClass* cls = c.unitClass;
    c.visible = c.hex && c.hex->ownerSlot == LocalSlot() && cls && IsUnitBuildingClass(*cls) &&
                cls->facilityRole == 0;
}

// ---- The complex's level grid ----

// The manpower test of `levels` more garrison levels: the state bit 6 and the tip of a level the
// context region's people in reserve cannot man.
void TestManpower(RefreshContext& c, std::int32_t levels) {
    const UnitClass* garrison = ClassInUse(kGarrisonClass);
    const float cost = garrison ? float(levels) * DefaultUnitSize(*garrison, W().worldMarket) * float(garrison->personnel)
                                : 0.0f;
    c.stateBit6 = c.region && cost > SharedRead(c.region->popminreserve);
    if (c.stateBit6) HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("butgrid", kNoManpowerWord), 2);
}

void ShowLevelCell(RefreshContext& c) {
    c.StateOnly();
    if (!c.bitmap) return;  // the cell is a picture: its style is written on nothing else
    const std::int32_t u = c.object->obUdef;
    c.selected = false;
    c.bitmap->obStyle = 0;
    const Unit* complex = c.hex ? LiveFacilityInSlot(W(), *c.hex, kComplexSlot) : nullptr;
    if (!complex || ComplexLevelCap(*c.hex, false) <= u) {
        c.visible = false;
        c.stateBit6 = false;
        return;
    }
    c.visible = true;
    const Unit* working = WorkingComplex(*c.hex);
    const std::int32_t stored = working ? TruncateToInt32(SharedRead(working->storedGarrison) + kStoreRounding) : 0;
    const bool own = c.hex->ownerSlot == LocalSlot();
    const std::int32_t ordered = own ? SharedRead(complex->pendingOrder.missionCount) : 0;
    if (stored > u) {
        c.selected = true;
        if (ordered <= u || SharedRead(complex->quality) < kWornComplexBelow) c.bitmap->obStyle = kShortLevelStyle;
    } else if (ordered > u) {
        c.bitmap->obStyle = kShortLevelStyle;
    }
    c.stateBit3 = !own;
    if (!own || u < ordered) {
        c.stateBit6 = false;
        return;
    }
    // Manning cell u takes the levels from the ordered one up to it.
    TestManpower(c, u - ordered + 1);
}

void ShowRaiseLevelButton(RefreshContext& c) {
    c.StateOnly();
    if (!c.bitmap) return;
    const Unit* complex = c.hex ? LiveFacilityInSlot(W(), *c.hex, kComplexSlot) : nullptr;
    if (!complex) {
        c.visible = false;
        return;
    }
    const std::int32_t ordered = SharedRead(complex->pendingOrder.missionCount);
    if (c.object->obUdef != 0) {
        c.visible = ordered > 0;
        return;
    }
    c.visible = true;
    c.stateBit6 = ordered >= ComplexLevelCap(*c.hex, false);
    if (c.stateBit6) {
        HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("butgrid", kTopLevelWord), 2);
        return;
    }
    const Unit* working = WorkingComplex(*c.hex);
    const std::int32_t confirmed = working ? SharedRead(working->confirmedOrder.missionCount) : 0;
    TestManpower(c, ordered - confirmed + 1);
}

// ---- The map's information tag ----

// The options that tag a held hex without anything to show: always, or while the map is zoomed out.
bool ShowsEmptyTags() {
    const std::uint32_t flags = TheOptions().miscFlags;
    if (flags & Options::MiscFlag::bshowmapettemtpy) return true;
    return (flags & Options::MiscFlag::bshowmapettzoomout) && MapZoomedOut();
}

std::int32_t HexEventBits(const World& world, const Hex& hex) {
    const std::uint8_t* grid = world.hexes ? NewsMarkerGrid() : nullptr;
    const std::int32_t index = HexIndexOf(world, hex);
    return grid && index >= 0 ? grid[index] & 0xF : 0;
}

void ShowIfMapTag(RefreshContext& c) {
    c.StateOnly();
    const World& world = W();
    std::int32_t v = 0;
    if (c.hex) {
        const Unit* first = FirstUnitOnHex(world, *c.hex);
        if (first) {
            std::int32_t seen = 0;
            if (c.hex->presenceBits & Hex::kPresenceUnitMask)
                for (const Unit* u = first; u; u = NextUnitOnHex(*u))
                    if (!(u->unitFlags & (kUnitFacility | kUnitDestroyed)) && u->classId != 0 &&
                        LocalPlayerSeesUnit(world, *u))
                        ++seen;
            if (seen > 0) v = 1;
            else if (LiveFacilityInSlot(world, *c.hex, kComplexSlot)) v = 1;
            else v = HexEventBits(world, *c.hex);
        } else {
            v = HexEventBits(world, *c.hex);
        }
        if (v == 0 && c.hex->ownerSlot != 0 && ShowsEmptyTags()) v = 1;
    }
    c.visible = v != 0;
}

}  // namespace

void RegisterContextHexCodes(DisplayCodeTable& table) {
    table.Register(857, ShowBuildButton);
    table.Register(872, ShowHexNameText);
    table.Register(894, ShowFacilityCount);
    table.Register(895, ShowComplexIcon);
    table.Register(897, ShowComplexByte);
    table.Register(958, ShowBuildUnitButton);
    table.Register(977, ShowLevelCell);
    table.Register(978, ShowRaiseLevelButton);
    table.Register(1022, ShowHexTitle);
    table.Register(1221, ShowIfMannedFacilities);
    table.Register(1222, ShowIfUnitBuildingFacility);
    table.Register(1223, ShowIfAnyFacility);
    table.Register(1224, ShowNthUnitIcon);
    table.Register(1226, ShowLinkedClassIcon);
    table.Register(1297, ShowIfMapTag);
}

}  // namespace vt
