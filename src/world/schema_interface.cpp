// The sections of the localized words and of the front-end and help screens: word lists, hot keys,
// the map pop-up menu, tips of the day, tutorials, the campaign list and text pairs.
// Tutorial steps are list nodes; their columns follow the links.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#include <cstddef>

#include "world/data_schema.h"
#include "world/interface_tables.h"
#include "world/localized_word_lists.h"
#include "world/schema_table.h"
#include "world/tutorial_entry.h"

namespace vt {

namespace {

using T = FieldType;

// One string key per word list; a key with n words takes n strings on its line.
FieldDescriptor g_localizeTable[kLocalizedListCount + 1];

void BuildLocalizeTable() {
    int i = 0;
    for (const WordList& list : LocalizedLists())
        g_localizeTable[i++] = Key(list.key, T::String,
                                   offsetof(LocalizedTexts, words) + std::size_t(list.first) * sizeof(StrRef), list.count);
    g_localizeTable[i] = kEndOfTable;
}

constexpr FieldDescriptor kHotkeysTable[] = {
    Column(T::Int, offsetof(HotkeyEntry, action)),
    Column(T::Int, offsetof(HotkeyEntry, id)),
    Column(T::String, offsetof(HotkeyEntry, text)),
    Column(T::Int, offsetof(HotkeyEntry, extra), 2),
    kEndOfTable,
};

constexpr FieldDescriptor kHotkeysTextTable[] = {
    Column(T::String, offsetof(HotkeyTexts, texts), 3),
    kEndOfTable,
};

constexpr FieldDescriptor kMenuMapTable[] = {
    Column(T::String, offsetof(MenuMapEntry, name)),
    Column(T::Int, offsetof(MenuMapEntry, menuId)),
    Column(T::Int, offsetof(MenuMapEntry, values[0])),
    Column(T::Int, offsetof(MenuMapEntry, values[1])),
    Column(T::Hex, offsetof(MenuMapEntry, hexWord)),
    Column(T::Bit, offsetof(MenuMapEntry, flags), 32, 0x1),  // bit i from the i-th of 32 columns
    Column(T::Byte, offsetof(MenuMapEntry, lastByte)),
    kEndOfTable,
};

// The localized name replaces the one MENUMAP gave; the section read last wins.
constexpr FieldDescriptor kMenuMapTextTable[] = {
    Column(T::String, offsetof(MenuMapEntry, name)),
    kEndOfTable,
};

constexpr FieldDescriptor kTipOfDayTable[] = {
    Column(T::Int, offsetof(TipOfDayEntry, columns), 7),
    kEndOfTable,
};

constexpr FieldDescriptor kTipOfDayTextTable[] = {
    Column(T::String, offsetof(TipOfDayEntry, texts), 2),
    kEndOfTable,
};

constexpr FieldDescriptor kTutorialTable[] = {
    Column(T::Int, offsetof(TutorialEntry, columns), 14),
    kEndOfTable,
};

constexpr FieldDescriptor kTutorialTextTable[] = {
    Column(T::String, offsetof(TutorialText, title)),
    Column(T::String, offsetof(TutorialText, text)),
    kEndOfTable,
};

// GUITRANS and FILETEXT: each line is a pair of texts.
constexpr FieldDescriptor kTextPairTable[] = {
    Column(T::String, offsetof(TextPair, first)),
    Column(T::String, offsetof(TextPair, second)),
    kEndOfTable,
};

constexpr FieldDescriptor kCampListTable[] = {
    Column(T::Int, offsetof(CampaignEntry, regionId)),
    Column(T::String, offsetof(CampaignEntry, texts), 16),
    kEndOfTable,
};

}  // namespace

void RegisterInterfaceSections() {
    BuildLocalizeTable();
    SetSectionTable(kSectionLocalize, g_localizeTable);
    SetSectionTable(kSectionHotkeys, kHotkeysTable);
    SetSectionTable(kSectionHotkeystext, kHotkeysTextTable);
    SetSectionTable(kSectionMenumap, kMenuMapTable);
    SetSectionTable(kSectionMenumaptext, kMenuMapTextTable);
    SetSectionTable(kSectionTipofday, kTipOfDayTable);
    SetSectionTable(kSectionTipofdaytext, kTipOfDayTextTable);
    SetSectionTable(kSectionTutorial, kTutorialTable);
    SetSectionTable(kSectionTutorialtext, kTutorialTextTable);
    SetSectionTable(kSectionGuitrans, kTextPairTable);
    SetSectionTable(kSectionFiletext, kTextPairTable);
    SetSectionTable(kSectionCamplist, kCampListTable);
}

}  // namespace vt
