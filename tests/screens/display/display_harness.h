// The harness of the game screens' display codes: a screen whose objects are built from (type,
// obData, obDatafmt, obUdef, obUdefxc[0..3], obUdefxp) over a small World (a 20 x 20 map, regions
// in slots 1 to 3, slot 1 the local one), refreshed through the screens' own OnRefreshObject,
// with the output of each refresh read back as one record: the value handed to the formatter,
// the state bits, the bitmap frame, the tool-tips, the own colour and the calls the bodies and
// the formatter double recorded. Code families register their bodies into the harness's table
// (`Table()`) next to the keep codes, in place of the game's table.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/styles.h"
#include "screens/display/display_refresh.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "support/finish_load_support.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "regions/news.h"
#include "world/record_heap.h"

namespace vt::test {

inline constexpr std::int32_t kBoxType = 1;

// One object of a case.
struct ObjectFields {
    std::int32_t type = kHapTypeString;
    std::int32_t data = 0;  // display code
    std::int32_t datafmt = 0;
    std::int32_t udef = 0;
    std::int32_t xc[4] = {};  // context bytes; byte 3 is signed
    const char* xp = nullptr;
    std::int32_t action = 0;
    std::uint32_t flags = 0;
    std::uint32_t state = 0;
    const char* name = "OBJ";
};

// What one refresh wrote.
struct OutputRecord {
    bool valueWritten = false;  // the formatter was called
    std::int32_t intValue = kDisplayNoInt;
    float floatValue = kDisplayNoFloat;
    bool hasText = false;
    std::string text;
    bool clearWhenEmpty = false;
    bool visible = true;
    bool selected = false;
    std::int32_t valueWord = 0;  // the object's value word (what a group or a drop-down reads)
    bool stateBit3 = false;
    bool stateBit6 = false;
    bool attention = false;
    std::int32_t frame = 0;
    std::string toolTip;
    bool ownColour = false;
    std::uint32_t colour = 0;
    std::vector<std::string> calls;  // "show ..." from the formatter, then what bodies recorded
};

// The formatter's double: every call recorded.
class RecordingDisplayServices : public DisplayServices {
public:
    struct Shown {
        HapObject* target;
        std::int32_t intValue;
        float floatValue;
        bool hasText;
        std::string text;
        bool clear;
    };
    std::vector<Shown> shown;
    bool shift = false;
    void ShowValueByDatafmt(HapObject* target, std::int32_t intValue, float floatValue, const char* text,
                            bool clearWhenEmpty) override {
        shown.push_back({target, intValue, floatValue, text != nullptr, text ? text : "", clearWhenEmpty});
    }
    bool ShiftDown() override { return shift; }
};

// The codes a table has bodies for, to compare with a family's list.
inline std::set<std::int32_t> RegisteredCodes(const DisplayCodeTable& table) {
    std::set<std::int32_t> codes;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (table.Find(code)) codes.insert(code);
    return codes;
}

class DisplayHarness : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        Application& app = TheApplication();
        app = Application{};
        app.styleTable = std::make_unique<ObStyle[]>(kObStyleCount);
        app.bitmapTable = std::make_unique<BitmapRecord[]>(kBitmapRecordCount);
        MakeMap(20, 20);
        for (int slot = 1; slot <= 3; ++slot) AddRegion(100 + slot, slot);
        AddRegion(100, 0);
        world().simulation.localSlot = 1;
        world().localRegion = world().RegionAtSlot(1);
        RegisterKeepCodes(table_);
        screen_.root = CreateHapObject(kBoxType);
        screen_.root->owner = &screen_;
        screen_.root->obRect = Rect{0, 0, 800, 600};
        ResetInterface();
        options_ = TheOptions();
    }
    void TearDown() override {
        ResetInterface();
        TheOptions() = options_;
        delete screen_.root;
        screen_.root = nullptr;
        ClearInterfaceHandles();
        TheApplication() = Application{};
        FinishLoadTestBase::TearDown();
    }

    static void ResetInterface() {
        InterfaceState& ui = TheInterface();
        ui.Clear();
        for (int i = 0; i < InterfaceState::kListPanels; ++i) {
            ui.panelSelection[i] = 0;
            ui.panelHasSelection[i] = 0;
            ui.panelList[i] = 0;
        }
        for (std::uint32_t& word : ui.attentionObjects) word = 0;
        ui.lastPanelIndex = 0;
        ui.contextId = ui.contextMode = ui.contextRegionSlot = 0;
        ui.pickedClass = ui.pickedClass2 = nullptr;
        ui.pickedUnit = ui.panelUnit = 0;
        ui.pickedSlot = ui.secondRegionSlot = ui.operationsSelection = 0;
        ui.popupItem = ui.mailItemA = ui.tickerItem = nullptr;
        ui.chosenIdD = 0;
        ui.refreshFlag = 0;
        ui.tutorialOpen = 0;
        ui.tutorialStep = nullptr;
        ui.tutorialPointer = nullptr;
    }

    DisplayCodeTable& Table() { return table_; }
    HapScreen& Screen() { return screen_; }

    // A new object of the screen's root, built from its fields.
    HapObject* Add(const ObjectFields& fields, HapObject* parent = nullptr) {
        HapObject* o = CreateHapObject(fields.type);
        StrSet(o->obName, fields.name);
        o->obData = fields.data;
        o->obDatafmt = fields.datafmt;
        o->obUdef = fields.udef;
        for (int i = 0; i < 4; ++i) o->obUdefxc[i] = std::uint8_t(fields.xc[i]);
        if (fields.xp) StrSet(o->obUdefxp, fields.xp);
        o->obAction = fields.action;
        o->obFlags = fields.flags;
        o->obState = fields.state;
        o->obRect = Rect{0, 0, 100, 20};
        o->owner = &screen_;
        (parent ? parent : screen_.root)->AddChild(o);
        if (fields.type == kHapTypeListBox) static_cast<OBLISTBOX*>(o)->Build(100, 100);
        return o;
    }

    // Refreshes the object as its screen does, and reads back what was written.
    OutputRecord Refresh(HapObject* o) {
        RecordingDisplayServices services;
        ScopedDisplayServices scopedServices(services);
        ScopedDisplayCodeTable scopedTable(table_);
        calls.clear();
        o->owner->OnRefreshObject(o);
        OutputRecord out;
        for (const RecordingDisplayServices::Shown& s : services.shown) {
            out.valueWritten = true;
            out.intValue = s.intValue;
            out.floatValue = s.floatValue;
            out.hasText = s.hasText;
            out.text = s.text;
            out.clearWhenEmpty = s.clear;
            out.calls.push_back("show " + std::to_string(s.intValue) + " " + (s.hasText ? "'" + s.text + "'" : "-") +
                                (s.clear ? " clear" : ""));
        }
        out.visible = !o->IsHidden();
        out.selected = (o->obState & ObState::OBS_SELECTED) != 0;
        out.valueWord = o->value;
        out.stateBit3 = (o->obState & 0x8) != 0;
        out.stateBit6 = (o->obState & 0x40) != 0;
        out.attention = (o->obState & ObState::OBS_ATTENTION) != 0;
        out.frame = o->bitmap.currframe;
        out.toolTip = o->ToolTip ? StrGet(o->ToolTip) : "";
        out.ownColour = (o->runFlags & RunFlag::useFillOverride) != 0;
        out.colour = o->fillOverride;
        out.calls.insert(out.calls.end(), calls.begin(), calls.end());
        return out;
    }
    // The one-object case: built, refreshed, read.
    OutputRecord RefreshNew(const ObjectFields& fields) { return Refresh(Add(fields)); }

public:
    // What bodies record: tests' bodies append here (static, as bodies are plain functions).
    static inline std::vector<std::string> calls;

protected:

    // Unit class row `index` in use: named, of the military class and category.
    UnitClass& NamedClass(std::uint32_t index, const char* name, std::uint8_t kind, std::uint8_t category) {
        UnitClass& c = world().unitClasses[index];
        StrSet(c.name, name);
        c.kind = kind;
        c.category = category;
        c.baseQuantity = 1;
        return c;
    }
    // A unit of the class, the local region's, at (4, 6) with strength 2, in the unit list.
    Unit* ListedUnit(std::uint16_t classId) {
        Unit* u = NewRecord<Unit>();
        u->unitId = std::uint32_t(world().units.Count() + 1);
        u->classId = classId;
        u->unitClass = classId;
        u->ownerSlot = 1;
        u->x = 4;
        u->y = 6;
        u->strength = 2.0f;
        InsertUnitById(world().units, u);
        return u;
    }

    // A news item of template `templateId` (the template made when missing), owned by the test.
    NewsItem* MakeItem(std::uint32_t templateId, std::uint8_t sender = 0) {
        if (templateId && !world().newsTemplates[templateId]) {
            NewsTemplate* tmpl = NewRecord<NewsTemplate>();  // the World frees it
            tmpl->id = std::uint16_t(templateId);
            world().newsTemplates[templateId] = tmpl;
        }
        items_.push_back(std::make_unique<NewsItem>());
        NewsItem* item = items_.back().get();
        item->templateId = templateId;
        item->sender = sender;
        return item;
    }

private:
    DisplayCodeTable table_;
    HapScreen screen_;
    Options options_{};
    std::vector<std::unique_ptr<NewsItem>> items_;
};

}  // namespace vt::test
