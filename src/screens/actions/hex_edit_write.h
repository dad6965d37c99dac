// The screens' direct edits of hex records: the map editor's tools, wherever a layout carries
// them (the editor, or a panel of a running game). A network game has no map editing: the edit is
// refused with the refusal sound and nothing changes, so the machines' worlds stay alike. Anywhere
// else the edit runs through RunEditorWrite, under the simulation-step lock taken without waiting
// (queued to a later frame while a minute runs). Window thread only.
#pragma once

#include <functional>

namespace vt {

// False, with the refusal sound through the event services, in a network game; otherwise the
// write is run (or queued) through RunEditorWrite and the result is true.
bool RunHexEditWrite(std::function<void()> write);

}  // namespace vt
