// The World's command queue: where posted, received and reloaded commands wait for their minute,
// in (execution minute, sequence) order, and the rules for taking in a command that another
// machine sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/game_command.h"

namespace vt {

// The largest command serial a region can carry in the 24 bits of a sequence number.
inline constexpr std::uint32_t kLastCommandSerial = 0xFFFFFF;

// Queues a command: its region's command serial rises to the serial its sequence carries, and
// the command goes behind every queued one of the same minute and sequence. Takes the commands
// lock. A command whose region slot names no region is freed instead (a game image or a peer may
// name one); returns false then.
bool QueueCommand(GameCommand* command);

// True when the player `senderPlayerId` may speak for the command's region: the human player who
// leads it, or the host for a region no human leads, for one it has handed to the computer, and
// for the hand-over commands themselves (the region's new type, its computer levels, the marker).
bool SenderMaySpeakFor(std::uint32_t senderPlayerId, const GameCommand& command);

// Takes in a game command message of `size` bytes from another machine: copied (the payload
// kept only when it arrived whole, and NUL-terminated), checked against its sender and its
// region, given its pending pass when it is a system command, and queued. Anything else is logged
// and dropped.
void ReceiveGameCommand(std::uint32_t senderPlayerId, const std::uint8_t* data, std::size_t size);

}  // namespace vt
