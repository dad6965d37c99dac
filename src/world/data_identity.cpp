/*
 * Lets machines in a network game find out whether they play with the same program and data.
 * ComputeDataChecksums reduces the setup and each data table to one word and stores the words in
 * the simulation. LocalDataIdentity packs them into a record with the program version, and
 * World::SendDataIdentity sends it. On receipt, World::CheckDataIdentity compares the record with
 * the words stored locally and reports each difference in the log and the chat. The stored words
 * must therefore be computed before a record is built or checked.
 */
#include "world/data_identity.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/log.h"
#include "regions/region.h"
#include "sim/chat.h"
#include "sim/scenario_event.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/scenario_loader.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// The version base packs two numbers: the major version in the high 16 bits and the build in the
// low 16.
constexpr std::uint32_t kProgramMajorVersion = kProgramVersionBase >> 16;
constexpr std::uint32_t kProgramBuildVersion = kProgramVersionBase & 0xFFFF;
constexpr int kVersionNoticePhrase = 63;
constexpr int kMismatchNoticePhrase = 64;

// The bytes a checksum covers, gathered first: ComputeDataChecksum is a checksum of one buffer.
class ChecksumBytes {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    // Adds the object's bytes as they lie in memory. A pointer would add an address, which says
    // nothing about the data, so callers replace or clear such fields in a copy first.
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof value);
    }
    // Up to the NUL of a fixed-size field, and the NUL, so that "ab" + "c" differs from "a" + "bc".
    void Text(const char* text, std::size_t capacity) {
        // Bytes behind the NUL are left out, so leftovers of a longer earlier text don't matter; a
        // field without a NUL counts to its full capacity.
        Bytes(text, strnlen(text, capacity));
        Value(std::uint8_t{0});
    }
    // Call this last, since it pads the buffer itself with zero bytes: 5 bytes become (5 + 3) & ~3
    // = 8, while 8 stay 8.
    std::uint32_t Checksum() {
        // The checksum reads whole words: the tail must count too.
        bytes_.resize((bytes_.size() + 3) & ~std::size_t{3});
        return ComputeDataChecksum(bytes_.data(), std::uint32_t(bytes_.size()));
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// A text counts by whether it is there: its words come from the language files.
void KeepPresenceOnly(StrRef& text) { text = StrRef::FromOffset(text ? 1 : 0); }

// Rows that may be read: none without a table or for a negative count, and no more than `limit`,
// so the loops below stay inside the table even when the stored count is wrong.
int RowCount(const void* table, std::int32_t count, int limit) { return table ? std::clamp(count, 0, limit) : 0; }

// ---- Data identity records ----

bool SameVersion(const DataIdentity& record) {
    return record.programVersion[0] == kProgramMajorVersion && record.programVersion[1] == kProgramMinorVersion &&
           record.programVersion[2] == kProgramBuildVersion;
}

// Stores the pointer and not the text, so `tag` must outlive the result; the callers pass string
// literals. Once the tag array is full, further differences are dropped.
void AddTagWhenDifferent(DataIdentityDifferences& differences, std::uint32_t theirs, std::uint32_t ours,
                         const char* tag) {
    if (theirs != ours && differences.tagCount < int(std::size(differences.tags)))
        differences.tags[differences.tagCount++] = tag;
}

}  // namespace

// ---- The checksum words ----

// What defines the game besides its data tables: the rules of the setup that every machine gets
// from the host (not the timers, which come from each machine's options, nor the rule flags, which
// carry bits of this launch), the scenario, its regions, its units and its events.
std::uint32_t ComputeGameChecksum(const World& world) {
    ChecksumBytes bytes;
    const GameSetup& setup = world.gameSetup;
    bytes.Value(setup.commandDelay);
    bytes.Value(setup.stepPauseMode);
    // Takes the run of fields from svictorycond up to, but not including, ruleFlags. The order of
    // members in GameSetup decides what counts: a field added between the two joins the checksum,
    // and one moved out leaves it. The run from initialfunds to free67 below works the same way.
    bytes.Bytes(&setup.svictorycond, offsetof(GameSetup, ruleFlags) - offsetof(GameSetup, svictorycond));
    bytes.Value(setup.startyear);
    bytes.Value(setup.turnlength);
    bytes.Bytes(&setup.initialfunds, offsetof(GameSetup, free67) - offsetof(GameSetup, initialfunds));
    bytes.Value(setup.gameSeed);
    bytes.Text(setup.scenarioCode, sizeof setup.scenarioCode);
    const Simulation& sim = world.simulation;
    bytes.Text(sim.scenarioName, sizeof sim.scenarioName);
    const int lastSlot = sim.LastRegionSlot();
    bytes.Value(lastSlot);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        // An empty slot still adds two values, so the same region in another slot gives different
        // bytes.
        bytes.Value(region ? std::uint32_t(region->regionId) : 0xFFFFFFFFu);
        bytes.Value(region ? region->regionType : 0u);
    }
    bytes.Value(world.units.Count());
    // Units are added in list order, so the same units linked in another order give different
    // bytes.
    for (const Unit* unit : world.units) {
        bytes.Value(unit->unitId);
        bytes.Value(unit->classId);
        bytes.Value(unit->ownerSlot);
    }
    // Of the events only their number counts, not what they contain.
    bytes.Value(world.scenarioEvents.Count());
    return bytes.Checksum();
}

// Which regions hold a person changes in play; the rest is the PEOPLE data.
std::uint32_t ComputePeopleChecksum(const World& world) {
    ChecksumBytes bytes;
    const int count = RowCount(world.persons, world.simulation.personCount, kPersonCount);
    bytes.Value(count);
    for (int i = 0; i < count; ++i) {
        // Works on a copy, because the fields cleared below must keep their values in the world's
        // own record.
        Person person = world.persons[i];
        KeepPresenceOnly(person.firstName);
        KeepPresenceOnly(person.lastName);
        KeepPresenceOnly(person.thirdText);
        KeepPresenceOnly(person.fourthText);
        person.regionSet.Clear();
        bytes.Value(person);
    }
    return bytes.Checksum();
}

// Who knows a design changes in play, and the local counters and marks are this machine's own;
// the output table counts by its values.
std::uint32_t ComputeUnitChecksum(const World& world) {
    ChecksumBytes bytes;
    const int count = RowCount(world.unitClasses, world.simulation.unitClassCount, kUnitClassCount);
    bytes.Value(count);
    for (int i = 0; i < count; ++i) {
        UnitClass unitClass = world.unitClasses[i];
        KeepPresenceOnly(unitClass.name);
        // The table is reached through a pointer, so its values are copied out and the pointer is
        // cleared before the class is added. A class without a table counts like one whose table
        // holds only zeros.
        const UnitOutputTable output = unitClass.outputTable ? *unitClass.outputTable : UnitOutputTable{};
        unitClass.outputTable = nullptr;
        unitClass.knownBy.Clear();
        unitClass.localInProduction = 0;
        unitClass.localOrdered = 0;
        unitClass.localActive = 0;
        unitClass.localReserve = 0;
        unitClass.scratchBits = 0;
        unitClass.userMarks = 0;
        bytes.Value(unitClass);
        bytes.Value(output);
    }
    return bytes.Checksum();
}

// Of a terrain row only the name is reduced to its presence; every other field counts as it
// stands.
std::uint32_t ComputeTerrainChecksum(const World& world) {
    ChecksumBytes bytes;
    const int count = RowCount(world.terrainTypes, world.simulation.terrainCount, kTerrainTypeCount);
    bytes.Value(count);
    for (int i = 0; i < count; ++i) {
        TerrainType terrain = world.terrainTypes[i];
        KeepPresenceOnly(terrain.name);
        bytes.Value(terrain);
    }
    return bytes.Checksum();
}

// Who knows a tech changes in play.
std::uint32_t ComputeTechChecksum(const World& world) {
    ChecksumBytes bytes;
    const int count = RowCount(world.techs, world.simulation.techCount, kTechCount);
    bytes.Value(count);
    for (int i = 0; i < count; ++i) {
        Tech tech = world.techs[i];
        KeepPresenceOnly(tech.name);
        KeepPresenceOnly(tech.description);
        tech.knownBy.Clear();
        bytes.Value(tech);
    }
    return bytes.Checksum();
}

// The stored words are a snapshot: later changes to the tables show up only after another call.
void ComputeDataChecksums(World& world) {
    Simulation& sim = world.simulation;
    sim.gameChecksum = ComputeGameChecksum(world);
    sim.peopleChecksum = ComputePeopleChecksum(world);
    sim.unitChecksum = ComputeUnitChecksum(world);
    sim.terrainChecksum = ComputeTerrainChecksum(world);
    sim.techChecksum = ComputeTechChecksum(world);
}

// ---- The record ----

DataIdentity LocalDataIdentity(const World& world, bool fromSavedGame) {
    const Simulation& sim = world.simulation;
    // Fields not set below stay 0. CompareDataIdentity relies on this: a saveId of 0 marks a
    // record that was not made from a saved game.
    DataIdentity record{};
    // For a saved game the save's id stands in for the game, map and people checksums, which stay
    // 0 and are not compared by the receiver.
    if (fromSavedGame) {
        record.saveId = world.savedGameHeader.saveId;
    } else {
        record.gameChecksum = sim.gameChecksum;
        record.mapChecksum = world.mapHeader.fileChecksum;
        record.peopleChecksum = sim.peopleChecksum;
    }
    record.unitChecksum = sim.unitChecksum;
    record.terrainChecksum = sim.terrainChecksum;
    record.techChecksum = sim.techChecksum;
    record.programVersion[0] = kProgramMajorVersion;
    record.programVersion[1] = kProgramMinorVersion;
    record.programVersion[2] = kProgramBuildVersion;
    record.senderSlot = std::uint32_t(sim.localSlot);
    return record;
}

// The record's saveId, not the local state, chooses which fields are compared. The unit, terrain
// and tech tables are compared in both cases.
DataIdentityDifferences CompareDataIdentity(const World& world, const DataIdentity& record) {
    const Simulation& sim = world.simulation;
    DataIdentityDifferences differences;
    differences.version = !SameVersion(record);
    if (record.saveId != 0) {
        AddTagWhenDifferent(differences, record.saveId, world.savedGameHeader.saveId, "Save Game");
    } else {
        AddTagWhenDifferent(differences, record.gameChecksum, sim.gameChecksum, "GAM");
        // LocalDataIdentity never fills this field, so a record built by it always matches the 0
        // here.
        AddTagWhenDifferent(differences, record.scenarioChecksum, 0, "SCN");
        AddTagWhenDifferent(differences, record.mapChecksum, world.mapHeader.fileChecksum, "MAP");
        AddTagWhenDifferent(differences, record.peopleChecksum, sim.peopleChecksum, "PPL");
    }
    AddTagWhenDifferent(differences, record.unitChecksum, sim.unitChecksum, "UNI");
    AddTagWhenDifferent(differences, record.terrainChecksum, sim.terrainChecksum, "TER");
    AddTagWhenDifferent(differences, record.techChecksum, sim.techChecksum, "TTR");
    return differences;
}

void World::SendDataIdentity(std::int32_t fromSavedGame) {
    const DataIdentity record = LocalDataIdentity(*this, fromSavedGame != 0);
    SystemMessage message(SYS_DATA_IDENTITY, &record, sizeof record);
    // Only the sending depends on a network game; the payload is freed either way.
    if (IsNetworkGame()) SystemMessage::Send(&message, 0);
    message.FreePayload();
}

// Differences are only told to the players: the game goes on.
void World::CheckDataIdentity(const DataIdentity* record) {
    if (!record) return;
    const DataIdentityDifferences differences = CompareDataIdentity(*this, *record);
    // Version and data are judged separately, so a player with another version can also be
    // reported for differing tables.
    if (differences.version) {
        LogLine("The player of region slot %u runs version %u.%u.%u", record->senderSlot, record->programVersion[0],
                record->programVersion[1], record->programVersion[2]);
        const char* notice = LocalizedText("localphrases", kVersionNoticePhrase);
        SendChatNotice(notice ? notice : "");
    }
    const char* format = LocalizedText("localphrases", kMismatchNoticePhrase);
    // Each tag gets its own log line and chat notice: differing unit and tech tables give two of
    // each.
    for (int i = 0; i < differences.tagCount; ++i) {
        LogLine("The player of region slot %u plays with other data: %s", record->senderSlot, differences.tags[i]);
        SendChatNotice(FormatPhraseWithText(format, differences.tags[i]).c_str());
    }
}

}  // namespace vt
