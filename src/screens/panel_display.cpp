/*
 * Puts region figures, flags and the splash picture onto screen objects, fits list boxes and
 * starts a turn with its save. The gauges find their regions by slot, derive one figure and pass
 * it with a worded phrase to ShowOnSlider. Flags go through ShowFlagFrame, whose callers first
 * bring the icon number into range. The splash functions share one static texture and number;
 * objects hold the address of that texture pointer, so a load or release reaches them too.
 * SaveTurnSave stands apart and changes the simulation under its step lock.
 */
#include "screens/panel_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "gui/bitmap.h"
#include "gui/box.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/texture.h"
#include "sim/chat.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/saved_game.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kBitmapObject = 6;
constexpr std::int32_t kTurnResumeSpeed = 2;  // a paused game resumes here

Region* RegionOf(std::int32_t slot) { return TheWorld().RegionAtSlot(slot); }

// Truncation toward zero, then kept within lo..hi.
std::int32_t Level(float v, std::int32_t lo, std::int32_t hi) {
    const float t = std::trunc(v);
    if (!(t >= float(lo))) return lo;  // NaN too
    // The cast runs only once t lies within lo..hi, because converting a float outside the int32
    // range is undefined. With bounds 0..6, 4.9 gives 4 and 9.2 gives 6.
    return t > float(hi) ? hi : std::int32_t(t);
}

std::string Percent(float fraction) {
    char buffer[kMoneyTextSize];
    FormatMoney(buffer, false, 0, nullptr, false, " %", false, false, double(fraction) * 100.0);
    return buffer;
}

// The display name copied: the name cache keeps one text per region, and a gauge names two.
std::string NameOf(Region& region) { return region.GetDisplayName(0); }

std::string Phrase(int entry, const char* a, const char* b = nullptr, const char* c = nullptr) {
    const char* const texts[4] = {a, b, c, nullptr};
    return FormatPhraseWithTexts(LocalizedTextOrEmpty("localrelate", entry), texts);
}

// Sets the slider to show `value` against maximum `max` and hands it the tool tip.
void ShowOnSlider(OBSLIDEBAR* slider, float max, float value, const std::string& tip) {
    if (!slider) return;
    slider->SetMaxValue(max);
    slider->SetValue(value);
    HapObject::SetToolTip(slider, tip.c_str(), 0);
}

// Needs a non-null object and an icon within 0..kLastFlagIcon. Icon 345 is frame 25 of sheet 2.
// Only a picture object is given the sheet, as the address of its flagSheets entry; other objects
// get just the record and the frame.
void ShowFlagFrame(HapObject* object, std::int32_t icon) {
    object->bitmap.bitmapstyles[0] = kFlagBitmapRecord;
    object->bitmap.currframe = icon % kFlagIconsPerSheet;
    if (object->Type() == kBitmapObject)
        static_cast<OBDDBITMAP*>(object)->textures[0] = &TheGameUi().flagSheets[icon / kFlagIconsPerSheet];
}

// The relation gauges: the array of region a about b, shifted into 0..2, with an opinion word.
void ShowOpinionGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b, int entry, const float (Region::*array)[256]) {
    Region* ra = RegionOf(a);
    Region* rb = RegionOf(b);
    if (!ra || !rb) return;
    const float v = (ra->*array)[rb->slotIndex] + 1.0f;
    const std::string nameA = NameOf(*ra);
    const std::string nameB = NameOf(*rb);
    // Tripling 0..2 spans the seven words 0..6: a stored 0 gives v = 1 and the middle word 3, a
    // stored 0.5 gives 4.5 and word 4, and word 6 needs a stored value of about 1.
    ShowOnSlider(slider, 2.0f, v, Phrase(entry, nameA.c_str(), LocalizedTextOrEmpty("wmopinion", Level(3.0f * v, 0, 6)), nameB.c_str()));
}

struct SplashState {
    Texture* texture = nullptr;
    std::int32_t number = -1;
};

// The static keeps one address for the whole run. Picture objects point at its texture member, so
// after a release they find null there and not a freed texture.
SplashState& Splash() {
    static SplashState state;
    return state;
}

}  // namespace

void ShowRegionFlagAndName(HapObject* object, std::int32_t slot, std::int32_t, const char* format) {
    Region* region = RegionOf(slot);
    if (!object || !region) return;
    const std::int32_t icon = std::clamp<std::int32_t>(region->flagnum, 0, kLastFlagIcon);
    // A region colour of 0 counts as unset and falls back to the player colour option. The slot
    // indexes that array only after a region was found in it.
    const std::uint32_t colour = region->regioncolor != 0 ? region->regioncolor : TheOptions().playercolor[slot];
    if (object->Type() == kBitmapObject) {
        ShowFlagFrame(object, icon);
        object->runFlags &= ~RunFlag::useFillOverride;
    } else {
        object->runFlags |= RunFlag::useFillOverride;
        object->fillOverride = colour;
    }
    std::string tip = FormatPhraseWithText(format ? format : "%s", region->GetDisplayName(0));
    if (region->IsHuman()) {
        const char* leader = region->GetLeaderName();
        if (leader && *leader) tip += std::string(" (") + leader + ")";
    }
    HapObject::SetToolTip(object, tip.c_str(), 0);
    object->runFlags |= RunFlag::useFrameOverride;
}

void ShowFlagIcon(HapObject* object, std::int32_t icon, std::int32_t colour) {
    if (!object) return;
    ShowFlagFrame(object, std::clamp(icon, 0, kLastFlagIcon));
    // -1 has the same bits as 0xFFFFFFFF, so that one colour cannot be set as an override here.
    if (colour == -1) {
        object->runFlags &= ~RunFlag::useFillOverride;
    } else {
        object->runFlags |= RunFlag::useFillOverride;
        object->fillOverride = std::uint32_t(colour);
    }
}

void ShowSplashImage(HapObject* object, std::int32_t number) {
    SplashState& splash = Splash();
    // The old texture must go before the pointer is overwritten, or it would leak. The release
    // also resets the number to -1, so the new number has to be stored after it.
    ReleaseSplashImage();
    char name[64];
    std::snprintf(name, sizeof name, "GRAPHICS\\SPLASH\\spl%04d.png", number);
    const bool fullColour = TheAppSettings().Has(AppSettings::SettingFlag::Loadingbitshires);
    splash.texture = new Texture(name, fullColour ? kFormatA8R8G8B8 : 0, 1.0f, 0);
    if (splash.texture->Has(Texture::TEX_FAILED) || !splash.texture->Has(Texture::TEX_LOADED)) {
        delete splash.texture;
        splash.texture = nullptr;
    }
    // Stored even when the load failed or no picture object was passed, so CurrentSplashNumber
    // tells which picture was asked for last, not whether one is loaded.
    splash.number = number;
    if (!object || object->Type() != kBitmapObject) return;
    auto* bitmap = static_cast<OBDDBITMAP*>(object);
    bitmap->textures[0] = &splash.texture;
    bitmap->sourceRects[0] = splash.texture ? Rect{0, 0, std::int32_t(splash.texture->imageInfo.width),
                                                   std::int32_t(splash.texture->imageInfo.height)}
                                            : Rect{0, 0, 0, 0};
    bitmap->Invalidate();
}

void ReleaseSplashImage() {
    SplashState& splash = Splash();
    delete splash.texture;
    splash.texture = nullptr;
    splash.number = -1;
}

std::int32_t CurrentSplashNumber() { return Splash().number; }

// Compares the address of the shared pointer, not the picture behind it, so a bound object still
// answers true after a release or a failed load.
bool ShowsSplashImage(const HapObject* object) {
    return object && object->Type() == kBitmapObject &&
           static_cast<const OBDDBITMAP*>(object)->textures[0] == &Splash().texture;
}

void ShowRelationGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b) {
    ShowOpinionGauge(slider, a, b, 0, &Region::relation);
}

void ShowSecondRelationGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b) {
    ShowOpinionGauge(slider, a, b, 1, &Region::civilianRelation);
}

float ShowGrievanceGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b) {
    Region* ra = RegionOf(a);
    Region* rb = RegionOf(b);
    if (!ra || !rb) return 0.0f;
    const float v = std::min(ra->grievance[rb->slotIndex], 1.0f);
    if (slider) {
        const std::string nameA = NameOf(*ra);
        const std::string nameB = NameOf(*rb);
        ShowOnSlider(slider, 1.0f, v, Phrase(2, nameA.c_str(), Percent(v).c_str(), nameB.c_str()));
    }
    return v * 100.0f;
}

float ShowIntegrityGauge(OBSLIDEBAR* slider, std::int32_t slot) {
    Region* region = RegionOf(slot);
    if (!region) return 0.0f;
    // Two ratings are added, hence the slider's maximum of 2. Ratings 0.9 and 0.6 show 1.5 and
    // return 0.75, a fraction, while the grievance and subsidy gauges return their figure times
    // 100.
    const float sum = region->treatyintegrity + region->integrityRatingA;
    if (slider) ShowOnSlider(slider, 2.0f, sum, Phrase(3, NameOf(*region).c_str(), Percent(sum * 0.5f).c_str()));
    return sum * 0.5f;
}

void ShowWorldIntegrityGauge(OBSLIDEBAR* slider, std::int32_t slot) {
    Region* region = RegionOf(slot);
    if (!region) return;
    const float v = region->worldintegrity;
    // With a factor of 8 the top word 6 is reached at 0.75 already; 0.5 gives word 4.
    ShowOnSlider(slider, 1.0f, v, Phrase(4, LocalizedTextOrEmpty("wmopinion", Level(8.0f * v, 0, 6)), NameOf(*region).c_str()));
}

float ShowSubsidyGauge(OBSLIDEBAR* slider, std::int32_t slot) {
    Region* region = RegionOf(slot);
    if (!region) return 0.0f;
    const float v = region->domsubsidyrating;
    if (slider) ShowOnSlider(slider, 1.0f, v, Phrase(5, NameOf(*region).c_str(), Percent(v).c_str()));
    return v * 100.0f;
}

const char* TensionWord(std::int32_t level) {
    switch (level) {
        case 1: return LocalizedTextOrEmpty("airinit", 3);
        case 2: return LocalizedTextOrEmpty("airinit", 4);
        case 3: return LocalizedTextOrEmpty("seainit", 0);
        default: return "";
    }
}

void ShowTensionGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b) {
    Region* ra = RegionOf(a);
    Region* rb = RegionOf(b);
    if (!ra || !rb) return;
    const float v = ra->GetTensionWith(rb->slotIndex);
    const std::string nameA = NameOf(*ra);
    const std::string nameB = NameOf(*rb);
    // Tension 0 gives 1.25 and level 1, 0.5 gives 2.5 and level 2, 0.8 gives 3.25 and level 3. The
    // bounds keep the level among those TensionWord has a word for.
    ShowOnSlider(slider, 1.0f, v, Phrase(7, nameA.c_str(), nameB.c_str(), TensionWord(Level(2.5f * v + 1.25f, 1, 3))));
}

void FitListToRows(HapObject* frame, OBLISTBOX* list, std::int32_t maxRows, std::int32_t fullHeight) {
    if (!list) return;
    const std::int32_t rows = list->GetRowCount();
    Rect& r = list->obRect;
    if (rows == 0) {
        r.y1 = r.y0;
    } else if (rows < maxRows) {
        HapObject* last = list->rowContainer ? list->rowContainer->lastChild : nullptr;
        r.y1 = r.y0 + (last ? last->obRect.y1 : 0);
    } else {
        r.y1 = r.y0 + fullHeight;
    }
    list->Layout();
    if (!frame) return;
    // The list's edges count from the frame's corner, so the margin above the list is included: a
    // list from 10 to 70 in a frame starting at 100 puts the frame's bottom at 170.
    frame->obRect.x1 = frame->obRect.x0 + r.x1;
    frame->obRect.y1 = frame->obRect.y0 + r.y1;
}

void SaveTurnSave() {
    World& world = TheWorld();
    Simulation& sim = world.simulation;
    // The simulation thread ends the turn (clears the bit) inside its step, under this lock.
    std::lock_guard step(world.Lock(WorldLock::SimulationStep));
    // The test and the setting of the bit share one hold of the lock, so presses from two threads
    // cannot both save and start the turn.
    if (sim.flags & kSimTurnRunning) return;
    SetSaveName(world, "TurnSave");
    world.SaveGame(0, 0);
    sim.flags |= kSimTurnRunning;
    sim.turnCountdown = world.gameSetup.turnlength;
    // The level the turn's end remembered; a game paused before it resumes at 2.
    if (ResumeSpeedLevel(sim) == 0) SetResumeSpeedLevel(sim, kTurnResumeSpeed);
    sim.SetSpeed(ResumeSpeedLevel(sim), false);
}

}  // namespace vt
