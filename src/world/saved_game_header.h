// The first 128 bytes of a saved game; the World keeps the header of the game last saved or
// loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/game_date.h"

namespace vt {

inline constexpr std::uint32_t kSavedGameHeaderSize = 128;
inline constexpr std::uint32_t kSavedGameVersion = 400;
inline constexpr std::uint32_t kSavedGameSetupOffset = 512;   // the setup block
inline constexpr std::uint32_t kSavedGameImageOffset = 1024;  // the game image

struct SavedGameHeader {
    std::uint32_t headerSize;         // 128
    std::uint32_t saveId;             // 0 when written; computed when loaded, never 0
    std::uint32_t version;            // 400
    std::uint32_t reserved12;
    GameDate saveStamp;               // local time of the save
    GameDate secondSaveStamp;         // local time again
    std::uint8_t reserved40[40];
    std::uint32_t gameImageOffset;    // 1024
    std::uint32_t reserved84;
    std::uint32_t mapImageOffset;     // after the game image
    std::uint32_t regionBlockOffset;  // after the map image, or 0 when the game has no region block
    std::uint32_t programVersion[3];  // major, minor, build, shown "%d.%d.%d"
    std::uint8_t reserved108[20];
};

static_assert(std::is_trivially_copyable_v<SavedGameHeader>);
static_assert(sizeof(SavedGameHeader) == kSavedGameHeaderSize);
static_assert(offsetof(SavedGameHeader, headerSize) == 0);
static_assert(offsetof(SavedGameHeader, saveId) == 4);
static_assert(offsetof(SavedGameHeader, version) == 8);
static_assert(offsetof(SavedGameHeader, reserved12) == 12);
static_assert(offsetof(SavedGameHeader, saveStamp) == 16);
static_assert(offsetof(SavedGameHeader, secondSaveStamp) == 28);
static_assert(offsetof(SavedGameHeader, reserved40) == 40);
static_assert(offsetof(SavedGameHeader, gameImageOffset) == 80);
static_assert(offsetof(SavedGameHeader, reserved84) == 84);
static_assert(offsetof(SavedGameHeader, mapImageOffset) == 88);
static_assert(offsetof(SavedGameHeader, regionBlockOffset) == 92);
static_assert(offsetof(SavedGameHeader, programVersion) == 96);
static_assert(offsetof(SavedGameHeader, reserved108) == 108);

}  // namespace vt
