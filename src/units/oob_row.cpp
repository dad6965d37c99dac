#include "units/oob_row.h"

#include <algorithm>

#include "units/unit.h"

namespace vt {

namespace {

// Offsets in the unit record; unit.h checks every one of them.
constexpr OobColumn kOobColumns[] = {
    {OobFieldType::kUInt16, 1, 12},          // class id
    {OobFieldType::kInt16, 2, 56},           // x, y
    {OobFieldType::kString, 1, kHexNameColumn},
    {OobFieldType::kFloat, 1, 148},          // stored garrison
    {OobFieldType::kInt16, 1, 200},          // the load value (kept in the order-change count)
    {OobFieldType::kUInt16, 1, 442},         // ordinal
    {OobFieldType::kString, 1, 16},          // custom name
    {OobFieldType::kByte, 1, 142},           // OOB: fortification
    {OobFieldType::kFloat, 1, 128},          // quality
    {OobFieldType::kFloat, 1, 132},          // equipment
    {OobFieldType::kByte, 1, 140},           // training days left
    {OobFieldType::kFloat, 1, 116},          // strength
    {OobFieldType::kFloat, 1, 120},          // target size
    {OobFieldType::kFloat, 1, 124},          // remaining cost
    {OobFieldType::kFloat, 1, 64},           // facing
};

constexpr OobColumn kOofColumns[] = {
    {OobFieldType::kUInt16, 1, 12},
    {OobFieldType::kInt16, 2, 56},
    {OobFieldType::kString, 1, kHexNameColumn},
    {OobFieldType::kFloat, 1, 148},
    {OobFieldType::kInt16, 1, 200},
    {OobFieldType::kUInt16, 1, 442},
    {OobFieldType::kString, 1, 16},
    {OobFieldType::kByte, 1, 88},            // OOF: facility slot
    {OobFieldType::kFloat, 1, 128},
    {OobFieldType::kFloat, 1, 132},
    {OobFieldType::kByte, 1, 140},
    {OobFieldType::kFloat, 1, 116},
    {OobFieldType::kFloat, 1, 120},
    {OobFieldType::kFloat, 1, 124},
    {OobFieldType::kFloat, 1, 64},
    {OobFieldType::kByte, 4, 32},            // the facility's four bytes
};

constexpr std::int32_t kLastRegionId = 12899;
constexpr std::int32_t kOwnerDigits = 100;

}  // namespace

std::span<const OobColumn> OobColumns(OobSection section) {
    if (section == OobSection::kOof) return kOofColumns;
    return kOobColumns;
}

// A section number outside the region ids is held at the nearest one first: the load caps the
// owner id at 12,899 anyway, and a number of 25,600 or more (or a negative one) split into the two
// bytes as it stands would wrap round to the id of an unrelated region.
void SetOobOwner(Unit& unit, std::int32_t sectionNumber) {
    const std::int32_t id = std::clamp<std::int32_t>(sectionNumber, 0, kLastRegionId);
    unit.ownerSlot = static_cast<std::uint8_t>(id % kOwnerDigits);
    unit.ownerHundreds = static_cast<std::uint8_t>(id / kOwnerDigits);
}

}  // namespace vt
