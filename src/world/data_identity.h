// What a player sends to show which data it plays with (system message 101): every field is
// compared with the receiver's own, and a mismatch is reported under the field's tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

struct DataIdentity {
    std::uint32_t gameChecksum;       // "GAM"; 0 when the game came from a saved game
    std::uint32_t scenarioChecksum;   // "SCN" when not 0; always sent as 0
    std::uint32_t mapChecksum;        // "MAP"; 0 for a saved game
    std::uint32_t peopleChecksum;     // "PPL"; 0 for a saved game
    std::uint32_t unitChecksum;       // "UNI"
    std::uint32_t terrainChecksum;    // "TER"
    std::uint32_t techChecksum;       // "TTR"
    std::uint32_t saveId;             // "Save Game"; 0 unless loaded from a saved game
    std::uint32_t programVersion[3];  // major, minor, build
    std::uint32_t senderSlot;         // the sender's local slot
};

static_assert(std::is_trivially_copyable_v<DataIdentity>);
static_assert(sizeof(DataIdentity) == 48);
static_assert(offsetof(DataIdentity, gameChecksum) == 0);
static_assert(offsetof(DataIdentity, scenarioChecksum) == 4);
static_assert(offsetof(DataIdentity, mapChecksum) == 8);
static_assert(offsetof(DataIdentity, peopleChecksum) == 12);
static_assert(offsetof(DataIdentity, unitChecksum) == 16);
static_assert(offsetof(DataIdentity, terrainChecksum) == 20);
static_assert(offsetof(DataIdentity, techChecksum) == 24);
static_assert(offsetof(DataIdentity, saveId) == 28);
static_assert(offsetof(DataIdentity, programVersion) == 32);
static_assert(offsetof(DataIdentity, senderSlot) == 44);

class World;

// The checksum words of the data a new game loaded (Simulation::gameChecksum, peopleChecksum,
// unitChecksum, terrainChecksum, techChecksum), so that machines that loaded different data
// notice it. Each covers what every machine with the same data holds alike: record fields, the
// presence of texts (not their words, which the language files may change) and what references
// name, never heap offsets or the fields this machine keeps for its own player. A saved game
// carries the words in its image.
std::uint32_t ComputeGameChecksum(const World& world);
std::uint32_t ComputePeopleChecksum(const World& world);
std::uint32_t ComputeUnitChecksum(const World& world);
std::uint32_t ComputeTerrainChecksum(const World& world);
std::uint32_t ComputeTechChecksum(const World& world);
// Stores all five in the World's Simulation header; called once a new game's data is complete.
void ComputeDataChecksums(World& world);

// The record this machine sends (World::SendDataIdentity).
DataIdentity LocalDataIdentity(const World& world, bool fromSavedGame);

// What a peer's record differs in, in the order reported: the version, then the tags of the
// fields ("GAM", "SCN", "MAP", "PPL", "Save Game", "UNI", "TER", "TTR").
struct DataIdentityDifferences {
    bool version = false;
    const char* tags[8] = {};
    int tagCount = 0;
};
DataIdentityDifferences CompareDataIdentity(const World& world, const DataIdentity& record);

}  // namespace vt
