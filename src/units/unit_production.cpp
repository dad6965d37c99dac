// Unit production: once a day a unit in production takes a place at the complex of its hex, pays
// its day's share of materials and money and comes closer to completion. A finished unit joins the
// reserve, may be activated and ordered again at once, and its region hears of it. Missiles are
// built without a complex and join the stock of their class when there is one.
#include <algorithm>

#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "sim/command_services.h"
#include "sim/game_command.h"
#include "sim/unit_cost.h"
#include "units/combat_value.h"
#include "units/daily_upkeep.h"
#include "units/direction_rules.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

// UnitOrder::orderFlags.
constexpr std::uint32_t kCountedAtComplex = 0x80000000u;
constexpr std::uint32_t kProductionHeld = 0x40000000;
constexpr std::uint32_t kActivateOnCompletion = 0x4000000;
constexpr std::uint32_t kFinishedByProduction = 0x4;
// UnitOrder::optionBits.
constexpr std::uint32_t kVariantOption = 0x2000;
// UnitOrder::orderWord of a stocked missile: launch as soon as it is activated.
constexpr std::uint32_t kDeployOrder = 0x10000000;
// Region::productionHoldFlags.
constexpr std::uint32_t kMissileProductionHeld = 0x1;
// Unit::unitFlags.
// UnitClass::classFlags2 of special missiles, which never join a stock by their creation flags.
constexpr std::uint32_t kSpecialMissileKinds = UnitClass::ClassFlag2::specialMissileKinds;
// The words of a repeated order (commands 0x110 and 0x113): built again with the same wishes.
constexpr std::uint32_t kRepeatCreateFlags = 0x2;
constexpr std::uint32_t kCreateActivate = 0x1;
constexpr std::uint32_t kCreateVariant = 0x4;

constexpr std::uint8_t kSubmarineCategory = 3;
constexpr std::uint8_t kOwnMovementKind = 8;
constexpr int kMissionMoneyEffect = 14;  // tech effect on the money of army units with a group
constexpr float kCostCreep = 0.005f;     // of the full cost, per day without progress
constexpr float kMoneyBase = 0.9f;
constexpr float kMoraleFromAlert = 0.2f;

// News to the producing region.
constexpr std::uint32_t kNewsUnitFinished = 460;
constexpr std::uint32_t kNewsUnitActivated = 461;
constexpr std::uint32_t kNewsUnitNotActivated = 462;
constexpr std::uint32_t kNewsReserveManpowerShort = 304;

// Producible type masks (UnitClass::hostedTypes) by movement type.
constexpr std::uint32_t kProducibleMask[4] = {0x7F, 0x7E80, 0x1F8000, 0x100};

// A unit finished at a yard or air base faces the direction of the facility's slot
// (kHexDirectionBearings); slot 6 leaves the facing as it is.

bool IsMissileClass(const UnitClass& c) { return c.IsMissile(); }
bool IsLocal(const World& world, const Region& region) {
    return std::int32_t(region.slotIndex) == world.simulation.localSlot;
}

// The type of facility that builds units of the class: 0 land, 1 air, 2 naval yard; 3 none.
int ProducerType(const UnitClass& c) {
    if (c.category == kSubmarineCategory) return 2;
    if (c.kind == kOwnMovementKind) return 3;
    return c.category & 3;
}

// A facility of the chain where units are built for the movement type: a base with places.
const UnitClass* ProductionFacilityClass(const Unit& facility, int movementType) {
    if (!(facility.unitFlags & kUnitFacility) || !IsLiveFacility(facility)) return nullptr;
    const UnitClass* c = UnitClassOf(facility);
    if (!c || !(c->classFlags2 & UnitClass::ClassFlag2::base) || c->facilityRole != 0 || c->garrisonSize == 0)
        return nullptr;
    return (c->hostedTypes & kProducibleMask[movementType & 3]) ? c : nullptr;
}

// A facility of the hex that produces units of the type in the base sense: an active base that
// hosts units, of the right kind (no facility serves type 3).
bool IsBaseOfType(const Unit& facility, int type) {
    if (!(facility.unitFlags & kUnitFacility) || !IsLiveFacility(facility) || !IsActive(facility) ||
        IsCarried(facility))
        return false;
    const UnitClass* c = UnitClassOf(facility);
    if (!c || !(c->classFlags2 & UnitClass::ClassFlag2::base) || c->facilityRole != 0 || c->aircraftCapacity == 0)
        return false;
    const bool naval = c->classFlags2 & UnitClass::ClassFlag2::navalBase;
    const bool air = c->classFlags & UnitClass::ClassFlag::airBaseOrCarrier;
    switch (type) {
    case 2: return naval;
    case 1: return air;
    case 0: return !naval && !air;
    default: return false;
    }
}

std::uint32_t RepeatWord(bool activate, bool variant) {
    return kRepeatCreateFlags | (activate ? kCreateActivate : 0u) | (variant ? kCreateVariant : 0u);
}

void LowerLocalCount(std::uint32_t& counter) {
    if (counter > 0) counter -= 1;
}

class Production {
public:
    Production(UnitUpkeepDay& day, Unit& unit, const UnitClass& c)
        : world_(day.world), region_(day.region), factor_(day.productionFactor), unit_(unit), class_(c),
          missile_(IsMissileClass(c)), hex_(HexAt(world_, unit.x, unit.y)) {}

    void Run();

private:
    bool SiteStands() const;
    void Uncount();
    bool CanProduceToday() const;
    bool TakePlace();
    bool PayShare(float rate);
    void Finish();
    void FinishUnit();
    void FinishMissile();
    void AnnounceFinished();
    void PostRepeat(std::uint32_t code);
    void Close();

    Unit* Complex() const { return hex_ ? LiveFacilityInSlot(world_, *hex_, kComplexSlot) : nullptr; }
    float BuildCost() const { return UnitBuildCost(class_, unit_.targetSize, world_.worldMarket); }

    World& world_;
    Region& region_;
    float factor_;
    Unit& unit_;
    const UnitClass& class_;
    bool missile_;
    Hex* hex_;
    // What the finished order wished for.
    bool repeat_ = false;
    bool activate_ = false;
    bool variant_ = false;
    UnitHandle target_;
};

bool Production::SiteStands() const {
    if (!hex_ || hex_->ownerSlot != unit_.ownerSlot) return false;
    for (Unit* u = FirstUnitOnHex(world_, *hex_); u; u = NextUnitOnHex(*u))
        if (ProductionFacilityClass(*u, unit_.movementType)) return true;
    return false;
}

// Every day a unit gives its place up and takes it back in the same step, so a counted unit keeps
// it and a freed place goes to the first waiting unit in queue order.
void Production::Uncount() {
    UnitOrder& order = unit_.confirmedOrder;
    if (!(order.orderFlags & kCountedAtComplex)) return;
    order.orderFlags &= ~kCountedAtComplex;
    UnitClass& c = world_.unitClasses[unit_.classId];
    if (IsLocal(world_, region_)) {
        Region::LowerCount(c.localInProduction);
        c.localOrdered += 1;
    }
    if (missile_) {
        Region::LowerCount(region_.missilesInProduction);
    } else {
        if (hex_) hex_->AddComplexUnitCount(unit_.movementType, -1);
        Region::LowerCount(region_.unitsInProduction);
    }
}

bool Production::CanProduceToday() const {
    if (unit_.confirmedOrder.orderFlags & kProductionHeld) return false;
    if (missile_) return !(region_.productionHoldFlags & kMissileProductionHeld);
    if (!Complex()) return false;
    const int type = ProducerType(class_);
    for (Unit* u = FirstUnitOnHex(world_, *hex_); u; u = NextUnitOnHex(*u))
        if (IsBaseOfType(*u, type)) return true;
    return false;
}

bool Production::TakePlace() {
    UnitOrder& order = unit_.confirmedOrder;
    if (missile_) {
        if (region_.missilesInProduction < region_.MissileProductionLimit()) {
            region_.missilesInProduction += 1;
            order.orderFlags |= kCountedAtComplex;
        }
    } else {
        std::int32_t places = 0;
        for (Unit* u = FirstUnitOnHex(world_, *hex_); u; u = NextUnitOnHex(*u)) {
            const UnitClass* c = ProductionFacilityClass(*u, unit_.movementType);
            if (c && IsActive(*u) && !IsCarried(*u)) places += c->garrisonSize;
        }
        const Unit* complex = Complex();
        const std::int32_t used = complex ? complex->garrisonCount[unit_.movementType & 3] : places;
        if (used < places) {
            hex_->AddComplexUnitCount(unit_.movementType, +1);
            region_.unitsInProduction += 1;
            order.orderFlags |= kCountedAtComplex;
        }
    }
    if (!(order.orderFlags & kCountedAtComplex)) return false;
    if (IsLocal(world_, region_)) {
        UnitClass& c = world_.unitClasses[unit_.classId];
        c.localInProduction += 1;
        Region::LowerCount(c.localOrdered);
    }
    return true;
}

// The day's share of the unit's materials and money, paid only when the region has all of it.
bool Production::PayShare(float rate) {
    const float cost = BuildCost();
    const WorldMarket* market = world_.worldMarket;
    const float size = unit_.targetSize != 0.0f ? unit_.targetSize : DefaultUnitSize(class_, market);
    const float r10 = UnitMaterialTerm(class_, 10, size, market) / cost * rate;
    const float r9 = UnitMaterialTerm(class_, 9, size, market) / cost * rate;
    const float r6 = UnitMaterialTerm(class_, 6, size, market) / cost * rate;
    float money = (UnitMoneyTerm(class_, size, region_.slotIndex) + kMoneyBase) / cost * rate;
    if (class_.category == 0 && class_.kind != kOwnMovementKind && class_.group != 0)
        money = money * world_.techEffects[region_.slotIndex][kMissionMoneyEffect];

    ProductRecord& p10 = region_.productRecords[10];
    ProductRecord& p9 = region_.productRecords[9];
    ProductRecord& p6 = region_.productRecords[6];
    p10.industryUseToday += r10;
    p9.industryUseToday += r9;
    p6.industryUseToday += r6;
    if (r10 > p10.stock || r9 > p9.stock || r6 > p6.stock) return false;
    if (money > region_.treasury) {
        region_.productionMoneyShort += money;
        return false;
    }
    p10.stock -= r10;
    p9.stock -= r9;
    p6.stock -= r6;
    p10.usedToday += r10;
    p9.usedToday += r9;
    p6.usedToday += r6;
    region_.productionMoney += money;
    region_.productionMoneyByType[ProducerType(class_)] += money;
    region_.treasury -= money;
    return true;
}

void Production::Run() {
    if (unit_.strength == 0.0f) return;
    if (!missile_ && !SiteStands()) {
        // The unit has lost its yard or its hex: it is given up and its materials come back.
        region_.DisbandUnit(unit_.unitId, -1);
        return;
    }
    Uncount();
    if (!CanProduceToday()) {
        // A unit waiting without a site loses nothing it was given, but what it has been given
        // slowly loses its worth.
        if (!missile_) {
            const float cost = BuildCost();
            unit_.remainingCost = std::min(unit_.remainingCost + kCostCreep * cost, cost);
        }
    } else if (TakePlace()) {
        const Unit* complex = Complex();
        const float rate = missile_ ? factor_ : (complex ? complex->strength : 0.0f) * factor_;
        if (PayShare(rate)) {
            if (unit_.remainingCost <= 1.0f) Finish();
            else unit_.remainingCost = std::max(unit_.remainingCost - rate, 1.0f);
        }
    }
    Close();
}

void Production::Close() {
    if (unit_.pendingOrderChanges == 0) unit_.pendingOrder = unit_.confirmedOrder;
    if (!(unit_.unitFlags & kUnitDestroyed) && unit_.classId != 0 &&
        (unit_.confirmedOrder.orderState & kOrderStateIncomplete) && !missile_)
        region_.unitsInProductionByBranch[class_.category & 3] += 1;
    RecordUnitCargoCapacity(region_, unit_);
}

void Production::Finish() {
    UnitOrder& order = unit_.confirmedOrder;
    unit_.remainingCost = 0.0f;
    order.orderState &= ~kOrderStateIncomplete;
    if (IsLocal(world_, region_)) {
        UnitClass& c = world_.unitClasses[unit_.classId];
        Region::LowerCount(c.localInProduction);
        c.localReserve += 1;
        if (hex_) {
            const int type = unit_.movementType & 3;
            for (std::uint32_t(*counts)[4] : {world_.theatres[hex_->Theatre()].unitCounts,
                                               world_.theatreAreas[hex_->TheatreAreaIndex()].unitCounts}) {
                counts[kUnitCountReserve][type] += 1;
                LowerLocalCount(counts[kUnitCountInProduction][type]);
            }
        }
    }
    repeat_ = order.orderFlags & kOrderFlagRepeatOrder;
    activate_ = order.orderFlags & kActivateOnCompletion;
    variant_ = order.optionBits & kVariantOption;
    target_ = order.targetUnit;
    if (missile_) FinishMissile();
    else FinishUnit();
}

void Production::FinishUnit() {
    unit_.CancelOrders(false);
    unit_.CancelOrders(true);

    // A ship or aircraft leaves its yard or air base facing out of it.
    if (hex_ && (unit_.movementType == 1 || unit_.movementType == 2)) {
        for (Unit* u = FirstUnitOnHex(world_, *hex_); u; u = NextUnitOnHex(*u)) {
            if (!(u->unitFlags & kUnitFacility) || !IsLiveFacility(*u) || !IsActive(*u)) continue;
            const UnitClass* c = UnitClassOf(*u);
            if (!c) continue;
            const bool fits = unit_.movementType == 2 ? (c->classFlags2 & UnitClass::ClassFlag2::navalBase) != 0
                                                      : (c->classFlags & UnitClass::ClassFlag::airBaseOrCarrier) != 0;
            if (!fits) continue;
            if (FaceAlongFacilitySlot(u->facilitySlot, unit_.facing)) unit_.aimAngle = unit_.facing;
            break;
        }
    }
    unit_.commissionDate = world_.simulation.currentDate;
    if (!(unit_.unitFlags & kUnitDestroyed))
        world_.QueueUnit(UnitQueueSet::kReserve, region_.slotIndex, class_.category & 3, unit_);

    UnitOrder& order = unit_.confirmedOrder;
    unit_.quality += region_.alertlevel * kMoraleFromAlert;
    unit_.condition = region_.alertlevel;
    order.optionBits = region_.confirmedState.orderDefaults[0];
    order.options = region_.confirmedState.orderDefaults[1];
    order.orderFlags |= kFinishedByProduction;
    if (unit_.movementType != 0) unit_.unitFlags |= kUnitLanded;
    ComputeCombatValues(unit_);

    if (repeat_) PostRepeat(CMD_CREATE_UNIT);
    order.orderFlags &= ~kOrderFlagRepeatOrder;
    AnnounceFinished();
    if (hex_) hex_->AddComplexUnitCount(unit_.movementType, -1);
    Region::LowerCount(region_.unitsInProduction);
}

void Production::AnnounceFinished() {
    NewsServices& news = TheNewsServices();
    if (!activate_) {
        news.Post(region_, region_.slotIndex, kNewsUnitFinished, unit_.unitId);
        return;
    }
    if (float(class_.personnel) * unit_.strength <= region_.popminreserve) {
        unit_.ActivateFromReserve(false);
        unit_.ActivateFromReserve(true);
        news.Post(region_, region_.slotIndex, kNewsUnitActivated, unit_.unitId);
    } else {
        news.Post(region_, region_.slotIndex, kNewsUnitNotActivated, unit_.unitId);
        news.Post(region_, region_.slotIndex, kNewsReserveManpowerShort);
    }
}

void Production::FinishMissile() {
    UnitOrder& order = unit_.confirmedOrder;
    // The record starts the next run at once; it is only kept when it becomes a stock of its own.
    unit_.remainingCost = BuildCost();
    order.orderState |= kOrderStateIncomplete;
    const bool special = class_.classFlags2 & kSpecialMissileKinds;
    const std::uint32_t flags = special ? 0u : (variant_ ? kCreateVariant : 0u) | (activate_ ? kCreateActivate : 0u);

    Unit* stock = target_.IsNone() ? region_.FindQueuedUnit(unit_.classId, flags, nullptr) : nullptr;
    if (stock) {
        stock->strength += unit_.strength;
        ComputeCombatValues(*stock);
        DayMissileStrength(region_, class_, true) += TruncateToInt32(unit_.strength);
        if (repeat_) {
            order.orderFlags &= ~kCountedAtComplex;
        } else {
            unit_.strength = 0.0f;
            unit_.unitFlags |= kUnitDestroyed;
        }
    } else {
        unit_.remainingCost = 0.0f;
        order.orderState &= ~kOrderStateIncomplete;
        // The missile leaves production here: its place is given up below, so it is no longer
        // counted at its complex (a later disbanding must not give the place up again).
        order.orderFlags &= ~kCountedAtComplex;
        ComputeCombatValues(unit_);
        world_.QueueUnit(UnitQueueSet::kReserve, region_.slotIndex, kMissileStockQueue, unit_);
        if (repeat_) {
            PostRepeat(CMD_CREATE_UNITS);
            order.orderFlags &= ~kOrderFlagRepeatOrder;
        }
        if (activate_ && !special) {
            order.orderWord |= kDeployOrder;
            unit_.orderMinute = world_.simulation.minute;
            unit_.unitFlags &= ~kUnitUpdatedThisMinute;
            unit_.dispersalCount = 0;
            MakeUnitQueueEntryDue(unit_);
            CountConfirmedOrderChange(unit_);
            order.orderFlags |= kActivateOnCompletion;
            order.missionCount = kUnlimitedMissions;
            order.targetUnit = target_;
        }
    }
    Region::LowerCount(region_.missilesInProduction);
}

// The same order again, posted only where the region runs: a unit at the same hex of the same size
// (0x110), or a missile run of the same count (0x113).
void Production::PostRepeat(std::uint32_t code) {
    if (!RegionRunsHere(region_.slotIndex)) return;
    GameCommand* command = NewRecord<GameCommand>(code, region_.slotIndex);
    command->args[0] = unit_.classId;
    if (code == CMD_CREATE_UNIT) {
        command->position = unit_.PackedPosition();
        command->SetArgFloat(1, unit_.targetSize);
    } else {
        command->args[1] = std::uint32_t(TruncateToInt32(unit_.targetSize));
    }
    command->args[2] = RepeatWord(activate_, variant_);
    GameCommand::Post(command);
}

}  // namespace

void ProduceUnitForDay(UnitUpkeepDay& day, Unit& unit) {
    const UnitClass* c = UnitClassAt(day.world, unit.classId);
    if (!c || unit.strength == 0.0f) return;
    Production(day, unit, *c).Run();
}

}  // namespace vt
