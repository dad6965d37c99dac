// The harness of the screens' events: GameScreens whose objects are built from ObjectFields
// (obAction, obUdef, obUdefxc, obUdefxp ...) over the display harness's small World (a 20 x 20
// map, regions in slots 1 to 3, slot 1 the local one), clicked, changed and double-clicked through
// the frame, with everything the event did outside the screens recorded in one EventRecord: the
// layouts shown, opened and closed, the commands posted, the sounds, the speed set, whether the
// screens were marked for a refresh and which interface fields changed.
//
// Action files register their bodies into the harness's tables (`Tables()`, in place of the
// game's); `Probe` registers a body that keeps the ActionContext each event built. SHIFT and CTRL
// are `Services().shift` / `ctrl`; layouts that FindLayout knows are given with `KnowLayout`.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screens/display/display_harness.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "platform/window_codes.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/events/game_screen.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"

namespace vt::test {

// The event services' double: what the frame and the actions asked for, in order.
class RecordingEventServices : public EventServices {
public:
    struct Shown {
        std::string name;
        std::int32_t mode;
        std::int32_t udef;
        std::int32_t arg;
        std::int32_t y = 0;             // OpenLayoutAt only
        std::int32_t anchorBottom = 0;  // OpenLayoutAt only
    };
    std::vector<Shown> shown;             // ShowLayout
    std::vector<HapObject*> showContainers;  // ShowLayout's container of each (null: the default)
    std::vector<Shown> opened;            // OpenLayoutAt (arg: x)
    std::vector<HapScreen*> closed;       // CloseScreen
    std::vector<std::int32_t> popupMenusClosed;  // ClosePopupMenus (arg)
    std::vector<GameCommand> posted;      // copies; the posted records are freed
    std::vector<std::int32_t> sounds;
    std::vector<std::string> speeds;      // "level apply"
    std::vector<std::pair<std::string, HapScreen*>> layouts;  // what FindLayout knows
    bool shift = false;
    bool ctrl = false;
    // The economy's services: budgets recomputed (by slot), research queued ("slot item kind"),
    // facility programmes ("slot packedHex scope action").
    std::vector<std::int32_t> budgets;
    std::vector<std::string> research;
    std::vector<std::string> programmes;
    // Posted commands also reach the game (GameCommand::Post): the pending copy changes at once.
    bool forwardPosts = false;

    void Clear() {
        shown.clear();
        showContainers.clear();
        opened.clear();
        closed.clear();
        closeArgs.clear();
        popupMenusClosed.clear();
        windowsOpened.clear();
        windowsClosed.clear();
        posted.clear();
        sounds.clear();
        speeds.clear();
        budgets.clear();
        research.clear();
        programmes.clear();
    }
    HapScreen* FindLayout(const char* name) override {
        for (auto& [known, screen] : layouts)
            if (name && known == name) return screen;
        return nullptr;
    }
    HapScreen* ShowLayout(const char* name, std::int32_t mode, HapObject* container, std::int32_t udef,
                          std::int32_t arg) override {
        shown.push_back({name ? name : "", mode, udef, arg});
        showContainers.push_back(container);
        return FindLayout(name);
    }
    HapScreen* OpenLayoutAt(const char* name, std::int32_t mode, std::int32_t x, std::int32_t y, std::int32_t udef,
                            std::int32_t anchorBottom) override {
        opened.push_back({name ? name : "", mode, udef, x, y, anchorBottom});
        return FindLayout(name);
    }
    std::vector<std::int32_t> closeArgs;  // CloseScreen's argument of each closed
    void CloseScreen(HapScreen& screen, std::int32_t arg) override {
        closed.push_back(&screen);
        closeArgs.push_back(arg);
    }
    void ClosePopupMenus(std::int32_t arg) override { popupMenusClosed.push_back(arg); }
    // Windows: the one the double holds open (OpenWindow opens it, a closing of the pop-up menus
    // closes it and names its screen), what was opened ("root's screen name x y kind") and closed.
    HapScreen* openWindowScreen = nullptr;
    std::vector<std::string> windowsOpened;
    std::vector<HapObject*> windowsClosed;
    HapScreen* ClosePopupMenusTellingFirst(std::int32_t arg) override {
        popupMenusClosed.push_back(arg);
        return std::exchange(openWindowScreen, nullptr);
    }
    std::int32_t OpenWindow(HapObject* root, std::uint32_t kind, std::int32_t x, std::int32_t y) override {
        HapScreen* owner = root ? root->owner : nullptr;
        windowsOpened.push_back(std::string(owner && !StrEmpty(owner->hapname) ? StrGet(owner->hapname) : "") + " " +
                                std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind));
        openWindowScreen = owner;
        return 0;
    }
    void CloseWindow(HapObject* root, std::int32_t) override { windowsClosed.push_back(root); }
    void PostCommand(GameCommand* command) override {
        posted.push_back(*command);
        if (forwardPosts) GameCommand::Post(command);
        else DeleteRecord(command);
    }
    void PlayUiSound(std::int32_t number) override { sounds.push_back(number); }
    void SetSpeed(std::int32_t level, bool apply) override {
        speeds.push_back(std::to_string(level) + " " + (apply ? "1" : "0"));
    }
    bool KeyHeld(std::uint32_t key) override { return key == kVkShift ? shift : key == kVkControl ? ctrl : false; }
    void RecomputeBudget(Region& region) override {
        budgets.push_back(region.slotIndex);
        EventServices::RecomputeBudget(region);
    }
    void QueueResearch(Region& region, std::uint32_t item, std::uint32_t kind) override {
        research.push_back(std::to_string(region.slotIndex) + " " + std::to_string(item) + " " + std::to_string(kind));
    }
    void ManageFacilities(std::int32_t slot, std::uint32_t packedHex, std::int32_t scope, std::int32_t action) override {
        programmes.push_back(std::to_string(slot) + " " + std::to_string(packedHex) + " " + std::to_string(scope) + " " +
                             std::to_string(action));
    }
    // The offer predictions asked for, answered by `predictReply` when a test sets one.
    std::function<std::int32_t(const DiplomacyOffer&, std::uint8_t)> predictReply;
    std::int32_t predictions = 0;
    std::int32_t PredictOfferReply(DiplomacyOffer& offer, std::uint8_t partnerSlot) override {
        ++predictions;
        return predictReply ? predictReply(offer, partnerSlot) : EventServices::PredictOfferReply(offer, partnerSlot);
    }
};

// What one event did.
struct EventRecord {
    std::vector<std::string> shown;    // layouts shown, by name
    std::vector<std::string> opened;   // layouts opened as windows, by name
    std::vector<HapScreen*> closed;
    std::vector<GameCommand> posted;
    std::vector<std::int32_t> sounds;
    std::vector<std::string> speeds;
    std::vector<std::int32_t> budgets;       // slots whose pending budget was recomputed
    std::vector<std::string> research;       // "slot item kind"
    std::vector<std::string> programmes;     // "slot packedHex scope action"
    bool refreshed = false;            // the screens were marked for a refresh
    std::vector<std::string> changes;  // "field: before -> after" of the watched interface fields
    std::vector<ActionContext> contexts;  // what the probes saw, in order
};

// The commands an event posted as "code issuer arg0 arg1 arg2", and one the local region (slot 1)
// is expected to post, for comparing lists of commands in one line.
inline std::vector<std::string> PostedTexts(const EventRecord& r) {
    std::vector<std::string> out;
    for (const GameCommand& c : r.posted)
        out.push_back(std::to_string(c.code) + " " + std::to_string(c.regionSlot) + " " + std::to_string(c.args[0]) +
                      " " + std::to_string(c.args[1]) + " " + std::to_string(c.args[2]));
    return out;
}
inline std::string LocalCommandText(std::uint32_t code, std::uint32_t a0, std::uint32_t a1 = 0, std::uint32_t a2 = 0) {
    return std::to_string(code) + " 1 " + std::to_string(a0) + " " + std::to_string(a1) + " " + std::to_string(a2);
}

class EventHarness : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        scopedServices_ = std::make_unique<ScopedEventServices>(services_);
        scopedTables_ = std::make_unique<ScopedActionTables>(tables_);
        RegisterFrameActions(tables_);
        screen_ = &NewScreen();
        probed.clear();
    }
    void TearDown() override {
        for (auto& screen : screens_) {
            delete screen->root;
            screen->root = nullptr;
        }
        screens_.clear();
        scopedTables_.reset();
        scopedServices_.reset();
        probed.clear();
        DisplayHarness::TearDown();
    }

    ActionTables& Tables() { return tables_; }
    RecordingEventServices& Services() { return services_; }
    GameScreen& EventScreen() { return *screen_; }

    // A GameScreen with a root box of its own (800 x 600), freed by the harness.
    GameScreen& NewScreen(std::int32_t mode = 0, std::int32_t rootUdef = 0, std::uint32_t flags = 0) {
        screens_.push_back(std::make_unique<GameScreen>());
        GameScreen& screen = *screens_.back();
        screen.root = CreateHapObject(kBoxType);
        screen.root->owner = &screen;
        screen.root->obRect = Rect{0, 0, 800, 600};
        screen.root->obUdef = rootUdef;
        screen.mode = mode;
        screen.screenFlags = flags;
        return screen;
    }

    // A new object of `screen`'s root (the harness's screen by default), built from its fields;
    // `ownsXp` marks its obUdefxp as its own (a click opens the layouts it names).
    HapObject* AddObject(const ObjectFields& fields, GameScreen* screen = nullptr, bool ownsXp = false) {
        GameScreen& owner = screen ? *screen : *screen_;
        HapObject* o = CreateHapObject(fields.type);
        StrSet(o->obName, fields.name);
        o->obData = fields.data;
        o->obDatafmt = fields.datafmt;
        o->obUdef = fields.udef;
        for (int i = 0; i < 4; ++i) o->obUdefxc[i] = std::uint8_t(fields.xc[i]);
        if (fields.xp) StrSet(o->obUdefxp, fields.xp);
        if (ownsXp) o->runFlags |= RunFlag::ownsUdefxp;
        o->obAction = fields.action;
        o->obFlags = fields.flags;
        o->obState = fields.state;
        o->obRect = Rect{0, 0, 100, 20};
        o->owner = &owner;
        owner.root->AddChild(o);
        if (fields.type == kHapTypeListBox) static_cast<OBLISTBOX*>(o)->Build(100, 100);
        return o;
    }

    // A body for `code` in the handler of `kind` that keeps the context each event built.
    void Probe(EventKind kind, std::int32_t code) {
        ActionTable& table = kind == EventKind::kClick    ? tables_.click
                             : kind == EventKind::kChange ? tables_.change
                                                          : tables_.doubleClick;
        ASSERT_TRUE(table.Register(code, [](ActionContext& c) { probed.push_back(c); }));
    }

    // The three handlers of the object's owner (the harness's screen when it has none).
    EventRecord Click(HapObject* o) { return Run([&] { OwnerOf(o).OnClick(o); }); }
    EventRecord Change(HapObject* o) { return Run([&] { OwnerOf(o).OnChange(o); }); }
    EventRecord DoubleClick(HapObject* o) { return Run([&] { OwnerOf(o).OnDoubleClick(o); }); }
    // Any event or sequence of events, recorded as one.
    EventRecord Run(const std::function<void()>& fire) {
        InterfaceState& ui = TheInterface();
        services_.Clear();
        probed.clear();
        ui.refreshFlag = 0;
        const std::vector<std::int64_t> before = WatchedValues(ui);
        fire();
        EventRecord out;
        for (const auto& s : services_.shown) out.shown.push_back(s.name);
        for (const auto& s : services_.opened) out.opened.push_back(s.name);
        out.closed = services_.closed;
        out.posted = services_.posted;
        out.sounds = services_.sounds;
        out.speeds = services_.speeds;
        out.budgets = services_.budgets;
        out.research = services_.research;
        out.programmes = services_.programmes;
        out.refreshed = ui.refreshFlag.load() != 0;
        const std::vector<std::int64_t> after = WatchedValues(ui);
        const auto& fields = WatchedFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (before[i] != after[i])
                out.changes.push_back(fields[i].name + ": " + std::to_string(before[i]) + " -> " + std::to_string(after[i]));
        out.contexts = probed;
        return out;
    }

    // A layout FindLayout finds by name (a screen of the harness).
    void KnowLayout(const char* name, HapScreen& screen) { services_.layouts.emplace_back(name, &screen); }

public:
    static inline std::vector<ActionContext> probed;

    // The interface fields an EventRecord reports the changes of. Add a field here when an action
    // changes one that is not listed.
    struct WatchedField {
        std::string name;
        std::function<std::int64_t(const InterfaceState&)> read;
    };
    static const std::vector<WatchedField>& WatchedFields() {
        static const std::vector<WatchedField> fields = [] {
            std::vector<WatchedField> f = {
                {"selectedRegionSlot", [](const InterfaceState& u) { return u.selectedRegionSlot; }},
                {"secondRegionSlot", [](const InterfaceState& u) { return u.secondRegionSlot; }},
                {"selectedTheatre", [](const InterfaceState& u) { return u.selectedTheatre; }},
                {"pickedSlot", [](const InterfaceState& u) { return u.pickedSlot; }},
                {"pickedUnit", [](const InterfaceState& u) { return std::int64_t(u.pickedUnit); }},
                {"panelUnit", [](const InterfaceState& u) { return std::int64_t(u.panelUnit); }},
                {"panelTech", [](const InterfaceState& u) { return u.panelTech; }},
                {"panelDesign", [](const InterfaceState& u) { return u.panelDesign; }},
                {"selectedProductionItem", [](const InterfaceState& u) { return u.selectedProductionItem; }},
                {"currentDepartment", [](const InterfaceState& u) { return u.currentDepartment; }},
                {"contextMode", [](const InterfaceState& u) { return u.contextMode; }},
                {"stateWord", [](const InterfaceState& u) { return std::int64_t(u.stateWord); }},
                {"mapPanelMode", [](const InterfaceState& u) { return u.mapPanelMode; }},
                {"lobbyPage", [](const InterfaceState& u) { return u.lobbyPage; }},
                {"regionListFilter", [](const InterfaceState& u) { return u.regionListFilter; }},
                {"operationsSelection", [](const InterfaceState& u) { return u.operationsSelection; }},
            };
            for (int k = 0; k < InterfaceState::kListPanels; ++k) {
                const std::string n = "[" + std::to_string(k) + "]";
                f.push_back({"panelSelection" + n, [k](const InterfaceState& u) { return u.panelSelection[k]; }});
                f.push_back({"panelAuxValue" + n, [k](const InterfaceState& u) { return u.panelAuxValue[k]; }});
                f.push_back({"panelHasSelection" + n, [k](const InterfaceState& u) { return u.panelHasSelection[k]; }});
            }
            return f;
        }();
        return fields;
    }

private:
    GameScreen& OwnerOf(HapObject* o) {
        auto* owner = dynamic_cast<GameScreen*>(o->owner);
        return owner ? *owner : *screen_;
    }
    static std::vector<std::int64_t> WatchedValues(const InterfaceState& ui) {
        std::vector<std::int64_t> values;
        for (const WatchedField& f : WatchedFields()) values.push_back(f.read(ui));
        return values;
    }

    RecordingEventServices services_;
    ActionTables tables_;
    std::unique_ptr<ScopedEventServices> scopedServices_;
    std::unique_ptr<ScopedActionTables> scopedTables_;
    std::vector<std::unique_ptr<GameScreen>> screens_;
    GameScreen* screen_ = nullptr;
};

}  // namespace vt::test
