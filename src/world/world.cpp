/*
 * Builds, empties and destroys the game world: its tables, records, lists and per-hex arrays.
 * Reset frees the previous game, zeroes the simulation block, then allocates zero-filled tables
 * and the default, market and scratch records. The destructor runs the same freeing functions and
 * also releases pools and texts that Reset leaves alone. Freed pointers are set to null, so a
 * later pass finds nothing to free twice. FreeAll zeroes the simulation block, counts included, so
 * counts for a new game must be stored after it.
 */
#include "world/world.h"

#include "units/unit_cells.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "ai/hotspot.h"
#include "mapview/map_view.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/news_popup.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/treaty_type.h"
#include "screens/interface_state.h"
#include "sim/command_queue.h"
#include "sim/game_command.h"
#include "sim/scenario_event.h"
#include "sim/system_message.h"
#include "sim/world_market.h"
#include "units/interface_handle.h"
#include "units/move_path.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/hex_name_pool.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/pic_num.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/tutorial_entry.h"
#include "world/unit_id_index.h"

namespace vt {

namespace {

// Sizes in the order of voteTables: FreeNewsTemplates destroys the first block as WorldTreaties
// rows and the second as VoteEntries rows.
constexpr std::size_t kVoteTableBytes[2] = {2560, 2048};
constexpr int kExtraRegionCount = 16;

// Tables are zero-filled: the record handlers free string references they find before filling a
// field, so a table must never hold leftovers.
template <class T>
T* AllocTable(std::size_t count) {
    // No constructor runs on the block, so a type that needs one must be built in place by the
    // caller, as AllocateTables does for offers. The block has to be given back with std::free,
    // not delete.
    void* block = std::calloc(count, sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
}

void FreeRegionRecord(Region* region) {
    if (!region) return;
    // Release comes first because it works on the record that DeleteRecord then frees. A Region
    // whose texts belong to another record must go straight to DeleteRecord instead, as
    // scratchRegion does.
    region->Release();
    DeleteRecord(region);
}

// Records parked on a free list for reuse are in no list any more, so nothing else frees them.
template <class T>
void FreeParkedRecords(PtrArray& parked) {
    for (std::int32_t i = 0; i < parked.Count(); ++i) DeleteRecord(static_cast<T*>(RecordAddress(parked.At(i))));
    parked.Clear();
}

World g_programWorld;
World* g_currentWorld = &g_programWorld;

}  // namespace

World& TheWorld() { return *g_currentWorld; }
// The World is borrowed, not owned, so it must outlive its time as the current one. Null selects
// the program's own World again.
void SetCurrentWorld(World* world) { g_currentWorld = world ? world : &g_programWorld; }

void ClearNewsPopupQueue(IntrusiveList<NewsPopup>& queue) {
    queue.ClearWith([](NewsPopup* p) {
        // The popup holds the reference to its news item, so the item is destroyed while the popup
        // can still be read.
        if (p->item) NewsItem::Destroy(p->item.get());
        DeleteRecord(p);
    });
}

// No table is allocated here; AllocateTables does that, called from Reset.
World::World() {
    mapHeader.WriteFirstWords();
    for (Theatre& t : theatres) t.Construct();
    for (TheatreArea& a : theatreAreas) a.Construct();
    gameSetup.WriteFirstWords();
}

World::~World() {
    regionEventPool.Release();
    for (auto& list : tutorialLists) list.FreeAll();
    ClearNewsPopupQueue(newsPopupQueue);
    // FreeAll calls Clear on these three again further down, so Clear has to work on an array that
    // was already released.
    regionTechGrants.Release();
    regionDesignGrants.Release();
    relationRecords.Release();

    ClearMessageQueue(messageQueue);

    // Everything a game holds, so that a World made for a test leaves nothing behind.
    FreeAll();
    FreePathStepPools();  // after the units, whose paths give their arrays back
    FreeMap();
    delete unitCells;
    unitCells = nullptr;
    FreeTerrainTypes();
    FreeUnitClassesAndTechs();
    DestroyPersons();
    std::free(picNums);
    picNums = nullptr;
    for (RegionIdTexts& texts : regionIdTexts)
        for (StrRef& s : texts.names) StrFree(s);
    scenarioTexts.Clear();
    gameSetup.ReleaseStrings();

    for (TheatreArea& a : theatreAreas) a.Destroy();
    for (Theatre& t : theatres) t.Destroy();
    for (Continent& c : continents) c.Destroy();
}

void World::FreePathStepPools() {
    for (int k = 0; k < kPathStepPools; ++k) {
        PtrArray& pool = pathStepPools[k];
        // Pool k holds arrays of kSmallestStepArray << k bytes: pool 0 the smallest size, pool 3
        // eight times that. The size passed to RecordFree is worked out from the pool number
        // alone, so an array must be parked in the pool of its own size. A popped 0 ends the loop,
        // so 0 can't be a valid entry.
        while (const std::uint32_t array = pool.Pop())
            RecordFree(RecordAddress(StepArrayOffset(array)), std::size_t(kSmallestStepArray) << k);
        pool.Release();
    }
}

// Only the flag changes in these two calls; no lock is created or destroyed.
void World::InitLocks() { locksReady_ = true; }
void World::DeleteLocks() { locksReady_ = false; }

void World::FreeTerrainTypes() {
    if (terrainTypes) {
        // The name references lie inside the block, so they are freed before it.
        for (int i = 0; i < kTerrainTypeCount; ++i) StrFree(terrainTypes[i].name);
        std::free(terrainTypes);
        terrainTypes = nullptr;
    }
    std::free(terrainText);
    terrainText = nullptr;
    simulation.terrainCount = 0;
}

void World::FreeUnitClassesAndTechs() {
    if (unitClasses) {
        for (int i = 0; i < kUnitClassCount; ++i) unitClasses[i].Release();
        std::free(unitClasses);
        unitClasses = nullptr;
    }
    // The index is emptied together with the class table, so that no entry outlives the classes.
    unitClassKindIndex.Clear();
    simulation.unitClassCount = 0;
    if (techs) {
        for (int i = 0; i < kTechCount; ++i) techs[i].Release();
        std::free(techs);
        techs = nullptr;
    }
}

void World::DestroyPersons() {
    if (!persons) return;
    // Portraits are released while the person records still stand; with no person table the whole
    // function is skipped.
    ReleasePortraits();
    for (int i = 0; i < kPersonCount; ++i) persons[i].Destroy();
    std::free(persons);
    persons = nullptr;
    simulation.personCount = 0;
}

void World::FreeMap() {
    std::free(hexes);  // one block: the hexes, then their per-hex words
    hexes = nullptr;
    // This points into the block just freed, so it is only set to null; a free of its own would be
    // invalid.
    hexPopulation = nullptr;
    std::free(hexUnitHeads);
    hexUnitHeads = nullptr;
    std::free(hexFacilityMarks);
    hexFacilityMarks = nullptr;
    std::free(hexComplexes);
    hexComplexes = nullptr;
    std::free(hexFacilitySlots);
    hexFacilitySlots = nullptr;
    std::free(hexUnitOwners);
    hexUnitOwners = nullptr;
    std::free(hexUnitMarks);
    hexUnitMarks = nullptr;
    std::free(visibilityMap);
    visibilityMap = nullptr;
    std::free(newsHexMarkers);
    newsHexMarkers = nullptr;
    // With the arrays gone, zero dimensions make a bounds test against them reject every hex.
    mapHeader.width = 0;
    mapHeader.height = 0;
    mapHeader.hexCount = 0;
    simulation.visibilityMapSize = 0;
    FreeMapScratchTables();
}

void World::Reset() {
    FreeTerrainTypes();
    FreeUnitClassesAndTechs();
    DestroyPersons();
    FreeAll();
    FreeMap();
    std::free(picNums);
    picNums = nullptr;

    // This must follow FreeAll, which zeroes the same block, and precede AllocateTables, which
    // stores the table counts in it.
    simulation.Reset();
    unitActivity = {};
    for (AiActivityCounts& counts : aiActivity) counts = {};
    for (UnitHandle& transport : regionTransports) transport = UnitHandle::None();
    unitReferencesHoldSaveKeys = false;
    // A load reads the tech effects (a city's class) before it computes them: the last world's
    // must not be what it reads.
    std::memset(techEffects, 0, sizeof techEffects);
    AllocateTables();

    // Entry 0 counts as taken from the start; its offset is the zero that AllocateTables left in
    // hexNameOffsets.
    simulation.hexNameCount = 1;
    simulation.hexNameUsed = 0;
    simulation.hexNameCapacity = 0;

    // One record stands in both arrays. FreeRegions frees it through regionsByIndex only.
    defaultRegion = NewRecord<Region>();
    defaultRegion->regionType = kRegionWorldOrganisation;
    regionsByIndex[0] = defaultRegion;
    regionsBySlot[0] = defaultRegion;
    localRegion = nullptr;
    localRegionSnapshot = nullptr;

    worldMarket = NewRecord<WorldMarket>();
    scratchRegion = NewRecord<Region>();

    TheInterface().Clear();

    // The theatres' names are released before the records are cleared for the next load.
    simulation.theatreCount = kTheatreCount;
    simulation.theatreAreaCount = kTheatreAreaCount;
    // Construct is not called again: it only sets refHex.x to 0, which the zero fill does as well.
    for (Theatre& t : theatres) {
        t.Destroy();
        std::memset(static_cast<void*>(&t), 0, sizeof t);
    }
    // The zero fill also leaves largestCityHex at (0, 0), which means that the area has no largest
    // city.
    for (TheatreArea& a : theatreAreas) {
        a.Destroy();
        std::memset(static_cast<void*>(&a), 0, sizeof a);
    }

    for (RegionIdTexts& texts : regionIdTexts)
        for (StrRef& s : texts.names) StrFree(s);
}

// Every pointer is overwritten without a look at its old value, so the previous tables must
// already be freed, as Reset does; otherwise they would leak.
void World::AllocateTables() {
    terrainTypes = AllocTable<TerrainType>(kTerrainTypeCount);
    simulation.terrainCount = kTerrainTypeCount;
    for (int i = 0; i < kTerrainTypeCount; ++i) terrainTypes[i].SetAtlasCell(i);

    unitClasses = AllocTable<UnitClass>(kUnitClassCount);
    simulation.unitClassCount = kUnitClassCount;
    persons = AllocTable<Person>(kPersonCount);
    for (int i = 0; i < kPersonCount; ++i) persons[i].personId = i;
    simulation.personCount = kPersonCount;
    picNums = AllocTable<PicNum>(kPicNums);
    techs = AllocTable<Tech>(kTechCount);
    simulation.techCount = kTechCount;
    // The table starts as null pointers, and FreeNewsTemplates hands each entry to
    // NewsTemplate::Destroy, filled or not.
    newsTemplates = AllocTable<NewsTemplate*>(kNewsTemplates);
    treatyTypes = AllocTable<TreatyType>(kTreatyTypes);
    for (int i = 0; i < 2; ++i) voteTables[i] = AllocTable<std::uint8_t>(kVoteTableBytes[i]);
    offers = AllocTable<DiplomacyOffer>(kRegionSlots);
    // Built in place on the calloc block; FreeNewsTemplates calls each destructor by hand before
    // it frees the block.
    for (int i = 0; i < kRegionSlots; ++i) new (&offers[i]) DiplomacyOffer();
    anchorUnits = AllocTable<Unit*>(kRegionSlots);
    hexNameOffsets = AllocTable<std::uint32_t>(kHexNameOffsets);
}

void World::FreeRegions() {
    for (Region*& region : regionsByIndex) {
        FreeRegionRecord(region);
        region = nullptr;
    }
    // This array owns nothing: a region must also stand in regionsByIndex to be freed.
    for (Region*& region : regionsBySlot) region = nullptr;
    DeleteRecord(worldMarket);
    worldMarket = nullptr;
    // The scratch record holds whole-record copies of real regions: their texts belong to those.
    DeleteRecord(scratchRegion);
    scratchRegion = nullptr;
    // Nothing is freed through these four; they are cleared so that none is left pointing at a
    // deleted record.
    localRegion = nullptr;
    localRegionSnapshot = nullptr;
    defaultRegion = nullptr;
    viewedRegion = nullptr;
}

void World::FreeNewsTemplates() {
    if (newsTemplates) {
        for (int i = 0; i < kNewsTemplates; ++i) {
            NewsTemplate::Destroy(newsTemplates[i]);
        }
        std::free(newsTemplates);
        newsTemplates = nullptr;
    }
    if (treatyTypes) {
        for (int i = 0; i < kTreatyTypes; ++i) treatyTypes[i].Destroy();
        std::free(treatyTypes);
        treatyTypes = nullptr;
    }
    // The rows are destroyed before the loop below frees the raw bytes. The null tests matter
    // because this also runs on a World whose tables were never allocated, as in the first Reset.
    if (voteTables[0])
        for (int i = 0; i < kWorldTreaties; ++i) WorldTreaties()[i].Destroy();
    if (voteTables[1])
        for (int i = 0; i < kVoteEntries; ++i) VoteEntries()[i].Destroy();
    for (std::uint8_t*& table : voteTables) {
        std::free(table);
        table = nullptr;
    }
    if (offers) {
        for (int i = 0; i < kRegionSlots; ++i) offers[i].~DiplomacyOffer();
        std::free(offers);
        offers = nullptr;
    }
    // Only the array of pointers goes here; the units are deleted by FreeAll.
    std::free(anchorUnits);
    anchorUnits = nullptr;
}

// Texts of the data-section rows go with the game's data; the rows start clear for the next load.
void World::ClearDataSectionTables() {
    // The parameter binds to the array itself, so sizeof rows is the size of the whole table: 10
    // rows of 8 bytes would clear 80 bytes.
    auto destroyAll = [](auto& rows) {
        for (auto& row : rows) row.Destroy();
        std::memset(static_cast<void*>(&rows), 0, sizeof rows);
    };
    destroyAll(orderRows);
    destroyAll(trainingProgrammes);
    destroyAll(techEffectNames);
    // This table is an array of arrays, so each group is passed on its own.
    for (auto& group : cabinetPriorities) destroyAll(group);
    // These tables are zeroed without a Destroy pass. A row type that gains an owned text would
    // have to go through destroyAll, or the text would leak.
    std::memset(static_cast<void*>(spottingRecords), 0, sizeof spottingRecords);
    std::memset(static_cast<void*>(cabinetConcerns), 0, sizeof cabinetConcerns);
    std::memset(static_cast<void*>(buildSequence), 0, sizeof buildSequence);
    std::memset(static_cast<void*>(unitWeighting), 0, sizeof unitWeighting);
    std::memset(static_cast<void*>(missileWeighting), 0, sizeof missileWeighting);
    std::memset(static_cast<void*>(aiRequestResponses), 0, sizeof aiRequestResponses);
}

void World::FreeUnitQueues() {
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        for (int q = 0; q < kUnitQueuesPerSlot; ++q) {
            // Only the arrays are freed. FreeAll has deleted the units by now, so nothing may be
            // reached through their entries.
            for (auto* set : {activeUnitQueues, reserveUnitQueues, incompleteUnitQueues, fourthUnitQueues}) {
                std::free(set[slot][q]);
                set[slot][q] = nullptr;
            }
            std::free(aiUnitLists[slot][q]);
            aiUnitLists[slot][q] = nullptr;
        }
        FreeRegionEventChain(regionEventStacks[slot]);
        FreeRegionEventChain(regionEventLists[slot]);
        influenceTotal[slot] = 0;
        influenceShare[slot] = 0;
        influenceTotalYesterday[slot] = 0;
        influenceShareYesterday[slot] = 0;
        influenceRank[slot] = 0;
        influenceRankYesterday[slot] = 0;
    }
    {
        // The spare event records go with the game.
        std::lock_guard<std::recursive_mutex> guard(Lock(WorldLock::RegionEventPool));
        while (!regionEventPool.IsEmpty()) {
            Ref<RegionEvent> spare = Ref<RegionEvent>::FromOffset(regionEventPool.Pop());
            FreeRegionEventChain(spare);
        }
    }
    influenceLeader = 0;
}

// Frees one game's content; terrain, classes, techs, persons, pictures and the map are left to the
// callers. Reset frees classes, techs and persons before this call and the destructor after it, so
// nothing here may depend on them. Both free the map afterwards, so the per-hex arrays still exist
// while units are deleted. The result is always 0.
int World::FreeAll() {
    FreeRegions();

    units.DeleteAll();
    // An empty list is in order by definition, so the flag starts true for the next game.
    unitsInIdOrder = true;
    FreeParkedRecords<Unit>(unitFreeList);
    FreeParkedRecords<Unit>(retiredUnits);
    FreeParkedRecords<TradeItem>(tradeItemFreeList);

    tradeItems.FreeAll();
    {
        std::lock_guard<std::recursive_mutex> guard(Lock(WorldLock::Hotspots));
        for (auto& list : hotspotLists) list.FreeAll();
    }
    ClearScenarioEvents(scenarioEvents);
    // The cursor must not keep a place in the list of events just cleared.
    scenarioEventCursor.Reset();
    regionTechGrants.Clear();
    regionDesignGrants.Clear();
    relationRecords.Clear();

    // The remembered lookup results point at records freed above, so they are dropped before
    // another lookup can return one.
    lastResearchProject = nullptr;
    lastFoundUnit = nullptr;
    // EnterListedUnit tests this pointer, so units listed before a new index is made are simply
    // not entered.
    delete unitIdIndex;
    unitIdIndex = nullptr;
    lastFoundTradeItem = nullptr;

    {
        // The pool, its offsets and its counters change under one hold of the lock, so that
        // another holder never sees counts for memory that is gone.
        const std::lock_guard<std::mutex> hold(HexNamePoolLock());
        std::free(hexNameOffsets);
        hexNameOffsets = nullptr;
        std::free(hexNamePool);
        hexNamePool = nullptr;
        simulation.hexNameCount = 0;
        simulation.hexNameCapacity = 0;
        simulation.hexNameUsed = 0;
    }

    FreeNewsTemplates();
    ClearDataSectionTables();
    FreeUnitQueues();

    for (int slot = 0; slot < kRegionSlots; ++slot) {
        ClearNewsInbox(regionNews[slot]);
        // The research lists show projects by interface word: a freed project's word names none.
        for (const ResearchProject* project : researchLists[slot])
            ForgetInterfaceObject(InterfaceHandleKind::kResearchProject, project);
        researchLists[slot].FreeAll();
    }
    ClearCommandQueue(*this);

    TheInterface().ReleaseGameData();

    // Comes after the freeing steps above, so they still see the game's own values in this block.
    std::memset(static_cast<void*>(&simulation), 0, sizeof simulation);
    // Both callers free the hex array right after this, so neither pointer may survive.
    TheInterface().selectedHex = nullptr;
    TheInterface().hoveredHex = nullptr;
    MapView::SetZoom(1.0f, true);

    if (extraRegions) {
        // The extra regions are one block of 16 records: each is released singly, then the block
        // is freed once with its full size. DeleteRecord on a single one would be wrong.
        for (int i = 0; i < kExtraRegionCount; ++i) extraRegions[i].Release();
        RecordFree(extraRegions, sizeof(Region) * kExtraRegionCount);
        extraRegions = nullptr;
    }
    return 0;
}

}  // namespace vt
