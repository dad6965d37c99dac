#include "world/person.h"

#include <cstdint>
#include <cstdio>

#include "world/simulation.h"

namespace vt {

namespace {

constexpr int kDaysPerYear = 365;
constexpr float kPoliticLeftBound = -0.4f;
constexpr float kPoliticRightBound = 0.4f;
constexpr const char* kAnonymousName = "Mr Ambrell";

PortraitTextures* g_portraitTextures = nullptr;
Texture* g_portraitCache[kPersonCount] = {};

PortraitTextures& CurrentPortraitTextures() {
    return g_portraitTextures ? *g_portraitTextures : ShellPortraitTextures();
}

// Creates the slot's texture for the picture, or restores the one it holds.
void LoadPortraitInto(Texture*& slot, std::int32_t pictureNumber, std::uint32_t flags) {
    PortraitTextures& textures = CurrentPortraitTextures();
    if (slot && !textures.Holds(slot)) slot = nullptr;  // freed with the display's textures
    if (slot) {
        textures.Restore(slot);
        return;
    }
    char path[64];
    std::snprintf(path, sizeof path, "Graphics\\People\\pic%d.png", int(pictureNumber));
    slot = textures.Create(path, flags);
}

bool IsLoaded(const Texture* texture) {
    return texture && CurrentPortraitTextures().HasDeviceTexture(texture);
}

}  // namespace

int Person::Age(const Simulation& simulation) const {
    return Age(simulation.startDate, simulation.currentDate);
}

int Person::Age(std::uint32_t startDate, std::uint32_t currentDate) const {
    const std::int64_t days = std::int64_t(currentDate) - std::int64_t(startDate);
    return startAge + int(days / kDaysPerYear);
}

int PoliticSide(float politic) {
    if (politic < kPoliticLeftBound) return 0;
    if (politic > kPoliticRightBound) return 2;
    return 1;
}

int Person::PoliticIndex() const { return PoliticSide(politic); }

const char* Person::DisplayName(bool reverse) const {
    static char buffer[32];
    if (StrEmpty(firstName) || StrEmpty(lastName)) return kAnonymousName;
    const char* first = StrGet(reverse ? lastName : firstName);
    const char* second = StrGet(reverse ? firstName : lastName);
    std::snprintf(buffer, sizeof buffer, "%s %s", first, second);
    return buffer;
}

// The picture number only chooses a file here: the record keeps its number, because which
// portraits one machine happens to show or find must not change a world every player shares.
Texture** Person::Portrait(bool hiResUnitBitmaps) const {
    if (personId < 0 || personId >= kPersonCount) return nullptr;
    Texture*& slot = g_portraitCache[personId];
    const std::uint32_t flags = hiResUnitBitmaps ? kHiResPortraitFlags : 0;
    const std::int32_t number = pictureNumber == 0 ? kNoPicture : pictureNumber;

    LoadPortraitInto(slot, number, flags);
    if (!IsLoaded(slot) && number != kNoPicture) {
        // The failed texture would only restore its own missing file, so it makes way for the
        // no-picture portrait.
        if (slot) CurrentPortraitTextures().Release(slot);
        slot = nullptr;
        LoadPortraitInto(slot, kNoPicture, flags);
    }
    return &slot;
}

void Person::Destroy() {
    StrFree(firstName);
    StrFree(lastName);
    StrFree(thirdText);
    StrFree(fourthText);
}

void SetPortraitTextures(PortraitTextures* textures) { g_portraitTextures = textures; }

void ReleasePortraits() {
    PortraitTextures& textures = CurrentPortraitTextures();
    for (Texture*& slot : g_portraitCache) {
        if (slot && textures.Holds(slot)) textures.Release(slot);
        slot = nullptr;
    }
}

}  // namespace vt
