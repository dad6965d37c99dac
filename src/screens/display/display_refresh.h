// The display refresh of the game's screens: what one object shows of the World. Every layout of
// the game shares it (HapScreen::OnRefreshObject reaches it through GuiServices::RefreshObject).
// For each object it builds the refresh context (the region, hex, unit, class, news item, project
// and panel the object speaks of, chosen by its four context bytes obUdefxc[0..3]), runs the body
// its display code obData names in the one code table, and writes what the body left through one
// output step. Window thread only.
//
// Objects are never taken from layout numbers: a unit, hex, news item or research project that a
// layout value or an interface field names is an interface word of the handle table
// (units/interface_handle.h), resolved with its kind; any other value names nothing. The context
// keeps units and projects as words, so a body resolves them at its own use.
#pragma once

#include "screens/display/shared_read.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class HapObject;
class HapScreen;
class OBDDBITMAP;
class OBLISTBOX;
class OBSLIDEBAR;
struct Hex;
struct NewsItem;
struct OfferHalf;
struct Region;
struct ResearchProject;
struct TradeItem;
struct Unit;
struct UnitClass;
class World;

// The values a body leaves when it has nothing to show.
inline constexpr std::int32_t kDisplayNoInt = 0x7fffffff;
inline constexpr float kDisplayNoFloat = 3.1415927f;
// Display codes 0 .. kDisplayCodeCount - 1 go through the table; the others take the default.
inline constexpr std::int32_t kDisplayCodeCount = 2690;
// The side of an offer a screen's mode edits, and the trade line and quantity it edits with it:
// 0 (the offered half) for mode 0, 1 (the requested half) for any other mode.
inline std::int32_t OfferSideOfMode(std::int32_t mode) { return mode != 0 ? 1 : 0; }
// The per-panel tables of InterfaceState have entries 0..99.
inline constexpr std::int32_t kLastPanelIndex = 99;

// Everything a body knows of its object and leaves for the output, built afresh for every call.
struct RefreshContext {
    HapObject* object = nullptr;
    HapScreen* screen = nullptr;  // the screen refreshing the object

    // ---- The kind of object ----
    HapObject* textTarget = nullptr;  // the object when it shows text (OBSTRING, OBEDIT)
    bool editFlag = false;            // the object is a text entry
    OBLISTBOX* list = nullptr;
    OBSLIDEBAR* slider = nullptr;
    OBDDBITMAP* bitmap = nullptr;     // the only object whose frame, size and colours bodies write
    HapObject* wordList = nullptr;

    // ---- What the body leaves for the output ----
    bool visible = true;
    bool selected = false;
    bool stateBit3 = false;
    bool stateBit6 = false;
    std::int32_t intValue = kDisplayNoInt;
    float floatValue = kDisplayNoFloat;
    const char* text = nullptr;   // null: no text
    bool clearWhenEmpty = false;  // with no value, "" is written
    bool writeValue = true;       // false: only the state is written

    // ---- The panel ----
    std::int32_t panelIndex = 0;       // always 0..99
    bool panelHadSelection = false;    // the panel of context byte 3 had a selected row

    // ---- The context ----
    Hex* hex = nullptr;
    std::int32_t id = 0;
    std::uint32_t unitWord = 0;        // interface word of the context unit, 0 none
    const UnitClass* unitClass = nullptr;
    NewsItem* item = nullptr;
    std::uint32_t projectWord = 0;     // interface word of the context research project, 0 none
    std::int32_t tech = -1;            // the context Tech index, -1 none
    Region* region = nullptr;          // null only while no region record exists at all
    std::int32_t regionSlot = 0;       // the context region's slot
    std::int32_t otherSlot = 0;        // the slot relation codes compare with
    const OfferHalf* offerHalf = nullptr;
    bool shiftDown = false;

    // What output step 3 compares with: the panel's tables before the body ran.
    std::int32_t panelSelectionBefore = 0;
    std::uint8_t panelHasSelectionBefore = 0;

    // The context unit and project, resolved now (null when gone).
    Unit* ContextUnit() const;
    ResearchProject* ContextProject() const;

    // ---- The bodies' entry points into the output ----
    void ShowInt(std::int32_t value) { intValue = value; }
    void ShowFloat(float value) { floatValue = value; }
    void ShowText(const char* value) { text = value; }
    // A text the body built itself: kept in the refresh's one buffer until the output writes it
    // (window thread only; the next call replaces it).
    void ShowOwnedText(std::string value);
    // The text, or no value when there is none (a word missing from its list, a row without a name).
    void ShowTextOrNothing(const char* value) {
        if (value) text = value;
        else ShowNothing();
    }
    // No value: a text entry is emptied, other objects keep their text.
    void ShowNothing() { clearWhenEmpty = editFlag; }
    // Hidden, with no value.
    void Hide() {
        visible = false;
        ShowNothing();
    }
    // Visible exactly when `shown` (an object hidden before is shown again); a hidden object gets
    // no value. Returns `shown`.
    bool VisibleOnlyIf(bool shown) {
        visible = shown;
        if (!shown) ShowNothing();
        return shown;
    }
    // The context id as a product index 0..10, or -1 outside them.
    int ContextProduct() const;
    // No value and the text left as it is.
    void KeepText() { clearWhenEmpty = false; }
    // Empties the text target.
    void ShowEmptyText() { text = ""; }
    void StateOnly() { writeValue = false; }
    // Bitmap outputs: written only when the object is an OBDDBITMAP, whatever code a layout
    // puts on another kind of object.
    void SetBitmapFrame(std::int32_t frame);
    void SetOwnColour(std::uint32_t argb);
    // The picture's second colour (its frame colour), used in place of its style's.
    void SetSecondColour(std::uint32_t argb);
    // The picture's rectangle within its parent: left and top, width and height.
    void SetBitmapBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Slider outputs (a slider only): its range 0..maximum and its value.
    void SetSliderRange(float maximum, float value);
    // A slider's two colours in place of its style's: the thumb's and the frame's (a slider only).
    void SetSliderColours(std::uint32_t thumbArgb, std::uint32_t frameArgb);
    // The object's tool-tip: the share as a whole percentage ("%3.0f %%"), rounded to the nearest
    // whatever the thread's rounding mode.
    void SetPercentToolTip(float share);
    // A word list's text (word lists only), wrapped again only when it changed; null counts as "".
    void SetWordListText(const char* value);
};

using DisplayBody = void (*)(RefreshContext& context);

// A body that reads the context region, registered as NeedsRegion<Body>: while no region record
// exists at all (no World loaded) the object shows nothing and keeps its state.
template <DisplayBody Body>
void NeedsRegion(RefreshContext& context) {
    if (!context.region) return context.ShowNothing();
    Body(context);
}

// The one table from display code to routine: the display refresh's bodies (DisplayCodeTable) and
// the set-up actions on show (SetupCodeTable, screens/setup/object_setup.h). Each family's file
// registers its codes into it at start-up; a code registered twice is an error of the program,
// which the table keeps so that start-up refuses to run with it.
template <class Fn>
class CodeTable {
public:
    CodeTable() : entries_(std::size_t(kDisplayCodeCount), nullptr) {}
    // False, remembering the clash, for a code outside the table or one that has a routine already.
    bool Register(std::int32_t code, Fn routine) {
        if (code < 0 || code >= kDisplayCodeCount || !routine || entries_[std::size_t(code)]) {
            clashes_.push_back(code);
            return false;
        }
        entries_[std::size_t(code)] = routine;
        ++count_;
        return true;
    }
    // The routine of the code, or null (none: the default).
    Fn Find(std::int32_t code) const {
        return code >= 0 && code < kDisplayCodeCount ? entries_[std::size_t(code)] : nullptr;
    }
    std::int32_t BodyCount() const { return count_; }
    // The codes registered twice or outside the table, in the order met.
    const std::vector<std::int32_t>& Clashes() const { return clashes_; }

private:
    std::vector<Fn> entries_;
    std::vector<std::int32_t> clashes_;
    std::int32_t count_ = 0;
};

// True without clashes; else false, with a log line "<kind> codes registered twice or outside
// the table: <codes>" (also given in `problem` when not null).
bool CodeClashesAreSound(const std::vector<std::int32_t>& clashes, const char* kind, std::string* problem);

using DisplayCodeTable = CodeTable<DisplayBody>;

// Fills the table with every family's codes. Each family file has one Register...Codes routine,
// called from here in code order.
void RegisterDisplayFamilies(DisplayCodeTable& table);
// The codes without a value of their own that keep what the object shows: nothing is written, the
// state is written back.
void RegisterKeepCodes(DisplayCodeTable& table);
// The options, speed, tip, game-fact, escape-menu, credits and tutorial codes (settings_codes.cpp).
void RegisterSettingsCodes(DisplayCodeTable& table);
// The game-setup, lobby and network-game codes (lobby_codes.cpp).
void RegisterLobbyCodes(DisplayCodeTable& table);
// The saved-game list (code 1523) keeps its current row at its next refresh.
void KeepSavedGameListSelection();
// Level 0..4 of priority threshold `index` of Options::showlevels: 4 for a threshold of 0 or less,
// else one step per eleven, at most 3; -1 outside the four thresholds.
std::int32_t ThresholdLevel(std::int32_t index);
// The `levelword` of ThresholdLevel(context id); nothing outside the thresholds.
void ShowThresholdWord(RefreshContext& c);
// The credits of the language: read once per run ("Localize\<language>\Credits.txt") and kept;
// "" when there is no such file.
const char* CreditsText();
// The units panel and the unit pop-up menus: the selection, its orders, the context unit, order
// distances and the unit list boxes (display/selection_codes.cpp).
void RegisterSelectionCodes(DisplayCodeTable& table);
// The name of orders row `order`, or null when the number is outside the table or the row has no
// name: such a number is no order (display/selection_codes.cpp).
const char* OrderNameOf(const World& world, std::int64_t order);
// A picture of option field `field` of the selection's orders summary: frame = value + 1, the
// object's value the value, the tip entry value + 1 of `words`; an unset field changes nothing
// (display/selection_codes.cpp).
void ShowSelectionOptionPicture(RefreshContext& c, int field, const char* words);
// The economy panels: a product's figures, trade settings and sliders (display/product_codes.cpp).
void RegisterProductCodes(DisplayCodeTable& table);
// The treasury department: budget, taxes, social and military spending, bonds and the world
// organisation (display/treasury_codes.cpp).
void RegisterTreasuryCodes(DisplayCodeTable& table);
// Labels, pictures, values and constants by the context id alone (display/label_codes.cpp).
void RegisterLabelCodes(DisplayCodeTable& table);
// Income and expense lines, preview arrows, product ranks, trade potential and the world leader
// (display/budget_codes.cpp).
void RegisterBudgetCodes(DisplayCodeTable& table);

// The `stance` word of region slot `slot` seen from `region`'s pending sets: 0 its own slot, 1
// allied (before at war when a slot stands in both), 3 at war, else 2; -1 for a slot outside
// 0..255 (region_codes.cpp).
std::int32_t StanceOfSlot(const Region& region, std::int32_t slot);

// One region's name, flag, government, relation to the context id, DEFCON, forces, counters,
// economy figures, budget lines, influence, trend arrows and end-of-game text (region_codes.cpp).
void RegisterRegionCodes(DisplayCodeTable& table);

// The context region's status: relation to the context id, DEFCON and initiative pictures,
// policy and relation setting bits, product flags, category counts and automation levels
// (region_status_codes.cpp).
void RegisterRegionStatusCodes(DisplayCodeTable& table);
// Relations, alliances and standing: relation classes and colours, counts of allies, enemies and
// dependents, spheres, the world DEFCON, masters and colonies, tech-effect pips, the predicted
// reply to an offer (relation_codes.cpp).
void RegisterRelationCodes(DisplayCodeTable& table);
// The reply the region of `otherSlot` would give to the offer held for it, as the local region
// predicts it (a `tradeaccept` word); -1 without a local region, an offer table or a slot
// (relation_codes.cpp).
std::int32_t PredictedOfferReply(std::int32_t otherSlot);

// The interface's own switches: option and mode toggles, department titles, the date, clock and
// version, list fillers and sub-layouts, and the road, rail and placement readouts
// (interface_codes.cpp).
void RegisterInterfaceCodes(DisplayCodeTable& table);
// The hex boxes, the land panels' facility and marker lists, the map editor's brush switches and
// the map action modes' indicators (display/hex_codes.cpp).
void RegisterHexCodes(DisplayCodeTable& table);
// Whether the map is zoomed out past the options' zoom-out threshold (display/hex_codes.cpp).
bool MapZoomedOut();
// The context hex of the land department and the hex pop-ups: its name and title, its facilities,
// the build buttons, its complex's level grid with the manpower test and the map's information
// tag (display/context_hex_codes.cpp).
void RegisterContextHexCodes(DisplayCodeTable& table);
// The units and defence departments and the order pop-ups: the selection's order settings, the
// facility survey, one unit's state buttons, strength bar, distance, upkeep and load room, and a
// facility class's products and build branch (display/unit_order_codes.cpp).
void RegisterUnitOrderCodes(DisplayCodeTable& table);
// The 8-bit counter of a facility that the hex boxes add up over a hex's slots and the unit panels
// test (display/hex_codes.cpp).
std::uint8_t FacilityCounter(const Unit& facility);
// The theatre and battle-zone pages and the defence build panels: the chosen theatre, the local
// region's theatre and area settings, the unit counters per theatre and area, the facilities that
// build by category and the build capacity and load (display/theatre_codes.cpp).
void RegisterTheatreCodes(DisplayCodeTable& table);
// The build capacity the defence panels show for build category 0..3 (0 outside them): on a hex of
// the local player with facilities building in the category (for missiles only with
// `missilesOnHex`), what those facilities hold; else the region's capacity of the category
// (display/theatre_codes.cpp).
std::int32_t ShownBuildCapacity(const Hex* hex, const Region& region, int category, bool missilesOnHex);
// The unit class data sheet and the unit information panels: a class's names, words, figures,
// costs, upkeep and capability icons, or those of one unit of it, the training programmes, a unit's
// name, label, order, state icons and sliders (display/unit_class_codes.cpp).
void RegisterUnitClassCodes(DisplayCodeTable& table);
// The unit design panels and pop-ups: a class's statistics by military class with their ranges,
// prices, weapon reach, counts, availability and upgrades, the player's design marks and the build
// branches (display/class_statistics_codes.cpp).
void RegisterClassStatisticsCodes(DisplayCodeTable& table);
// The satellite programme of the context region by satellite type (display/satellite_codes.cpp).
void RegisterSatelliteCodes(DisplayCodeTable& table);
// The satellite type an id names: its last decimal digit, 2 for any digit above 2; a negative id
// names type 0 (satellite_codes.cpp).
std::int32_t SatelliteTypeOfId(std::int32_t id);

// The department panels' quick panels and page sets, their list boxes, file-name texts, portrait,
// toggles and the offer editor's quantity controls (department_page_codes.cpp).
void RegisterDepartmentPageCodes(DisplayCodeTable& table);
// The panel lists with their filter words, the sort and selection markers, the retractable side
// panels and the pages' sub-layouts (panel_list_codes.cpp).
void RegisterPanelListCodes(DisplayCodeTable& table);

// Interface switches, options and rules, the saved-game header, the date, the local network
// addresses, the bars, colours and flag of the map's unit stack, the panel toggles and the
// campaign list (display/switch_stack_codes.cpp).
void RegisterSwitchAndStackCodes(DisplayCodeTable& table);
// Red for a weak unit, as opaque ARGB: full red up to a ratio (readiness x strength) of one half,
// then fading to black at full strength (display/switch_stack_codes.cpp).
std::uint32_t RedShade(float ratio);
// The map editor's brush mirror and the hex inspector: a hex's fields, the editor's lists and the
// brush switches; inspecting a hex loads its owner, claim, presence, theatre, area and facility
// slots into the brush (display/editor_codes.cpp).
void RegisterEditorCodes(DisplayCodeTable& table);
// The news pop-up of the selected hex, a news item's category icon, kind marks and body variants,
// the mail and objective counts, an objective's state and importance, the cabinet priority texts
// and the scenario's splash picture (display/news_codes.cpp).
void RegisterNewsCodes(DisplayCodeTable& table);
// A unit's strength and status word, a design's name, cost terms and base facility, a research
// project's progress and state, the Tech text, and a news item's date, reporter and text
// (display/design_codes.cpp).
void RegisterDesignCodes(DisplayCodeTable& table);
// The rating icons of a design's statistics, the context unit's state icons, the selection's
// icons, the training programmes' figures and buttons (display/unit_icon_codes.cpp).
void RegisterUnitIconCodes(DisplayCodeTable& table);
// The department panels' list boxes: each filled through its panel filler, its selection given
// back and its open group published as `InterfaceState::shownListTab`
// (display/department_list_codes.cpp).
void RegisterDepartmentListCodes(DisplayCodeTable& table);
// One news or e-mail item: its sender line, recipients, texts and pictures, answer buttons and
// captions, priority and category, and the buttons that apply to it (display/mail_item_codes.cpp).
void RegisterMailItemCodes(DisplayCodeTable& table);
// The `omncat` word of a mail category; "" outside the eight categories (a template's category
// byte comes from data).
const char* MailCategoryWord(std::int32_t category);
// The state and diplomacy departments and the world overview: region figures and ratings, the
// spending limit marks, relation-record and cabinet flags, parts of the offer editor, world
// statistics by sphere level and theatre, the map stack rows and the e-mail category tabs
// (display/state_panel_codes.cpp).
void RegisterStatePanelCodes(DisplayCodeTable& table);
// What the context region has set towards the region of the context id, its sphere-leader and
// command-unit flags, its deployment share, elections and parties, the payment choices of the
// edited trade line and the tech-effect scale's markers (display/relation_setting_codes.cpp).
void RegisterRelationSettingCodes(DisplayCodeTable& table);
// The trade line the offer editor edits (World::scratchTradeItems): line 0 for a screen of mode 0
// (what the local region offers), line 1 for any other mode (what it asks for).
const TradeItem& EditedTradeLine();

// The research department: a Tech's texts, year, cost, size, prerequisites and status, the
// region's tech level and research rates, and a research project's progress, cost and state
// (display/research_codes.cpp).
void RegisterResearchCodes(DisplayCodeTable& table);
// A Tech's public opinion words and effect texts and the research indicators
// (display/tech_opinion_codes.cpp).
void RegisterTechOpinionCodes(DisplayCodeTable& table);
// The technology and design pages: a Tech's name, kind icons, knowledge and prerequisites, a
// project's queue state, the computer player's last choice and a class's availability
// (display/tech_codes.cpp).
void RegisterTechCodes(DisplayCodeTable& table);
// Stances, memberships, counters, trade lists, players and chat, relation gauges and the panel
// switches of the state department and the player panels (display/diplomacy_codes.cpp).
void RegisterDiplomacyCodes(DisplayCodeTable& table);
// The diplomacy offer editor: its candidate lists and pages, the edited trade line, treaty texts,
// zones, expiry, the halves' flags and values and the predicted reply (offer_editor_codes.cpp).
void RegisterOfferEditorCodes(DisplayCodeTable& table);
// The cabinet panel: the open post's minister, portrait, concerns and priorities, the leader's
// portrait and the option check boxes (display/cabinet_codes.cpp).
void RegisterCabinetCodes(DisplayCodeTable& table);

// The game's table, filled at start-up (InterfaceState::StaticInit); a program whose families
// register a code twice stops there. Tests put a table of their own in front of it with
// ScopedDisplayCodeTable.
DisplayCodeTable& TheDisplayCodeTable();
// False, with a log line naming the codes, when a code was registered twice or outside the table.
inline bool DisplayCodeTableIsSound(const DisplayCodeTable& table, std::string* problem) {
    return CodeClashesAreSound(table.Clashes(), "display", problem);
}

class ScopedDisplayCodeTable {
public:
    explicit ScopedDisplayCodeTable(DisplayCodeTable& table);
    ~ScopedDisplayCodeTable();
    ScopedDisplayCodeTable(const ScopedDisplayCodeTable&) = delete;
    ScopedDisplayCodeTable& operator=(const ScopedDisplayCodeTable&) = delete;

private:
    DisplayCodeTable* previous_;
};

// What the output reaches outside the refresh: the value formatter and the SHIFT key. Tests
// install recording doubles with ScopedDisplayServices.
class DisplayServices {
public:
    virtual ~DisplayServices() = default;
    // Writes the value into a text object by its obDatafmt: the int value when there is one;
    // else, with the float value none, the text, or "" with clearWhenEmpty, or nothing; else the
    // float value.
    virtual void ShowValueByDatafmt(HapObject* textTarget, std::int32_t intValue, float floatValue, const char* text,
                                    bool clearWhenEmpty);
    virtual bool ShiftDown();
};

DisplayServices& TheDisplayServices();

class ScopedDisplayServices {
public:
    explicit ScopedDisplayServices(DisplayServices& services);
    ~ScopedDisplayServices();
    ScopedDisplayServices(const ScopedDisplayServices&) = delete;
    ScopedDisplayServices& operator=(const ScopedDisplayServices&) = delete;

private:
    DisplayServices* previous_;
};

// The player's screens show the preview copy of the local region (bit 1 of Simulation::viewFlags).
bool PreviewShown();

// Refreshes one object of `screen` from the World: context, body, output.
void RefreshDisplayObject(HapScreen& screen, HapObject* object);

// Starts a refresh pass: the preview copy of the local region is taken once for the pass (at its
// first object that needs it), not once per object.
void BeginDisplayRefreshPass();
// The refresh pass running: a body that copies a table the simulation rewrites takes its copy once
// a pass, when this number has moved on.
std::uint64_t DisplayRefreshPass();


// Brings a signed panel number into the panel tables: negative counts as 0, above 99 as 99.
inline std::int32_t PanelIndexOf(std::int32_t value) {
    return value < 0 ? 0 : value > kLastPanelIndex ? kLastPanelIndex : value;
}

}  // namespace vt
