// Two chances of an arrival: a ballistic missile over another region's ground may be shot down by
// that region's interceptors (or those of the regions that cover it by treaty), and a warship on
// the open sea of the convoy lanes may raid the shipping of the region whose capital stands at the
// lanes' end. Both draw only on what every machine shares: the interception on the unit id, the
// game seed and the minute, the raid on the world generator.
#include <algorithm>
#include <cmath>

#include "mapview/map_view.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "sim/simulation_services.h"
#include "units/combat_context.h"
#include "units/combat_effects.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// Only ballistic missiles (combat target type 5) can be intercepted.
constexpr std::uint8_t kInterceptableType = 5;
// The treaty by which a region's interceptors cover another region's ground.
constexpr int kTreatyInterceptionCover = 100;
constexpr int kInterceptionProgramme = 2;  // Region::programmeLevel entry of the interceptors
constexpr float kLeastInterception = 0.01f;
constexpr float kMostInterception = 1.0f;
constexpr std::uint32_t kNewsMissileIntercepted = 309;     // to the defender, p1 = the missile's owner
constexpr std::uint32_t kNewsMissileInterceptedAll = 311;  // to everyone, p1 = owner, p2 = defender

// The convoy lanes: a raider must stand strictly inside this box, and the lanes run between three
// capitals at fixed hexes.
constexpr std::int32_t kLanesWest = 400;
constexpr std::int32_t kLanesEast = 790;
constexpr std::int32_t kLanesNorth = 100;
constexpr std::int32_t kLanesSouth = 250;
constexpr HexCoord kLanesTargetCapital{817, 146};
constexpr HexCoord kLanesFirstCapital{443, 166};
constexpr HexCoord kLanesSecondCapital{434, 215};
constexpr std::uint8_t kRaidTargetType = 6;  // a raider must be able to fire on ships
constexpr int kProductNeverRaided = 7;
constexpr float kShortageToRaid = -100.0f;
constexpr std::uint32_t kRaidSound = 37;
constexpr std::uint32_t kNewsConvoyRaided = 1828;     // to the victim: hex, amount, product
constexpr std::uint32_t kNewsConvoyRaidedAll = 1829;  // to the others: victim, hex
constexpr std::int32_t kEventNavalThreat = 7;
constexpr std::int32_t kEventSupplyThreat = 4;

// The flash over the unit's marker.
constexpr std::uint32_t kFlashB = 16;
constexpr std::uint32_t kFlashC = 100;
constexpr std::uint32_t kFlashColour = 0xBFFFFFFF;

void FlashOver(const Unit& unit) {
    MapView::AddOverlaySprite(unit.PackedPosition(), unit.markerOffset[0], unit.markerOffset[1], 0, kFlashB, kFlashC,
                              kFlashColour, 1.0f);
}

// The interceptors of a region as a level of at most 1.0; a level that is not a number (from a
// damaged game image) counts as none.
float InterceptionLevel(const Region& region) {
    const float level = region.programmeLevel[kInterceptionProgramme];
    if (!std::isfinite(level)) return 0.0f;
    return std::min(level, kMostInterception);
}

// The best interceptors over ground of `slot`: its own region's and those of every region that
// covers it by treaty.
float InterceptionOver(const World& world, std::uint8_t slot) {
    float best = 0.0f;
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t s = 1; s <= last; ++s) {
        const Region* region = world.RegionAtSlot(s);
        if (!region) continue;
        if (s == slot || region->confirmedState.treatySets[kTreatyInterceptionCover].Has(slot))
            best = std::max(best, InterceptionLevel(*region));
    }
    return best;
}

// The slot of the region whose capital stands at `at`; -1 when the hex is off the map or its owner
// has no region record or has its capital elsewhere.
std::int32_t CapitalOwnerAt(const World& world, HexCoord at) {
    const Hex* hex = HexAt(world, at.x, at.y);
    if (!hex) return -1;
    const Region* owner = world.RegionAtSlot(hex->ownerSlot);
    if (!owner || owner->confirmedState.PackedCapital() != at.Packed()) return -1;
    return hex->ownerSlot;
}

bool AtWarNotAllied(const Region& region, std::int32_t slot) {
    return RelationClassAlliedFirst(region, std::uint8_t(slot)) == kRelationAtWar;
}

}  // namespace

Hex* Unit::InterceptMissileAt(Hex& hex) {
    World& world = TheWorld();
    const UnitClass* c = UnitClassOf(*this);
    const std::uint8_t defender = hex.ownerSlot;
    const std::uint8_t attacker = ownerSlot;
    if (!c || c->unitType != kInterceptableType || defender == attacker) return &hex;
    const float level = InterceptionOver(world, defender);
    if (level <= kLeastInterception) return &hex;
    // Between 4 and 399 minutes with the level held within its bounds.
    const std::uint32_t period = std::uint32_t(TruncateToInt32(1.0f / level * 4.0f));
    if ((unitId + world.gameSetup.gameSeed + world.simulation.minute) % period != 0) return &hex;

    const std::uint32_t at = PackedPosition();
    if (Region* region = world.RegionAtSlot(defender)) {
        TheNewsServices().Post(*region, defender, kNewsMissileIntercepted, attacker);
        TheNewsServices().PostAlikeToAll(*region, kNewsMissileInterceptedAll, attacker, defender);
    }
    FlashOver(*this);
    if (attacker == world.simulation.localSlot || LocalPlayerSeesHex(world, at)) {
        TheSimulationServices().PlayMilitarySound(c->lossSound, attacker, defender, at);
        NoteCombatHex(world, attacker, defender, at);
    }
    world.unitActivity.missilesIntercepted += 1;
    Destroy(0);
    return nullptr;
}

void Unit::RaidConvoysAt(Hex& hex) {
    World& world = TheWorld();
    if (!(world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::battleatlantic) || movementType != kSeaMovement) return;
    const UnitClass* c = UnitClassOf(*this);
    Region* raider = world.RegionAtSlot(ownerSlot);
    if (!c || !raider) return;
    const CombatContext& context = CurrentCombatContext(*this);
    const float oneAttack = c->supplyPerStrength * strength * 0.99f;
    if (!(context.attack[kRaidTargetType] > 0.0f) || supply < oneAttack) return;
    if (!(x > kLanesWest && x < kLanesEast && y > kLanesNorth && y < kLanesSouth)) return;

    // The lanes' capitals must all stand on this map (a smaller map has no such lanes).
    const std::int32_t a = CapitalOwnerAt(world, kLanesTargetCapital);
    const std::int32_t b = CapitalOwnerAt(world, kLanesFirstCapital);
    const std::int32_t s = CapitalOwnerAt(world, kLanesSecondCapital);
    if (a < 0 || b < 0 || s < 0) return;
    Region* victim = world.RegionAtSlot(a);
    if (!victim->IsLive() || a == ownerSlot || !AtWarNotAllied(*raider, a)) return;
    // A victim at war with both ends of the lanes has no convoys on them.
    if (AtWarNotAllied(*victim, b) && AtWarNotAllied(*victim, s)) return;

    Simulation& sim = world.simulation;
    const float chance = float(sim.Draw()) * 23.9f * 2.3283064e-10f + 0.1f;
    if (!(chance < 1.0f)) return;
    const std::uint32_t product = sim.Draw() % std::uint32_t(kProductsUsed);
    ProductRecord& goods = victim->productRecords[product];
    if (!(goods.netExport < kShortageToRaid) || product == kProductNeverRaided) return;
    const float sunk = -goods.netExport * chance * 0.2f;
    if (!(sunk < goods.stock)) return;
    goods.stock -= sunk;

    const std::uint32_t at = PackedPosition();
    NewsServices& news = TheNewsServices();
    news.Post(*victim, std::uint8_t(a), kNewsConvoyRaided, at, std::uint32_t(TruncateToInt32(sunk)), product, product);
    news.PostToAll(*victim, 0, kNewsConvoyRaidedAll, kNewsConvoyRaidedAll, kNewsConvoyRaidedAll, std::uint32_t(a), at);
    FlashOver(*this);
    const std::int32_t local = sim.localSlot;
    if (local == ownerSlot || local == a || LocalPlayerSeesHex(world, at)) {
        TheSimulationServices().PlayMilitarySound(kRaidSound, ownerSlot, hex.ownerSlot, at);
        if (local == ownerSlot || local == hex.ownerSlot || local == a) sim.lastCombatHex = at;
    }
    world.PostRegionEvent(a, kEventNavalThreat, 10000, at, 4, nullptr);
    world.PostRegionEvent(a, kEventSupplyThreat, 1500, at, 2, nullptr);

    supply = std::max(0.0f, supply - oneAttack);
    unitFlags &= ~kUnitFullySupplied;
    kills += 1;
    equipment += 0.01f;
    readiness = readiness >= 1.0f ? readiness * 1.01f : readiness * 1.1f;
    ComputeCombatValues(*this);
    world.unitActivity.convoyRaids += 1;
}

}  // namespace vt
