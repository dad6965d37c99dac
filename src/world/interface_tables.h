// Tables of the front end and help screens that the data files fill: hot keys, the map pop-up
// menu, tips of the day, tutorial texts, the campaign list and two lists of text pairs (GUI text
// translations and file-name texts). They are program data read at start-up, not game state: the
// World holds them, but resetting it for a new game leaves them alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

inline constexpr int kHotkeyModes = 3;      // 0 game, 1 map editor, 2 menus
inline constexpr int kHotkeyModifiers = 5;  // 0 none, 1 CTRL, 2 SHIFT, 3 ALT, 4 SHIFT and CTRL
inline constexpr int kHotkeyKeys = 256;     // virtual-key codes; 0 is never bound
inline constexpr int kHotkeyTextRows = 256;
inline constexpr int kMenuMapRows = 256;
inline constexpr int kTipOfDayRows = 512;
inline constexpr int kTutorialTextRows = 512;
inline constexpr int kCampaignRows = 16;    // campaigns 1..15; row 0 unused

// What a key does: the action and value of the click it stands for, and the layout names it opens.
struct HotkeyEntry {
    std::int32_t action;  // 0: the key is not bound
    std::int32_t id;
    StrRef text;
    std::int32_t extra[2];  // kept as read; the dispatch does not use them
};
static_assert(std::is_trivially_copyable_v<HotkeyEntry>);
static_assert(sizeof(HotkeyEntry) == 20);

struct HotkeyTexts {
    StrRef texts[3];
};
static_assert(sizeof(HotkeyTexts) == 12);

// One entry of the map pop-up menu: the layout of its row, the menu it belongs to and the flag
// word that says on which hexes it is offered.
struct MenuMapEntry {
    StrRef name;  // the localized text section replaces it; the section read last wins
    std::int32_t menuId;
    std::int32_t values[2];
    std::uint32_t hexWord;
    std::uint32_t flags;
    std::uint8_t lastByte;
    std::uint8_t pad[3];
};
static_assert(std::is_trivially_copyable_v<MenuMapEntry>);
static_assert(sizeof(MenuMapEntry) == 28);
static_assert(offsetof(MenuMapEntry, flags) == 20);
static_assert(offsetof(MenuMapEntry, lastByte) == 24);

struct TipOfDayEntry {
    std::int32_t columns[7];  // pictures and the department the tip points at
    StrRef texts[2];

    // The columns: the pictures (style, frame, second style), whether the tip points at a
    // department, and that department and its sub-tab.
    static constexpr int kPictureColumn = 0, kPictureFrameColumn = 1, kSecondPictureColumn = 2,
                         kHasDepartmentColumn = 3, kDepartmentColumn = 4, kSubTabColumn = 5;
};
static_assert(sizeof(TipOfDayEntry) == 36);

struct TutorialText {
    StrRef title;
    StrRef text;
};
static_assert(sizeof(TutorialText) == 8);

struct CampaignEntry {
    std::int32_t regionId;
    StrRef texts[16];  // null or empty: none
};
static_assert(sizeof(CampaignEntry) == 68);

// A pair of texts: a GUI text and its translation, or a file name and its display text.
struct TextPair {
    StrRef first;
    StrRef second;
};
static_assert(sizeof(TextPair) == 8);

struct InterfaceTables {
    HotkeyEntry hotkeys[kHotkeyModes][kHotkeyModifiers][kHotkeyKeys] = {};
    HotkeyTexts hotkeyTexts[kHotkeyTextRows] = {};
    MenuMapEntry menuMap[kMenuMapRows] = {};
    TipOfDayEntry tipsOfDay[kTipOfDayRows] = {};
    TutorialText tutorialTexts[kTutorialTextRows] = {};
    CampaignEntry campaigns[kCampaignRows] = {};
    PtrArray guiTranslations{4};  // references to TextPair records, in file order
    PtrArray fileTexts{4};        // references to TextPair records, in file order
    bool guiTranslationsLoaded = false;

    InterfaceTables() = default;
    ~InterfaceTables() { Clear(); }
    InterfaceTables(const InterfaceTables&) = delete;
    InterfaceTables& operator=(const InterfaceTables&) = delete;

    // Appends a new empty pair (and marks the translations loaded); returns it for its texts.
    TextPair* AddGuiTranslation();
    TextPair* AddFileText();
    // Pair i (0-based) of a pair list, or null out of range.
    static TextPair* PairAt(const PtrArray& pairs, std::int32_t i);

    // Frees every text and pair and empties all tables.
    void Clear();
};

}  // namespace vt
