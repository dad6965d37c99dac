// A hash of the world state every machine of a game shares: the clock and the generators, the
// map, the regions' confirmed state, the units, the world market, the trade items and the queues
// of commands and scenario events. Two machines (or two runs) that computed the same world give
// the same hash.
//
// Left out is what may differ between machines that agree on the game: the pending copies and
// the change counts, the selection and the interface's bytes, caches, the AI workers' own fields,
// heap offsets and unit handles; the news inboxes, templates' raise dates, pop-ups and markers (each
// machine keeps only its own regions' news); the research projects that only this machine's pending
// pass has made. References are hashed by what they name: texts by their
// characters, units by their unit id.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class World;

std::uint64_t HashWorldState(const World& world);

// The hash as 16 lower-case hexadecimal digits.
std::string FormatWorldHash(std::uint64_t hash);

}  // namespace vt
