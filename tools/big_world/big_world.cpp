/*
 * Builds a large world by loading the demo scenario and putting a generated map in place of its
 * own. BuildBigWorld checks the options, installs record services that intercept the map read, and
 * runs the same load as LoadScenarioAsRunner. The intercepted read generates the map image and the
 * section text together; the image is read at once, the text only after the scenario has loaded.
 * Region slots are assigned after both, and the load is finished last. LoadMissileCarriers is a
 * separate step that works on the units of a loaded world.
 */
#include "big_world.h"

#include <lzo/lzo1x.h>

#include <cstring>
#include <functional>
#include <memory>

#include "big_world_internal.h"
#include "platform/fp_mode.h"
#include "platform/result_codes.h"
#include "shell/game_options.h"
#include "sim_runner.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "units/unit_placement.h"
#include "world/map_file.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"

#ifndef VT_DEFAULT_DATA_DIR
#define VT_DEFAULT_DATA_DIR "data"
#endif

namespace vt::big_world {

namespace {

// Callers may pass null when they do not want the text.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The runner's load: the scenario read, then `readMore` (the generated sections), then the slots
// and the finish of a new game.
bool LoadAndFinish(World& world, const char* scenario, std::string* error, const std::function<bool()>& readMore) {
    SetGameFloatingPointMode();
    InitDataFiles();
    TheOptions().SetDefaults();
    world.Reset();
    if (world.LoadScenario(scenario, 0, kScenarioFlagsLobby, 1) != kResultOk) {
        SetError(error, std::string("the scenario \"") + scenario + "\" could not be read");
        return false;
    }
    // The setup's seed is drawn from the clock; the runner fixes it so that runs repeat.
    world.gameSetup.gameSeed = sim_tool::kDefaultGameSeed;
    // Runs after the scenario and before the slots are assigned, so that regions it adds are
    // present for that step. On false it has set the error itself, and the load stops unfinished.
    if (readMore && !readMore()) return false;
    world.AssignRegionSlots();
    world.FinishLoad(1);
    return true;
}

// Where the demo scenario asks for its map, the generated map is read instead; the demo map is
// read first, as its corner goes into the generated one.
class GrowingMapServices final : public RecordServices {
public:
    GrowingMapServices(const BigWorldOptions& options, BigWorld& made) : options_(options), made_(made) {}

    std::int32_t ReadMapFile(World& world, const char* name) override {
        const std::int32_t demo = RecordServices::ReadMapFile(world, name);
        if (demo != kResultOk) return demo;
        // The corner only points at the demo map's arrays, so generation has to be complete before
        // the last call reads another map into the same world.
        const DemoCorner corner{world.hexes, world.hexPopulation, world.mapHeader.width, world.mapHeader.height};
        made_ = GenerateBigWorld(options_, corner, world.mapHeader);
        generated_ = true;
        // The view does not own its bytes; they stay in made_, which outlives the read.
        const MapImageView image{made_.mapImage.data(), made_.mapImage.size()};
        return world.ReadMapFile(nullptr, &image);
    }

    bool Generated() const { return generated_; }

private:
    const BigWorldOptions& options_;
    BigWorld& made_;
    bool generated_ = false;
};

// Installs the given services and puts the previous ones back on leaving the scope, also when the
// load fails. It cannot be copied, since a copy would restore them a second time.
class ScopedRecordServices {
public:
    explicit ScopedRecordServices(RecordServices& services) : previous_(SetRecordServices(&services)) {}
    ~ScopedRecordServices() { SetRecordServices(previous_); }
    ScopedRecordServices(const ScopedRecordServices&) = delete;
    ScopedRecordServices& operator=(const ScopedRecordServices&) = delete;

private:
    RecordServices* previous_;
};

void ReadSectionsText(const std::string& text) {
    auto reader = std::make_unique<TextReader>();
    reader->OpenString(text);
    SectionFile file(std::move(reader));
    file.ReadSections();
}

// Returns the first problem found, or null if the options can be used. The map area is multiplied
// in 64 bits, so two large sides cannot overflow before they are compared with the limit.
const char* OptionsProblem(const BigWorldOptions& o) {
    if (o.width < 1 || o.width > kMaxMapSide || o.height < 1 || o.height > kMaxMapSide ||
        std::int64_t(o.width) * o.height > kMaxMapHexCount)
        return "the map size is not one a map file can hold";
    if (o.regions < 1) return "the world needs at least one generated region";
    if (o.ownedPercent < 0 || o.ownedPercent > 90) return "the owned share must be 0 to 90 per cent";
    if (o.blocUnits < 0 || o.blocUnits > 100000) return "the units of a bloc must be 0 to 100000";
    if (o.blocRegions < 1 || o.blocRegions > 100) return "a bloc must have 1 to 100 regions";
    if (o.peaceUnits < 0 || o.peaceUnits > 100000) return "the units at peace must be 0 to 100000";
    return nullptr;
}

}  // namespace

std::filesystem::path DemoDataFolder() { return std::filesystem::path(VT_DEFAULT_DATA_DIR); }

bool LoadScenarioAsRunner(World& world, const char* scenario, std::string* error) {
    return LoadAndFinish(world, scenario, error, {});
}

// Returns false with the error set if the options or the load fail; made may be null and is
// written only on success.
bool BuildBigWorld(World& world, const BigWorldOptions& options, BigWorld* made, std::string* error) {
    if (const char* problem = OptionsProblem(options)) {
        SetError(error, problem);
        return false;
    }
    // Declared before the services, which keep a reference to it and fill it during the load.
    BigWorld generated;
    GrowingMapServices services(options, generated);
    bool loaded = false;
    {
        ScopedRecordServices scoped(services);
        loaded = LoadAndFinish(world, kDemoScenarioName, error, [&] {
            if (!services.Generated()) {
                SetError(error, "the demo scenario names no map to grow");
                return false;
            }
            // The generated image carries the requested size in its header, so a different size
            // here means that the world still holds some other map.
            if (world.mapHeader.width != options.width || world.mapHeader.height != options.height) {
                SetError(error, "the generated map could not be read");
                return false;
            }
            ReadSectionsText(generated.sections);
            return true;
        });
    }
    if (loaded && made) *made = std::move(generated);
    return loaded;
}

BigWorld GenerateBigWorld(const BigWorldOptions& options, const DemoCorner& corner, const MapHeader& demoHeader) {
    const MapPlan plan = PlanMap(options, corner);
    BigWorld world;
    world.counts = plan.counts;
    world.sections = WriteSections(options, plan, world.counts);
    world.mapImage = MapImageOf(plan, demoHeader);
    return world;
}

// Sorts the units into missile stocks by owner and active missile cruisers, then fills the
// cruisers in list order from their owner's stocks. Destroyed and carried units are left out.
// Returns the number of missiles loaded.
std::int32_t LoadMissileCarriers(World& world) {
    // The live stocks of cruise missiles by owner slot, in list order.
    std::vector<std::vector<Unit*>> stocks(kRegionSlots);
    std::vector<Unit*> carriers;
    for (Unit* unit : world.units) {
        if (IsDestroyed(*unit) || IsCarried(*unit)) continue;
        if (unit->classId == kCruiseMissileClass && (unit->unitFlags & kUnitMissile) && !IsActive(*unit))
            stocks[unit->ownerSlot].push_back(unit);
        else if (unit->classId == kMissileCruiserClass && IsActive(*unit))
            carriers.push_back(unit);
    }
    std::int32_t loaded = 0;
    for (Unit* carrier : carriers) {
        for (Unit* stock : stocks[carrier->ownerSlot]) {
            // One missile per call, while the stock has one and the carrier takes it.
            for (;;) {
                if (stock->strength < 1.0f) break;
                const float aboard = MissilePlacesUsed(*carrier);
                // The mission count is unlimited just for this one call and is set to 0 straight
                // after it.
                stock->confirmedOrder.missionCount = kUnlimitedMissions;
                stock->Loadinto(carrier, 0);
                stock->confirmedOrder.missionCount = 0;
                // The places used tell whether the carrier took the missile. Without a rise the
                // loop goes on to the next stock, so a full carrier cannot keep it running
                // forever.
                if (!(MissilePlacesUsed(*carrier) > aboard)) break;
                ++loaded;
            }
        }
    }
    return loaded;
}

// Builds a map file in memory: the header, zero bytes up to the data offset, then the compressed
// hexes and words. Returns an empty vector if the compressor cannot start or fails.
std::vector<std::uint8_t> MapImageOf(const MapPlan& plan, const MapHeader& demoHeader) {
    // A static local is set up once, so the library is initialised on the first call and its
    // result kept for later ones.
    static const bool lzoReady = lzo_init() == LZO_E_OK;
    if (!lzoReady) return {};
    MapHeader header = demoHeader;
    header.WriteFirstWords();
    header.width = plan.width;
    header.height = plan.height;
    // The demo's sizes must not survive in the copied header. A plan of 200 by 100 gives 20000
    // hexes and 5120000 in the field after it.
    header.hexCount = plan.width * plan.height;
    header.hexCountTimes256 = header.hexCount * 256;
    header.fileChecksum = 0;
    header.reserved316 = 0;
    // Only one block is written, so the sizes of the demo's second block are cleared.
    header.block2RawSize = 0;
    header.block2Size = 0;
    header.dataOffset = kMapDataOffset;

    // Block 1 as the map writer lays it out: the hexes, then their words.
    const std::size_t hexBytes = plan.hexes.size() * sizeof(Hex);
    const std::size_t rawBytes = hexBytes + plan.words.size() * sizeof(HexWord);
    std::vector<std::uint8_t> raw(rawBytes);
    std::memcpy(raw.data(), plan.hexes.data(), hexBytes);
    std::memcpy(raw.data() + hexBytes, plan.words.data(), rawBytes - hexBytes);

    // LZO can make incompressible data larger, and this compressor does not check the room in its
    // output, so the buffer is sized for the worst case.
    std::vector<std::uint8_t> image(kMapDataOffset + LzoWorstCaseSize(rawBytes), 0);
    std::vector<std::uint8_t> workMemory(LZO1X_1_MEM_COMPRESS);
    lzo_uint compressed = 0;
    if (lzo1x_1_compress(raw.data(), lzo_uint(rawBytes), image.data() + kMapDataOffset, &compressed,
                         workMemory.data()) != LZO_E_OK)
        return {};
    // The compressed size is known only now, which is why the header is copied in after the data.
    header.block1Size = std::uint32_t(compressed);
    std::memcpy(image.data(), &header, kMapHeaderSize);
    // Cuts off the unused worst-case room, so the image ends with the last compressed byte.
    image.resize(kMapDataOffset + compressed);
    return image;
}

}  // namespace vt::big_world
