// Services of the GUI toolkit whose own issues come later. Each stand-in does nothing the game
// relies on, returns the neutral value and logs "not built yet" once.
#include "gui/font.h"
#include "gui/hap_object.h"
#include "platform/pending_log.h"

namespace vt {

void Font::LoadTexture() { LogPendingOnce("Font::LoadTexture"); }

void Font::NormalizeGlyphRects() { LogPendingOnce("Font::NormalizeGlyphRects"); }

void ReleaseFontBuffers() { LogPendingOnce("ReleaseFontBuffers"); }
void RecreateFontBuffers() { LogPendingOnce("RecreateFontBuffers"); }
void FreeAllFonts() { LogPendingOnce("FreeAllFonts"); }
void FlushAllFontBatches() { LogPendingOnce("FlushAllFontBatches"); }

std::int64_t SendObjectMessage(HapObject*, std::uint32_t, std::uint32_t, std::int32_t) {
    LogPendingOnce("HapObject::OnMessage");
    return 0;
}

}  // namespace vt
