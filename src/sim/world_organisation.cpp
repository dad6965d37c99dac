/*
 * Runs one day of the world organisation from its own record, visiting the live regions in slot
 * order. A visit first judges membership, then withdraws backing from a region in poor standing,
 * makes aid and sale offers to members in good standing, and last rolls the random events, which
 * strike members and non-members alike. The choices of a visit come from one seed computed before
 * anything changes, with remainders by different divisors serving as independent-looking draws.
 * Offers, cancelled trade items and opinion changes go through a replaceable services object,
 * while news, flags, stocks and treasuries are written directly.
 */
#include "sim/world_organisation.h"

#include <algorithm>
#include <bit>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/two_copy.h"
#include "sim/diplomacy.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

WorldOrganisationServices g_defaultServices;
// Points at the default object until a ScopedWorldOrganisationServices redirects it. The pointer
// owns nothing.
WorldOrganisationServices* g_services = &g_defaultServices;

constexpr std::uint32_t kBackingFlag = 0x1;  // Region::worldOrgFlags: the organisation backs it at war
constexpr std::uint32_t kNoSale = 0x01000000;           // UnitClass::classFlags2 bit 24
constexpr std::uint32_t kMissileVariantBits = 0x00070000;  // UnitClass::classFlags2 bits 16-18
constexpr std::uint8_t kMissileKind = 8;
// Sizes the news, period and outcome arrays, which share one index. A further event needs an entry
// in both tables as well as its own block in RunRandomEvents: a period left out would be 0, and
// the remainder by it undefined.
constexpr int kRandomEvents = 10;
// The news of each random event, in the order the events are tried.
constexpr std::uint32_t kEventNews[kRandomEvents] = {500, 501, 502, 503, 504, 523, 506, 507, 508, 509};

// News parameters are 32-bit integers, so a float travels as its bit pattern and must be read back
// the same way.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
// Goes through a signed integer, so a negative amount such as a treasury in debt wraps to a large
// unsigned number and still works as a seed.
std::uint32_t Truncated(float value) { return static_cast<std::uint32_t>(TruncateToInt32(value)); }

// A war or alliance set counts here only if it shares a slot with the regions in play; being
// non-empty is not enough.
bool MeetsActiveRegions(const SlotSet& set) {
    return TheWorld().activeRegions.Intersects(set);
}

bool IsMember(const Region& r) { return (r.confirmedState.stateFlags & kStateWorldOrgMember) != 0; }

// What one visited region brings to the day's decisions.
struct Visit {
    World& world;
    Region& org;
    Region& region;
    std::uint8_t slot;
    // wi, ds and k are copies taken at the start of the visit. Events that change the treasury or
    // domsubsidyrating therefore do not alter the draws or thresholds of later steps.
    float wi;
    float ds;
    std::uint32_t k;
    WorldOrganisationServices& services;

    void News(std::uint32_t templateId, std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t p3 = 0,
              std::uint32_t p4 = 0) {
        TheNewsServices().Post(region, region.slotIndex, templateId, p1, p2, p3, p4);
    }
    // Posted from the organisation's record, with the visited region's slot as first parameter so
    // that the text can refer to it.
    void NewsToAll(std::uint32_t templateId, std::uint32_t p2 = 0) {
        TheNewsServices().PostAlikeToAll(org, templateId, slot, p2);
    }
    WorldOrganisationOffer Offer(std::uint32_t templateId) const {
        WorldOrganisationOffer offer;
        offer.receiverSlot = slot;
        offer.templateId = templateId;
        return offer;
    }
};

// ---- Techs and classes as the organisation judges them ----

std::int32_t TechCount(const World& world) {
    // Without a tech table the count is 0, which makes every prerequisite count as known and keeps
    // OfferTech from picking. The clamp keeps indices inside the table.
    return world.techs ? std::clamp(world.simulation.techCount, 0, kTechCount) : 0;
}

// A prerequisite that names no usable tech is no obstacle.
bool TechCountsAsKnown(const World& world, std::int32_t t, std::uint8_t slot) {
    if (t <= 0 || t >= TechCount(world)) return true;
    const Tech& tech = world.techs[t];
    return tech.defined == 0 || tech.knownBy.Has(slot);
}

bool PrerequisitesKnown(const World& world, const UnitClass& c, std::uint8_t slot) {
    return TechCountsAsKnown(world, c.prerequisites[0], slot) && TechCountsAsKnown(world, c.prerequisites[1], slot);
}

// The multiplier that turns a class's per-unit buildTime and baseCost into figures for a whole
// unit. A kind beyond the strength table yields 0 instead of reading past its end.
float UnitPriceBase(const World& world, const UnitClass& c) {
    if (c.classFlags & UnitClass::ClassFlag::wholeUnits) return 1.0f;
    const float* strength = world.worldMarket->battstrdefault;
    if (c.group == 12 && c.kind == 14) return 2.0f * strength[14];
    return c.kind < kUnitClassKinds ? strength[c.kind] : 0.0f;
}

// The index into garrisonCapacity and, except for category 0, totalBaseCapacity. Category 3 is
// tested first, so it gives 2 even for the missile kind. Other categories pass through unchanged,
// and the caller must reject results above 3.
int HostCategory(const UnitClass& c) {
    if (c.category == 3) return 2;
    if (c.kind == kMissileKind) return 3;
    return c.category;
}

float CategoryPriceFactor(std::uint8_t category) {
    constexpr float kFactors[4] = {3.0f, 2.0f, 0.5f, 1.0f};
    return category < 4 ? kFactors[category] : 0.0f;
}

// Follows the successor links. A later class counts when it has a base quantity and the region
// knows both it and its prerequisites; one that fails is stepped over, and an id with no class
// ends the search.
bool KnowsLaterClassOfChain(const World& world, const UnitClass& c, std::uint8_t slot) {
    // A chain longer than the table loops back on itself: stop there.
    std::uint32_t id = c.successor;
    for (int steps = 0; id != 0 && steps < kUnitClassCount; ++steps) {
        const UnitClass* next = UnitClassAt(world, id);
        if (!next) return false;
        if (next->baseQuantity != 0 && PrerequisitesKnown(world, *next, slot) && next->knownBy.Has(slot))
            return true;
        id = next->successor;
    }
    return false;
}

bool ClassSuitsRegion(const Visit& v, const UnitClass& c) {
    const Region& r = v.region;
    if (c.baseQuantity == 0) return false;
    if (c.classFlags & UnitClass::ClassFlag::facility) return false;
    if (c.classFlags2 & kNoSale) return false;
    // Years here count from 1900, on the same scale as techlevel. The negated comparisons also
    // turn away a NaN.
    if (!(float(c.introYear) < r.techlevel + 1.0f)) return false;
    if (c.retireYear != 0 && !(float(c.retireYear) > r.techlevel - 10.0f)) return false;
    if ((c.classFlags & UnitClass::ClassFlag::missile) && (c.classFlags2 & kMissileVariantBits)) return false;
    const int h = HostCategory(c);
    // Must come before the capacity lookups below, which use h as an index.
    if (h < 0 || h > 3) return false;
    if (!(c.category == 0 && c.kind != kMissileKind) && r.garrisonCapacity[h] == 0) return false;
    // Bit 0 is added to the region's mask, so a class carrying that bit is available to everyone.
    if ((c.availabilityMask & (r.armsavail | 1u)) == 0) return false;
    // Squared rarity is the chance in a hundred: rarity 5 passes for 25 of the 100 values, rarity
    // 0 for none, and 10 or more for all. Dividing by 10 first drops the last digit, which
    // OfferTech uses for its own draw.
    if ((v.k / 10) % 100 >= std::uint32_t(c.rarity) * c.rarity) return false;
    if (!(UnitPriceBase(v.world, c) * c.buildTime < 200.0f * v.ds)) return false;
    if (!(r.treasury > 0.0f)) return false;
    const int hostForCapacity = c.category == 0 ? 0 : h;
    // The better the region's ds, the more base capacity it must have: at 0.5 the product 2.5 is
    // cut to 2, so the capacity must exceed 3.
    return std::int32_t(r.totalBaseCapacity[hostForCapacity]) > 1 + TruncateToInt32(5.0f * v.ds);
}

bool ClassIsOffered(const Visit& v, const UnitClass& c) {
    if (!ClassSuitsRegion(v, c)) return false;
    // Both parts must hold to rule the class out, so a region that knows the class but lacks a
    // prerequisite can still be offered it.
    if (PrerequisitesKnown(v.world, c, v.slot) && c.knownBy.Has(v.slot)) return false;
    if (KnowsLaterClassOfChain(v.world, c, v.slot)) return false;
    // The organisation can offer only what its own record has the prerequisites for.
    return PrerequisitesKnown(v.world, c, v.org.slotIndex) && c.group != 0;
}

float UnitClassPrice(const Visit& v, const UnitClass& c) {
    const float rate = v.world.worldMarket->wmrelrate;
    float x = 0.0f;
    if (c.baseCost != 0.0f) {
        const std::int32_t year = YearOfDay(v.world.simulation.currentDate);
        // Each year since introduction adds a tenth to the price: a class of year 50 in 1960 has
        // age 10 and costs double. Introduction years before 1920 count as 1920, and a class from
        // the future has age 0.
        const std::int32_t age = std::max(0, year - 1900 - std::max<std::int32_t>(c.introYear, 20));
        x = (c.baseCost * UnitPriceBase(v.world, c) + 0.09f) * (1.0f + 0.1f * float(age)) * rate * rate;
    }
    // The last factor is a discount for a high ds: 0.5 gives 1.0, and from 0.95 upward it stays at
    // 0.1, so the price never reaches zero or below through it.
    return (x + 0.9f) * CategoryPriceFactor(c.category) * std::max(2.0f - 2.0f * v.ds, 0.1f);
}

// ---- The steps ----

void CheckMembership(Visit& v, bool expulsionRule) {
    const bool member = IsMember(v.region);
    // The branches run from the gravest case down, and one at most is taken. With the rule off, a
    // member below 0.02 falls through to the collapse news instead.
    if (member && v.wi < 0.02f && expulsionRule) {
        v.News(kNewsExpelled);
        v.NewsToAll(kNewsExpelledToAll);
        // Cleared in both copies of the state, so that the pending one does not still show a
        // membership the confirmed one has lost.
        v.region.confirmedState.ClearStateFlags(kStateWorldOrgMember);
        v.region.pendingState.ClearStateFlags(kStateWorldOrgMember);
        v.services.CancelTradeItemsWith(v.org, v.slot);
        // The integrity weight is 0, so world integrity itself is untouched and v.wi stays
        // current. The negative sphere weight makes the loss of relations heaviest among regions
        // far away in sphere: the factor is 0.75 across sides but 0.25 on the same side.
        v.services.SpreadWorldOpinion(v.region, -0.2f, {0.0f, 0.1f, 0.1f, 0.0f, 0.0f, -0.5f});
    } else if (member && v.wi < 0.1f) {
        v.NewsToAll(kNewsIntegrityCollapseToAll, Bits(v.wi));
        v.News(kNewsIntegrityCollapse, Bits(v.wi));
    } else if (v.wi < 0.2f) {
        // Non-members get the first three warnings too. Only the first matching cause is reported.
        if (MeetsActiveRegions(v.region.confirmedState.atWarSet)) v.News(kNewsWarningAtWar);
        else if (v.region.civapproval < 0.15f) v.News(kNewsWarningApproval);
        else if (v.region.creditrating < 0.25f) v.News(kNewsWarningCredit);
        else if (member) v.News(kNewsWarningMember);
    }
}

void OfferUnitClasses(Visit& v) {
    const std::int32_t count = v.world.simulation.unitClassCount;
    if (count <= 0) return;  // a data set or an image may hold no classes: nothing to pick from
    const std::uint32_t base = Truncated(v.region.treasury * 0.0001f);
    // World integrity sets the number of tries: 0.5 gives ten. Each try divides the same base by
    // another j, so a base of 500000 with 3000 classes yields class 2000 at j = 10. Different
    // tries may land on the same class, and several offers can go out in one day.
    for (std::int32_t j = TruncateToInt32(v.wi * 20.0f); j >= 1; --j) {
        const std::uint32_t id = base / std::uint32_t(j) % std::uint32_t(count);
        const UnitClass* c = UnitClassAt(v.world, id);
        if (!c || !ClassIsOffered(v, *c)) continue;
        WorldOrganisationOffer offer = v.Offer(kNewsAidOffer);
        offer.unitClass = id;
        // A region poorer than ds times a billion gets the class free: with ds 0.6, below 600
        // million. A richer one is asked to pay.
        if (v.region.treasury < v.ds * 1.0e9f) {
            v.services.ProposeOffer(v.org, offer);
            continue;
        }
        const float price = UnitClassPrice(v, *c);
        // The price may exceed the region's money, up to twice its treasury; beyond that no offer
        // is made.
        if (price < 2.0f * v.region.treasury) {
            offer.templateId = kNewsSaleOffer;
            offer.receiverMoney = price;
            v.services.ProposeOffer(v.org, offer);
        }
    }
}

bool TechIsOffered(const Visit& v, std::int32_t t) {
    // Index 0 means no tech in the prerequisite fields, so it is not offered. The caller's
    // remainder keeps t below the tech count.
    if (t == 0) return false;
    const Tech& tech = v.world.techs[t];
    const Region& r = v.region;
    if (tech.defined == 0 || !(tech.techFlags & Tech::TechFlag::tradeable)) return false;
    if (tech.factors[1] < 0.0f || tech.factors[0] < 0.0f) return false;
    // A tech with defined equal to 1 may lie up to ten years ahead of the region's level, the
    // others less than one.
    if (!(float(tech.introYear) < r.techlevel + (tech.defined == 1 ? 10.0f : 1.0f))) return false;
    // Better ratings open longer research: with ds and wi both 0.5 the limit is 225 days.
    if (!(tech.days < 900.0f * v.ds * v.wi)) return false;
    if (tech.knownBy.Has(v.slot)) return false;
    return TechCountsAsKnown(v.world, tech.prerequisites[0], v.slot) &&
           TechCountsAsKnown(v.world, tech.prerequisites[1], v.slot);
}

void OfferTech(Visit& v) {
    if (v.region.regionFlags & kRegionSphereLeader) return;
    const std::int32_t count = TechCount(v.world);
    // One seed in ten goes on. The zero count has to be caught here because the next line takes a
    // remainder by it.
    if (v.k % 10 != 2 || count == 0) return;
    const std::int32_t t = std::int32_t(Truncated(v.region.treasury * 0.00001f) % std::uint32_t(count));
    if (!TechIsOffered(v, t)) return;
    WorldOrganisationOffer offer = v.Offer(kNewsAidOffer);
    offer.tech = std::uint32_t(t);
    if (v.region.treasury < v.ds * 1.0e9f) {
        v.services.ProposeOffer(v.org, offer);
        return;
    }
    const float price = v.world.techs[t].cost * std::max(1.5f - v.ds, 0.1f);
    if (price < 2.0f * v.region.treasury) {
        offer.templateId = kNewsSaleOffer;
        offer.receiverMoney = price;
        v.services.ProposeOffer(v.org, offer);
    }
}

void OfferMoneyOrGoods(Visit& v) {
    const Region& r = v.region;
    const RegionState& s = r.confirmedState;
    // Ranges from 1 to 4, one more for each sign of a strained budget. Compared with the seed's
    // two low bits, it gives a region without strain one chance in four, and a region with all
    // three signs passes every time.
    const std::uint32_t need = 1u + (r.constructionSpending < 1000000.0f ? 1u : 0u) +
                               (s.milspendsalary + s.milspendmaint < 2.1f ? 1u : 0u) +
                               (s.researchSpending[0] < 0.8f ? 1u : 0u);
    if ((v.k & 3u) >= need) return;
    constexpr std::uint32_t kMoneyChoice = 11;
    constexpr std::uint32_t kNothingChoice = 7;
    constexpr std::int32_t kAidInstallments = 90;
    // Twelve outcomes: 11 is money, 7 is nothing, and the rest are used directly as product
    // indices. Adding the date moves the choice on even when the seed repeats.
    const std::uint32_t p = (v.world.simulation.currentDate + v.k) % 12u;
    WorldOrganisationOffer offer = v.Offer(kNewsAidOffer);
    offer.installments = kAidInstallments;
    if (p == kMoneyChoice) {
        const float amount = v.wi * 6.0e9f * v.ds;
        // Money is offered if the region holds less than the amount and the organisation more.
        // With wi and ds both 0.5 the amount is 1.5 billion.
        if (!(r.treasury < amount && v.org.treasury > amount)) return;
        offer.proposerMoney = amount;
        v.services.ProposeOffer(v.org, offer);
        return;
    }
    if (p == kNothingChoice) return;
    const ProductRecord& product = r.productRecords[p];
    const float q = product.totalDemand * 0.05f * v.wi * v.ds;
    // Goods go to a region that can't cover its demand, has less than a sixtieth of it in stock
    // and could not easily buy them: its treasury must be below ten times their value. The
    // organisation must hold over thirty times the quantity. A demand of 10 million with wi and ds
    // at 0.5 gives 125000.
    if (!(product.capacity < product.totalDemand && product.stock < product.totalDemand / 60.0f && q > 1000.0f &&
          r.treasury < 10.0f * product.price * q && v.org.productRecords[p].stock > 30.0f * q))
        return;
    offer.product = std::int32_t(p);
    offer.quantity = q;
    v.services.ProposeOffer(v.org, offer);
}

void BackMemberAtWar(Visit& v) {
    if (!MeetsActiveRegions(v.region.confirmedState.atWarSet)) return;
    const std::int32_t d = v.world.gameSetup.effectiveDifficulty[0];
    // Difficulty works against a human and for a computer region. At difficulty 4 a human member
    // is backed for 1 seed value in 35, a computer one for 5; at 2 both have 3.
    const std::int32_t e = v.region.IsHuman() ? 2 - d : d - 2;
    if ((v.region.worldOrgFlags & kBackingFlag) || std::int32_t(v.k % 35) >= e + 3) return;
    v.News(kNewsBackingGiven);
    v.NewsToAll(kNewsBackingGivenToAll);
    v.region.worldOrgFlags |= kBackingFlag;
}

// A stock loss or gain of up to a share of the stock, wrapped at `limit`; 0 below `threshold`.
std::int32_t StockShare(float stock, float share, std::int32_t limit, std::int32_t threshold) {
    // The remainder means a larger stock does not always lose more: a quarter of 10 million is 2.5
    // million, which wraps at 2 million to 500000. A result equal to the threshold also counts as
    // none.
    const std::int32_t x = TruncateToInt32(share * stock) % limit;
    return x > threshold ? x : 0;
}

void RunRandomEvents(Visit& v, std::uint32_t level) {
    Region& r = v.region;
    const std::uint32_t k = v.k;
    const float* soc = r.socialRatings;
    auto stock = [&r](std::uint32_t p) -> float& { return r.productRecords[p].stock; };
    // A threshold from 0 up to just under m hundredths, drawn from the same seed as the event
    // itself.
    auto fraction = [k](std::uint32_t m) { return float(k % m) * 0.01f; };
    constexpr std::uint32_t kPeriods[kRandomEvents] = {367, 373, 379, 457, 383, 389, 397, 401, 409, 419};
    bool happens[kRandomEvents];
    // The level is the number of seed values per period that trigger an event, so level 0 switches
    // all of them off and level 3 gives the first event 3 chances in 367.
    for (int i = 0; i < kRandomEvents; ++i) happens[i] = k % kPeriods[i] < level;

    // Low ratings invite the loss. Seed 1468 is four times 367, so the event comes up, and its
    // remainder by 200 sets the bar at 0.68: a region whose three ratings add up to less is
    // struck.
    if (happens[0] && soc[3] + soc[0] + soc[5] < fraction(200)) {
        if (const std::int32_t x = StockShare(stock(0), 0.25f, 2000000, 100000)) {
            stock(0) -= float(x);
            v.News(kEventNews[0], std::uint32_t(x));
        }
    }
    if (happens[1] && soc[3] + soc[2] + soc[5] < fraction(250)) {
        if (const std::int32_t x = StockShare(stock(2), 0.15f, 2000000, 50000)) {
            stock(2) -= float(x);
            v.News(kEventNews[1], std::uint32_t(x), 2);
        }
    }
    if (happens[2] && soc[5] + soc[3] < fraction(150)) {
        if (const std::int32_t x = StockShare(stock(3), 0.1f, 4000000, 100000)) {
            stock(3) -= float(x);
            v.News(kEventNews[2], std::uint32_t(x), 3);
        }
    }
    // The opposite of the losses around it: high ratings and approval are needed, and the stock
    // grows.
    if (happens[3] && fraction(80) + 1.5f < soc[5] + soc[3] + r.civapproval) {
        if (const std::int32_t x = StockShare(stock(3), 0.1f, 2000000, 100000)) {
            stock(3) += float(x);
            v.News(kEventNews[3], std::uint32_t(x), 3);
        }
    }
    if (happens[4] && soc[5] + soc[3] < fraction(150)) {
        // Picks product 8, 9 or 10; the next event draws from the same three.
        const std::uint32_t p = k % 3 + 8;
        if (const std::int32_t x = StockShare(stock(p), 0.1f, 10000, 1000)) {
            stock(p) -= float(x);
            v.News(kEventNews[4], std::uint32_t(x), p, p);
        }
    }
    if (happens[5] && soc[5] < fraction(100)) {
        const std::uint32_t p = k % 3 + 8;
        if (const std::int32_t x = StockShare(stock(p), 0.1f, 8000, 1000)) {
            stock(p) -= float(x);
            v.News(kEventNews[5], std::uint32_t(x), p, p);
        }
    }
    if (happens[6] && soc[5] < fraction(100)) {
        // At most about 0.04 percent of gdp, so with the floor of 10 million economies below
        // roughly 25 billion are spared. The treasury is not held at zero and may go into debt.
        const float c = r.gdp * 0.0001f * float(k % 400) * 0.01f;
        if (c > 10000000.0f) {
            r.treasury -= c;
            v.News(kEventNews[6], Bits(c));
        }
    }
    if (happens[7]) {
        const float rr = fraction(20);
        if (rr + 1.0f < soc[5] && rr + 0.3f < r.civapproval) {
            const float g = r.gdp * 0.00002f * float(k % 400) * 0.01f;
            if (g > 5000000.0f) {
                r.treasury += g;
                v.News(kEventNews[7], Bits(g));
            }
        }
    }
    if (happens[8] && soc[2] < fraction(75)) {
        const std::int32_t c = TruncateToInt32(r.gdp * 0.00005f * float(k % 200) * 0.01f);
        const std::int32_t x = TruncateToInt32(0.04f * stock(9)) % 3000;
        // Money and stock are lost together or not at all, so both must clear their floors.
        if (c > 10000000 && x > 500) {
            r.treasury -= float(c);
            stock(9) -= float(x);
            v.News(kEventNews[8], std::uint32_t(c), std::uint32_t(x), 9);
        }
    }
    if (happens[9] && r.domsubsidyrating < 0.9f && !MeetsActiveRegions(r.confirmedState.atWarSet) &&
        MeetsActiveRegions(r.confirmedState.alliedSet)) {
        // Adds at most 0.049, and the test for a rating below 0.9 keeps the result under 0.95.
        const float g = float(k % 50) * 0.001f;
        if (g > 0.01f) {
            r.domsubsidyrating += g;
            v.News(kEventNews[9], Bits(g));
        }
    }
}

void VisitRegion(World& world, Region& org, Region& region) {
    const GameSetup& setup = world.gameSetup;
    Visit v{world, org, region, region.slotIndex, region.worldintegrity, region.domsubsidyrating,
            WorldOrganisationSeed(region), TheWorldOrganisationServices()};

    // Must run before the membership and standing below are read, since an expulsion clears the
    // flag and lowers worldRelations.
    CheckMembership(v, (setup.ruleFlags2 & GameSetup::RuleFlag2::unexpulsion) != 0);
    const bool member = IsMember(region);
    // worldRelations is the integrity rating the organisation weighs beside world integrity.
    const float standing = (region.worldRelations + v.wi + v.ds) / 3.0f + (member ? 0.1f : 0.0f);
    // Backing is granted above a standing of 0.4 but withdrawn only below 0.3, so a region
    // hovering between the two keeps what it has.
    if (standing < 0.3f && (region.worldOrgFlags & kBackingFlag)) {
        v.News(kNewsBackingWithdrawn);
        v.NewsToAll(kNewsBackingWithdrawnToAll);
        region.worldOrgFlags &= ~kBackingFlag;
    }
    // Aid goes to members in good standing, on the days their seed picks (more often the better
    // they look after their people).
    if (standing > 0.4f && member && v.wi > 0.2f && float(v.k % 1000) < 500.0f * v.ds) {
        // With ds 0.8 the gate above opens for 400 of every 1000 seed values. The four steps share
        // the same seed, so their outcomes are linked.
        OfferUnitClasses(v);
        OfferTech(v);
        OfferMoneyOrGoods(v);
        BackMemberAtWar(v);
    }
    // Kept last, so that the offers above are judged on the treasury and stocks as they were
    // before any disaster or windfall.
    RunRandomEvents(v, setup.randomevents);
}

}  // namespace

// Unsigned sums wrap around harmlessly. Because the treasury is part of it, a second call after
// the treasury has changed gives another seed; callers who need one value for the day must keep
// it.
std::uint32_t WorldOrganisationSeed(const Region& region) {
    const World& world = TheWorld();
    return Truncated(region.treasury * 0.000001f) + world.gameSetup.gameSeed + Truncated(region.treasury) +
           world.simulation.minute + region.slotIndex;
}

void Region::RunWorldOrganisationDay() {
    World& world = TheWorld();
    if (world.simulation.daysElapsed == 0) return;
    // Slot 0 is the organisation itself, so visits start at 1; the upper bound keeps a large
    // region count inside the slot table.
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.regionsBySlot[slot];
        if (region && region->IsLive()) VisitRegion(world, *this, *region);
    }
}

// ---- The services the game uses ----

void WorldOrganisationServices::CancelTradeItemsWith(Region& organisation, std::uint8_t regionSlot) {
    // The confirmed items are cancelled first, so that the refresh of the pending state works from
    // the result.
    CancelTradeItemsWithoutCount(organisation, true, regionSlot);
    RefreshPendingStateIfSettled(organisation);
}

void WorldOrganisationServices::SpreadWorldOpinion(Region& region, float amount, const float (&w)[6]) {
    // The weights stand in the order integrity, relations, civilian, military, grievance, sphere.
    region.SpreadWorldOpinion(amount, w[0], w[1], w[2], w[3], w[4], w[5]);
}

void WorldOrganisationServices::ProposeOffer(Region& organisation, const WorldOrganisationOffer& offer) {
    // C++ has no empty arrays, so a single zero entry stands for an offer without units.
    const std::uint32_t noUnits[1] = {0};
    organisation.ProposeOffer(1, offer.receiverSlot, std::int32_t(offer.templateId), 0, noUnits, offer.tech,
                              offer.unitClass, 0, 0, 0, 0, offer.proposerMoney, offer.receiverMoney, offer.product,
                              offer.quantity, offer.installments, 0, 0.0f, nullptr, 0);
}

WorldOrganisationServices& TheWorldOrganisationServices() { return *g_services; }

// The given object is referred to, not copied, and must outlive this scope. Nested scopes have to
// end in reverse order, because each restores the pointer it found.
ScopedWorldOrganisationServices::ScopedWorldOrganisationServices(WorldOrganisationServices& services)
    : previous_(g_services) {
    g_services = &services;
}
ScopedWorldOrganisationServices::~ScopedWorldOrganisationServices() { g_services = previous_; }

}  // namespace vt
