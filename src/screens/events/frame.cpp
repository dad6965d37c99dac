// The event frame of the game's screens.
// ANCHOR(frame): the frame's bodies replace these forwarding ones.
#include "screens/events/game_screen.h"

namespace vt {

void GameScreen::OnClick(HapObject* object) { HapScreen::OnClick(object); }
void GameScreen::OnRightClick(HapObject* object) { HapScreen::OnRightClick(object); }
void GameScreen::OnChange(HapObject* object) { HapScreen::OnChange(object); }
void GameScreen::OnDoubleClick(HapObject* object) { HapScreen::OnDoubleClick(object); }

}  // namespace vt
