// The one rule for a screen action that writes the World's map directly (the hex panel's and the
// brush's edits, a link byte set from a panel): the map editor's tools are not game commands.
//
// - In a network game nothing is written: a direct write would change one machine's World only,
//   so the action is refused with the refusal sound.
// - In the map editor the write goes through RunEditorWrite (the simulation-step lock taken
//   without waiting; while a minute runs the write is queued to a later frame).
// - In a single-player game the write runs at once under the simulation-step lock.
//
// A write may run later than the click (queued in the editor): it names hexes by index and units
// by handle, and reads them again when it runs. Window thread only.
#pragma once

#include <functional>

namespace vt {

// Runs (or queues) `write` by the rule above; false when it was refused (network game) or empty.
bool RunMapEdit(std::function<void()> write);

}  // namespace vt
