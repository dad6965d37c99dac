// The arrival's services as the tests of the rights on a hex record them: every capture, reaction,
// intruder news, region event, return home and victory as one line, with the number of hexes a
// capture takes set by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "regions/region.h"
#include "units/arrival.h"
#include "units/unit.h"
#include "world/hex.h"

namespace vt::test {

class RecordingArrival : public ArrivalServices {
public:
    std::int32_t Capture(Hex& hex, std::uint8_t capturer, bool noHostileNeighbour, std::uint32_t mask,
                         std::uint32_t) override {
        calls.push_back("capture " + std::to_string(hex.ownerSlot) + "->" + std::to_string(capturer) + " mask " +
                        std::to_string(mask) + (noHostileNeighbour ? " free" : " hostile near"));
        if (hex.ownerSlot == capturer) return 0;
        hex.ownerSlot = capturer;
        return captured;
    }
    std::int32_t ReactToAttack(Region& owner, std::uint8_t intruder, std::uint32_t) override {
        calls.push_back("react " + std::to_string(owner.slotIndex) + " to " + std::to_string(intruder));
        return 0;
    }
    void PostIntruderNews(Region& owner, std::uint32_t, std::uint8_t, std::uint32_t) override {
        calls.push_back("news 127 to " + std::to_string(owner.slotIndex));
    }
    void PostRegionEvent(std::int32_t slot, std::int32_t kind, std::int32_t amount, std::uint32_t,
                         const Unit&) override {
        calls.push_back("event " + std::to_string(kind) + " to " + std::to_string(slot) + " amount " +
                        std::to_string(amount));
    }
    void ReturnToBase(Unit& unit) override { calls.push_back("home " + std::to_string(unit.unitId)); }
    void EndGameAtVictoryHex(std::uint8_t winner) override {
        ArrivalServices::EndGameAtVictoryHex(winner);  // the real end, posted to the window queue
        calls.push_back("victory " + std::to_string(winner));
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> calls;
    std::int32_t captured = 1;
};

}  // namespace vt::test
