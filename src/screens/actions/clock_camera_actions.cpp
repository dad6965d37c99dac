// The game clock's buttons (pause, slower, faster, fastest, the next turn) and the map camera's
// (zoom steps and limits, tilt, jumps to the selected hex, the last news, the capital and a
// unit's destination).
//
// The clock goes through Simulation::SetSpeed, which in a network game sends the level to the
// peers as a command; the turn button saves "TurnSave" through SaveTurnSave, whose write holds
// the simulation-step lock, so the save is of a whole minute. The zoom buttons set the camera's
// glide target; the camera moves there over the next frames.
#include <algorithm>
#include <cstdint>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "sim/speed.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kZoomStep = 0.1f;
constexpr float kHomeZoom = 1.0f;
constexpr float kTiltStep = 5.0f;
constexpr float kLeastTilt = 0.0f;
constexpr float kMostTilt = 85.0f;
// Simulation::turnMode of a game that runs in turns.
constexpr std::int32_t kTurnBasedGame = 1;

// ---- The clock ----

void Pause(ActionContext&) { PauseByPlayer(); }

// The steps work on the level the current rate gives, not on a stored number.
void Slower(ActionContext&) {
    const std::int32_t level = TheWorld().simulation.SpeedLevel();
    TheEventServices().SetSpeed(std::max(level - 1, kPauseSpeedLevel), false);
}

void Faster(ActionContext&) {
    const std::int32_t level = TheWorld().simulation.SpeedLevel();
    TheEventServices().SetSpeed(std::min(level + 1, kFastestSpeedLevel), false);
}

void Fastest(ActionContext&) { TheEventServices().SetSpeed(kFastestSpeedLevel, false); }

// 0x474: the next turn, in a game of turns only (SaveTurnSave saves and starts it once a turn).
void NextTurn(ActionContext&) {
    if (TheWorld().simulation.turnMode == kTurnBasedGame) SaveTurnSave();
}

// ---- Zoom and tilt ----

// The glide target, held within the camera's limits so the glide ends there.
void ZoomTo(float target) {
    MapView& view = TheMapView();
    if (view.zoomMin <= view.zoomMax) target = std::clamp(target, view.zoomMin, view.zoomMax);
    view.zoomTarget = target;
}

// Steps add to the current zoom, not to a target still gliding.
void ZoomOut(ActionContext&) { ZoomTo(MapView::Zoom() + kZoomStep); }
void ZoomIn(ActionContext&) { ZoomTo(MapView::Zoom() - kZoomStep); }
void ZoomFarthest(ActionContext&) { ZoomTo(TheMapView().zoomMax); }
void ZoomClosest(ActionContext&) { ZoomTo(TheMapView().zoomMin); }
void ZoomHome(ActionContext&) { ZoomTo(kHomeZoom); }

void TiltDown(ActionContext&) {
    float& tilt = TheMapView().tilt;
    tilt = std::max(tilt - kTiltStep, kLeastTilt);
}

void TiltUp(ActionContext&) {
    float& tilt = TheMapView().tilt;
    tilt = std::min(tilt + kTiltStep, kMostTilt);
}

// ---- Camera jumps ----

void CentreOnSelectedHex() { MapView::CenterOnHex(TheWorld().simulation.selectedHex.Packed()); }

// 0x47D: the camera on the selected hex, when there is one.
void JumpToSelection(ActionContext&) {
    if (TheWorld().simulation.selectedHex.Packed() != 0) CentreOnSelectedHex();
}

// 0x47E: the last news shown on the map selected and centred; without one, the selection centred.
void JumpToLastNews(ActionContext&) {
    const std::uint32_t news = TheWorld().simulation.lastNewsHex;
    if (news != 0) TheInterface().SelectHexPacked(news);
    CentreOnSelectedHex();
}

void JumpToCapital(ActionContext& c) {
    World& world = TheWorld();
    Region* local = world.localRegion ? world.localRegion : c.region;
    if (local) local->CentreMapOnCapital();
}

// 0x3BF: the unit's pending destination (its own hex without one) selected and centred.
void JumpToUnitDestination(ActionContext& c) {
    if (Unit* unit = c.UnitOperand()) CentreMapOnUnit(*unit, true);
}

}  // namespace

void RegisterClockCameraActions(ActionTables& tables) {
    tables.click.Register(0x3BF, JumpToUnitDestination);
    tables.click.Register(0x474, NextTurn);
    tables.click.Register(0x475, Pause);
    tables.click.Register(0x476, Slower);
    tables.click.Register(0x477, Faster);
    tables.click.Register(0x478, Fastest);
    tables.click.Register(0x479, ZoomOut);
    tables.click.Register(0x47A, ZoomFarthest);
    tables.click.Register(0x47B, ZoomIn);
    tables.click.Register(0x47C, ZoomClosest);
    tables.click.Register(0x47D, JumpToSelection);
    tables.click.Register(0x47E, JumpToLastNews);
    tables.click.Register(0x47F, TiltDown);
    tables.click.Register(0x480, TiltUp);
    tables.click.Register(0x486, JumpToCapital);
    tables.click.Register(0x487, ZoomHome);
    tables.click.Register(0x4A1, Pause);
}

}  // namespace vt
