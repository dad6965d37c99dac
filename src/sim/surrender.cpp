// Surrender and absorption: a region hands itself over to another, by capture of every hex (a
// surrender) or with its facilities, money, stocks and, at will, knowledge (a merge), and leaves
// play; and the figures of a region folded into the head of its group when region groups merge.
//
// Runs on the simulation thread; what it asks of hexes, news and chat goes through the region
// lifecycle services.
#include <cstdint>

#include "platform/log.h"
#include "regions/region.h"
#include "sim/region_lifecycle.h"
#include "sim/survival.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::int32_t kSurrenderCodeWin = 2;
constexpr std::int32_t kSurrenderCodeLose = 0x60;
// The development level a surrendered hex is left at when the hand-over is not quiet.
constexpr std::uint8_t kSurrenderedHexSpread = 2;
// The movement categories (land, air, sea) whose access a merge grants both ways.
constexpr int kMergedAccessSets = 3;

// The region the surrender goes to: a live record in slots 1..regionCount other than the
// surrendering region; null otherwise. The slot comes from a command, a scenario file or a game
// image, so nothing is moved anywhere before it has been checked.
Region* SurrenderReceiver(const Region& self, std::uint32_t slot) {
    const World& world = TheWorld();
    if (slot == 0 || slot == self.slotIndex || slot > std::uint32_t(world.simulation.regionCount)) return nullptr;
    Region* receiver = world.RegionAtSlot(int(slot));
    return receiver && receiver->IsLive() ? receiver : nullptr;
}

// War ends and alliance and access are granted both ways; the truce with the receiver is over.
void JoinConfirmedSets(Region& r, Region& t) {
    RegionState& mine = r.confirmedState;
    RegionState& theirs = t.confirmedState;
    mine.atWarSet.Remove(t.slotIndex);
    mine.alliedSet.Add(t.slotIndex);
    theirs.atWarSet.Remove(r.slotIndex);
    theirs.alliedSet.Add(r.slotIndex);
    for (int category = 0; category < kMergedAccessSets; ++category) {
        mine.accessSets[category].Add(t.slotIndex);
        theirs.accessSets[category].Add(r.slotIndex);
    }
    mine.slotFlagSet.Remove(t.slotIndex);
}

// Every hex of the region passes to the receiver, in index order. A walk over the whole map takes
// the hex (0, 0) too, as every other map walk does: it means "no hex" only where a hex is named.
void HandOverHexes(World& world, const Region& r, std::uint8_t to, bool merge, std::uint32_t mergeFacilities,
                   std::uint32_t quiet) {
    if (!world.hexes) return;
    RegionLifecycleServices& services = TheRegionLifecycleServices();
    const std::int32_t count = world.HexCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (hex.ownerSlot != r.slotIndex) continue;
        if (merge) {
            services.MergeHex(hex, to, mergeFacilities);
            continue;
        }
        services.HandOverHex(hex, to, quiet);
        if (quiet == 0) hex.spreadLevel = kSurrenderedHexSpread;
    }
}

void MoveAmount(float& from, float& to) {
    to += from;
    from = 0.0f;
}

void MoveProductStocks(Region& from, Region& to) {
    for (int p = 0; p < kProductsUsed; ++p) MoveAmount(from.productRecords[p].stock, to.productRecords[p].stock);
}

// What the region knows becomes known to the receiver as well.
void PassKnowledge(World& world, const Region& r, Region& t) {
    t.worldavail |= r.worldavail;
    if (world.unitClasses)
        for (int i = 0; i < kUnitClassCount; ++i)
            if (world.unitClasses[i].knownBy.Has(r.slotIndex)) world.unitClasses[i].knownBy.Add(t.slotIndex);
    if (world.techs)
        for (int i = 0; i < kTechCount; ++i)
            if (world.techs[i].knownBy.Has(r.slotIndex)) world.techs[i].knownBy.Add(t.slotIndex);
}

// (m x mWeight + o x oWeight) / total: a figure of two regions weighted by their people.
float Weighted(float m, float mWeight, float o, float oWeight, float total) { return (m * mWeight + o * oWeight) / total; }

}  // namespace

void Region::SurrenderTo(bool confirmed, std::uint32_t targetSlot, std::uint32_t merge, std::uint32_t mergeFacilities,
                         std::uint32_t passKnowledge, std::uint32_t quiet) {
    Region* receiver = SurrenderReceiver(*this, targetSlot);
    // Target 0 without a merge is a surrender to nobody: the region only faces its survival
    // check. Any other slot must name a live region.
    const bool toNobody = targetSlot == 0 && merge == 0;
    if (!receiver && !toNobody) {
        LogLine("Region %u cannot surrender to slot %u: no live region there", unsigned(slotIndex),
                unsigned(targetSlot));
        return;
    }
    const std::uint8_t t = std::uint8_t(targetSlot);
    if (!confirmed) {
        pendingState.SetPackedCapital(0);
        pendingState.surrenderedTo = t;
        return;
    }
    if (toNobody) {
        CheckSurvival(true, kSurrenderCodeWin, kSurrenderCodeLose);
        return;
    }

    World& world = TheWorld();
    if (merge) JoinConfirmedSets(*this, *receiver);
    HandOverHexes(world, *this, t, merge != 0, mergeFacilities, quiet);
    confirmedState.surrenderedTo = t;
    if (merge) {
        MoveAmount(treasury, receiver->treasury);
        MoveAmount(popminreserve, receiver->popminreserve);
        MoveProductStocks(*this, *receiver);
        if (passKnowledge) PassKnowledge(world, *this, *receiver);
    } else if (quiet == 0) {
        AnnounceElimination(*this, kSurrenderedRegionPhrase);
    }
    Dissolve(merge != 0 ? 1 : 0, kSurrenderCodeWin, kSurrenderCodeLose);
    ReassignColonies(t);
}

void Region::AbsorbFigures(Region& into, Region& from) {
    from.regionType = (from.regionFlags & kRegionKeep) ? kRegionDefunct : kRegionEmpty;
    if (into.regionFlags & kRegionMasterData) return;
    MoveAmount(from.treasury, into.treasury);
    MoveAmount(from.popminreserve, into.popminreserve);
    MoveAmount(from.poptotalarmy, into.poptotalarmy);

    const float mWeight = into.refpopulation;
    const float oWeight = from.refpopulation;
    const float total = mWeight + oWeight;
    if (total > 0.0f) {
        // A figure the merged region does not have (0) leaves the master's as it is.
        float Region::*const figures[] = {&Region::gdpc,        &Region::loyalty,    &Region::lifeexp,
                                          &Region::crimerate,   &Region::civapproval, &Region::milapproval,
                                          &Region::literacy,    &Region::unemployment};
        for (float Region::*figure : figures)
            if (from.*figure != 0.0f)
                into.*figure = Weighted(into.*figure, mWeight, from.*figure, oWeight, total);
        for (int i = 0; i < 12; ++i)
            into.religionShares[i] = Weighted(into.religionShares[i], mWeight, from.religionShares[i], oWeight, total);
    }
    into.refpopulation += from.refpopulation;
    MoveProductStocks(from, into);
}

}  // namespace vt
