// The small display operations the screens' refresh shares: a region's flag with its name as tool
// tip, flag icons, the shared splash picture, the relation and rating gauges with their worded
// tips, fitting a list box to its rows, and the turn button's once-per-turn save.
#pragma once

#include <cstdint>

namespace vt {

class HapObject;
class OBLISTBOX;
class OBSLIDEBAR;

// Flags are icons 0..1599 on ten sheets of 160.
inline constexpr std::int32_t kFlagIconsPerSheet = 160;
inline constexpr std::int32_t kLastFlagIcon = 1599;
// The bitmap record flag icons are drawn with.
inline constexpr std::int32_t kFlagBitmapRecord = 46;

// The region's flag (a picture object) or its colour (any other object), its display name through
// `format` (null: "%s") with " (leader)" for a human-led region as the first tool tip, drawn with
// its frame colour. Nothing for a slot without a region.
void ShowRegionFlagAndName(HapObject* object, std::int32_t slot, std::int32_t unused, const char* format);
// Flag icon `icon` (kept within 0..1599: the number comes from data); colour -1 removes a fill
// override, any other colour sets it.
void ShowFlagIcon(HapObject* object, std::int32_t icon, std::int32_t colour);
// Shows splash picture `number` in the object: one texture shared by every caller, made anew
// each call; the source rectangle is the picture's size, or empty without a picture.
void ShowSplashImage(HapObject* object, std::int32_t number);
// Releases the shared splash texture (the screens stop); the next ShowSplashImage loads anew.
void ReleaseSplashImage();
// The number of the splash picture shown last (-1 none, or released since).
std::int32_t CurrentSplashNumber();
// Whether the object shows the shared splash texture (ShowSplashImage bound it).
bool ShowsSplashImage(const HapObject* object);

// The gauges: the slider shows region a's figure about region b (or the region's own), with a
// worded tool tip. Gauges that return a figure accept a null slider and only compute it. A slot
// without a region shows and returns nothing.
void ShowRelationGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b);
void ShowSecondRelationGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b);
float ShowGrievanceGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b);
float ShowIntegrityGauge(OBSLIDEBAR* slider, std::int32_t region);
void ShowWorldIntegrityGauge(OBSLIDEBAR* slider, std::int32_t region);
float ShowSubsidyGauge(OBSLIDEBAR* slider, std::int32_t region);
void ShowTensionGauge(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b);
// The word of tension level 1..3 ("" when the language lacks it).
const char* TensionWord(std::int32_t level);

// Sizes the list box to its rows (the full height from `maxRows` rows on) and the frame to the
// list box.
void FitListToRows(HapObject* frame, OBLISTBOX* list, std::int32_t maxRows, std::int32_t fullHeight);

// The turn button: once per turn, saves "TurnSave", starts the turn and resumes a paused game at
// speed 2. A second press in the same turn does nothing.
void SaveTurnSave();

}  // namespace vt
