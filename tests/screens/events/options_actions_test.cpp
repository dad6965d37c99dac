// The options actions through the event frame: overlay and unit-symbol switches, the unit display
// cycle, the resources overlay, the automatic pitch, sound, a bit of the record by number, the
// pause on a synchronisation error, the operation delays, volumes and levels, the options file's
// name and the two dialogs.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "mapview/map_view.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_files.h"
#include "shell/app_settings.h"
#include "shell/chat_line.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/shell_services.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

using IF = Options::InterfaceFlag;
using OF = Options::OverlayFlag;
using PF = Options::PanelFlag;

// Written out by hand apart from the registration, so that a code dropped there fails the lookup.
// A new action has to be added here as well.
constexpr std::int32_t kOptionsClicks[] = {0x45B, 0x481, 0x488, 0x489, 0x48A, 0x48B, 0x48C, 0x48D, 0x48E, 0x48F,
                                           0x490, 0x491, 0x492, 0x493, 0x494, 0x495, 0x496, 0x497, 0x498, 0x499,
                                           0x49A, 0x49B, 0x49C, 0x49D, 0x4A0, 0x4B0, 0x4D2};
constexpr std::int32_t kOptionsChanges[] = {0x4B1, 0x4E5, 0x4F2};

// What the sound front end was told.
class SoundRecorder : public ShellServices {
public:
    // One text per call in the order made, such as "effects 1 0.500000": the mute flag prints as 1
    // or 0 and the volume with six decimals. Tests compare only the start of a text or the number
    // of calls, so they don't depend on the volume.
    std::vector<std::string> calls;
    void SetSoundEffects(bool mute, float volume) override {
        calls.push_back("effects " + std::to_string(mute) + " " + std::to_string(volume));
    }
    void SetMenuMusic(bool mute, float volume) override {
        calls.push_back("music " + std::to_string(mute) + " " + std::to_string(volume));
    }
};

class OptionsActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterOptionsActions(Tables());
        TheOptions().SetDefaults();
        // The whole settings record is copied, because the file name test writes into it; TearDown
        // puts the copy back.
        settings_ = TheAppSettings();
        ClearChatLines(ChatLines());
    }
    // The options, display, map view and net stage are shared by all tests in the process, so
    // whatever a test here changes in them is set back. A multiplayer flag left at 1, for one,
    // would stop the settings popup from opening in a later test.
    void TearDown() override {
        ClearChatLines(ChatLines());
        ClearLocalizedLists();
        TheAppSettings() = settings_;
        TheNetStage().multiplayerGame = 0;
        TheDisplay().showFrameRate = 0;
        TheMapView().tilt = 0.0f;
        TheMapView().resourceOverlayField = 0;
        TheOptions().SetDefaults();
        EventHarness::TearDown();
    }
    // The selected state matters to the resources overlay, which reads from it whether to show or
    // hide.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, bool selected = false) {
        return AddObject({.type = kBoxType, .udef = udef, .action = action,
                          .state = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u});
    }
    // An object with a plain value and no slide bar. It carries the choice for the operation
    // delays, and also serves as the wrong kind of object for the level action.
    HapObject* Control(std::int32_t action, std::int32_t value, std::int32_t udef = 0) {
        HapObject* o = AddObject({.type = kBoxType, .udef = udef, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = value;
        return o;
    }
    OBSLIDEBAR* Slider(std::int32_t action, float position, std::int32_t udef) {
        auto* s = static_cast<OBSLIDEBAR*>(AddObject({.type = kHapTypeSlideBar, .udef = udef, .action = action}));
        // The maximum is an integer field that here holds the bits of the float 10.0, so a bit
        // cast is needed and not a conversion. With an exponent of 0 the bar is linear: position
        // 0.25 gives 2.5.
        s->slideBar.imax = std::bit_cast<std::int32_t>(10.0f);
        s->slideBar.expnum = 0.0f;
        s->position = position;
        return s;
    }
    HapObject* Entry(std::int32_t action, const char* text) {
        auto* entry = static_cast<OBSTRING*>(AddObject({.type = kHapTypeEdit, .action = action}));
        // The buffer is made large before the text goes in, so that a cut in a long name comes
        // from the action and not from the field.
        entry->ResizeTextBuffer(400);
        entry->SetText(text, 0);
        return entry;
    }
    std::vector<std::string> ChatTexts() {
        // The texts are copied from head to tail, which is the order the lines were added in, so
        // index 0 is the oldest.
        std::vector<std::string> texts;
        for (ChatLine* line = ChatLines().Head(); line; line = IntrusiveList<ChatLine>::Next(line))
            texts.push_back(StrGet(line->text));
        return texts;
    }

    AppSettings settings_;
    SoundRecorder sound_;
    // Declared after the recorder it refers to: members are destroyed in reverse order, so the
    // recorder is uninstalled before it dies. It is in place from construction on, and so through
    // SetUp and TearDown too.
    ScopedShellServices scopedSound_{sound_};
};

TEST_F(OptionsActionsTest, EveryCodeIsInTheGameTables) {
    // A fresh set of tables filled by the game's own registration, apart from the harness's.
    // Soundness is asserted first, since lookups in a broken table would prove little.
    ActionTables game;
    RegisterActionFamilies(game);
    std::string problem;
    ASSERT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (std::int32_t code : kOptionsClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kOptionsChanges) EXPECT_NE(game.change.Find(code), nullptr) << std::hex << code;
}

TEST_F(OptionsActionsTest, EachToggleFlipsItsOwnBitAndNothingElse) {
    struct Case {
        std::int32_t code;
        std::uint32_t Options::*word;
        std::uint32_t bit;
    };
    const Case cases[] = {
        {0x489, &Options::interfaceFlags, IF::bshowequipulistob}, {0x48B, &Options::interfaceFlags, IF::bunithudmulti},
        {0x48F, &Options::interfaceFlags, IF::bunitnozoom},       {0x490, &Options::interfaceFlags, IF::bunithudssize},
        {0x491, &Options::interfaceFlags, IF::bunithudpcolor},    {0x493, &Options::interfaceFlags, IF::bunitallpath},
        {0x488, &Options::overlayFlags, OF::ovshowrangecircle},   {0x48D, &Options::overlayFlags, OF::ovshowgrid},
        {0x48E, &Options::overlayFlags, OF::ovshowhighground},    {0x492, &Options::overlayFlags, OF::ovshowlos},
        {0x496, &Options::overlayFlags, OF::mapnoedgerot},        {0x497, &Options::overlayFlags, OF::ovshowsupply},
        {0x498, &Options::overlayFlags, OF::ovshowgrounddef},     {0x499, &Options::overlayFlags, OF::ovshowclosecombat},
        {0x49A, &Options::overlayFlags, OF::ovshowcitynames},
    };
    for (const Case& c : cases) {
        // The record is compared byte by byte with a copy that has just one bit flipped, so a
        // change to any other setting fails as well. The options are not reset between cases; each
        // starts from what the last one left, and the exclusive or fits a bit that starts on as
        // well as one that starts off.
        const Options before = TheOptions();
        EXPECT_TRUE(Click(Button(c.code)).refreshed) << c.code;
        Options expected = before;
        expected.*c.word ^= c.bit;
        EXPECT_EQ(std::memcmp(&TheOptions(), &expected, sizeof expected), 0) << c.code;
    }
}

TEST_F(OptionsActionsTest, TheUnitDisplayCyclesThroughFourStatesAndBack) {
    Options& options = TheOptions();
    // Both bits are cleared so that the cycle has a known start. In each text the first digit is
    // bunithudon and the second bunitdiscon, so the steps run 00, 10, 11, 01 and back to 00.
    options.interfaceFlags &= ~(IF::bunithudon | IF::bunitdiscon);
    HapObject* button = Button(0x48A);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        Click(button);
        seen.push_back(std::to_string((options.interfaceFlags & IF::bunithudon) != 0) +
                       std::to_string((options.interfaceFlags & IF::bunitdiscon) != 0));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "11", "01", "00"}));
}

TEST_F(OptionsActionsTest, TheResourcesOverlayShowsTheObjectsFieldAndKeepsItWhenHidden) {
    Options& options = TheOptions();
    // The field is the object's number plus one: 2 gives field 3. Hiding with number 5 below
    // leaves the field at 3 and does not move it to 6.
    Click(Button(0x481, 2, true));
    EXPECT_NE(options.overlayFlags & OF::ovshowresources, 0u);
    EXPECT_EQ(TheMapView().resourceOverlayField, 3u);
    Click(Button(0x481, 5, false));
    EXPECT_EQ(options.overlayFlags & OF::ovshowresources, 0u);
    EXPECT_EQ(TheMapView().resourceOverlayField, 3u);
    // The overlay is already off here, so the check shows that a refused field neither switches it
    // on nor replaces the stored 3.
    for (std::int32_t udef : {8, -2, 0x7FFFFFFF}) {  // fields 9, -1 and past the integers: none of 1..8
        Click(Button(0x481, udef, true));
        EXPECT_EQ(options.overlayFlags & OF::ovshowresources, 0u) << udef;
        EXPECT_EQ(TheMapView().resourceOverlayField, 3u) << udef;
    }
    options.overlayFlags |= OF::ovshowresources;
    // The button arrives selected, and the click has to take its selection away as well as the
    // overlay.
    HapObject* off = Button(0x494, 0, true);
    Click(off);
    EXPECT_EQ(options.overlayFlags & OF::ovshowresources, 0u);
    EXPECT_FALSE(off->IsSelected());
}

TEST_F(OptionsActionsTest, TurningTheAutomaticPitchOffLaysTheMapFlat) {
    Options& options = TheOptions();
    // The flag is set first because the action is a switch: from off, the same click would turn
    // the pitch on. The tilt of 30 makes the reset to 0 visible.
    options.overlayFlags |= OF::bautomappitch;
    TheMapView().tilt = 30.0f;
    Click(Button(0x495));
    EXPECT_EQ(options.overlayFlags & OF::bautomappitch, 0u);
    EXPECT_EQ(TheMapView().tilt, 0.0f);
}

TEST_F(OptionsActionsTest, MuteAllSilencesBothUnlessBothWereSilent) {
    Options& options = TheOptions();
    constexpr std::uint32_t kBoth = PF::bsoundmute | PF::bmusicmute;
    using Row = std::pair<std::uint32_t, std::uint32_t>;
    // Each row is the state before and after. One mute or none leads to both, and only both
    // together lead to none.
    for (const auto& [before, after] : {Row{PF::bmusicmute, kBoth}, Row{PF::bsoundmute, kBoth}, Row{0u, kBoth},
                                        Row{kBoth, 0u}}) {
        // Only the two mute bits are replaced; the other panel flags keep their values.
        options.panelFlags = (options.panelFlags & ~kBoth) | before;
        sound_.calls.clear();
        Click(Button(0x49B));
        EXPECT_EQ(options.panelFlags & kBoth, after) << before;
        const std::string muted = after ? "1" : "0";
        // Asserted, because the next checks index both entries. The effects call comes before the
        // music call.
        ASSERT_EQ(sound_.calls.size(), 2u);
        EXPECT_EQ(sound_.calls[0].substr(0, 9), "effects " + muted);
        EXPECT_EQ(sound_.calls[1].substr(0, 7), "music " + muted);
    }
}

TEST_F(OptionsActionsTest, ABitOfTheRecordByNumberStaysInsideTheRecordAndItsRanges) {
    Options& options = TheOptions();
    const std::uint32_t overlay = options.overlayFlags;
    // Bits are counted through the whole record in 32-bit words: 37 is 32 + 5, which gives the
    // mask 0x20 in the second word.
    Click(Button(0x4B0, 37));
    EXPECT_EQ(options.overlayFlags, overlay ^ 0x20u);  // bit 5 of the second flag word
    // Bit 37 is an overlay flag, yet both sound calls are made: the action passes the sound
    // settings on even when the bit is not one of them.
    EXPECT_EQ(sound_.calls.size(), 2u);

    // A bit of the speed rates: the rate would size the simulation's sleep, so it is brought
    // back into its range as a loaded file is.
    const std::int32_t rateBit = std::int32_t(offsetof(Options, speedrateslices)) * 8 + 30;
    const Options before = options;
    Click(Button(0x4B0, rateBit));
    EXPECT_EQ(options.speedrateslices[0], before.speedrateslices[0]);

    // Numbers outside the record's 12,288 bits change nothing.
    for (std::int32_t n : {-1, -37, 12288, 0x7FFFFFFF}) {
        const Options kept = options;
        Click(Button(0x4B0, n));
        EXPECT_EQ(std::memcmp(&options, &kept, sizeof kept), 0) << n;
    }
    // Holds a bit number despite its name. 12287 is 383 * 32 + 31, the top bit of the record's
    // last word, which is why the last four bytes are read and shifted by 31.
    const std::uint32_t lastWord = 12287;
    Click(Button(0x4B0, std::int32_t(lastWord)));
    std::uint32_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(&options) + sizeof(Options) - 4, 4);
    EXPECT_EQ(word >> 31, 1u);
}

TEST_F(OptionsActionsTest, TheSyncPauseTellsThePlayerItsNewState) {
    // Cleared first, so the first click must report On and the second Off.
    TheOptions().miscFlags &= ~Options::MiscFlag::syncpause;
    HapObject* button = Button(0x4A0);
    Click(button);
    Click(button);
    const std::vector<std::string> texts = ChatTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Sync Error Pause On"), std::string::npos);
    EXPECT_NE(texts[1].find("Sync Error Pause Off"), std::string::npos);
    EXPECT_EQ(TheOptions().miscFlags & Options::MiscFlag::syncpause, 0u);
}

TEST_F(OptionsActionsTest, OperationDelaysTakeTheChoiceTextsSeconds) {
    // The number is read from the front of each text: leading blanks and a trailing unit are
    // passed over, so "  0.5 s" gives 500 milliseconds, and a text without a number, "fast", gives
    // 0.
    SetLocalizedList("lobopt1206", {"  0.5 s", "2", "fast", "0.3"});
    Options& options = TheOptions();
    struct Case {
        std::int32_t delay;
        std::int32_t choice;
        std::uint32_t ms;
    };
    for (const Case& c : {Case{1, 0, 500}, Case{2, 1, 2000}, Case{3, 2, 0}, Case{7, 3, 300}}) {
        // A value that no choice yields, so that the 0 expected for "fast" must have been written.
        options.opdelaysms[c.delay] = 12345;
        // The control's value is the choice and its obUdef the delay to set. Choices 0 to 3 and
        // delays 0 to 7 are taken; one step outside either range changes nothing, as the last loop
        // shows.
        Click(Control(0x4D2, c.choice, c.delay));
        EXPECT_EQ(options.opdelaysms[c.delay], c.ms) << c.delay;
    }
    SetLocalizedList("lobopt1206", {"1"});  // choices 1..3 missing: they count as 0
    Click(Control(0x4D2, 2, 0));
    EXPECT_EQ(options.opdelaysms[0], 0u);
    const Options kept = options;
    for (const auto& [choice, delay] : {std::pair{4, 0}, std::pair{-1, 0}, std::pair{0, 8}, std::pair{0, -1}})
        Click(Control(0x4D2, choice, delay));
    EXPECT_EQ(std::memcmp(&options, &kept, sizeof kept), 0);
}

TEST_F(OptionsActionsTest, VolumesAndLevelsComeFromTheirSlideBarsInsideTheirTables) {
    Options& options = TheOptions();
    Change(Slider(0x4B1, 0.25f, 1));
    EXPECT_FLOAT_EQ(options.opvolume[1], 2.5f);
    EXPECT_EQ(sound_.calls.size(), 2u);
    OBSLIDEBAR* level = Slider(0x4E5, 0.35f, 3);
    // Replaces the float bits that Slider stored. Position 0.35 of 10 is about 3.5, and the level
    // is kept as 3.
    level->slideBar.imax = 10;  // a whole-number bar reads its maximum as an integer
    Change(level);
    EXPECT_EQ(options.showlevels[3], 3);
    const Options kept = options;
    // Numbers outside the tables, 16 and -1 for the volumes and 4 for the levels, must leave the
    // whole record as it was, since a write there would land in other settings.
    Change(Slider(0x4B1, 0.5f, 16));
    Change(Slider(0x4B1, 0.5f, -1));
    Change(Slider(0x4E5, 0.5f, 4));
    Change(Control(0x4E5, 1, 0));  // no slide bar
    EXPECT_EQ(std::memcmp(&options, &kept, sizeof kept), 0);
}

TEST_F(OptionsActionsTest, TheOptionsFileNameKeepsFourteenCharactersOfAPlainName) {
    char* name = TheAppSettings().optionsFile;
    // Twenty letters go in and the first fourteen stay.
    Change(Entry(0x4F2, "ABCDEFGHIJKLMNOPQRST"));
    EXPECT_STREQ(name, "ABCDEFGHIJKLMN");
    EXPECT_EQ(name[15], '\0');
    // A step up, a subfolder and a drive would each lead away from the plain file name. They are
    // refused whole, not trimmed: the earlier name stays and sound 20 is played.
    for (const char* unsafe : {"../Options", "sub/Options", "C:Options"}) {
        const EventRecord r = Change(Entry(0x4F2, unsafe));
        EXPECT_STREQ(name, "ABCDEFGHIJKLMN") << unsafe;
        EXPECT_EQ(r.sounds, std::vector<std::int32_t>{20}) << unsafe;
    }
    // An empty text is not refused like those above; it clears the name.
    Change(Entry(0x4F2, ""));
    EXPECT_STREQ(name, "");
}

TEST_F(OptionsActionsTest, TheSettingsPopupOpensCentredOutsideANetworkGame) {
    EventRecord r = Click(Button(0x45B));
    EXPECT_EQ(r.opened, std::vector<std::string>{"POP_SETTINGS"});
    EXPECT_EQ(Services().opened[0].arg, -1);
    EXPECT_EQ(Services().opened[0].y, -1);
    // In a network game the same click opens nothing but still refreshes.
    TheNetStage().multiplayerGame = 1;
    r = Click(Button(0x45B));
    EXPECT_TRUE(r.opened.empty());
    EXPECT_TRUE(r.refreshed);
}

TEST_F(OptionsActionsTest, ThePlayerSettingsDialogsAskForTheFileNamedAfterThePlayer) {
    TheNetStage().SetPlayerName("Aldric");
    for (const auto& [code, save] : {std::pair{0x49C, 0u}, std::pair{0x49D, 1u}}) {
        // Emptied before each case, so that the second cannot pass on what the first left.
        TheInterface().fileDialogRequest = {};
        Click(Button(code));
        const FileDialogRequest& request = TheInterface().fileDialogRequest;
        EXPECT_STREQ(request.folder, "PlayerSet\\") << code;
        EXPECT_STREQ(request.extension, ".INI");
        EXPECT_EQ(request.saveFlag, save);
        // Compares addresses, not texts: the dialog must write into the shared name buffer, which
        // already holds the player's name as its proposal.
        EXPECT_EQ(request.target, ChosenFileName());  // a buffer that holds a whole file name
        EXPECT_STREQ(request.target, "Aldric");
    }
    // The request left after the loop is that of the last case, 0x49D, so this is the saving
    // dialog's title.
    EXPECT_STREQ(TheInterface().fileDialogRequest.title, "Save Player Settings");
}

TEST_F(OptionsActionsTest, TheFrameRateSwitchFlips) {
    HapObject* button = Button(0x48C);
    // The first click is expected to give 1, so the switch must start at 0; TearDown sets it back
    // for that reason.
    Click(button);
    EXPECT_EQ(TheDisplay().showFrameRate, 1u);
    Click(button);
    EXPECT_EQ(TheDisplay().showFrameRate, 0u);
}

}  // namespace
}  // namespace vt::test
