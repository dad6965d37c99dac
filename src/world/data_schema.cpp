/*
 * Keeps one descriptor table for each data section and translates between section names and
 * indices. InitDataSchema runs the registration functions of the section groups, which hand their
 * tables to SetSectionTable; a table is stored only after TableFault has walked it. SectionTable
 * then gives out the stored pointer, or an empty table where there is none, so callers can walk
 * the result without a null check. Tables are kept by pointer and not copied, so a registered
 * table must outlive every lookup. Before InitDataSchema has run, a section looks empty and
 * positional.
 */
#include "world/data_schema.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/log.h"

namespace vt {

namespace {

// The section list: a section name's index is its place here. Indices 1, 4 and 74 are unused.
constexpr std::array<const char*, kSectionCount> kSectionNames = {
    "END",           "",
    "UNITS",         "TERRAIN",
    "",              "LOCALIZE",
    "GMC",           "OOB",
    "OOF",           "CVP",
    "HAPS",          "HAPOB",
    "OBSTYLES",      "BITMAPS",
    "FONTS",         "FONTWIDTH",
    "PICNUMS",       "GROUPING",
    "REGIONINCL",    "HOTKEYS",
    "MAP",           "RAWPROD",
    "CONTINENTS",    "WMDATA",
    "WMPRODDATA",    "ORDERS",
    "ORDERSTEXT",    "CABPRIORITIES",
    "CABPRIORITIESTEXT", "CABCONCERNS",
    "RTREATIES",     "RTREATIESTEXT",
    "WTREATIES",     "WTREATIESTEXT",
    "WMVOTES",       "WMVOTESTEXT",
    "PEOPLE",        "TRAINING",
    "TRAININGTEXT",  "TTR",
    "TTRTEXT",       "BUILDSEQUENCE",
    "UNITWEIGHTING", "MISSILEWEIGHTING",
    "AIREQRESPONSE", "NEWSITEMS",
    "NEWSITEMSTEXT", "SAV",
    "MENUMAP",       "MENUMAPTEXT",
    "TIPOFDAY",      "OPTIONS",
    "REGIONTEXT",    "REGIONTECHS",
    "REGIONUNITDESIGNS", "REGIONPRODUCTS",
    "REGIONSOCIALS", "REGIONRELIGIONS",
    "SPOTTING",      "TECHEFFECTSTEXT",
    "TERRAINTEXT",   "HOTKEYSTEXT",
    "TUTORIALTEXT",  "GUITRANS",
    "UNITSTEXT",     "REGIONSCEN",
    "CVPREL",        "TUTORIAL",
    "FILETEXT",      "SEVENTS",
    "THEATRESTEXT",  "THEATRES",
    "TIPOFDAYTEXT",  "CAMPLIST",
    "",
};

constexpr bool NameAt(int index, std::string_view name) { return kSectionNames[index] == name; }
// These anchors tie the enum to the name list. A name inserted or dropped shifts all names behind
// it, and the next anchor then stops the build.
static_assert(NameAt(kSectionUnits, "UNITS") && NameAt(kSectionLocalize, "LOCALIZE") && NameAt(kSectionHapob, "HAPOB"));
static_assert(NameAt(kSectionHotkeys, "HOTKEYS") && NameAt(kSectionWmproddata, "WMPRODDATA"));
static_assert(NameAt(kSectionCabconcerns, "CABCONCERNS") && NameAt(kSectionWmvotestext, "WMVOTESTEXT"));
static_assert(NameAt(kSectionTtrtext, "TTRTEXT") && NameAt(kSectionAireqresponse, "AIREQRESPONSE"));
static_assert(NameAt(kSectionSav, "SAV") && NameAt(kSectionOptions, "OPTIONS") && NameAt(kSectionSpotting, "SPOTTING"));
static_assert(NameAt(kSectionGuitrans, "GUITRANS") && NameAt(kSectionCvprel, "CVPREL"));
static_assert(NameAt(kSectionSevents, "SEVENTS") && NameAt(kSectionTipofdaytext, "TIPOFDAYTEXT"));
static_assert(NameAt(kSectionCamplist, "CAMPLIST") && NameAt(1, "") && NameAt(4, "") && NameAt(74, ""));

// One zeroed descriptor: its type 0 is FieldType::End, so a walk stops at once.
constexpr FieldDescriptor kEmptyTable[1] = {};

// A static inside the function is built on first use, so the array exists whichever file's code
// asks for it first. Its entries start as null.
std::array<const FieldDescriptor*, kSectionCount>& Tables() {
    static std::array<const FieldDescriptor*, kSectionCount> tables = {};
    return tables;
}

bool IsUsedSection(int section) {
    // Index 0 is refused as well: "END" has a name but takes no table.
    return section > 0 && section < kSectionCount && kSectionNames[section][0] != 0;
}

// A table the reader and writer can walk safely: it ends within 512 descriptors, knows every
// type, keeps its offsets and counts sane and is keyed or positional throughout its first entry.
const char* TableFault(const FieldDescriptor* table) {
    // The End entry itself must lie within the limit, which leaves room for 511 fields. Nothing
    // behind it is looked at.
    for (int i = 0; i < kMaxSectionDescriptors; ++i) {
        const FieldDescriptor& d = table[i];
        if (d.type == FieldType::End) return nullptr;
        // Bit is the highest known type; a type added after it must raise this limit.
        if (static_cast<std::uint32_t>(d.type) > static_cast<std::uint32_t>(FieldType::Bit))
            return "a descriptor has an unknown type";
        if (d.offset < 0) return "a descriptor has a negative offset";
        // Only the upper end needs a check, because Elements() turns 0 and negative counts into 1.
        if (d.count > kMaxSectionDescriptors) return "a descriptor has more elements than a line can hold";
        // The reverse is allowed: in a keyed table a descriptor without a name continues the one
        // before it.
        if (i > 0 && d.name && !table[0].name) return "a positional table has a named descriptor";
    }
    return "the table does not end within 512 descriptors";
}

}  // namespace

// A refused table leaves the section's former table in place; an accepted one replaces it. Passing
// null empties the section.
void SetSectionTable(int section, const FieldDescriptor* table) {
    if (!IsUsedSection(section)) {
        LogLine("data schema: no section %d to take a table", section);
        return;
    }
    if (!table) table = kEmptyTable;
    if (const char* fault = TableFault(table)) {
        LogLine("data schema: table of section %s refused: %s", kSectionNames[section], fault);
        return;
    }
    Tables()[section] = table;
}

void InitDataSchema() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSetupSections();
        RegisterInterfaceSections();
        RegisterEconomySections();
        RegisterUnitSections();
        RegisterGovernmentSections();
        RegisterGuiSections();
    });
}

const FieldDescriptor* SectionTable(int section) {
    if (section < 0 || section >= kSectionCount || !Tables()[section]) return kEmptyTable;
    return Tables()[section];
}

const char* SectionName(int section) {
    if (section < 0 || section >= kSectionCount) return nullptr;
    return kSectionNames[section];
}

int FindSection(const char* name) {
    if (!name || !*name) return -1;
    // The unused entries are empty strings, so without the test above an empty name would be found
    // at index 1.
    for (int i = 0; i < kSectionCount; ++i)
        if (std::strcmp(kSectionNames[i], name) == 0) return i;
    return -1;
}

// Also false for a section without a table, since the empty table's first name is null.
bool IsKeyedSection(int section) { return SectionTable(section)[0].name != nullptr; }

}  // namespace vt
