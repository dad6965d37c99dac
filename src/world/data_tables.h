// The small tables that data sections fill and other subsystems read by index: order types,
// training programmes, spotting records, technology effect names, the cabinet's priorities and
// concerns, the world organisation's treaties and votes, and the scratch records that region rows
// are read into before the load applies them. The texts they hold are owned by the row; rows that
// travel in game images (training, spotting, world treaties, votes) keep their exact sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/record_heap.h"

namespace vt {

inline constexpr int kOrderRows = 256;
inline constexpr int kTrainingProgrammes = 30;   // rows 1..29 are used
inline constexpr int kSpottingRecords = 600;
inline constexpr int kTechEffectNames = 256;
inline constexpr int kCabinetGroups = 6;
inline constexpr int kCabinetEntries = 32;       // entries 1..31 are used
inline constexpr int kWorldTreaties = 128;       // rows 1..127 are used
inline constexpr int kVoteEntries = 128;
inline constexpr int kRegionGroupSize = 32;

// One unit order type (sections ORDERS and ORDERSTEXT). The two words that unit missions merge
// into the unit's order come first.
struct OrderRow {
    std::uint32_t missionFlags;    // ORDERS second bit block; merged into UnitOrder::orderWord
    std::uint32_t extraFlags;      // ORDERS third bit block; merged into UnitOrder::missionFlags
    StrRef name;
    std::uint32_t hexValue;        // ORDERS column 2
    std::uint8_t bytes16[4];       // columns 3..6
    std::uint32_t flags20;         // first bit block, columns 7..38
    std::uint8_t free24[4];
    std::uint8_t bytes28[12];      // columns 39..50
    std::uint8_t byte40;           // column 51
    std::uint8_t byte41;           // column 84
    std::uint8_t free42[2];
    std::int32_t value44;          // column 117
    std::int32_t ints48[4];        // columns 118..121
    float floats64[4];             // columns 122..125
    std::uint8_t free80[28];

    // The columns the screens' order rules read, by name. Relations and categories are 0..3 (own,
    // allied, neutral, at war; army, air, navy, submarine); any other index reads 0, so a byte of a
    // unit record restored from a game image never reads past its four entries.
    // Bit 0x1 / 0x2: offered in order lists of kind 0 / 1; bit 0x4: given at once on a double-click.
    std::uint32_t MenuMask() const { return hexValue; }
    // The requirement bits the order lists test a unit and the target hex against.
    std::uint32_t Flags() const { return flags20; }
    std::uint8_t CategoryAllowed(std::int32_t category) const { return Quarter(bytes16, category); }
    std::uint8_t HexOwnerRelation(std::int32_t relation) const { return Quarter(bytes28, relation); }
    std::uint8_t ComplexRelation(std::int32_t relation) const { return Quarter(bytes28 + 4, relation); }
    std::uint8_t UnitRelation(std::int32_t relation) const { return Quarter(bytes28 + 8, relation); }

    void Destroy() { StrFree(name); }

private:
    static std::uint8_t Quarter(const std::uint8_t* bytes, std::int32_t i) { return i >= 0 && i < 4 ? bytes[i] : 0; }
};
static_assert(sizeof(OrderRow) == 108);
static_assert(std::is_trivially_copyable_v<OrderRow>);
static_assert(offsetof(OrderRow, missionFlags) == 0);
static_assert(offsetof(OrderRow, extraFlags) == 4);
static_assert(offsetof(OrderRow, name) == 8);
static_assert(offsetof(OrderRow, hexValue) == 12);
static_assert(offsetof(OrderRow, bytes16) == 16);
static_assert(offsetof(OrderRow, flags20) == 20);
static_assert(offsetof(OrderRow, bytes28) == 28);
static_assert(offsetof(OrderRow, byte40) == 40);
static_assert(offsetof(OrderRow, byte41) == 41);
static_assert(offsetof(OrderRow, value44) == 44);
static_assert(offsetof(OrderRow, ints48) == 48);
static_assert(offsetof(OrderRow, floats64) == 64);

// A training programme (sections TRAINING and TRAININGTEXT); rows 0..19 also price the special
// units' missions. Stored whole in game images with the two texts written as 0.
struct TrainingProgramme {
    StrRef name;
    float costPerStrength;         // fee per unit of strength per day
    float days;
    StrRef description;
    std::uint32_t branchMask;      // bit 1 << branch: branches that may take the programme
    float experienceGain;
    float skillGains[4];           // one per Unit::garrisonCount skill byte; the file gives [0]

    // The programme's length in whole days as a unit counts it down (in a byte): 0 for days that
    // are not a number from 1 to 255 (from the data files or a game image), and such a programme
    // is never run.
    std::int32_t WholeDays() const { return days >= 1.0f && days < 256.0f ? std::int32_t(days) : 0; }
    // A covert operation's row (the mission words 50 to 69) gives in its first figure the strength
    // that goes out on the operation; what the team costs a day is that same figure for each point
    // of its strength, so one number serves the operation and the upkeep.
    float OperationStrength() const { return costPerStrength; }

    void Destroy() {
        StrFree(name);
        StrFree(description);
    }
};
static_assert(sizeof(TrainingProgramme) == 40);
static_assert(std::is_trivially_copyable_v<TrainingProgramme>);
static_assert(offsetof(TrainingProgramme, name) == 0);
static_assert(offsetof(TrainingProgramme, costPerStrength) == 4);
static_assert(offsetof(TrainingProgramme, days) == 8);
static_assert(offsetof(TrainingProgramme, description) == 12);
static_assert(offsetof(TrainingProgramme, branchMask) == 16);
static_assert(offsetof(TrainingProgramme, experienceGain) == 20);
static_assert(offsetof(TrainingProgramme, skillGains) == 24);

// A sensor type (section SPOTTING), named by UnitClass::sensors; stored whole in game images.
struct SpottingRecord {
    float range;                   // map distance units
    std::int32_t strength;         // visibility value at the sensor's own hex
};
static_assert(sizeof(SpottingRecord) == 8);
static_assert(std::is_trivially_copyable_v<SpottingRecord>);
static_assert(offsetof(SpottingRecord, range) == 0);
static_assert(offsetof(SpottingRecord, strength) == 4);

// The name of a technology effect kind (section TECHEFFECTSTEXT).
struct TechEffectName {
    StrRef name;

    void Destroy() { StrFree(name); }
};
static_assert(sizeof(TechEffectName) == 4);

// A cabinet priority (sections CABPRIORITIES and CABPRIORITIESTEXT), by cabinet group and entry.
// An entry is in use when its bit word is not 0: reading a row with a non-zero second column
// makes that column the entry's bit and the third column a bit of its own.
struct CabinetPriority {
    std::uint32_t priorityBit;     // column 2; 1 << entry once read, 0 = not in use
    std::int32_t value;            // column 1
    std::uint32_t valueBit;        // column 3; 1 << (value & 31) once read
    StrRef texts[4];               // the name first

    void Destroy() {
        for (StrRef& text : texts) StrFree(text);
    }
};
static_assert(sizeof(CabinetPriority) == 28);
static_assert(std::is_trivially_copyable_v<CabinetPriority>);
static_assert(offsetof(CabinetPriority, priorityBit) == 0);
static_assert(offsetof(CabinetPriority, value) == 4);
static_assert(offsetof(CabinetPriority, valueBit) == 8);
static_assert(offsetof(CabinetPriority, texts) == 12);

// A cabinet concern (section CABCONCERNS), by cabinet group and entry; the cabinet reviews set
// bit entry of a seat's concern word.
struct CabinetConcern {
    std::uint32_t mask;
};
static_assert(sizeof(CabinetConcern) == 4);

// A treaty of the world organisation (sections WTREATIES and WTREATIESTEXT). Stored whole in game
// images with the two texts written as 0.
struct WorldTreaty {
    StrRef name;
    StrRef description;
    std::uint8_t column1;
    std::uint8_t column2;
    std::uint8_t free10[2];
    float weight;                  // column 3
    std::uint8_t free16[4];

    void Destroy() {
        StrFree(name);
        StrFree(description);
    }
};
static_assert(sizeof(WorldTreaty) == 20);
static_assert(std::is_trivially_copyable_v<WorldTreaty>);
static_assert(offsetof(WorldTreaty, name) == 0);
static_assert(offsetof(WorldTreaty, description) == 4);
static_assert(offsetof(WorldTreaty, column1) == 8);
static_assert(offsetof(WorldTreaty, column2) == 9);
static_assert(offsetof(WorldTreaty, weight) == 12);

// A vote of the world organisation (sections WMVOTES and WMVOTESTEXT; the first gives only the
// index). Stored whole in game images with the two texts written as 0.
struct VoteEntry {
    StrRef name;
    StrRef description;
    std::uint8_t free8[8];

    void Destroy() {
        StrFree(name);
        StrFree(description);
    }
};
static_assert(sizeof(VoteEntry) == 16);
static_assert(std::is_trivially_copyable_v<VoteEntry>);
static_assert(offsetof(VoteEntry, name) == 0);
static_assert(offsetof(VoteEntry, description) == 4);

// ---- Scratch records of the region sections, applied when their row or the load ends ----

// The region ids of one GROUPING or REGIONINCL row; the first 0 ends the list.
struct RegionGroupList {
    std::int32_t ids[kRegionGroupSize];
};
static_assert(sizeof(RegionGroupList) == 128);

// A technology (REGIONTECHS) or unit design (REGIONUNITDESIGNS) granted to a region id.
struct RegionGrant {
    std::uint16_t regionId;        // the section's number
    std::uint16_t item;            // Tech index or unit-class id
};
static_assert(sizeof(RegionGrant) == 4);
static_assert(offsetof(RegionGrant, item) == 2);

// One initial relation of a region (CVPREL): the three values are added to the region's views of
// the other region; a treaty type above 0 is set both ways, -1 puts both at war.
struct RelationRecord {
    std::int32_t regionId;         // the section's number
    std::int32_t otherRegionId;
    std::int32_t treatyType;
    float relation;
    float civilianRelation;
    float grievance;
};
static_assert(sizeof(RelationRecord) == 24);
static_assert(std::is_trivially_copyable_v<RelationRecord>);
static_assert(offsetof(RelationRecord, otherRegionId) == 4);
static_assert(offsetof(RelationRecord, treatyType) == 8);
static_assert(offsetof(RelationRecord, relation) == 12);
static_assert(offsetof(RelationRecord, grievance) == 20);

}  // namespace vt
