// A recording double of the shell's services: every call is kept by name (with its arguments
// where they matter) and also added to the start-up trace, so that a test sees the services in
// the order the spine called them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/shell_services.h"
#include "shell/startup.h"

namespace vt::test {

// Stands in for the shell's services by turning calls into text instead of doing the work. The
// overrides build a label, with chosen arguments after it, and hand it to one private recorder,
// which appends it to a list and, unless told otherwise, to the start-up trace. Tests then search
// that list by label. Splash images are faked with made-up pointers that map back to their paths,
// so a later fade can be recorded by file name.
class RecordingShellServices : public ShellServices {
public:
    std::vector<std::string> calls;
    // Keyed by the exact path passed to LoadSplashImage. A path that is absent or mapped to false
    // fails to load, so a test must enter its pictures before the code under test runs.
    std::map<std::string, bool> images;  // splash pictures that load
    // Record returns this for every call, but only the key, mouse and character handlers pass it
    // on. Setting it before a call lets a test check that the handler's result reaches the caller.
    std::int64_t handlerResult = 7;

    // Matches a whole entry or a prefix that ends at a space, so "OnKeyDown" finds "OnKeyDown 65"
    // while "OnKey" does not. The name must be the recorded label, which can differ from the
    // method: StopGame is found as "GameUi::StopGame".
    bool Called(const std::string& name) const {
        for (const std::string& c : calls) {
            if (c == name || c.rfind(name + " ", 0) == 0) return true;
        }
        return false;
    }
    std::size_t Count(const std::string& name) const {
        std::size_t n = 0;
        // Uses the same match as Called, so leading arguments may be part of the name: "SetSpeed
        // 2" counts "SetSpeed 2 0" and "SetSpeed 2 1", but not "SetSpeed 20 1".
        for (const std::string& c : calls) n += (c == name || c.rfind(name + " ", 0) == 0) ? 1 : 0;
        return n;
    }

    // Passing false keeps the call out of the start-up trace, as for RunDeferredCalls below; both
    // can still be found through Called and Count.
    void RunFrame() override { Record("RunFrame", false); }
    std::int64_t OnKeyDown(std::uint32_t key) override { return Record("OnKeyDown " + std::to_string(key)); }
    std::int64_t OnKeyUp(std::uint32_t key) override { return Record("OnKeyUp " + std::to_string(key)); }
    std::int64_t OnMouseButton(std::uint32_t message, std::uint32_t keys, std::int32_t x, std::int32_t y) override {
        return Record("OnMouseButton " + std::to_string(message) + " " + std::to_string(keys) + " " + std::to_string(x) +
                      " " + std::to_string(y));
    }
    std::int64_t OnMouseWheel(std::uint32_t wParam, std::int32_t x, std::int32_t y) override {
        return Record("OnMouseWheel " + std::to_string(wParam) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnSimulationNotice(std::uint32_t code) override { Record("OnSimulationNotice " + std::to_string(code)); }
    void RefreshScreenObjects() override { Record("RefreshScreenObjects"); }
    void RunDeferredCalls() override { Record("RunDeferredCalls", false); }
    void AutosaveMapIfDue() override { Record("AutosaveMapIfDue"); }
    void StopGame() override { Record("GameUi::StopGame"); }
    void LoadHapCache() override { Record("GameUi::LoadHapCache"); }
    void ShowMainMenu() override { Record("GameUi::ShowMainMenu"); }
    void LoadInterfaceGraphics() override { Record("GameUi::LoadInterfaceGraphics"); }
    void StartGame(std::int32_t a, std::int32_t b) override {
        Record("GameUi::StartGame " + std::to_string(a) + " " + std::to_string(b));
    }
    void JoinOrHostFromCommandLine() override { Record("GameUi::JoinOrHostFromCommandLine"); }
    void ShowMapEditorScreens() override { Record("GameUi::ShowMapEditorScreens"); }
    void RefreshOpenScreen() override { Record("RefreshOpenScreen"); }
    void ReleaseMedia() override { Record("GameUi::ReleaseMedia"); }
    void SetupViewAndProjection() override { Record("MapView::SetupViewAndProjection"); }
    // The target object is left out of the entry, so a test can tell which character was sent but
    // not where to.
    std::int64_t SendChar(HapObject*, std::uint32_t c) override { return Record("SendChar " + std::to_string(c)); }
    void ProcessSystemMessages() override { Record("ProcessSystemMessageQueue"); }
    void ReloadInterfaceGraphics(std::int32_t level) override { Record("ReloadInterfaceGraphics " + std::to_string(level)); }
    void OnChatLineAdded() override { Record("OnChatLineAdded"); }
    void HandOverPlayerRegionToAi(std::uint32_t slot) override { Record("HandOverPlayerRegionToAi " + std::to_string(slot)); }
    void ReportVersionMismatch() override { Record("ReportVersionMismatch"); }
    void SetSpeed(std::int32_t level, bool apply) override {
        Record("SetSpeed " + std::to_string(level) + " " + std::to_string(apply ? 1 : 0));
    }
    void SaveOptions() override { Record("Options::Save"); }
    void InitSound() override { Record("SoundManager::Init"); }
    void StopSoundThread() override { Record("SoundManager::StopThread"); }
    void ShutdownSound() override { Record("SoundManager::Shutdown"); }
    // Only the mute flag is recorded; the float is dropped here and in SetMenuMusic, so a test
    // cannot check it through calls.
    void SetSoundEffects(bool mute, float) override { Record(std::string("SetSoundEffects ") + (mute ? "1" : "0")); }
    void SetMenuMusic(bool mute, float) override { Record(std::string("SetMenuMusic ") + (mute ? "1" : "0")); }
    bool PlayIntroStream() override {
        Record("PlayIntroStream");
        return true;
    }
    void CloseIntroStream() override { Record("CloseIntroStream"); }
    void InitNetStage(bool) override { Record("NetStage::Init"); }
    void CloseNetStage() override { Record("NetStage::Close"); }
    void LoadHap(const char* name) override { Record(std::string("LoadHap ") + name); }
    void RecreateFontBuffers() override { Record("RecreateFontBuffers"); }
    void ReleaseFontBuffers() override { Record("ReleaseFontBuffers"); }
    void FreeAllFonts() override { Record("FreeAllFonts"); }
    Texture* LoadSplashImage(const char* path, bool) override {
        // The count test comes first because operator[] would insert a false entry for an unknown
        // path.
        const bool loads = images.count(path) && images[path];
        Record(std::string("LoadSplashImage ") + path + (loads ? "" : " missing"));
        // The result is a number dressed as a pointer, good only for comparing and for passing
        // back to RunFade. Dereferencing it would touch memory that holds no Texture.
        return loads ? reinterpret_cast<Texture*>(Slot(path)) : nullptr;
    }
    // Leaves no entry, and the path keeps its slot, so an image still has its name in a RunFade
    // recorded after it was destroyed.
    void DestroyImage(Texture*) override {}
    void RunFade(std::int32_t mode, Texture* image, Texture* previous, std::uint32_t ms) override {
        Record("RunFade " + std::to_string(mode) + " " + Name(image) + " " + Name(previous) + " " + std::to_string(ms));
    }
    void InitQuadBatch() override { Record("QuadBatch::Init"); }
    void SetDeviceCursorImage(std::int32_t index) override { Record("SetDeviceCursorImage " + std::to_string(index)); }
    void DeleteAllTextures() override { Record("Display::DeleteAllTextures"); }

private:
    std::int64_t Record(const std::string& call, bool trace = true) {
        calls.push_back(call);
        if (trace) TraceStartupStep(call);
        return handlerResult;
    }
    // Gives each path one stable, non-zero value: the first gets 0x1000, the second 0x2000, and a
    // repeated path gets its earlier value. Entries are never erased, so the growing size cannot
    // produce the same value twice.
    std::uintptr_t Slot(const std::string& path) {
        auto it = slots_.find(path);
        if (it == slots_.end()) it = slots_.emplace(path, 0x1000 * (slots_.size() + 1)).first;
        return it->second;
    }
    std::string Name(Texture* image) const {
        for (const auto& [path, slot] : slots_) {
            // Keeps what follows the last backslash. Without one, rfind gives npos, and adding 1
            // wraps to 0, so the whole path is returned.
            if (reinterpret_cast<Texture*>(slot) == image) return path.substr(path.rfind('\\') + 1);
        }
        // No slot is zero, so a null image falls through the loop to "none"; "?" marks a pointer
        // that LoadSplashImage did not hand out.
        return image ? "?" : "none";
    }
    std::map<std::string, std::uintptr_t> slots_;
};

}  // namespace vt::test
