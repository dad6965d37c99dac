// A network player slot: 32 records in the World, broadcast by the host as the slot table. The
// in-memory record is the wire record, so the layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

inline constexpr std::uint32_t kNoPlayerId = 0xFFFFFFFF;
inline constexpr int kPlayerNameSize = 16;  // at most 15 characters and a NUL

struct PlayerSlot {
    std::uint8_t slotState;   // kSlotFree, kSlotHuman, kSlotComputer, kSlotHostReserved
    std::uint8_t ready;       // 1 when ready
    std::uint8_t reserved2;   // cleared with the ready flag and the region
    std::uint8_t regionSlot;  // region slot led, 0 none chosen
    std::uint32_t playerId;   // session player id; kNoPlayerId none
    std::uint32_t ackMinute;  // last minute acknowledged
    std::uint32_t reserved12;
    char playerName[kPlayerNameSize];

    // The text the lobby shows for the slot: the player's name, "AI", or the localized slot text
    // of its state (shell/lobby.cpp).
    const char* GetDisplayName() const;

    static constexpr std::uint8_t kSlotFree = 0;
    static constexpr std::uint8_t kSlotHuman = 2;
    static constexpr std::uint8_t kSlotComputer = 3;
    static constexpr std::uint8_t kSlotHostReserved = 5;
};

static_assert(sizeof(PlayerSlot) == 32);
static_assert(std::is_trivially_copyable_v<PlayerSlot>);
static_assert(offsetof(PlayerSlot, slotState) == 0);
static_assert(offsetof(PlayerSlot, ready) == 1);
static_assert(offsetof(PlayerSlot, reserved2) == 2);
static_assert(offsetof(PlayerSlot, regionSlot) == 3);
static_assert(offsetof(PlayerSlot, playerId) == 4);
static_assert(offsetof(PlayerSlot, ackMinute) == 8);
static_assert(offsetof(PlayerSlot, reserved12) == 12);
static_assert(offsetof(PlayerSlot, playerName) == 16);

}  // namespace vt
