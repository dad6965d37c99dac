// Which carried missiles a region lets fly and how many a carrier sends off at once. The special
// missiles (class bits 0x20000 and 0x40000) fly one at a time and only when the owner allows them;
// the class kind 0x10000 needs its own allowance. The carrier's engagement on its standing attack
// order and each carried missile's own update follow the same rules.
#pragma once

#include <cstdint>

#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"

namespace vt {

// RegionState::policyFlags: the owner allows its special missiles, and those of kind 0x10000.
inline constexpr std::uint32_t kPolicySpecialMissiles = 0x2;
inline constexpr std::uint32_t kPolicyKind10000Missiles = 0x4;

// A special missile: it flies alone and is never aimed by a search of its own.
inline bool IsSingleShotMissile(const UnitClass& c) {
    return (c.classFlags2 & (UnitClass::ClassFlag2::missileKind20000 | UnitClass::ClassFlag2::missileKind40000)) != 0;
}

// Whether the owner's policy flags let missiles of class `c` fly.
inline bool OwnerReleasesMissile(const UnitClass& c, std::uint32_t policyFlags) {
    if (IsSingleShotMissile(c) && !(policyFlags & kPolicySpecialMissiles)) return false;
    if ((c.classFlags2 & UnitClass::ClassFlag2::missileKind10000) && !(policyFlags & kPolicyKind10000Missiles))
        return false;
    return true;
}

// The missiles a carrier sends off at once: one, and one more for every four of its strength.
inline std::int32_t CarrierSalvo(const Unit& carrier) { return 1 + TruncateToInt32(carrier.strength * 0.25f); }

}  // namespace vt
