// The department panels' lists filled from the demo world after 30 days of play: the region list
// grouped by continent with the player's region pinned, the facilities by product, the production
// rows, the land sites, the defence groups and the technologies the player could offer, with the
// player's flag and its tool tip and three gauges about a neighbour. Fixture
// row and header layouts (named as the game's panels name them) write each row's id, and a
// header's group count, into the row; the rows must name live records and the headers the counts
// the fill made. The panels are drawn on SDL's offscreen driver and the picture kept in the build
// folder. One test: the 30 days are its set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "screens/panel_list_services.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/texture.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/tech.h"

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

TEST(DemoPanels, ListsFilledAfterThirtyDaysNameLiveRecordsAndShowTheirCounts) {
    DemoLaunch launch;
    ASSERT_TRUE(launch.outcome.ok) << launch.outcome.error;
    ASSERT_EQ(RunWholeDays(30), 0);
    World& world = TheWorld();
    const std::int32_t local = world.simulation.localSlot;
    ASSERT_NE(world.RegionAtSlot(local), nullptr);

    OffscreenGl gl(kWidth, kHeight);
    ASSERT_TRUE(gl) << gl.error;
    RgbaImage frame;
    {
        GuiDrawingTables tables(*gl.device, kWidth, kHeight);
        RowIdLayout continents("STA1_LB_CON", true), regions("STA1_LB_REGIONS", false), products("PRO1_LB1", false),
            siteHeader("LAN1_LB0", true), sites0("LAN1_LB1", false, 0), sites1("LAN1_LB2", false, 1),
            sites2("LAN1_LB3", false, 2), summary("DEF1_LB2_ALL", false), header("HEADER", true), item("ITEM", false),
            productHeader("PRODUCTS", true, -1, FacilityCount);
        EveryClassServes everyClass;
        ScopedPanelListServices useEveryClass(everyClass);
        InterfaceState& ui = TheInterface();
        HapScreen owner;
        OBNULL root;
        root.obRect = Rect{0, 0, kWidth, kHeight};
        // The root owns the lists.
        std::vector<OBLISTBOX*> panels;
        auto panel = [&](std::uint32_t index) {
            auto* list = new OBLISTBOX;
            const std::int32_t n = std::int32_t(panels.size());
            const std::int32_t x = 5 + (n % 3) * (kPanelWidth + 5), y = 5 + (n / 3) * (kPanelHeight + 5);
            list->obRect = Rect{x, y, x + kPanelWidth, y + kPanelHeight};
            list->owner = &owner;
            list->obStyle = 9;
            list->Build(kPanelWidth, kPanelHeight);
            root.AddChild(list);
            ui.lastPanelIndex = index;
            panels.push_back(list);
            return list;
        };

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
            ReadLanguageWordLists();
            Region& player = *world.RegionAtSlot(local);
            const std::int32_t icon = std::clamp<std::int32_t>(player.flagnum, 0, kLastFlagIcon);
            Texture*& sheet = TheGameUi().flagSheets[icon / kFlagIconsPerSheet];
            sheet = new Texture(("GRAPHICS\\FLAGBITS" + std::to_string(icon / kFlagIconsPerSheet) + ".PNG").c_str(), 0,
                                1.0f, 0);
            auto flag = std::make_unique<OBDDBITMAP>();
            ShowRegionFlagAndName(flag.get(), local, 0, nullptr);
            EXPECT_EQ(flag->textures[0], &sheet);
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

        gl.device->Clear(kBackground);
        root.DrawTree(-1, 0, nullptr, 0);
        TheDisplay().FlushBatches();
        ASSERT_TRUE(gl.device->ReadFrame(frame));
        for (OBLISTBOX* list : panels) list->Clear(true);
        ui.lastPanelIndex = 0;
        for (Texture*& sheet : TheGameUi().flagSheets) {
            delete sheet;
            sheet = nullptr;
        }
    }
    // Every panel drew something over the background.
    RgbaImage blank = frame;
    for (std::size_t i = 0; i + 3 < blank.pixels.size(); i += 4) {
        blank.pixels[i] = 0x20;
        blank.pixels[i + 1] = 0x28;
        blank.pixels[i + 2] = 0x30;
    }
    for (int n = 0; n < 6; ++n) {
        const std::int32_t x = 5 + (n % 3) * (kPanelWidth + 5), y = 5 + (n / 3) * (kPanelHeight + 5);
        EXPECT_GT(Differing(frame, blank, x + kPanelWidth / 2, y + kPanelHeight / 2, kPanelWidth / 2 - 2), 0) << n;
    }
    const test::TempFolder folder;
    const auto file = folder.path() / "demo-panels.png";
    std::string error;
    ASSERT_TRUE(WritePngFile(file, frame, &error)) << error;
    KeepInBuildFolder(file);

    EndRun();
    world.Reset();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
