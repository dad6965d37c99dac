// The diplomacy offer editor seen without a display: on the demo game the diplomacy window is
// opened for a computer region, a treaty is double-clicked into both halves of the offer, a trade
// line is composed (the trade item chosen, its amount dragged, its payments stepped) and
// double-clicked into the offered half, and the offer is sent by the window's button; two days
// later the offer e-mail is in the recipient's inbox and the editor is empty again. Shots after
// each step, checked by sampled pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/temp_folder.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/offer_texts.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim_runner.h"
#include "units/interface_handle.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

Rect ScreenRect(HapObject* object) {
    Rect r{};
    object->GetScreenRect(r);
    return r;
}

std::string ClickAt(std::int32_t x, std::int32_t y, bool twice) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + (twice ? " double" : "") + "\nframes 2\n";
}

// A click (or double click) on the middle of the object, as a script step.
std::string ClickOn(HapObject* object, bool twice = false) {
    const Rect r = ScreenRect(object);
    return ClickAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, twice);
}

// A click on the list's first row, at the top of the list.
std::string ClickFirstRow(HapObject* list, bool twice = false) {
    const Rect r = ScreenRect(list);
    return ClickAt(r.x0 + 40, r.y0 + 8, twice);
}

// The first row a player can choose.
HapObject* FirstRow(const OBLISTBOX& list) {
    for (HapObject* row = list.FirstRow(); row; row = row->next)
        if (row->obSysuse == 0 && row->obUdef != -1) return row;
    return nullptr;
}

// Points of an 8-pixel grid inside the object where two shots differ.
int ChangedInside(HapObject* object, const RgbaImage& before, const RgbaImage& after) {
    const Rect r = ScreenRect(object);
    int changed = 0;
    for (std::int32_t y = r.y0 + 4; y < r.y1 - 4; y += 8)
        for (std::int32_t x = r.x0 + 4; x < r.x1 - 4; x += 8) changed += Differing(before, after, x, y, 0);
    return changed;
}

// The offer e-mails from `sender` in the inbox of region slot `slot`.
int OfferMailsFrom(std::int32_t slot, std::int32_t sender) {
    World& world = TheWorld();
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::News));
    int n = 0;
    for (const NewsItem* item : world.regionNews[slot]) n += item->templateId == kNewsOffer && item->sender == sender;
    return n;
}

// What the run leaves is taken back however the test ends: the run closed first, then the
// selection, options, handles, threads, World and the controller's mode.
struct RunTeardown {
    std::unique_ptr<ScreenRun> run;
    ~RunTeardown() {
        run.reset();
        TheInterface().ClearSelection();
        TheOptions().SetDefaults();
        ClearInterfaceHandles();
        EndRun();
        TheWorld().Reset();
        SetGameUiMode(kGameUiMenus);
    }
};

TEST(OfferEditorScriptTest, AnOfferOfATreatyAndATradeLineReachesTheComputerRegion) {
    test::TempFolder folder;
    DemoLaunch demo(VT_DATA_DIR, "Solvane", true, 0);
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    RunTeardown teardown{std::make_unique<ScreenRun>(1024, 768)};
    ScreenRun& run = *teardown.run;
    ASSERT_TRUE(run) << run.Error();
    run.SetDayRunner(RunScriptDays);
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const std::int32_t local = world.simulation.localSlot;
    // A computer region at peace with the local one: treaties can be offered to it.
    std::int32_t partner = local;
    for (std::int32_t s = NextLiveRegion(local, 1, local); s != local && partner == local;) {
        if (!world.localRegion->pendingState.atWarSet.Has(s)) partner = s;
        const std::int32_t next = NextLiveRegion(s, 1, local);
        if (next <= s) break;
        s = next;
    }
    ASSERT_NE(partner, local) << "the demo has a region at peace with the local one";
    DiplomacyOffer& offer = world.offers[partner];
    offer.Clear();
    ui.selectedRegionSlot = partner;  // the region chosen on the map
    run.EnterGame(MapRenderRequest{});
    run.DrawFrame();

    std::string error;
    ASSERT_TRUE(run.PlayScript(Script("offer_editor.txt"), folder.path(), error)) << error;
    const RgbaImage opened = Shot(folder.path() / "offer-open.png");
    const HapScreen* window = FindInRegistry("POP_DIP");
    ASSERT_TRUE(window && window->root && window->root->parent) << "the window is open";
    // What showing a layout does for its list boxes: each takes the row layout its layout names.
    window->root->ForEach(-1, 0, [](HapObject* o) {
        if (!IsListBox(o)) return;
        auto* list = static_cast<OBLISTBOX*>(o);
        if (!list->rowScreen && !StrEmpty(o->obUdefxp)) list->rowScreen = FindHap(StrGet(o->obUdefxp));
    });
    RequestScreenRefresh();
    run.DrawFrame();
    run.DrawFrame();
    auto* treaties = static_cast<OBLISTBOX*>(window->root->FindByName("DIPTREATIES", -1));
    auto* trades = static_cast<OBLISTBOX*>(window->root->FindByName("DIPTRADES", -1));
    auto* amount = static_cast<OBSLIDEBAR*>(window->root->FindByName("DIPAMOUNT", -1));
    HapObject* half = window->root->FindByName("DIPHALF", -1);
    HapObject* morePayments = window->root->FindByName("DIPPAYU", -1);
    ASSERT_TRUE(IsListBox(treaties) && IsListBox(trades) && amount && half && morePayments);
    HapObject* treatyRow = FirstRow(*treaties);
    HapObject* tradeRow = FirstRow(*trades);
    ASSERT_TRUE(treatyRow && tradeRow) << "the editor lists treaties and trade items";
    const auto treaty = std::uint32_t(treatyRow->obUdef);
    ASSERT_TRUE(treaty >= 1 && treaty < std::uint32_t(kOfferTreatySlots)) << treaty;
    // The amount slider of the first trade item (money) reaches the local treasury at its right end.
    const float treasury = world.localRegion->treasury;
    ASSERT_GT(treasury, 0.0f);
    const Rect bar = ScreenRect(amount);

    // ---- A treaty double-clicked: both halves ----
    ASSERT_TRUE(run.PlayScript(Steps(ClickFirstRow(treaties, true) + "shot offer-treaty.png\n"), folder.path(), error))
        << error;
    const RgbaImage treatyShot = Shot(folder.path() / "offer-treaty.png");
    EXPECT_EQ(offer.offered.treaties[treaty], 1);
    EXPECT_EQ(offer.requested.treaties[treaty], 1);

    // ---- A trade line composed and added to the offered half ----
    const std::string compose = ClickFirstRow(trades) + "drag " + std::to_string(bar.x0 + 2) + " " +
                                std::to_string((bar.y0 + bar.y1) / 2) + " " + std::to_string((bar.x0 + bar.x1) / 2) +
                                " " + std::to_string((bar.y0 + bar.y1) / 2) + "\nframes 2\n" +
                                ClickOn(morePayments) + ClickOn(morePayments) + ClickFirstRow(trades, true) +
                                "shot offer-composed.png\n";
    ASSERT_TRUE(run.PlayScript(Steps(compose), folder.path(), error)) << error;
    const RgbaImage composed = Shot(folder.path() / "offer-composed.png");
    ASSERT_EQ(offer.offered.tradeItems.Count(), 1) << "the composed line joined the offered half";
    const auto* line = static_cast<const TradeItem*>(RecordAddress(offer.offered.tradeItems.At(0)));
    EXPECT_EQ(line->count, 3) << "one payment, stepped up twice";
    // Dragged to about the middle: a share of the treasury, neither nothing nor all of it.
    EXPECT_GT(line->payment, treasury * 0.05f);
    EXPECT_LT(line->payment, treasury * 0.9f);
    EXPECT_EQ(offer.requested.tradeItems.Count(), 0);

    EXPECT_GT(ChangedInside(half, opened, composed), 4) << "the offered half lists the treaty and the line";

    // ---- Sent by the window's button, then two days ----
    HapObject* send = window->root->FindByName("DIPSEND", -1);
    ASSERT_TRUE(send) << "the window has a send button";
    ASSERT_TRUE(run.PlayScript(Steps(ClickOn(send) + "days 2\nshot offer-sent.png\n"), folder.path(), error)) << error;
    Shot(folder.path() / "offer-sent.png");
    EXPECT_GE(OfferMailsFrom(partner, local), 1) << "the offer e-mail reached the recipient";
    EXPECT_EQ(offer.offered.treaties[treaty], 0) << "the editor starts afresh";

    TheGameUi().ClosePopupMenus(0);
    offer.Clear();
}

}  // namespace
}  // namespace vt::sim_tool
