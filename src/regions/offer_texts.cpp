/*
 * Puts an offer into words for the player and answers small lookups over regions, units, hotspots
 * and icons. FormatSummary fills one caller's buffer with the offered half, the requested half,
 * their values, the message and the expiry date; it hands FormatHalf the unused tail of that
 * buffer and then moves its own end by the returned length. FillOfferRows walks a half in the same
 * order but gives each item to a list box as a row. Both share the helpers for treaty names, trade
 * lines and territory, and skip items that no longer resolve.
 */
#include "regions/offer_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "ai/hotspot.h"
#include "regions/diplomacy_offer.h"
#include "regions/offer_items.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "regions/trade_item_list.h"
#include "regions/treaty_type.h"
#include "sim/chat.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/float_convert.h"
#include "world/game_date.h"
#include "world/game_setup.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

// Entries of "localphrases" (L) and "localwords" (W) the offer texts are made of.
constexpr int kArrearsPhrase = 2;
constexpr int kTechPhrase = 10;
constexpr int kUnitPhrase = 11;
constexpr int kDesignPhrase = 12;
constexpr int kValuesPhrase = 20;
constexpr int kRequestedPhrase = 21;
constexpr int kMessagePhrase = 22;
constexpr int kValidUntilPhrase = 23;
constexpr int kExpiredPhrase = 24;
constexpr int kOfferedPhrase = 25;
constexpr int kDesignRowPhrase = 32;
constexpr int kTerritoryPhrase = 38;
constexpr int kArrearsWord = 5;
constexpr int kCancelWord = 6;
constexpr int kCarriedMissilesWord = 36;
constexpr int kSiloMissilesWord = 37;

// A text function stops adding lines once fewer than this many bytes are left.
constexpr std::size_t kLineRoom = 64;
constexpr int kRankedLines = 12;
// Units with any of these flags are not counted by FindNthUnitAtHex, so they do not use up an
// index.
constexpr std::uint32_t kUncountedUnitFlags = kUnitMissile | kUnitFacility | kUnitDestroyed | kUnitCovert;

const char* Phrase(int n) {
    const char* text = LocalizedText("localphrases", n);
    // A missing entry becomes an empty text because callers build std::string from the result,
    // which a null pointer does not allow.
    return text ? text : "";
}
const char* Word(const char* list, int n) {
    const char* text = LocalizedText(list, n);
    return text ? text : "";
}

// A phrase stands as a line of its own.
std::string PhraseLine(std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

std::string Money(float value) {
    char money[kMoneyTextSize];
    FormatMoney(money, true, 0, nullptr, false, nullptr, false, false, double(value));
    return money;
}

// Text written into a caller's buffer: everything added is cut to the room left, the buffer always
// ends in a NUL, and the writer stops adding lines once fewer than kLineRoom bytes remain.
class TextOut {
public:
    TextOut(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {
        if (size_) buffer_[0] = '\0';
    }
    void Add(std::string_view text) {
        if (size_ == 0) return;
        // One byte is kept for the NUL, so Add never takes length_ past size_ - 1 and the
        // subtraction does not wrap. With size 10 and 7 bytes used, adding abcd copies only ab.
        const std::size_t n = std::min(text.size(), size_ - 1 - length_);
        std::memcpy(buffer_ + length_, text.data(), n);
        length_ += n;
        buffer_[length_] = '\0';
    }
    // With a size of 100 this turns true at length 37, since 37 + 64 exceeds 100. Callers ask
    // after adding, so the first line is tried even in a smaller buffer.
    bool NearlyFull() const { return length_ + kLineRoom > size_; }
    std::size_t Length() const { return length_; }
    char* End() const { return buffer_ + length_; }
    std::size_t Left() const { return size_ - length_; }
    // For text another writer has put at End(): n must be the length it wrote without the NUL, or
    // the room left would be miscounted.
    void Advance(std::size_t n) { length_ += n; }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
};

const char* TreatyName(int t) {
    const World& world = TheWorld();
    if (!world.treatyTypes || !world.treatyTypes[t].IsDefined()) return nullptr;
    return StrGet(world.treatyTypes[t].name);
}

// The "weaptype" word of a missile design: 0 for either long-range kind, 2 for the third, else 3.
int MissileKindWord(const UnitClass& c) {
    if (c.classFlags2 & (UnitClass::ClassFlag2::missileKind20000 | UnitClass::ClassFlag2::missileKind40000)) return 0;
    return (c.classFlags2 & UnitClass::ClassFlag2::missileKind10000) ? 2 : 3;
}

std::string TerritoryLine(const OfferHalf& half, int k) {
    const std::int32_t n = OfferHexCount(half, k);
    // The scale is widened so that the area is multiplied in 64 bits: scale 10 and 5 hexes give
    // 500. Lists are shown counted from 1.
    const std::int64_t scale = TheWorld().mapHeader.hexScale;
    const std::string list = std::to_string(k + 1);
    const std::string area = std::to_string(scale * scale * n);
    const std::string hexes = std::to_string(n);
    const char* const texts[4] = {list.c_str(), area.c_str(), hexes.c_str(), ""};
    return FormatPhraseWithTexts(Phrase(kTerritoryPhrase), texts);
}

std::string TradeLineRow(const TradeItem& copy, const char* productList, bool withArrearsPhrase) {
    // The wording comes from two sources: the half's own line decides through its contract id
    // whether the cancel word stands in front, while the amounts come from the line as shown,
    // which is the live contract when the world still holds it.
    const TradeItem line = ShownTradeLine(copy);
    std::string text = copy.itemId != 0 ? std::string(Word("localwords", kCancelWord)) : std::string();
    text += ' ';
    text += TradeLineText(line, productList);
    // Arrears appear only when not zero. FormatHalf asks for the phrase form, the list rows for a
    // plain word followed by the amount.
    if (line.arrears != 0.0f) {
        const std::string arrears = TradeLineAmount(line, line.arrears, productList);
        if (withArrearsPhrase) {
            text += FormatPhraseWithText(Phrase(kArrearsPhrase), arrears.c_str());
        } else {
            text += ' ';
            text += Word("localwords", kArrearsWord);
            text += ' ';
            text += arrears;
        }
    }
    return text;
}

}  // namespace

// Returns the bytes written without the NUL, which is what FormatSummary advances by. Room is
// checked after each line, so when it runs short the kinds still to come are left out and the text
// ends early.
std::size_t DiplomacyOffer::FormatHalf(const OfferHalf& half, char* buffer, std::size_t size) {
    TextOut out(buffer, size);
    for (int t = 1; t < kOfferTreatySlots; ++t) {
        const char* name = half.treaties[t] ? TreatyName(t) : nullptr;
        if (!name) continue;
        if (half.treaties[t] & OfferHalf::kCancelTreaty) out.Add(Word("localwords", kCancelWord));
        out.Add(std::string(" ") + name + "\n");
        if (out.NearlyFull()) return out.Length();
    }
    for (std::int32_t i = 0; i < half.tradeItems.Count(); ++i) {
        const TradeItem* copy = OfferTradeLine(half, i);
        if (!copy) continue;
        out.Add(TradeLineRow(*copy, "products", true) + "\n");
        if (out.NearlyFull()) return out.Length();
    }
    for (std::int32_t i = 0; i < half.units.Count(); ++i) {
        Unit* unit = OfferUnit(half, i);
        if (!unit) continue;
        const UnitClass* c = OfferUnitClass(unit->classId);
        if (unit->unitFlags & kUnitMissile) {
            if (!c) continue;
            const int carriedWord = (c->carrierMask & UnitClass::kCarrierFacility) ? kSiloMissilesWord : kCarriedMissilesWord;
            out.Add(std::to_string(OfferQuantity(half, i)) + "x " + StrGet(c->name) + " " +
                    Word("weaptype", MissileKindWord(*c)) + " " + Word("localwords", carriedWord) + "\n");
        } else {
            out.Add(PhraseLine(FormatPhraseWithText(Phrase(kUnitPhrase), unit->FormatName(1, 1))));
        }
        if (out.NearlyFull()) return out.Length();
    }
    for (std::int32_t i = 0; i < half.unitClasses.Count() && half.unitClasses.At(i) != 0; ++i) {
        const UnitClass* c = OfferUnitClass(std::int32_t(half.unitClasses.At(i)));
        if (!c) continue;
        out.Add(PhraseLine(FormatPhraseWithText(Phrase(kDesignPhrase), StrGet(c->name))));
        if (out.NearlyFull()) return out.Length();
    }
    for (int k = 0; k < kOfferHexLists; ++k) {
        if (!(half.hexListMask & (1u << k))) continue;
        out.Add(PhraseLine(TerritoryLine(half, k)));
        if (out.NearlyFull()) return out.Length();
    }
    for (std::int32_t i = 0; i < half.techs.Count() && half.techs.At(i) != 0; ++i) {
        const Tech* tech = OfferTech(std::int32_t(half.techs.At(i)));
        if (!tech || StrEmpty(tech->name)) continue;
        out.Add(PhraseLine(FormatPhraseWithText(Phrase(kTechPhrase), StrGet(tech->name))));
        if (out.NearlyFull()) return out.Length();
    }
    return out.Length();
}

std::size_t DiplomacyOffer::FormatSummary(char* buffer, std::size_t size) {
    World& world = TheWorld();
    TextOut out(buffer, size);
    Region* proposer = world.RegionAtSlot(proposerSlot);
    const char* name = proposer ? proposer->GetDisplayName(0) : "";
    const std::string proposerName = name ? name : "";

    out.Add(PhraseLine(FormatPhraseWithText(Phrase(kOfferedPhrase), proposerName.c_str())));
    // FormatHalf writes straight into the tail of this buffer, starting on the current NUL, so its
    // length has to be added before anything else is appended.
    out.Advance(FormatHalf(offered, out.End(), out.Left()));
    if (out.NearlyFull()) return out.Length();
    out.Add(PhraseLine(FormatPhraseWithText(Phrase(kRequestedPhrase), proposerName.c_str())));
    out.Advance(FormatHalf(requested, out.End(), out.Left()));
    if (out.NearlyFull()) return out.Length();

    offered.RecalcAndFillList(nullptr);
    requested.RecalcAndFillList(nullptr);
    const std::string offeredValue = Money(offered.value);
    const std::string requestedValue = Money(requested.value);
    const char* const values[4] = {offeredValue.c_str(), requestedValue.c_str(), "", ""};
    out.Add(PhraseLine(FormatPhraseWithTexts(Phrase(kValuesPhrase), values)));

    const char* note = StrGet(message);
    const std::size_t noteLength = note ? std::strlen(note) : 0;
    // The message goes in whole or not at all. With size 1000 and 800 bytes used, a note of 150
    // needs 1014 with the reserve, so the summary ends here, without the expiry date as well.
    if (out.Length() + noteLength + kLineRoom > size) return out.Length();
    if (noteLength) {
        out.Add(PhraseLine(Phrase(kMessagePhrase)));
        out.Add(std::string(note) + "\n");
    }
    if (out.NearlyFull()) return out.Length();

    char date[32];
    GameDate(expiryDate).FormatShortInto(date, sizeof date);
    // The expiry day itself still counts as valid.
    const bool valid = expiryDate >= world.simulation.currentDate;
    out.Add(PhraseLine(FormatPhraseWithText(Phrase(valid ? kValidUntilPhrase : kExpiredPhrase), date)));
    if (out.NearlyFull()) return out.Length();
    out.Add("\n");
    return out.Length();
}

void FillOfferRows(const OfferHalf& half, TradeItemListBox& list) {
    World& world = TheWorld();
    // The selection is saved before Clear removes the rows and restored after the last one is
    // added, so the two calls must bracket the whole rebuild.
    list.SaveSelection();
    list.Clear();
    for (int t = 1; t < kOfferTreatySlots; ++t) {
        const char* name = half.treaties[t] ? TreatyName(t) : nullptr;
        if (!name) continue;
        std::string text = (half.treaties[t] & OfferHalf::kCancelTreaty)
                               ? std::string(Word("localwords", kCancelWord)) + " " + name
                               : std::string(name);
        list.AddTextRow(text, std::uint32_t(t), kTreatyRow);
    }
    for (std::int32_t i = 0; i < half.tradeItems.Count(); ++i) {
        const TradeItem* copy = OfferTradeLine(half, i);
        if (!copy) continue;
        const bool product = (copy->itemFlags & TradeItem::productLineFlag) != 0;
        // The row carries the half's own entry even when its text shows the live contract, so it
        // leads back to the line in the offer.
        list.AddTextRow(TradeLineRow(*copy, "prodtabs", false), half.tradeItems.At(i),
                        product ? kProductLineRow : kMoneyLineRow);
    }
    for (std::int32_t i = 0; i < half.units.Count(); ++i) {
        Unit* unit = OfferUnit(half, i);
        if (!unit) continue;
        if (!(unit->unitFlags & kUnitMissile)) {
            list.AddTextRow(unit->FormatName(1, 1), half.units.At(i), kOfferUnitRow);
            continue;
        }
        const UnitClass* c = OfferUnitClass(unit->classId);
        if (!c) continue;
        const std::int32_t strength = TruncateToInt32(unit->strength);
        const std::uint32_t quantity = OfferQuantity(half, i);
        // A quantity of 0 is shown as the whole strength. With strength 20.6 and quantity 5, a
        // missile unit of the local region reads 5/20 and the name, another region's 5x and the
        // name.
        const std::string shown = std::to_string(quantity ? std::int64_t(quantity) : std::int64_t(strength));
        const std::string text = unit->ownerSlot == world.simulation.localSlot
                                     ? shown + "/" + std::to_string(strength) + " " + StrGet(c->name)
                                     : shown + "x " + StrGet(c->name);
        list.AddTextRow(text, half.units.At(i), kOfferMissileRow);
    }
    for (std::int32_t i = 0; i < half.unitClasses.Count() && half.unitClasses.At(i) != 0; ++i) {
        const UnitClass* c = OfferUnitClass(std::int32_t(half.unitClasses.At(i)));
        if (c) list.AddTextRow(FormatPhraseWithText(Phrase(kDesignRowPhrase), StrGet(c->name)), half.unitClasses.At(i),
                               kOfferDesignRow);
    }
    for (int k = 0; k < kOfferHexLists; ++k)
        if (half.hexListMask & (1u << k)) list.AddTextRow(TerritoryLine(half, k), std::uint32_t(k + 1), kOfferTerritoryRow);
    for (std::int32_t i = 0; i < half.techs.Count() && half.techs.At(i) != 0; ++i) {
        const Tech* tech = OfferTech(std::int32_t(half.techs.At(i)));
        if (tech && !StrEmpty(tech->name)) list.AddTextRow(StrGet(tech->name), half.techs.At(i), kOfferTechRow);
    }
    list.RestoreSelection();
}

void FormatRegionRanking(char* buffer, std::size_t size) {
    World& world = TheWorld();
    TextOut out(buffer, size);
    const std::int32_t count = world.simulation.LastRegionSlot();
    const bool limited = (world.gameSetup.ruleFlags & GameSetup::RuleFlag::limitinscenario) != 0;
    for (std::int32_t rank = 1; rank <= std::min(kRankedLines, count); ++rank) {
        // For each rank the slots are searched for the region holding it. A rank whose region is
        // out of play or outside a limiting scenario gets no line, so the numbers can skip; of two
        // regions with one rank the lower slot is shown.
        for (std::int32_t slot = 1; slot <= count; ++slot) {
            Region* region = world.RegionAtSlot(slot);
            if (!region || !region->IsLive() || world.influenceRank[slot] != rank) continue;
            if (limited && !(region->regionFlags & kRegionInScenario)) continue;
            char share[32];
            std::snprintf(share, sizeof share, "%3.1f%%", double(world.influenceShare[slot] * 100.0f));
            const char* name = region->GetDisplayName(0);
            out.Add(std::to_string(rank) + " : " + share + " - " + (name ? name : "") +
                    (slot == world.simulation.localSlot ? " <<<<<" : "") + "\n");
            break;
        }
        if (out.NearlyFull()) break;
    }
    out.Add("\n\n");
}

std::int32_t NextLiveRegion(std::int32_t start, std::int32_t step, std::int32_t skip) {
    const World& world = TheWorld();
    const std::int32_t count = world.simulation.LastRegionSlot();
    if (count < 1) return start;
    std::int32_t slot = start;
    // Every slot is met within regionCount steps of one: past that none qualifies.
    for (std::int32_t tries = 0; tries < count; ++tries) {
        slot += step != 0 ? step : -1;
        // Slots run from 1 to count and wrap both ways: with count 10, slot 11 becomes 1 and slot
        // 0 becomes 10. The added count is needed because the remainder of a negative number is
        // not positive in C++.
        slot = ((slot - 1) % count + count) % count + 1;
        const Region* region = world.RegionAtSlot(slot);
        if (slot != skip && region && region->IsLive()) return slot;
    }
    // No slot tried has qualified; start comes back unjudged, even if its own region is not in
    // play.
    return start;
}

Unit* FindNthUnitAtHex(const Hex* hex, std::int32_t n) {
    World& world = TheWorld();
    if (!hex || !world.hexes || world.mapHeader.width <= 0) return nullptr;
    const std::ptrdiff_t index = hex - world.hexes;
    if (index < 0 || index >= std::ptrdiff_t(world.mapHeader.hexCount)) return nullptr;
    // The hex's place in the array gives its coordinates, row by row: with width 100, index 205 is
    // x 5, y 2.
    const std::int32_t x = std::int32_t(index % world.mapHeader.width);
    const std::int32_t y = std::int32_t(index / world.mapHeader.width);
    // The simulation and the posting threads add and remove units meanwhile.
    std::lock_guard lock(world.Lock(WorldLock::UnitList));
    for (Unit* unit : world.units) {
        if ((unit->unitFlags & kUncountedUnitFlags) || unit->classId == 0 || unit->x != x || unit->y != y) continue;
        // n counts down to 0 over the units that match. The unit it ends on decides alone: if its
        // confirmed order is not incomplete the result is null, and no later unit is tried. A
        // negative n finds nothing.
        if (n-- == 0) return (unit->confirmedOrder.orderState & kOrderStateIncomplete) ? unit : nullptr;
    }
    return nullptr;
}

Hotspot* FindHotspotByPosition(std::int32_t slot, std::uint32_t position) {
    World& world = TheWorld();
    if (slot < 0 || slot >= kRegionSlots) return nullptr;
    // The lock is held for the whole walk, as the list must not change under the loop; the first
    // hotspot at the position is returned.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    for (Hotspot* hotspot : world.hotspotLists[slot])
        if (hotspot->hex.Packed() == position) return hotspot;
    return nullptr;
}

UnitClassIcon UnitClassIconOf(std::uint16_t pictureNumber) {
    // The high byte plus 1, capped at 4, comes first, and the low byte second: 0x0205 gives 3 and
    // 5, 0x0900 gives 4 and 0.
    return {std::min((pictureNumber >> 8) + 1, 4), pictureNumber & 0xFF};
}

}  // namespace vt
