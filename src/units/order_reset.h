// The order reset: what a unit drops when its orders are cancelled, when a facility goes into or
// out of service and when a reserve unit is called up. One routine (Unit::CancelOrders) serves the
// cancel command, the facility state changes and the minute updates, so that every machine drops
// the same things in the same order and counts the same number of times in both passes.
#pragma once

#include <cstdint>

namespace vt {

struct Unit;
struct UnitOrder;

// Keeps Unit::pendingOrderChanges by the two-copy rule across a routine that writes an order copy
// in several steps: the pending pass counts every step up front (before it writes, so that a
// refresh running meanwhile cannot undo the write); the confirmed pass counts one down at each
// Step(), refreshing the pending order when none is left outstanding.
class OrderCount {
public:
    OrderCount(bool confirmed, Unit& unit, int steps);
    void Step();

private:
    bool confirmed_;
    Unit& unit_;
};

// Raises the unit's count of outstanding order changes by `steps` / lowers it by `steps` without a
// refresh (never below 0). For Uncounted.
void HoldOrderChanges(Unit& unit, int steps);
void ReleaseOrderChanges(Unit& unit, int steps);

// Runs `change`, which counts `steps` changes of the unit by the two-copy rule, so that the unit's
// count ends where it was: the confirmed pass raises the steps first (its decrements then refresh
// the pending order at 0 and take nothing that another command raised); the pending pass lowers
// them after. For routines that count once for a whole command, or touch a unit in one pass only.
template <class Change>
void Uncounted(bool confirmed, Unit& unit, int steps, Change change) {
    if (confirmed) HoldOrderChanges(unit, steps);
    change();
    if (!confirmed) ReleaseOrderChanges(unit, steps);
}

// The changes Unit::CancelOrders counts in the copy of the pass: two for a hovering unit that keeps
// station, else three.
int OrderResetSteps(const Unit& unit, bool confirmed);

// The confirmed pass ends the unit's engagement (its engaged hex, the unit fought, the air bits).
void DropEngagement(Unit& unit);
// The unit gives up its engagement and its mission target (DropEngagement and ClearMission of the
// confirmed order), one executed order change of the simulation's own.
void Disengage(Unit& unit);
// The order copy's mission dropped: its target, behaviour bits and partner, and the mission row
// when no order word is left.
void ClearMission(UnitOrder& order);
// The confirmed pass stops the unit on the map: its next step, its movement flags and its paths. A
// unit halted short of a destination its first path does not reach is marked so. `cancelRoute`
// also ends the ordered route; without it the route keeps its moves (a new move order that only
// re-aims the return path). Every stop of a move under way (the cancel commands, the order reset,
// a new move order) goes through here.
void StopOnTheMap(Unit& unit, bool cancelRoute);
// The order copy's destination and movement words dropped; with `cancelRoute` the mission row too
// when no mission or order word is left to need it.
void ClearMove(UnitOrder& order, bool cancelRoute);

}  // namespace vt
