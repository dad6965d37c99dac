// The World's command queue: where posted, received and reloaded commands wait for their minute,
// in (execution minute, sequence) order, and the rules for taking in a command that another
// machine sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/game_command.h"

namespace vt {

class World;

// The largest command serial a region can carry in the 24 bits of a sequence number.
inline constexpr std::uint32_t kLastCommandSerial = 0xFFFFFF;

// What a received command may carry (CheckArrival). A game code carries a payload only as its
// handler reads one: an offer's text, a hex name, a sync report.
inline constexpr std::uint32_t kMostOfferTextBytes = 64 * 1024;
inline constexpr std::uint32_t kMostHexNameBytes = 255;
inline constexpr std::uint32_t kMostSyncReportBytes = 4096;
// An honest peer is never more than the command delay ahead of this machine (the lockstep gate), so
// its commands fall due at most twice the delay ahead; this many minutes more are allowed.
inline constexpr std::uint32_t kCommandMinuteSlack = 60;
// What the queue may hold of one region's received commands: far more than a player or the
// computer gives within a command delay. Together they bound what one peer costs a machine: 16,384
// records of 64 + 16 bytes (1.25 MiB) and 2 MiB of payloads for each region it speaks for.
inline constexpr std::uint32_t kMostQueuedCommandsPerRegion = 16384;
inline constexpr std::uint64_t kMostQueuedPayloadBytesPerRegion = 2 * 1024 * 1024;

// The most payload bytes a command of `code` carries (0: none).
std::uint32_t PayloadLimitOf(std::uint32_t code);

// Queues a command: its region's command serial rises to the serial its sequence carries, and
// the command goes behind every queued one of the same minute and sequence. Takes the commands
// lock. A command whose region slot names no region is freed instead (a game image or a peer may
// name one); returns false then.
bool QueueCommand(GameCommand* command);

// Takes a queued node off the World's command queue and frees it with its command; the caller
// holds the commands lock.
void UnqueueCommand(World& world, CommandNode* node);
// Empties the World's command queue (commands and payloads freed); the caller holds the commands lock.
void ClearCommandQueue(World& world);

// True when the player `senderPlayerId` may speak for the command's region: the human player who
// leads it, or the host for a region no human leads, for one it has handed to the computer, and
// for the hand-over commands themselves (the region's new type, its computer levels, the marker).
bool SenderMaySpeakFor(std::uint32_t senderPlayerId, const GameCommand& command);

// Takes in a game command message of `size` bytes from another machine: checked for a payload
// larger than its code carries and for an execution minute beyond what the command delay allows,
// copied (the payload kept only when it arrived whole, and NUL-terminated), checked against its
// sender and its region, given its pending pass when it is a system command, and queued. Anything
// else is logged and dropped. A region whose received commands would pass the queue's bounds has
// the command refused and, on the host, its sender removed from the session.
void ReceiveGameCommand(std::uint32_t senderPlayerId, const std::uint8_t* data, std::size_t size);

}  // namespace vt
