// The map's marker, home-base and navigation buttons: markers made and switched off in the local
// hotspot list (and seen whole by a worker walking it), home bases and the selected hex's complex
// as commands, the jumps to the event hex and the theatres, and the brush's clearing switches.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ai/hotspot.h"
#include "event_harness.h"
#include "gui/list_box.h"
#include "mapview/map_view.h"
#include "screens/actions/interface_actions.h"
#include "screens/map_editor_brush.h"
#include "screens/map_markers.h"
#include "units/interface_handle.h"
#include "units/unit_class.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt::test {
namespace {

constexpr std::int32_t kClickCodes[] = {0x73D, 0x75C, 0x75D, 0x783, 0x7B2, 0x7CD, 0x866, 0x871, 0x872};

// Tests fire the marker and navigation buttons and read the results from the hotspot lists, the
// selection and the view's origin. Slot 1 is the player's region in these tests.
class MapMarkerActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterMapMarkerActions(Tables());
        // The defaults a game starts with.
        const std::uint32_t defaults[] = {1, 0, 1, 8, 2};
        // These five numbers become a new marker's settings, in this order. Index 3 is the event
        // kind, which an object's own value can replace.
        std::copy(std::begin(defaults), std::end(defaults), TheInterface().hotspotDefaults);
        world().simulation.minute = 5000;
    }
    void TearDown() override {
        // The lists belong to the World and the defaults to the interface, so both are emptied by
        // hand before the base class tears down.
        for (auto& list : world().hotspotLists) list.FreeAll();
        for (std::uint32_t& d : TheInterface().hotspotDefaults) d = 0;
        TheMapEditorBrush().flags = 0;
        world().simulation.eventHighlightHex = 0;
        TheInterface().selectedTheatre = 0;
        TheInterface().selectedHex = nullptr;
        EventHarness::TearDown();
    }

    HapObject* Button(std::int32_t action, std::int32_t udef = 0, bool selected = false) {
        return AddObject({.type = kBoxType, .udef = udef, .action = action,
                          .state = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u});
    }
    // A radio group whose value is `v`.
    HapObject* Valued(std::int32_t action, std::int32_t v) {
        // The group flag makes the object's value come from its `value` field rather than from its
        // state.
        HapObject* o = AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = v;
        return o;
    }
    void Select(int x, int y) { world().simulation.SelectHex(std::uint16_t(x), std::uint16_t(y)); }
    std::uint32_t HexWord(int x, int y) { return HexInterfaceWord(x, y); }

    // The markers of a slot's list as "x,y owner s1 s2 s3 s4 s5", head to tail.
    std::vector<std::string> Markers(int slot) {
        // Renders each marker as one line, so that a single comparison covers its hex, owner,
        // settings and place in the list.
        std::vector<std::string> out;
        for (const Hotspot* h : world().hotspotLists[slot]) {
            std::string line = std::to_string(h->hex.x) + "," + std::to_string(h->hex.y) + " " +
                               std::to_string(h->ownerSlot);
            // to_string promotes the byte to an int, so settings appear as numbers and not as
            // characters.
            for (std::uint8_t s : h->settings) line += " " + std::to_string(s);
            out.push_back(line);
        }
        return out;
    }

    static std::pair<float, float> Origin() { return {TheMapView().originX, TheMapView().originY}; }
    // Puts the view at an origin that no jump is expected to give, so an unchanged value proves
    // that the view did not move.
    static void MarkOrigin() { TheMapView().originX = TheMapView().originY = -12345.0f; }
    // Gets the expected origin from the map view's own centring, then restores the old one.
    // Because of that, it can stand beside Origin() in one comparison, whichever of the two
    // arguments is evaluated first.
    static std::pair<float, float> OriginCentredOn(std::uint32_t packed) {
        const std::pair<float, float> before = Origin();
        MapView::CenterOnHex(packed);
        const std::pair<float, float> at = Origin();
        TheMapView().originX = before.first;
        TheMapView().originY = before.second;
        return at;
    }
};

TEST(MapMarkerActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    ActionTables tables;
    // Fills fresh tables with the whole set of families, so the lookup does not depend on what the
    // fixture registers for itself.
    RegisterActionFamilies(tables);
    ASSERT_TRUE(ActionTablesAreSound(tables, nullptr));
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
}

// ---- Markers ----

TEST_F(MapMarkerActionsTest, AMarkerIsMadeOncePerRegionAndHex) {
    Click(Button(0x783, 1));  // no hex selected
    EXPECT_TRUE(Markers(1).empty());
    Select(4, 4);
    Click(Button(0x783, 1));
    Click(Button(0x783, 1));
    // Two clicks on one hex leave a single marker: hex 4,4, owner 1, then the five defaults.
    // Operand 1 keeps the default event kind 8.
    ASSERT_EQ(Markers(1), std::vector<std::string>{"4,4 1 1 0 1 8 2"});
    EXPECT_EQ(world().hotspotLists[1].Head()->minute, 5000u);
    // Another region's marker does not stand for the player's; the new one goes to the end.
    std::uint8_t theirs[5] = {9, 9, 9, 9, 9};
    // A marker of region 2 on the same hex goes into that region's own list. It must not block the
    // player's marker, nor be changed by it.
    ASSERT_TRUE(AddMapMarker(world(), 2, HexAtXY(6, 6), theirs));
    Select(6, 6);
    // Settings are bytes, so 300 is stored as 300 - 256 = 44.
    TheInterface().hotspotDefaults[3] = 300;  // stored as its low byte
    Click(Button(0x783, 1));
    EXPECT_EQ(Markers(1), (std::vector<std::string>{"4,4 1 1 0 1 8 2", "6,6 1 1 0 1 44 2"}));
    EXPECT_EQ(Markers(2), std::vector<std::string>{"6,6 2 9 9 9 9 9"});
}

TEST_F(MapMarkerActionsTest, AnObjectWithoutObUdefGivesTheEventKindFromItsValue) {
    Select(3, 2);
    // A list box carries no obUdef, so the chosen row's id 6 takes the place of the default kind
    // 8. The other four settings still come from the defaults.
    OBLISTBOX* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .action = 0x783}));
    list->AddTextRow("Raid", 6, 0, 0, false, false, true, nullptr);
    list->SelectRowById(6, false, false, false);
    Click(list);
    EXPECT_EQ(Markers(1), std::vector<std::string>{"3,2 1 1 0 1 6 2"});
}

TEST_F(MapMarkerActionsTest, ASwitchedOffMarkerStaysInItsListAndTheHexTakesANewOne) {
    Select(5, 5);
    Click(Button(0x783, 1));
    Click(Button(0x73D, std::int32_t(HexWord(8, 8))));  // no marker there
    Click(Button(0x73D, 5));                              // a plain number names no hex
    ASSERT_EQ(Markers(1), std::vector<std::string>{"5,5 1 1 0 1 8 2"});
    Click(Button(0x73D, std::int32_t(HexWord(5, 5))));
    // Switching off clears the hex and the owner and leaves the settings, so the record stays
    // linked for anyone walking the list. It no longer matches hex 5,5, and the next click appends
    // a new marker instead of reusing this one.
    EXPECT_EQ(Markers(1), std::vector<std::string>{"0,0 0 1 0 1 8 2"});
    Click(Button(0x783, 1));
    EXPECT_EQ(Markers(1), (std::vector<std::string>{"0,0 0 1 0 1 8 2", "5,5 1 1 0 1 8 2"}));
}

// A worker that walks the list under the hotspot lock while the window thread adds markers sees
// each marker whole or not at all.
TEST_F(MapMarkerActionsTest, AWorkerWalkingTheListSeesEachNewMarkerWhole) {
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> walks{0};
    std::thread worker([&] {
        while (!stop.load()) {
            {
                // The worker holds the same lock under which markers are added. The check below
                // looks at owner, hex, settings and minute, so a marker linked before it was
                // filled in would count as torn.
                std::lock_guard<std::recursive_mutex> guard(world().Lock(WorldLock::Hotspots));
                for (const Hotspot* h : world().hotspotLists[1]) {
                    const bool whole = h->ownerSlot == 1 && !(h->hex == HexCoord()) && h->settings[0] == 1 &&
                                       h->settings[3] == 8 && h->settings[4] == 2 && h->minute == 5000;
                    if (!whole) torn.fetch_add(1);
                }
            }
            // Counted after the lock is released. The main thread waits for two walks before
            // stopping, so the test cannot pass without the worker having run.
            walks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    HapObject* button = Button(0x783, 1);
    // Coordinates start at 1, which keeps hex (0, 0), the mark of an unfilled record, out of the
    // run. 19 by 19 hexes give 361 separate markers.
    for (int y = 1; y < 20; ++y)
        for (int x = 1; x < 20; ++x) {
            Select(x, y);
            Click(button);
        }
    while (walks.load() < 2) std::this_thread::yield();
    stop.store(true);
    // The worker is joined before the list is read again, since Markers takes no lock.
    worker.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(Markers(1).size(), 19u * 19u);
}

// ---- Home bases and the selected hex's complex ----

TEST(HomeBaseKind, TheClassColumnsChooseTheKind) {
    using F2 = UnitClass::ClassFlag2;
    struct Case {
        const char* name;
        std::uint32_t flags2;       // columns 68 (naval base) and 69 (base)
        std::uint32_t flags;        // column 45 (air base)
        std::uint8_t hosts;         // column 10
        std::uint8_t role;          // column 93
        std::uint8_t garrison;      // column 97
        std::uint32_t hostedTypes;  // column 104
        std::uint32_t kind;
    };
    // The tests apply in order. Without the base flag, or with a role, the kind is land. A class
    // that hosts is judged by its flags, naval before air, and its garrison and types do not
    // count. One that hosts nothing needs a garrison and then goes by its types: ships before
    // aircraft, aircraft before missiles, otherwise land. So 0x8000 | 0x80 is naval and 0x80 |
    // 0x100 is air.
    const Case cases[] = {
        {"no base", 0, UnitClass::ClassFlag::airBaseOrCarrier, 4, 0, 5, 0x1F8000, kHomeBaseLand},
        {"a base with a role", F2::base, 0, 4, 3, 5, 0x1F8000, kHomeBaseLand},
        {"hosting naval base", F2::base | F2::navalBase, UnitClass::ClassFlag::airBaseOrCarrier, 4, 0, 0, 0, kHomeBaseNaval},
        {"hosting air base", F2::base, UnitClass::ClassFlag::airBaseOrCarrier, 4, 0, 0, 0, kHomeBaseAir},
        {"hosting plain base", F2::base, 0, 4, 0, 5, 0x1F8000, kHomeBaseLand},
        {"no garrison", F2::base, 0, 0, 0, 0, 0x1F8000, kHomeBaseLand},
        {"builds ships", F2::base, 0, 0, 0, 5, 0x8000 | 0x80, kHomeBaseNaval},
        {"builds aircraft", F2::base, 0, 0, 0, 5, 0x80 | 0x100, kHomeBaseAir},
        {"builds missiles", F2::base, 0, 0, 0, 5, 0x100 | 0x7F, kHomeBaseMissile},
        {"builds land units", F2::base, 0, 0, 0, 5, 0x7F, kHomeBaseLand},
    };
    for (const Case& k : cases) {
        // Begins from zero for each row, so that nothing carries over from the class before.
        UnitClass c{};
        c.classFlags2 = k.flags2;
        c.classFlags = k.flags;
        c.aircraftCapacity = k.hosts;
        c.facilityRole = k.role;
        c.garrisonSize = k.garrison;
        c.hostedTypes = k.hostedTypes;
        EXPECT_EQ(HomeBaseKindOfClass(c), k.kind) << k.name;
    }
}

TEST_F(MapMarkerActionsTest, HomeBaseAndComplexOrdersGoToTheHexAsCommands) {
    // Class 12 is the operand of the buttons below. A base with the naval flag and room for 2 is a
    // hosting naval base, so the kind sent is kHomeBaseNaval.
    UnitClass& port = world().unitClasses[12];
    StrSet(port.name, "Port");
    port.classFlags2 = UnitClass::ClassFlag2::base | UnitClass::ClassFlag2::navalBase;
    port.aircraftCapacity = 2;
    world().simulation.unitClassCount = 20;
    // Without a selected hex nothing goes out.
    for (std::int32_t code : {0x7B2, 0x75C, 0x75D})
        EXPECT_TRUE(Click(Button(code, 12)).posted.empty()) << std::hex << code;
    Select(7, 3);
    // Commands carry the hex as its packed position, not as a pointer.
    const std::uint32_t at = HexCoord(7, 3).Packed();
    struct Case {
        std::int32_t code;
        std::uint32_t command, arg0;
    };
    for (const Case& k : {Case{0x7B2, CMD_SET_POSITION_WORD, kHomeBaseNaval}, Case{0x75C, CMD_STAND_DOWN_COMPLEX, 0},
                          Case{0x75D, CMD_RESUME_LINK_CONSTRUCTION, 0}}) {
        // The three buttons get the same operand 12. Only the home base order turns it into an
        // argument; the two complex orders send 0, which shows that the operand is not passed on.
        const EventRecord r = Click(Button(k.code, 12));
        ASSERT_EQ(r.posted.size(), 1u) << std::hex << k.code;
        EXPECT_EQ(r.posted[0].code, k.command);
        EXPECT_EQ(r.posted[0].regionSlot, 1);
        EXPECT_EQ(r.posted[0].position, at);
        EXPECT_EQ(r.posted[0].args[0], k.arg0);
    }
}

// ---- Navigation ----

TEST_F(MapMarkerActionsTest, TheEventHexJumpNeedsAnEventHex) {
    Select(2, 2);
    MarkOrigin();
    // The highlight is still 0 here, which means no event hex, so neither the selection nor the
    // view may move.
    Click(Button(0x7CD));
    EXPECT_EQ(Origin().first, -12345.0f);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(2, 2));
    world().simulation.eventHighlightHex = HexCoord(9, 4).Packed();
    Click(Button(0x7CD));
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(9, 4));
    EXPECT_EQ(Origin(), OriginCentredOn(HexCoord(9, 4).Packed()));
}

TEST_F(MapMarkerActionsTest, TheTheatreJumpActsOnlyForATheatreWithAHexOnTheMap) {
    world().theatres[3].refHex = {11, 6};
    world().theatres[4].refHex = {400, 6};  // off the map
    world().theatres[5].refHex = {0, 0};    // none
    Select(2, 2);
    // 32 and -1 lie outside the theatre table. 0x10003 has 3 in its low sixteen bits and would
    // reach the valid theatre 3 if the value were cut down before the range check.
    for (std::int32_t t : {4, 5, 32, -1, 0x10003}) {
        MarkOrigin();
        Click(Valued(0x866, t));
        EXPECT_EQ(world().simulation.selectedHex, HexCoord(2, 2)) << t;
        EXPECT_EQ(TheInterface().selectedTheatre, 0) << t;
        EXPECT_EQ(Origin().first, -12345.0f) << t;
    }
    Click(Valued(0x866, 3));
    EXPECT_EQ(TheInterface().selectedTheatre, 3);
    // The chosen theatre is recorded twice, as the selected theatre and in the panel's first
    // selection entry, and the two must agree.
    EXPECT_EQ(TheInterface().panelSelection[0], 3);
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(11, 6));
    EXPECT_EQ(Origin(), OriginCentredOn(HexCoord(11, 6).Packed()));
}

TEST_F(MapMarkerActionsTest, TheBrushSwitchesFollowTheirButtons) {
    MapEditorBrush& brush = TheMapEditorBrush();
    // The active bit is set beforehand and must survive both switches; each button changes its own
    // bit and follows its state in both directions.
    brush.flags = kBrushActive;
    Click(Button(0x871, 0, true));
    Click(Button(0x872, 0, true));
    EXPECT_EQ(brush.flags, std::uint32_t(kBrushActive | kBrushRemoveLinks | kBrushRemoveUnits));
    Click(Button(0x871, 0, false));
    EXPECT_EQ(brush.flags, std::uint32_t(kBrushActive | kBrushRemoveUnits));
    Click(Button(0x872, 0, false));
    EXPECT_EQ(brush.flags, std::uint32_t(kBrushActive));
}

}  // namespace
}  // namespace vt::test
