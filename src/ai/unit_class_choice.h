// The pieces of the unit class choice that the research choice and the tests use on their own.
#pragma once

#include <cstdint>

#include "ai/ai_tables.h"

namespace vt {

class World;
struct Region;
struct UnitClass;

// The weights of one class choice, after both draws: weights[n] weights attribute n (1..29) of
// UnitClass::SortValue; r is the mix factor of the first draw.
struct ClassChoiceWeights {
    float weights[kWeightingValues] = {};
    float r = 0.0f;
};

// Makes the two draws of a class choice and mixes the weights. False (after the draws, with the
// weights left 0) when `kind` is not a unit kind 0..21 or, for the missiles, `targetKind` is not
// 0..3: no weight row belongs to them.
bool MixClassChoiceWeights(const Region& region, std::uint32_t kind, float bias, int favour34, int favour6,
                           int favour5, std::int32_t targetKind, ClassChoiceWeights& out);

// Whether the research list of the region in `slot` holds an open project for design
// `classIndex`: the first design project for it from the head decides, open when neither
// cancelled nor completed on the pending side. Projects only this machine's pending pass made are
// passed over. Takes the research-lists lock.
bool HasOpenDesignProject(World& world, std::uint8_t slot, std::uint32_t classIndex);

// Whether the region in `slot` knows a class on the chain of first successors after
// `classIndex`. The walk ends at 0, outside the table, or at a class already met (a loop in the
// data).
bool KnowsLaterDesign(const World& world, std::uint8_t slot, std::uint32_t classIndex);

}  // namespace vt
