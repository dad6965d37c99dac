// The display codes of the player's settings and of the game around the map: the options pages
// (check boxes bound to option bits and machine settings, volume, delay and threshold sliders,
// resolutions), the game speed and pause buttons, the tip of the day, the facts of the running
// game, the escape menu's pages, the credits and the tutorial panels. They only read: the clicks
// that change a setting belong to the screens' click and change handlers. The one write is the
// speed button's, which raises a resume level of 0 to 1.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "gui/word_list.h"
#include "mapview/map_view.h"
#include "platform/result_codes.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "shell/tutorials.h"
#include "sim/transport.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/speed_level.h"
#include "world/text_reader.h"
#include "world/tutorial_entry.h"
#include "world/world.h"

namespace vt {

namespace {

using IF = Options::InterfaceFlag;
using OF = Options::OverlayFlag;
using MF = Options::MiscFlag;
using SF = AppSettings::SettingFlag;

// Option flag numbers as a layout's check box names them: word x 32 + bit.
constexpr std::int32_t Flag(std::int32_t word, std::uint32_t mask) {
    // The loop stops at the shift that leaves exactly 1, which is the place of the highest set
    // bit. Mask 0x40000 gives bit 18, so with word 1 the number is 32 + 18 = 50. A mask of 0 runs
    // to the bound and yields bit 31, so pass a real one-bit mask.
    std::int32_t bit = 0;
    while (bit < 31 && (mask >> bit) != 1u) ++bit;
    return word * 32 + bit;
}
// Indexes of the flag words as the option numbers count them. Word 2 has no name because no row of
// the table below uses it; code 1200 can still reach its bits by number.
constexpr std::int32_t kInterfaceWord = 0, kOverlayWord = 1, kMiscWord = 3;

struct OptionBox {
    // The display code, compared with the object's obData to find the row.
    std::int32_t code;
    // A number made by Flag(), not a mask: it goes to FlagBit as it is.
    std::int32_t flag;
};

// Check boxes that show one option bit as their selection.
constexpr OptionBox kOptionBoxes[] = {
    {861, Flag(kMiscWord, MF::bpauseonevent)},          {1160, Flag(kOverlayWord, OF::ovshowrangecircle)},
    {1161, Flag(kInterfaceWord, IF::bshowequipulistob)}, {1163, Flag(kInterfaceWord, IF::bunithudmulti)},
    {1165, Flag(kOverlayWord, OF::ovshowgrid)},          {1166, Flag(kOverlayWord, OF::ovshowhighground)},
    {1167, Flag(kInterfaceWord, IF::bunitnozoom)},       {1168, Flag(kInterfaceWord, IF::bunithudssize)},
    {1169, Flag(kInterfaceWord, IF::bunithudpcolor)},    {1170, Flag(kOverlayWord, OF::ovshowlos)},
    {1171, Flag(kInterfaceWord, IF::bunitallpath)},      {1173, Flag(kOverlayWord, OF::bautomappitch)},
    {1174, Flag(kOverlayWord, OF::mapnoedgerot)},        {1175, Flag(kOverlayWord, OF::ovshowsupply)},
    {1176, Flag(kOverlayWord, OF::ovshowgrounddef)},     {1177, Flag(kOverlayWord, OF::ovshowclosecombat)},
    {1178, Flag(kOverlayWord, OF::ovshowcitynames)},     {1431, Flag(kMiscWord, MF::bnotipshow)},
    {1628, Flag(kInterfaceWord, IF::bunithudon)},        {1629, Flag(kInterfaceWord, IF::bunithudcenter)},
    {1648, Flag(kOverlayWord, OF::ovshowwater)},         {1727, Flag(kOverlayWord, OF::ovshowgarrisons)},
};
// Pins the numbering at compile time: word 1 bit 18 is 50 and word 3 bit 26 is 122. Layouts may
// carry such numbers as plain ids, so a moved bit must not pass unnoticed.
static_assert(Flag(kOverlayWord, OF::ovshowrangecircle) == 32 + 18 && Flag(kMiscWord, MF::bpauseonevent) == 96 + 26);

// Check boxes that show a machine setting.
struct SettingBox {
    std::int32_t code;
    // A mask tested directly against settingFlags, unlike the bit number an OptionBox holds.
    std::uint32_t mask;
};
// Registration and refresh both walk this table, so a new row is enough to add a check box of this
// kind.
constexpr SettingBox kSettingBoxes[] = {
    {1444, SF::UseHWCursor}, {1790, SF::UseHWVertex}, {1792, SF::UseVideofix}, {1800, SF::UseWindowed}};

// The screen sizes the display page offers.
struct ScreenSize {
    std::int32_t width, height;
};
// The position in this list is the id a layout object carries: 0 is 1024x768, 12 is 1920x1080, 17
// is 2560x1600. Inserting a size in the middle would shift the ids after it.
constexpr ScreenSize kResolutions[] = {{1024, 768},  {1280, 1024}, {1280, 720},  {1280, 768},  {1280, 800},
                                       {1360, 768},  {1400, 1050}, {1440, 900},  {1600, 900},  {1600, 1200},
                                       {1680, 1050}, {1800, 1440}, {1920, 1080}, {1920, 1200}, {2048, 1152},
                                       {2560, 1200}, {2560, 1440}, {2560, 1600}};
// A changed number of sizes stops the build here, a reminder that ids 0 to 17 are what the list
// answers to.
static_assert(std::size(kResolutions) == 18);

// Layout names indexed by the interface's escMenuPage, 0 to 3.
constexpr const char* kEscapeMenuPages[] = {"ESC_B1", "ESC_B2", "ESC_B3", "ESC_B4"};

// The highest tip number the forward step leads to; ShowTipStep hides that step once it is
// reached.
constexpr std::int32_t kLastTipNumber = 512;
constexpr std::int32_t kTipDepartmentPictures = 34;  // bitmap style of department 0's sub-department pictures
constexpr std::uint32_t kFlashing = 0x2;             // obState: the object flashes
constexpr std::uint32_t kHeldByInterface = kInterfacePaused;
constexpr std::uint32_t kInterfaceBit4 = 0x10;
constexpr std::uint32_t kNoFocusEntry = 1u << 26;    // obFlags: a text entry that never takes the keyboard

// A text the body formats; the output writes it before the next object is refreshed.
char g_formatted[64];

const Options& Opts() { return TheOptions(); }

// ---- Option and setting check boxes ----

void ShowOptionBox(RefreshContext& c) {
    c.StateOnly();
    // One handler serves the whole table and finds its row by the object's code. An object whose
    // code has no row keeps the selection it came with.
    for (const OptionBox& box : kOptionBoxes)
        if (box.code == c.object->obData) c.selected = Opts().FlagBit(box.flag);
}

void ShowSettingBox(RefreshContext& c) {
    c.StateOnly();
    for (const SettingBox& box : kSettingBoxes)
        if (box.code == c.object->obData) c.selected = (TheAppSettings().settingFlags & box.mask) != 0;
}

// 1200: any option bit by its number; a number outside the four words shows nothing.
void ShowOptionBitByNumber(RefreshContext& c) {
    c.StateOnly();
    // The range test must come before FlagBit, since the id is a layout value. With four words,
    // ids 0 to 127 pass; id 50, for example, reads word 1 bit 18. Outside that range the selection
    // is left as it was.
    if (c.id >= 0 && c.id < 32 * Options::kFlagWordCount) c.selected = Opts().FlagBit(c.id);
}

void ShowResourceOverlayButton(RefreshContext& c) {
    c.StateOnly();
    // The map view's field is one above the button's id, so id 0 matches field 1 and a field of 0
    // matches no button from id 0 up. The sum is done in 64 bits so that the largest id cannot
    // overflow.
    c.selected = (Opts().overlayFlags & OF::ovshowresources) &&
                 std::int64_t(TheMapView().resourceOverlayField) == std::int64_t(c.id) + 1;
}

void ShowFrameRateSwitch(RefreshContext& c) {
    c.StateOnly();
    c.selected = TheDisplay().showFrameRate != 0;
}

void ShowEffectsMuted(RefreshContext& c) {
    c.StateOnly();
    // The sense is inverted against a plain sound switch: selected means the effects are off.
    c.selected = TheSoundManager().effectsOff != 0;
}

void ShowPauseOnEvent(RefreshContext& c) {
    c.StateOnly();
    // Reads the same bit as check box 861, but shows it through visibility instead of selection.
    c.visible = Opts().FlagBit(Flag(kMiscWord, MF::bpauseonevent));
}

// 1886 and 2035: while SHIFT is held they show what a click with SHIFT would set.
void ShowFormationByShift(RefreshContext& c) {
    c.StateOnly();
    const bool shiftMoves = (Opts().miscFlags & MF::bformationmoveshift) != 0;
    // Selected when the SHIFT state equals the option bit. With the bit clear the object is
    // selected while SHIFT is up and cleared while it is held; with the bit set it is the other
    // way round.
    c.selected = c.shiftDown ? shiftMoves : !shiftMoves;
}

void ShowFormationSpeed(RefreshContext& c) {
    c.StateOnly();
    const bool shiftMoves = (Opts().miscFlags & MF::bformationmoveshift) != 0;
    // The speed bit is shown as it is stored; SHIFT affects just the visibility below, which
    // follows the same rule as the selection in ShowFormationByShift. Keep the two rules alike, or
    // the objects contradict each other.
    c.selected = (Opts().miscFlags & MF::bformationmovespeed) != 0;
    c.visible = c.shiftDown ? shiftMoves : !shiftMoves;
}

void ShowSaveFolderChoice(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t choice = Opts().savegameloc;
    // Three codes are registered for this handler, so the default branch is 2015. Codes 2012 and
    // 2015 mark choices 0 and 2 by selection, while 2013 appears or disappears with choice 1.
    switch (c.object->obData) {
        case 2012: c.selected = choice == 0; break;
        case 2013: c.visible = choice == 1; break;
        default: c.selected = choice == 2; break;
    }
}

// ---- Sliders and figures ----

void ShowVolumeSlider(RefreshContext& c) {
    c.StateOnly();
    // The id picks the volume channel, and an id outside the table gives null. The slider is then
    // left untouched, as it is when the object has no slider.
    const float* volume = CheckedEntry(TheOptions().opvolume, c.id);
    if (!c.slider || !volume) return;
    // Volumes are shown on a scale of 0 to 1, so the stored fraction goes in without conversion.
    c.slider->SetMaxValue(1.0f);
    c.slider->SetValue(*volume);
}

void ShowDelaySeconds(RefreshContext& c) {
    const std::uint32_t* delay = CheckedEntry(TheOptions().opdelaysms, c.id);
    // The option is kept in milliseconds and shown in seconds: 2500 appears as 2.5.
    if (delay) c.ShowFloat(float(*delay) * 0.001f);
    else c.ShowNothing();
}

void ShowThresholdSlider(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t* level = CheckedEntry(TheOptions().showlevels, c.id);
    if (!c.slider || !level) return;
    // The raw threshold is the slider position, 0 to 50. ThresholdLevel turns the same number into
    // a word, so a change of this maximum has to be weighed against its steps of 11.
    constexpr std::int32_t kThresholdMaximum = 50;
    c.slider->slideBar.imax = kThresholdMaximum;
    c.slider->ScaleMaximum();
    c.slider->SetPositionFromInt(*level);
}

void ShowAutosaveInterval(RefreshContext& c) {
    constexpr int kAutosaveOffWord = 21;
    // An interval of 0 means autosave is off and shows a word instead of a figure.
    if (const std::int32_t days = Opts().autosaveturns) c.ShowInt(days);
    else c.ShowText(LocalizedText("localwords", kAutosaveOffWord));
}

void ShowOptionsFile(RefreshContext& c) { c.ShowText(TheAppSettings().optionsFile); }

// ---- Game speed ----

bool GameRuns() {
    // Two things can stop the game: a simulation rate of 0, or the interface's hold bit while the
    // rate is still set. Both must be clear for it to count as running.
    return TheWorld().simulation.minutesPerSecond != 0 && !(TheInterface().stateWord & kHeldByInterface);
}

void ShowSpeedButton(RefreshContext& c) {
    c.StateOnly();
    Simulation& sim = TheWorld().simulation;
    // The level is raised before it is read because frame and value are level - 1: a level of 0
    // would ask for frame -1. This write happens during a refresh, so merely showing the button
    // can change the resume level.
    if (ResumeSpeedLevel(sim) < 1) SetResumeSpeedLevel(sim, 1);
    const std::int32_t level = ResumeSpeedLevel(sim);
    // Level 1 gives frame 0 and value 0, while the tip uses the level itself, entry 1 of
    // "gamespeed".
    c.SetBitmapFrame(level - 1);
    c.object->SetValue(level - 1, 0);
    HapObject::SetToolTip(c.object, LocalizedText("gamespeed", level), 0);
    c.selected = GameRuns();
}

void ShowPauseButton(RefreshContext& c) {
    c.StateOnly();
    // The exact opposite of the speed button's selection; both go through GameRuns so that they
    // cannot disagree on the same state.
    c.selected = !GameRuns();
}

// The id counts from 0 and the words from 1, matching the speed button: id 0 names level 1.
void ShowSpeedName(RefreshContext& c) { c.ShowText(LocalizedText("gamespeed", c.id + 1)); }

// ---- Tip of the day ----

// The tip "nexttipofday:" names: only entries of the table, whatever the options file holds.
const TipOfDayEntry* CurrentTip() { return CheckedEntry(TheWorld().interfaceTables.tipsOfDay, Opts().nexttipofday); }

// The columns of a tip entry.
constexpr int kTipPicture = TipOfDayEntry::kPictureColumn, kTipPictureFrame = TipOfDayEntry::kPictureFrameColumn,
              kTipSecondPicture = TipOfDayEntry::kSecondPictureColumn,
              kTipHasDepartment = TipOfDayEntry::kHasDepartmentColumn, kTipDepartment = TipOfDayEntry::kDepartmentColumn,
              kTipSubDepartment = TipOfDayEntry::kSubTabColumn;
// Indexes into a tip's texts, not into its columns.
constexpr int kTipTitle = 0, kTipBody = 1;

void ShowTipStep(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t next = Opts().nexttipofday;
    // A non-zero id marks the forward step, id 0 the backward one. At tip 1 the backward step is
    // hidden, at tip 512 the forward one.
    c.visible = c.id != 0 ? next < kLastTipNumber : next > 1;
}

void ShowTipTitle(RefreshContext& c) {
    const TipOfDayEntry* tip = CurrentTip();
    c.ShowText(tip ? StrGet(tip->texts[kTipTitle]) : "");
}

void ShowTipText(RefreshContext& c) {
    c.StateOnly();
    const TipOfDayEntry* tip = CurrentTip();
    auto* words = static_cast<OBWORDLIST*>(c.wordList);
    if (!words) return;
    const char* text = tip ? StrGet(tip->texts[kTipBody]) : "";
    // The text is compared by content so that a repeated refresh does not set the same tip again.
    // The null test has to stay first, because strcmp needs a real string.
    if (!words->Text() || std::strcmp(words->Text(), text) != 0) words->SetWordListText(text, 0, true);
}

void ShowTipPicture(RefreshContext& c) {
    c.StateOnly();
    const TipOfDayEntry* tip = CurrentTip();
    const std::int32_t style = tip ? tip->columns[kTipPicture] : 0;
    // No tip and a tip with picture style 0 are treated alike. Past the next line the tip is
    // therefore known to exist, which the column reads below rely on.
    c.visible = style != 0;
    if (!c.visible || !c.bitmap) return;
    OBDDBITMAP& picture = *c.bitmap;
    picture.bitmap.bitmapstyles[0] = style;
    picture.bitmap.bitmapstyles[1] = tip->columns[kTipSecondPicture];
    c.SetBitmapFrame(tip->columns[kTipPictureFrame]);
    const BitmapRecord* entry = picture.GetBitmapEntry(0);
    if (!entry || !picture.parent) return;
    // Centred across its parent; a picture wider than the parent starts left of it.
    const std::int32_t width = entry->rectNormal.Width();
    // A 300 wide picture in a 400 wide parent gets x0 = 50 and x1 = 350; in a 200 wide parent it
    // gets x0 = -50. Position and size come from the entry just looked up, so the styles are set
    // first.
    picture.obRect.x0 = (picture.parent->obRect.Width() - width) / 2;
    picture.obRect.x1 = picture.obRect.x0 + width;
    // The top edge stays where the layout put it; the bottom edge follows the new picture's
    // height.
    picture.obRect.y1 = picture.obRect.y0 + entry->rectNormal.Height();
}

// 1434 to 1438: the department a tip points at, hidden for a tip without one.
void ShowTipDepartment(RefreshContext& c) {
    const TipOfDayEntry* tip = CurrentTip();
    c.visible = tip && tip->columns[kTipHasDepartment] != 0;
    const std::int32_t code = c.object->obData;
    // Only the name codes 1435 and 1437 go on to show a text, and only while visible. The picture
    // codes, 1438 and a hidden object deal in state alone.
    if (!c.visible || code == 1438 || (code != 1435 && code != 1437)) c.StateOnly();
    // Visibility implies a tip, so this return also guards the two reads through the pointer
    // below.
    if (!c.visible) return;
    const std::int32_t department = tip->columns[kTipDepartment];
    const std::int32_t sub = tip->columns[kTipSubDepartment];
    switch (code) {
        case 1434: c.SetBitmapFrame(department); break;
        case 1435: c.ShowText(LocalizedText("departments", department)); break;
        case 1436:
            // The picture style is chosen by department and the frame by sub-department:
            // department 2 uses style 36.
            if (c.bitmap) c.bitmap->bitmap.bitmapstyles[0] = department + kTipDepartmentPictures;
            c.SetBitmapFrame(sub);
            break;
        case 1437: {
            // Eight ten-entry tables: a department or sub-department past them has no name.
            const bool inTables = department >= 0 && sub >= 0 && sub < kSubDepartmentsPerDepartment;
            // The family is numbered through its tables of ten, so department 2 with
            // sub-department 3 asks for entry 23. Without the test on sub, a value of 10 or more
            // would land in the next department's table.
            const char* name =
                inTables ? LocalizedFamilyText(kSubDepartmentLists, department * kSubDepartmentsPerDepartment + sub)
                         : nullptr;
            c.ShowText(name ? name : "");
            break;
        }
        default: break;
    }
}

// ---- Facts of the running game, chat ----

void ShowInNetworkGame(RefreshContext& c) {
    c.StateOnly();
    c.visible = IsNetworkGame();
}

void ShowChatRecipient(RefreshContext& c) {
    c.StateOnly();
    // Objects with different ids act as a radio group, since the one whose id equals the mode is
    // selected.
    c.selected = c.id == TheInterface().chatRecipientMode;
}

// 841: the chat line keeps the keyboard while it is shown, unless it never takes focus.
void KeepChatEntryFocus(RefreshContext& c) {
    c.KeepText();
    c.StateOnly();
    if (!(c.object->obFlags & kNoFocusEntry)) c.object->BeginTextEntry(0, 0, 0);
}

void ShowGameFact(RefreshContext& c) {
    const World& world = TheWorld();
    const Simulation& sim = world.simulation;
    // Nine codes share this handler. Those that show a text or figure leave StateOnly out; those
    // that just set visibility or selection call it in their own case, so a new case has to decide
    // which kind it is.
    switch (c.object->obData) {
        case 1070: c.ShowText(TranslateGuiText(sim.scenarioName)); break;
        case 1072: c.ShowInt(std::int32_t(sim.startDate)); break;
        case 1073: c.ShowInt(world.mapHeader.hexScale); break;
        case 1074: c.ShowInt(7); break;
        case 1075:
            c.ShowInt(std::int32_t(sim.victoryDate));
            // A victory date of 0 is marked by selection here, while code 1080 hides its object
            // for the same value.
            c.selected = sim.victoryDate == 0;
            break;
        case 1079: c.ShowText(LocalizedText("gamevictory", world.gameSetup.svictorycond)); break;
        case 1080:
            c.StateOnly();
            c.visible = sim.victoryDate != 0;
            break;
        case 1117:
            c.StateOnly();
            c.selected = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::cheatsUsed) != 0;
            break;
        case 1393:
            c.StateOnly();
            // Hidden once the victory code is 96 or 99, and throughout a network game.
            c.visible = !(sim.victoryCode == 96 || sim.victoryCode == 99 || IsNetworkGame());
            break;
        default: break;
    }
}

void AlwaysShown(RefreshContext& c) {
    c.StateOnly();
    c.visible = true;
}

// ---- Display settings ----

void ShowMapTileResolution(RefreshContext& c) {
    const bool high = (TheAppSettings().settingFlags & SF::Maptilehires) != 0;
    // Code 1795 shows the setting in force, entry 1 for high and 0 for low. Code 1794 names the
    // choice its id stands for.
    c.ShowText(LocalizedText("satres", c.object->obData == 1795 ? (high ? 1 : 0) : c.id));
}

void ShowScreenSize(RefreshContext& c) {
    if (c.object->obData == 1798) {
        const AppSettings& settings = TheAppSettings();
        // Code 1798 shows the size in the settings, which need not be one of the list. Two
        // ten-digit numbers and the x take 21 characters, well within the buffer.
        std::snprintf(g_formatted, sizeof g_formatted, "%ux%u", settings.Gamerezx, settings.Gamerezy);
        return c.ShowText(g_formatted);
    }
    // Code 1797 shows the list entry its id names; an id outside the 18 sizes shows nothing.
    const ScreenSize* size = CheckedEntry(kResolutions, c.id);
    if (!size) return c.ShowNothing();
    std::snprintf(g_formatted, sizeof g_formatted, "%dx%d", size->width, size->height);
    c.ShowText(g_formatted);
}

void ShowColourDepth(RefreshContext& c) {
    const std::int32_t code = c.object->obData;
    // Codes 1806 and 1809 are fixed to entry 1; 1805 and 1808 use their id.
    c.ShowText(LocalizedText("colordepth", code == 1806 || code == 1809 ? 1 : c.id));
}

void ShowWhileStill(RefreshContext& c) {
    c.StateOnly();
    // Looks at the simulation rate alone, unlike GameRuns: a game held just by the interface bit
    // does not count as still here.
    c.visible = TheWorld().simulation.minutesPerSecond == 0;
}

void ShowInterfaceBit4(RefreshContext& c) {
    c.StateOnly();
    const bool on = (TheInterface().stateWord & kInterfaceBit4) != 0;
    // The two codes read the bit in opposite senses: 1748 is visible while it is set, 1791 is
    // selected while it is clear.
    if (c.object->obData == 1748) c.visible = on;
    else c.selected = !on;
}

void ShowInterfaceText(RefreshContext& c) { c.ShowText(LocalizedText("uitext", 12)); }

// ---- Pages, credits, tutorials ----

void ShowEscapeMenuPage(RefreshContext& c) {
    c.StateOnly();
    // The page comes from a layout object's value: outside the four pages nothing is placed.
    const char* const* page = CheckedEntry(kEscapeMenuPages, TheInterface().escMenuPage);
    if (page) ShowHap(*page, 0, c.object, kKeepCurrent, 0);
}

void ShowCredits(RefreshContext& c) {
    c.StateOnly();
    auto* words = static_cast<OBWORDLIST*>(c.wordList);
    if (!words) return;
    const char* credits = CreditsText();
    // Same test as for the tip text: the credits are handed over once and left alone on later
    // refreshes as long as the widget still holds them.
    if (!words->Text() || std::strcmp(words->Text(), credits) != 0) words->SetWordListText(credits, 0, true);
}

// The tutorial lobby's list: one text row per tutorial, its slot as the row's id.
class TutorialRows final : public TutorialListBox {
public:
    explicit TutorialRows(OBLISTBOX& list) : list_(list) {}
    void SaveSelection() override { list_.SaveSelection(); }
    void Clear() override { list_.Clear(true); }
    void AddTextRow(const std::string& text, std::uint32_t slot) override {
        // The string belongs to the caller and may be gone after the call, so the row is added
        // through the copying variant. The slot becomes the row id by which a chosen tutorial can
        // be told.
        list_.AddTextRowCopy(text.c_str(), std::int32_t(slot), 0, 0, false, false, true, nullptr);
    }
    void RestoreSelection() override { list_.RestoreSelection(false); }

private:
    // Borrowed, not owned: the list box has to outlive the adapter.
    OBLISTBOX& list_;
};

void ShowTutorialList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    // The adapter lives for this one call. It lets FillTutorialList work through the
    // TutorialListBox interface without handling the list box itself.
    TutorialRows rows(*c.list);
    FillTutorialList(rows);
}

const TutorialText* CurrentTutorialText() {
    const TutorialEntry* step = TheInterface().tutorialStep;
    constexpr int kTextColumn = 13;
    // Null both when no step is active and when the step's text number lies outside the table; the
    // title and text handlers turn that into an empty text.
    return step ? CheckedEntry(TheWorld().interfaceTables.tutorialTexts, step->columns[kTextColumn]) : nullptr;
}

void ShowTutorialTitle(RefreshContext& c) {
    const TutorialText* text = CurrentTutorialText();
    c.ShowText(text ? StrGet(text->title) : "");
}

void ShowTutorialText(RefreshContext& c) {
    c.StateOnly();
    auto* words = static_cast<OBWORDLIST*>(c.wordList);
    if (!words) return;
    const TutorialText* text = CurrentTutorialText();
    const char* body = text ? StrGet(text->text) : "";
    if (!words->Text() || std::strcmp(words->Text(), body) != 0) words->SetWordListText(body, 0, true);
}

// The step's run-time word: a step that waits for a click on an object (its target pair) runs
// until the click; one without a target is read and passed on.
bool StepWaits(const TutorialEntry& step) {
    // Either half of the target pair is enough to make the step wait.
    return step.columns[kTutorialTargetData] != 0 || step.columns[kTutorialTargetAction] != 0;
}

void ShowTutorialNext(RefreshContext& c) {
    c.StateOnly();
    // The flashing bit is set whether or not the object is visible, so it already flashes when it
    // appears.
    c.object->obState |= kFlashing;
    const TutorialEntry* step = TheInterface().tutorialStep;
    constexpr int kNoNextColumn = 9;
    // Shown for a step that is read and passed on, unless its column 9 is non-zero. Without a step
    // the object is hidden.
    c.visible = step && !StepWaits(*step) && step->columns[kNoNextColumn] == 0;
}

void ShowTutorialWait(RefreshContext& c) {
    c.StateOnly();
    const TutorialEntry* step = TheInterface().tutorialStep;
    // False when there is no step, so having no step is treated like a step that waits.
    const bool passes = step && !StepWaits(*step);
    HapObject::ChangeState(c.object, kFlashing, !passes);
    // An object with id 0 stays visible in either case and merely stops flashing when the step can
    // be passed. One with another id disappears then.
    c.visible = !(c.id != 0 && passes);
}

void ShowWhenIdSet(RefreshContext& c) {
    c.StateOnly();
    // Negative ids hide the object as well as 0.
    c.visible = c.id > 0;
}

}  // namespace

const char* CreditsText() {
    // Read once per run and kept: a language changed later keeps the first text.
    static const std::unique_ptr<char[]> credits = [] {
        const std::string folder = std::string("Localize\\") + TheAppSettings().languageFile + "\\";
        TextReader reader;
        std::string text;
        // A file that cannot be opened leaves the text empty, so the result is a valid empty
        // string and the function does not return null. That empty result is kept for the run too;
        // the read is not tried again.
        if (reader.Open("Credits", folder.c_str(), ".txt") == kResultOk && reader.text) text = reader.text.get();
        auto copy = std::make_unique<char[]>(text.size() + 1);
        // The extra byte carries the terminating zero, which the callers' strcmp depends on.
        std::memcpy(copy.get(), text.c_str(), text.size() + 1);
        return copy;
    }();
    return credits.get();
}

// Turns a threshold into an entry of "levelword", or -1 when the index is outside the table. A
// threshold of 0 or less gives 4. Others fall in steps of 11: 10 gives 0, 11 gives 1, 33 gives 3,
// and 50 would give 4 but is capped at 3, which keeps it apart from the entry for no level.
std::int32_t ThresholdLevel(std::int32_t index) {
    const std::int32_t* threshold = CheckedEntry(TheOptions().showlevels, index);
    if (!threshold) return -1;
    constexpr std::int32_t kNoLevel = 4, kTopLevel = 3, kThresholdPerLevel = 11;
    return *threshold > 0 ? std::min(*threshold / kThresholdPerLevel, kTopLevel) : kNoLevel;
}

void ShowThresholdWord(RefreshContext& c) {
    const std::int32_t level = ThresholdLevel(c.id);
    // The -1 must be caught here, before it is used as a word index.
    if (level < 0) return c.ShowNothing();
    c.ShowText(LocalizedText("levelword", level));
}

void RegisterSettingsCodes(DisplayCodeTable& table) {
    // The rows' own codes are registered, so the lookup by obData in the handler finds a row for
    // each of them.
    for (const OptionBox& box : kOptionBoxes) table.Register(box.code, ShowOptionBox);
    for (const SettingBox& box : kSettingBoxes) table.Register(box.code, ShowSettingBox);
    table.Register(830, ShowTipStep);
    table.Register(832, ShowInNetworkGame);
    table.Register(841, KeepChatEntryFocus);
    table.Register(848, ShowChatRecipient);
    table.Register(858, ShowTipTitle);
    for (std::int32_t code : {1070, 1072, 1073, 1074, 1075, 1079, 1080, 1117, 1393}) table.Register(code, ShowGameFact);
    table.Register(1153, ShowResourceOverlayButton);
    table.Register(1164, ShowFrameRateSwitch);
    table.Register(1179, ShowEffectsMuted);
    table.Register(1200, ShowOptionBitByNumber);
    table.Register(1201, ShowVolumeSlider);
    table.Register(1206, ShowDelaySeconds);
    table.Register(1250, ShowThresholdWord);
    table.Register(1253, ShowThresholdSlider);
    table.Register(1261, AlwaysShown);
    table.Register(1262, ShowAutosaveInterval);
    table.Register(1266, ShowOptionsFile);
    table.Register(1301, ShowSpeedButton);
    table.Register(1302, ShowPauseButton);
    table.Register(1303, ShowSpeedName);
    table.Register(1427, ShowEscapeMenuPage);
    table.Register(1432, ShowTipText);
    table.Register(1433, ShowTipPicture);
    // Both ends are included; 1438 has no case of its own in the handler and just follows the
    // tip's department flag.
    for (std::int32_t code = 1434; code <= 1438; ++code) table.Register(code, ShowTipDepartment);
    table.Register(1598, ShowCredits);
    table.Register(1605, ShowTutorialList);
    table.Register(1606, ShowWhenIdSet);
    table.Register(1748, ShowInterfaceBit4);
    table.Register(1789, AlwaysShown);
    table.Register(1791, ShowInterfaceBit4);
    table.Register(1794, ShowMapTileResolution);
    table.Register(1795, ShowMapTileResolution);
    table.Register(1797, ShowScreenSize);
    table.Register(1798, ShowScreenSize);
    for (std::int32_t code : {1805, 1806, 1808, 1809}) table.Register(code, ShowColourDepth);
    table.Register(1886, ShowFormationByShift);
    table.Register(1914, ShowPauseOnEvent);
    table.Register(1915, ShowTutorialTitle);
    table.Register(1916, ShowTutorialNext);
    table.Register(1917, ShowTutorialText);
    table.Register(1919, ShowTutorialWait);
    table.Register(1936, ShowInterfaceText);
    table.Register(2001, ShowWhileStill);
    // A further code added here would fall into the handler's default branch and behave like 2015.
    for (std::int32_t code : {2012, 2013, 2015}) table.Register(code, ShowSaveFolderChoice);
    table.Register(2035, ShowFormationSpeed);
    table.Register(2200, AlwaysShown);
}

}  // namespace vt
