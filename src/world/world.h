// The World: the one object that holds all game state. Its tables are allocated once per game by
// Reset (before a scenario, map or saved game is loaded) and released by FreeAll when the game
// ends. Every other subsystem reaches the game state through it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "ai/ai_activity.h"
#include "ai/ai_tables.h"
#include "regions/slot_set.h"
#include "regions/trade_item.h"
#include "shell/lobby_settings.h"
#include "shell/player_slot.h"
#include "units/unit_activity.h"
#include "units/unit_class_index.h"
#include "units/unit_handle.h"
#include "world/containers.h"
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/map_header.h"
#include "world/saved_game_header.h"
#include "world/scenario_texts.h"
#include "world/simulation.h"
#include "world/theatre.h"
#include "world/tutorial_entry.h"

namespace vt {

struct Region;
struct Unit;
struct UnitClass;
struct TerrainType;
struct Tech;
struct PicNum;
struct Person;
struct NewsTemplate;
struct NewsItem;
struct NewsPopup;
struct TreatyType;
struct Hex;
struct HexWord;
struct WorldMarket;
struct ResearchProject;
struct CommandNode;
struct MessageNode;
struct Hotspot;
struct ScenarioEventNode;
struct DiplomacyOffer;
struct TutorialEntry;
struct UnitQueueEntry;
class UnitCells;
class UnitIdIndex;
enum class UnitQueueSet : std::uint8_t;
struct RegionEvent;
struct MapImageView;
struct DataIdentity;
class TextWriter;

// Table sizes fixed by the game's data model (the record headers give the sizes of their own tables).
constexpr int kRegionSlots = 256;
static_assert(Simulation::kLastSlotInTable == kRegionSlots - 1);
constexpr int kRegionTableSize = 1024;
constexpr int kPicNums = 1024;
constexpr int kNewsTemplates = 4000;
constexpr int kPlayerSlots = 32;
constexpr int kUnitQueuesPerSlot = 6;
constexpr int kPathStepPools = 16;
constexpr int kHexNameOffsets = 65536;
constexpr int kTechEffects = 128;
constexpr int kUnitKindStats = 22 * 40;

// The fifteen locks, each around one shared list (the simulation-step lock around each simulated
// minute and around saving). All are re-entrant for the thread that holds them.
enum class WorldLock : int {
    Commands,
    SystemMessages,
    UnitList,
    ResearchLists,
    HexChains,
    HexCopy,
    News,
    NewsPopups,
    TradeItems,
    MapOverlaySprites,
    Chat,
    SimulationStep,
    RegionEvents,
    RegionEventPool,
    // Every walk and change of `hotspotLists`: the AI workers add and change hotspots while the
    // simulation's scenario actions and saves walk them. A leaf: nothing else is taken under it.
    Hotspots,
    Count
};

// The place the minute pass of the scenario events starts from: every event before `node` (null:
// past the end) was due before `minute` and can never be due again. Valid only for a list of
// `count` events; anything that moves due minutes back (the catch-up pass) or replaces the list
// resets it, and the next pass walks from the head.
struct ScenarioEventCursor {
    ScenarioEventNode* node = nullptr;
    std::uint32_t minute = 0;
    std::int32_t count = 0;
    bool valid = false;

    void Reset() { *this = ScenarioEventCursor{}; }
};

// One lobby choice per region slot: government type, the region's byte at offset 128, its word at
// offset 12 and the political position.
struct LobbyChoice {
    std::uint8_t governmentType;
    std::uint8_t regionByte128;
    std::uint16_t regionWord12;
    float politicalPosition;
};
static_assert(sizeof(LobbyChoice) == 8);

// Four alternative names per region id; they outlive the region's presence in a game.
struct RegionIdTexts {
    StrRef names[4];
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void InitLocks();
    void DeleteLocks();
    std::recursive_mutex& Lock(WorldLock which) { return locks_[static_cast<int>(which)]; }

    // Frees the previous game's tables and allocates fresh ones for the next load.
    void Reset();
    // Releases everything a game holds; returns 0.
    int FreeAll();
    void FreeTerrainTypes();
    // Frees the hex arrays and the per-hex scratch maps.
    void FreeMap();
    // Frees the step arrays waiting in the path step pools (at the end of the World).
    void FreePathStepPools();

    // The region of a slot, or null.
    Region* RegionAtSlot(int slot) const {
        return slot >= 0 && slot < kRegionSlots ? regionsBySlot[slot] : nullptr;
    }
    std::int32_t HexCount() const { return hexes ? mapHeader.hexCount : 0; }
    // The news template of id 1..3,999, or null (id 0, an id outside the table, an empty entry).
    NewsTemplate* NewsTemplateById(std::uint32_t id) const {
        return newsTemplates && id != 0 && id < std::uint32_t(kNewsTemplates) ? newsTemplates[id] : nullptr;
    }
    // The one way a hex of the World changes owner while a game runs (a load writes the records
    // whole): whatever the passes keep of the owner beside the record follows it here.
    void SetHexOwner(Hex& hex, std::uint8_t slot);
    // Whether the facility mark of hex `index` (0..HexCount() - 1) is set.
    bool HasFacilityMark(std::int32_t index) const {
        return hexFacilityMarks && FacilityMarkSet(hexFacilityMarks, index);
    }
    // The same in the marks themselves. Marks change under the hex-chain lock, each after the link
    // it follows is published, and are read without it: a reader that sees a mark sees its chain.
    static bool FacilityMarkSet(const std::uint64_t* marks, std::int32_t index) {
        return ((__atomic_load_n(&marks[index >> 6], __ATOMIC_ACQUIRE) >> (index & 63)) & 1u) != 0;
    }

    // Loads the scenario `name` (world/scenario_loader.cpp); the caller has reset the World.
    std::int32_t LoadScenario(const char* name, std::int32_t ignored, std::uint32_t directiveFlags,
                              std::int32_t useFileSetup);
    // The screens' load of a scenario: LoadScenario on a reset World, and in the map editor the
    // load finished and the fog of war turned off (also when the load failed); screens/game_files.cpp.
    std::int32_t LoadScenarioFile(const char* name, std::uint32_t directiveFlags, std::int32_t useFileSetup);
    // The map (world/map_file.cpp). ReadMapFile reads "MAPS\" name ".MAPX", or the map image
    // given (the name is then ignored); WriteMapFile replaces "MAPS\" name ".MAPX" whole when
    // `file` is null, else appends the map image to it.
    std::int32_t ReadMapFile(const char* name, const MapImageView* image);
    std::int32_t WriteMapFile(const char* name, TextWriter* file);
    std::int32_t NewMap();
    void PrepareMap();
    std::int32_t LoadMapImagery();
    static bool EnsureCompressionBuffers(std::uint32_t recordBytes, std::uint32_t fileBytes);
    // Game images (world/game_image*.cpp): the whole changing state of a game in one block.
    // WriteGameFile appends the image to an open file; ReadGameFile reads `size` bytes of image
    // from memory (the caller keeps it) and never reads past them.
    std::int32_t WriteGameFile(TextWriter* file, std::int32_t compact);
    std::int32_t ReadGameFile(const std::uint8_t* image, std::size_t size, std::int32_t regionsOnly);
    // Saved games (world/saved_game.cpp): saved under saveNameBuffer, loaded by name.
    std::int32_t SaveGame(std::int32_t ignored, std::int32_t compact);
    // The prepared game of a world a launch built, as `name` in BuiltPreparedGameFolder().
    std::int32_t SavePreparedGame(const char* name);
    std::int32_t LoadSavedGame(const char* name, const char* folder, std::int32_t keepSetup);
    std::int32_t LoadSavedGameData(const char* name, std::int32_t ignored);
    // Data identity (world/data_identity.cpp): sent once per launch, checked for each peer's.
    void SendDataIdentity(std::int32_t fromSavedGame);
    void CheckDataIdentity(const DataIdentity* record);

    // Gives the region ids that take part their slots, merged ids sharing their root's
    // (world/region_slots.cpp). Returns 1, also kept as Simulation::localSlot, when slot 1 is taken.
    std::int32_t AssignRegionSlots();
    // Rebuilds every live slot's techEffects row and adds its tech flag bits from the techs it
    // knows (world/tech_effects.cpp); call it whenever knowledge changes.
    void ComputeTechEffects();
    // Turns a loaded world into one the simulation can run (world/finish_load.cpp): `newGame` 1
    // when a new game starts from a scenario (slots already assigned), 0 for a continued game and
    // every other load. Returns 0.
    std::int32_t FinishLoad(std::int32_t newGame);
    // The daily upkeep of every region's units (units): supply, fuel, readiness, reserves.
    void DailyUnitUpkeep();

    // ---- The unit queues (units/unit_queue.cpp) ----
    // Enters the unit in queue `queue` (0..5) of the set for region slot `slot`: the unit's old entry
    // is freed first; the first free entry of the block is reused, else one is appended (the block
    // doubles when full). The new entry is due at once.
    void QueueUnit(UnitQueueSet set, int slot, int queue, Unit& unit);
    // Empties the queues and enters every unit in play (not destroyed, not removed from play, of a
    // class) by its state, recomputing the movement figures of those in the active set. Returns
    // the number of units entered. Run at game start.
    std::int32_t BuildUnitQueues();
    // Empties every block of all 256 slots (the blocks are kept) and drops the units' locators.
    void ClearUnitQueues();
    // One game minute of the unit scheduler: every region slot from 1 to the region count, starting
    // at (minutesLeftInDay mod regionCount) + 1, hands its due units to their minute updates and
    // counts down the others. Nothing happens without regions.
    void RunUnitScheduler(std::int32_t minutesLeftInDay);
    // The table of a queue set.
    UnitQueueEntry* (*UnitQueueTable(UnitQueueSet set))[kUnitQueuesPerSlot];

    MapHeader mapHeader;
    Simulation simulation;
    Region* localRegion = nullptr;
    Region* localRegionSnapshot = nullptr;
    Region* defaultRegion = nullptr;
    UnitClass* unitClasses = nullptr;
    // The classes of each kind, derived from unitClasses when a load finishes (units/unit_class_index.h).
    UnitClassKindIndex unitClassKindIndex;
    TerrainType* terrainTypes = nullptr;
    Tech* techs = nullptr;
    char* terrainText = nullptr;
    PicNum* picNums = nullptr;
    Continent continents[kContinentCount] = {};
    Theatre theatres[kTheatreCount];
    TheatreArea theatreAreas[kTheatreAreaCount];
    NewsTemplate** newsTemplates = nullptr;  // kNewsTemplates entries; entry 0 stays empty
    TreatyType* treatyTypes = nullptr;       // 128 records; index 0 unused
    std::uint8_t* voteTables[2] = {};        // 2,560 and 2,048 bytes
    Hex* hexes = nullptr;                    // index y x width + x
    HexWord* hexPopulation = nullptr;        // in the same block, after the hexes
    Ref<Unit>* hexUnitHeads = nullptr;       // head of each hex's unit chain
    // One bit per hex (bit i % 64 of word i / 64): set exactly when a live facility stands in the
    // hex's unit chain, so that passes over many hexes read a chain only where one can stand. Kept
    // by UpdateFacilityMark (units/hex_chain.h), which the chain's link and unlink call.
    std::uint64_t* hexFacilityMarks = nullptr;
    // Kept beside the marks by the same calls, so that a facility is found without walking a
    // stack: per hex the first live facility of the complex slot, and a byte whose bit k is set
    // when a live facility stands in slot k (bit 7 for any slot from 7 on).
    Ref<Unit>* hexComplexes = nullptr;
    std::uint8_t* hexFacilitySlots = nullptr;
    // One bit per hex, laid out as the facility marks: set exactly while the hex's unit chain holds
    // a unit, so that a search over a square of hexes reads only the chains that are not empty.
    // Kept by the chain's link and unlink (units/hex_chain.h); null: every chain is read.
    std::uint64_t* hexUnitMarks = nullptr;
    // One word per hex: the owner slot every unit of the hex's chain shares (units/hex_unit_owners.h),
    // kept by the chain's link and unlink and by whatever gives a unit in a chain another owner.
    std::uint16_t* hexUnitOwners = nullptr;
    IntrusiveList<Unit> units;
    // The unit list runs in id order, as the creation's insertion by id keeps it: a walk from the
    // tail for an id may stop at the first smaller id. A load that appends a unit out of order
    // clears it; the list's end with the game sets it again.
    bool unitsInIdOrder = true;
    WorldMarket* worldMarket = nullptr;
    Region* regionsByIndex[kRegionTableSize] = {};
    Region* regionsBySlot[kRegionSlots] = {};
    IntrusiveList<TradeItem> tradeItems;
    IntrusiveList<NewsItem> regionNews[kRegionSlots];
    IntrusiveList<ResearchProject> researchLists[kRegionSlots];
    Person* persons = nullptr;               // kPersonCount records
    std::uint8_t* visibilityMap = nullptr;
    std::uint8_t* newsHexMarkers = nullptr;
    SavedGameHeader savedGameHeader = {};
    IntrusiveList<CommandNode> commandQueue;
    // What the command queue holds for each region slot, kept with it under the commands lock
    // (sim/command_queue.h): the received commands of one region are bounded by it.
    std::uint32_t queuedCommands[kRegionSlots] = {};
    std::uint64_t queuedPayloadBytes[kRegionSlots] = {};
    IntrusiveList<MessageNode> messageQueue;
    Region* extraRegions = nullptr;          // 16 records carried by a saved game
    IntrusiveList<Hotspot> hotspotLists[kRegionSlots];  // under WorldLock::Hotspots
    IntrusiveList<ScenarioEventNode> scenarioEvents;
    // Where the minute pass of the scenario events starts (sim/scenario_event.cpp).
    ScenarioEventCursor scenarioEventCursor;
    PlayerSlot playerSlots[kPlayerSlots] = {};
    LobbyChoice lobbyChoices[kRegionSlots] = {};
    // The launch's gate for the choices network players send (sim/system_message.h): the player
    // slots whose choices arrived (bit n = slot n), and whether choices are still taken.
    std::uint32_t lobbyChoicesArrived = 0;
    std::uint32_t lobbyChoicesOpen = 0;
    Region* scratchRegion = nullptr;
    std::uint32_t* hexNameOffsets = nullptr;  // kHexNameOffsets entries
    char* hexNamePool = nullptr;
    PtrArray regionTechGrants{4};
    PtrArray regionDesignGrants{4};
    PtrArray relationRecords{24};
    PtrArray pathStepPools[kPathStepPools];
    PtrArray unitFreeList{4};
    // Dead units a compacting save took out of the unit list without recycling them: kept until
    // the game ends, since a reference may still name them.
    PtrArray retiredUnits{4};
    // Set while the units' references still hold the save keys a game image stored them as: from
    // reading the image until the load's finishing steps resolve them.
    bool unitReferencesHoldSaveKeys = false;
    PtrArray tradeItemFreeList{4};
    DiplomacyOffer* offers = nullptr;        // one per region slot
    TradeItem scratchTradeItems[2] = {};
    RegionIdTexts regionIdTexts[kRegionIdCount] = {};

    // Data-section tables: filled by the record handlers, read by index. The world treaty and
    // vote tables are the two blocks of voteTables.
    OrderRow orderRows[kOrderRows] = {};
    TrainingProgramme trainingProgrammes[kTrainingProgrammes] = {};
    SpottingRecord spottingRecords[kSpottingRecords] = {};
    TechEffectName techEffectNames[kTechEffectNames] = {};
    CabinetPriority cabinetPriorities[kCabinetGroups][kCabinetEntries] = {};
    CabinetConcern cabinetConcerns[kCabinetGroups][kCabinetEntries] = {};
    BuildSequenceRow buildSequence[kBuildSequenceRows] = {};
    WeightingRow unitWeighting[kUnitWeightingRows] = {};
    WeightingRow missileWeighting[kMissileWeightingRows] = {};
    AiRequestResponseRow aiRequestResponses[kAiRequestResponseRows] = {};
    WorldTreaty* WorldTreaties() const { return reinterpret_cast<WorldTreaty*>(voteTables[0]); }
    VoteEntry* VoteEntries() const { return reinterpret_cast<VoteEntry*>(voteTables[1]); }

    // Per-region working tables.
    float techEffects[kRegionSlots][kTechEffects] = {};
    float unitKindStats[kUnitKindStats][4] = {};  // {count, mean, maximum, minimum}
    // Each region's current transport: the last unit on transport duty (mission flag 0x80000000)
    // to leave the reserve, entered by the activation's confirmed pass on every machine. Handles,
    // because the AI workers read them while the simulation reuses unit records.
    UnitHandle regionTransports[kRegionSlots] = {};
    Region* viewedRegion = nullptr;
    std::uint32_t movingUnitsInView = 0;     // display only
    UnitActivityCounts unitActivity;         // machine-local counts for summaries, off the hash
    AiActivityCounts aiActivity[kRegionSlots] = {};  // the same for each region's AI, off the hash
    char saveNameBuffer[100] = {};

    // Lookups by id (world/lookups.cpp) and their one-entry caches, cleared with the game. The
    // unit lookup serves every thread without a lock on its cache: the cached unit counts only
    // while its handle still resolves to it, so a freed or reused record is never read. It answers
    // none for a destroyed unit and for a record only this machine holds (Unit::IsPostedHere).
    Unit* FindUnitById(std::uint32_t id);
    // The same walk and cache, but a destroyed unit's record is found too (the AI tells a unit
    // that fell apart from one it never knew).
    Unit* FindUnitRecordById(std::uint32_t id);
    // Region events (units/region_events.cpp): notes from the simulation to the AI worker of the
    // region in `slot`, posted only where that region runs. One thread posts (the simulation
    // thread), one takes each region's chain (its worker); records recycle through the pool.
    void PostRegionEvent(std::int32_t slot, std::int32_t kind, std::int32_t amount, std::uint32_t hex,
                         std::int32_t value, const Unit* unit);
    // The worker's take: the region's whole chain, newest first (null when empty); the stack is
    // left empty.
    RegionEvent* TakeRegionEvents(std::int32_t slot);
    // True when the region's inbox holds events (one atomic read: the worker looks before it takes).
    bool HasRegionEvents(std::int32_t slot);
    // A record from the pool of spare events, or a new one; zero-filled either way (null only when
    // the memory is not there). The poster, the AI's follow-up events and its planner take here.
    RegionEvent* TakeSpareRegionEvent();
    // Hands a chain of handled events back to the pool.
    void RecycleRegionEvents(RegionEvent* chain);
    ResearchProject* FindResearchProject(std::uint32_t id);
    TradeItem* FindTradeItemById(std::uint32_t id);
    Region* FindRegionById(std::uint32_t id) const;
    std::atomic<ResearchProject*> lastResearchProject = nullptr;  // shared by every posting thread
    std::atomic<Unit*> lastFoundUnit{nullptr};
    std::atomic<std::uint32_t> lastFoundUnitHandle{0};
    // The unit lookup's index by id (world/unit_id_index.h), read and kept under the unit-list
    // lock; made at the first lookup, dropped with the game.
    UnitIdIndex* unitIdIndex = nullptr;
    // Read by the offer valuations on the AI workers as well as on the simulation thread.
    std::atomic<TradeItem*> lastFoundTradeItem{nullptr};

    Unit** anchorUnits = nullptr;            // one anchor unit per region slot
    IntrusiveList<NewsPopup> newsPopupQueue;
    IntrusiveList<TutorialEntry> tutorialLists[kTutorialListCount];

    // The influence ranking, per region slot.
    float influenceTotal[kRegionSlots] = {};
    float influenceShare[kRegionSlots] = {};
    float influenceTotalYesterday[kRegionSlots] = {};
    float influenceShareYesterday[kRegionSlots] = {};
    std::int32_t influenceRank[kRegionSlots] = {};
    std::int32_t influenceRankYesterday[kRegionSlots] = {};
    std::int32_t influenceLeader = 0;
    SlotSet activeRegions = {};              // the regions in play (live, not defunct)

    // Unit queue blocks per region slot and queue (heap arrays of UnitQueueEntry).
    UnitQueueEntry* activeUnitQueues[kRegionSlots][kUnitQueuesPerSlot] = {};
    // The active queues' entries by map cell (units/unit_cells.h), made by the first search.
    UnitCells* unitCells = nullptr;
    UnitQueueEntry* reserveUnitQueues[kRegionSlots][kUnitQueuesPerSlot] = {};
    UnitQueueEntry* incompleteUnitQueues[kRegionSlots][kUnitQueuesPerSlot] = {};
    UnitQueueEntry* fourthUnitQueues[kRegionSlots][kUnitQueuesPerSlot] = {};
    Ref<RegionEvent> regionEventStacks[kRegionSlots] = {};
    Ref<RegionEvent> regionEventLists[kRegionSlots] = {};
    // The AI's lists of usable units by region slot and branch (ai/ai_unit_list.h): heap arrays of
    // unit handles, word 0 the capacity, a none handle the end; entries 4 and 5 stay null.
    UnitHandle* aiUnitLists[kRegionSlots][kUnitQueuesPerSlot] = {};
    PtrArray regionEventPool{4};

    GameSetup gameSetup;
    ScenarioTexts scenarioTexts = {};
    LobbySettings lobbySettings = {};

    // interface data tables: front-end and help-screen data read at start-up; a new game keeps them.
    InterfaceTables interfaceTables;

private:
    void AllocateTables();
    void FreeRegions();
    void FreeNewsTemplates();
    void FreeUnitQueues();
    void ClearDataSectionTables();
    void DestroyPersons();
    void FreeUnitClassesAndTechs();

    std::recursive_mutex locks_[static_cast<int>(WorldLock::Count)];
    bool locksReady_ = false;
};

// The world this program runs. Tests that need several worlds (two machines of a network game)
// make their own and switch the current one for the code that runs on it.
World& TheWorld();
void SetCurrentWorld(World* world);  // null restores the program's own world

}  // namespace vt
