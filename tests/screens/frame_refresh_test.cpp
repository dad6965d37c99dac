// The refresh walk of the controller: which screens below a root refresh, in which pass, and what
// happens to the interface's refresh flag and the screens' pending bits.
#include <thread>

#include "frame_fixture.h"
#include "gui/list_box.h"

namespace vt::test {
namespace {

using SF = HapScreenFields::ScreenFlag;

class RefreshWalkTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // root (no flags) > panel (autorefresh) with its own button, and a list box (pending).
        panel_ = Add(root_, Screen(MakeObject<OBBOX>("panel"), SF::autorefresh));
        Add(panel_, MakeObject<OBBOX>("button"));
        list_ = Add(root_, Screen(MakeObject<OBLISTBOX>("list"), SF::refreshRequested));
        Device().calls.clear();
    }
    std::vector<std::string> Refreshes() const { return CallsStarting("Refresh"); }

    HapObject* panel_ = nullptr;
    HapObject* list_ = nullptr;
};

TEST_F(RefreshWalkTest, ListBoxRootsRefreshBeforeTheOtherScreensThatAskForIt) {
    TheGameUi().RefreshScreenObjects(root_, 0);
    // The list comes first although it is the later child; the root's screen asked for nothing.
    EXPECT_EQ(Refreshes(), (std::vector<std::string>{"Refresh list", "Refresh panel", "Refresh button"}));
    EXPECT_EQ(list_->owner->screenFlags, 0u);  // its pending refresh is done
    EXPECT_EQ(panel_->owner->screenFlags, std::uint32_t(SF::autorefresh));

    // Forced, or with the refresh flag raised, every shown screen refreshes, and the flag goes.
    for (const bool force : {true, false}) {
        Device().calls.clear();
        TheInterface().refreshFlag = force ? 0 : 1;
        TheGameUi().RefreshScreenObjects(root_, force ? 1 : 0);
        EXPECT_EQ(Refreshes(), (std::vector<std::string>{"Refresh list", "Refresh root", "Refresh panel",
                                                         "Refresh button"}));
        EXPECT_EQ(TheInterface().refreshFlag.load(), 0u);
    }
}

TEST_F(RefreshWalkTest, HiddenTreesAreNotRefreshedButTheFlagIsTaken) {
    panel_->obState |= ObState::OBS_HIDDEN;
    TheInterface().refreshFlag = 1;
    TheGameUi().RefreshScreenObjects(root_, 0);
    EXPECT_EQ(Refreshes(), (std::vector<std::string>{"Refresh list", "Refresh root"}));

    Device().calls.clear();
    root_->obState |= ObState::OBS_HIDDEN;
    TheInterface().refreshFlag = 1;
    TheGameUi().RefreshScreenObjects(root_, 1);
    EXPECT_TRUE(Refreshes().empty());
    EXPECT_EQ(TheInterface().refreshFlag.load(), 0u);
}

TEST_F(RefreshWalkTest, MarkOnlySetsThePendingBitOfTheScreensItWouldRefresh) {
    list_->owner->screenFlags = 0;
    TheGameUi().RefreshObjectTree(root_, 1, 1, 0, 0, false);
    EXPECT_TRUE(Refreshes().empty());
    for (HapObject* o : {root_, panel_, list_}) EXPECT_TRUE(o->owner->screenFlags & SF::refreshRequested);
    EXPECT_TRUE(panel_->owner->screenFlags & SF::autorefresh);
}

TEST_F(RefreshWalkTest, ARequestRaisedDuringAPassIsSeenByTheNext) {
    // The simulation thread asks again while the list refreshes.
    static_cast<MarkingScreen&>(*list_->owner).onRefresh = [] { std::thread([] { RequestScreenRefresh(); }).join(); };
    TheGameUi().RefreshScreenObjects(root_, 0);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 1u);
    static_cast<MarkingScreen&>(*list_->owner).onRefresh = nullptr;

    Device().calls.clear();
    TheGameUi().RefreshScreenObjects(root_, 0);  // the request makes the next pass refresh everything
    EXPECT_EQ(Refreshes().size(), 4u);
    EXPECT_EQ(TheInterface().refreshFlag.load(), 0u);
}

}  // namespace
}  // namespace vt::test
