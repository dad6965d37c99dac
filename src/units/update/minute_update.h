// The minute update of a unit of the four main categories (army, air, navy, submarines): the
// values its phases share, and the phases in the order the update runs them. The scheduler calls
// Unit::MinuteUpdate for each due unit that is not carried; the update ends by telling the
// scheduler, through the unit's queue entry, after how many minutes to call it again.
#pragma once

#include <cstdint>

#include "units/auxiliary/auxiliary_frame.h"
#include "world/containers.h"

namespace vt {

struct Hex;
struct MovePath;
struct Region;
struct SlotSet;
struct Unit;
struct UnitClass;
class World;

inline constexpr std::uint16_t kSpotCountdownPeriod = 1440;

// What the update's first steps compute once and every phase reads.
struct MinuteUpdateContext {
    Unit* unit = nullptr;
    const UnitClass* unitClass = nullptr;
    Hex* ownHex = nullptr;   // the hex the unit stands on
    Hex* baseHex = nullptr;  // an air unit's home hex when it has one, else ownHex
    bool wasQuiet = false;   // the quiet flag was set on entry
    std::uint8_t movementClass = 0;
    std::uint8_t movementType = 0;
    Region* owner = nullptr;
    SlotSet* accessMask = nullptr;  // the owner's rebuilt access for the movement type; null for
                                    // a missile and for movement type 3
    bool ownHexPassable = false;    // the owner may enter the unit's hex
    bool engageFlag8000AtStart = false;
    // Prepared by the early checks for the later phases.
    std::int32_t supplyLevel = 0;
    std::int32_t withdrawSetting = 0;
    std::int32_t withdrawOption = 0;
    std::int32_t stepInterval = 0;  // the path finder's cost estimate per hex
    std::int32_t stepMode = 0;      // the weight of who owns the hexes a path leaves
    std::int32_t minutes = 0;       // minutes since the unit's last update
    bool rotaryNoLanding = false;   // a rotary-wing aircraft cannot land on its hex
    bool contactOnNextHex = false;  // an enemy able to fight the unit holds the hex ahead
    // A step ended the update (the unit went into the reserve, was disbanded or handed on): the
    // phases after it do not run and no next delay is written, so the entry stays due.
    bool updateEnded = false;
};

// ---- Movement along paths (units/update/movement.cpp), shared with the mission step ----
// The path the unit follows: its return path while that is valid, else its ordered route.
MovePath* PathInUse(const Unit& unit);
// The hex under a marker at map pixel (px, py) (columns 18 pixels apart, rows 22, even columns
// 11 higher; the slanted band between columns split by the 6/11 slope), (0, 0) off the map; on a
// map that wraps east-west the column is wrapped.
HexCoord HexUnderMarker(const World& world, float px, float py);
// The direction 0..5 of the path's step under its cursor (a reversed path's read as the opposite
// move); 6 when the path has ended or has no step there.
std::uint8_t PathStepDirection(const MovePath& path);
// The path moves one step along; a used-up stretch ends at its waypoint (a patrol turns back, a
// loop starts again, any other path ends) and the next stretch is searched. With `endHere` the
// path counts as standing at its end wherever it is (a unit that arrived somewhere else).
void AdvanceMovePath(World& world, MovePath& path, bool endHere = false);
// Whether the hex holds a live facility in service whose class has all of `flags2` and `flags`
// (a supply point, an air base, a harbour).
bool HoldsActiveFacility(const World& world, const Hex& hex, std::uint32_t flags2, std::uint32_t flags);
// The first such facility of the hex's chain, or null (a port whose slot a ship made there faces).
Unit* ActiveFacilityOn(const World& world, const Hex& hex, std::uint32_t flags2, std::uint32_t flags);
// The step cost from the unit's hex into its neighbour in `direction` (0..5): the hex entered
// decides whether the step can be made, the hex left what it costs (40 minutes when it names
// nothing), doubled on wet ground and again under snow, held within a byte. 0 when the neighbour
// lies off the map or belongs to an owner outside the unit's access. Both hexes are valued by the
// unit's own step cost, or with `bySeaColumn` by the sea column of their terrains (a naval unit,
// or a path step marked as a sea crossing).
std::int32_t PriceStep(const World& world, const MinuteUpdateContext& context, int direction, bool bySeaColumn);
// Points the marker at the centre of the next hex at the unit's speed over the step's minutes and
// aims the unit there; an army unit facing away one hex short of its goal backs up.
void AimAtNextHex(World& world, MinuteUpdateContext& context);
// The path finder's cost estimate per hex and ownership weight for the unit (by its category,
// speed option, movement class and order).
void PrepareStepRules(MinuteUpdateContext& context);

// The values the phases read off the unit's hex (context.ownHex): whether its owner may stand
// there, the supply level there (the hex's development less one, never below 0) and whether a
// rotary-wing aircraft cannot land there (water without a live complex). The prologue reads them
// for the hex the unit starts on and the movement again on each hex it arrives at.
void ReadOwnHex(const World& world, MinuteUpdateContext& context);

// The packed hex where the unit counts as standing when hostility is judged: its base hex.
std::uint32_t BaseHexWord(const World& world, const MinuteUpdateContext& context);

// The long countdown's period at a game's effective difficulty: 54 at 0, 36 at 1, else 18.
std::uint8_t LongCountdownPeriod(std::uint8_t effectiveDifficulty);

// The phases, in the order the update runs them (units/update/; each in its own file).
// The stranded step, following a target, a return request, rotary-wing and low-fuel handling, the
// loss of a stranded unit and hosted aircraft over capacity: for every unit.
void RunEarlyChecks(MinuteUpdateContext& context);
// A unit that is not a missile on its ground: leaving an illegal hex, region events, capture,
// garrison release, reserve units at the hex, withdrawal.
void RunGroundChecks(MinuteUpdateContext& context);
// Turning, the move hold, movement along the paths, contact ahead and arrival at hexes.
void RunMovement(MinuteUpdateContext& context);
// The mission step of a unit under way once its mission minute has come, or the end of its move.
void RunMissionStep(MinuteUpdateContext& context);
// The part of the mission step for a unit whose move goes on (units/update/next_step.cpp): an
// aircraft's fuel watch, then the next step read off the path, priced and set going, and the
// marker aimed at the next hex.
void ChooseNextStep(World& world, MinuteUpdateContext& context);
// The move under way stops as every stop of the minute update stops it: next hex, paths,
// destination and movement words dropped, the mission row when nothing else needs it, one change
// of the confirmed order counted.
void StopMoveUnderWay(Unit& unit);
// The main block of a unit that is not a missile, each phase when its countdown has run out or by
// its own condition.
// The engagement block: on every update the minutes toward the wide-area search add up; the phase
// itself (reach, launches, searches, the common end) runs when the short countdown is 0.
void RunEngagement(MinuteUpdateContext& context);
void RunResupply(MinuteUpdateContext& context);
// Runs every minute of the main block: a switch to selected loading is taken at once, the loading
// itself when the long countdown has run out or while loading goes on.
void RunMissileReload(MinuteUpdateContext& context);
// The computer-player automation of the unit (units/update/initiative.cpp): defection, return for
// supply, supply requests, home-port gathering, automatic missions, the stack dispersal when the
// stack-too-large flag is set, idleness. Runs when the long countdown is 0; a defector destroyed
// on the way, a unit disbanded and a stack dispersal that disbanded the unit end the update.
void RunInitiative(MinuteUpdateContext& context);
// Thinning out an overfull stack (units/update/stack_dispersal.cpp): the owner's surplus units of
// the category on the unit's hex step to the least crowded safe neighbours, are sent back to a
// base or home, or, computer-led and asked too often, disbanded. Sets context.updateEnded when the
// unit itself was disbanded.
void RunStackDispersal(MinuteUpdateContext& context);
// The last stretch of the main block, in its order (units/update/housekeeping.cpp): at-base status,
// merge, split, end of withdrawal, relocation and disband requests, order-word conversions, the
// transport steps, the presence mark; then the covert operation and the local visibility
// painting; then the end of the block. A step may set context.updateEnded or destroy the unit.
void RunBaseAndTransportSteps(MinuteUpdateContext& context);
void RunCovertAndVisibility(MinuteUpdateContext& context);
void EndMainBlock(MinuteUpdateContext& context);
// The transport steps of the last stretch (units/update/transport.cpp), each run by the stretch
// when its order bit is set: asking for a transport aircraft, boarding the paired one, embarking
// on a transport ship made at a port, the upkeep of such a ship, the delivery of cargo and the
// gathering of passengers.
void RunAirTransportRequest(MinuteUpdateContext& context);
void BoardPairedTransport(MinuteUpdateContext& context);
void RunSeaEmbarkation(MinuteUpdateContext& context);
void RunTransportShipUpkeep(MinuteUpdateContext& context);
void DeliverCargo(MinuteUpdateContext& context);
void GatherPassengers(MinuteUpdateContext& context);
// The operation of a covert unit (units/update/covert.cpp): infiltration, detection, sabotage,
// theft, incitement and the way home.
void RunCovertOperation(MinuteUpdateContext& context);
// The daily refresh of who sees the unit.
void RunSpottingRefresh(MinuteUpdateContext& context);

}  // namespace vt
