// How a region judges an offer: the value of each half to it, corrected by treaties, war, relations
// and money, and the simpler value the offer screen shows for a half. The judgements only read the
// world; the computer players run them on their own threads.
#include <algorithm>
#include <cmath>

#include "regions/diplomacy_offer.h"
#include "regions/offer_items.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/trade_item_list.h"
#include "regions/treaty_type.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

// Payments a line of each schedule kind (once, daily, weekly, monthly, yearly) is counted with.
constexpr float kPaymentsByFrequency[] = {1.0f, 180.0f, 26.0f, 6.0f, 2.0f};
// Length of the table above. ValueOfferHalf drops a line whose frequency is 5 or more before it
// indexes the table, so the two must change together.
constexpr int kFrequencies = 5;
// What a design of each category weighs: army, air force, navy, submarines.
constexpr float kCategoryWeight[] = {3.0f, 2.0f, 0.5f, 1.0f};

constexpr int kAllianceTreaty = 1;
constexpr int kCeasefireTreaty = 3;
constexpr int kPeaceTreaty = 4;
constexpr int kLastProduct = 10;
constexpr std::uint8_t kNavalCategory = 2;
constexpr std::uint8_t kSubmarineCategory = 3;
constexpr std::uint8_t kAmphibiousKind = 8;
constexpr std::uint8_t kArmyBranch = 0;
constexpr std::uint8_t kAirBranch = 1;

// A category of 4 or more weighs 0, which both bounds the table read and makes such a design add
// nothing to a half.
float CategoryWeight(const UnitClass& c) { return c.category < 4 ? kCategoryWeight[c.category] : 0.0f; }

// Ships and submarines (but landing craft) count for little as designs.
bool IsMinorNavalDesign(const UnitClass& c) {
    return c.category == kSubmarineCategory || (c.category == kNavalCategory && c.kind != kAmphibiousKind);
}

// The owner's price of a product, the world's full cost when the unit has no owner record.
float OwnerPrice(const Region* owner, const WorldMarket* market, int product) {
    if (owner) return owner->productRecords[product].unitCost;
    return market ? market->products[product].wmfullcost : 0.0f;
}

float FullCost(const WorldMarket* market, int product) { return market ? market->products[product].wmfullcost : 0.0f; }

// The three material terms of a unit of the class at size s: A (product 10), B (6), C (9).
struct MaterialTerms {
    float a, b, c;
};
MaterialTerms Materials(const UnitClass& c, float s, const WorldMarket* market) {
    return {UnitMaterialTerm(c, 10, s, market), UnitMaterialTerm(c, 6, s, market), UnitMaterialTerm(c, 9, s, market)};
}

// The design can be built by the region already: it knows the design and its defined prerequisites.
bool CanBuild(const UnitClass& c, std::uint8_t slot) {
    if (!c.knownBy.Has(slot)) return false;
    for (const std::uint16_t p : c.prerequisites) {
        // A prerequisite that OfferTech resolves to no tech is passed over, so only a defined tech
        // the region lacks blocks the design.
        if (const Tech* tech = OfferTech(p); tech && !tech->knownBy.Has(slot)) return false;
    }
    return true;
}

bool HoldsTerritory(const OfferHalf& half) {
    // A set mask bit with an empty list does not count; both the bit and at least one hex are
    // needed.
    for (int k = 0; k < kOfferHexLists; ++k)
        if ((half.hexListMask & (1u << k)) && OfferHexCount(half, k) > 0) return true;
    return false;
}

bool HoldsTreaty(const OfferHalf& half) {
    for (int t = 1; t < kOfferTreatySlots; ++t)
        if (half.treaties[t]) return true;
    return false;
}

}  // namespace

// Sums trade lines, units, designs and techs in that order. A veto does not stop the sum and a
// later code overwrites an earlier one, so the caller must test the veto before using the value.
// Money is added to what *moneyOut already holds, so it has to start at 0.
float Region::ValueOfferHalf(const OfferHalf& half, bool receiving, float* moneyOut, bool allied, bool atWar,
                             std::int32_t* veto, bool* holdsItems) {
    World& world = TheWorld();
    const WorldMarket* market = world.worldMarket;
    float value = 0.0f;
    auto setVeto = [veto](std::int32_t code) {
        if (veto) *veto = code;
    };
    auto markItems = [holdsItems] {
        if (holdsItems) *holdsItems = true;
    };

    // Trade lines.
    for (std::int32_t i = 0; i < half.tradeItems.Count(); ++i) {
        const TradeItem* copy = OfferTradeLine(half, i);
        if (!copy) continue;
        const TradeItem line = ShownTradeLine(*copy);
        const bool productLine = (line.itemFlags & TradeItem::productLineFlag) != 0;
        if (line.frequency >= kFrequencies || (productLine && line.product > kLastProduct)) continue;
        const float payments = kPaymentsByFrequency[line.frequency];
        const float f = allied && line.frequency != 0 ? 2.0f * payments : payments;
        // A receiver counts at most f payments, a giver counts them all, and an open-ended line
        // costs the giver the square of the table figure. A weekly line of 40 payments counts 26
        // when received (40 from an ally, whose cap is 52) and 40 when given; open-ended it counts
        // 26 or 52 against 676.
        float n;
        if (receiving)
            n = line.count > 0 ? std::min(float(line.count), f) : f;
        else
            n = line.count > 0 ? float(line.count) : payments * payments;
        float price = 1.0f;
        if (productLine) {
            const ProductRecord& record = productRecords[line.product];
            price = record.unitCost;
            // A product given away is priced at the highest of its unit cost, the region's minimum
            // export price while it offers exports, and the world price; a received one counts at
            // unit cost only.
            if (!receiving) {
                if (record.exportOffer != 0.0f) price = std::max(price, record.minExportPrice);
                if (market) price = std::max(price, market->products[line.product].worldPrice);
            }
        }
        float v = price * line.payment * n;
        if (!productLine) {
            if (moneyOut) *moneyOut += v;
        } else {
            const ProductRecord& record = productRecords[line.product];
            const float demand = record.totalDemand;
            if (!receiving) {
                // Demand is yearly, so the limits are one week's and one month's worth. With a
                // demand of 1,200, a stock below about 23 vetoes and one below 100 doubles the
                // value; capacity short of demand doubles it again, up to four times.
                if (record.stock < demand / 52.0f) setVeto(7);
                if (record.stock < demand / 12.0f) v *= 2.0f;
                if (record.capacity < demand) v *= 2.0f;
            } else {
                // Need raises the worth of a received product less sharply: stock under one day's
                // demand doubles it and short capacity adds a fifth, 2.4 times at most.
                if (record.stock < demand / 365.0f) v *= 2.0f;
                if (record.capacity < demand) v *= 1.2f;
            }
        }
        value += copy->itemId != 0 ? -v : v;
    }

    // Units, each with its quantity.
    const float multiplier = receiving ? 0.9f : 4.0f;
    // The multiplier makes a unit asked of the region weigh about 4.4 times what the same unit
    // weighs when offered to it (4.0 against 0.9).
    for (std::int32_t i = 0; i < half.units.Count(); ++i) {
        const Unit* unit = OfferUnit(half, i);
        if (!unit) continue;
        // Marked before the class lookup, so a unit whose class does not resolve still counts as
        // an item although it adds no value.
        markItems();
        const UnitClass* c = OfferUnitClass(unit->classId);
        if (!c) continue;
        const Region* owner = world.RegionAtSlot(unit->ownerSlot);
        if (unit->unitFlags & kUnitMissile) {
            // Missiles are sized by the quantity in the offer, not by the unit's strength, and the
            // branch ends before the service term and the home base test.
            const float s = float(OfferQuantity(half, i));
            const MaterialTerms t = Materials(*c, s, market);
            value += multiplier * (OwnerPrice(owner, market, 10) * t.a + OwnerPrice(owner, market, 6) * t.b +
                                   OwnerPrice(owner, market, 9) * t.c + UnitMoneyTerm(*c, s, unit->ownerSlot) + 0.9f);
            if (atWar) setVeto(4);
            continue;
        }
        const float s = unit->strength;
        const MaterialTerms t = Materials(*c, s, market);
        // The year factor equals introYear / 100 + 0.1: an introYear of 90 gives 1.0 and one of
        // 100 gives 1.1, so newer classes are worth more.
        float service = (2.0f * float(c->introYear) + 20.0f) * 0.005f * (UnitMoneyTerm(*c, s, unit->ownerSlot) + 0.9f);
        if (c->availabilityMask == 0xFFFFFFFFu) service *= 0.8f;
        // Each material takes the lower of the owner's price and the world's full cost, so a dear
        // home market does not inflate the unit. The supply it carries is priced as product 10
        // together with term A.
        value += multiplier * (t.b * 0.9f * std::min(OwnerPrice(owner, market, 6), FullCost(market, 6)) +
                               t.c * 0.9f * std::min(OwnerPrice(owner, market, 9), FullCost(market, 9)) +
                               (t.a * 0.9f + unit->supply) * std::min(OwnerPrice(owner, market, 10), FullCost(market, 10)) +
                               service);
        if (atWar) {
            setVeto(4);
        } else if (receiving) {
            std::uint32_t base = 0;
            // The search falls back to the capital for land units, so they are vetoed only when
            // there is no capital either; air and naval units need a live base.
            if (GetHomeBase(base, MovementTypeOfClass(*c)) == 0) setVeto(8);
        }
    }

    // Designs, priced for this region.
    for (std::int32_t i = 0; i < half.unitClasses.Count(); ++i) {
        const UnitClass* c = OfferUnitClass(std::int32_t(half.unitClasses.At(i)));
        if (!c) continue;
        markItems();
        float g = 1.0f;
        float k = 1.0f;
        if (!receiving) {
            k = c->IsMissile() ? 10.0f : 1.0f;
            if (atWar) setVeto(4);
        } else {
            // A design the region can already build is worth nothing to it, yet it has been marked
            // as an item above.
            if (CanBuild(*c, slotIndex)) continue;
            g = 0.1f;
            k = IsMinorNavalDesign(*c) ? 0.01f : 0.5f;
        }
        // With an introYear of 100 the factors before the category weight are 2.0 for a design
        // given (20 for a missile) and 0.55 for one received (0.011 for a minor naval one). The
        // 0.9 is added to the money term before scaling.
        value += (float(c->introYear) * 0.01f + g) * (UnitMoneyTerm(*c, 0.0f, slotIndex) + 0.9f) * CategoryWeight(*c) * k;
    }

    // Territory is never taken or given by judgement.
    if (HoldsTerritory(half)) setVeto(5);

    // Techs.
    for (std::int32_t i = 0; i < half.techs.Count(); ++i) {
        const Tech* tech = OfferTech(std::int32_t(half.techs.At(i)));
        if (!tech) continue;
        markItems();
        if (!receiving) {
            value += tech->cost;
            if (atWar) setVeto(4);
        } else if (!tech->knownBy.Has(slotIndex)) {
            // A received tech is worth its cost times its days, a given one its cost once: cost 2
            // and 50 days make 100 against 2. Negative days count as 0.
            value += std::max(tech->days, 0.0f) * tech->cost;
        }
    }
    return value;
}

// Checks run from refusals to scoring: treaties, war, the treaty score, the two halves, then
// money. A reason can also be set without a refusal (4 and 6), so callers must read the result as
// well as the reason.
float Region::EvaluateOffer(DiplomacyOffer& offer, OfferEvaluation& out, bool forExecution) {
    out = OfferEvaluation{};
    World& world = TheWorld();
    const std::uint8_t p = offer.proposerSlot;
    const Region* proposer = world.RegionAtSlot(p);
    if (!proposer) return -2.0f;
    // Execution runs on every machine, where only the confirmed sets agree.
    const RegionState& sets = forExecution ? confirmedState : pendingState;
    // Local copies, because the offer's own treaties change them below: the halves are then valued
    // as if the peace or alliance already held.
    bool allied = sets.alliedSet.Has(p);
    bool atWar = sets.atWarSet.Has(p);

    // Treaties.
    const OfferHalf& offered = offer.offered;
    const OfferHalf& requested = offer.requested;
    float a = 0.0f;
    float b = 0.0f;
    bool refused = false;
    for (int t = 1; t < kOfferTreatySlots; ++t) {
        const std::uint8_t off = offered.treaties[t];
        const std::uint8_t req = requested.treaties[t];
        // Treaties in force are read from the confirmed copy whichever sets were chosen above.
        const bool has = confirmedState.treatySets[t].Has(p);
        // A treaty asked for must be offered back with the same value unless it is already in
        // force between the two.
        if (req && off != req && !has) {
            out.reason = 1;
            refused = true;
        }
        if (off & OfferHalf::kCancelTreaty) {
            out.reason = 2;
            refused = true;
        }
        if (off) {
            const float weight = world.treatyTypes ? world.treatyTypes[t].weight : 0.0f;
            const float w = RootOrZero(weight);
            b += w;
            if (req) {
                a += w;
                out.mutualTreatyWeight += w;
            } else if (t == kPeaceTreaty) {
                out.reason = 1;
                refused = true;
            }
        }
    }
    // Refusing only after the loop lets every treaty slot be examined; with several causes, the
    // last one found is the reason reported.
    if (refused) return -2.0f;

    // At war only a ceasefire or peace is listened to, whatever else the offer holds.
    const bool endsWar = offered.treaties[kPeaceTreaty] || offered.treaties[kCeasefireTreaty];
    if (atWar && !endsWar) {
        out.reason = 3;
        return -2.0f;
    }

    const float rel = relation[p];
    float treatyScore = 0.0f;
    out.hasTreaty = HoldsTreaty(offered) || HoldsTreaty(requested);
    if (out.hasTreaty) {
        const float d = float(world.gameSetup.effectiveDifficulty[2]);
        // Mutual treaties count against the offer while the relation is below 0.75: with a = 1 and
        // a relation of 0.25 the term is -2.
        const float x = rel < 0.75f ? 4.0f * a * (rel - 0.75f) : 0.0f;
        float s = x + 2.0f * b * (rel + 0.5f - 0.25f * d) + civilianRelation[p] + proposer->treatyintegrity +
                  proposer->worldRelations + proposer->worldintegrity - 2.0f * grievance[p] -
                  (2.0f * d + 1.0f) * std::fabs(sphere - proposer->sphere);
        float v;
        if (atWar) {
            const float ownArmy = activeUnitCounts[kArmyBranch];
            const float theirArmy = proposer->activeUnitCounts[kArmyBranch];
            const float ownAir = activeUnitCounts[kAirBranch];
            const float theirAir = proposer->activeUnitCounts[kAirBranch];
            // Being outnumbered makes peace more welcome: 50 army units against 100 add 1.5. The
            // comparison also ensures that the divisor is above 0.
            if (theirArmy > ownArmy) s += 3.0f * (1.0f - ownArmy / theirArmy);
            if (theirAir > ownAir) s += 2.0f * (1.0f - ownAir / theirAir);
            s += 2.0f * ((0.5f - civapproval) + (0.75f - milapproval)) - 0.4f * (d - 2.0f);
            if (world.gameSetup.aistance == 0) s += 2.0f;
            if (world.gameSetup.aistance == 3) s -= 2.0f;
            // Between -5 and 0 the reason is noted but judging goes on; only below -5 is the offer
            // refused here.
            if (s < 0.0f) {
                out.reason = 6;
                if (s < -5.0f) return -2.0f;
            }
            // Offsets the 2.5 taken off in the treaty score below, so an offer that ends a war is
            // measured from 0 instead of 2.5.
            v = s + 2.5f;
            // The war would end with this offer, so arms in either half must no longer raise veto
            // 4.
            atWar = false;
        } else {
            v = s;
            if (s < 1.0f) out.reason = 4;
        }
        if (offered.treaties[kAllianceTreaty]) {
            if (v >= 5.0f) {
                allied = true;
            } else {
                out.reason = 4;
                v -= 2.5f;
            }
        }
        // A good treaty adds next to nothing; a poor one weighs without bound.
        treatyScore = std::min((v - 2.5f) * 0.5f, 0.001f);
    }

    std::int32_t veto = 0;
    // Relations tilt the comparison: at 1 what is received weighs 5 and what is given 3, at 0 both
    // weigh 4, at -1 it is 3 against 5. Both calls share the veto, so a code from the requested
    // half replaces one from the offered half.
    const float w1 = ValueOfferHalf(offered, true, &out.moneyReceived, allied, atWar, &veto, &out.holdsItems) *
                     (4.0f + rel);
    const float w2 = ValueOfferHalf(requested, false, &out.moneyGiven, allied, atWar, &veto, &out.holdsItems) *
                     std::max(4.0f - rel, 1.0f);
    if (veto) {
        out.reason = veto;
        return -2.0f;
    }

    const float neg = std::max({-w1, -w2, 0.0f});
    // The larger side's share sets the score, and equal sides leave the treaty score alone.
    // Without treaties, weighted values of 3e9 received and 1e9 given score 3 / 5 = 0.6, where the
    // 1e9 in the divisor keeps small gains small; the reverse scores 0.5 - 0.75 = -0.25.
    float score = treatyScore;
    if (w1 > w2)
        score = treatyScore + (w1 + neg) / (w1 + w2 + neg + 1e9f);
    else if (w1 < w2)
        score = treatyScore + 0.5f - (w2 + neg) / (w1 + w2 + neg);

    const float received = out.moneyReceived;
    const float given = out.moneyGiven;
    if (received > 0.0f && given > 0.0f && received < given) {
        out.reason = 5;
        return -2.0f;
    }
    if (given <= 0.0f) {
        // A quarter of what is still lacking, with the given side raised as the score falls: 100
        // received, 300 given and a score of -0.25 make 0.25 * (375 - 100) = 68.75.
        out.shortfall = 0.25f * std::max(0.0f, w2 * std::max(1.0f, 1.0f - score) - w1);
    } else if (given > treasury) {
        // Money asked is held against the treasury: of 1,000, a request for 150 costs 0.5, one for
        // 300 costs 1.0, and one for 1,200 replaces the score by the lowest value.
        score = -1.0f;
    } else if (given > 0.25f * treasury) {
        score -= 1.0f;
    } else if (given > 0.1f * treasury) {
        score -= 0.5f;
    }
    // Slot 0 is the world organisation; its bonus comes after the money test, so it lifts even a
    // score of -1.
    if (p == 0) score += 0.4f;
    return std::clamp(score, -1.0f, 1.0f);
}

std::int32_t Region::PredictOfferReply(DiplomacyOffer& offer, std::uint8_t otherSlot) {
    // The slots are written before the judgement because EvaluateOffer finds the proposer through
    // them; they stay filled even when the other slot holds no region.
    offer.proposerSlot = slotIndex;
    offer.receiverSlot = otherSlot;
    Region* other = TheWorld().RegionAtSlot(otherSlot);
    if (!other) return 0;
    OfferEvaluation verdict;
    const float score = other->EvaluateOffer(offer, verdict);
    // A positive score wins over a noted reason, so this test has to come before the one on the
    // reason.
    if (score > 0.0f) return 2;
    if (verdict.reason != 0 || verdict.moneyGiven > 0.0f) return 0;
    return 1;
}

void OfferHalf::RecalcAndFillList(TradeItemListBox* list) {
    World& world = TheWorld();
    const WorldMarket* market = world.worldMarket;
    const Region* local = world.RegionAtSlot(world.simulation.localSlot);
    float total = 0.0f;
    // The half starts as empty and anything found below clears the flag. Units, designs and techs
    // clear it even when their lookup fails, a trade line only when it resolves.
    halfFlags |= emptyFlag;
    auto held = [this] { halfFlags &= ~emptyFlag; };

    for (int t = 1; t < kOfferTreatySlots; ++t)
        if (treaties[t]) held();
    if (hexListMask) held();

    for (std::int32_t i = 0; i < tradeItems.Count(); ++i) {
        const TradeItem* copy = OfferTradeLine(*this, i);
        if (!copy) continue;
        held();
        const TradeItem line = ShownTradeLine(*copy);
        float price = 1.0f;
        if (line.itemFlags & TradeItem::productLineFlag)
            price = local && line.product <= kLastProduct ? local->productRecords[line.product].unitCost : 0.0f;
        // Unlike in ValueOfferHalf, the schedule plays no part: 12 payments of 500 show 6,000, and
        // an open-ended line shows one payment, 500.
        const float v = line.payment * price * float(line.count > 0 ? line.count : 1);
        total += copy->itemId != 0 ? -v : v;
    }
    for (std::int32_t i = 0; i < units.Count(); ++i) {
        held();
        const Unit* unit = OfferUnit(*this, i);
        const UnitClass* c = unit ? OfferUnitClass(unit->classId) : nullptr;
        if (!c) continue;
        float s = unit->strength;
        if (unit->unitFlags & kUnitMissile) {
            const std::uint32_t quantity = OfferQuantity(*this, i);
            // Without a quantity the stock counts its strength rounded to whole missiles.
            s = quantity ? float(quantity) : float(TruncateToInt32(unit->strength + 0.5f));
        }
        const Region* owner = world.RegionAtSlot(unit->ownerSlot);
        const MaterialTerms m = Materials(*c, s, market);
        // The screen shows the plain price, without the giving or receiving multipliers, the year
        // factor or the supply carried.
        total += UnitMoneyTerm(*c, s, unit->ownerSlot) + m.a * OwnerPrice(owner, market, 10) +
                 m.b * OwnerPrice(owner, market, 6) + m.c * OwnerPrice(owner, market, 9) + 0.9f;
    }
    // Designs are priced for the local region on the screen, for the world otherwise.
    const std::uint32_t designOwner = list ? std::uint32_t(world.simulation.localSlot) : 0u;
    for (std::int32_t i = 0; i < unitClasses.Count(); ++i) {
        held();
        if (const UnitClass* c = OfferUnitClass(std::int32_t(unitClasses.At(i))))
            total += (UnitMoneyTerm(*c, 0.0f, designOwner) + 0.9f) * CategoryWeight(*c);
    }
    for (std::int32_t i = 0; i < techs.Count(); ++i) {
        held();
        if (const Tech* tech = OfferTech(std::int32_t(techs.At(i)))) total += tech->cost;
    }
    value = total;
    // The rows are filled last, when the half's value and empty flag are already up to date.
    if (list) FillOfferRows(*this, *list);
}

}  // namespace vt
