// The department panels' lists filled from the demo world after 30 days of play: the region list
// grouped by continent with the player's region pinned, the facilities by product, the production
// rows, the land sites, the defence groups and the technologies the player could offer, with the
// player's flag and its tool tip and three gauges about a neighbour; then the research projects,
// the units by class kind, the units panel with a unit group, the operations panel with a hotspot
// and the unit classes; the news and objective lists, with the news ticker picking after every day. Fixture
// row and header layouts (named as the game's panels name them) write each row's id, and a
// header's group count, into the row; the rows must name live records and the headers the counts
// the fill made. The panels are drawn on SDL's offscreen driver and the picture kept in the build
// folder, one picture for each set of panels. One test: the 30 days are its set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "demo_launch.h"
#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/slider.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "layout_render.h"
#include "map_pixels.h"
#include "platform/display_device.h"
#include "platform/png_image.h"
#include "platform/temp_folder.h"
#include "platform/tick_clock.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/news_popup.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "screens/panel_display.h"
#include "screens/panel_list_units.h"
#include "screens/panel_list_services.h"
#include "shell/application.h"
#include "shell/options.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/tech.h"
#include "shell/startup.h"

namespace vt::sim_tool {
namespace {

constexpr std::int32_t kWidth = 1200;
constexpr std::int32_t kHeight = 800;
constexpr std::int32_t kPanelWidth = 390;
constexpr std::int32_t kPanelHeight = 390;
constexpr std::int32_t kRowHeight = 14;
constexpr std::uint32_t kBackground = 0xFF202830u;

// The count of a group as a panel's headers show it: the panel's group counters, or (the facility
// lists) the facilities per product.
std::uint32_t PanelCount(std::int32_t group) { return TheInterface().CurrentGroupCounts()[group]; }
std::uint32_t FacilityCount(std::int32_t group) {
    return group < 16 ? std::uint32_t(TheInterface().facilitiesPerProduct[group]) : 0;
}

// A fixture layout: one text that shows the row's id (the screen's mode) and, for a header or
// the rows of one group, that group's count on the panel being filled.
class RowIdLayout final : public HapScreen {
public:
    RowIdLayout(const char* name, bool header, std::int32_t group = -1, std::uint32_t (*count)(std::int32_t) = PanelCount)
        : header_(header), group_(group), count_(count) {
        StrSet(hapname, name);
        root = new OBBOX;
        root->owner = this;
        root->obRect = Rect{0, 0, kPanelWidth - 20, kRowHeight};
        root->obStyle = 9;  // a frame, so that each row shows
        label_ = new OBSTRING;
        label_->owner = this;
        label_->obRect = root->obRect;
        label_->obStyle = 4;  // body text
        root->AddChild(label_);
        LinkIntoLayoutRegistry(this);
    }
    ~RowIdLayout() override {
        UnlinkFromLayoutRegistry(this);
        delete root;
    }
    void OnRefreshObject(HapObject* o) override {
        if (o != label_) return;
        const std::int32_t group = header_ ? mode : group_;
        std::string text = std::to_string(mode);
        if (group >= 0 && group < 32) text += " count " + std::to_string(count_(group));
        label_->SetOwnedText(text.c_str());
    }

private:
    bool header_;
    std::int32_t group_;
    std::uint32_t (*count_)(std::int32_t);
    OBSTRING* label_ = nullptr;
};

// The department filter of the facility lists comes with the map action modes; here every
// facility class serves every department.
class EveryClassServes final : public PanelListServices {
public:
    bool ClassServesDepartment(const UnitClass&, std::int32_t, std::int32_t) override { return true; }
};

struct Row {
    bool header = false;
    std::int32_t id = 0;
    std::string text;
};

// The rows as the list shows them, each layout row made as drawing makes it.
std::vector<Row> RowsOf(OBLISTBOX& list) {
    std::vector<Row> rows;
    for (HapObject* r = list.FirstRow(); r; r = r->next) {
        if (r->obFlags & ObFlag::OBF_SUBLAYOUT) r->ExpandSubLayout();
        HapObject* shown = r->firstChild;
        // A layout row holds its layout's copy, whose first child is the text; a text row its text.
        if (shown && shown->Type() != kHapTypeString) shown = shown->firstChild;
        Row row;
        row.header = r->obSysuse != 0;
        row.id = r->obUdef;
        if (shown && shown->Type() == kHapTypeString) row.text = static_cast<OBSTRING*>(shown)->GetText();
        rows.push_back(row);
    }
    return rows;
}

// Every header shows the count of its group; every item row its own id.
void ExpectRowsWriteTheirIdsAndCounts(const std::vector<Row>& rows, const char* panel,
                                      std::uint32_t (*count)(std::int32_t) = PanelCount) {
    for (const Row& row : rows) {
        if (row.header)
            EXPECT_EQ(row.text, std::to_string(row.id) + " count " + std::to_string(count(row.id))) << panel;
        else
            EXPECT_EQ(row.text.substr(0, row.text.find(' ')), std::to_string(row.id)) << panel;
    }
}

int ItemRows(const std::vector<Row>& rows) {
    return int(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.header; }));
}

// The panels of one picture: list boxes in rows of three on a root the size of the view, each
// made for its panel index before it is filled. The root owns the lists.
struct PanelSheet {
    HapScreen owner;
    OBNULL root;
    std::vector<OBLISTBOX*> panels;

    PanelSheet() { root.obRect = Rect{0, 0, kWidth, kHeight}; }
    ~PanelSheet() {
        for (OBLISTBOX* list : panels) list->Clear(true);
        TheInterface().lastPanelIndex = 0;
    }
    OBLISTBOX* Add(std::uint32_t index) {
        auto* list = new OBLISTBOX;
        const std::int32_t n = std::int32_t(panels.size());
        const std::int32_t x = 5 + (n % 3) * (kPanelWidth + 5), y = 5 + (n / 3) * (kPanelHeight + 5);
        list->obRect = Rect{x, y, x + kPanelWidth, y + kPanelHeight};
        list->owner = &owner;
        list->obStyle = 9;
        list->Build(kPanelWidth, kPanelHeight);
        root.AddChild(list);
        TheInterface().lastPanelIndex = index;
        panels.push_back(list);
        return list;
    }
    // Draws the panels, checks that each drew something over the background and keeps the
    // picture in the build folder under `name`.
    void DrawAndKeep(OffscreenGl& gl, const char* name) {
        RgbaImage frame;
        gl.device->Clear(kBackground);
        root.DrawTree(-1, 0, nullptr, 0);
        TheDisplay().FlushBatches();
        ASSERT_TRUE(gl.device->ReadFrame(frame));
        RgbaImage blank = frame;
        for (std::size_t i = 0; i + 3 < blank.pixels.size(); i += 4) {
            blank.pixels[i] = 0x20;
            blank.pixels[i + 1] = 0x28;
            blank.pixels[i + 2] = 0x30;
        }
        for (int n = 0; n < int(panels.size()); ++n) {
            const std::int32_t x = 5 + (n % 3) * (kPanelWidth + 5), y = 5 + (n / 3) * (kPanelHeight + 5);
            EXPECT_GT(Differing(frame, blank, x + kPanelWidth / 2, y + kPanelHeight / 2, kPanelWidth / 2 - 2), 0)
                << name << " panel " << n;
        }
        const test::TempFolder folder;
        const auto file = folder.path() / name;
        std::string error;
        ASSERT_TRUE(WritePngFile(file, frame, &error)) << error;
        KeepInBuildFolder(file);
    }
};

// The first department panels: regions, facilities, production, land and defence sites, the
// technologies to offer, the flag and three gauges.
void CheckAndDrawDepartmentPanels(OffscreenGl& gl) {
    World& world = TheWorld();
    const std::int32_t local = world.simulation.localSlot;
    {
    RowIdLayout continents("STA1_LB_CON", true), regions("STA1_LB_REGIONS", false), products("PRO1_LB1", false),
        siteHeader("LAN1_LB0", true), sites0("LAN1_LB1", false, 0), sites1("LAN1_LB2", false, 1),
        sites2("LAN1_LB3", false, 2), summary("DEF1_LB2_ALL", false), header("HEADER", true), item("ITEM", false),
        productHeader("PRODUCTS", true, -1, FacilityCount);
    EveryClassServes everyClass;
    ScopedPanelListServices useEveryClass(everyClass);
    InterfaceState& ui = TheInterface();
    PanelSheet sheet;
    auto panel = [&](std::uint32_t index) { return sheet.Add(index); };

    // The region list by continent, the player's region pinned first, its continent open.
    {
        OBLISTBOX* list = panel(11);
        const std::int32_t continent = world.RegionAtSlot(local)->continentnum;
        list->SetSortColumn(std::uint8_t(continent + 1));
        ui.FillStatePanelLists(list, nullptr, local, 0, 1, 1, 0, 1);
        const std::vector<Row> rows = RowsOf(*list);
        ASSERT_FALSE(rows.empty());
        EXPECT_FALSE(rows[0].header);
        EXPECT_EQ(rows[0].id, local) << "the player's region first";
        int listed = 0;
        for (const Row& row : rows) {
            if (row.header) continue;
            const Region* region = world.RegionAtSlot(row.id);
            ASSERT_NE(region, nullptr) << row.id;
            EXPECT_TRUE(region->regionType == kRegionHuman || region->regionType == kRegionComputer);
            if (row.id != local) {
                EXPECT_EQ(region->continentnum, continent) << "only the open continent's";
            }
            listed += row.id == local;
        }
        EXPECT_EQ(listed, 1) << "pinned, and nowhere else";
        ExpectRowsWriteTheirIdsAndCounts(rows, "regions");
    }
    // The facilities by product, the first product with any open.
    {
        OBLISTBOX* list = panel(12);
        list->headerScreen = &productHeader;
        list->rowScreen = &item;
        ui.FillFacilityStatusList(list, local, 1);
        const std::int32_t open =
            std::int32_t(std::find_if(std::begin(ui.facilitiesPerProduct), std::end(ui.facilitiesPerProduct),
                                      [](std::int32_t n) { return n > 0; }) -
                         std::begin(ui.facilitiesPerProduct));
        ASSERT_LT(open, 11) << "the player's region makes something after 30 days";
        list->SetSortColumn(std::uint8_t(open + 1));
        ui.FillFacilityStatusList(list, local, 1);
        const std::vector<Row> rows = RowsOf(*list);
        EXPECT_EQ(int(rows.size()) - ItemRows(rows), 11) << "a header for each product";
        EXPECT_EQ(ItemRows(rows), ui.facilitiesPerProduct[open]);
        for (const Row& row : rows) {
            if (row.header) continue;
            const Unit* unit = ResolveUnitWord(std::uint32_t(row.id));
            ASSERT_NE(unit, nullptr);
            EXPECT_TRUE(unit->unitFlags & kUnitFacility);
            EXPECT_EQ(unit->ownerSlot, local);
        }
        ExpectRowsWriteTheirIdsAndCounts(rows, "facilities", FacilityCount);
    }
    // The production panel: one row for each product.
    {
        OBLISTBOX* list = panel(13);
        ui.FillProductionPanelList(list, local);
        const std::vector<Row> rows = RowsOf(*list);
        ASSERT_EQ(rows.size(), 11u);
        for (std::int32_t p = 0; p < 11; ++p) EXPECT_EQ(rows[std::size_t(p)].id, p);
        ExpectRowsWriteTheirIdsAndCounts(rows, "production");
    }
    // The land sites of the player's region, in their three groups; the first with sites open.
    {
        OBLISTBOX* list = panel(14);
        ui.FillLandPanelLists(list, local, -1, 0);
        std::int32_t open = 0;
        while (open < 2 && ui.CurrentGroupCounts()[open] == 0) ++open;
        list->SetSortColumn(std::uint8_t(open + 1));
        ui.FillLandPanelLists(list, local, -1, 0);
        const std::vector<Row> rows = RowsOf(*list);
        EXPECT_EQ(int(rows.size()) - ItemRows(rows), 3) << "the three headers are always there";
        for (const Row& row : rows) {
            if (row.header) continue;
            // A site is a hex on which one of the region's facilities stands.
            const Hex* hex = ResolveHexWord(std::uint32_t(row.id));
            ASSERT_NE(hex, nullptr);
            bool facilityThere = false;
            for (const Unit* u : world.units)
                facilityThere |= (u->unitFlags & kUnitFacility) && u->ownerSlot == local &&
                                 HexAtPacked(world, u->PackedPosition()) == hex;
            EXPECT_TRUE(facilityThere);
            EXPECT_EQ(row.text, std::to_string(row.id) + " count " + std::to_string(ui.CurrentGroupCounts()[open]));
        }
        ExpectRowsWriteTheirIdsAndCounts(rows, "land");
    }
    // The defence sites of the player's region by defence group, under the summary row.
    {
        OBLISTBOX* list = panel(15);
        list->headerScreen = &header;
        list->rowScreen = &item;
        list->listFilter = 0x7;  // the three defence groups, without the bases' summary
        list->SetSortColumn(1);
        ui.FillDefencePanelList(list, local, 1);
        const std::vector<Row> rows = RowsOf(*list);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].id, 1) << "the summary row first, for a filter that shows the bases";
        std::uint32_t counted = 0;
        for (const Row& row : rows)
            if (row.header) counted += ui.CurrentGroupCounts()[row.id];
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].header) continue;
            const Unit* unit = ResolveUnitWord(std::uint32_t(rows[i].id));
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->ownerSlot, local);
        }
        EXPECT_LE(std::uint32_t(ItemRows(rows) - 1), counted);
        ExpectRowsWriteTheirIdsAndCounts(std::vector<Row>(rows.begin() + 1, rows.end()), "defence");
    }
    // The technologies the player could offer another region, by category, one open.
    {
        OBLISTBOX* list = panel(16);
        list->headerScreen = &header;
        list->rowScreen = &item;
        list->listMode = 1;
        std::int32_t other = 1;
        while (other == local || !world.RegionAtSlot(other)) ++other;
        OfferHalf half;
        ui.FillOfferCandidateList(list, 4, other, 0, &half, 0);
        std::int32_t open = 1;
        while (open < 7 && ui.CurrentGroupCounts()[open] == 0) ++open;
        list->SetSortColumn(std::uint8_t(open + 1));
        ui.FillOfferCandidateList(list, 4, other, 0, &half, 0);
        const std::vector<Row> rows = RowsOf(*list);
        for (const Row& row : rows) {
            if (row.header) continue;
            ASSERT_GT(row.id, 0);
            ASSERT_LT(row.id, world.simulation.techCount);
            const Tech& tech = world.techs[row.id];
            EXPECT_EQ(tech.defined, open);
            EXPECT_TRUE(tech.knownBy.Has(std::uint8_t(local)));
            EXPECT_FALSE(tech.knownBy.Has(std::uint8_t(other)));
        }
        ExpectRowsWriteTheirIdsAndCounts(rows, "offers");
    }

    // The player's flag with its name as tool tip, and three gauges about a neighbour, worded
    // from the language's lists as the game reads them at start.
    {
        ReadLocalizedTables();
        Region& player = *world.RegionAtSlot(local);
        const std::int32_t icon = std::clamp<std::int32_t>(player.flagnum, 0, kLastFlagIcon);
        Texture*& flagSheet = TheGameUi().flagSheets[icon / kFlagIconsPerSheet];
        flagSheet = new Texture(("GRAPHICS\\FLAGBITS" + std::to_string(icon / kFlagIconsPerSheet) + ".PNG").c_str(), 0,
                            1.0f, 0);
        auto flag = std::make_unique<OBDDBITMAP>();
        ShowRegionFlagAndName(flag.get(), local, 0, nullptr);
        EXPECT_EQ(flag->textures[0], &flagSheet);
        EXPECT_EQ(std::string(StrGet(flag->ToolTip)).rfind(player.GetDisplayName(0), 0), 0u) << "the name, then the leader's";
        EXPECT_EQ(flag->bitmap.currframe, icon % kFlagIconsPerSheet);
        std::int32_t other = 1;
        while (other == local || !world.RegionAtSlot(other)) ++other;
        OBSLIDEBAR relation, tension;
        ShowRelationGauge(&relation, local, other);
        ShowTensionGauge(&tension, local, other);
        EXPECT_GE(relation.GetFloat(), 0.0f);
        EXPECT_LE(relation.GetFloat(), relation.MaxValue());
        EXPECT_FALSE(StrEmpty(relation.ToolTip));
        EXPECT_FALSE(StrEmpty(tension.ToolTip));
        const float integrity = ShowIntegrityGauge(nullptr, local);
        OBSLIDEBAR integrityGauge;
        EXPECT_FLOAT_EQ(ShowIntegrityGauge(&integrityGauge, local), integrity) << "a null slider only computes it";
    }

        ASSERT_NO_FATAL_FAILURE(sheet.DrawAndKeep(gl, "demo-panels.png"));
        for (Texture*& flagSheet : TheGameUi().flagSheets) {
            delete flagSheet;
            flagSheet = nullptr;
        }
    }
}

// The research, unit, units-panel, operations and unit class panels: rows of live records, headers
// with the counts the fill made, a unit group of the player's and a hotspot made by the test.
void CheckAndDrawUnitAndResearchPanels(OffscreenGl& gl) {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const std::int32_t local = world.simulation.localSlot;
    ui.contextRegionSlot = local;
    RowIdLayout header("HEADER", true), item("ITEM", false), researchHeader("RES1_LB0", true),
        researchRow("RES1_LB1", false), groupRow("UNI1_LB2", false), opsHeader("OPS1_LB1", true),
        hotspotRow("OPS1_LB2", false), covertRow("OPS1_LB4", false), programmeRow("OPS1_LB5", false);
    PanelSheet sheet;
    auto countOf = [&](int group) { return ui.CurrentGroupCounts()[group]; };

    // The research projects of the player's region: rows name its open projects.
    {
        OBLISTBOX* list = sheet.Add(21);
        list->SetSortColumn(1);
        ui.FillResearchPanelLists(list);
        const std::vector<Row> rows = RowsOf(*list);
        ASSERT_GT(ItemRows(rows), 0) << "the demo's region researches from the start";
        for (const Row& row : rows) {
            if (row.header) continue;
            const auto* project = static_cast<const ResearchProject*>(
                ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, std::uint32_t(row.id)));
            ASSERT_NE(project, nullptr) << row.id;
            bool listed = false;
            for (const ResearchProject* p : world.researchLists[local]) listed |= p == project;
            EXPECT_TRUE(listed) << "a project of the player's region";
        }
        ExpectRowsWriteTheirIdsAndCounts(rows, "research");
    }

    // The region's units by class kind, every kind open: every unit the list may show, once.
    std::vector<Unit*> own;
    {
        for (Unit* unit : world.units) {
            if (unit->ownerSlot != local || (unit->unitFlags & (kUnitMissile | kUnitFacility | kUnitDestroyed | kUnitCovert)))
                continue;
            if (unit->classId == 0 || (unit->confirmedOrder.orderState & kOrderStateIncomplete)) continue;
            const UnitClass* c = UnitClassAt(unit->classId);
            if (c && c->kind < 22) own.push_back(unit);
        }
        ASSERT_GE(own.size(), 3u) << "the demo's region has units in play";
        OBLISTBOX* list = sheet.Add(22);
        list->headerScreen = &header;
        list->rowScreen = &item;
        list->listFilter = 0x60;
        list->sortColumn[0] = 0xFF;
        ui.FillUnitList(list, 1);
        const std::vector<Row> rows = RowsOf(*list);
        EXPECT_EQ(std::size_t(ItemRows(rows)), own.size());
        std::uint32_t counted = 0;
        for (int k = 0; k < 22; ++k) counted += countOf(k);
        EXPECT_EQ(counted, own.size());
        std::set<std::int32_t> distinct;
        for (const Row& row : rows) {
            if (row.header) continue;
            const Unit* unit = ResolveUnitWord(std::uint32_t(row.id));
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->ownerSlot, local);
            EXPECT_FALSE(IsDestroyed(*unit));
            EXPECT_TRUE(distinct.insert(row.id).second) << "listed once";
        }
        ExpectRowsWriteTheirIdsAndCounts(rows, "units");
    }

    // A unit group of three of the region's units, and the units panel with its four headers.
    {
        int grouped = 0;
        for (Unit* unit : own)
            if (grouped < 3 && !IsInOffMapCarrier(*unit)) {
                unit->group = 7;
                ++grouped;
            }
        ASSERT_EQ(grouped, 3);
        OBLISTBOX* list = sheet.Add(23);
        list->headerScreen = &header;
        list->rowScreen = &item;
        list->listFilter = 0xF4;
        list->SetSortColumn(3 + 1);
        ui.FillUnitGroupList(list, 1);
        const std::vector<Row> rows = RowsOf(*list);
        std::vector<std::int32_t> groups;
        for (const Row& row : rows)
            if (!row.header) groups.push_back(row.id);
        EXPECT_EQ(groups, (std::vector<std::int32_t>{7}));
        EXPECT_EQ(ui.unitGroups[7].memberCount, 3);
        const auto offMap = std::count_if(own.begin(), own.end(), [](const Unit* u) { return IsInOffMapCarrier(*u); });
        EXPECT_EQ(countOf(1) + countOf(2), std::uint32_t(std::int64_t(own.size()) - offMap));
        EXPECT_EQ(int(rows.size()) - ItemRows(rows), 4);
        ExpectRowsWriteTheirIdsAndCounts(rows, "units panel");
    }

    // The units on the hex of one of them, as the hex's screens list them (not drawn).
    {
        Unit* placed = nullptr;
        for (Unit* unit : own)
            if (unit->IsPlaced() && !IsCarried(*unit)) placed = unit;
        ASSERT_NE(placed, nullptr);
        Hex* hex = HexAtPacked(world, placed->PackedPosition());
        ASSERT_NE(hex, nullptr);
        OBLISTBOX list;
        list.obRect = Rect{0, 0, kPanelWidth, kPanelHeight};
        list.Build(kPanelWidth, kPanelHeight);
        list.headerScreen = &header;
        list.rowScreen = &item;
        ui.contextRegionSlot = -1;
        list.listFilter = 0x8001;
        ui.FillUnitPanelList(&list, hex);
        ui.contextRegionSlot = local;
        bool found = false;
        for (const Row& row : RowsOf(list)) {
            if (row.header || row.id == -1) continue;  // -1: the placeholder row
            if (row.id > 0 && row.id < 256) {  // a unit group's row, before the units
                EXPECT_GT(ui.unitGroups[row.id].memberCount, 0) << row.id;
                continue;
            }
            const Unit* unit = ResolveUnitWord(std::uint32_t(row.id));
            ASSERT_NE(unit, nullptr) << row.id;
            EXPECT_EQ(unit->PackedPosition(), placed->PackedPosition());
            found |= unit == placed;
        }
        EXPECT_TRUE(found);
        list.Clear(true);
    }

    // The operations panel with a hotspot on a hex of the player's: the hotspot's row names its hex.
    {
        const Hex* owned = nullptr;
        std::int32_t ox = 0, oy = 0;
        for (std::int32_t y = 1; y < world.mapHeader.height && !owned; ++y)
            for (std::int32_t x = 1; x < world.mapHeader.width && !owned; ++x)
                if (const Hex* hex = HexAt(world, x, y); hex && hex->ownerSlot == local) {
                    owned = hex;
                    ox = x;
                    oy = y;
                }
        ASSERT_NE(owned, nullptr);
        Hotspot* hotspot = NewRecord<Hotspot>();
        hotspot->hex = HexCoord(std::uint16_t(ox), std::uint16_t(oy));
        hotspot->ownerSlot = std::uint8_t(local);
        {
            std::lock_guard lock(world.Lock(WorldLock::Hotspots));
            world.hotspotLists[local].PushBack(hotspot);
        }
        OBLISTBOX* list = sheet.Add(24);
        list->SetSortColumn(1);
        ui.FillOperationsPanelLists(list, local);
        const std::vector<Row> rows = RowsOf(*list);
        bool hotspotRowFound = false;
        for (const Row& row : rows)
            hotspotRowFound |= !row.header && ResolveHexWord(std::uint32_t(row.id)) == owned;
        EXPECT_TRUE(hotspotRowFound);
        EXPECT_EQ(countOf(0), 1u);
        ExpectRowsWriteTheirIdsAndCounts(rows, "operations");
        {
            std::lock_guard lock(world.Lock(WorldLock::Hotspots));
            world.hotspotLists[local].Unlink(hotspot);
        }
        DeleteRecord(hotspot);
    }

    // The land unit classes the region can use or build, by kind.
    {
        ui.defenceCategory = 0;
        OBLISTBOX* list = sheet.Add(25);
        list->headerScreen = &header;
        list->rowScreen = &item;
        list->listFilter = 0x3;
        ui.FillUnitClassList(list);
        std::int32_t open = 0;
        while (open < 21 && countOf(open) == 0) ++open;
        list->SetSortColumn(std::uint8_t(open + 1));
        ui.FillUnitClassList(list);
        const std::vector<Row> rows = RowsOf(*list);
        ASSERT_GT(ItemRows(rows), 0);
        for (const Row& row : rows) {
            if (row.header) continue;
            ASSERT_GE(row.id, 0);
            ASSERT_LT(row.id, kUnitClassCount);
            EXPECT_EQ(world.unitClasses[row.id].Branch(), 0) << "land classes only";
        }
        ExpectRowsWriteTheirIdsAndCounts(rows, "unit classes");
    }

    ASSERT_NO_FATAL_FAILURE(sheet.DrawAndKeep(gl, "demo-panels-units.png"));
    for (Unit* unit : own) unit->group = 0;
    ui.ReleaseGameData();
    ui.contextRegionSlot = 0;
}

// Every entry of the pop-up queue may still reach the ticker: never shown and within its first
// window, or shown less than the ticker time ago (or the ticker's own item).
void ExpectOnlyLivePopups(const World& world) {
    const std::uint32_t now = TickCountMs();
    const std::uint32_t tickerMs = TheOptions().opdelaysms[5];
    for (const NewsPopup* entry : world.newsPopupQueue) {
        if (entry->shownAt == 0) {
            EXPECT_LE(world.simulation.minute, std::uint64_t(entry->minute) + 60 + 4ull * entry->priority);
        } else {
            EXPECT_TRUE(now - entry->shownAt < tickerMs || entry->item.get() == TheInterface().tickerItem);
        }
    }
}

// The player's news and e-mail, and the objective the demo's first event posts: every row names an
// item of the player's inbox.
void CheckNewsAndObjectiveLists() {
    RowIdLayout row("NEWS_ROW", false), header("NEWS_HEAD", true);
    PanelSheet sheet;
    OBLISTBOX* news = sheet.Add(30);
    news->rowScreen = &row;
    TheInterface().FillNewsList(news);
    const std::vector<Row> newsRows = RowsOf(*news);
    EXPECT_FALSE(newsRows.empty());
    EXPECT_EQ(PanelCount(0), newsRows.size());
    for (const Row& r : newsRows) EXPECT_NE(ResolveNewsItemWord(std::uint32_t(r.id)), nullptr) << r.id;

    OBLISTBOX* objectives = sheet.Add(31);
    objectives->rowScreen = &row;
    objectives->headerScreen = &header;
    objectives->listFilter = 0x3027;  // both kinds, any state
    TheInterface().FillObjectiveList(objectives);
    const std::vector<Row> objectiveRows = RowsOf(*objectives);
    ASSERT_FALSE(objectiveRows.empty());
    for (const Row& r : objectiveRows) {
        const NewsItem* item = ResolveNewsItemWord(std::uint32_t(r.id));
        ASSERT_NE(item, nullptr) << r.id;
        ASSERT_NE(item->Template(), nullptr);
        EXPECT_NE(item->Template()->flags & (NewsTemplate::objectiveFlag | NewsTemplate::briefingFlag), 0);
    }
}

TEST(DemoPanels, ListsFilledAfterThirtyDaysNameLiveRecordsAndShowTheirCounts) {
    DemoLaunch launch;
    ASSERT_TRUE(launch.outcome.ok) << launch.outcome.error;
    World& world = TheWorld();
    Region* player = world.RegionAtSlot(world.simulation.localSlot);
    ASSERT_NE(player, nullptr);
    // The player sets three technologies it does not know to research, as from the research panel.
    int queued = 0;
    for (std::int32_t t = 1; t < world.simulation.techCount && queued < 3; ++t)
        if (world.techs[t].defined && !world.techs[t].knownBy.Has(std::uint8_t(player->slotIndex))) {
            player->QueueResearch(std::uint32_t(t), ResearchProject::kTech);
            ++queued;
        }
    ASSERT_EQ(queued, 3);
    // The days one by one, the news ticker picking after each as the window's frames do: the
    // pop-up queue keeps only the entries that may still show.
    int popupsQueued = 0;
    for (int day = 0; day < 30; ++day) {
        ASSERT_EQ(RunWholeDays(1), 0);
        for (const NewsPopup* entry : world.newsPopupQueue) popupsQueued += entry->shownAt == 0;
        PickTickerNewsItem();
        EXPECT_NO_FATAL_FAILURE(ExpectOnlyLivePopups(world)) << "day " << day + 1;
    }
    EXPECT_GT(popupsQueued, 0);
    EXPECT_NO_FATAL_FAILURE(CheckNewsAndObjectiveLists());

    OffscreenGl gl(kWidth, kHeight);
    ASSERT_TRUE(gl) << gl.error;
    {
        GuiDrawingTables tables(*gl.device, kWidth, kHeight);
        EXPECT_NO_FATAL_FAILURE(CheckAndDrawDepartmentPanels(gl));
        EXPECT_NO_FATAL_FAILURE(CheckAndDrawUnitAndResearchPanels(gl));
    }

    ClearInterfaceHandles();
    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
