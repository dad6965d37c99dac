// Object set-up on show: what every object of a game layout is given when its layout is attached
// to a container, before its first display refresh. The common steps reset the panel's list state
// and carry the object's state bits through; the object's display code obData then names at most
// one set-up action in the one code table (a list's fixed rows, a button group's tool-tips, a
// text field's text, a remembered choice, a sub-layout, interface state a page needs); the
// finishing steps write the text, empty the word list, set the slider's red ranges, register the
// list box for its panel and give the focus. Codes without an action run the common steps only.
// Every game screen reaches it through GameScreen::OnInitObject. Window thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class HapObject;
class HapScreen;
class OBLISTBOX;
class OBSLIDEBAR;
class OBWORDLIST;

// Everything an action knows of its object and leaves for the finishing steps; built afresh for
// every call.
struct SetupContext {
    HapObject* object = nullptr;
    HapScreen* screen = nullptr;  // the screen initialising the object

    // ---- The kind of object ----
    HapObject* textObject = nullptr;  // OBSTRING or OBEDIT
    bool edit = false;                // an OBEDIT
    OBLISTBOX* list = nullptr;        // an OBLISTBOX (not a word list)
    OBSLIDEBAR* slider = nullptr;
    OBWORDLIST* wordList = nullptr;

    // ---- Carried through and written back at the end ----
    bool visible = true;
    bool on = false;
    bool stateBit6 = false;
    bool stateBit3 = false;

    // ---- What the action leaves for the finishing steps ----
    bool clearText = false;           // with no text, a text object is emptied
    const char* text = nullptr;       // the text written into a text object (null: none)
    std::string ownText;              // storage for a text the action composed
    bool focus = false;               // the object takes the keyboard focus
    const char* rowLayoutName = nullptr;     // the list's row layout, when it has none yet
    const char* headerLayoutName = nullptr;  // the list's header layout, when it has none yet

    std::int32_t panelIndex = 0;      // always 0..99

    void ShowText(std::string value) {
        ownText = std::move(value);
        text = ownText.c_str();
    }
};

using SetupAction = void (*)(SetupContext& context);

// The one table from display code to set-up action. Each family file registers its codes at
// start-up (RegisterSetupFamilies); a code registered twice is kept as a clash, and start-up
// refuses to run with it.
class SetupCodeTable {
public:
    SetupCodeTable();
    // False, remembering the clash, for a code outside the table or one that has an action already.
    bool Register(std::int32_t code, SetupAction action);
    SetupAction Find(std::int32_t code) const;
    std::int32_t ActionCount() const { return actionCount_; }
    const std::vector<std::int32_t>& Clashes() const { return clashes_; }

private:
    std::vector<SetupAction> actions_;
    std::vector<std::int32_t> clashes_;
    std::int32_t actionCount_ = 0;
};

// Fills the table with every family's codes, one line per family file.
void RegisterSetupFamilies(SetupCodeTable& table);
// The button groups' tool-tips from the word lists, and the two objects' own (setup_tips.cpp).
void RegisterSetupTipCodes(SetupCodeTable& table);
// Placement inside the parent, lists with fixed rows and list behaviour, text fields, remembered
// choices, visibility, focus and flags (setup_objects.cpp).
void RegisterSetupObjectCodes(SetupCodeTable& table);
// Sub-layouts, windows, the drop-down list, the facility chooser, the auto-hide root, the tutorial
// reload, the side panels and the interface state set on show (setup_windows.cpp).
void RegisterSetupWindowCodes(SetupCodeTable& table);

// The game's table, built on first use; a program whose families register a code twice stops.
// Tests put their own in front of it with ScopedSetupCodeTable.
SetupCodeTable& TheSetupCodeTable();
// False, with a log line naming the codes, when a code was registered twice or outside the table.
bool SetupCodeTableIsSound(const SetupCodeTable& table, std::string* problem);

class ScopedSetupCodeTable {
public:
    explicit ScopedSetupCodeTable(SetupCodeTable& table);
    ~ScopedSetupCodeTable();
    ScopedSetupCodeTable(const ScopedSetupCodeTable&) = delete;
    ScopedSetupCodeTable& operator=(const ScopedSetupCodeTable&) = delete;

private:
    SetupCodeTable* previous_;
};

// Prepares one object of `screen`'s tree for display: common steps, the action of its display
// code, finishing steps.
void InitDisplayObject(HapScreen& screen, HapObject* object);

// The tool-tip family of a button group: each direct child whose obUdef is i (first..last; the
// last such child found) gets `text(i)` as its first tool-tip; a missing child or word is skipped.
template <class Word>
void GiveChildrenToolTips(HapObject& group, std::int32_t first, std::int32_t last, Word text);
void SetChildToolTip(HapObject& group, std::int32_t id, const char* text);
template <class Word>
void GiveChildrenToolTips(HapObject& group, std::int32_t first, std::int32_t last, Word text) {
    for (std::int32_t i = first; i <= last; ++i) SetChildToolTip(group, i, text(i));
}

// The layout an object's obUdefxp names, shown inside the object (ShowHap), unless that layout's
// root is the object itself or one of its ancestors: such a layout would be attached below itself
// and every walk of the tree would loop, so it is refused with a log line. The screen shown, or
// null.
HapScreen* ShowNamedLayoutInside(HapObject& object, std::int32_t mode, std::int32_t udef, std::int32_t extra);
// Whether the layout's root is the object or one of its ancestors (setup_windows.cpp).
bool LayoutHoldsObject(const HapScreen& layout, const HapObject& object);
// The `departments` words of a department button group (setup_tips.cpp).
void GiveDepartmentTips(SetupContext& context);

}  // namespace vt
