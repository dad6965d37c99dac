#include "units/unit.h"

#include <cstring>
#include <new>

#include "regions/two_copy.h"

namespace vt {

namespace {

// Bytes 4..447: everything but the handle word. Images store exactly these.
constexpr std::size_t kCopiedFrom = sizeof(ListNode::tableWord);

void ClearOrderHexes(UnitOrder& order) {
    order.destination = HexCoord();
    order.homeHex = 0;
    order.missionTarget = 0;
    order.targetHex = 0;
}

}  // namespace

Unit::Unit() {
    tableWord = RegisterUnitHandle(this).value();
    next = nullptr;
    prev = nullptr;
    x = 0;
    y = 0;
    nextHex = HexCoord();
    ClearOrderHexes(confirmedOrder);
    ClearOrderHexes(pendingOrder);
    engagedHex = 0;
}

void Unit::CopyFrom(const Unit& other) {
    if (&other == this) return;
    std::memcpy(reinterpret_cast<unsigned char*>(this) + kCopiedFrom,
                reinterpret_cast<const unsigned char*>(&other) + kCopiedFrom,
                sizeof(Unit) - kCopiedFrom);
}

void Unit::ReleaseOwned() {
    StrFree(name);
    for (std::uint32_t& path : paths) {
        if (path) ReleaseMovePath(path);
        path = 0;
    }
    if (combatContext) ReleaseCombatContext(combatContext);
    combatContext = 0;
}

template <>
void DeleteRecord<Unit>(Unit* unit) {
    if (!unit) return;
    unit->ReleaseOwned();
    ReleaseUnitHandle(unit->Handle());
    RecordFree(unit, sizeof(Unit));
}

Unit* ReuseUnitRecord(Unit* unit) {
    unit->ReleaseOwned();
    ReleaseUnitHandle(unit->Handle());
    std::memset(static_cast<void*>(unit), 0, sizeof(Unit));
    return ::new (static_cast<void*>(unit)) Unit();
}

std::int16_t PendingOrderChangeCount(const Unit& unit) {
    return ReadChangeCount(unit.pendingOrderChanges);
}

void CountPendingOrderChange(Unit& unit) { CountPendingPass(&unit, unit.pendingOrderChanges); }

bool CountConfirmedOrderChange(Unit& unit) {
    return CountConfirmedPassAndRefresh(&unit, unit.pendingOrderChanges,
                                        [&unit] { unit.pendingOrder = unit.confirmedOrder; });
}

}  // namespace vt
