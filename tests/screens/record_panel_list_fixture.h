// What the research, operations and class list tests share: a 20 x 20 map, regions placed by
// slot, a list box with plain row and header layouts, named layouts put in the registry for the
// fillers that look theirs up, and the rows read back as "h<id>" (headers) and "<id>".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "support/region_fixture.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {

class RecordPanelListTest : public GuiTest {
protected:
    static constexpr std::uint32_t kPanel = 40;

    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 20, 20), 0);
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        StrSet(list_.obName, "LIST");
        list_.Build(100, 300);
        list_.rowScreen = &rowLayout_;
        InterfaceState& ui = TheInterface();
        ui.lastPanelIndex = kPanel;
        ui.contextRegionSlot = 1;
        previousMode_ = GameUiMode();
        SetGameUiMode(kGameUiRunning);
        for (int slot = 1; slot <= 3; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = 1;
        world_->localRegion = world_->RegionAtSlot(1);
    }
    void TearDown() override {
        list_.Clear(true);
        for (const std::unique_ptr<HapScreen>& named : named_) {
            UnlinkFromLayoutRegistry(named.get());
            delete named->root;
            named->root = nullptr;
        }
        named_.clear();
        ClearLocalizedLists();
        InterfaceState& ui = TheInterface();
        ui.lastPanelIndex = 0;
        ui.contextRegionSlot = 0;
        ui.panelTech = 0;
        ui.panelDesign = 0;
        ui.defenceCategory = 0;
        for (std::int32_t& k : ui.branchClass) k = 0;
        ui.currentDepartment = 0;
        ui.selectedHex = nullptr;
        TheGameUi().panelListMode = 0;
        SetGameUiMode(previousMode_);
        delete rowLayout_.root;
        delete headerLayout_.root;
        world_->localRegion = nullptr;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    // A layout in the registry under `name`, for the fillers that look their layouts up.
    HapScreen* NamedLayout(const char* name) {
        named_.push_back(std::make_unique<HapScreen>());
        HapScreen* screen = named_.back().get();
        StrSet(screen->hapname, name);
        screen->root = MakeObject(name, Rect{0, 0, 90, 10});
        LinkIntoLayoutRegistry(screen);
        return screen;
    }
    // The rows as "h<id>" for sort (header) rows and "<id>" for the others.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (HapObject* r = list_.FirstRow(); r; r = r->next)
            rows.push_back((r->obSysuse ? "h" : "") + std::to_string(r->obUdef));
        return rows;
    }
    // The ids of the item rows alone.
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        for (HapObject* r = list_.FirstRow(); r; r = r->next)
            if (!r->obSysuse) ids.push_back(r->obUdef);
        return ids;
    }
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }
    Region& R(int slot) { return *world_->RegionAtSlot(slot); }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    OBLISTBOX list_;
    std::vector<std::unique_ptr<HapScreen>> named_;
    std::uint32_t previousMode_ = 0;
};

}  // namespace vt::test
