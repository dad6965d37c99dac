// The settings pop-up played by clicks on the demo game without a display
// (tests/screens/scripts/settings_popup.txt): the screen's Settings button opens it, its grid and
// supply switches change the map at once (shots before and after), and its sound button silences
// the game: an interface sound played afterwards leaves the null sound device's mix silent. The
// shots are kept in the build folder and sampled.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo_launch.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "input_script.h"
#include "map_pixels.h"
#include "map_render.h"
#include "platform/sound_mixer.h"
#include "platform/temp_folder.h"
#include "screen_run.h"
#include "screen_script_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "sim_runner.h"

namespace vt::sim_tool {
namespace {

using OF = Options::OverlayFlag;
using PF = Options::PanelFlag;

// The sound as the game has it, over a null device that the test pulls from.
class NullSoundScope {
public:
    NullSoundScope() {
        auto device = std::make_unique<NullSoundDevice>();
        device_ = device.get();
        ok_ = TheSoundManager().Init(std::move(device), SoundSwitches{}, false) == 0;
        TheSoundManager().effectsVolume = 1.0f;
    }
    ~NullSoundScope() {
        TheSoundManager().Shutdown();
        ReleaseSoundSamples();
    }
    bool ok() const { return ok_; }
    // Interface sound 1 played as a button plays it, served, then mixed: the loudest value.
    int LoudestOfAClick() {
        TheGameUi().PlayUiSound(1, 1.0f);
        TheSoundManager().ServeQueue();
        device_->ClearFrames();
        device_->Pull(2048);
        int loudest = 0;
        for (std::int16_t v : device_->Frames()) loudest = std::max(loudest, v < 0 ? -int(v) : int(v));
        return loudest;
    }

private:
    NullSoundDevice* device_ = nullptr;
    bool ok_ = false;
};

// The sampled points of the map outside the pop-up (centred, 360 x 260 on 1024 x 768) that differ.
int MapPointsChanged(const RgbaImage& a, const RgbaImage& b) {
    int n = 0;
    for (std::int32_t y = 140; y < 700; y += 8)
        for (std::int32_t x = 150; x < 1000; x += 8) {
            const bool inPopup = x >= 322 && x < 702 && y >= 244 && y < 524;
            if (!inPopup) n += Differing(a, b, x, y, 0);
        }
    return n;
}

TEST(SettingsPopupScriptTest, TheGridAndAnOverlaySwitchTheMapAndMuteSilencesTheSounds) {
    test::TempFolder folder;
    DemoLaunch demo;
    ASSERT_TRUE(demo.outcome.ok) << demo.outcome.error;
    TheOptions().SetDefaults();
    Options& options = TheOptions();
    options.overlayFlags &= ~(OF::ovshowgrid | OF::ovshowsupply);
    options.panelFlags &= ~(PF::bsoundmute | PF::bmusicmute | PF::bsoundmuteui);
    NullSoundScope sound;
    ASSERT_TRUE(sound.ok());
    ASSERT_GT(sound.LoudestOfAClick(), 0) << "a click is heard before the mute";

    struct Moment {
        std::uint32_t overlay = 0;
        std::uint32_t panel = 0;
        int loudest = -1;
    };
    std::map<std::string, Moment> at;
    bool popupShown = false;
    {
        ScreenRun run(1024, 768);
        ASSERT_TRUE(run) << run.Error();
        run.SetDayRunner(RunScriptDays);
        run.EnterGame(MapRenderRequest{});
        run.DrawFrame();
        std::vector<ScriptStep> chunk;
        for (const ScriptStep& step : Script("settings_popup.txt")) {
            chunk.push_back(step);
            if (step.action != ScriptAction::kShot) continue;
            std::string error;
            ASSERT_TRUE(run.PlayScript(chunk, folder.path(), error)) << step.text << ": " << error;
            chunk.clear();
            Moment& m = at[step.text];
            m.overlay = options.overlayFlags;
            m.panel = options.panelFlags;
            m.loudest = sound.LoudestOfAClick();
            if (step.text == "settings-open.png") {
                const HapScreen* popup = FindInRegistry("POP_SETTINGS");
                popupShown = popup && popup->root && popup->root->parent && !popup->root->IsHidden();
            }
        }
    }
    ASSERT_EQ(at.size(), 4u);
    EXPECT_TRUE(popupShown) << "the Settings button opens the pop-up";

    // The grid, then the supply overlay, each switched on by its button and shown on the map.
    EXPECT_NE(at["settings-grid.png"].overlay & OF::ovshowgrid, 0u);
    EXPECT_EQ(at["settings-grid.png"].overlay & OF::ovshowsupply, 0u);
    EXPECT_NE(at["settings-supply.png"].overlay & OF::ovshowsupply, 0u);
    const RgbaImage open = Shot(folder.path() / "settings-open.png");
    const RgbaImage grid = Shot(folder.path() / "settings-grid.png");
    const RgbaImage supply = Shot(folder.path() / "settings-supply.png");
    EXPECT_GT(MapPointsChanged(open, grid), 50) << "the grid on the map";
    EXPECT_GT(MapPointsChanged(grid, supply), 50) << "the supply overlay on the map";

    // The mute: both switches set, and a click's sound no longer reaches the mix.
    const Moment& muted = at["settings-muted.png"];
    EXPECT_EQ(muted.panel & (PF::bsoundmute | PF::bmusicmute), PF::bsoundmute | PF::bmusicmute);
    EXPECT_GT(at["settings-supply.png"].loudest, 0);
    EXPECT_EQ(muted.loudest, 0);
    Shot(folder.path() / "settings-muted.png");

    TheOptions().SetDefaults();
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt::sim_tool
