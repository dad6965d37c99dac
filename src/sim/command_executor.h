// The command executor: the frame around every game command (which region, which state copy,
// the common count at the end), the argument conventions the handlers share, and the one table
// where every command code meets its handler. GameCommand::Execute is the entry point.
#pragma once

#include <cstdint>

#include "regions/state_copy.h"
#include "sim/game_command.h"

namespace vt {

struct Region;
struct RegionState;
struct Hex;
struct Unit;

// What a handler is given: the command, its region, the state copy of the pass.
struct CommandContext {
    GameCommand& command;
    Region& region;
    RegionState& state;  // pendingState in the pending pass, confirmedState in the confirmed one
    bool confirmed;      // the pass

    StateCopy Copy() const { return confirmed ? StateCopy::kConfirmed : StateCopy::kPending; }
};

// A handler does the command's own work; the frame counts afterwards whatever it did.
using CommandHandler = void (*)(CommandContext& context);

// ---- Argument conventions ----

// The hex the position argument names: x wraps onto the map with a true modulo (whatever the
// map's wrap flag says), y must lie on it. Null when there is no map or y is off it.
Hex* CommandHex(const GameCommand& command);
// True when the hex belongs to the command's region.
bool IsOwnHex(const Hex& hex, const GameCommand& command);
// The unit of an id argument, or null when no unit has it; 0 stands for no unit.
Unit* CommandUnit(std::uint32_t unitId);

// ---- The table ----

// The handler of a code; null for a code that does nothing but count.
CommandHandler FindCommandHandler(std::uint32_t code);

// Puts `handler` (null: count only) in place of a code's handler for the life of the object, so
// that a test can watch what reaches a code. Not for use while commands execute on other threads.
class ScopedCommandHandler {
public:
    ScopedCommandHandler(std::uint32_t code, CommandHandler handler);
    ~ScopedCommandHandler();
    ScopedCommandHandler(const ScopedCommandHandler&) = delete;
    ScopedCommandHandler& operator=(const ScopedCommandHandler&) = delete;

private:
    std::uint32_t code_;
    CommandHandler previous_;
};

// ---- Work the executor does itself for some codes, built with those codes' own issue ----

// The plain setting stores of the region setting commands into context.state.
void ApplyRegionSetting(CommandContext& context);
// The unit order commands carried out on the unit's order copies: sim/unit_order_commands.h.
// The scenario event flag command (confirmed pass).
void SetScenarioEventFlag(CommandContext& context);

// ---- Services of the network game shell that the system commands call ----

// Applies a speed (minutes per second, 0 = pause) in the pass the game's rules pick.
void SetSimulationSpeed(bool confirmed, std::int32_t minutesPerSecond);
// Saves the network game in the pass the game's rules pick.
void SaveMultiplayerGame(bool confirmed);
// Compares a peer's checksum report with this machine's; takes over the report block (made with
// CopyPayload, `reportSize` bytes) and frees it.
void CompareSyncChecksums(std::uint8_t regionSlot, std::uint32_t reportWord,
                          std::uint32_t reportSize, PayloadRef report);

// The system commands reach those services through this table, so that a test can record what
// every machine was asked to do.
class SystemCommandServices {
public:
    virtual ~SystemCommandServices() = default;
    virtual void SetSimulationSpeed(bool confirmed, std::int32_t minutesPerSecond);
    virtual void SaveMultiplayerGame(bool confirmed);
    virtual void CompareSyncChecksums(std::uint8_t regionSlot, std::uint32_t reportWord,
                                      std::uint32_t reportSize, PayloadRef report);
};

SystemCommandServices& TheSystemCommandServices();

// Makes `services` current for the life of the object.
class ScopedSystemCommandServices {
public:
    explicit ScopedSystemCommandServices(SystemCommandServices& services);
    ~ScopedSystemCommandServices();
    ScopedSystemCommandServices(const ScopedSystemCommandServices&) = delete;
    ScopedSystemCommandServices& operator=(const ScopedSystemCommandServices&) = delete;

private:
    SystemCommandServices* previous_;
};

}  // namespace vt
