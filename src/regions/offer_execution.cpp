// Carrying out an accepted offer: at the accepting command's minute every machine reads the same
// text, checks both halves by a dry run and then delivers both or neither. Also the sending of a
// working offer from the diplomacy pop-up.
#include "regions/offer_execution.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/log.h"
#include "regions/diplomacy_offer.h"
#include "regions/news_services.h"
#include "regions/offer_text.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "screens/interface_state.h"
#include "sim/hex_scan.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/game_math.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/tech_effects.h"
#include "world/world.h"

namespace vt {

namespace {

// News templates.
constexpr std::uint32_t kNewsOfferExecuted = 402;
// TellFailure posts the code as a number with this item, so the values of the dry-run codes below
// are part of what the player is told.
constexpr std::uint32_t kNewsOwnDeliveryFailed = 403;    // with the code
constexpr std::uint32_t kNewsOtherDeliveryFailed = 404;
constexpr std::uint32_t kNewsOfferExpired = 165;
constexpr std::uint32_t kNewsRefusedForWar = 166;
constexpr std::uint32_t kNewsTerritoryHandedOver = 981;

// Dry-run codes.
constexpr std::int32_t kDeliverable = -1;
constexpr std::int32_t kFailTreaty = 1;
constexpr std::int32_t kFailMoney = 2;
constexpr std::int32_t kFailGoods = 3;
constexpr std::int32_t kFailTech = 4;
constexpr std::int32_t kFailDesign = 5;
constexpr std::int32_t kFailUnit = 6;
constexpr std::int32_t kFailHex = 8;

// The world organisation's record: it never fails for money, stocks, techs or designs.
constexpr std::uint8_t kWorldOrganisationSlot = 0;

constexpr std::uint8_t kOnce = 0;
constexpr std::uint8_t kWeekly = 2;
constexpr std::uint8_t kMonthly = 3;
constexpr std::uint8_t kYearly = 4;
constexpr int kLastScheduleDayOfYear = 365;

// A gdp of 1,500,000 gives a scale of about 1,000, the amount that the received value has to
// exceed before relations move.
constexpr float kRelationScale = 0.00066666666f;  // a region's gdp / 1,500
constexpr float kLargestRelationFactor = 8.0f;
constexpr float kRelationStep = 0.015f;
constexpr float kTreatyWeightFloor = 0.01f;

// The research projects of the receiver for the item end: finished in both copies.
void FinishProjectsFor(World& world, std::uint8_t slot, std::uint8_t kind, std::int32_t item) {
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
    for (ResearchProject* project : world.researchLists[slot]) {
        // The kind has to match as well as the index, because techs and unit designs are numbered
        // separately and tech 12 is not design 12.
        if (project->kind != kind || project->item != item) continue;
        project->pendingFlags |= ResearchProject::cancelledFlag;
        project->confirmedFlags |= ResearchProject::cancelledFlag;
    }
}

// Tells whether the giver may part with the unit now. It must be registered, intact, of a known
// class and owned by the giver, and its confirmed order must be inactive and complete. The
// delivery asks again after the dry run.
bool IsHandOverable(const Unit& unit, std::uint8_t giver, std::uint32_t quantity) {
    if ((unit.unitFlags & (kUnitDestroyed | kUnitUnregistered)) || unit.IsPostedHere()) return false;
    if (!UnitClassOf(unit) || unit.ownerSlot != giver) return false;
    const std::uint32_t order = unit.confirmedOrder.orderState;
    if (!(order & kOrderStateInactive) || (order & kOrderStateIncomplete)) return false;
    // For missiles the whole-number part of the strength must cover the quantity: a strength of
    // 4.9 covers 4 but not 5. Other units pass as a whole and their quantity is not looked at.
    if (unit.unitFlags & kUnitMissile) return TruncateToInt32(double(unit.strength)) >= std::int64_t(quantity);
    return true;
}

std::uint8_t ScheduleDayOf(std::uint8_t frequency, std::uint8_t kept, const GameDate& today) {
    switch (frequency) {
        case kWeekly:
            // Gives 1 to 7: day number 4 gives 6 % 7 + 1 = 7, and day number 5 gives 7 % 7 + 1 =
            // 1.
            return std::uint8_t((today.dayNumber + 2) % 7 + 1);
        case kMonthly:
            return today.day;
        case kYearly:
            return std::uint8_t(std::min(today.DayOfYear(), kLastScheduleDayOfYear));
        default:
            return kept;
    }
}

// The recurring contract that remains of a new line after its first payment. Its id is the next
// object id of the world organisation's record, which every machine draws alike in command order
// and saves with the game; without one no contract is made.
void MakeContract(World& world, const TradeItem& line, std::uint8_t payer, std::uint8_t payee) {
    Region* bank = world.RegionAtSlot(kWorldOrganisationSlot);
    const std::uint32_t id = bank ? bank->NextObjectId() : 0;
    if (id == 0) return;
    // A record from the free list is used first and a new one is made only when that list is
    // empty.
    TradeItem* contract = world.tradeItemFreeList.Count() > 0
                              ? static_cast<TradeItem*>(RecordAddress(world.tradeItemFreeList.Pop()))
                              : NewRecord<TradeItem>();
    if (!contract) return;
    contract->Assign(line);
    // The links are cleared so that the contract enters the world's list without links of the
    // offer's line or of an earlier use.
    contract->next = {};
    contract->prev = {};
    const GameDate today(world.simulation.currentDate);
    contract->kind = TradeItem::kContract;
    contract->itemId = id;
    contract->startDate = world.simulation.currentDate;
    contract->payerSlot = payer;
    contract->payeeSlot = payee;
    contract->scheduleDay = ScheduleDayOf(line.frequency, line.scheduleDay, today);
    contract->initialCount = std::uint16_t(line.count);
    // The first payment was made during delivery. A line of 12 payments thus keeps 12 as its
    // initial count and has 11 left. A count of 0 or below is not lowered.
    if (contract->count > 1) contract->count = std::int16_t(contract->count - 1);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::TradeItems));
    world.tradeItems.PushBack(contract);
}

// Gives null for a product number outside the range in use; the caller then treats the line as
// undeliverable.
float* StockOf(Region& region, const TradeItem& line) {
    return line.product < kProductsUsed ? &region.productRecords[line.product].stock : nullptr;
}

// Either region may be the payer, so each of the two can end a contract in which it pays or is
// paid.
bool BetweenThePair(const TradeItem& contract, std::uint8_t a, std::uint8_t b) {
    return (contract.payerSlot == a && contract.payeeSlot == b) || (contract.payerSlot == b && contract.payeeSlot == a);
}

OfferExecutionServices& DefaultServices() {
    static OfferExecutionServices services;
    return services;
}

// Points at a function-local static, which is constructed on first use and so exists by the time
// this pointer is set.
OfferExecutionServices* g_services = &DefaultServices();

}  // namespace

// ---- Default services ----

// A dealt unit goes by the deal's rules: part of it into the receiver's stocks by the game's level,
// the rest to the receiver's home base; its condition suffers as a defector's does.
void OfferExecutionServices::ChangeUnitOwner(Unit& unit, std::uint8_t slot) { unit.ChangeOwner(slot, 0, 1); }

void OfferExecutionServices::GiveStrengthToRegion(Unit& unit, std::uint8_t slot, std::int32_t n) {
    unit.GiveStrengthToRegion(slot, n);
}

float OfferExecutionServices::ValueReceivedHalf(Region& acceptor, DiplomacyOffer& offer) {
    // The call fills in both of these, but only the returned value matters for the relation
    // effect.
    std::int32_t veto = 0;
    bool holdsItems = false;
    const std::uint8_t proposer = offer.proposerSlot;
    return acceptor.ValueOfferHalf(offer.offered, true, nullptr, acceptor.confirmedState.alliedSet.Has(proposer),
                                   acceptor.confirmedState.atWarSet.Has(proposer), &veto, &holdsItems);
}

float OfferExecutionServices::EvaluateOffer(Region& acceptor, DiplomacyOffer& offer) {
    OfferEvaluation out;
    return acceptor.EvaluateOffer(offer, out, /*forExecution=*/true);
}

OfferExecutionServices& TheOfferExecutionServices() { return *g_services; }

ScopedOfferExecutionServices::ScopedOfferExecutionServices(OfferExecutionServices& services)
    : previous_(g_services) {
    // Scopes may nest, since each one puts back the table it found. They must end in reverse
    // order, and the given table must outlive its scope.
    g_services = &services;
}

ScopedOfferExecutionServices::~ScopedOfferExecutionServices() { g_services = previous_; }

// ---- Delivery ----

std::int32_t Region::DeliverOfferHalf(std::uint32_t, OfferHalf& half, std::uint32_t receiverSlot, bool dryRun) {
    // This region is the giver. A dry run changes nothing and returns the code of the first entry
    // that fails, in the order treaties, trade lines, units, hexes, techs, designs. The real run
    // skips an entry that fails its test and carries on, so the caller must have made the dry run
    // first.
    World& world = TheWorld();
    Region* receiver = receiverSlot < std::uint32_t(kRegionSlots) ? world.RegionAtSlot(int(receiverSlot)) : nullptr;
    if (!receiver) return kFailTreaty;
    const auto q = static_cast<std::uint8_t>(receiverSlot);
    const bool unlimited = slotIndex == kWorldOrganisationSlot;

    // Treaties.
    for (std::int32_t i = 1; i < kOfferTreatySlots; ++i) {
        const std::uint8_t entry = half.treaties[i];
        // An entry of 0 leaves the treaty alone. An entry for an undefined treaty type is passed
        // over in both modes and does not fail the offer.
        if (!entry || !world.treatyTypes || !world.treatyTypes[i].IsDefined()) continue;
        const bool want = !(entry & OfferHalf::kCancelTreaty);
        if (dryRun) {
            // The treaty must really change: signing one that is already in force, or cancelling
            // one that is not, fails with code 1.
            if (confirmedState.treatySets[i].Has(q) == want) return kFailTreaty;
            continue;
        }
        SetTreaty(true, std::uint32_t(i), want ? 1 : 0, q, 1, 1, 0);
    }

    // Trade lines.
    for (std::int32_t i = 0; i < half.tradeItems.Count(); ++i) {
        auto* line = static_cast<TradeItem*>(RecordAddress(half.tradeItems.At(i)));
        if (!line) break;
        // This flag decides whether the payment is an amount of a product or of money, and with it
        // which balance is used and which code is returned.
        const bool goods = (line->itemFlags & TradeItem::productLineFlag) != 0;
        const std::int32_t failure = goods ? kFailGoods : kFailMoney;
        if (line->itemId != 0) {
            // The end of a live contract between the two regions, and of no other.
            TradeItem* contract = world.FindTradeItemById(line->itemId);
            const bool live = contract && contract->kind != TradeItem::kDead && BetweenThePair(*contract, slotIndex, q);
            // A contract that has died since the offer was written, or that belongs to other
            // regions, fails the offer instead of being ignored.
            if (dryRun && !live) return failure;
            if (!dryRun && live) contract->kind = TradeItem::kDead;
            continue;
        }
        const float amount = line->payment;
        float* from = goods ? StockOf(*this, *line) : &treasury;
        float* to = goods ? StockOf(*receiver, *line) : &receiver->treasury;
        // A negative amount would move the payment the wrong way, and a NaN or infinite one would
        // spoil both balances. The world organisation skips only the comparison with its balance,
        // so its treasury or stock may fall below zero; a bad amount or product still fails.
        const bool affordable = from && to && std::isfinite(amount) && amount >= 0.0f && (unlimited || amount <= *from);
        if (dryRun) {
            if (!affordable) return failure;
            continue;
        }
        // Tested again because earlier entries have moved balances since the dry run.
        if (!affordable) continue;
        *from -= amount;
        *to += amount;
        // A count of 1 was settled by the payment just made. Any other count of a recurring line
        // leaves a contract with this region as the payer.
        if (line->frequency != kOnce && line->count != 1) MakeContract(world, *line, slotIndex, q);
    }

    // Units.
    for (std::int32_t i = 0; i < half.units.Count(); ++i) {
        Unit* unit = UnitHandle::FromValue(half.units.At(i)).get();
        // A missing quantity counts as 0, so the two arrays need not be equally long.
        const std::uint32_t quantity = i < half.quantities.Count() ? half.quantities.At(i) : 0;
        const bool deliverable = unit && IsHandOverable(*unit, slotIndex, quantity);
        if (dryRun) {
            if (!deliverable) return kFailUnit;
            continue;
        }
        // The state is read afresh here: a unit listed twice no longer belongs to the giver the
        // second time and is skipped.
        if (!deliverable) continue;
        // For missiles only the agreed strength passes over, while any other unit changes hands
        // entirely.
        if (unit->unitFlags & kUnitMissile)
            TheOfferExecutionServices().GiveStrengthToRegion(*unit, q, std::int32_t(quantity));
        else
            TheOfferExecutionServices().ChangeUnitOwner(*unit, q);
    }

    // Hexes.
    bool captured = false;
    const std::int32_t width = world.mapHeader.width;
    for (std::int32_t k = 0; k < kOfferHexLists; ++k) {
        // Bit k of the mask tells whether list k is part of the offer; a list whose bit is clear
        // is not read.
        if (!(half.hexListMask & (1u << k))) continue;
        const OfferArray& list = half.hexLists[k];
        for (std::int32_t i = 0; i < list.Count() && list.At(i) != 0; ++i) {
            // The row is in the upper 16 bits and the column in the lower 16, both signed:
            // 0x0005000A is row 5, column 10. The value 0 ends the list.
            const std::int32_t y = static_cast<std::int16_t>(list.At(i) >> 16);
            // Columns wrap round the map but rows do not, so a row off the map is skipped, in the
            // dry run too.
            if (!world.hexes || width <= 0 || y < 0 || y >= world.mapHeader.height) continue;
            const std::int32_t x = WrapHexColumn(static_cast<std::int16_t>(list.At(i) & 0xFFFFu), width);
            Hex& hex = world.hexes[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // A hex that the receiver already holds does not fail the offer; one held by a third
            // region does, with code 8.
            if (hex.ownerSlot != slotIndex && hex.ownerSlot != q) {
                if (dryRun) return kFailHex;
                continue;
            }
            if (dryRun) continue;
            // The reserve units are dealt with before the capture, while the hex still has its old
            // owner.
            hex.DisposeReserveUnits(-1, -1);
            hex.Capture(q, 0, kCaptureAnyRelation, 0, 1, 1);
            captured = true;
        }
    }
    // One item covers the half, however many hexes changed hands. It goes to the local region of
    // each machine, whether or not that region is a party to the deal.
    if (captured && world.localRegion)
        TheNewsServices().Post(*world.localRegion, slotIndex, kNewsTerritoryHandedOver, slotIndex, q);

    // Techs.
    bool techHandedOver = false;
    for (std::int32_t i = 0; i < half.techs.Count() && half.techs.At(i) != 0; ++i) {
        const auto index = std::int32_t(half.techs.At(i));
        Tech* tech = const_cast<Tech*>(DefinedTechAt(world, index));
        if (!tech) continue;
        const bool known = unlimited || TechKnownBySlot(*tech, slotIndex);
        if (dryRun) {
            if (!known) return kFailTech;
            continue;
        }
        // A tech that the receiver learned in the meantime is no failure; there is simply nothing
        // left to hand over.
        if (!known || TechKnownBySlot(*tech, q)) continue;
        FinishProjectsFor(world, q, ResearchProject::kTech, index);
        tech->knownBy.Set(q, true);
        techHandedOver = true;
    }
    // The effects are computed once after the loop, and only if some region's knowledge changed.
    if (techHandedOver) world.ComputeTechEffects();

    // Designs.
    for (std::int32_t i = 0; i < half.unitClasses.Count() && half.unitClasses.At(i) != 0; ++i) {
        const auto index = std::int32_t(half.unitClasses.At(i));
        auto* design = const_cast<UnitClass*>(UnitClassAt(world, std::uint32_t(index)));
        // An unused design fails the dry run for an ordinary giver. From the world organisation it
        // passes the dry run and is skipped on delivery.
        const bool inUse = design && !StrEmpty(design->name) && design->baseQuantity != 0;
        bool giverKnows = inUse && design->knownBy.Has(slotIndex);
        // Knowing the design is not enough: the giver must also know both prerequisite techs. A
        // prerequisite that names no defined tech is no obstacle.
        for (std::int32_t n = 0; giverKnows && n < 2; ++n)
            if (const Tech* p = DefinedTechAt(world, design->prerequisites[n]); p && !TechKnownBySlot(*p, slotIndex))
                giverKnows = false;
        if (dryRun) {
            if (!unlimited && !giverKnows) return kFailDesign;
            continue;
        }
        if (!inUse || !(unlimited || giverKnows)) continue;
        // A receiver marked as knowing the design still counts as lacking it while a prerequisite
        // tech is unknown. Techs of the same half were handed over above and already count here.
        bool receiverLacks = !design->knownBy.Has(q);
        for (std::int32_t n = 0; !receiverLacks && n < 2; ++n)
            if (const Tech* p = DefinedTechAt(world, design->prerequisites[n]); p && !TechKnownBySlot(*p, q))
                receiverLacks = true;
        if (!receiverLacks) continue;
        FinishProjectsFor(world, q, ResearchProject::kUnitDesign, index);
        // Only the design itself is marked as known; its prerequisite techs are not handed over
        // with it.
        design->knownBy.Set(q, true);
    }
    return kDeliverable;
}

// ---- Execution ----

namespace {

// The relation effect of an executed offer: both sides warm to each other by what the acceptor
// received, in treaties and in value, scaled by the acceptor's size and by its judgement.
void ApplyRelationEffect(Region& acceptor, Region& proposer, DiplomacyOffer& offer) {
    const World& world = TheWorld();
    float treatyScore = 0.0f;
    for (std::int32_t i = 1; i < kOfferTreatySlots; ++i) {
        const std::uint8_t entry = offer.offered.treaties[i];
        if (!entry || !world.treatyTypes) continue;
        // The floor lets a treaty type of weight 0 still count for 0.01. Ending a treaty subtracts
        // what signing it would add.
        const float weight = world.treatyTypes[i].weight + kTreatyWeightFloor;
        treatyScore += (entry & OfferHalf::kCancelTreaty) ? -weight : weight;
    }
    OfferExecutionServices& services = TheOfferExecutionServices();
    const float value = services.ValueReceivedHalf(acceptor, offer);
    const float judgement = services.EvaluateOffer(acceptor, offer);
    const float scale = acceptor.gdp * kRelationScale;
    const float x = 2.0f * scale * treatyScore + value;
    // Small deals leave relations as they are. Written as a negation, the test also leaves when x
    // is NaN.
    if (!(x > scale)) return;
    // The root dampens large deals: an x of four times the scale gives 2, and from 64 times on the
    // factor stays at 8. A region without a positive gdp gets the largest factor, which also
    // avoids a division by zero.
    const float factor = std::min(scale > 0.0f ? RootOrZero(x / scale) : kLargestRelationFactor, kLargestRelationFactor);
    // A neutral judgement of 0 thus still counts as 1 and warms relations, while a negative one is
    // kept and cools them. With a judgement of 1 and a factor of 2 the boost is 2 * 2 * 0.015 =
    // 0.06.
    const float weighed = judgement >= 0.0f ? judgement + 1.0f : judgement;
    const float boost = weighed * factor * kRelationStep;
    if (!std::isfinite(boost)) return;
    acceptor.ImproveRelation(proposer.slotIndex, boost);
    // The proposer reacts only to a positive boost. A boost of 0.06 multiplies its grievance by
    // 0.97.
    if (boost > 0.0f) {
        proposer.relation[acceptor.slotIndex] += boost;
        proposer.grievance[acceptor.slotIndex] *= 1.0f - boost * 0.5f;
    }
    // This runs for a negative boost too: -0.03 multiplies the acceptor's grievance by 1.015, so
    // it grows.
    acceptor.grievance[proposer.slotIndex] *= 1.0f - boost * 0.5f;
}

void TellFailure(Region& side, std::uint8_t otherSlot, std::int32_t code) {
    // A code of -1 means that this side could deliver, so the other one failed. That side is then
    // told so without a code.
    const bool own = code >= 0;
    TheNewsServices().CreateNewsItem(side, 1, own ? kNewsOwnDeliveryFailed : kNewsOtherDeliveryFailed, side.slotIndex,
                                     nullptr, otherSlot, own ? std::uint32_t(code) : 0, 0, 0, 0, 0, 0);
}

}  // namespace

// Runs on the accepting region. Parties, war and expiry are checked before anything is tried, and
// each refusal returns with the world unchanged. A non-zero quiet suppresses the news about the
// outcome but neither the delivery nor its relation effect.
void Region::ExecuteOffer(std::uint32_t sequence, std::uint32_t proposerSlot, const char* offerText,
                          std::uint32_t quiet) {
    World& world = TheWorld();
    // The destructor asks for the refresh on every way out, the early returns included.
    struct RefreshOnLeave {
        ~RefreshOnLeave() { RequestScreenRefresh(); }
    } refresh;
    DiplomacyOffer offer;
    offer.ReadText(offerText, 0);
    Region* proposer = proposerSlot < std::uint32_t(kRegionSlots) ? world.RegionAtSlot(int(proposerSlot)) : nullptr;
    if (!IsLive() || !proposer || !proposer->IsLive()) return;
    // The text must be the offer between these two: a text addressed to others is not carried out
    // by whoever sends it.
    if (offer.receiverSlot != slotIndex || offer.proposerSlot != proposerSlot) {
        LogLine("An accepted offer names slots %u to %u, not %u to %u; nothing is carried out\n",
                unsigned(offer.proposerSlot), unsigned(offer.receiverSlot), proposerSlot, unsigned(slotIndex));
        return;
    }
    const auto p = static_cast<std::uint8_t>(proposerSlot);
    NewsServices& news = TheNewsServices();

    // War that broke out after sending refuses the offer. An offer sent during war carries the
    // flag and may still be accepted, as one that ends the war must be. An alliance overrides the
    // war set here, as it does in Send.
    if (!(offer.offerFlags & DiplomacyOffer::atWarFlag) && proposer != this && !confirmedState.alliedSet.Has(p) &&
        confirmedState.atWarSet.Has(p)) {
        if (!quiet) news.Post(*this, slotIndex, kNewsRefusedForWar, p);
        return;
    }
    // The expiry date itself still counts: the offer lapses on the first day after it.
    if (offer.expiryDate < world.simulation.currentDate) {
        if (!quiet) news.PostNews(*this, slotIndex, kNewsOfferExpired, offerText, p, 0, 0, 0);
        return;
    }

    // The acceptor gives the requested half and the proposer the offered one. Both dry runs finish
    // before either delivery, so one failure leaves both regions untouched and each side's code is
    // known for the news.
    const std::int32_t fromAcceptor = DeliverOfferHalf(sequence, offer.requested, p, true);
    const std::int32_t fromProposer = proposer->DeliverOfferHalf(sequence, offer.offered, slotIndex, true);
    if (fromAcceptor == kDeliverable && fromProposer == kDeliverable) {
        DeliverOfferHalf(sequence, offer.requested, p, false);
        proposer->DeliverOfferHalf(sequence, offer.offered, slotIndex, false);
        if (!quiet) {
            news.CreateNewsItem(*this, 1, kNewsOfferExecuted, slotIndex, offerText, p, 0, 0, 0, 0, 0, 0);
            news.CreateNewsItem(*proposer, 1, kNewsOfferExecuted, p, offerText, slotIndex, 0, 0, 0, 0, 0, 0);
        }
        // The value and the judgement are taken after delivery, from the state that the deal has
        // produced.
        ApplyRelationEffect(*this, *proposer, offer);
        return;
    }
    if (!quiet) {
        TellFailure(*this, p, fromAcceptor);
        TellFailure(*proposer, slotIndex, fromProposer);
    }
}

// ---- Sending ----

void DiplomacyOffer::Send() {
    // Stamps the offer, notes whether the two are at war, turns it into text and posts that text
    // to the receiver.
    World& world = TheWorld();
    sentMinute = world.simulation.minute;
    sentDate = world.simulation.currentDate;
    Region* receiver = world.RegionAtSlot(receiverSlot);
    // Sending looks at the receiver's pending sets, while ExecuteOffer looks at the confirmed
    // ones.
    const bool atWar = receiver && receiverSlot != proposerSlot && !receiver->pendingState.alliedSet.Has(proposerSlot) &&
                       receiver->pendingState.atWarSet.Has(proposerSlot);
    // The flag is set or cleared afresh on each sending, so none is left over from an earlier one.
    // It must be settled before WriteText, since ExecuteOffer reads it back from the text.
    if (atWar) offerFlags |= atWarFlag;
    else offerFlags &= ~atWarFlag;
    const char* written = WriteText();
    // Without a receiver or a text nothing is posted, though the stamps and the flag have already
    // changed.
    if (!receiver || !written) return;
    const auto local = static_cast<std::uint32_t>(world.simulation.localSlot);
    TheNewsServices().CreateNewsItem(*receiver, 0, (offerFlags & incomingFlag) ? kNewsReply : kNewsOffer, local,
                                     written, local, 0, 0, 0, 0, 0, 0);
}

}  // namespace vt
