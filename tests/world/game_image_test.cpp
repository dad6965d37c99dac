/*
 * Checks that a game written to an image reads back unchanged, and that a damaged image is refused
 * and leaves the World reset. The fixture makes a fresh World current and, after destroying it,
 * checks that no heap bytes or unit handles are left over. Populate fills the game, Write saves it
 * through a real file and Read loads the bytes; ResolveSaveKeys must then run before a unit
 * reference is followed. PatchHeader damages the header alone, while Unpack and Pack open the
 * compressed blocks and rebuild the image around a change.
 */
#include "world/game_image.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/hotspot.h"
#include "platform/log.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/treaty_type.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "sim/scenario_event.h"
#include "sim/transport.h"
#include "sim/world_market.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_date.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

// The stored records are addressed by their fields' offsets; g++ gives them for these list records.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace vt {
namespace {

using Image = std::vector<std::uint8_t>;

// Block 2 stores these records whole, their first four bytes zero.
constexpr std::size_t kUnitStored = 448;
constexpr std::size_t kTradeStored = 64;
constexpr std::size_t kNewsStored = 176;
constexpr std::size_t kResearchStored = 44;
constexpr std::size_t kHotspotStored = 32;
// Lists kept per region slot are stored as 256 four-byte counts, one for each slot, followed by
// the records of all slots together.
constexpr std::size_t kCountTable = 256 * 4;
// In these ids the top byte equals the owner slot given to AddUnit: 1 for carrier and cargo, 3 for
// the lancer.
constexpr std::uint32_t kCarrierId = 0x01800001;
constexpr std::uint32_t kCargoId = 0x01800002;
constexpr std::uint32_t kLancerId = 0x03800001;

// The header is the first sizeof(Simulation) bytes of the image, which must be at least that long.
// Copying the bytes avoids any demand on the buffer's alignment.
Simulation HeaderOf(const Image& image) {
    Simulation header;
    std::memcpy(static_cast<void*>(&header), image.data(), sizeof header);
    return header;
}

// The compressed blocks stay as they are, so a changed count or size can contradict the data
// behind it; the damaged-header cases depend on that.
void PatchHeader(Image& image, const std::function<void(Simulation&)>& change) {
    Simulation header = HeaderOf(image);
    change(header);
    std::memcpy(image.data(), &header, sizeof header);
}

// The raw contents of an image's five blocks, to change one and pack the image again.
struct UnpackedImage {
    // Pack overwrites the block sizes and the data offset in here. The other counts keep their
    // values, so a block can be shortened while the header still claims its full contents.
    Simulation header;
    // Counted from zero, while comments and case names count from one: raw[1] is block 2.
    std::vector<std::uint8_t> raw[kImageBlockCount];
};

UnpackedImage Unpack(const Image& image) {
    UnpackedImage parts;
    parts.header = HeaderOf(image);
    const ImageBlocks blocks = LocateImageBlocks(parts.header);
    const Simulation& h = parts.header;
    // Upper bounds for the unpacked sizes. Block 1 has one Region more than regionCount because
    // slot 0 is stored too: a count of 3 means four Regions. The header gives no unpacked size for
    // block 2, so it gets 4 MiB of room and is trimmed afterwards.
    const std::size_t rawSizes[kImageBlockCount] = {
        sizeof(WorldMarket) + std::size_t(h.regionCount + 1) * sizeof(Region), 4 * 1024 * 1024,
        kHexNameOffsetTableBytes, std::size_t(h.hexNameUsed), h.poolRawSize};
    for (int b = 0; b < kImageBlockCount; ++b) {
        std::vector<std::uint8_t>& raw = parts.raw[b];
        raw.resize(rawSizes[b]);
        // Passed as the room available and returned as the length actually unpacked, to which the
        // vector is then cut.
        lzo_uint size = raw.size();
        EXPECT_EQ(lzo1x_decompress_safe(image.data() + blocks.offset[b], blocks.size[b], raw.data(), &size, nullptr),
                  LZO_E_OK);
        raw.resize(size);
    }
    return parts;
}

// Takes the parts by non-const reference because it records the new block sizes in their header.
// The blocks are appended in order behind a zero-filled header area, with no gaps between them.
Image Pack(UnpackedImage& parts) {
    Image image(kImageDataOffset, 0);
    std::vector<std::uint8_t> work(LZO1X_1_MEM_COMPRESS);
    std::uint32_t sizes[kImageBlockCount];
    for (int b = 0; b < kImageBlockCount; ++b) {
        // LZO can make data that does not compress slightly longer, so the buffer has the
        // worst-case size and just the bytes produced are appended.
        std::vector<std::uint8_t> out(LzoWorstCaseSize(parts.raw[b].size()));
        lzo_uint size = 0;
        lzo1x_1_compress(parts.raw[b].data(), parts.raw[b].size(), out.data(), &size, work.data());
        image.insert(image.end(), out.begin(), out.begin() + std::ptrdiff_t(size));
        sizes[b] = std::uint32_t(size);
    }
    // The array in the header covers the first four blocks; the pool, the fifth, has a size field
    // of its own.
    for (int b = 0; b < 4; ++b) parts.header.imageBlockSizes[b] = sizes[b];
    parts.header.poolBlockSize = sizes[4];
    parts.header.imageDataOffset = kImageDataOffset;
    // Copied in last, when the sizes of all five blocks are known and the vector no longer grows.
    std::memcpy(image.data(), &parts.header, sizeof parts.header);
    return image;
}

// Makes no range check: the caller must keep at + 4 within the block. The copy works at any
// alignment.
void PutWord(std::vector<std::uint8_t>& raw, std::size_t at, std::uint32_t value) {
    std::memcpy(raw.data() + at, &value, sizeof value);
}

class GameImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both baselines are taken before the World exists, so what the World allocates counts as
        // left behind unless it is released again.
        heapAtStart_ = RecordHeapBytesInUse();
        handlesAtStart_ = RegisteredUnitHandleCount();
        SetCurrentNetStage(&stage_);
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
    }
    void TearDown() override {
        CloseLog();
        // The World is destroyed while it is still the current one, and before the counts are
        // compared, so that its own records do not show up as leaks.
        world_.reset();
        SetCurrentWorld(nullptr);
        SetCurrentNetStage(nullptr);
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
        EXPECT_EQ(RegisteredUnitHandleCount(), handlesAtStart_) << "unit handles left behind";
    }

    World& world() { return *world_; }

    // Returns a copy of the file's bytes. The file name is the same each time, so a second call in
    // one test replaces the file while the image returned earlier stays valid. The writer is
    // closed before the file is read, so nothing can still be waiting in a buffer.
    Image Write(int compact = 0) {
        TextWriter file;
        EXPECT_EQ(file.CreateUnder(folder_.path(), "IMAGE", "", ".BIN"), kResultOk);
        EXPECT_EQ(world().WriteGameFile(&file, compact), kResultOk);
        EXPECT_TRUE(file.Close());
        const FileBytes bytes = ReadWholeFile(folder_.path() / "IMAGE.BIN");
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.bytes.get());
        return Image(data, data + bytes.size);
    }
    std::int32_t Read(const Image& image, int regionsOnly = 0) {
        return world().ReadGameFile(image.data(), image.size(), regionsOnly);
    }

    // What the load's finishing steps do with the stored references: each save key becomes the
    // handle of the unit that carries it, or none.
    void ResolveSaveKeys() {
        std::map<std::uint32_t, Unit*> byKey;
        // emplace keeps the first entry, so if two units shared a key the one earlier in the list
        // would win.
        for (Unit* unit : world().units) byKey.emplace(unit->saveKey, unit);
        auto resolve = [&](UnitHandle& reference) {
            if (reference.IsNone()) return;
            const auto it = byKey.find(reference.value());
            // A key that no unit carries becomes none. This is where references to units left out
            // of the image end up, since they are stored with a key that is set but matches
            // nothing.
            reference = it == byKey.end() ? UnitHandle::None() : UnitHandle::Of(it->second);
        };
        for (Unit* unit : world().units) {
            // All stored reference fields of a unit have to be listed here. One left out would
            // keep its key, and get() would then take that key for a handle.
            for (UnitHandle* reference : {&unit->linkedUnit, &unit->firstCarried, &unit->carrier, &unit->nextOnHex,
                                          &unit->confirmedOrder.missionParameter, &unit->confirmedOrder.targetUnit,
                                          &unit->pendingOrder.missionParameter, &unit->pendingOrder.targetUnit})
                resolve(*reference);
        }
        // Cleared last: while it is set, a write takes the fields for save keys, and after the
        // loop they are handles again.
        world().unitReferencesHoldSaveKeys = false;
    }

    // Enters the region under the same number in both tables. regionCount becomes the highest slot
    // in use, not the number of regions: slots 1 and 3 alone give 3.
    Region* AddRegion(int slot, std::uint32_t type, const char* name) {
        Region* region = NewRecord<Region>();
        region->regionType = type;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        StrSet(region->regionname, name);
        world().regionsByIndex[slot] = region;
        world().regionsBySlot[slot] = region;
        world().simulation.regionCount = std::max(world().simulation.regionCount, slot);
        return region;
    }
    // Appends at the end of the list whatever the id, so the order of the calls decides a unit's
    // position in the image.
    Unit* AddUnit(std::uint32_t id, int classId, int owner) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = id;
        unit->classId = std::uint16_t(classId);
        unit->ownerSlot = std::uint8_t(owner);
        unit->strength = 1.0f;
        world().units.PushBack(unit);
        return unit;
    }
    void AddCommand(std::uint8_t slot, std::uint32_t code, std::uint32_t serial, const char* payload) {
        GameCommand* command = NewRecord<GameCommand>();
        command->kind = kGameCommandKind;
        command->size = kGameCommandSize;
        command->code = code;
        command->executeMinute = 90;
        command->regionSlot = slot;
        // The slot fills the top byte and the serial the lower 24 bits: slot 1 with serial 41
        // gives 0x01000029.
        command->sequence = (std::uint32_t(slot) << 24) | serial;
        // The payload size includes the terminating NUL, so "alpha" takes 6 bytes.
        if (payload) command->SetPayload(payload, std::uint32_t(std::strlen(payload) + 1));
        CommandNode* node = NewRecord<CommandNode>();
        node->command = command;
        world().commandQueue.InsertSortedFromTail(node);
    }
    TradeItem* AddTradeItem(std::uint8_t kind, std::uint8_t product) {
        TradeItem* item = NewRecord<TradeItem>();
        item->kind = kind;
        item->payerSlot = 1;
        item->payeeSlot = 3;
        item->product = product;
        item->amount = 100.0f;
        world().tradeItems.PushBack(item);
        return item;
    }
    void AddScenarioEvent(std::uint32_t id, std::uint32_t due, std::int16_t priority) {
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = id;
        event->dueMinute = due;
        event->priority = priority;
        event->action = 3;
        // Inserted in sorted order, so the order in which a test adds events does not decide their
        // order in the list.
        world().scenarioEvents.InsertSortedFromTail(ScenarioEventNode::MakeFor(event));
    }
    static std::uint32_t MovePathTo(const Unit& unit, int which) {
        const MovePath* path = MovePathOf(unit.paths[which]);
        return path ? path->to : 0;
    }

    // A game with something in every section.
    void Populate() {
        World& w = world();
        Simulation& sim = w.simulation;
        // These counts tell how many entries of each table are stored, so the entries filled below
        // must lie under them: person 2 of 4, class 5 of 8, tech 3 of 6, terrain 1 of 3, theatre 1
        // of 2 and area 2 of 3.
        sim.personCount = 4;
        sim.unitClassCount = 8;
        sim.techCount = 6;
        sim.terrainCount = 3;
        sim.theatreCount = 2;
        sim.theatreAreaCount = 3;
        sim.localSlot = 1;
        w.worldMarket->primerate = 0.05f;
        w.worldMarket->products[3].worldPrice = 12.5f;

        StrSet(w.defaultRegion->regionname, "Concord");
        Region* velmora = AddRegion(1, kRegionHuman, "Velmora");
        StrSet(velmora->prefixname, "the");
        StrSet(velmora->altregionname[0], "Old Velmora");
        velmora->treasury = 1.0e6f;
        velmora->commandSerial = 41;
        // Using slot 3 while slot 2 stays empty leaves a gap below regionCount, which the image
        // has to carry as well.
        Region* drunmark = AddRegion(3, kRegionComputer, "Drunmark");
        drunmark->commandSerial = 500;

        w.hexNamePool = static_cast<char*>(std::calloc(kHexNameOffsetTableBytes, 1));
        // Byte 0 stays NUL and serves as the empty name. "Ridge" and its NUL take bytes 1 to 6,
        // which makes 7 bytes used and, with the empty name, 2 names.
        std::memcpy(w.hexNamePool + 1, "Ridge", 6);
        w.hexNameOffsets[1] = 1;
        sim.hexNameCount = 2;
        sim.hexNameUsed = 7;
        sim.hexNameCapacity = std::int32_t(kHexNameOffsetTableBytes);

        UnitClass& frigate = w.unitClasses[5];
        StrSet(frigate.name, "Frigate");
        frigate.kind = 2;
        UnitOutputTable* output = NewRecord<UnitOutputTable>();
        output->values[2] = 3.5f;
        frigate.outputTable = output;
        StrSet(w.techs[3].name, "Radar");
        w.techs[3].cost = 9.0f;
        // Entry 3 gets nothing but its number, so a test can tell that an otherwise blank entry
        // was stored as well.
        for (int i = 0; i < sim.personCount; ++i) w.persons[i].personId = i;
        StrSet(w.persons[2].firstName, "Ada");
        StrSet(w.persons[2].lastName, "Koren");
        StrSet(w.terrainTypes[1].name, "Forest");
        NewsTemplate* newsTemplate = NewRecord<NewsTemplate>();
        newsTemplate->id = 7;
        newsTemplate->priority = 3;
        StrSet(newsTemplate->title, "Title");
        // A template sits in the table at the index equal to its id.
        w.newsTemplates[7] = newsTemplate;
        w.treatyTypes[4].weight = 2.0f;
        StrSet(w.treatyTypes[4].name, "Pact");
        w.trainingProgrammes[2].days = 10.0f;
        w.spottingRecords[5].range = 3.0f;
        StrSet(w.theatres[1].name, "North");
        StrSet(w.theatres[1].secondName, "N");
        w.theatres[1].cityClassBase = 4;
        StrSet(w.theatreAreas[2].name, "Coast");
        StrSet(TheInterface().unitGroups[3].name, "Vanguard");
        TheInterface().unitGroups[3].memberCount = 2;

        // The order of the unit additions is relied on: carrier, cargo, lancer and anchor become
        // records 0 to 3 of block 2, and tests compute offsets from those positions.
        Unit* carrier = AddUnit(kCarrierId, 5, 1);
        Unit* cargo = AddUnit(kCargoId, 5, 1);
        // Carrier and cargo refer to each other, so whichever is read first names a unit that has
        // not been read yet.
        cargo->carrier = UnitHandle::Of(carrier);
        carrier->firstCarried = UnitHandle::Of(cargo);
        Unit* lancer = AddUnit(kLancerId, 5, 3);
        StrSet(lancer->name, "Lancer");
        lancer->confirmedOrder.targetUnit = UnitHandle::Of(carrier);
        lancer->pendingOrder.missionParameter = UnitHandle::Of(cargo);
        // One flag that the image must drop and one that it must keep, so the test can tell
        // clearing a single bit from clearing the whole word.
        lancer->unitFlags3 = kUnitCombatContextValid | kUnitSelected;
        lancer->paths[0] = NewMovePath();
        MovePathOf(lancer->paths[0])->to = 0x00050006;
        MovePathOf(lancer->paths[0])->pathFlags = MovePath::kValid;
        lancer->paths[1] = NewMovePath();  // ended: not kept
        MovePathOf(lancer->paths[1])->pathFlags = MovePath::kValid | MovePath::kNoMoveLeft;
        // Its id is lower than that of the lancer listed before it, which puts the list out of id
        // order.
        Unit* anchor = AddUnit(0x01800003, 0, 1);
        anchor->unitFlags2 = kUnitAnchor;
        // The interface lists hold plain handle values, not pointers or ids.
        TheInterface().unitLists[12].push_back(UnitHandle::Of(lancer).value());

        AddTradeItem(TradeItem::kContract, 4);
        AddTradeItem(TradeItem::kDead, 0)->itemFlags = TradeItem::deadFlag;

        // Both serials equal the commandSerial of their region, so reading these commands back
        // leaves the regions' serials as they were.
        AddCommand(1, 0x13, 41, "alpha");
        AddCommand(3, 0x80, 500, nullptr);

        NewsItem* news = NewRecord<NewsItem>();
        news->templateId = 7;
        news->recipient = 1;
        StrSet(news->title, "War");
        StrSet(news->bodyText, "Body");
        w.regionNews[1].PushBack(news);
        NewsItem* removed = NewRecord<NewsItem>();
        removed->newsFlags = NewsItem::removedFlag;
        w.regionNews[1].PushBack(removed);

        ResearchProject* project = NewRecord<ResearchProject>();
        project->item = 3;
        project->kind = ResearchProject::kTech;
        project->id = 0x01000005;
        project->remaining = 12.0f;
        w.researchLists[1].PushBack(project);

        Hotspot* hotspot = NewRecord<Hotspot>();
        hotspot->ownerSlot = 1;
        hotspot->hex = HexCoord(4, 5);
        w.hotspotLists[1].PushBack(hotspot);
        Hotspot* orphan = NewRecord<Hotspot>();
        orphan->ownerSlot = 2;  // no region in slot 2: not written
        // It is put into list 1, whose slot does have a region, so its own ownerSlot has to be
        // what keeps it out of the image.
        w.hotspotLists[1].PushBack(orphan);

        // Added with the later event first, so that finding event 10 at the head shows the list is
        // sorted by due minute.
        AddScenarioEvent(20, 300, 0);
        AddScenarioEvent(10, 100, 0);
    }

    // Returns null when no unit has the id, which tests use to show that a unit was left out.
    Unit* UnitById(std::uint32_t id) {
        for (Unit* unit : world().units)
            if (unit->unitId == id) return unit;
        return nullptr;
    }

    // The World as Reset leaves it: nothing of a game, the header's image fields cleared.
    void ExpectResetWorld() {
        World& w = world();
        EXPECT_EQ(w.simulation.regionCount, 0);
        EXPECT_EQ(w.simulation.version, kImageVersion);
        EXPECT_EQ(w.simulation.unitCount, 0);
        EXPECT_EQ(w.units.Count(), 0);
        EXPECT_EQ(w.tradeItems.Count(), 0);
        EXPECT_EQ(w.commandQueue.Count(), 0);
        EXPECT_EQ(w.regionsBySlot[1], nullptr);
        // A fatal failure leaves just this helper; the calling test goes on with its next
        // statement.
        ASSERT_NE(w.defaultRegion, nullptr);
        EXPECT_EQ(w.defaultRegion->regionType, kRegionWorldOrganisation);
        EXPECT_EQ(w.hexNamePool, nullptr);
        EXPECT_EQ(w.newsTemplates[7], nullptr);
    }

    NetStage stage_;
    test::TempFolder folder_;

private:
    // Holds the local time at day number 2451544, 1 January 2000, so that a time of writing stored
    // in the image cannot make two writes of the same game differ.
    ScopedLocalTimeOverride clock_{GameDate(2451544)};
    std::size_t heapAtStart_ = 0;
    std::size_t handlesAtStart_ = 0;
    std::unique_ptr<World> world_;
};

// ---- Round trip ----

TEST_F(GameImageTest, AWrittenImageReadsBackToTheSameGameAndTheSameBytes) {
    Populate();
    const Image first = Write();
    ASSERT_EQ(Read(first), kResultOk);
    ResolveSaveKeys();

    World& w = world();
    ASSERT_EQ(w.simulation.regionCount, 3);
    // The slot without a region was stored zero-filled and comes back as an empty region.
    ASSERT_NE(w.regionsBySlot[2], nullptr);
    EXPECT_EQ(w.regionsBySlot[2]->regionType, kRegionEmpty);
    EXPECT_EQ(w.regionsByIndex[2], w.regionsBySlot[2]);
    EXPECT_EQ(w.regionsBySlot[2]->regionname, nullptr);
    ASSERT_NE(w.regionsBySlot[1], nullptr);
    EXPECT_EQ(w.regionsByIndex[1], w.regionsBySlot[1]);
    EXPECT_STREQ(StrGet(w.regionsBySlot[1]->regionname), "Velmora");
    EXPECT_STREQ(StrGet(w.regionsBySlot[1]->prefixname), "the");
    EXPECT_STREQ(StrGet(w.regionsBySlot[1]->altregionname[0]), "Old Velmora");
    EXPECT_EQ(w.regionsBySlot[1]->treasury, 1.0e6f);
    EXPECT_EQ(w.defaultRegion, w.regionsBySlot[0]);
    EXPECT_STREQ(StrGet(w.defaultRegion->regionname), "Concord");
    // The local region is found again through the stored localSlot, which Populate set to 1.
    EXPECT_EQ(w.localRegion, w.regionsBySlot[1]);
    EXPECT_EQ(w.worldMarket->products[3].worldPrice, 12.5f);

    // Units: links by save key, paths without steps, the combat context's bit gone. The anchor was
    // listed after a larger id, so the list read back is not taken to run in id order.
    ASSERT_EQ(w.units.Count(), 4);
    EXPECT_FALSE(w.unitsInIdOrder);
    Unit* carrier = UnitById(kCarrierId);
    Unit* cargo = UnitById(kCargoId);
    Unit* lancer = UnitById(kLancerId);
    // Fatal, because the lines below dereference all three.
    ASSERT_TRUE(carrier && cargo && lancer);
    EXPECT_EQ(cargo->carrier.get(), carrier);
    EXPECT_EQ(carrier->firstCarried.get(), cargo);
    EXPECT_EQ(lancer->confirmedOrder.targetUnit.get(), carrier);
    EXPECT_EQ(lancer->pendingOrder.missionParameter.get(), cargo);
    EXPECT_STREQ(StrGet(lancer->name), "Lancer");
    EXPECT_EQ(MovePathTo(*lancer, 0), 0x00050006u);
    EXPECT_EQ(MovePathOf(lancer->paths[0])->steps, 0u);
    EXPECT_EQ(lancer->paths[1], 0u);
    EXPECT_EQ(lancer->unitFlags3, kUnitSelected);
    ASSERT_EQ(TheInterface().unitLists[12].size(), 1u);
    // Block 2 stores unit ids in these lists, and the read itself turns them into handle values of
    // the new units; ResolveSaveKeys does not touch them.
    EXPECT_EQ(UnitHandle::FromValue(TheInterface().unitLists[12][0]).get(), lancer);

    // Kind 255 and removed news are never written; the dead trade item is not recycled (compact 0).
    EXPECT_EQ(w.tradeItems.Count(), 1);
    EXPECT_EQ(w.regionNews[1].Count(), 1);
    EXPECT_STREQ(StrGet(w.regionNews[1].Head()->title), "War");
    EXPECT_EQ(w.researchLists[1].Count(), 1);
    EXPECT_EQ(w.researchLists[1].Head()->remaining, 12.0f);
    EXPECT_EQ(w.hotspotLists[1].Count(), 1);

    ASSERT_EQ(w.commandQueue.Count(), 2);
    EXPECT_STREQ(w.commandQueue.Head()->command->PayloadText(), "alpha");

    ASSERT_EQ(w.scenarioEvents.Count(), 2);
    EXPECT_EQ(w.scenarioEvents.Head()->event->eventId, 10u);

    EXPECT_STREQ(StrGet(w.persons[2].firstName), "Ada");
    EXPECT_EQ(w.persons[3].personId, 3);
    EXPECT_STREQ(StrGet(w.unitClasses[5].name), "Frigate");
    ASSERT_TRUE(w.unitClasses[5].outputTable);
    EXPECT_EQ(w.unitClasses[5].outputTable->values[2], 3.5f);
    EXPECT_EQ(w.techs[3].name, nullptr);  // the data files give the texts again
    EXPECT_EQ(w.techs[3].cost, 9.0f);
    EXPECT_STREQ(StrGet(w.terrainTypes[1].name), "Forest");
    ASSERT_NE(w.newsTemplates[7], nullptr);
    EXPECT_EQ(w.newsTemplates[7]->priority, 3);
    EXPECT_EQ(w.newsTemplates[7]->title, nullptr);
    EXPECT_EQ(w.treatyTypes[4].weight, 2.0f);
    EXPECT_EQ(w.treatyTypes[4].name, nullptr);
    EXPECT_STREQ(StrGet(w.theatres[1].secondName), "N");
    EXPECT_STREQ(StrGet(w.theatreAreas[2].name), "Coast");
    EXPECT_STREQ(StrGet(TheInterface().unitGroups[3].name), "Vanguard");
    EXPECT_EQ(w.simulation.hexNameCount, 2);
    EXPECT_STREQ(w.hexNamePool + w.hexNameOffsets[1], "Ridge");

    // Writing the loaded game again and comparing all bytes also covers the stored fields that are
    // not checked one by one above. The empty region in slot 2 has to come out zero-filled again
    // for this to hold.
    EXPECT_EQ(Write(), first);
}

// A save made between reading an image and finishing the load keeps every unit reference.
TEST_F(GameImageTest, AnImageWrittenBeforeTheLoadIsFinishedKeepsItsUnitReferences) {
    Populate();
    const Image first = Write();
    ASSERT_EQ(Read(first), kResultOk);
    // Confirms that the references are still save keys. ResolveSaveKeys is left out here on
    // purpose, so the second write has to pass the keys through instead of treating them as
    // handles.
    ASSERT_TRUE(world().unitReferencesHoldSaveKeys);
    EXPECT_EQ(Write(), first);
}

TEST_F(GameImageTest, TheHeaderCarriesTheLayoutAndTheCountsWritten) {
    Populate();
    const Image image = Write();
    const Simulation header = HeaderOf(image);
    EXPECT_EQ(header.version, kImageVersion);
    EXPECT_EQ(header.imageDataOffset, kImageDataOffset);
    // The last block ends exactly at the end of the file, with no bytes behind it.
    EXPECT_EQ(LocateImageBlocks(header).End(), image.size());
    // The gap between the header and the first block must be zero, or leftover memory would make
    // equal games give different images.
    for (std::size_t i = kImageHeaderBytes; i < kImageDataOffset; ++i) ASSERT_EQ(image[i], 0) << i;
    EXPECT_EQ(header.unitCount, 4);
    // Two trade items are in the list and two hotspots were added; the header counts what was
    // written, so the dead item and the hotspot of slot 2 are missing from it.
    EXPECT_EQ(header.tradeItemCount, 1);
    EXPECT_EQ(header.commandCount, 2);
    EXPECT_EQ(header.hotspotCount, 1);
    EXPECT_EQ(header.newsTemplateCount, 1);
    EXPECT_EQ(header.unitGroupCount, 256);
    EXPECT_EQ(header.scenarioEventCount, 2);
    // The pool is padded to a multiple of 256 bytes.
    EXPECT_EQ(header.poolRawSize % 256, 0u);
    EXPECT_EQ(header.loadFlags & (kImageWrittenInNetworkGame | kImageHasVisibilityMap), 0u);

    // No address of this process reaches the image: the stored units' links are 0, their
    // references save keys.
    const UnpackedImage parts = Unpack(image);
    for (int i = 0; i < header.unitCount; ++i) {
        std::uint32_t links[2];
        std::memcpy(links, parts.raw[1].data() + i * kUnitStored, sizeof links);
        EXPECT_EQ(links[0], 0u);
        EXPECT_EQ(links[1], 0u);
    }
    std::uint32_t cargoCarrier;
    // The cargo is record 1, so its fields start 448 bytes into the block.
    std::memcpy(&cargoCarrier, parts.raw[1].data() + kUnitStored + offsetof(Unit, carrier), sizeof cargoCarrier);
    EXPECT_EQ(cargoCarrier, 1u);  // the carrier is the first unit written
}

// Block 2 section by section at the image's own record sizes: units, trade items, news items,
// research projects and hotspots are whole records whose first four bytes are zero, so each field
// lies at its record offset.
TEST_F(GameImageTest, Block2HoldsWholeRecordsAtTheImageRecordSizes) {
    Populate();
    const UnpackedImage parts = Unpack(Write());
    const Simulation& h = parts.header;
    const std::vector<std::uint8_t>& b2 = parts.raw[1];
    // Copies four bytes from any offset, aligned or not, and makes no range check.
    auto word = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, b2.data() + at, sizeof value);
        return value;
    };

    // Runs through the block one section at a time. Each section has to be added in full before
    // the next is read, because a wrong length shifts all later offsets and shows at the latest in
    // the comparison with the block's size.
    std::size_t at = 0;
    ASSERT_EQ(h.unitCount, 4);
    for (int i = 0; i < h.unitCount; ++i) EXPECT_EQ(word(at + i * kUnitStored), 0u) << "unit " << i;
    EXPECT_EQ(word(at + offsetof(Unit, unitId)), kCarrierId);
    EXPECT_EQ(word(at + 2 * kUnitStored + offsetof(Unit, unitId)), kLancerId);
    at += h.unitCount * kUnitStored;

    ASSERT_EQ(h.tradeItemCount, 1);
    EXPECT_EQ(word(at), 0u);
    EXPECT_EQ(b2[at + offsetof(TradeItem, product)], 4);
    at += kTradeStored;
    ASSERT_EQ(h.commandCount, 2);
    EXPECT_EQ(word(at + offsetof(GameCommand, code)), 0x13u);
    at += 2 * 64;

    EXPECT_EQ(word(at + 4 * 1), 1u);  // slot 1's news count
    at += kCountTable;
    EXPECT_EQ(word(at), 0u);
    EXPECT_EQ(word(at + offsetof(NewsItem, templateId)), 7u);
    at += kNewsStored;
    EXPECT_EQ(word(at + 4 * 1), 1u);  // slot 1's research count
    at += kCountTable;
    EXPECT_EQ(word(at), 0u);
    EXPECT_EQ(word(at + offsetof(ResearchProject, item)), 3u);
    EXPECT_EQ(word(at + offsetof(ResearchProject, id)), 0x01000005u);
    at += kResearchStored;

    EXPECT_EQ(word(at + 4 * 12), 1u);  // unit list 12 holds the lancer
    // The 2560 counts come first and the ids of all lists follow them; with one unit listed, a
    // single id is stored.
    at += 2560 * 4;
    EXPECT_EQ(word(at), kLancerId);
    at += 4;

    // Tables stored up to their counts: 4 * 196 + 8 * 256 + 6 * 88 + 3 * 768 = 5664 bytes with the
    // counts Populate sets.
    at += h.personCount * 196 + h.unitClassCount * 256 + h.techCount * 88 + h.terrainCount * 768;
    ASSERT_EQ(h.newsTemplateCount, 1);
    EXPECT_EQ(b2[at], 7);  // the template's id
    // The one template is followed by five tables stored at full length whatever the game holds,
    // 12656 bytes in all.
    at += 156 + 128 * 16 + 128 * 20 + 128 * 16 + 30 * 40 + 600 * 8;

    ASSERT_EQ(h.hotspotCount, 1);
    EXPECT_EQ(word(at), 0u);
    EXPECT_EQ(b2[at + offsetof(Hotspot, ownerSlot)], 1);
    at += kHotspotStored;
    // The 256 unit groups are always stored whole, while the three sections after them follow
    // their counts: 8192 + 176 + 704 + 1092 = 10164 bytes.
    at += 256 * 32 + h.scenarioEventCount * 88 + h.theatreCount * 352 + h.theatreAreaCount * 364;
    EXPECT_EQ(at, b2.size());
}

TEST_F(GameImageTest, AnEmptyGameHasAPoolOf256BytesAndNoHexNames) {
    const Image image = Write();
    const Simulation header = HeaderOf(image);
    // Even with nothing to store the pool takes one full step of 256 bytes; a pool size of 0 is
    // among the headers the reader refuses.
    EXPECT_EQ(header.poolRawSize, 256u);
    EXPECT_EQ(header.hexNameCount, 0);

    ASSERT_EQ(Read(image), kResultOk);
    // The image holds no names, but the loaded game starts with one: the empty name, a single NUL
    // at byte 0 of a newly made pool.
    EXPECT_EQ(world().simulation.hexNameCount, 1);
    EXPECT_EQ(world().simulation.hexNameUsed, 1);
    EXPECT_EQ(world().simulation.hexNameCapacity, 262144);
    ASSERT_NE(world().hexNamePool, nullptr);
    EXPECT_EQ(world().hexNamePool[0], 0);
}

TEST_F(GameImageTest, ARegionsOnlyReadStopsAfterTheRegions) {
    Populate();
    const Image image = Write();
    ASSERT_EQ(Read(image, 1), kResultOk);
    EXPECT_STREQ(StrGet(world().regionsBySlot[3]->regionname), "Drunmark");
    EXPECT_EQ(world().units.Count(), 0);
    EXPECT_EQ(world().commandQueue.Count(), 0);
}

TEST_F(GameImageTest, WritingToAFileThatIsNotOpenFailsAndChangesNothing) {
    Populate();
    // Gives the compacting write something to unlink. That all 4 units are still listed afterwards
    // shows that the file is checked before the game is changed.
    world().units.Head()->unitFlags |= kUnitDestroyed;
    TextWriter closed;
    EXPECT_EQ(world().WriteGameFile(&closed, 1), kResultFail);
    EXPECT_EQ(world().WriteGameFile(nullptr, 1), kResultFail);
    EXPECT_EQ(world().units.Count(), 4);
}

// ---- Compaction ----

class GameImageCompactionTest : public GameImageTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because Populate needs the current World it creates.
        GameImageTest::SetUp();
        Populate();
        stock_ = AddUnit(0x01800010, 5, 1);
        // The missile flag, the inactive order and a strength of 0 make this unit an empty missile
        // stock. AddUnit gives a strength of 1, so it has to be lowered here.
        stock_->unitFlags = kUnitMissile;
        stock_->confirmedOrder.orderState = kOrderStateInactive;
        stock_->strength = 0.0f;
        StrSet(stock_->name, "Spent");
        wreck_ = AddUnit(0x01800011, 5, 1);
        wreck_->unitFlags = kUnitDestroyed;
        // A live unit that refers to the wreck in three places, to show which references a save
        // clears and which it keeps.
        rider_ = AddUnit(0x01800012, 5, 1);
        rider_->carrier = UnitHandle::Of(wreck_);
        rider_->confirmedOrder.targetUnit = UnitHandle::Of(wreck_);
        rider_->pendingOrder.targetUnit = UnitHandle::Of(wreck_);
        // Populate adds the dead item last, so it is the tail at this point.
        deadItem_ = world().tradeItems.Tail();
    }
    // These point at records belonging to the World. A Read replaces the game, so after it tests
    // look units up by id instead of using these pointers.
    Unit* stock_ = nullptr;
    Unit* wreck_ = nullptr;
    Unit* rider_ = nullptr;
    TradeItem* deadItem_ = nullptr;
};

TEST_F(GameImageCompactionTest, WithoutCompactionDestroyedUnitsStayAndOnlyLiveOnesAreWritten) {
    const Image image = Write(0);
    // Populate's 4 units and the 3 added here; a plain save takes none of them out of the running
    // game.
    EXPECT_EQ(world().units.Count(), 7);
    EXPECT_EQ(world().tradeItems.Count(), 2);
    EXPECT_EQ(HeaderOf(image).unitCount, 6);  // all but the wreck; the empty stock stays a unit

    ASSERT_EQ(Read(image), kResultOk);
    Unit* rider = UnitById(0x01800012);
    ASSERT_NE(rider, nullptr);
    // A reference to a unit the image does not hold names no unit, but is still set.
    EXPECT_EQ(rider->carrier.value(), kUnheldUnitKey);
    ResolveSaveKeys();
    EXPECT_TRUE(rider->carrier.IsNone());
}

TEST_F(GameImageCompactionTest, CompactionPurgesEmptyMissileStocksAndRecyclesTheDead) {
    const Image image = Write(1);
    World& w = world();
    // Of 7 units the stock and the wreck are gone. They go different ways: the stock's record onto
    // the free list, the wreck onto the retired list.
    EXPECT_EQ(w.units.Count(), 5);
    ASSERT_EQ(w.unitFreeList.Count(), 1);
    EXPECT_EQ(RecordAddress(w.unitFreeList.At(0)), stock_);
    EXPECT_TRUE(stock_->unitFlags & kUnitDestroyed);
    // The purge mark is removed from the record on the free list, while the destroyed flag stays
    // set.
    EXPECT_FALSE(stock_->unitFlags2 & kUnitPurged);
    EXPECT_EQ(stock_->name, nullptr);
    ASSERT_EQ(w.retiredUnits.Count(), 1);
    EXPECT_EQ(RecordAddress(w.retiredUnits.At(0)), wreck_);
    EXPECT_TRUE(rider_->carrier.IsNone());
    EXPECT_TRUE(rider_->confirmedOrder.targetUnit.IsNone());
    EXPECT_TRUE(rider_->pendingOrder.targetUnit.IsNone());
    EXPECT_EQ(w.tradeItems.Count(), 1);
    ASSERT_EQ(w.tradeItemFreeList.Count(), 1);
    EXPECT_EQ(RecordAddress(w.tradeItemFreeList.At(0)), deadItem_);
    // The mark is cleared on recycling, so the record does not count as dead when it is used
    // again.
    EXPECT_FALSE(deadItem_->itemFlags & TradeItem::deadFlag);
    EXPECT_EQ(HeaderOf(image).unitCount, 5);

    ASSERT_EQ(Read(image), kResultOk);
    EXPECT_EQ(UnitById(0x01800010), nullptr);
    ASSERT_NE(UnitById(0x01800012), nullptr);
    EXPECT_TRUE(UnitById(0x01800012)->carrier.IsNone());
}

// A compacting save clears in the running game every reference that a load of that save would
// lose: also one to an empty missile stock later in the list, and a pending word on its own.
TEST_F(GameImageCompactionTest, ACompactingSaveLeavesTheRunningGameWithTheReferencesALoadGets) {
    Unit* carrier = UnitById(kCarrierId);  // first in the list, before the stock
    // The carrier stands before the stock in the list, so a single pass that purges and clears as
    // it goes would pass this reference while the stock still looks alive.
    carrier->pendingOrder.targetUnit = UnitHandle::Of(stock_);
    // The target word next to it names another unit, so each word of the pending order has to be
    // checked for itself.
    carrier->pendingOrder.missionParameter = UnitHandle::Of(wreck_);
    const Image image = Write(1);
    EXPECT_TRUE(carrier->pendingOrder.targetUnit.IsNone());
    EXPECT_TRUE(carrier->pendingOrder.missionParameter.IsNone());

    ASSERT_EQ(Read(image), kResultOk);
    ResolveSaveKeys();
    Unit* loaded = UnitById(kCarrierId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->pendingOrder.targetUnit.IsNone());
    EXPECT_TRUE(loaded->pendingOrder.missionParameter.IsNone());
}

TEST_F(GameImageCompactionTest, InANetworkGameCompactionOnlyUnlinksTheDead) {
    stage_.multiplayerGame = 1;
    const Image image = Write(1);
    World& w = world();
    // Just the wreck leaves the list. The empty stock stays a live unit and is written.
    EXPECT_EQ(w.units.Count(), 6);
    EXPECT_FALSE(stock_->unitFlags & kUnitDestroyed);
    EXPECT_EQ(w.unitFreeList.Count(), 0);
    EXPECT_EQ(w.retiredUnits.Count(), 1);
    // The reference still finds the wreck, because a retired unit keeps its record and its handle.
    EXPECT_EQ(rider_->carrier.get(), wreck_);
    EXPECT_EQ(w.tradeItems.Count(), 2);
    EXPECT_EQ(w.tradeItemFreeList.Count(), 0);
    EXPECT_EQ(HeaderOf(image).loadFlags & kImageWrittenInNetworkGame, kImageWrittenInNetworkGame);
    EXPECT_EQ(HeaderOf(image).unitCount, 6);
}

// ---- Reading ----

TEST_F(GameImageTest, ReadingInANetworkGameQueuesNoCommands) {
    Populate();
    const Image image = Write();
    // Set after the write, so the image comes from an ordinary game and holds both commands; the
    // state at reading time alone decides that they are not queued.
    stage_.multiplayerGame = 1;
    ASSERT_EQ(Read(image), kResultOk);
    EXPECT_EQ(world().commandQueue.Count(), 0);
    EXPECT_EQ(world().units.Count(), 4);
}

TEST_F(GameImageTest, VersionsFrom200To400AreReadAlike) {
    Populate();
    const Image written = Write();
    // Tests both sides of each limit: 199 and 401 are refused, 200 and 400 accepted. The rest of
    // the image is the same for all four.
    for (std::uint32_t version : {199u, 200u, 400u, 401u}) {
        Image image = written;
        PatchHeader(image, [version](Simulation& h) { h.version = version; });
        const bool accepted = version >= 200 && version <= 400;
        EXPECT_EQ(Read(image), accepted ? kResultOk : kResultFail) << version;
        if (accepted) {
            EXPECT_EQ(world().units.Count(), 4) << version;
            EXPECT_STREQ(StrGet(world().regionsBySlot[1]->regionname), "Velmora");
        } else {
            ExpectResetWorld();
        }
    }
}

TEST_F(GameImageTest, CommandsReadBackRaiseTheirRegionsSerialsAndOnesOfEmptySlotsAreDropped) {
    Populate();
    // Lowered below the queued command's serial of 500, so the read has to raise it to 500;
    // otherwise new commands could repeat serials already in the queue.
    world().regionsBySlot[3]->commandSerial = 10;
    // Slot 2 comes back as an empty region rather than none, and the command is dropped all the
    // same.
    AddCommand(2, 0x13, 7, "lost");
    const Image image = Write();
    ASSERT_EQ(Read(image), kResultOk);
    EXPECT_EQ(world().commandQueue.Count(), 2);
    for (const CommandNode* node : world().commandQueue) EXPECT_NE(node->command->regionSlot, 2);
    EXPECT_EQ(world().regionsBySlot[3]->commandSerial, 500u);
    EXPECT_EQ(world().regionsBySlot[1]->commandSerial, 41u);
}

// Records whose index lies outside the table it names are refused one by one; offsets outside
// the pool name nothing.
TEST_F(GameImageTest, RecordsThatIndexPastTheirTablesAreDroppedAndBadPoolOffsetsNameNothing) {
    Populate();
    UnpackedImage parts = Unpack(Write());
    const Simulation& h = parts.header;
    std::vector<std::uint8_t>& sections = parts.raw[1];
    // The offsets follow the order of the sections in block 2, each starting where the one before
    // it ends.
    const std::size_t tradeAt = std::size_t(h.unitCount) * kUnitStored;
    sections[tradeAt + offsetof(TradeItem, product)] = 11;
    const std::size_t commandsAt = tradeAt + std::size_t(h.tradeItemCount) * kTradeStored;
    // The first queued command is slot 1's: its payload runs past the pool.
    PutWord(sections, commandsAt + offsetof(GameCommand, payloadSize), h.poolRawSize);
    const std::size_t newsAt = commandsAt + std::size_t(h.commandCount) * sizeof(GameCommand);
    PutWord(sections, newsAt + kCountTable + offsetof(NewsItem, templateId), 4000);
    const std::size_t researchAt = newsAt + kCountTable + kNewsStored;
    // Six techs have the indexes 0 to 5, so an index equal to the count is the first one outside.
    PutWord(sections, researchAt + kCountTable + offsetof(ResearchProject, item), std::uint32_t(h.techCount));
    // Block 1 holds the market and then the regions by slot, so slot 1 is the second Region.
    const std::size_t velmoraName = sizeof(WorldMarket) + sizeof(Region) + offsetof(Region, regionname);
    // Stored strings are offsets into the pool; this one points 10 bytes past its end.
    PutWord(parts.raw[0], velmoraName, h.poolRawSize + 10);
    // This offset lies inside the pool with 8 bytes left, so checking the start alone would let a
    // path record run over the end. Record 2 is the lancer.
    PutWord(sections, 2 * kUnitStored + offsetof(Unit, paths), h.poolRawSize - 8);

    // The image as a whole is still accepted: these faults cost single records or fields.
    ASSERT_EQ(Read(Pack(parts)), kResultOk);
    World& w = world();
    EXPECT_EQ(w.tradeItems.Count(), 0);
    EXPECT_EQ(w.regionNews[1].Count(), 0);
    EXPECT_EQ(w.researchLists[1].Count(), 0);
    // Both commands stay in the queue. A payload outside the pool costs the command its payload,
    // not its place.
    ASSERT_EQ(w.commandQueue.Count(), 2);
    EXPECT_EQ(w.commandQueue.Head()->command->payload, nullptr);
    EXPECT_EQ(w.commandQueue.Head()->command->payloadSize, 0u);
    EXPECT_EQ(w.regionsBySlot[1]->regionname, nullptr);
    EXPECT_EQ(UnitById(kLancerId)->paths[0], 0u);
}

TEST_F(GameImageTest, HexNamesMustLieWithinTheBytesUsed) {
    Populate();
    // Restores the name, applies one fault, and fills the World again at the end, because the
    // refused read has reset it and the next call needs a game to damage.
    const auto rejects = [this](const std::function<void(World&)>& damage) {
        world().hexNameOffsets[1] = 1;
        world().hexNamePool[6] = 0;
        damage(world());
        const Image image = Write();
        EXPECT_EQ(Read(image), kResultFail);
        ExpectResetWorld();
        Populate();
    };
    // 7 equals hexNameUsed, so this is the first offset outside.
    rejects([](World& w) { w.hexNameOffsets[1] = 7; });    // starts past the bytes used
    // Byte 6 is the NUL that ends "Ridge", the last of the 7 bytes used.
    rejects([](World& w) { w.hexNamePool[6] = 'x'; });     // no NUL before the end of the bytes used
}

// Hostile headers and blocks: each is rejected and leaves the World as Reset leaves it.
TEST_F(GameImageTest, DamagedImagesAreRejectedAndLeaveTheWorldReset) {
    Populate();
    const Image good = Write();
    const std::size_t size = good.size();
    struct Case {
        const char* what;
        std::function<void(Image&)> damage;
    };
    // Turns a change of the header into a change of the image. The change is captured by value
    // because the returned function outlives this call.
    const auto header = [](std::function<void(Simulation&)> change) {
        return [change](Image& image) { PatchHeader(image, change); };
    };
    const Case cases[] = {
        {"shorter than a header", [](Image& image) { image.resize(1000); }},
        {"truncated", [](Image& image) { image.erase(image.end() - 10, image.end()); }},
        {"block past the end", header([](Simulation& h) { h.imageBlockSizes[1] = 0xFFFFFFF0u; })},
        {"data offset past the end", header([](Simulation& h) { h.imageDataOffset = 0xFFFFFFFFu; })},
        {"data offset inside the header", header([](Simulation& h) { h.imageDataOffset = 100; })},
        {"negative unit count", header([](Simulation& h) { h.unitCount = -1; })},
        {"unit count over its bound", header([](Simulation& h) { h.unitCount = 99999999; })},
        {"units past their block", header([](Simulation& h) { h.unitCount = 500000; })},
        {"region count 256", header([](Simulation& h) { h.regionCount = 256; })},
        {"negative region count", header([](Simulation& h) { h.regionCount = -1; })},
        {"region count beyond block 1", header([](Simulation& h) { h.regionCount = 5; })},
        {"person count over the table", header([](Simulation& h) { h.personCount = 2401; })},
        {"class count over the table", header([](Simulation& h) { h.unitClassCount = 22001; })},
        {"theatre count over the table", header([](Simulation& h) { h.theatreCount = 33; })},
        {"unit group count over 256", header([](Simulation& h) { h.unitGroupCount = 257; })},
        {"negative news templates", header([](Simulation& h) { h.newsTemplateCount = -4; })},
        {"hex names over capacity", header([](Simulation& h) { h.hexNameUsed = h.hexNameCapacity + 1; })},
        {"hex name capacity 0", header([](Simulation& h) { h.hexNameCapacity = 0; })},
        {"hex name count negative", header([](Simulation& h) { h.hexNameCount = -5; })},
        {"hex name count over 65536", header([](Simulation& h) { h.hexNameCount = 70000; })},
        {"pool size 0", header([](Simulation& h) { h.poolRawSize = 0; })},
        {"pool larger than its block can give", header([](Simulation& h) { h.poolRawSize = 1u << 29; })},
        {"pool larger than it unpacks to", header([](Simulation& h) { h.poolRawSize += 256; })},
        {"negative visibility map", header([](Simulation& h) {
             // The written image has this flag clear, so the case sets it along with the size to
             // make the reader look at the map.
             h.loadFlags |= kImageHasVisibilityMap;
             h.visibilityMapSize = -1;
         })},
        {"visibility map past its block", header([](Simulation& h) {
             h.loadFlags |= kImageHasVisibilityMap;
             h.visibilityMapSize = 8000000;
         })},
        {"version 0", header([](Simulation& h) { h.version = 0; })},
        {"version far ahead", header([](Simulation& h) { h.version = 0xFFFFFFFFu; })},
        {"garbled block 1", [](Image& image) {
             const ImageBlocks blocks = LocateImageBlocks(HeaderOf(image));
             // The header and the layout stay valid, so this fault does not show before the block
             // is unpacked.
             std::memset(image.data() + blocks.offset[0], 0xFF, blocks.size[0]);
         }},
        {"block 1 short of its regions", [](Image& image) {
             UnpackedImage parts = Unpack(image);
             // The last region loses 100 bytes while regionCount still claims it whole.
             parts.raw[0].resize(parts.raw[0].size() - 100);
             image = Pack(parts);
         }},
        {"block 2 cut short", [](Image& image) {
             UnpackedImage parts = Unpack(image);
             // Halving the block leaves the counts in the header unchanged, so some section has to
             // run out of bytes.
             parts.raw[1].resize(parts.raw[1].size() / 2);
             image = Pack(parts);
         }},
        {"hex name block short of the bytes used", [](Image& image) {
             UnpackedImage parts = Unpack(image);
             // The header still states 7 bytes used, but the block unpacks to 6.
             parts.raw[3].resize(parts.raw[3].size() - 1);
             image = Pack(parts);
         }},
        {"news count past the block", [](Image& image) {
             UnpackedImage parts = Unpack(image);
             const Simulation& h = parts.header;
             const std::size_t newsAt = std::size_t(h.unitCount) * kUnitStored + std::size_t(h.tradeItemCount) * kTradeStored +
                                        std::size_t(h.commandCount) * sizeof(GameCommand);
             // Slot 9 claims 0xFFFFFFFF news items. Multiplied by the record size in 32 bits this
             // would wrap to a smaller number, so the reader's limit has to hold without that
             // wrap.
             PutWord(parts.raw[1], newsAt + 4 * 9, 0xFFFFFFFFu);
             image = Pack(parts);
         }},
        {"news template id 4000", [](Image& image) {
             UnpackedImage parts = Unpack(image);
             std::vector<std::uint8_t>& sections = parts.raw[1];
             // The template is the one record of its section; the fixed tables and the rest follow.
             const std::size_t templateAt = sections.size() - std::size_t(parts.header.theatreAreaCount) * sizeof(TheatreArea) -
                                            std::size_t(parts.header.theatreCount) * sizeof(Theatre) -
                                            std::size_t(parts.header.scenarioEventCount) * sizeof(ScenarioEvent) -
                                            256 * sizeof(UnitGroup) - std::size_t(parts.header.hotspotCount) * kHotspotStored -
                                            600 * 8 - 30 * 40 - 128 * 16 - 128 * 20 - 128 * 16 - sizeof(NewsTemplate);
             // A news item naming template 4000 is merely dropped, but a template with that id
             // would be stored outside the table, so the whole image is refused.
             const std::uint16_t id = 4000;
             // Confirms the offset computed from the block's end by finding Populate's template id
             // there.
             ASSERT_EQ(sections[templateAt], 7);
             std::memcpy(sections.data() + templateAt, &id, sizeof id);
             image = Pack(parts);
         }},
    };
    const std::string logFile = (folder_.path() / "log.txt").string();
    for (const Case& c : cases) {
        // Each case damages a copy of its own, so no fault carries over into the next.
        Image image = good;
        c.damage(image);
        // The log is emptied for each case, so a message from an earlier case cannot satisfy the
        // search below.
        ASSERT_TRUE(OpenLog(logFile.c_str(), LogOpenMode::kTruncate));
        EXPECT_EQ(Read(image), kResultFail) << c.what;
        // Closed before the file is read, so that the message is in it.
        CloseLog();
        EXPECT_NE(test::ReadFile(logFile).find("Game image rejected: "), std::string::npos) << c.what;
        ExpectResetWorld();
    }
    EXPECT_EQ(good.size(), size);
    // No data at all is refused as well, with a null pointer and a length of 0.
    EXPECT_EQ(world().ReadGameFile(nullptr, 0, 0), kResultFail);
    ASSERT_EQ(Read(good), kResultOk);  // and the reader is none the worse
}

}  // namespace
}  // namespace vt
