// The data schema: for each of the 75 sections of the sectioned data format, one table of field
// descriptors that binds every key (keyed sections) or column (positional sections) to a field of
// the record the section fills. The section reader and writer are generic and know the records
// only through these tables; adding a key to a section means adding a descriptor.
#pragma once

#include <cstdint>

namespace vt {

enum class FieldType : std::uint32_t {
    End = 0,     // ends a table
    Int = 1,     // 4 bytes signed, decimal
    Hex = 2,     // 4 bytes unsigned, 0x hex, leading-0 octal or decimal
    Float = 3,   // 4-byte float
    String = 4,  // StrRef owned by the record
    Byte = 5,    // 1 byte, decimal
    Int16 = 6,   // 2 bytes signed
    UInt16 = 7,  // 2 bytes unsigned, 0x hex, leading-0 octal or decimal
    Bit = 8,     // bit (mask << i) of a 32-bit word
};

// Tags carried in FieldDescriptor::mask by descriptors that are not bits.
inline constexpr std::uint32_t kMaskObjectName = 3;     // string: the field refers to an object written by name
inline constexpr std::uint32_t kMaskHapObjectType = 1000;  // HAPOB: 1000 + t limits a key to GUI objects of type t

struct FieldDescriptor {
    const char* name;  // the key; null for a column and for a continuation descriptor
    FieldType type;
    std::int32_t offset;  // byte position inside the target record
    std::uint32_t mask;   // Bit: the bit(s); otherwise a tag (see above) or 0
    std::int32_t count;   // consecutive elements; 0 and 1 both mean one

    std::int32_t Elements() const { return count > 1 ? count : 1; }
};

inline constexpr int kMaxSectionDescriptors = 512;
inline constexpr int kSectionCount = 75;

// Section indices, in the order of the section list.
enum SectionIndex : int {
    kSectionEnd = 0,
    kSectionUnits = 2,
    kSectionTerrain = 3,
    kSectionLocalize = 5,
    kSectionGmc = 6,
    kSectionOob = 7,
    kSectionOof = 8,
    kSectionCvp = 9,
    kSectionHaps = 10,
    kSectionHapob = 11,
    kSectionObstyles = 12,
    kSectionBitmaps = 13,
    kSectionFonts = 14,
    kSectionFontwidth = 15,
    kSectionPicnums = 16,
    kSectionGrouping = 17,
    kSectionRegionincl = 18,
    kSectionHotkeys = 19,
    kSectionMap = 20,
    kSectionRawprod = 21,
    kSectionContinents = 22,
    kSectionWmdata = 23,
    kSectionWmproddata = 24,
    kSectionOrders = 25,
    kSectionOrderstext = 26,
    kSectionCabpriorities = 27,
    kSectionCabprioritiestext = 28,
    kSectionCabconcerns = 29,
    kSectionRtreaties = 30,
    kSectionRtreatiestext = 31,
    kSectionWtreaties = 32,
    kSectionWtreatiestext = 33,
    kSectionWmvotes = 34,
    kSectionWmvotestext = 35,
    kSectionPeople = 36,
    kSectionTraining = 37,
    kSectionTrainingtext = 38,
    kSectionTtr = 39,
    kSectionTtrtext = 40,
    kSectionBuildsequence = 41,
    kSectionUnitweighting = 42,
    kSectionMissileweighting = 43,
    kSectionAireqresponse = 44,
    kSectionNewsitems = 45,
    kSectionNewsitemstext = 46,
    kSectionSav = 47,
    kSectionMenumap = 48,
    kSectionMenumaptext = 49,
    kSectionTipofday = 50,
    kSectionOptions = 51,
    kSectionRegiontext = 52,
    kSectionRegiontechs = 53,
    kSectionRegionunitdesigns = 54,
    kSectionRegionproducts = 55,
    kSectionRegionsocials = 56,
    kSectionRegionreligions = 57,
    kSectionSpotting = 58,
    kSectionTecheffectstext = 59,
    kSectionTerraintext = 60,
    kSectionHotkeystext = 61,
    kSectionTutorialtext = 62,
    kSectionGuitrans = 63,
    kSectionUnitstext = 64,
    kSectionRegionscen = 65,
    kSectionCvprel = 66,
    kSectionTutorial = 67,
    kSectionFiletext = 68,
    kSectionSevents = 69,
    kSectionTheatrestext = 70,
    kSectionTheatres = 71,
    kSectionTipofdaytext = 72,
    kSectionCamplist = 73,
};

// Fills all tables; runs once during start-up, before the first data file is read. Calling it
// again does nothing.
void InitDataSchema();

// The descriptors of a section (ending with a FieldType::End entry); an empty table for the
// unused indices and for indices out of range.
const FieldDescriptor* SectionTable(int section);
// The section's name ("END" for 0, "" for the unused indices), or null out of range.
const char* SectionName(int section);
// The index of a section name (exact, case-sensitive match); -1 when there is none.
int FindSection(const char* name);
// A section is keyed when the first descriptor of its table has a name.
bool IsKeyedSection(int section);

// Each group of sections registers its tables from its own file.
void SetSectionTable(int section, const FieldDescriptor* table);
void RegisterSetupSections();       // GMC, MAP, SAV, OPTIONS
void RegisterInterfaceSections();   // LOCALIZE, HOTKEYS, MENUMAP, TIPOFDAY, TUTORIAL, GUITRANS, FILETEXT, CAMPLIST and texts
void RegisterEconomySections();     // CVP, GROUPING, REGIONINCL, RAWPROD, CONTINENTS, WMDATA, WMPRODDATA, REGION*, CVPREL, THEATRES
void RegisterUnitSections();        // UNITS, TERRAIN, OOB, OOF, PICNUMS, ORDERS, PEOPLE, TRAINING, TTR, SPOTTING and texts
void RegisterGovernmentSections();  // CABPRIORITIES, CABCONCERNS, RTREATIES, WTREATIES, WMVOTES, AI tables, NEWSITEMS, SEVENTS
void RegisterGuiSections();         // HAPS, HAPOB, OBSTYLES, BITMAPS, FONTS, FONTWIDTH

}  // namespace vt
