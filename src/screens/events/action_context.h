// The operands of one screen event and the three action tables the event frame dispatches on.
//
// A click, a changed value or a double-click on a layout object reaches GameScreen's OnClick,
// OnChange or OnDoubleClick (screens/events/frame.cpp). The frame resolves the object's operands
// from its four obUdefxc selector bytes into an ActionContext, runs the body its obAction names in
// the handler's table and leaves through the common exit. Each action file registers its bodies
// into the tables at start-up (one Register...Actions routine per file, called from
// RegisterActionFamilies); a code registered twice stops start-up.
//
// Objects are never taken from plain numbers: a unit, hex, news item or research project that a
// 32-bit word names is an interface word of the handle table (units/interface_handle.h), resolved
// by kind at each use, so a word of the wrong kind or one whose object is gone is none. Window
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "units/interface_handle.h"

namespace vt {

class HapObject;
class HapScreen;
class OBLISTBOX;
class OBSLIDEBAR;
struct DiplomacyOffer;
struct Hex;
struct NewsItem;
struct OfferHalf;
struct Region;
struct ResearchProject;
struct Unit;
struct UnitClass;

// Action codes 0 .. kActionCodeCount - 1 (0xA81 is the last); one numbering with the display codes.
inline constexpr std::int32_t kActionCodeCount = 0xA82;
// The interface's 100 context slots; a selector byte above 99 uses the last.
inline constexpr std::int32_t kContextSlots = 100;
// How deep events may nest (an action firing another action code through the hot-key object).
inline constexpr std::int32_t kMaxEventNesting = 8;

enum class EventKind : std::uint8_t { kClick, kChange, kDoubleClick };

struct ActionContext {
    EventKind kind = EventKind::kClick;
    HapObject* object = nullptr;
    HapScreen* screen = nullptr;  // the screen handling the event

    // ---- The object by its type ----
    HapObject* stringObject = nullptr;  // OBSTRING or OBEDIT
    HapObject* editObject = nullptr;    // OBEDIT
    OBLISTBOX* listObject = nullptr;
    OBSLIDEBAR* sliderObject = nullptr;  // change events only

    // ---- The context slot ----
    std::int32_t slot = 0;  // 0..99
    // The slot's two context values; an action may change them and the exit writes them back.
    std::int32_t context0 = 0;
    std::int32_t context1 = 0;
    OBLISTBOX* slotList = nullptr;  // the list box registered for the slot (clicks only)
    bool shiftDown = false;         // clicks only
    // An action that writes the slot itself (or wants it left alone) sets this.
    bool skipContextWriteBack = false;

    // ---- Operands ----
    Hex* hex = nullptr;
    std::int32_t value = 0;
    std::uint32_t unitWord = 0;          // interface word of the unit operand, 0 none
    const UnitClass* unitClass = nullptr;  // clicks only
    NewsItem* newsItem = nullptr;        // an item an interface field holds (selectors 13, 14, 17, 22, 26)
    std::uint32_t itemWord = 0;          // an object reference the value carried (above 0xFFFF), 0 none
    std::uint32_t projectWord = 0;       // interface word of the project operand, 0 none
    std::int32_t tech = -1;              // the Tech operand, -1 none
    Region* region = nullptr;            // never null while any region record exists
    std::int32_t partnerSlot = 0;        // 0..255 (clicks and double-clicks)
    DiplomacyOffer* offer = nullptr;     // the partner slot's offer record, null without an offer table
    OfferHalf* offerSide = nullptr;      // its offered half in screen mode 0, else the requested half
    std::int32_t screenMode = 0;

    bool refresh = true;    // the exit marks the screens for a refresh
    bool keepOpen = false;  // a pop-up menu screen stays open after the click

    // Whether the event's object is selected after the click (a check box now on); false without one.
    bool ObjectSelected() const;
    // The same as a command's 0/1 word.
    std::uint32_t ObjectSelectedWord() const { return ObjectSelected() ? 1u : 0u; }
    // The value the event's object chooses: a slider's by its own routine; a radio button of a
    // group gives the value its group takes from it (its obUdef), since the button's click comes
    // before the group's change; any other object its own value. 0 without an object.
    std::int32_t ChosenValue() const;

    // The operands resolved now: null when none, of another kind or gone.
    Unit* UnitOperand() const;
    NewsItem* ItemOperand() const;  // the held item, else the value's reference when it is a news item
    ResearchProject* ProjectOperand() const;
    // The reference the value carried, as an object of `kind`; null otherwise.
    void* ItemOfKind(InterfaceHandleKind kind) const;
};

using ActionBody = void (*)(ActionContext& context);

// One handler's table: action code to body.
class ActionTable {
public:
    ActionTable();
    // False, remembering the clash, for a code outside the table or one that has a body already.
    bool Register(std::int32_t code, ActionBody body);
    ActionBody Find(std::int32_t code) const {
        return code >= 0 && code < kActionCodeCount ? bodies_[std::size_t(code)] : nullptr;
    }
    std::int32_t BodyCount() const { return bodyCount_; }
    const std::vector<std::int32_t>& Clashes() const { return clashes_; }

private:
    std::vector<ActionBody> bodies_;
    std::vector<std::int32_t> clashes_;
    std::int32_t bodyCount_ = 0;
};

struct ActionTables {
    ActionTable click;
    ActionTable change;
    ActionTable doubleClick;
    // Whether any of the three has a body for the code.
    bool Handles(std::int32_t code) const {
        return click.Find(code) || change.Find(code) || doubleClick.Find(code);
    }
};

// Fills the tables with every action file's codes: one line per file, in code order.
void RegisterActionFamilies(ActionTables& tables);
// The frame's own cases: the empty click 0x45A (the exit runs with the refresh flag set).
void RegisterFrameActions(ActionTables& tables);

// The game's tables, filled at start-up (InterfaceState::StaticInit); a program whose files
// register a code twice stops there. Tests put tables of their own in front with
// ScopedActionTables.
ActionTables& TheActionTables();
// False, with a log line naming the handler and the codes, when a code was registered twice or
// outside a table.
bool ActionTablesAreSound(const ActionTables& tables, std::string* problem);

class ScopedActionTables {
public:
    explicit ScopedActionTables(ActionTables& tables);
    ~ScopedActionTables();
    ScopedActionTables(const ScopedActionTables&) = delete;
    ScopedActionTables& operator=(const ScopedActionTables&) = delete;

private:
    ActionTables* previous_;
};

// The action codes the screens' trees carry (every object) that none of the three tables
// handles, ascending, each once; codes outside 0..0xA81 are listed too. Without screens, those of
// the layout registry.
std::vector<std::int32_t> UnhandledLayoutActions(const ActionTables& tables, const std::vector<HapScreen*>& screens);
std::vector<std::int32_t> UnhandledLayoutActions(const ActionTables& tables);

// An expected click of a news template: D × 10,000,000 + U × 10,000 + C.
struct ExpectedClick {
    std::int32_t code = 0;        // C: an action or display code
    std::int32_t udef = 0;        // U: the object's obUdef
    std::int32_t sortColumn = 0;  // D: the slot list's sort column, 0 any
};
inline ExpectedClick DecodeExpectedClick(std::int32_t word) {
    return {word % 10000, (word / 10000) % 1000, (word / 10000000) % 10};
}

}  // namespace vt
