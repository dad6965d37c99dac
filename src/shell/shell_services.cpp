/*
 * Passes each call of the program's spine to the game UI, the interface, the sound manager, the
 * display or a free function of the same program, adding little beyond fixed arguments and
 * conversions. One pointer decides which object answers: it starts at the default object,
 * TheShellServices reads it, and a ScopedShellServices swaps it and puts the old one back. Callers
 * still have to keep the order the services need at shut-down, the sound thread being stopped
 * before samples are freed or sound is shut down.
 */
#include "shell/shell_services.h"

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "mapview/map_editor.h"
#include "mapview/map_view.h"
#include "platform/window_system.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/display.h"
#include "shell/game_launch.h"
#include "shell/quad_batch.h"
#include "shell/game_options.h"
#include "shell/sound.h"
#include "shell/window_messages.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {

namespace {
ShellServices g_defaultServices;
// Never null, so calls work before any scope exists. It does not own its target, and no lock
// guards it: swap it only while no other thread calls through it.
ShellServices* g_services = &g_defaultServices;
}  // namespace

// A reference kept by the caller does not follow a later swap, so fetch it anew for each use.
ShellServices& TheShellServices() { return *g_services; }

// Scopes nest and must end in reverse order, since each puts back the pointer it found. The
// services given are not copied and must outlive the scope.
ScopedShellServices::ScopedShellServices(ShellServices& services) : previous_(g_services) { g_services = &services; }
ScopedShellServices::~ScopedShellServices() { g_services = previous_; }

void ShellServices::RunFrame() { TheGameUi().RunFrame(); }
std::int64_t ShellServices::MsUntilFrameWanted(std::uint32_t now) { return TheGameUi().MsUntilFrameWanted(now); }
std::int64_t ShellServices::OnKeyDown(std::uint32_t key) { return TheGameUi().OnKeyDown(key); }
std::int64_t ShellServices::OnKeyUp(std::uint32_t key) { return TheGameUi().OnKeyUp(key); }
std::int64_t ShellServices::OnMouseButton(std::uint32_t message, std::uint32_t keys, std::int32_t x, std::int32_t y) {
    return TheGameUi().OnMouseButton(message, keys, x, y);
}
std::int64_t ShellServices::OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y) {
    return TheGameUi().OnMouseWheel(wParam, x, y);
}
void ShellServices::OnSimulationNotice(std::uint32_t code) { TheGameUi().OnSimulationNotice(code); }
void ShellServices::RefreshScreenObjects() { TheGameUi().RefreshScreenObjects(TheGameUi().activeRoot, 0); }
void ShellServices::RunDeferredCalls() { TheInterface().RunDeferredCalls(); }
// The vt:: is needed wherever a method shares a free function's name. Without it the member is
// found first, and RefreshOpenScreen, for one, would call itself without end.
void ShellServices::AutosaveMapIfDue() { vt::AutosaveMapIfDue(0); }
void ShellServices::StopGame() { TheGameUi().StopGame(); }
void ShellServices::LoadHapCache() { TheGameUi().LoadHapCache(); }
void ShellServices::ShowMainMenu() { TheGameUi().ShowMainMenu(); }
void ShellServices::LoadInterfaceGraphics() { TheGameUi().LoadInterfaceGraphics(); }
void ShellServices::StartGame(std::int32_t hasGameImage, std::int32_t resumeSavedGame) {
    TheGameUi().StartGame(hasGameImage, resumeSavedGame);
}
void ShellServices::JoinOrHostFromCommandLine() { TheGameUi().JoinOrHostFromCommandLine(); }
void ShellServices::ShowMapEditorScreens() { TheGameUi().ShowMapEditorScreens(); }
void ShellServices::RefreshOpenScreen() { vt::RefreshOpenScreen(); }
// Call after StopSoundThread: queued play requests hold plain pointers to the samples freed here.
void ShellServices::ReleaseMedia() {
    ReleaseSoundSamples();
    TheGameUi().ReleaseMedia();
}
void ShellServices::SetupViewAndProjection() { MapView::SetupViewAndProjection(); }
std::int64_t ShellServices::SendChar(HapObject* target, std::uint32_t character) {
    return SendObjectMessage(target, kWmChar, character, 0);
}

void ShellServices::ProcessSystemMessages() { ProcessSystemMessageQueue(); }
void ShellServices::ReloadInterfaceGraphics(std::int32_t skinLevel) { vt::ReloadInterfaceGraphics(skinLevel); }
void ShellServices::OnChatLineAdded() { vt::OnChatLineAdded(); }
void ShellServices::HandOverPlayerRegionToAi(std::uint32_t slot) { vt::HandOverPlayerRegionToAi(slot); }
void ShellServices::ReportVersionMismatch() { vt::ReportVersionMismatch(); }

void ShellServices::SetSpeed(std::int32_t level, bool apply) { TheWorld().simulation.SetSpeed(level, apply); }
void ShellServices::SaveOptions() { TheOptions().Save(TheAppSettings().optionsFile); }

void ShellServices::InitSound() { TheSoundManager().Init(); }
// Comes before ShutdownSound, which destroys the event the sound thread waits on.
void ShellServices::StopSoundThread() { TheSoundManager().StopThread(); }
void ShellServices::ShutdownSound() { TheSoundManager().Shutdown(); }
void ShellServices::SetSoundEffects(bool mute, float volume) { vt::SetSoundEffects(mute, volume); }
void ShellServices::SetMenuMusic(bool mute, float volume) { vt::SetMenuMusic(mute, volume); }
bool ShellServices::PlayIntroStream() { return TheSoundManager().OpenIntroStream(); }
void ShellServices::CloseIntroStream() { TheSoundManager().CloseIntroStream(); }

void ShellServices::InitNetStage(bool withLobby) { TheNetStage().Init(withLobby ? 1 : 0); }
void ShellServices::CloseNetStage() { TheNetStage().Close(); }

void ShellServices::LoadHap(const char* name) { vt::LoadHap(name); }
void ShellServices::RecreateFontBuffers() { vt::RecreateFontBuffers(); }
void ShellServices::ReleaseFontBuffers() { vt::ReleaseFontBuffers(); }
void ShellServices::FreeAllFonts() { vt::FreeAllFonts(); }
void ShellServices::FlushFontBatches() { TheApplication().FlushFontBatches(); }

// The caller owns the result and gives it back through DestroyImage.
Texture* ShellServices::LoadSplashImage(const char* path, bool fullColour) {
    Texture* texture = new (std::nothrow) Texture(path, fullColour ? kFormatA8R8G8B8 : 0u, 1.0f, 0);
    // A Texture object can exist without a picture in it. It is deleted here, so callers need to
    // test only for null, which also covers a failed allocation.
    if (texture && !texture->texture) {
        delete texture;
        return nullptr;
    }
    return texture;
}
void ShellServices::DestroyImage(Texture* image) { delete image; }
void ShellServices::RunFade(std::int32_t mode, Texture* image, Texture* previous, std::uint32_t ms) {
    // The source rectangle is the same for every image, whatever its size.
    const IntRect source{0, 0, 1024, 768};
    TheDisplay().RunFade(mode, image, previous, source, ms);
}
void ShellServices::InitQuadBatch() { TheQuadBatch().Init(); }
void ShellServices::SetDeviceCursorImage(std::int32_t index) { TheDisplay().SetDeviceCursorImage(index); }
void ShellServices::DeleteAllTextures() { TheDisplay().DeleteAllTextures(); }

}  // namespace vt
