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

}  // namespace vt
