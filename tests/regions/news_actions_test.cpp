// The responses of news and e-mail items: each posts the commands of its row in order (recorded
// here instead of posted), opens what it opens, and refuses parameters outside their tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "regions/news.h"
#include "regions/news_actions.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// Runs news item responses against a small in-memory world and compares what they ask of the game
// with expected text. The fixture builds one e-mail template and one item from region 2; Run()
// loads a row into them and calls the local region's RunNewsItemAction() with a Recorder installed
// as the service. The Recorder turns requests into strings, so a test checks content and order
// with one vector comparison. The world, item and template live for a whole test, so changes
// outside the fields Run() rewrites carry over to later calls.
constexpr int kLocal = 1;
constexpr int kOther = 2;
constexpr std::uint16_t kTemplate = 5;

class Recorder : public NewsActionServices {
public:
    // Takes over the command: it is formatted into an entry and then destroyed, so tests hold only
    // strings and never a command pointer.
    void PostCommand(GameCommand* command) override {
        // These commands carry a float in their second argument. Printed with %u it would appear
        // as its raw bit pattern, so they get a %.3f form; a new command with a float argument
        // must be added here.
        const bool floatArg = command->code == CMD_SET_SOCIAL_SPENDING || command->code == CMD_SET_PRODUCT_VALUE_8 ||
                              command->code == CMD_SET_PRODUCT_EXPORT_SHARE ||
                              command->code == CMD_SET_PRODUCT_MAX_IMPORT_PRICE ||
                              command->code == CMD_SET_PRODUCT_MIN_EXPORT_PRICE;
        char line[96];
        if (floatArg)
            std::snprintf(line, sizeof line, "cmd 0x%X %u %.3f", command->code, command->args[0],
                          double(command->ArgFloat(1)));
        else
            std::snprintf(line, sizeof line, "cmd 0x%X %u %u %u", command->code, command->args[0], command->args[1],
                          command->args[2]);
        std::string entry = line;
        // The payload is appended to the string, outside the 96-byte buffer, so a long offer text
        // is not cut.
        if (command->payloadSize) entry += std::string(" [") + command->PayloadText() + "]";
        // No expected row contains this suffix, so a command issued for another region fails the
        // comparison.
        if (command->regionSlot != kLocal) entry += " (not the local region)";
        calls.push_back(entry);
        GameCommand::Destroy(command);
    }
    void OpenDepartment(std::int32_t d, std::int32_t t) override { Add("department %d %d", d, t); }
    void SelectRegion(std::int32_t slot) override { Add("select %d", slot); }
    void CentreMapOnCapital(Region& r) override { Add("capital %d", r.slotIndex); }
    void OpenLayout(const char* name) override { calls.push_back(std::string("layout ") + name); }
    void SelectAndCentreHex(std::uint32_t hex) override { Add("hex 0x%X", hex); }
    void CentreMapOnUnit(Unit&) override { calls.push_back("unit"); }
    void ResupplyUnitsAtHex(std::int32_t x, std::int32_t y) override { Add("resupply %d %d", x, y); }
    void QueueResearch(Region&, std::uint32_t item, std::uint32_t kind) override { Add("research %u %u", item, kind); }
    void SetReplyItem(NewsItem&) override { calls.push_back("reply"); }
    // The slot and swap flag go through Add(), then the text is joined to that same entry, which
    // keeps its full length.
    void OpenDiplomacyPopup(std::int32_t slot, const char* text, std::uint32_t swap) override {
        Add("popup %d %u", slot, swap);
        calls.back() += std::string(" [") + text + "]";
    }
    // The text argument is left out of the entry; rows check the id, recipient, sender and first
    // parameter.
    void CreateNewsItem(Region& to, std::uint32_t id, std::uint32_t sender, const char*, std::uint32_t p1) override {
        Add("create %u to %d sender %u p1 %u", id, to.slotIndex, sender, p1);
    }
    void PostNews(Region& to, std::uint8_t subject, std::uint32_t id, std::uint32_t p1) override {
        Add("news %u to %d subject %u p1 %u", id, to.slotIndex, subject, p1);
    }
    void PostNewsToAll(Region& from, std::uint32_t id, std::uint32_t p1, std::uint32_t p2) override {
        Add("all %u from %d p1 %u p2 %u", id, from.slotIndex, p1, p2);
    }
    std::vector<std::string> calls;

private:
    // The arguments must match the format's conversions in number and type, as with printf.
    // Entries stop at 95 characters, so text of free length is added by the caller instead.
    template <class... A>
    void Add(const char* format, A... a) {
        char line[96];
        std::snprintf(line, sizeof line, format, a...);
        calls.push_back(line);
    }
};

// One call and its outcome. Short params and kinds lists are filled with zeros by Run(). A result
// of 1 means the response is done with the item, 0 that the item stays.
struct Row {
    std::int32_t action;
    std::uint16_t code;  // the template's action code
    std::vector<std::uint32_t> params;
    std::vector<std::uint8_t> kinds;
    std::vector<std::string> expected;
    std::int32_t result = 1;
    std::uint8_t reporterSeat = 0;
};

class NewsActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = kLocal;
        // The width matters to the resupply row: packed hex 0x0003FFFF holds x = -1 and y = 3, and
        // x wraps to column 9.
        world_->mapHeader.width = 10;
        for (int slot = 0; slot <= 3; ++slot) PlaceRegion(*world_, slot)->regionType = slot == 0 ? 1 : 3;
        // Seeds for the numbers in the table: a price of 100 gives the 95.000 of code 43, and
        // spending of 2.0 gives 1.800 for code 47 and 2.200 for code 48.
        world_->worldMarket->products[2].worldPrice = 100.0f;
        local().pendingState.socialSpending[1] = 2.0f;
        local().pendingState.defcon = 2;
        // Bit 0 is already set, so the row with code 5 must post 33, which is 0x1 | 1 << 5: the
        // new request joins the old one and does not replace it.
        local().pendingState.cabinetSeats[1].postRequests = 0x1;
        tmpl_ = NewRecord<NewsTemplate>();
        tmpl_->id = kTemplate;
        tmpl_->flags = NewsTemplate::emailFlag;
        world_->newsTemplates[kTemplate] = tmpl_;
        item_ = NewRecord<NewsItem>();
        item_->Init();
        item_->templateId = kTemplate;
        item_->sender = kOther;
        // Actions 55 and 56 send this value as 4 and -4.
        item_->priority = 4;
        item_->eventId = 9;
    }
    // The item is in no inbox, so the fixture destroys it itself, before the world goes.
    void TearDown() override {
        NewsItem::Destroy(item_);
        world_.reset();
        SetCurrentWorld(nullptr);
    }
    Region& local() { return *world_->regionsBySlot[kLocal]; }
    // Sets up the template and item from the row, runs the action and returns its result, leaving
    // the requests in recorder_.calls.
    std::int32_t Run(const Row& row) {
        tmpl_->actionCode = row.code;
        tmpl_->reporterSeat = row.reporterSeat;
        // All four entries are written each time, so no kind or parameter of an earlier row
        // lingers.
        for (int i = 0; i < 4; ++i) {
            tmpl_->paramKinds[i] = i < int(row.kinds.size()) ? row.kinds[i] : 0;
            item_->params[i] = i < int(row.params.size()) ? row.params[i] : 0;
        }
        // Cleared on each run, so the entries afterwards belong to this call alone.
        recorder_.calls.clear();
        ScopedNewsActionServices scoped(recorder_);
        return local().RunNewsItemAction(*item_, row.action);
    }

    std::unique_ptr<World> world_;
    // Also held in the world's template table; tests change flags and text action through this
    // pointer between runs.
    NewsTemplate* tmpl_ = nullptr;
    NewsItem* item_ = nullptr;
    Recorder recorder_;
};

TEST_F(NewsActionsTest, EveryResponsePostsTheCommandsOfItsRowInOrder) {
    // Command arguments are unsigned and recorded with %u, so -4 is expected as 4294967292.
    const std::uint32_t minusFour = std::uint32_t(-4);
    const Row rows[] = {
        {1, 30, {}, {}, {"cmd 0x105 2 262144 0"}},
        {18, 43, {2}, {}, {"cmd 0x39 2 1.000", "cmd 0x42 2 95.000"}},
        {1, 43, {11}, {}, {}},  // no such product
        {29, 44, {3}, {}, {"cmd 0x37 3 1.000", "cmd 0x40 3 1 0"}},
        {1, 47, {1}, {}, {"cmd 0x19 1 1.800"}},
        {1, 48, {1}, {}, {"cmd 0x19 1 2.200"}},
        {1, 48, {8}, {}, {}},  // no such social category
        {1, 64, {3}, {}, {"cmd 0x80 3 0 0"}},
        {1, 65, {}, {}, {"cmd 0x80 1 0 0"}},
        {1, 66, {2}, {}, {"all 30 from 1 p1 1 p2 2"}},
        {1, 70, {0, 0, 0x0003FFFF}, {}, {"resupply 9 3"}},  // x -1 wraps to the last column
        {1, 73, {}, {}, {"cmd 0x8B 0 0 0"}},
        {1, 91, {12}, {}, {"research 12 2"}},
        {1, 97, {0, 2}, {}, {"cmd 0x9E 2 1 0"}},
        {1, 98, {12}, {}, {"research 12 1"}},
        {1, 102, {9}, {}, {"cmd 0x114 9 0 0"}},
        {1, 99, {}, {}, {}},
        {59, 73, {}, {}, {"cmd 0x8B 0 0 0", "cmd 0x131 9 1 0"}},
        {2, 0, {}, {}, {}, 1},
        {3, 0, {}, {}, {}, 0},
        {5, 0, {}, {}, {"department 4 -1"}, 0},
        {6, 0, {0, 2}, {}, {"department 3 0"}},
        {6, 0, {0, 9}, {}, {}},
        {7, 0, {2}, {36}, {"select 2", "capital 2", "department 4 8"}},
        {7, 0, {2}, {1}, {}},  // no selectable-region parameter
        {8, 0, {2}, {}, {"cmd 0xB6 2 1 0"}},
        {9, 0, {2}, {36}, {"select 2", "capital 2", "department 4 -1", "layout POP_DIP"}, 0},
        {11, 5, {}, {}, {"cmd 0x102 1 33 0"}, 1, 3},
        {11, 40, {}, {}, {}, 1, 3},  // no such bit
        {11, 5, {}, {}, {}, 1, 1},   // no reporting seat
        {13, 0, {2}, {}, {"create 401 to 2 sender 2 p1 1"}},
        {13, 0, {200}, {}, {}},  // no such region
        {33, 96, {2}, {}, {"news 88 to 2 subject 2 p1 1"}},
        {33, 95, {2}, {}, {}},
        {35, 0, {2, 6}, {}, {"cmd 0xB6 2 6 1"}},
        {36, 77, {2}, {}, {"cmd 0xB7 2 1 77", "cmd 0xBB 2 1 0"}},
        {41, 0, {}, {}, {"department 3 -1"}, 0},
        {44, 96, {2}, {}, {"all 474 from 1 p1 1 p2 2"}},
        {49, 0, {7, 0x00050003}, {1, 31}, {"hex 0x50003"}, 0},
        {51, 0, {}, {}, {"select 2", "capital 2", "layout POP_DIP"}, 0},
        {55, 0, {2, 3}, {1, 36}, {"cmd 0xC4 2 3 4"}},
        {56, 0, {2, 3}, {12, 1}, {"cmd 0xC4 2 3 " + std::to_string(minusFour)}},
        {55, 0, {2, 3}, {7, 1}, {}},  // the first parameter names no region
    };
    for (const Row& row : rows) {
        const std::int32_t result = Run(row);
        // EXPECT lets the loop go on after a mismatch, so the action and code are printed to tell
        // which row failed.
        EXPECT_EQ(recorder_.calls, row.expected) << "action " << row.action << " code " << row.code;
        EXPECT_EQ(result, row.result) << "action " << row.action << " code " << row.code;
    }
}

TEST_F(NewsActionsTest, BriefingsAndObjectivesStayUnlessTheActionClosesThem) {
    // Replaces the e-mail flag set by SetUp() instead of adding to it.
    tmpl_->flags = NewsTemplate::briefingFlag;
    EXPECT_EQ(Run({1, 0, {}, {}, {}}), 0);
    EXPECT_EQ(Run({58, 0, {}, {}, {}}), 1);
    EXPECT_TRUE(item_->newsFlags & NewsItem::answeredFlag);
    EXPECT_EQ(Run({2, 0, {}, {}, {}}), 1);
    EXPECT_TRUE(tmpl_->IsHidden());
    item_->templateId = 6;  // no template: done at once
    // The same action, code and parameter post command 0x80 in the table above; the empty list
    // below shows that nothing is posted once the item's template is not found.
    EXPECT_EQ(Run({1, 64, {3}, {}, {}}), 1);
    EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(NewsActionsTest, LoweringTheDefconStopsAtPeace) {
    // From the fixture's level 2 this response posts level 1; at 0 there is no lower level, so it
    // must post nothing.
    local().pendingState.defcon = 0;
    Run({1, 65, {}, {}, {}});
    EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(NewsActionsTest, AcceptingAnOfferPostsItsTextAndMayTrustTheSenderFromThenOn) {
    tmpl_->textAction = 20;
    EXPECT_EQ(Run({12, 0, {kOther}, {}, {}}), 1);
    EXPECT_TRUE(recorder_.calls.empty());  // no text attached
    item_->attachedText = StrDup("DIPOFFER\n1,2,0,3,0,0,0,0,0\n");
    Run({12, 0, {kOther}, {}, {}});
    // The attached text travels unchanged as the command's payload.
    EXPECT_EQ(recorder_.calls, std::vector<std::string>{"cmd 0xB4 2 0 0 [DIPOFFER\n1,2,0,3,0,0,0,0,0\n]"});
    EXPECT_FALSE(local().autoAcceptSet.Has(kOther));
    // Posts one command as action 12 does, and in addition puts the sender on the auto-accept
    // list, which the check before this line shows action 12 leaves alone.
    Run({57, 0, {kOther}, {}, {}});
    EXPECT_EQ(recorder_.calls.size(), 1u);
    EXPECT_TRUE(local().autoAcceptSet.Has(kOther));

    // The item is set as the one being replied to before the popup opens, and the swap flag is 1,
    // unlike the 0 of a fresh proposal.
    Run({14, 0, {}, {}, {}});
    EXPECT_EQ(recorder_.calls,
              (std::vector<std::string>{"reply", "popup 2 1 [DIPOFFER\n1,2,0,3,0,0,0,0,0\n]"}));
}

TEST_F(NewsActionsTest, ATreatyProposalOpensThePopupOnPeaceBothWays) {
    // OpenTreatyProposal() is called directly, without Run(), so the recorder has to be installed
    // here.
    ScopedNewsActionServices scoped(recorder_);
    local().OpenTreatyProposal(kOther);
    // Ends the test on a wrong count, as the next check reads element 0.
    ASSERT_EQ(recorder_.calls.size(), 1u);
    EXPECT_EQ(recorder_.calls[0],
              "popup 2 0 [DIPOFFER\n2,1,0,3,0,0,0,0,0\nITEMSOFFER\n4,1\n-1\n-1\n-1\n-1\n-1\n-1\nITEMSREQUEST\n4,1\n"
              "-1\n-1\n-1\n-1\n-1\n-1\n\n]");
}

}  // namespace
}  // namespace vt
