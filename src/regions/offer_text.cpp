/*
 * Turns a diplomacy offer into line-based text and back. Both ways use one fixed layout: a header
 * line, then for each half six lists in the order treaties, trade lines, units, hexes, techs, unit
 * classes, each closed by -1, so a change to the writer needs the same change in the list readers.
 * ParseOfferText demands the whole layout and fills plain lists, which CheckOfferToExecute then
 * refuses at the first fault. ReadText uses the same list readers but is lenient: it keeps what it
 * could read, and StoreHalf drops single items on the way into the record.
 */
#include "regions/offer_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/tech.h"
#include "world/tech_effects.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {

namespace {

// ---- Reading ----

constexpr std::int32_t kListEnd = -1;
constexpr std::uint32_t kListEndUnsigned = 0xFFFFFFFFu;  // "-1" read as an unsigned number

constexpr bool kRawLines = true;  // an offer text runs no directives

// Reads the item lines of one list and its closing line. `readItem` reads the fields of a line and
// returns false for the closing line. False when the text ends before the list is closed.
template <class ReadItem>
bool ReadList(TextReader& reader, ReadItem readItem) {
    while (reader.cursor && *reader.cursor) {
        const bool isItem = readItem();
        // The closing line is passed too, before returning, so the next list's reader starts on
        // its own first line. Fields a reader leaves unread on a line are skipped with it.
        reader.NextLine(kRawLines);
        if (!isItem) return true;
    }
    return false;
}

bool ReadTreaties(TextReader& r, OfferTextHalf& half) {
    return ReadList(r, [&] {
        const std::int32_t index = r.ReadInt(0);
        if (index == kListEnd) return false;
        // The writer prints the entry in decimal, so a cancellation stands in the text as 129 and
        // becomes 0x81 again here.
        const auto entry = static_cast<std::uint8_t>(r.ReadInt(0));
        half.treaties.push_back({index, entry});
        return true;
    });
}

bool ReadTradeLines(TextReader& r, OfferTextHalf& half) {
    return ReadList(r, [&] {
        const std::uint32_t flag = r.ReadUnsigned();
        // The first field doubles as the end mark, so it is tested before the flag bit is taken:
        // -1 has bit 0 set and would otherwise pass for a product line.
        if (flag == kListEndUnsigned) return false;
        OfferTextTradeLine line;
        line.productLine = (flag & 1u) != 0;
        line.contractId = r.ReadUnsigned();
        line.frequency = static_cast<std::uint8_t>(r.ReadInt(0));
        line.count = static_cast<std::int16_t>(r.ReadInt(0));
        line.product = static_cast<std::uint8_t>(r.ReadInt(0));
        line.payment = r.ReadFloat();
        half.tradeLines.push_back(line);
        return true;
    });
}

bool ReadUnits(TextReader& r, OfferTextHalf& half) {
    return ReadList(r, [&] {
        const std::uint32_t id = r.ReadUnsigned();
        if (id == kListEndUnsigned) return false;
        const std::int32_t quantity = r.ReadInt(0);
        half.units.push_back({id, quantity});
        return true;
    });
}

bool ReadHexes(TextReader& r, OfferTextHalf& half) {
    return ReadList(r, [&] {
        const std::int32_t list = r.ReadInt(0);
        if (list == kListEnd) return false;
        const std::int32_t x = r.ReadInt(0);
        const std::int32_t y = r.ReadInt(0);
        // Masking x keeps a negative column from spilling into the row: x = -1, y = 3 packs to
        // 0x3FFFF, where the unmasked value would turn the upper half to all ones. WriteHalf takes
        // the two halves apart again.
        half.hexes.push_back({list, (std::uint32_t(y) << 16) | (std::uint32_t(x) & 0xFFFFu)});
        return true;
    });
}

bool ReadIndices(TextReader& r, std::vector<std::int32_t>& indices) {
    return ReadList(r, [&] {
        const std::int32_t index = r.ReadInt(0);
        if (index == kListEnd) return false;
        indices.push_back(index);
        return true;
    });
}

bool ReadHalfLists(TextReader& r, OfferTextHalf& half) {
    // The chain stops at the first list that is not closed, leaving later ones empty. The order of
    // the calls is the order WriteHalf writes; the lists carry no names, so swapping two calls
    // would read one kind of item as another.
    return ReadTreaties(r, half) && ReadTradeLines(r, half) && ReadUnits(r, half) && ReadHexes(r, half) &&
           ReadIndices(r, half.techs) && ReadIndices(r, half.unitClasses);
}

// The line after "DIPOFFER".
void ReadHeader(TextReader& r, OfferText& offer) {
    offer.receiverSlot = r.ReadInt(0);
    offer.proposerSlot = r.ReadInt(0);
    offer.incoming = r.ReadBool();
    offer.state = r.ReadByte();
    offer.sentDate = r.ReadUnsigned();
    offer.sentMinute = r.ReadUnsigned();
    offer.expiryDate = r.ReadUnsigned();
    offer.reserved = r.ReadUnsigned();
    offer.atWarWhenSent = r.ReadBool();
}

// Moves past the line that begins with `keyword`, searched from the current line on.
bool PassKeywordLine(TextReader& r, const char* keyword, bool fromCursor) {
    if (!r.FindKey(keyword, fromCursor, true, kRawLines)) return false;
    r.NextLine(kRawLines);
    return true;
}

// ---- Checking ----

constexpr int kHexLists = 4;
constexpr std::uint8_t kTreatyEntry = 1;
constexpr std::uint8_t kTreatyCancellation = 0x81;
constexpr std::uint8_t kLastFrequency = 4;  // yearly

template <class... Values>
OfferFault Fault(const char* format, Values... values) {
    OfferFault fault;
    // Longer reasons are cut to 95 characters. The text is also the verdict: an OfferFault counts
    // as a fault only when its reason is not empty, so a format must always print something.
    std::snprintf(fault.reason, sizeof fault.reason, format, values...);
    return fault;
}

bool InTable(std::int32_t index, std::int32_t loaded, std::int32_t table) {
    // Index 0 is refused because it stands for the end of a list. The upper bound is the smaller
    // of the two sizes: with 50 rows loaded in a table of 100, indices 1 to 49 pass, and with 0
    // loaded none does.
    return index > 0 && index < std::min(loaded, table);
}

bool IsOnMap(const World& world, std::uint32_t packed) {
    const std::int32_t y = static_cast<std::int16_t>(packed >> 16);
    return world.hexes && world.mapHeader.width > 0 && y >= 0 && y < world.mapHeader.height;
}

// ---- What a text may hold: the one judgement of the checker and the lenient reader ----

OfferFault TreatyFault(const World& world, const OfferTextTreaty& t) {
    if (t.index < 1 || t.index >= kTreatyTypeCount) return Fault("treaty type %d outside 1..127", t.index);
    if (!world.treatyTypes || !world.treatyTypes[t.index].IsDefined()) return Fault("treaty type %d not defined", t.index);
    if (t.entry != kTreatyEntry && t.entry != kTreatyCancellation)
        return Fault("treaty type %d with entry %u", t.index, unsigned(t.entry));
    return {};
}

OfferFault TradeLineFault(const OfferTextTradeLine& line) {
    // Comparing NaN with 0 is false, so the sign test alone would let a NaN amount pass; isfinite
    // catches it and infinity.
    if (!std::isfinite(line.payment) || line.payment < 0.0f) return Fault("trade line amount %g", double(line.payment));
    if (line.count < 0) return Fault("trade line of %d payments", int(line.count));
    if (line.frequency > kLastFrequency) return Fault("trade line frequency %u", unsigned(line.frequency));
    if (line.productLine && line.product >= kProductsUsed) return Fault("trade line of product %u", unsigned(line.product));
    return {};
}

OfferFault UnitFault(const OfferTextUnit& item) {
    if (item.quantity < 0) return Fault("unit 0x%X in quantity %d", item.unitId, item.quantity);
    return {};
}

OfferFault HexFault(const World& world, const OfferTextHex& item) {
    if (item.list < 0 || item.list >= kHexLists) return Fault("hex list %d", item.list);
    if (item.packed != 0 && !IsOnMap(world, item.packed)) return Fault("hex 0x%X off the map", item.packed);
    return {};
}

// 0 ends the list and passes.
OfferFault TechFault(const World& world, std::int32_t index) {
    // When the table is not loaded the count is given as 0, which makes InTable refuse every
    // index; only the end mark 0 still passes.
    if (index != 0 && !InTable(index, world.techs ? world.simulation.techCount : 0, kTechCount))
        return Fault("tech %d outside the table", index);
    return {};
}

OfferFault DesignFault(const World& world, std::int32_t index) {
    if (index != 0 && !InTable(index, world.unitClasses ? world.simulation.unitClassCount : 0, kUnitClassCount))
        return Fault("design %d outside the table", index);
    return {};
}

template <class Item, class Judge>
OfferFault FirstFault(const std::vector<Item>& items, Judge judge) {
    for (const Item& item : items)
        if (OfferFault f = judge(item)) return f;
    return {};
}

// Whether every item can be read safely. Whether the giver can deliver it is the dry run's
// question, answered with its codes and news.
OfferFault CheckHalf(const World& world, const OfferTextHalf& half) {
    if (OfferFault f = FirstFault(half.treaties, [&](const auto& t) { return TreatyFault(world, t); })) return f;
    if (OfferFault f = FirstFault(half.tradeLines, TradeLineFault)) return f;
    if (OfferFault f = FirstFault(half.units, UnitFault)) return f;
    if (OfferFault f = FirstFault(half.hexes, [&](const auto& h) { return HexFault(world, h); })) return f;
    if (OfferFault f = FirstFault(half.techs, [&](std::int32_t t) { return TechFault(world, t); })) return f;
    return FirstFault(half.unitClasses, [&](std::int32_t c) { return DesignFault(world, c); });
}

}  // namespace

bool ParseOfferText(std::string_view text, OfferText& offer) {
    TextReader r;
    r.OpenString(text);
    if (!PassKeywordLine(r, "DIPOFFER", false)) return false;
    ReadHeader(r, offer);
    // Both item keywords are searched from the cursor on, so the requested half is found only
    // behind the offered lists. The lists are appended to, so the offer passed in should be empty;
    // after a false result it may be partly filled.
    return PassKeywordLine(r, "ITEMSOFFER", true) && ReadHalfLists(r, offer.offered) &&
           PassKeywordLine(r, "ITEMSREQUEST", true) && ReadHalfLists(r, offer.requested);
}

OfferFault CheckOfferToExecute(std::string_view text, std::uint8_t acceptorSlot, std::uint32_t proposerSlot) {
    World& world = TheWorld();
    // The slot arrives as an unsigned 32-bit number, so it is bounded before the cast to int;
    // 0xFFFFFFFF becomes a null proposer instead of a lookup at slot -1.
    const Region* proposer =
        proposerSlot < std::uint32_t(kRegionSlots) ? world.RegionAtSlot(int(proposerSlot)) : nullptr;
    if (!proposer || !proposer->IsLive()) return Fault("from slot %u, no region in play", proposerSlot);
    if (proposerSlot == acceptorSlot) return Fault("from slot %u, the accepting region itself", proposerSlot);

    OfferText offer;
    if (!ParseOfferText(text, offer)) return Fault("text of %zu bytes is no whole offer", text.size());
    if (OfferFault f = CheckHalf(world, offer.offered)) return f;
    return CheckHalf(world, offer.requested);
}

// ---- The offer record's text form ----

namespace {

constexpr std::int32_t kTextStep = 4096;

// Appends one formatted line, growing the text first by whole steps to hold it: a line has no
// bound of its own (a payment from a peer's text may print with 39 digits).
template <class... Values>
void AppendLine(DiplomacyOffer& offer, const char* format, Values... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length < 0) return;
    const std::int32_t needed = offer.textLength + length + 2;  // the line end and the NUL
    if (needed > offer.textCapacity) {
        const std::int32_t missing = needed - offer.textCapacity;
        // Growth is rounded up to whole steps. With capacity 4096, 4090 bytes used and a line of
        // 20, 4112 are needed; 16 are missing and the text grows by 4096 to 8192.
        offer.GrowText((missing + kTextStep - 1) / kTextStep * kTextStep);
    }
    // The address is taken only now because GrowText replaces the buffer. The write starts on the
    // old NUL, and textLength counts the line end but not the new NUL, so the next line joins on.
    char* at = offer.text.get() + offer.textLength;
    std::snprintf(at, std::size_t(length) + 1, format, values...);
    at[length] = '\n';
    at[length + 1] = '\0';
    offer.textLength += length + 1;
}

void AppendLine(DiplomacyOffer& offer, const char* line) { AppendLine(offer, "%s", line); }

constexpr const char* kListEndLine = "-1";

TradeItem* TradeLineAt(const OfferHalf& half, std::int32_t i) {
    return static_cast<TradeItem*>(RecordAddress(half.tradeItems.At(i)));
}

// Stores what the reader took from the lists of one half, dropping the lines the record cannot
// hold or the game must not act on, each with the judgement the executor's check makes.
void StoreHalf(const World& world, const OfferTextHalf& read, OfferHalf& half) {
    for (const OfferTextTreaty& t : read.treaties)
        if (t.index >= 1 && t.index < kOfferTreatySlots) half.treaties[t.index] = t.entry;
    for (const OfferTextTradeLine& line : read.tradeLines) {
        if (TradeLineFault(line)) continue;
        TradeItem* item = NewRecord<TradeItem>();
        item->itemFlags = line.productLine ? TradeItem::productLineFlag : 0;
        item->itemId = line.contractId;
        item->frequency = line.frequency;
        item->count = line.count;
        item->product = line.product;
        item->payment = line.payment;
        half.tradeItems.Push(RecordOffset(item));
    }
    for (const OfferTextUnit& u : read.units) {
        if (UnitFault(u)) continue;
        Unit* unit = TheWorld().FindUnitById(u.unitId);
        if (!unit) continue;
        half.units.Push(UnitHandle::Of(unit).value());
        // units and quantities are parallel arrays read with one index, so both get an entry or
        // neither does; every skip therefore stands above the first push.
        half.quantities.Push(std::uint32_t(u.quantity));
    }
    for (const OfferTextHex& h : read.hexes) {
        if (h.list < 0 || h.list >= kOfferHexLists) continue;
        half.hexLists[h.list].Push(h.packed);
        // The mask bit is what WriteHalf and the offer texts look at; list 2 sets bit value 4.
        // Without it the pushed hexes would be passed over.
        half.hexListMask |= 1u << h.list;
    }
    for (const std::int32_t t : read.techs)
        if (!TechFault(world, t)) half.techs.Push(std::uint32_t(t));
    for (const std::int32_t c : read.unitClasses)
        if (!DesignFault(world, c)) half.unitClasses.Push(std::uint32_t(c));
}

}  // namespace

void DiplomacyOffer::GrowText(std::int32_t n) {
    if (n <= 0) return;
    StrRef grown = StrAlloc(std::size_t(textCapacity) + std::size_t(n));
    // The extra byte is the closing NUL, so the old text stays whole in the new buffer. With
    // textLength 0 nothing is copied, which is why WriteText can zero it after freeing the old
    // text.
    if (text && textLength > 0) std::memcpy(grown.get(), text.get(), std::size_t(textLength) + 1);
    StrFree(text);
    text = grown;
    textCapacity += n;
}

const char* DiplomacyOffer::WriteText() {
    StrFree(text);
    textCapacity = 0;
    textLength = 0;
    GrowText(kTextStep);
    AppendLine(*this, "DIPOFFER");
    AppendLine(*this, "%d, %d, %d, %d, %u, %u, %u, %u, %d", int(receiverSlot), int(proposerSlot),
               int(offerFlags & incomingFlag), int(state), sentDate, sentMinute, expiryDate, reserved,
               (offerFlags & atWarFlag) ? 1 : 0);
    AppendLine(*this, "ITEMSOFFER");
    WriteHalf(offered);
    AppendLine(*this, "ITEMSREQUEST");
    WriteHalf(requested);
    // The message cannot carry a quote or a line break: it is cut at the first.
    const char* said = StrGet(message);
    AppendLine(*this, "\"%.*s\"", int(std::strcspn(said, "\"\r\n")), said);
    return text.get();
}

void DiplomacyOffer::WriteHalf(const OfferHalf& half) {
    const World& world = TheWorld();
    for (std::int32_t i = 1; i < kOfferTreatySlots; ++i)
        if (half.treaties[i] && world.treatyTypes && world.treatyTypes[i].IsDefined())
            AppendLine(*this, "%d, %d", int(i), int(half.treaties[i]));
    AppendLine(*this, kListEndLine);
    for (std::int32_t i = 0; i < half.tradeItems.Count(); ++i) {
        const TradeItem* line = TradeLineAt(half, i);
        if (!line) break;
        // The payment is rounded to a whole number: 1234.6 is written as 1235 and 0.4 as 0.
        AppendLine(*this, "%d, %u, %d, %d, %d, %.0f", int(line->itemFlags & TradeItem::productLineFlag), line->itemId,
                   int(line->frequency), int(line->count), int(line->product), double(line->payment));
    }
    AppendLine(*this, kListEndLine);
    for (std::int32_t i = 0; i < half.units.Count(); ++i) {
        const Unit* unit = UnitHandle::FromValue(half.units.At(i)).get();
        if (!unit) continue;
        const std::uint32_t quantity = i < half.quantities.Count() ? half.quantities.At(i) : 0;
        // A quantity of 0 or a missing one is replaced by the unit's present strength with the
        // fraction cut off: strength 12.7 is written as 12.
        const std::int32_t written = quantity ? std::int32_t(quantity) : TruncateToInt32(double(unit->strength));
        AppendLine(*this, "%u, %d", unit->unitId, written);
    }
    AppendLine(*this, kListEndLine);
    for (std::int32_t k = 0; k < kOfferHexLists; ++k) {
        // Each line names its list, so one closing line serves all the hex lists. A packed
        // 0x00030005 in list 1 is written as 1, 5, 3.
        if (!(half.hexListMask & (1u << k))) continue;
        const OfferArray& list = half.hexLists[k];
        for (std::int32_t i = 0; i < list.Count() && list.At(i) != 0; ++i)
            AppendLine(*this, "%x, %d, %d", unsigned(k), int(std::int16_t(list.At(i) & 0xFFFFu)),
                       int(std::int16_t(list.At(i) >> 16)));
    }
    AppendLine(*this, kListEndLine);
    for (std::int32_t i = 0; i < half.techs.Count() && half.techs.At(i) != 0; ++i)
        AppendLine(*this, "%d", std::int32_t(half.techs.At(i)));
    AppendLine(*this, kListEndLine);
    for (std::int32_t i = 0; i < half.unitClasses.Count() && half.unitClasses.At(i) != 0; ++i) {
        // The low 24 bits, sign-extended.
        const auto index = std::int32_t(half.unitClasses.At(i) << 8) >> 8;
        AppendLine(*this, "%d", index);
    }
    AppendLine(*this, kListEndLine);
}

void DiplomacyOffer::ReadText(const char* source, std::uint32_t swap) {
    if (!source) return;
    TextReader r;
    r.OpenString(source);
    if (!PassKeywordLine(r, "DIPOFFER", false)) return;
    OfferText header;
    ReadHeader(r, header);
    // With swap set the reader takes the other side's view: receiver 3 and proposer 7 become
    // receiver 7 and proposer 3, the two halves change places below, and the offer is marked
    // incoming whatever the text says.
    receiverSlot = static_cast<std::uint8_t>(swap ? header.proposerSlot : header.receiverSlot);
    proposerSlot = static_cast<std::uint8_t>(swap ? header.receiverSlot : header.proposerSlot);
    state = static_cast<std::uint8_t>(header.state);
    sentDate = header.sentDate;
    sentMinute = header.sentMinute;
    expiryDate = header.expiryDate;
    reserved = header.reserved;
    offerFlags &= ~(incomingFlag | atWarFlag);
    if (swap || header.incoming) offerFlags |= incomingFlag;
    if (header.atWarWhenSent) offerFlags |= atWarFlag;

    // A keyword not found ends the reading, with the header and any half already stored kept and
    // the message unchanged.
    if (!PassKeywordLine(r, "ITEMSOFFER", true)) return;
    ReadHalf(r, swap ? requested : offered);
    if (!PassKeywordLine(r, "ITEMSREQUEST", true)) return;
    ReadHalf(r, swap ? offered : requested);
    // The message: the first field of the next line, a quoted text up to its closing quote.
    const std::optional<std::string> said = r.cursor && *r.cursor ? r.ReadString("", false) : std::string();
    StrSet(message, said ? said->c_str() : "");
}

void DiplomacyOffer::ReadHalf(TextReader& reader, OfferHalf& half) {
    OfferTextHalf read;
    // The result is not looked at: when the lists break off early, the items read before that are
    // still stored. Nothing already in the half is cleared, so they are added to it.
    ReadHalfLists(reader, read);
    StoreHalf(TheWorld(), read, half);
}

}  // namespace vt
