// The hooks of the game's screens.
// ANCHOR(hooks): the hooks' bodies replace these forwarding ones.
#include "screens/events/game_screen.h"

namespace vt {

void GameScreen::OnDrawObject(HapObject* object) { HapScreen::OnDrawObject(object); }
void GameScreen::OnTextEntryEnd(HapObject* object) { HapScreen::OnTextEntryEnd(object); }
void GameScreen::OnNotify(std::int32_t code, std::int32_t arg) { HapScreen::OnNotify(code, arg); }

}  // namespace vt
