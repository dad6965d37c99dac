// A small world for the tests of finishing a load: regions by id and slot, a map built in the test,
// unit classes and units, and a recording double of the services the finish calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/temp_folder.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "units/unit_rows.h"
#include "world/data_tables.h"
#include "world/finish_load.h"
#include "world/hex.h"
#include "world/terrain.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {

// Records what the finish asks of the later services and stands in for them where a result is
// needed: units are made as plain records of their class, a destroyed unit is only flagged.
class RecordingFinishServices : public LoadFinishServices {
public:
    std::uint32_t mode = kGameUiMenus;
    std::vector<std::string> calls;
    std::vector<Unit*> created;
    Unit* base = nullptr;  // what FindLeastLoadedFacility answers
    int mailRecounts = 0;

    std::uint32_t InterfaceMode() override { return mode; }
    Unit* CreateUnit(Region& owner, std::uint32_t id, std::uint32_t unitClass, float size,
                     std::uint32_t hexWord) override {
        World& world = TheWorld();
        Unit* unit = NewRecord<Unit>();
        unit->unitId = id != 0 ? id : owner.NextObjectId();
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->ownerSlot = owner.slotIndex;
        unit->strength = size;
        unit->x = std::int16_t(hexWord & 0xFFFF);
        unit->y = std::int16_t(hexWord >> 16);
        if (unitClass != 0) {
            const UnitClass& c = world.unitClasses[unitClass];
            unit->classKind = c.kind;
            unit->queueIndex = c.category;
            unit->movementType = c.category == 3 ? 2 : c.category;
        }
        InsertUnitById(world.units, unit);
        created.push_back(unit);
        Record("CreateUnit " + std::to_string(owner.slotIndex) + " class " + std::to_string(unitClass));
        return unit;
    }
    void GrantTech(Region& region, std::uint32_t tech) override {
        Record("GrantTech " + std::to_string(region.slotIndex) + " " + std::to_string(tech));
    }
    void GrantTechsOfKnownDesigns(Region& region) override {
        Record("GrantTechsOfKnownDesigns " + std::to_string(region.slotIndex));
    }
    void ApplyRelationRecord(Region& region, const RelationRecord& record) override {
        Record("ApplyRelationRecord " + std::to_string(region.slotIndex) + " " + std::to_string(record.otherRegionId));
    }
    void SetTreaty(Region& region, std::uint32_t type, std::uint8_t other, std::uint32_t a, std::uint32_t b,
                   std::uint32_t c) override {
        Record("SetTreaty " + std::to_string(region.slotIndex) + " type " + std::to_string(type) + " with " +
               std::to_string(other) + " " + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    void SurrenderTo(Region& region, std::uint8_t master) override {
        Record("SurrenderTo " + std::to_string(region.slotIndex) + " " + std::to_string(master));
    }
    void ComputeSocialCosts(Region& region) override { Record("ComputeSocialCosts " + std::to_string(region.slotIndex)); }
    void ComputeBudget(Region& region, StateCopy copy) override {
        Record("ComputeBudget " + std::to_string(region.slotIndex) + (copy == StateCopy::kConfirmed ? " confirmed" : " pending"));
    }
    const char* DisplayName(Region& region) override { return StrGet(region.regionname); }
    const char* UnitName(Unit& unit) override {
        unitName_ = "unit " + std::to_string(unit.unitId);
        return unitName_.c_str();
    }
    void DestroyUnit(Unit& unit) override {
        unit.unitFlags |= kUnitDestroyed;
        Record("DestroyUnit " + std::to_string(unit.unitId));
    }
    Unit* FindLeastLoadedFacility(std::uint8_t slot, std::int32_t kind, bool allowOthers) override {
        Record("FindLeastLoadedFacility " + std::to_string(slot) + " kind " + std::to_string(kind) +
               (allowOthers ? " others" : " own"));
        return base;
    }
    // Recorded, then boarded by the real loading rules.
    void LoadInto(Unit& cargo, Unit& transport) override {
        Record("LoadInto " + std::to_string(cargo.unitId) + " " + std::to_string(transport.unitId));
        LoadFinishServices::LoadInto(cargo, transport);
    }
    void TransferFacilities(Hex&, std::uint8_t newOwner) override {
        Record("TransferFacilities to " + std::to_string(newOwner));
    }
    void RecountMailItems() override { ++mailRecounts; }

    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
    int CountOf(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void Record(std::string call) { calls.push_back(std::move(call)); }
    std::string unitName_;
};

// Terrain index of the map's water.
inline constexpr int kWaterTerrain = 1;
inline constexpr int kLandTerrain = 0;

class FinishLoadTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // The path finder is the program's one: every test starts with its rules as a new
        // process has them, not as the last test left them (nor pointing into its access sets).
        TheHexPathFinder() = HexPathFinder{};
        scoped_ = std::make_unique<ScopedLoadFinishServices>(services);
        world_->terrainTypes[kWaterTerrain].terrainFlags = TerrainType::TerrainFlag::water;
    }
    void TearDown() override {
        CloseLog();
        scoped_.reset();
        world_.reset();
        SetCurrentWorld(nullptr);
        TheHexPathFinder() = HexPathFinder{};
        ForgetAvailabilityLetters();
    }

    World& world() { return *world_; }

    // A live computer region with id `id` in slot `slot` (slot 0 is the world organisation's).
    Region* AddRegion(int id, int slot, const char* name = "Region") {
        Region* region = slot == 0 ? world().defaultRegion : NewRecord<Region>();
        region->regionType = slot == 0 ? kRegionWorldOrganisation : kRegionComputer;
        region->regionId = std::uint16_t(id);
        region->slotIndex = std::uint8_t(slot);
        StrSet(region->regionname, name);
        if (slot != 0) {
            const int index = ++world().simulation.regionTableCount;
            world().regionsByIndex[index] = region;
            world().gameSetup.regionIndexById[id] = std::uint16_t(index);
        }
        world().regionsBySlot[slot] = region;
        world().simulation.regionCount = std::max(world().simulation.regionCount, slot);
        return region;
    }

    // A map of land hexes (terrain 0) built in the test.
    void MakeMap(int width, int height, bool wraps = false) {
        ASSERT_EQ(NewMapOfSize(world(), width, height), 0);
        world().mapHeader.flags = wraps ? std::uint32_t(kMapWrapsEastWest) : 0u;
    }
    Hex& HexAtXY(int x, int y) { return world().hexes[y * world().mapHeader.width + x]; }

    // A class in use (name and count word) of the given kind and category.
    UnitClass& AddClass(int id, std::uint8_t kind = 0, std::uint8_t category = 0) {
        UnitClass& c = world().unitClasses[id];
        StrSet(c.name, "Class");
        c.kind = kind;
        c.category = category;
        c.baseQuantity = 1;
        return c;
    }
    UnitClass& AddFacilityClass(int id) {
        UnitClass& c = AddClass(id);
        c.classFlags |= UnitClass::ClassFlag::facility;
        return c;
    }

    // A unit as a data row leaves it: class, position, owner slot byte (a region id's last two
    // digits in a new game) and strength; entered into the unit list by id.
    Unit* AddUnit(std::uint32_t id, int classId, int x, int y, int owner, float strength = 1.0f) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = id;
        unit->classId = std::uint16_t(classId);
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->ownerSlot = std::uint8_t(owner % 100);
        unit->ownerHundreds = std::uint8_t(owner / 100);
        unit->strength = strength;
        InsertUnitById(world().units, unit);
        return unit;
    }

    // A facility of region slot `owner` standing in facility slot `slot` (6: the complex) of the hex,
    // built to `strength` and to be no bigger, linked into the hex's chain.
    Unit* AddFacilityUnit(std::uint32_t id, int classId, int x, int y, std::uint8_t slot, float strength = 1.0f,
                          int owner = 1) {
        Unit* unit = AddUnit(id, classId, x, y, owner, strength);
        unit->unitClass = std::uint32_t(classId);
        unit->unitFlags |= kUnitFacility;
        if (world().unitClasses[classId].classFlags2 & UnitClass::ClassFlag2::outputFacility)
            unit->unitFlags |= kUnitProducingFacility;
        unit->facilitySlot = slot;
        unit->targetSize = strength;
        HexAtXY(x, y).LinkUnit(unit);
        return unit;
    }

    // ---- Worlds for the unit rules: terrain, relations, units standing on hexes ----

    // Terrain `index` with step minutes by movement class (column, minutes), water or not.
    TerrainType& SetTerrain(int index, std::initializer_list<std::pair<int, std::int32_t>> classValues,
                            bool water = false) {
        TerrainType& terrain = world().terrainTypes[index];
        for (const auto& [column, minutes] : classValues) terrain.classValues[column] = minutes;
        terrain.terrainFlags = water ? TerrainType::TerrainFlag::water : 0u;
        return terrain;
    }
    // Every hex of the map: the terrain and the owner slot.
    void FillMap(int terrain, int owner) {
        for (int y = 0; y < world().mapHeader.height; ++y)
            for (int x = 0; x < world().mapHeader.width; ++x) {
                HexAtXY(x, y).SetTerrainIndex(terrain);
                HexAtXY(x, y).ownerSlot = std::uint8_t(owner);
            }
    }
    // Both regions at war with each other, or allied.
    static void SetAtWar(Region& a, Region& b) {
        a.confirmedState.atWarSet.Add(b.slotIndex);
        b.confirmedState.atWarSet.Add(a.slotIndex);
    }
    static void SetAllied(Region& a, Region& b) {
        a.confirmedState.alliedSet.Add(b.slotIndex);
        b.confirmedState.alliedSet.Add(a.slotIndex);
    }
    // A class counted in the table (UnitClassAt finds it) of a movement class and unit type.
    UnitClass& AddMoverClass(int id, std::uint8_t category, std::uint8_t moveClass, std::uint8_t unitType = 0) {
        UnitClass& c = AddClass(id, 0, category);
        c.group = moveClass;
        c.unitType = unitType;
        world().simulation.unitClassCount = std::max(world().simulation.unitClassCount, id + 1);
        return c;
    }
    // An active unit of the class standing on (x, y) in its hex chain, category and movement type
    // from its class (a submarine moves as a ship).
    Unit* PlaceUnit(std::uint32_t id, int classId, int x, int y, int owner, float strength = 1.0f) {
        Unit* unit = AddUnit(id, classId, x, y, owner, strength);
        const UnitClass& c = world().unitClasses[classId];
        unit->unitClass = std::uint32_t(classId);
        unit->classKind = c.kind;
        unit->queueIndex = c.category;
        unit->movementType = c.category == 3 ? 2 : c.category;
        unit->nextHex = HexCoord(std::uint16_t(x), std::uint16_t(y));
        HexAtXY(x, y).LinkUnit(unit);
        return unit;
    }

    // Enters the unit in its owner's queue by its confirmed state (active, reserve or in
    // production; the queue of its branch or kind) and returns its entry.
    UnitQueueEntry* Enqueue(Unit& unit) {
        QueueUnitByState(world(), unit);
        return QueueEntryOf(world(), unit);
    }

    // Opens a log file for the test; LogText reads what was written.
    void CaptureLog() {
        logFile_ = (folder_.path() / "log.txt").string();
        ASSERT_TRUE(OpenLog(logFile_.c_str(), LogOpenMode::kTruncate));
    }
    std::string LogText() {
        CloseLog();
        return ReadFile(logFile_);
    }

    RecordingFinishServices services;

private:
    std::unique_ptr<World> world_;
    std::unique_ptr<ScopedLoadFinishServices> scoped_;
    TempFolder folder_;
    std::string logFile_;
};

}  // namespace vt::test
