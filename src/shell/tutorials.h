// The tutorials: short guided games listed in the tutorial lobby. Their steps come from the data
// (30 tutorial slots of steps, each step naming a text row); a slot is a tutorial when its first
// step's text has a title, which is the tutorial's name.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class World;

// The world every tutorial plays in: the saved game of this name in the prepared games' folder,
// else the scenario of this name in the scenario folder of the family (0: the first folder).
inline constexpr const char* kTutorialWorld = "Brennoch";
inline constexpr std::uint32_t kTutorialWorldFamily = 0;
// Every tutorial starts on 31 December 2019, whatever its world was saved on.
inline constexpr std::uint32_t kTutorialStartDay = 2458849;

// Whether tutorial slot `slot` (0..29) is listed and can be reached; its name, or null.
bool TutorialEnabled(const World& world, std::uint32_t slot);
const char* TutorialName(const World& world, std::uint32_t slot);

// The list box the tutorial lobby fills (the screens' list box serves it).
class TutorialListBox {
public:
    virtual ~TutorialListBox() = default;
    // Remembers the selected row and the scroll position.
    virtual void SaveSelection() = 0;
    virtual void Clear() = 0;
    virtual void AddTextRow(const std::string& text, std::uint32_t slot) = 0;
    // Lays the list out, selects the remembered row again and restores the scroll position.
    virtual void RestoreSelection() = 0;
};

// One row per enabled tutorial, in slot order, with the slot as the row's word.
void FillTutorialList(TutorialListBox& list);
// Starts tutorial `index` (0..29): its world launched, the date set, the tutorial pop-up shown. A
// launch that fails leaves no tutorial open.
void StartTutorial(std::uint32_t index);
// `next` not 0: on to the next enabled tutorial after the current one (never the current one
// itself); the screens refresh either way. 0: the tutorial closes and the game ends.
void AdvanceTutorial(std::int32_t next);

}  // namespace vt
