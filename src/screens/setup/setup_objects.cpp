// Set-up actions of single objects: placement inside the parent, lists with fixed rows and list
// behaviour, text fields, remembered choices of radio groups, visibility, focus and flags.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/styles.h"
#include "gui/text.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/setup/object_setup.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "sim/transport.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// ---- Placement inside the parent ----

// The parent of a sized text grows this much beyond the text on each axis.
constexpr std::int32_t kTextFrameWidth = 8;
constexpr std::int32_t kTextFrameHeight = 4;
// The right edge of code 157 stops this far from the display's right edge.
constexpr std::int32_t kRightPanelMargin = 730;

std::int32_t ParentWidth(const HapObject& o) { return o.parent ? o.parent->obRect.Width() : 0; }
std::int32_t ParentHeight(const HapObject& o) { return o.parent ? o.parent->obRect.Height() : 0; }

void MoveTo(HapObject& o, std::int32_t left, std::int32_t top) {
    const std::int32_t w = o.obRect.Width();
    const std::int32_t h = o.obRect.Height();
    o.obRect = Rect{left, top, left + w, top + h};
}

// The screen's mode names the text (an interface word of kind kText): the object is sized to it
// in its style's font and its parent around it.
void SizeToModeText(SetupContext& c) {
    const char* text =
        static_cast<const char*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kText, std::uint32_t(c.screen->mode)));
    if (!text) return;
    HapObject& o = *c.object;
    const ObStyle* style = o.Style();
    const Font* font = style ? FontInSlot(style->font) : nullptr;
    TextSize size;
    if (font && font->MeasureText(text, &size) == kResultOk) {
        o.obRect.x1 = o.obRect.x0 + size.width;
        o.obRect.y1 = o.obRect.y0 + size.height;
        if (HapObject* parent = o.parent) {
            parent->obRect.x1 = parent->obRect.x0 + size.width + kTextFrameWidth;
            parent->obRect.y1 = parent->obRect.y0 + size.height + kTextFrameHeight;
        }
    }
    c.ShowText(text);
}

void AlignToEdges(SetupContext& c) {
    HapObject& o = *c.object;
    const std::int32_t udef = o.obUdef;
    if (udef >= 2) MoveTo(o, o.obRect.x0, ParentHeight(o) - o.obRect.Height());
    if (udef == 1 || udef == 3) MoveTo(o, ParentWidth(o) - o.obRect.Width(), o.obRect.y0);
}

void AlignToEdgeCentres(SetupContext& c) {
    HapObject& o = *c.object;
    const std::int32_t udef = o.obUdef;
    const std::int32_t spareW = ParentWidth(o) - o.obRect.Width();
    const std::int32_t spareH = ParentHeight(o) - o.obRect.Height();
    if (udef == 2) MoveTo(o, o.obRect.x0, spareH);
    if (udef == 3) MoveTo(o, spareW, o.obRect.y0);
    if (udef == 0 || udef == 3) MoveTo(o, o.obRect.x0, spareH / 2);
    if (udef == 1 || udef == 2) MoveTo(o, spareW / 2, o.obRect.y0);
}

void Centre(SetupContext& c) {
    HapObject& o = *c.object;
    MoveTo(o, (ParentWidth(o) - o.obRect.Width()) / 2, (ParentHeight(o) - o.obRect.Height()) / 2);
}

void FillParent(SetupContext& c) {
    HapObject& o = *c.object;
    o.obRect = Rect{0, 0, ParentWidth(o), ParentHeight(o)};
}

void StretchToDisplayRight(SetupContext& c) {
    HapObject& o = *c.object;
    std::int32_t parentLeft = 0;
    if (o.parent) {
        Rect at{};
        parentLeft = o.parent->GetScreenRect(at).x0;
    }
    o.obRect.x1 = TheApplication().clientWidth() - parentLeft;
}

void StopBeforeRightPanel(SetupContext& c) { c.object->obRect.x1 = TheApplication().clientWidth() - kRightPanelMargin; }

// ---- Lists with fixed rows and list behaviour ----

void AddFixedRow(OBLISTBOX& list, const char* text, std::int32_t id, bool selectable = true) {
    list.AddTextRow(text, id, 0, 0, false, true, selectable, nullptr);
}

void ListTerrainTypes(SetupContext& c) {
    if (!c.list) return;
    c.list->Clear(false);
    const World& world = TheWorld();
    if (!world.terrainTypes) return;
    for (std::int32_t slot = 0; slot < kTerrainTypeCount; ++slot) {
        const TerrainType& terrain = world.terrainTypes[slot];
        if (!StrEmpty(terrain.name)) AddFixedRow(*c.list, StrGet(terrain.name), slot + 1);
    }
}

void ListProductionWords(SetupContext& c) {
    if (!c.list) return;
    c.list->Clear(false);
    for (std::int32_t i = 0; i < 8; ++i) AddFixedRow(*c.list, LocalizedTextOrEmpty("production", i), i + 1);
}

// The join screen's host list: a "searching" line until the hosts answer.
constexpr std::int32_t kSearchingWord = 32;
void ListHostsSearched(SetupContext& c) {
    if (!c.list) return;
    c.list->Clear(false);
    AddFixedRow(*c.list, LocalizedTextOrEmpty("localwords", kSearchingWord), -1, false);
    TheInterface().StartHostSearch(0);
}

void ListWithoutScrollBar(SetupContext& c) {
    if (!c.list) return;
    c.list->listOptions |= ListOption::noScroller;
    c.list->Clear(false);
    c.list->Layout();
}

// The rows toggle one by one instead of as a radio set.
constexpr std::int32_t kToggleRowsMode = 1926;
void ToggleRowsOneByOne(SetupContext& c) {
    c.screen->mode = kToggleRowsMode;
    if (!c.list) return;
    c.list->obFlags &= ~ObFlag::OBF_RADIO;
    c.list->rowFlags &= ~ObFlag::OBF_RADIO;
}

void ScrollToEnd(SetupContext& c) {
    if (c.list && c.list->scroller) c.list->scroller->SetFloat(1.0f, 0);
}

std::uint32_t ListWord(const SetupContext& c) {
    return InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(c.list));
}

void RememberUnitsPanelList(SetupContext& c) { TheInterface().unitsPanelList = ListWord(c); }

// Departments whose panels sort a list by a column of their own when shown.
constexpr std::int32_t kDefenceDepartment = 6;
void RememberSourceUnitList(SetupContext& c) {
    InterfaceState& ui = TheInterface();
    ui.sourceUnitList = ListWord(c);
    if (ui.currentDepartment == kDefenceDepartment) ui.pendingSortColumn = 2;
}

void RememberBuildPanelList(SetupContext& c) {
    InterfaceState& ui = TheInterface();
    ui.buildPanelList = ListWord(c);
    ui.pendingSortColumn = 2;
}

void MissileListHeader(SetupContext& c) {
    c.headerLayoutName = "DEF2_5_LB0";
    TheInterface().pendingSortColumn = 1;
}

template <std::int32_t Column>
void SortByColumn(SetupContext&) {
    TheInterface().pendingSortColumn = Column;
}

void SortByTheatre(SetupContext&) {
    InterfaceState& ui = TheInterface();
    ui.pendingSortColumn = ui.selectedTheatre + 1;
}

void ForgetPanelChoice(SetupContext& c) { TheInterface().panelSelection[c.panelIndex] = 0; }
void PresetPanelChoice(SetupContext& c) {
    InterfaceState& ui = TheInterface();
    ui.panelSelection[c.panelIndex] = ui.chosenIdA;
}
void HideWithoutChoice(SetupContext& c) {
    c.visible = false;
    TheInterface().panelSelection[c.panelIndex] = -1;
}

// ---- Text fields ----

// The rename fields: the buffer holds what the player types, at most 259 characters.
void CopyRenameText(const char* text) {
    InterfaceState& ui = TheInterface();
    const std::size_t length = std::min(std::strlen(text), std::size_t(InterfaceState::kRenameTextBytes - 1));
    std::memcpy(ui.renameText, text, length);
    ui.renameText[length] = '\0';
}

// The screen's mode names the unit (an interface unit word); any other mode is no unit.
void UnitRenameField(SetupContext& c) {
    Unit* unit = ResolveUnitWord(std::uint32_t(c.screen->mode));
    CopyRenameText(unit ? unit->FormatName(0, 0) : "");
    c.ShowText(TheInterface().renameText);
    c.focus = true;
}

// The screen's mode is the group's number: only numbers of the group table name a group.
void GroupRenameField(SetupContext& c) {
    InterfaceState& ui = TheInterface();
    CopyRenameText("");
    const std::int32_t number = c.screen->mode;
    const UnitGroup* group = number > 0 ? CheckedEntry(ui.unitGroups, number) : nullptr;
    c.ShowText(group && !StrEmpty(group->name) ? StrGet(group->name) : "");
    c.focus = true;
}

// Bit 2 of an entry's accepted characters: the path separators.
constexpr std::uint32_t kEntryTakesPaths = 0x4;
void SaveFolderField(SetupContext& c) {
    if (c.edit) static_cast<OBEDIT*>(c.object)->text.teEditFlags |= kEntryTakesPaths;
    c.ShowText(TheAppSettings().saveGamePath);
}

void HostAddressField(SetupContext& c) { c.ShowText(TheNetStage().lastHostAddress); }

void EmptyOnShow(SetupContext& c) { c.clearText = true; }

// The remembered choice of the group of code 2682 starts at this member.
constexpr std::uint8_t kDefaultChoiceD = 56;
void DefaultChoiceD(SetupContext&) {
    InterfaceState& ui = TheInterface();
    if (ui.chosenIdD == 0) ui.chosenIdD = kDefaultChoiceD;
}

// ---- Remembered choices ----

void OnInModeOne(SetupContext& c) { c.on = c.screen->mode == 1; }

template <std::int32_t Member>
void ChooseMember(SetupContext& c) {
    c.object->SetValue(Member, 1);
}

// A group with no member on gets `member`; the choice it then shows is returned.
std::int32_t ChooseUnlessChosen(SetupContext& c, std::int32_t member) {
    HapObject& group = *c.object;
    if (group.GetValue() == 0) {
        group.ClearRadioGroup(0);
        group.SetValue(member, 1);
    }
    return group.GetValue();
}

void RegionListChoice(SetupContext& c) { TheInterface().regionListFilter = ChooseUnlessChosen(c, 7); }

void LandPageChoice(SetupContext& c) {
    TheInterface().landTab = ChooseUnlessChosen(c, 4);
    GiveDepartmentTips(c);
}

void GroupChoiceA(SetupContext& c) { c.object->SetValue(TheInterface().groupChoiceA, 1); }
void GroupChoiceB(SetupContext& c) { c.object->SetValue(TheInterface().groupChoiceB, 1); }
void GroupChoiceD(SetupContext& c) {
    DefaultChoiceD(c);
    c.object->SetValue(TheInterface().chosenIdD, 1);
}

// ---- Visibility, focus and flags ----

void TakeFocus(SetupContext& c) { c.focus = true; }
void Show(SetupContext& c) { c.visible = true; }
void Hide(SetupContext& c) { c.visible = false; }

void OffWithoutRegion(SetupContext& c) {
    c.on = false;
    TheInterface().selectedRegionSlot = 0;
}

// obState bit 1: the toolkit draws the object flashing.
constexpr std::uint32_t kFlashing = 0x2;
void Flash(SetupContext& c) {
    HapObject& o = *c.object;
    o.SetState(o.obState | kFlashing, 0, nullptr, 0, 0, 0, 0, 0);
}

void NotifyAfterFocusClick(SetupContext& c) {
    c.object->obFlags |= ObFlag::OBF_CLICK_NOTIFY | ObFlag::OBF_FOCUS_FIRST;
}

}  // namespace

void RegisterSetupObjectCodes(SetupCodeTable& table) {
    // Placement.
    table.Register(6, SizeToModeText);
    table.Register(62, AlignToEdges);
    table.Register(63, AlignToEdgeCentres);
    table.Register(79, Centre);
    table.Register(94, FillParent);
    table.Register(96, StretchToDisplayRight);
    table.Register(157, StopBeforeRightPanel);
    // Lists.
    table.Register(70, ListTerrainTypes);
    table.Register(71, ListProductionWords);
    table.Register(1501, ListHostsSearched);
    table.Register(828, ListWithoutScrollBar);
    table.Register(1926, ToggleRowsOneByOne);
    table.Register(1516, ScrollToEnd);
    for (std::int32_t code : {565, 566, 976, 1015}) table.Register(code, RememberUnitsPanelList);
    table.Register(937, RememberSourceUnitList);
    table.Register(1056, RememberBuildPanelList);
    table.Register(535, MissileListHeader);
    table.Register(397, SortByColumn<1>);
    table.Register(1581, SortByColumn<1>);
    table.Register(935, SortByColumn<3>);
    table.Register(1358, SortByColumn<3>);
    table.Register(1903, SortByColumn<4>);
    for (std::int32_t code : {2133, 2134, 2160}) table.Register(code, SortByTheatre);
    for (std::int32_t code : {813, 816, 940, 2664}) table.Register(code, ForgetPanelChoice);
    table.Register(873, PresetPanelChoice);
    table.Register(1579, HideWithoutChoice);
    // Text fields.
    table.Register(170, UnitRenameField);
    table.Register(1898, GroupRenameField);
    table.Register(1264, SaveFolderField);
    table.Register(1512, HostAddressField);
    table.Register(1116, EmptyOnShow);
    table.Register(2683, DefaultChoiceD);
    // Remembered choices.
    table.Register(735, OnInModeOne);
    table.Register(1369, ChooseMember<0>);
    table.Register(1783, ChooseMember<0>);
    table.Register(2618, ChooseMember<1>);
    table.Register(2070, ChooseMember<5>);
    table.Register(2539, RegionListChoice);
    table.Register(2661, LandPageChoice);
    table.Register(2642, GroupChoiceA);
    table.Register(2670, GroupChoiceB);
    table.Register(2682, GroupChoiceD);
    // Visibility, focus and flags.
    table.Register(1424, TakeFocus);
    table.Register(1430, Show);
    table.Register(2095, Hide);
    table.Register(2225, OffWithoutRegion);
    for (std::int32_t code : {737, 1059, 1980}) table.Register(code, Flash);
    table.Register(2112, NotifyAfterFocusClick);
    table.Register(2154, NotifyAfterFocusClick);
}

}  // namespace vt
