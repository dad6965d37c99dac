// Helpers of the saved-game tests: a game holding a record of every kind that game images store,
// and a comparison of two saved games that looks past their time stamps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "sim/game_command.h"
#include "support/byte_ranges.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/map_header.h"
#include "world/saved_game_header.h"
#include "world/simulation.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt::testing {

// Names two hexes of the map (making the name pool when the map has none).
inline bool AddHexNames(World& world) {
    Simulation& sim = world.simulation;
    constexpr std::int32_t kPoolBytes = 262144;
    if (!world.hexNamePool) {
        world.hexNamePool = static_cast<char*>(std::calloc(kPoolBytes, 1));
        sim.hexNameCount = 1;
        sim.hexNameUsed = 1;
        sim.hexNameCapacity = kPoolBytes;
    }
    if (!world.hexNamePool || !world.hexNameOffsets || world.HexCount() < 8) return false;
    for (const char* name : {"Asterhold", "Kell Crossing"}) {
        const std::size_t size = std::strlen(name) + 1;
        if (sim.hexNameUsed + std::int32_t(size) > sim.hexNameCapacity) return false;
        std::memcpy(world.hexNamePool + sim.hexNameUsed, name, size);
        world.hexNameOffsets[sim.hexNameCount] = std::uint32_t(sim.hexNameUsed);
        world.hexes[world.HexCount() / 2 + sim.hexNameCount].customName = std::uint16_t(sim.hexNameCount);
        ++sim.hexNameCount;
        sim.hexNameUsed += std::int32_t(size);
    }
    return true;
}

// Adds to a game what its first days need not have made: two hex names, a product contract
// between the first two regions in play, a research project, a news item in the first region's
// inbox and a queued command with a payload (due long after any test's last minute). Returns
// false when the game has no map, fewer than two regions, no technology or no news template.
inline bool AddRecordsOfEveryKind(World& world) {
    if (!AddHexNames(world)) return false;
    Simulation& sim = world.simulation;
    std::vector<Region*> regions;
    for (std::int32_t slot = 1; slot <= sim.regionCount && slot < kRegionSlots; ++slot)
        if (Region* region = world.RegionAtSlot(slot); region && region->IsLive()) regions.push_back(region);
    int tech = -1;
    for (int i = 1; i < sim.techCount && i < kTechCount && tech < 0; ++i)
        if (world.techs[i].defined) tech = i;
    std::uint32_t newsTemplate = 0;
    for (std::uint32_t id = 1; id < kNewsTemplateCount && newsTemplate == 0; ++id)
        if (world.newsTemplates[id]) newsTemplate = id;
    Region* bank = world.RegionAtSlot(0);
    if (regions.size() < 2 || tech < 0 || newsTemplate == 0 || !bank) return false;
    Region& first = *regions[0];
    Region& second = *regions[1];

    TradeItem* contract = NewRecord<TradeItem>();
    contract->kind = TradeItem::kContract;
    contract->itemFlags = TradeItem::productLineFlag;
    contract->product = 2;
    contract->payerSlot = first.slotIndex;
    contract->payeeSlot = second.slotIndex;
    contract->frequency = 3;
    contract->scheduleDay = 20;
    contract->count = 12;
    contract->initialCount = 12;
    contract->amount = 600.0f;
    contract->payment = 50.0f;
    contract->startDate = sim.currentDate;
    contract->itemId = bank->NextObjectId();
    {
        std::lock_guard lock(world.Lock(WorldLock::TradeItems));
        world.tradeItems.PushBack(contract);
    }

    ResearchProject* project = NewRecord<ResearchProject>();
    project->item = tech;
    project->kind = ResearchProject::kTech;
    project->pendingFlags = ResearchProject::queuedFlag;
    project->confirmedFlags = ResearchProject::queuedFlag;
    project->remaining = 40.0f;
    project->id = 901;
    {
        std::lock_guard lock(world.Lock(WorldLock::ResearchLists));
        world.researchLists[first.slotIndex].PushBack(project);
    }

    NewsItem* item = NewRecord<NewsItem>();
    item->Init();
    item->templateId = newsTemplate;
    item->date = sim.currentDate;
    item->minute = sim.minute;
    item->recipient = first.slotIndex;
    item->sender = second.slotIndex;
    item->recipients[first.slotIndex / 32] |= 1u << (first.slotIndex % 32);
    item->title = StrDup("Harbour works begin");
    item->bodyText = StrDup("The new quays open in the spring.");
    item->newsFlags = NewsItem::newsItemFlag | NewsItem::keepFlag;
    {
        std::lock_guard lock(world.Lock(WorldLock::News));
        world.regionNews[first.slotIndex].PushFront(item);
    }

    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_TAX_RATE}, first.slotIndex);
    command->executeMinute = sim.minute + 10000000u;
    command->args[0] = 3;
    const char payload[] = "queued for later";
    command->SetPayload(payload, sizeof payload);
    CommandNode* node = NewRecord<CommandNode>();
    node->command = command;
    {
        std::lock_guard lock(world.Lock(WorldLock::Commands));
        world.commandQueue.InsertSortedFromTail(node);
    }
    return true;
}

inline SavedGameHeader HeaderOf(const std::string& bytes) {
    SavedGameHeader header{};
    if (bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// The bytes of a saved game that hold time stamps: the two of its header, the game image's save
// stamp and the map image's.
inline std::vector<ByteRange> SaveStampRanges(const std::string& bytes) {
    const SavedGameHeader header = HeaderOf(bytes);
    const auto range = [](std::size_t from, std::size_t size) { return ByteRange{from, from + size}; };
    return {
        range(offsetof(SavedGameHeader, saveStamp), 2 * sizeof(GameDate)),
        range(header.gameImageOffset + offsetof(Simulation, saveStamp), sizeof(GameDate)),
        range(header.mapImageOffset + offsetof(MapHeader, savedStamp), sizeof(GameDate)),
    };
}

// Where two saved games differ outside their time stamps (all of the longer one's extra bytes
// count as differences).
inline std::vector<std::size_t> DifferencesOutsideStamps(const std::string& a, const std::string& b) {
    const std::vector<ByteRange> stamps = SaveStampRanges(a);
    std::vector<std::size_t> differences;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i] && !InRanges(i, stamps)) differences.push_back(i);
    for (std::size_t i = common; i < std::max(a.size(), b.size()); ++i) differences.push_back(i);
    return differences;
}

}  // namespace vt::testing
