// The movement code as an activation from the reserve sees it in the unit tests: placing a unit
// links it into its hex's chain, as arriving there does, and move orders are recorded.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "units/hex_chain.h"
#include "units/reserve_activation.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt::test {

class PlacingActivation : public ReserveActivationServices {
public:
    Hex* PlaceAtHex(Unit& unit, std::uint32_t hexWord) override {
        Hex* hex = HexAt(TheWorld(), std::int32_t(hexWord & 0xFFFF), std::int32_t(hexWord >> 16));
        if (hex) hex->LinkUnit(&unit);
        return hex;
    }
    void SetMoveOrder(Unit& unit, std::uint32_t target) override { moves.push_back({unit.unitId, target}); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moves;
};

}  // namespace vt::test
