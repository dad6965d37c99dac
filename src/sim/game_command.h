// The lockstep game command: a 64-byte record that every machine queues and executes at the same
// minute. The same 64 bytes are the network message and the record stored in game images, so the
// layout is fixed; the payload, when there is one, is a separate record-heap block owned by the
// command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

// An opaque payload block in the record heap. Its size is kept beside the reference by the record
// that owns it (the payloadSize word), because the same word travels on the wire.
using PayloadRef = Ref<std::uint8_t>;

// A record-heap copy of `size` bytes followed by a NUL that the size does not count, so that
// code reading a payload as text never runs past its block; null when there are no bytes.
PayloadRef CopyPayload(const void* data, std::uint32_t size);
// Frees a payload block made by CopyPayload with `size` bytes and nulls the reference.
void FreePayloadBlock(PayloadRef& payload, std::uint32_t size);

inline constexpr std::uint32_t kGameCommandKind = 0x20001;
inline constexpr std::uint32_t kGameCommandSize = 64;
// Codes with this bit are system commands: a receiver runs their pending pass at once.
inline constexpr std::uint32_t kSystemCommandBit = 0x8000;

// The command codes. Every code not named here is valid and does nothing but count.
enum CommandCode : std::uint32_t {
    // Region settings: stores into the state copy of the pass.
    CMD_SET_TAX_RATE = 0x13,
    CMD_SET_EXTRA_TAX_RATE = 0x14,
    CMD_SET_IMMIGRATION_FEE = 0x15,
    CMD_SET_SOCIAL_SPENDING = 0x19,
    CMD_SET_PRODUCT_PRICE_FACTOR = 0x33,
    CMD_SET_PRODUCT_VALUE_4 = 0x36,
    CMD_SET_PRODUCT_VALUE_8 = 0x37,
    CMD_SET_PRODUCT_EXPORT_SHARE = 0x39,
    CMD_SET_PRODUCT_MAX_IMPORT_PRICE = 0x3B,
    CMD_SET_PRODUCT_FLAG_1 = 0x3D,
    CMD_SET_PRODUCT_FLAG_2 = 0x3E,
    CMD_SET_PRODUCT_FLAG_4 = 0x40,
    CMD_SET_PRODUCT_EXPORT_TRANSFER = 0x41,
    CMD_SET_PRODUCT_MIN_EXPORT_PRICE = 0x42,
    CMD_SET_PRODUCT_VALUE_28 = 0x43,
    CMD_SET_PRODUCT_VALUE_32 = 0x44,
    CMD_SET_STATE_SWITCH = 0x45,
    CMD_SET_STATE_RELIGION = 0x68,
    CMD_SET_DEFCON = 0x80,
    CMD_SET_MILITARY_SALARIES = 0x84,
    CMD_SET_MILITARY_INTELLIGENCE = 0x85,
    CMD_SET_MILITARY_OPERATIONS = 0x86,
    CMD_SET_STATE_FLOAT = 0x87,
    CMD_SET_RESEARCH_SPENDING = 0x88,
    CMD_SET_CONSCRIPTION = 0x8B,
    CMD_SET_AI_LEVEL = 0x8E,
    CMD_HAND_OVER_MARKER = 0x8F,  // posted when a player leaves; counts only
    CMD_SET_POLICY_FLAG_20 = 0x90,
    CMD_SET_POLICY_FLAG_40 = 0x91,
    CMD_SET_POLICY_FLAG_80 = 0x92,
    CMD_SET_POLICY_FLAG_100 = 0x93,
    CMD_SET_POLICY_FLAG_400 = 0x94,
    CMD_SET_POLICY_FLAG_200 = 0x95,
    CMD_SET_POLICY_BIT = 0x96,
    CMD_SET_POLICY_FLAG_2000 = 0x97,
    CMD_SET_POLICY_FLAG_1000 = 0x98,
    CMD_SET_POLICY_FLAG_8 = 0x99,
    CMD_SET_POLICY_FLAG_10 = 0x9A,
    CMD_SET_POLICY_VALUE = 0x9B,
    CMD_SET_POLICY_FLAG_800 = 0x9C,
    CMD_SET_INDEX_MASK = 0x9D,
    CMD_SET_BUILD_SWITCH = 0x9E,
    CMD_SET_SETTING_PAIR = 0x9F,
    CMD_SET_SETTING_BYTES = 0xA0,
    CMD_SET_POLICY_FLAG_2 = 0xA1,
    CMD_SET_POLICY_FLAG_4 = 0xA2,
    CMD_SET_PEACE_WITH = 0xA4,
    CMD_SET_SLOT_FLAG = 0xA5,
    CMD_SET_MOBILISATION = 0xA6,
    CMD_SET_SETTING_BYTE_A = 0xA7,
    CMD_SET_POSITION_WORD = 0xB8,
    CMD_SET_FLOAT_SETTING = 0xBC,
    CMD_SET_SETTING_BYTE_B = 0xBE,
    CMD_SET_INDEX_BYTE_7 = 0xBF,
    CMD_SET_INDEX_BYTE_8 = 0xC0,
    CMD_SET_INDEX_BYTE_9 = 0xC1,
    CMD_SET_INDEX_BYTE_18 = 0xC2,
    CMD_SET_INDEX_BYTE_19 = 0xC3,
    CMD_SET_RECORD_BYTE = 0x100,
    CMD_SET_RECORD_HALF = 0x101,
    CMD_SET_RECORD_FLAGS = 0x102,
    CMD_SET_RECORD_MASK = 0x103,
    CMD_SET_DEFAULT_UNIT_OPTIONS = 0x104,
    CMD_CHANGE_RECORD_MASK = 0x105,
    CMD_SET_COUNTER_BIT = 0x114,
    CMD_ADD_TO_STATE_BYTE = 0x115,

    // Region actions.
    CMD_ISSUE_BOND = 0x1E,
    CMD_REPAY_BOND = 0x1F,
    CMD_SET_GOVERNMENT_TYPE = 0x50,
    CMD_SET_WORLD_ORGANISATION_MEMBER = 0xB0,
    CMD_DECLARE_WAR = 0xB1,
    CMD_EXECUTE_OFFER = 0xB4,
    CMD_SURRENDER = 0xB5,
    CMD_CANCEL_TREATY = 0xB6,
    CMD_CANCEL_ALL_TREATIES = 0xB7,
    CMD_SPAWN_CLAIMANT_UNIT = 0xB9,
    CMD_CANCEL_TRADE_ITEM = 0xBA,
    CMD_CANCEL_TRADE_WITH = 0xBB,
    CMD_MOBILIZE_FOR_WAR = 0xBD,
    CMD_SHIFT_RELATIONS = 0xC4,
    CMD_CREATE_UNIT = 0x110,
    CMD_DISBAND_UNIT = 0x111,
    CMD_ACTIVATE_UNIT = 0x112,
    CMD_CREATE_UNITS = 0x113,
    CMD_MOVE_CAPITAL = 0x12A,
    CMD_SET_SCENARIO_EVENT_FLAG = 0x131,
    CMD_ADD_RESEARCH_PROJECT = 0x180,
    CMD_CANCEL_RESEARCH_PROJECT = 0x181,
    CMD_SET_RESEARCH_PROJECT_FLAGS = 0x182,

    // Territory and government decisions taken on the screens. They travel as commands so that
    // every machine makes them at the same minute; args[0] is the other region's slot.
    CMD_GOVERNMENT_UPHEAVAL = 0x190,    // no arguments: the region's own government falls
    CMD_RETURN_CLAIMED_HEXES = 0x191,
    CMD_MAKE_COLONY = 0x192,
    CMD_TAKE_OVER_COLONIES = 0x193,
    CMD_RELEASE_COLONY = 0x194,         // the region itself or a colony of it
    CMD_RESUME_AFTER_VICTORY = 0x195,   // no arguments: a human player plays on after the victory
    CMD_CONQUER_REGION = 0x196,         // war declared and the other region's surrender at once

    // Hexes and facilities: the hex is the position argument.
    CMD_BUILD_FACILITY = 0x120,
    CMD_BUILD_LINK = 0x121,
    CMD_STAND_DOWN_FACILITY = 0x123,
    CMD_ACTIVATE_FACILITY = 0x124,
    CMD_SET_FACILITY_INACTIVE = 0x125,
    CMD_SET_FACILITY_RUNNING = 0x126,
    CMD_STAND_DOWN_COMPLEX = 0x127,
    CMD_RESUME_LINK_CONSTRUCTION = 0x128,
    CMD_SET_FACILITY_HOLD = 0x129,
    CMD_SET_FACILITY_ORDER_FLAG = 0x12B,
    CMD_SET_FACILITY_DESTINATION = 0x12C,
    CMD_CHANGE_COMPLEX_LEVEL = 0x12E,
    CMD_SET_HEX_NAME = 0x130,

    // Unit orders: the unit's id is args[0].
    CMD_CANCEL_UNIT_ORDERS = 0x150,
    CMD_ADD_UNIT_ORDER_BITS = 0x151,
    CMD_SET_UNIT_ORDER_FLAGS = 0x152,
    CMD_SET_UNIT_DESTINATION = 0x153,
    CMD_RESET_UNIT_SPEED = 0x155,
    CMD_SET_UNIT_MISSION_TARGET = 0x156,
    CMD_SET_UNIT_MISSION_PARAMETER = 0x157,
    CMD_SET_UNIT_TARGET = 0x158,
    CMD_CANCEL_UNIT_MOVE = 0x159,
    CMD_CANCEL_UNIT_MISSION = 0x15A,
    CMD_SET_UNIT_TARGET_HEX = 0x15B,
    CMD_SET_UNIT_OPTION_BITS = 0x15C,
    CMD_SET_UNIT_OPTION_WORD = 0x15D,
    CMD_SET_UNIT_OPTION = 0x15E,
    CMD_SET_UNIT_MISSION_COUNT = 0x15F,
    CMD_ADD_UNIT_MISSION_COUNT = 0x160,
    CMD_SET_UNIT_MISSION_WORD = 0x161,
    CMD_SET_UNIT_OPTIONS = 0x162,
    CMD_SET_UNIT_MISSION = 0x164,
    CMD_SET_UNIT_TARGET_CATEGORIES = 0x165,
    CMD_SET_UNIT_SPEED = 0x166,

    // System commands: every receiver runs their pending pass on arrival.
    CMD_SYNC_CHECK = 0x8001,
    CMD_SET_REGION_TYPE = 0x8002,
    CMD_SET_SPEED = 0x8003,
    CMD_SAVE_GAME = 0x8004,
};

struct GameCommand {
    // A zero-filled record (records come from NewRecord, which clears the block first).
    GameCommand() = default;
    // A command of `code` for this machine's region: kind, size, code, the region slot (the low
    // byte of Simulation::localSlot) and the execution minute (now + the command delay). Every
    // other field stays as allocated (zero).
    explicit GameCommand(std::uint32_t code);
    // The same for the region of `regionSlot`.
    GameCommand(std::uint32_t code, std::uint8_t regionSlot);

    std::uint32_t kind;           // kGameCommandKind
    std::uint32_t size;           // 64: the payload is not counted
    std::uint32_t code;
    std::uint32_t executeMinute;  // compared unsigned
    std::uint8_t regionSlot;      // issuing region
    std::uint8_t reserved17[3];   // zero when built here; carried unchanged
    std::uint32_t sequence;       // (slot << 24) | low 24 bits of the region's command serial
    std::uint32_t position;       // a packed hex (i16 x at 24, i16 y at 26) or a plain value
    std::uint32_t args[7];
    std::uint32_t payloadSize;    // bytes that follow the record on the wire
    PayloadRef payload;           // 0 on the wire; a pool offset in game images

    bool IsSystemCommand() const { return (code & kSystemCommandBit) != 0; }

    // ---- Posting and executing (sim/command_queue.cpp, sim/command_executor.cpp) ----

    // Hands a heap command (NewRecord<GameCommand>(code...), arguments and payload filled) to the
    // game: dropped (and freed) when this machine does not run its region; otherwise numbered,
    // sent to the peers of a network game, applied to the pending copy and queued. The caller
    // never touches the command again.
    static void Post(GameCommand* command);
    // Applies the command: the pending pass (confirmed false) at posting, the confirmed pass
    // (confirmed true) at the execution minute on every machine, under the simulation-step lock.
    static void Execute(GameCommand* command, bool confirmed);
    // True when this machine runs the command's region: its own region; in single player any
    // region in play; on the host of a network game also the regions no human player leads.
    bool RunsOnThisMachine() const;

    // ---- Arguments ----

    // The position word as a hex: x at byte 24, y at byte 26.
    std::int16_t HexX() const { return static_cast<std::int16_t>(position & 0xFFFF); }
    std::int16_t HexY() const { return static_cast<std::int16_t>(position >> 16); }
    void SetHex(std::int16_t x, std::int16_t y) {
        position = std::uint32_t(std::uint16_t(x)) | (std::uint32_t(std::uint16_t(y)) << 16);
    }
    // Float arguments travel as their bits.
    float ArgFloat(int i) const;
    void SetArgFloat(int i, float value);
    // Replaces the payload with a copy of `size` bytes (the copy is always NUL-terminated).
    void SetPayload(const void* data, std::uint32_t size);
    // The payload as text: every payload block ends with a NUL beyond its size, so this is safe
    // for any payload; "" when there is none.
    const char* PayloadText() const;

    // Frees the payload block (when present); the reference and its size become 0.
    void FreePayload();
    // Frees the command's payload, then the command.
    static void Destroy(GameCommand* command);
};

static_assert(sizeof(GameCommand) == 64);
static_assert(std::is_trivially_copyable_v<GameCommand>);
static_assert(offsetof(GameCommand, kind) == 0);
static_assert(offsetof(GameCommand, size) == 4);
static_assert(offsetof(GameCommand, code) == 8);
static_assert(offsetof(GameCommand, executeMinute) == 12);
static_assert(offsetof(GameCommand, regionSlot) == 16);
static_assert(offsetof(GameCommand, reserved17) == 17);
static_assert(offsetof(GameCommand, sequence) == 20);
static_assert(offsetof(GameCommand, position) == 24);
static_assert(offsetof(GameCommand, args) == 28);
static_assert(offsetof(GameCommand, payloadSize) == 56);
static_assert(offsetof(GameCommand, payload) == 60);

// The queue node of a command. Commands due at the same minute run in ascending sequence, that is
// by issuing region slot and then in the order the region issued them.
struct CommandNode : ListNode {
    Ref<GameCommand> command;

    // Both keys unsigned: the minute counter and the slot byte at the top of the sequence must not
    // turn negative.
    bool LessThan(const CommandNode& other) const {
        const GameCommand& a = *command;
        const GameCommand& b = *other.command;
        if (a.executeMinute != b.executeMinute) return a.executeMinute < b.executeMinute;
        return a.sequence < b.sequence;
    }
};

static_assert(sizeof(CommandNode) == 16);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the check guards the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CommandNode, command) == 12);
#pragma GCC diagnostic pop

// Frees an unlinked node with its command and the command's payload.
void FreeCommandNode(CommandNode* node);
// Empties a command list: every node, its command and the command's payload are freed.
void ClearCommandList(IntrusiveList<CommandNode>& list);

// True when this machine runs the region in `slot` (GameCommand::RunsOnThisMachine): the one test
// of every rule that acts only where a region runs (commands, news delivery).
bool RegionRunsHere(std::uint8_t slot);

}  // namespace vt
