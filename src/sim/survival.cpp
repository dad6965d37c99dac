// Survival and elimination: a region keeps its capital on a hex of its own or moves it to its
// largest city; a region left without hexes, people or capital is eliminated, its land shared out
// among its neighbours, its units handed over or destroyed, and the game may end. A defunct
// region that holds enough of its old land again comes back.
//
// Everything here runs on the simulation thread; what it asks of news, diplomacy, hexes and units
// goes through the region lifecycle services.
#include "sim/survival.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "sim/game_end.h"
#include "sim/region_lifecycle.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint32_t kNoHex = 0;
constexpr std::uint32_t kClaimHolderMarkBit = 0x1;
constexpr float kNoHeirScore = -1000.0f;
constexpr float kMasterHeirBonus = 50.0f;
constexpr float kEnemyHeirBonus = 100.0f;
constexpr float kHumanEnemyHeirBonus = 50.0f;
constexpr std::uint8_t kHumanEnemyBonusBelowDifficulty = 3;
constexpr std::uint8_t kSuddenDeathVictoryCondition = 1;

// ---- Slots and regions ----

// The live region (type neither 0 nor 5) of a slot, or null; slot 0 (the world organisation's
// record) and slots outside the table name none.
Region* LiveRegionAt(const World& world, int slot) {
    if (slot <= 0) return nullptr;
    Region* region = world.RegionAtSlot(slot);
    return region && region->IsLive() ? region : nullptr;
}


// ---- Capitals and hexes ----

void SetCapitalInBothCopies(Region& region, std::uint32_t packed) {
    region.confirmedState.SetPackedCapital(packed);
    region.pendingState.SetPackedCapital(packed);
}

// The hex at a packed position with x wrapped onto the map; null for (0, 0), a row off the map or
// a world without a map.
Hex* WrappedHexAt(World& world, std::uint32_t packed) {
    if (packed == kNoHex || !world.hexes) return nullptr;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    HexCoord at = HexCoord::FromPacked(packed);
    if (!WrapHexArgument(map, at) || !map.Contains(at.x, at.y)) return nullptr;
    const std::int32_t index = map.IndexOf(at);
    return index < world.HexCount() ? &world.hexes[index] : nullptr;
}

// The owner slot of the hex at a packed position; 0 when there is no such hex.
std::uint8_t OwnerAt(World& world, std::uint32_t packed) {
    const Hex* hex = WrappedHexAt(world, packed);
    return hex ? hex->ownerSlot : 0;
}

bool OwnsHexAt(World& world, const Region& region, std::uint32_t packed) {
    const Hex* hex = WrappedHexAt(world, packed);
    return hex && hex->ownerSlot == region.slotIndex;
}

// ---- The capital check ----

void PostNewsToEveryLiveRegion(Region& subject, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                               std::uint32_t p3, std::uint32_t p4) {
    TheNewsServices().PostAlikeToAll(subject, templateId, p1, p2, p3, p4);
}

// The capital stands on a hex of the region: an urban hex keeps it; otherwise it moves to the
// largest city, or is lost when there is none.
void KeepCapitalOnOwnHex(Region& region, const Hex& capitalHex, std::uint32_t capital, std::uint32_t city) {
    if (capitalHex.hexFlags & Hex::kUrban) return;
    if (city == kNoHex) {
        region.confirmedState.SetPackedCapital(kNoHex);
        return;
    }
    TheNewsServices().Post(region, region.slotIndex, kNewsCapitalMoved, capital, 0, 0, 0);
    PostNewsToEveryLiveRegion(region, kNewsCapitalMovedAbroad, region.slotIndex, city, capital, 0);
    SetCapitalInBothCopies(region, city);
}

// The capital hex is another region's (or no hex at all): under sudden death the region loses its
// capital outright after the first day; otherwise the capital moves to the largest city, if any.
void MoveCapitalFromLostHex(World& world, Region& region, std::uint8_t capturer, std::uint32_t capital,
                            std::uint32_t city) {
    if (world.gameSetup.svictorycond == kSuddenDeathVictoryCondition && world.simulation.daysElapsed >= 1) {
        region.confirmedState.SetPackedCapital(kNoHex);
        return;
    }
    if (city == kNoHex) {
        region.confirmedState.SetPackedCapital(kNoHex);
        return;
    }
    TheNewsServices().Post(region, region.slotIndex, kNewsCapitalTaken, city, capturer, capital, 0);
    PostNewsToEveryLiveRegion(region, kNewsCapitalTakenAbroad, region.slotIndex, city, capturer, capital);
    SetCapitalInBothCopies(region, city);
}

void CheckCapital(World& world, Region& region) {
    const std::uint32_t capital = region.confirmedState.PackedCapital();
    const std::uint32_t city = region.largestCityHexToday;
    if (capital == kNoHex) {
        SetCapitalInBothCopies(region, city);
        return;
    }
    const Hex* capitalHex = WrappedHexAt(world, capital);
    if (capitalHex && capitalHex->ownerSlot == region.slotIndex) {
        KeepCapitalOnOwnHex(region, *capitalHex, capital, city);
        return;
    }
    MoveCapitalFromLostHex(world, region, capitalHex ? capitalHex->ownerSlot : 0, capital, city);
}

bool LivesOn(const Region& region, bool force) {
    return !force && region.hexCount >= 1 && region.population + region.mapPopulation >= 1.0f &&
           region.confirmedState.PackedCapital() != kNoHex;
}

// ---- Telling the survivors ----

std::uint32_t LocalNewsAboutElimination(const Region& local, std::uint8_t slot) {
    if (local.pendingState.alliedSet.Has(slot)) return kNewsAllyEliminated;
    if (local.pendingState.atWarSet.Has(slot)) return kNewsEnemyEliminated;
    return kNewsOtherEliminated;
}

void SendEliminationChatLine(Region& region, int phraseNumber) {
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    const char* phrase = LocalizedText("localphrases", phraseNumber);
    if (!phrase) return;
    const std::string line =
        FormatPhraseWithNumberAndText(phrase, region.slotIndex, services.GetDisplayName(region));
    services.SendChatToLocalPlayer(line.c_str());
}

// The region this machine's player leads or watches from, whether or not it is still in play: a
// player whose region has fallen still hears of the others.
Region* LocalRegion(const World& world) { return world.RegionAtSlot(world.simulation.localSlot); }

// ---- The heir of an eliminated region's colonies ----

void MarkClaimHolders(World& world, const Region& region) {
    for (int slot = 0; slot <= world.simulation.LastRegionSlot(); ++slot)
        if (Region* r = world.RegionAtSlot(slot)) r->claimHolderMark &= ~kClaimHolderMarkBit;
    const std::int32_t hexCount = world.hexes ? world.HexCount() : 0;
    for (std::int32_t i = 0; i < hexCount; ++i) {
        const Hex& hex = world.hexes[i];
        if (hex.claimSlot != region.slotIndex) continue;
        Region* owner = world.RegionAtSlot(hex.ownerSlot);
        if (!owner) continue;
        owner->claimHolderMark |= kClaimHolderMarkBit;
        if (Region* master = owner->FindMaster()) master->claimHolderMark |= kClaimHolderMarkBit;
    }
}

bool IsMarkedEnemyOf(const Region& candidate, const Region& region) {
    return (candidate.claimHolderMark & kClaimHolderMarkBit) && region.confirmedState.atWarSet.Has(candidate.slotIndex);
}

// The highest-slot enemy of the region that holds (or is master of a holder of) land the region
// claims; the local region is left to its player.
std::uint8_t ClaimHolderHeir(World& world, const Region& region) {
    const int localSlot = world.simulation.localSlot;
    for (int slot = world.simulation.LastRegionSlot(); slot >= 1; --slot) {
        if (slot == region.slotIndex || slot == localSlot) continue;
        const Region* candidate = LiveRegionAt(world, slot);
        if (candidate && IsMarkedEnemyOf(*candidate, region)) return std::uint8_t(slot);
    }
    return 0;
}

// Returns false when the local player is to decide about the eliminated region (code 96).
bool ChooseColonyHeir(World& world, Region& region, std::uint8_t& heir) {
    heir = 0;
    const std::int32_t day = world.simulation.daysElapsed;
    if (TheRegionLifecycleServices().IsNetworkGame() || day == 1) return true;
    MarkClaimHolders(world, region);
    heir = ClaimHolderHeir(world, region);
    const Region* local = LocalRegion(world);
    return !(local && IsMarkedEnemyOf(*local, region));
}

// ---- The partition ----

float HeirScore(const World& world, const Region& eliminated, const Region* master, const Region& candidate) {
    const int e = eliminated.slotIndex;
    const int k = candidate.slotIndex;
    const RegionState& theirs = candidate.confirmedState;
    if (&candidate != &eliminated && !theirs.alliedSet.Has(e) && theirs.atWarSet.Has(e)) {
        float score = candidate.grievance[e] + kEnemyHeirBonus;
        if (candidate.IsHuman() && world.gameSetup.effectiveDifficulty[2] < kHumanEnemyBonusBelowDifficulty)
            score += kHumanEnemyHeirBonus;
        return score;
    }
    float score = eliminated.civilianRelation[k] + eliminated.relation[k];
    if (&candidate == master) score += kMasterHeirBonus;
    return score;
}

// The region that takes the hexes bordering no particular neighbour; 0 when no live region scores.
std::uint8_t DefaultHeir(const World& world, const Region& eliminated) {
    const Region* master = eliminated.FindMaster();
    float best = kNoHeirScore;
    std::uint8_t heir = 0;
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        const Region* candidate = LiveRegionAt(world, slot);
        if (!candidate) continue;
        const float score = HeirScore(world, eliminated, master, *candidate);
        if (score > best) {
            best = score;
            heir = std::uint8_t(slot);
        }
    }
    return heir;
}

// The rectangle of columns and rows that holds every hex of one owner.
struct HexWindow {
    std::int32_t firstX = 0, lastX = -1, firstY = 0, lastY = -1;
    bool IsEmpty() const { return lastX < firstX; }
};

class Partition {
public:
    Partition(World& world, Region& eliminated)
        : world_(world),
          map_(HexMapShape::Of(world.mapHeader)),
          neighbours_(map_),
          slot_(eliminated.slotIndex),
          heir_(DefaultHeir(world, eliminated)) {}

    void Run() {
        if (!world_.hexes || std::int64_t(map_.width) * map_.height != world_.HexCount() || world_.HexCount() <= 0)
            return;
        const HexWindow whole{0, map_.width - 1, 0, map_.height - 1};
        const HexWindow own = WindowOfOwnHexes();
        if (own.IsEmpty()) return;
        // The first pass marks every other hex of the map; after it only the eliminated region's
        // hexes change, so later passes need look no further than where they lie.
        bool firstPass = true;
        for (const bool enemyMode : {true, false}) {
            // A pass that changes a hex takes it from the region for good, so the passes end; the
            // bound only guards against a transfer that reports an owner it did not set.
            for (std::int32_t pass = 0; pass <= world_.HexCount(); ++pass) {
                const bool changed = Pass(firstPass ? whole : own, enemyMode);
                firstPass = false;
                if (!changed) break;
            }
        }
    }

private:
    HexWindow WindowOfOwnHexes() const {
        HexWindow w{map_.width, -1, map_.height, -1};
        for (std::int32_t y = 0; y < map_.height; ++y) {
            const Hex* row = world_.hexes + std::int64_t(y) * map_.width;
            for (std::int32_t x = 0; x < map_.width; ++x) {
                if (row[x].ownerSlot != slot_) continue;
                w.firstX = std::min(w.firstX, x);
                w.lastX = std::max(w.lastX, x);
                w.firstY = std::min(w.firstY, y);
                w.lastY = std::max(w.lastY, y);
            }
        }
        return w;
    }

    // Whether a neighbour's owner may take a hex in this mode: in enemy mode only a region at war
    // with the eliminated one and not allied with it, in open mode any region or nobody. A region
    // out of play takes land like any other: the land may bring it back (TryRevive).
    bool OwnerCounts(std::uint8_t owner, bool enemyMode) const {
        if (owner == 0) return !enemyMode;
        const Region* region = world_.RegionAtSlot(owner);
        if (!region) return false;  // a hex of a slot without a record is nobody's to give
        if (!enemyMode) return true;
        return region->confirmedState.atWarSet.Has(slot_) && !region->confirmedState.alliedSet.Has(slot_);
    }

    // The owner a hex of the eliminated region passes to: the owner of most eligible neighbours
    // (the first to reach that count), or the hex's claimant when it is among them; -1 for none.
    int TakerOf(const Hex& hex, const std::int32_t (&around)[kHexDirectionCount], bool enemyMode) {
        int best = -1;
        int bestCount = 0;
        std::uint8_t touched[kHexDirectionCount];
        int touchedCount = 0;
        for (const std::int32_t n : around) {
            if (n == 0) continue;  // off the map: the hex (0, 0) is no hex
            const Hex& neighbour = world_.hexes[n];
            if (neighbour.spreadLevel == 0 || neighbour.ownerSlot == slot_) continue;
            if (!OwnerCounts(neighbour.ownerSlot, enemyMode)) continue;
            const int count = ++counts_[neighbour.ownerSlot];
            if (count == 1) touched[touchedCount++] = neighbour.ownerSlot;
            if (count > bestCount) {
                bestCount = count;
                best = neighbour.ownerSlot;
            }
        }
        // The claimant takes the hex when it borders it; an unclaimed hex (claim 0) beside
        // nobody's land goes, in open mode, to the default heir.
        if (counts_[hex.claimSlot] > 0) best = hex.claimSlot;
        for (int i = 0; i < touchedCount; ++i) counts_[touched[i]] = 0;
        return best;
    }

    bool Pass(const HexWindow& window, bool enemyMode) {
        RegionLifecycleServices& services = TheRegionLifecycleServices();
        bool changed = false;
        std::int32_t around[kHexDirectionCount];
        for (std::int32_t y = window.firstY; y <= window.lastY; ++y) {
            for (std::int32_t x = window.firstX; x <= window.lastX; ++x) {
                const std::int32_t index = y * map_.width + x;
                if (index == 0) continue;
                Hex& hex = world_.hexes[index];
                if (hex.ownerSlot != slot_) {
                    if (hex.spreadLevel == 0) hex.spreadLevel = 1;
                    continue;
                }
                neighbours_.Of(x, y, index, around);
                const int taker = TakerOf(hex, around, enemyMode);
                if (taker < 0) continue;
                services.TransferFacilities(hex, taker == 0 ? heir_ : std::uint8_t(taker));
                hex.spreadLevel = 0;
                // Only a hex that really changed hands counts: a transfer may be refused.
                if (hex.ownerSlot != slot_) changed = true;
            }
        }
        return changed;
    }

    World& world_;
    HexMapShape map_;
    HexNeighbourIndices neighbours_;
    std::uint8_t slot_;
    std::uint8_t heir_;
    std::array<std::uint8_t, kSlotSetSlots> counts_{};
};

// ---- The end of the game ----

void CountSurvivors(const World& world, SlotSet& survivors, int& count) {
    survivors.Clear();
    count = 0;
    const bool onlyInScenario = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario) != 0;
    for (int slot = 1; slot <= world.simulation.LastRegionSlot(); ++slot) {
        const Region* region = LiveRegionAt(world, slot);
        if (!region || (onlyInScenario && !(region->regionFlags & kRegionInScenario))) continue;
        survivors.Add(slot);
        ++count;
    }
}

// Returns 1 when the game has ended or the local player has lost.
std::int32_t CheckGameEnd(World& world, const Region& region, std::int32_t codeWin, std::int32_t codeLose) {
    Simulation& sim = world.simulation;
    if (sim.winnerSlot != 0) return 0;
    SlotSet survivors;
    int count = 0;
    CountSurvivors(world, survivors, count);
    if (count == 1 || (region.regionFlags & kRegionLossForceEnd)) {
        EndTheGame(sim, codeWin, survivors, WinnerSetChange::kReplace, PostLifecycleGameEvent);
        return 1;
    }
    if (region.slotIndex == sim.localSlot) {
        EndTheGame(sim, codeLose, SlotSet{}, WinnerSetChange::kAdd, PostLifecycleGameEvent);
        return 1;
    }
    return 0;
}

// ---- Units ----

// The region that takes a unit of a falling region: the first of the region it surrendered to,
// the owner of the unit's hex, the owner of its carrier's (or target's) hex or home, the owner of
// its own home, the owner of the capital or largest city. The falling region itself, slot 0 and
// slots of no live region take nothing and the search goes on; 0 means nobody takes the unit.
class UnitReceiver {
public:
    UnitReceiver(World& world, const Region& region) : world_(world), region_(region) {}

    std::uint8_t Of(const Unit& unit) const {
        if (const std::uint8_t r = Usable(region_.confirmedState.surrenderedTo)) return r;
        if (const std::uint8_t r = OwnerOfHex(unit.PackedPosition())) return r;
        const Unit* carrier = unit.carrier.get();
        if (!carrier) carrier = unit.confirmedOrder.targetUnit.get();
        if (carrier) {
            if (const std::uint8_t r = OwnerOfHex(carrier->PackedPosition())) return r;
            if (const std::uint8_t r = OwnerOfHex(carrier->confirmedOrder.homeHex)) return r;
        }
        if (const std::uint8_t r = OwnerOfHex(unit.confirmedOrder.homeHex)) return r;
        const std::uint32_t capital = region_.confirmedState.PackedCapital();
        return OwnerOfHex(capital != kNoHex ? capital : region_.largestCityHex);
    }

    std::uint8_t Usable(int slot) const {
        return slot != region_.slotIndex && LiveRegionAt(world_, slot) ? std::uint8_t(slot) : 0;
    }

private:
    std::uint8_t OwnerOfHex(std::uint32_t packed) const { return Usable(OwnerAt(world_, packed)); }

    World& world_;
    const Region& region_;
};

void DisposeUnit(World& world, const Region& region, Unit& unit, std::uint8_t heir) {
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    // The anchor unit is the region's own placeholder and stays with it, whatever becomes of the
    // rest: handing it over would leave the receiver two anchors and the region none.
    if (unit.unitFlags2 & kUnitAnchor) return;
    const bool allDie = heir == 0 && (world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::regionfallunitdie);
    if (allDie || (unit.unitFlags & kUnitCovert)) {
        services.DestroyUnit(unit);
        return;
    }
    const UnitReceiver receivers(world, region);
    if (unit.unitFlags & kUnitMissile) {
        const bool inReserve = (unit.confirmedOrder.orderState & kOrderStateInactive) != 0;
        const std::uint8_t to = receivers.Usable(region.confirmedState.surrenderedTo);
        if (inReserve && to != 0 && heir != 0) services.ChangeUnitOwner(unit, to, heir);
        else services.DestroyUnit(unit);
        return;
    }
    const std::uint8_t to = receivers.Of(unit);
    if (to != 0) services.ChangeUnitOwner(unit, to, heir);
    else services.DestroyUnit(unit);
}

}  // namespace

void AnnounceElimination(Region& region, int phraseNumber) {
    World& world = TheWorld();
    const std::uint8_t slot = region.slotIndex;
    PostNewsToEveryLiveRegion(region, kNewsRegionEliminated, slot, slot, 0, 0);
    if (Region* local = LocalRegion(world))
        TheNewsServices().Post(*local, slot, LocalNewsAboutElimination(*local, slot), slot, 0, 0, 0);
    SendEliminationChatLine(region, phraseNumber);
}

// ---- Region members ----

void Region::CheckSurvival(bool force, std::int32_t codeWin, std::int32_t codeLose) {
    if (regionType == kRegionEmpty || regionType == kRegionWorldOrganisation || regionType == kRegionDefunct)
        return;
    World& world = TheWorld();
    if (!force) CheckCapital(world, *this);
    if (population + mapPopulation < 1.0f) {
        refpopulation -= population;
        population = 0.0f;
    }
    if (LivesOn(*this, force)) return;

    const std::int32_t day = world.simulation.daysElapsed;
    if (hexCount > 0) PartitionTerritory(slotIndex);
    if (day > 1) AnnounceElimination(*this, kEliminatedRegionPhrase);
    const std::int32_t ended = Dissolve(0, codeWin, codeLose);
    std::uint8_t heir = 0;
    if (ended == 0 && day >= 1 && slotIndex != world.simulation.localSlot &&
        !ChooseColonyHeir(world, *this, heir)) {
        // The local player decides about the land it holds of the eliminated region.
        RegionLifecycleServices& services = TheRegionLifecycleServices();
        services.SelectRegion(slotIndex);
        services.PostGameEvent(kGameEventClaimedHexes);
        return;
    }
    // Dissolve leaves the colonies' tie to their master in place so that they are re-homed here,
    // also on the paths that choose no heir (the first day, the local region, the game's end).
    ReassignColonies(heir);
}

void Region::PartitionTerritory(std::uint8_t slot) {
    World& world = TheWorld();
    Region* eliminated = world.RegionAtSlot(slot);
    if (!eliminated || slot == 0) return;
    Partition(world, *eliminated).Run();
}

std::int32_t Region::Dissolve(std::uint8_t heir, std::int32_t codeWin, std::int32_t codeLose) {
    World& world = TheWorld();
    SetCapitalInBothCopies(*this, kNoHex);
    regionFlags |= kRegionDissolved;
    regionType = kRegionDefunct;
    govtype = kGovDefunct;
    world.activeRegions.Remove(slotIndex);
    parentregion = 0;

    DisposeUnits(heir);

    treasury = 0.0f;
    popminreserve = 0.0f;
    refpopulation = 0.0f;
    economicPopulation = 0.0f;  // the day's population
    mapPopulation = 0.0f;
    mapPopulationToday = 0.0f;
    population = 0.0f;
    Region* organisation = world.RegionAtSlot(0);
    for (int p = 0; p < kProductsUsed; ++p) {
        if (organisation && organisation != this) organisation->productRecords[p].stock += productRecords[p].stock;
        productRecords[p].stock = 0.0f;
    }
    // The colonies keep their master's id here: the callers re-home them (ReassignColonies).
    return CheckGameEnd(world, *this, codeWin, codeLose);
}

void Region::DisposeUnits(std::uint8_t heir) {
    World& world = TheWorld();
    // The region's units are taken in the order of the World's unit list (the order of the
    // region's unit queues once those are kept). Destroying a unit or handing it over takes it,
    // and the units it carries, out of the list or frees it, so every unit is noted by handle
    // before any is handled and looked up again when its turn comes: a unit freed meanwhile
    // resolves to none, one handed over with its carrier is no longer the region's, and units
    // made meanwhile are not handled.
    std::vector<UnitHandle> units;
    for (const Unit* unit : world.units)
        if (unit->ownerSlot == slotIndex && !(unit->unitFlags & kUnitDestroyed)) units.push_back(unit->Handle());
    for (const UnitHandle handle : units) {
        Unit* unit = handle.get();
        if (!unit || unit->ownerSlot != slotIndex || (unit->unitFlags & kUnitDestroyed)) continue;
        DisposeUnit(world, *this, *unit, heir);
    }
}

void Region::TryRevive() {
    if (regionType != kRegionDefunct) return;
    World& world = TheWorld();
    const bool atWarWithActive = world.activeRegions.Intersects(confirmedState.atWarSet);
    if ((atWarWithActive && hexCount < kReviveHexesAtWar) || largestCityHex == kNoHex) return;

    std::uint32_t capital = kNoHex;
    if (firstCapital != kNoHex && OwnsHexAt(world, *this, firstCapital)) capital = firstCapital;
    else if (hexCount >= kReviveHexesWithoutFirstCapital && OwnsHexAt(world, *this, largestCityHex))
        capital = largestCityHex;
    if (capital == kNoHex) return;

    SetCapitalInBothCopies(*this, capital);
    regionType = kRegionComputer;
    // A live region is an active one: leaving it out would hide the revived region from every
    // rule that asks who is at war with an active region.
    world.activeRegions.Add(slotIndex);
    ChangeGovernment(kGovIndependent, 0, true, true, true, true, true);
    PostNewsToEveryLiveRegion(*this, kNewsRegionRevived, slotIndex, 0, 0, 0);
}

}  // namespace vt
