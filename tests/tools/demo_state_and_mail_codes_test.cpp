// The e-mail item, state panel and relation setting codes over the demo game: their code sheet
// opened as a window over the game's screens after 30 days of the demo shows what the World
// holds (the current e-mail's sender line and text, the local region's population, approval,
// standing, parties and deployment share, the regions at a sphere level and in the capital's
// theatre, the mail counts). A script moves the pointer onto the approval gauge (the shot shows
// its tool-tip) and runs a day, after which the texts follow the World again; the shots are kept
// in the build folder. One launch of the demo serves the whole file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gui/hap_screen.h"
#include "map_render.h"
#include "platform/fp_mode.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/display/code_sheet.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/research_status.h"
#include "screens/value_accessors.h"
#include "sheet_over_demo.h"
#include "shown_texts.h"
#include "sim/world_statistics.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/world.h"

namespace vt::sim_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kSenderRegion = 13;  // context byte 0: the region of the item's sender
constexpr std::int32_t kCurrentMail = 26;   // context byte 1: the player's current e-mail
constexpr std::int32_t kChosenTheatre = 19; // context byte 1: InterfaceState::selectedTheatre

test::SheetCase Make(const char* label, std::int32_t code, std::int32_t udef, std::int32_t byte0, std::int32_t byte1,
                     std::int32_t type = kHapTypeString, std::int32_t datafmt = 0) {
    test::SheetCase c = test::Case(label, code, udef, datafmt, type);
    c.fields.xc[0] = byte0;
    c.fields.xc[1] = byte1;
    return c;
}

// The theatre of the local region's capital; -1 without one.
std::int32_t CapitalTheatre() {
    const World& world = TheWorld();
    const Region& local = *world.localRegion;
    const Hex* hex = HexAt(world, local.confirmedState.capitalx, local.confirmedState.capitaly);
    return hex ? hex->Theatre() : -1;
}

std::vector<test::SheetCase> SheetCases() {
    return {
        Make("e-mail sender", 1005, 0, kSenderRegion, kCurrentMail),           // CASE0
        Make("e-mail text", 1008, 0, 0, kCurrentMail),                         // CASE1
        Make("importance", 1092, 0, 0, kCurrentMail),                          // CASE2
        Make("population", 1742, 0, 0, 0),                                     // CASE3
        Make("civil approval (tip)", 2036, 0, 0, 0, kHapTypeSlideBar),         // CASE4
        Make("standing", 1643, 0, 0, 0),                                       // CASE5
        Make("regions at sphere level 2", 2097, 2, 0, 0),                      // CASE6
        Make("independent regions in the theatre", 2142, 0, 0, kChosenTheatre), // CASE7
        Make("capitals in the theatre", 2148, 0, 0, kChosenTheatre),           // CASE8
        Make("party 0", 2502, 0, 0, 0),                                        // CASE9
        Make("party 0 share", 2503, 0, 0, 0, kHapTypeString, 11),              // CASE10
        Make("deployment", 2394, 0, 0, 0, kHapTypeString, 12),                 // CASE11
        Make("e-mails of category 1", 2110, 1, 0, 0),                          // CASE12
        Make("theatre name", 2149, 0, 0, kChosenTheatre),                      // CASE13
    };
}

std::string SenderLine(const NewsItem& item) {
    const World& world = TheWorld();
    char line[256];
    if (item.sender == world.simulation.localSlot) {
        const Person* person = PersonAt(world, item.reporterPerson);
        const char* name = person ? person->DisplayName(false) : "";
        if (item.reporterSeat >= 1 && item.reporterSeat <= 8)
            std::snprintf(line, sizeof line, "%s (%s %s)", name, LocalizedTextOrEmpty("departments", item.reporterSeat - 1),
                          LocalizedTextOrEmpty("localwords", 10));
        else
            std::snprintf(line, sizeof line, "%s", name);
        return line;
    }
    Region* region = world.RegionAtSlot(item.sender);
    if (!region) region = world.localRegion;
    const std::string name = region->GetDisplayName(0);
    if (region->slotIndex == 0) return name;
    return name + " (" + region->GetLeaderName() + ")";
}

void ExpectTextsShowTheWorld(const ShownTexts& shown, std::int32_t theatre, const char* when) {
    SCOPED_TRACE(when);
    World& world = TheWorld();
    Region& local = *world.localRegion;
    const InterfaceState& ui = TheInterface();
    const NewsItem* item = ui.currentMailItem;
    ASSERT_NE(item, nullptr) << "the demo's player has a current e-mail";
    std::int32_t inTheatre = 0, capitals = 0;
    for (std::int32_t slot = 1; slot <= world.simulation.regionCount; ++slot) {
        const Region* r = world.RegionAtSlot(slot);
        if (!r || r->regionType == kRegionEmpty) continue;
        inTheatre += r->parentregion == 0 && (r->theatresPresent >> theatre & 1u);
        const Hex* capital = HexAt(world, r->confirmedState.capitalx, r->confirmedState.capitaly);
        capitals += !(r->confirmedState.capitalx == 0 && r->confirmedState.capitaly == 0) && capital &&
                    capital->Theatre() == theatre;
    }
    const char* partyName = LocalizedFamilyText(kPartyNameLists, local.partyNameVariant[0]);
    const std::string party = std::string(partyName ? partyName : "") + " " +
                              (local.rulingParty == 0 ? LocalizedTextOrEmpty("localphrases", 86) : "") +
                              " ";  // the line break, as the texts file writes it
    const std::map<std::string, std::string> expected = {
        {"CASE0", SenderLine(*item)},
        {"CASE1", NewsDisplayText(*item)},
        {"CASE2", LocalizedTextOrEmpty("ordimportance", std::min(item->priority / 11, 3) + 1)},
        {"CASE3", test::Formatted(0, kDisplayNoInt, local.refpopulation)},
        {"CASE5", LocalizedTextOrEmpty("regionoverview", local.GetStandingLevel(0))},
        {"CASE6", test::Formatted(0, CountRegionsAtSphereLevel(2))},
        {"CASE7", test::Formatted(0, inTheatre)},
        {"CASE8", test::Formatted(0, capitals)},
        {"CASE9", party},
        {"CASE10", test::Formatted(11, kDisplayNoInt, local.partyShares[0])},
        {"CASE11", test::Formatted(12, kDisplayNoInt, float((local.pendingState.mobilisationLevel & 3) + 1) * 0.25f)},
        {"CASE13", StrGet(world.theatres[theatre].name)},
    };
    for (const auto& [name, text] : expected) {
        const ShownText* object = shown.Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->shown) << name;
        EXPECT_EQ(object->text, text) << name;
    }
    EXPECT_NE(shown.Find("CASE1")->text, "");
    ASSERT_NE(shown.Find("CASE12"), nullptr);
    EXPECT_EQ(shown.Find("CASE12")->shown, ui.mailCounts[1] > 0);
    if (ui.mailCounts[1] > 0) { EXPECT_EQ(shown.Find("CASE12")->text, test::Formatted(0, ui.mailCounts[1])); }
    char tip[32];
    {
        ScopedRoundToNearest nearest;
        std::snprintf(tip, sizeof tip, "%3.0f %%", double(local.civapproval) * 100.0);
    }
    ASSERT_NE(shown.Find("CASE4"), nullptr);
    EXPECT_EQ(shown.Find("CASE4")->toolTip, tip);
}

TEST(DemoStateAndMailCodes, TheSheetOverTheGameShowsTheWorldATipAndTheNextDay) {
    SheetOverDemo sheet(SheetCases(), 30);
    ASSERT_TRUE(sheet.Launched());
    ASSERT_NE(TheWorld().localRegion, nullptr);
    const std::int32_t theatre = CapitalTheatre();
    ASSERT_GE(theatre, 0) << "the demo's player has a capital on the map";
    // The theatre cases speak of the chosen theatre: the capital's, as a click in the theatre
    // list chooses it.
    TheInterface().selectedTheatre = theatre;

    ScreenRun& run = sheet.Enter(MapRenderRequest{});
    ASSERT_TRUE(run) << run.Error();
    std::string error;
    ASSERT_TRUE(sheet.Open(error)) << error;
    const std::string toTip = sheet.MoveTo("CASE4");
    ASSERT_FALSE(toTip.empty());

    const fs::path folder = sheet.data.Path();
    ASSERT_TRUE(sheet.Play("frames 2\nshot state_mail_sheet_day30.png\ntexts day30.txt\n" + toTip +
                               "frames 15\nshot state_mail_sheet_tip.png\n",
                           error))
        << error;
    const ShownTexts before = ReadShownTexts(folder / "day30.txt");
    EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(before, theatre, "day 30"));
    ASSERT_TRUE(sheet.Play("days 1\nframes 15\nshot state_mail_sheet_day31.png\ntexts day31.txt\n", error)) << error;
    const ShownTexts after = ReadShownTexts(folder / "day31.txt");
    EXPECT_NO_FATAL_FAILURE(ExpectTextsShowTheWorld(after, theatre, "day 31"));
    for (const char* png : {"state_mail_sheet_day30.png", "state_mail_sheet_tip.png", "state_mail_sheet_day31.png"})
        Shot(folder / png);
    // What the next run of the process must not find: the pointer over the sheet with its
    // tool-tip, the sheet open.
    EXPECT_TRUE(sheet.Play("move 1 1\nframes 15\n", error)) << error;
    TheGameUi().ClosePopupMenus(0);
    TheInterface().selectedTheatre = 0;
}

}  // namespace
}  // namespace vt::sim_tool
