// The class of a city facility within its theatre's city series: three tiers of ten classes, the
// tier from the owner's city technology, classes 0..8 of a tier graded by the city's people and
// class 9 the capital's. The load finishing, the daily facility step, a capital move and a city
// that survives a hit grade cities by this one rule; each counts the city's people as its own
// moment asks.
#pragma once

namespace vt {

struct Hex;
struct Region;
struct Unit;
struct UnitClass;
class World;

// A city complex class: the city and complex bits, and researchable.
bool IsCityClass(const UnitClass& c);

// Gives the city facility `unit` on `hex` the class of its size: the tier's capital class when it
// stands on the confirmed capital of `owner` (the unit's owner) and the owner has no master, else
// the step whose threshold `population` (people) first falls below. A series that does not lie in
// the class table changes nothing; a city below the first threshold keeps the tier's first class;
// a class that is not a facility class is not taken.
void GradeCity(World& world, Unit& unit, const Region* owner, const Hex& hex, float population);

}  // namespace vt
