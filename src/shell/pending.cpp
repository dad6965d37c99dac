// Services of the shell whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once.
#include "platform/pending_log.h"
#include "world/person.h"

namespace vt {

namespace {

class PendingPortraitTextures final : public PortraitTextures {
public:
    Texture* Create(const char*, std::uint32_t) override {
        LogPendingOnce("Texture");
        return nullptr;
    }
    void Restore(Texture*) override { LogPendingOnce("Texture"); }
    bool HasDeviceTexture(const Texture*) const override { return false; }
    void Release(Texture*) override {}
};

}  // namespace

PortraitTextures& ShellPortraitTextures() {
    static PendingPortraitTextures* textures = new PendingPortraitTextures;  // outlives the World
    return *textures;
}

}  // namespace vt
