// The facility lists of the production and facility pages: a region's facilities in the working
// states the panel asks for, by the names of their hexes, grouped by product for production.
#include <mutex>

#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/panel_list_frame.h"
#include "screens/panel_list_services.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/facility_list_state.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Bounds the index into facilitiesPerProduct and a class's outputTable values as well as the
// header groups, so these have to agree in size.
constexpr int kProductGroups = 11;
constexpr const char* kUnnamedHexKey = "~~~";  // after every name
constexpr float kBelowFullSize = 0.99f;


// Filter values outside 1 to 5, zero included, admit every facility whatever its state.
bool FacilityStatusAdmits(std::uint32_t filter, std::int32_t state, const Unit& unit) {
    switch (filter) {
        case 1: return state == 2;
        case 2: return state == 3;
        case 3: return state == 1;
        // State 0 is narrowed to facilities short of full size: with a targetSize of 100, a
        // strength of 98 passes and 99.5 does not.
        case 4: return state == 0 && unit.strength <= kBelowFullSize * unit.targetSize;
        case 5: return state == 4 || state == 5;
        default: return true;
    }
}

}  // namespace

void InterfaceState::FillFacilityStatusList(OBLISTBOX* list, std::int32_t ownerSlot, std::int32_t facilityListKind) {
    if (!list) return;
    PanelListFill fill(*list, 16, true);
    std::fill(std::begin(facilitiesPerProduct), std::end(facilitiesPerProduct), 0);
    World& world = TheWorld();
    const bool ownerOnly = TheGameUi().panelListMode < 1 && ownerSlot >= 0;
    // A negative kind is not caught here: it lists facilities of all departments, because the
    // department test below runs just for kinds above 0.
    const bool listsNothing = facilityListKind == 0 || facilityListKind > 7;
    {
        // The lock covers the scan alone. The buckets keep interface words and copied names, not
        // unit pointers, so the rows can be built after it is released.
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* each : world.units) {
            const Unit& unit = *each;
            if (listsNothing) break;
            if (!(unit.unitFlags & kUnitFacility) || IsDestroyed(unit) || unit.classId == 0) continue;
            if (unit.x == 0 && unit.y == 0) continue;
            if (ownerOnly && unit.ownerSlot != ownerSlot) continue;
            if (!FacilityStatusAdmits(facilityStatusFilter, FacilityListState(world, unit), unit)) continue;
            const UnitClass* cls = UnitClassAt(unit.classId);
            if (!cls) continue;
            if (facilityListKind > 0) {
                // Kinds 1 to 7 become departments 0 to 6.
                if (!ThePanelListServices().ClassServesDepartment(*cls, -1, facilityListKind - 1)) continue;
                // The product loop below reads outputTable without a check, so a class that has
                // none must be dropped here.
                if (facilityListKind == 1 &&
                    (!(cls->classFlags2 & UnitClass::ClassFlag2::outputFacility) || !cls->outputTable))
                    continue;
            }
            char name[128];
            const Hex* hex = HexAtPacked(world, unit.PackedPosition());
            const char* key = hex && hex->CopyName(name, sizeof name) ? name : kUnnamedHexKey;
            const std::uint32_t word = UnitInterfaceWord(&unit);
            if (facilityListKind == 1) {
                for (int p = 0; p < kProductGroups; ++p) {
                    // A facility with output in products 2 and 5 is counted in both, and gets a
                    // row under whichever of the two is open.
                    if (cls->outputTable->values[p] == 0.0f) continue;
                    ++facilitiesPerProduct[p];
                    if (fill.Wants(p)) fill.buckets().InsertText(p, key, word);
                }
            } else {
                ++facilitiesPerProduct[0];
                // Inserted without asking Wants, so the bucket is filled even when group 0 is
                // closed; the row pass below decides whether it shows.
                fill.buckets().InsertText(0, key, word);
            }
        }
    }
    HapScreen* header = list->headerScreen;
    for (int g = 0; g < kProductGroups; ++g) {
        if (header) AddPanelHeaderRow(*list, header, g);
        // Without a header layout there is nothing to click open, so whatever the buckets hold is
        // added as a flat list.
        if (!header || fill.Wants(g)) fill.AddBucketRows(g, list->rowScreen, false);
    }
    // Tested once the header and item rows are in, and before Finish, which lays out the rows.
    if (list->IsEmpty()) list->AddTextRow(LocalizedText("localwords", 13), -1, 0, 0, false, false, false, nullptr);
    fill.Finish();
}

}  // namespace vt
