// Names of regions and places, and the scores of the leader search (regions/region_names.cpp).
// The Region members themselves (GetDisplayName, GetLeaderName, ChooseLeaders,
// CentreMapOnCapital) are declared with the record.
#pragma once

#include <cstdint>

namespace vt {

struct Person;
struct Region;
struct TheatreArea;

// The era factor of a person in `year`: older figures gain weight before 2030, modern figures
// (Person flag 0x1) lose it.
float LeaderEraFactor(const Person& person, std::int32_t year);
// The score of `person` as head of state of `region`, before the random term.
float HeadOfStateScore(const Region& region, const Person& person, std::int32_t year);
// The score of person number `index` for cabinet seat `seat` of `region` with the random term
// `random`; the terms are added in their fixed order, so every machine sums them alike.
float CabinetSeatScore(const Region& region, const Person& person, std::int32_t index, int seat,
                       std::int32_t year, float random);

// The name a player who never chose one has ("PLAYER"); an empty name counts as it too.
bool IsDefaultPlayerName(const char* name);

// The custom place name of the hex (x wrapped by the map width), or null when it has none.
const char* CustomHexName(std::int32_t x, std::int32_t y);
// The name of a location the screens show: its own text, else its hex's custom place name, else
// "X:%03d Y:%03d"; empty for (0, 0) and when the world keeps no place names. The text lives in a
// per-thread buffer that the next call overwrites.
const char* FormatHexPlaceName(const TheatreArea& location);

}  // namespace vt
