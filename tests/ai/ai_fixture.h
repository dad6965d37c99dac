// A small world for the AI's tests: a 32 x 16 wrapping map of land owned by slot 1, two theatres
// (columns 0..15 and 16..31) of two areas each (rows 0..7 and 8..15), three computer regions, unit
// classes of the four branches, and helpers that place units and read the commands posted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/ai_player.h"
#include "ai/ai_unit_list.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/command_services.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/world.h"

namespace vt::test {

// Classes of the fixture.
inline constexpr int kInfantry = 10;   // kind 0, land, movement group 1
inline constexpr int kArmour = 11;     // kind 1, land, fast
inline constexpr int kFighter = 20;    // kind 7, air
inline constexpr int kFrigate = 30;    // kind 16, naval
inline constexpr int kTransport = 31;  // kind 17, naval, carries
inline constexpr int kSubmarine = 40;  // kind 15
inline constexpr int kDepot = 50;      // a facility
inline constexpr int kRocket = 51;     // a missile

// Commands record what reaches them and change nothing.
class QuietCommands : public CommandServices {
public:
    void LoadMeet(Unit&, bool, std::uint32_t, Unit*, std::uint8_t, std::uint8_t, std::uint32_t, Unit*) override {}
    void ActivateFromReserve(Unit&, bool) override {}
    std::uint32_t InterfaceMode() override { return kGameUiRunning; }
};

struct PostedMission {
    std::uint32_t unitId;
    std::uint32_t row;
    std::uint32_t eventUnit;
    std::uint32_t count;
    std::int32_t x, y;
    std::uint8_t slot;
};

class AiTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        commands_ = std::make_unique<ScopedCommandServices>(quiet);
        SetGameUiMode(kGameUiRunning);
        MakeMap(32, 16, true);
        FillMap(kLandTerrain, 1);
        world().mapHeader.hexScale = 16;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                HexAtXY(x, y).theatreByte = std::uint8_t(x < 16 ? 0 : 1);
                HexAtXY(x, y).theatreArea = std::uint8_t(y < 8 ? 0 : 1);
                HexAtXY(x, y).claimSlot = 1;
            }
        for (int slot = 1; slot <= 3; ++slot) {
            Region* r = AddRegion(100 + slot, slot);
            for (int i = 0; i < 4; ++i) r->pendingState.aiLevels[i] = 100;
            // Every region present (state 1) in every theatre and area of the map.
            for (int t = 0; t < 2; ++t) {
                world().theatres[t].SetRegionState(std::uint8_t(slot), 0, 1);
                for (int a = 0; a < 2; ++a)
                    world().theatreAreas[t * kAreasPerTheatre + a].SetRegionState(std::uint8_t(slot), 0, 1);
            }
        }
        region = world().RegionAtSlot(1);
        for (float& bound : world().worldMarket->battstrdefault) bound = 1.0f;
        world().simulation.minute = 20000;
        world().simulation.commandDelay = 2;
        AddFightingClass(kInfantry, 0, 0).group = 1;
        AddFightingClass(kArmour, 1, 0).speed = 40;
        AddFightingClass(kFighter, 7, 1);
        AddFightingClass(kFrigate, 16, 2);
        UnitClass& transport = AddFightingClass(kTransport, 17, 2);
        transport.liftCapacity = 10.0f;
        AddFightingClass(kSubmarine, 15, 3);
        AddFacilityClass(kDepot);
        AddClass(kRocket, 8, 0).classFlags |= UnitClass::ClassFlag::missile;
        world().simulation.unitClassCount = 60;
    }
    void TearDown() override {
        SetGameUiMode(kGameUiMenus);
        commands_.reset();
        FinishLoadTestBase::TearDown();
    }

    UnitClass& AddFightingClass(int id, std::uint8_t kind, std::uint8_t category) {
        UnitClass& c = AddClass(id, kind, category);
        c.attackValues[0] = 10;
        c.attackValues[3] = 10;
        c.attackValues[6] = 10;
        c.attackValues[8] = 5;
        c.defenceValues[0] = 5;
        c.range = 64.0f;
        return c;
    }

    // A ready unit of region `slot` on (x, y): full strength, supplied, last ordered long ago.
    Unit* Ready(std::uint32_t id, int classId, int x, int y, int slot = 1) {
        Unit* u = PlaceUnit(id, classId, x, y, slot);
        u->targetSize = 1.0f;
        u->readiness = 1.0f;
        u->supply = 10.0f;
        u->fuel = 10.0f;
        u->stepMinutes = 300;
        return u;
    }

    // Every unit off its hex and out of the World.
    void ClearUnits() {
        for (Unit* u : world().units)
            if (Hex* h = HexAt(world(), u->x, u->y)) h->UnlinkUnit(u);
        world().units.DeleteAll();
    }

    // Row `kind` of the response table asks for the given unit kinds, entry by entry.
    void AskFor(int kind, std::initializer_list<int> unitKinds, std::int32_t flags = 0) {
        AiRequestResponseRow& row = world().aiRequestResponses[kind];
        for (AiResponseEntry& e : row.entries) e = {0, 0, -1};
        int j = 0;
        for (int unitKind : unitKinds) row.entries[j++] = {flags, 0, unitKind};
    }

    RegionEvent* NewEvent(int kind, std::int16_t priority, int x, int y, int wanted = 4, std::uint32_t unitId = 0) {
        RegionEvent* e = world().TakeSpareRegionEvent();
        e->minute = world().simulation.minute;
        e->kind = std::uint16_t(kind);
        e->amount = priority;
        e->hex = HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed();
        e->value = std::uint16_t(wanted);
        e->unitId = unitId;
        return e;
    }

    // The event put into the region's list and answered, as the intake does.
    RegionEvent* Answer(RegionEvent* e, Region* r = nullptr) {
        AiPlayer::MergeRegionEvents(r ? *r : *region, e, true);
        return e;
    }

    std::vector<PostedMission> Missions() const {
        std::vector<PostedMission> out;
        for (CommandNode* n = world_().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            if (c.code != CMD_SET_UNIT_MISSION) continue;
            out.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.HexX(), c.HexY(), c.regionSlot});
        }
        return out;
    }
    std::vector<std::uint32_t> SentUnits() const {
        std::vector<std::uint32_t> ids;
        for (const PostedMission& m : Missions()) ids.push_back(m.unitId);
        return ids;
    }

    std::vector<std::uint32_t> ListedIds(int branch, int slot = 1) {
        std::vector<std::uint32_t> ids;
        ForEachAiListWord(AiUnitList(world(), std::uint8_t(slot), branch), [&](UnitHandle& w) {
            Unit* u = w.get();
            ids.push_back(u ? u->unitId : 0);
        });
        return ids;
    }

    // The list of a region slot, highest priority first, as (kind, priority) pairs.
    std::vector<std::pair<int, int>> EventList(int slot = 1) {
        std::vector<std::pair<int, int>> out;
        for (RegionEvent* e = world().regionEventLists[slot].get(); e; e = e->next.get())
            out.emplace_back(e->kind, e->amount);
        return out;
    }

    QuietCommands quiet;
    Region* region = nullptr;

private:
    World& world_() const { return const_cast<AiTest*>(this)->world(); }
    std::unique_ptr<ScopedCommandServices> commands_;
};

}  // namespace vt::test
