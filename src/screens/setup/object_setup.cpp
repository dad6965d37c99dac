// Object set-up on show: the common steps, the one code table and the finishing steps.
#include "screens/setup/object_setup.h"

#include <cstdlib>

#include "gui/box.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui/word_list.h"
#include "platform/log.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/interface_handle.h"

namespace vt {

namespace {

SetupCodeTable* g_table = nullptr;

// obFlags bit 12: the list keeps its rows and its panel's values whenever it is shown.
constexpr std::uint32_t kListKeepsRows = 0x1000;
// Panel indexes from this one up keep their list's rows and values on show.
constexpr std::int32_t kFirstKeptPanel = 90;
// Context byte 0 of value 7: the region depends on the screen's mode (8, or 0 without a mode).
constexpr std::uint8_t kByteModeRegion = 7;
constexpr std::uint8_t kByteModeRegionShown = 8;
// The obDatafmt of a slider whose red range lies at its bottom, and at its top.
constexpr std::int32_t kSliderRedAtBottom = 1;
constexpr std::int32_t kSliderRedAtTop = 2;

void SetObjectKind(SetupContext& c) {
    HapObject* o = c.object;
    switch (o->Type()) {
        case kHapTypeString: c.textObject = o; break;
        case kHapTypeEdit:
            c.textObject = o;
            c.edit = true;
            c.clearText = true;
            break;
        case kHapTypeListBox: c.list = static_cast<OBLISTBOX*>(o); break;
        case kHapTypeSlideBar: c.slider = static_cast<OBSLIDEBAR*>(o); break;
        case kHapTypeWordList:
            c.wordList = static_cast<OBWORDLIST*>(o);
            c.clearText = true;
            break;
        default: break;
    }
}

// Step 2: the panel, the state bits, the row layout, the embedded layout, the mode's region, the
// figure scale and the reset of the panel's list.
void CommonSteps(SetupContext& c) {
    HapObject& o = *c.object;
    InterfaceState& ui = TheInterface();

    // A layout's panel index above the tables is stored back as the last entry; a negative one
    // (no layout uses it) would index before the tables and counts as 0.
    const std::int32_t raw = static_cast<std::int8_t>(o.obUdefxc[3]);
    if (raw > kLastPanelIndex) o.obUdefxc[3] = std::uint8_t(kLastPanelIndex);

    c.visible = !o.IsHidden();
    c.on = (o.obState & ObState::OBS_SELECTED) != 0;
    c.stateBit6 = (o.obState & 0x40) != 0;
    c.stateBit3 = (o.obState & 0x8) != 0;

    const bool ownsName = (o.runFlags & RunFlag::ownsUdefxp) && !StrEmpty(o.obUdefxp);
    if (ownsName) c.rowLayoutName = StrGet(o.obUdefxp);
    if (ownsName && o.Type() == kHapTypeBox) {
        const HapScreen* owner = o.owner;
        ShowNamedLayoutInside(o, o.obUdef, GetRootUdef(owner), 0);
    }

    if (o.obUdefxc[0] == kByteModeRegion) {
        if (c.screen->mode == 0) {
            o.obUdefxc[0] = 0;
        } else {
            o.obUdefxc[0] = kByteModeRegionShown;
            if (o.obUdefxc[3] == 9 || o.obUdefxc[3] == 10) o.obUdefxc[3] = std::uint8_t(o.obUdefxc[3] + 2);
        }
    }
    c.panelIndex = PanelIndexOf(static_cast<std::int8_t>(o.obUdefxc[3]));

    ui.figureScale = (TheOptions().panelFlags & Options::PanelFlag::dayannual) ? 365.0f : 1.0f;

    if (c.list && !(o.obFlags & kListKeepsRows) && c.panelIndex < kFirstKeptPanel) {
        c.list->Clear(true);
        ui.panelSelection[c.panelIndex] = 0;
        ui.panelAuxValue[c.panelIndex] = 0;
        ui.panelHasSelection[c.panelIndex] = 0;
    }
}

// Step 4: the text, the word list, the slider, the list's layouts and panel, the state and focus.
void FinishingSteps(SetupContext& c) {
    HapObject& o = *c.object;
    if (c.textObject)
        TheDisplayServices().ShowValueByDatafmt(c.textObject, kDisplayNoInt, kDisplayNoFloat, c.text, c.clearText);
    if (OBWORDLIST* words = c.wordList) {
        words->text = std::make_unique<char[]>(1);
        words->length = words->capacity = 0;
        words->caretPos = words->caretShown = 0;
        if (words->scroller) words->scroller->SetFloat(0.0f, 1);
        words->WrapText();
    }
    if (OBSLIDEBAR* slider = c.slider) {
        if (o.obDatafmt == kSliderRedAtBottom) {
            slider->slideBar.botredrange = 0.0f;
            slider->slideBar.topredrange = 0.05f;
        } else if (o.obDatafmt == kSliderRedAtTop) {
            slider->slideBar.botredrange = 1.0f;
            slider->slideBar.topredrange = 0.0f;
        }
    }
    if (OBLISTBOX* list = c.list) {
        if (!list->rowScreen && c.rowLayoutName) list->rowScreen = FindHap(c.rowLayoutName);
        if (!list->headerScreen && c.headerLayoutName) list->headerScreen = FindHap(c.headerLayoutName);
        TheInterface().panelList[c.panelIndex] =
            InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(list));
    }
    HapObject::ChangeState(&o, ObState::OBS_SELECTED, c.on);
    if (c.focus && !(o.obFlags & ObFlag::OBF_NO_FOCUS)) o.SetFocus(0, 0, 0);
    HapObject::ChangeState(&o, ObState::OBS_HIDDEN, !c.visible);
    HapObject::ChangeState(&o, 0x40, c.stateBit6);
    HapObject::ChangeState(&o, 0x8, c.stateBit3);
}

}  // namespace

// ---- The code table ----

SetupCodeTable::SetupCodeTable() : actions_(kDisplayCodeCount, nullptr) {}

bool SetupCodeTable::Register(std::int32_t code, SetupAction action) {
    if (code < 0 || code >= kDisplayCodeCount || !action || actions_[std::size_t(code)]) {
        clashes_.push_back(code);
        return false;
    }
    actions_[std::size_t(code)] = action;
    ++actionCount_;
    return true;
}

SetupAction SetupCodeTable::Find(std::int32_t code) const {
    return code >= 0 && code < kDisplayCodeCount ? actions_[std::size_t(code)] : nullptr;
}

void RegisterSetupFamilies(SetupCodeTable& table) {
    RegisterSetupTipCodes(table);
    RegisterSetupObjectCodes(table);
    RegisterSetupWindowCodes(table);
}

SetupCodeTable& TheSetupCodeTable() {
    if (g_table) return *g_table;
    static SetupCodeTable* game = [] {
        auto* table = new SetupCodeTable;  // lives as long as the program
        RegisterSetupFamilies(*table);
        if (!SetupCodeTableIsSound(*table, nullptr)) std::abort();
        return table;
    }();
    return *game;
}

bool SetupCodeTableIsSound(const SetupCodeTable& table, std::string* problem) {
    if (table.Clashes().empty()) return true;
    std::string codes;
    for (std::int32_t code : table.Clashes()) codes += (codes.empty() ? "" : ", ") + std::to_string(code);
    const std::string why = "set-up codes registered twice or outside the table: " + codes;
    LogLine("%s", why.c_str());
    if (problem) *problem = why;
    return false;
}

ScopedSetupCodeTable::ScopedSetupCodeTable(SetupCodeTable& table) : previous_(g_table) { g_table = &table; }
ScopedSetupCodeTable::~ScopedSetupCodeTable() { g_table = previous_; }

// ---- Helpers the families share ----

void SetChildToolTip(HapObject& group, std::int32_t id, const char* text) {
    if (!text) return;
    // The children are searched from the last toward the first; the first match is the one.
    for (HapObject* child = group.lastChild; child; child = child->prev) {
        if (child->obUdef == id) {
            HapObject::SetToolTip(child, text, 0);
            return;
        }
    }
}

HapScreen* ShowNamedLayoutInside(HapObject& object, std::int32_t mode, std::int32_t udef, std::int32_t extra) {
    if (StrEmpty(object.obUdefxp)) return nullptr;
    const char* name = StrGet(object.obUdefxp);
    HapScreen* named = FindHap(name);
    if (!named || !named->root) return nullptr;
    if (LayoutHoldsObject(*named, object)) {
        LogLine("layout \"%s\" would be shown inside itself; it is left out", name);
        return nullptr;
    }
    return ShowHap(name, mode, &object, udef, extra);
}

// ---- The set-up ----

void InitDisplayObject(HapScreen& screen, HapObject* object) {
    if (!object) return;
    SetupContext c;
    c.object = object;
    c.screen = &screen;
    SetObjectKind(c);
    CommonSteps(c);
    if (SetupAction action = TheSetupCodeTable().Find(object->obData)) action(c);
    FinishingSteps(c);
}

}  // namespace vt
