// The production department's lists: the eleven products with the number of facilities that make
// each, and the product pages' lists ranked by a figure of the viewed region's economy, with the
// selected product's quantities.
#include <cstring>
#include <mutex>
#include <string>

#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/panel_list_frame.h"
#include "screens/product_figures.h"
#include "sim/chat.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr const char* kProductRowLayout = "PRO1_LB1";
// One past the last product number, so these text rows never share an id with the product rows 0
// to 10.
constexpr std::int32_t kQuantityRowId = 11;
constexpr std::int32_t kQuantityRowStyle = 42;
// Filter bits that FillProductList matches against the bits it works out for each product. Bit 0x1
// has no name here because every product carries it.
constexpr std::uint32_t kRanked = 0x2;
constexpr std::uint32_t kMadeFromSelected = 0x4;
constexpr std::uint32_t kMadeIntoSelected = 0x8;
constexpr std::uint32_t kQuantityRows = 0x10;

std::string Amount(float amount) {
    char buffer[kMoneyTextSize];
    FormatMoney(buffer, false, 0, nullptr, false, nullptr, false, false, amount);
    return buffer;
}

// The length passed on counts the terminating null. The style is set afterwards, and only when the
// list hands back a row.
void AddQuantityRow(OBLISTBOX& list, const std::string& text) {
    OBSTRING* row = list.AddTextRow(text.c_str(), kQuantityRowId, 0, std::int32_t(text.size()) + 1, false, true,
                                    true, nullptr);
    if (row) row->obStyle = kQuantityRowStyle;
}

// True implies a class with an output table, which FillProductionPanelList relies on when it
// dereferences both unchecked. A negative regionFilter accepts every owner, and so does a
// panelListMode of 1 or more.
bool IsCountedProductionFacility(const Unit& unit, std::int32_t regionFilter) {
    if (!(unit.unitFlags & kUnitFacility) || (unit.unitFlags & kUnitDestroyed)) return false;
    if (unit.classId == 0 || (unit.x == 0 && unit.y == 0)) return false;
    if (TheGameUi().panelListMode < 1 && regionFilter >= 0 && unit.ownerSlot != regionFilter) return false;
    const UnitClass* cls = UnitClassAt(unit.classId);
    return cls && (cls->classFlags2 & UnitClass::ClassFlag2::outputFacility) && cls->outputTable;
}

}  // namespace

void InterfaceState::FillProductionPanelList(OBLISTBOX* list, std::int32_t regionFilter) {
    if (!list) return;
    PanelListFill fill(*list, 0, false);
    // The counts are members that outlive the fill and the scan below only adds to them, so
    // without this reset each refill would pile onto the last.
    std::fill(std::begin(facilitiesPerProduct), std::end(facilitiesPerProduct), 0);
    World& world = TheWorld();
    {
        std::lock_guard lock(world.Lock(WorldLock::UnitList));
        for (const Unit* each : world.units) {
            const Unit& unit = *each;
            if (!IsCountedProductionFacility(unit, regionFilter)) continue;
            const UnitOutputTable& outputs = *UnitClassAt(unit.classId)->outputTable;
            // A facility counts once for each product it makes: non-zero outputs for products 0
            // and 3 raise both counts by one, whatever the amounts.
            for (int p = 0; p < kProductsUsed; ++p)
                if (outputs.values[p] != 0.0f) ++facilitiesPerProduct[p];
        }
    }
    // Looked up at each fill: layouts are loaded and freed with the screens.
    if (HapScreen* rows = FindHap(kProductRowLayout))
        for (int p = 0; p < kProductsUsed; ++p) fill.AddRow(rows, p, true);
    fill.Finish();
}

void InterfaceState::FillProductList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, 0, false);
    const Region* region = TheWorld().RegionAtSlot(contextRegionSlot);
    const std::int32_t s = selectedProductionItem;
    // No region, or a product outside the table: an empty list.
    if (!region || s < 0 || s >= kProductsUsed) {
        fill.Finish();
        return;
    }
    const ProductRecord* products = region->productRecords;
    const ProductRecord& selected = products[s];
    const std::uint32_t filter = list->listFilter;
    // A zero filter becomes a mask of all ones, and since every product has bit 0x1, all of them
    // are then listed.
    const std::uint32_t mask = filter ? filter : 0xFFFFFFFFu;
    for (int p = 0; p < kProductsUsed; ++p) {
        std::uint32_t bits = RankFigure(products[p]) != 0.0f ? 3 : 1;
        float share = 0.0f;
        // The selected product's inputs are read directly; the reverse direction looks up the
        // selected product among the inputs of p. If both bits are set, the first direction wins.
        if (filter & kMadeFromSelected) share = MadeFrom(selected)[p];
        else if (filter & kMadeIntoSelected) share = MadeFrom(products[p])[s];
        // Both direction bits can be set at once because share already belongs to the direction
        // asked for; the mask then keeps the one that matters.
        if ((filter & (kMadeFromSelected | kMadeIntoSelected)) && share > 0.0f) bits |= 0xC;
        // An alternative input qualifies even with a share of 0, so in list mode 2 it ranks below
        // the inputs with a positive share.
        if ((filter & kMadeFromSelected) && AltInputs(selected)[p] != 0.0f && (TradeFlags(selected) & 1)) bits |= 0x4;
        if (!(bits & mask)) continue;
        const float value = list->listMode == 1 ? RankFigure(products[p]) : list->listMode == 2 ? share : float(p);
        // Buckets list the smallest key first, so the negation puts the largest value on top. In
        // the default mode product 10 (key -10) comes first and product 0 last.
        fill.buckets().Insert(0, -value, std::uint32_t(p));
    }
    fill.AddBucketRows(0, list->rowScreen, true);
    if (filter & kQuantityRows) {
        // A zero scale counts as 1, which keeps both divisions below defined.
        const float divisor = figureScale != 0.0f ? figureScale : 1.0f;
        // Scaled up to a year: a daily figure of 2 with a divisor of 1 shows as 730.
        const float daily = DailyFigure(selected) * 365.0f / divisor;
        if (daily > 0.0f) {
            // Held in a named string because texts keeps a bare pointer into it until the phrase
            // is formatted.
            const std::string amount = Amount(daily);
            const char* const texts[4] = {LocalizedTextOrEmpty("localwords", s == 3 || s == 10 ? 17 : 18), amount.c_str(),
                                          LocalizedTextOrEmpty("produnits", s), nullptr};
            AddQuantityRow(*list, FormatPhraseWithTexts("%s %s %s", texts));
        }
        // Unlike the daily figure this one is not multiplied by 365, only divided by the scale.
        const float yearly = YearlyFigure(selected) / divisor;
        if (yearly > 0.0f) {
            const std::string amount = Amount(yearly);
            const char* const texts[4] = {amount.c_str(), LocalizedTextOrEmpty("produnits", s), nullptr, nullptr};
            AddQuantityRow(*list, FormatPhraseWithTexts(LocalizedTextOrEmpty("localphrases", 31), texts));
        }
    }
    fill.Finish();
}

}  // namespace vt
