#include "regions/offer_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "units/unit.h"
#include "units/unit_class.h"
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
        reader.NextLine(kRawLines);
        if (!isItem) return true;
    }
    return false;
}

bool ReadTreaties(TextReader& r, OfferTextHalf& half) {
    return ReadList(r, [&] {
        const std::int32_t index = r.ReadInt(0);
        if (index == kListEnd) return false;
        const auto entry = static_cast<std::uint8_t>(r.ReadInt(0));
        half.treaties.push_back({index, entry});
        return true;
    });
}

bool ReadTradeLines(TextReader& r, OfferTextHalf& half) {
    return ReadList(r, [&] {
        const std::uint32_t flag = r.ReadUnsigned();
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

bool ReadHalf(TextReader& r, OfferTextHalf& half) {
    return ReadTreaties(r, half) && ReadTradeLines(r, half) && ReadUnits(r, half) && ReadHexes(r, half) &&
           ReadIndices(r, half.techs) && ReadIndices(r, half.unitClasses);
}

// Moves past the line that begins with `keyword`, searched from the current line on.
bool PassKeywordLine(TextReader& r, const char* keyword, bool fromCursor) {
    if (!r.FindKey(keyword, fromCursor, true, kRawLines)) return false;
    r.NextLine(kRawLines);
    return true;
}

// ---- Checking ----

constexpr std::uint8_t kWorldOrganisationSlot = 0;  // gives what it does not hold itself
constexpr int kHexLists = 4;
constexpr std::uint8_t kTreatyEntry = 1;
constexpr std::uint8_t kTreatyCancellation = 0x81;
constexpr std::uint8_t kLastFrequency = 4;  // yearly

template <class... Values>
OfferFault Fault(const char* format, Values... values) {
    OfferFault fault;
    std::snprintf(fault.reason, sizeof fault.reason, format, values...);
    return fault;
}

bool IsInPlay(const Region* region) {
    return region && region->regionType != kRegionEmpty && region->regionType != kRegionDefunct;
}

const Tech* DefinedTech(const World& world, std::int32_t index) {
    const std::int32_t count = world.techs ? std::min(world.simulation.techCount, kTechCount) : 0;
    if (index <= 0 || index >= count || !world.techs[index].defined) return nullptr;
    return &world.techs[index];
}

// A design in use: a row with a name and a base quantity.
const UnitClass* DesignInUse(const World& world, std::int32_t index) {
    const std::int32_t count = world.unitClasses ? std::min(world.simulation.unitClassCount, kUnitClassCount) : 0;
    if (index <= 0 || index >= count) return nullptr;
    const UnitClass& design = world.unitClasses[index];
    return StrEmpty(design.name) || design.baseQuantity == 0 ? nullptr : &design;
}

bool KnowsDesign(const UnitClass& design, std::uint8_t slot) {
    return design.knownBy.Has(slot);
}

const Hex* MapHex(const World& world, std::uint32_t packed) {
    const std::int32_t width = world.mapHeader.width;
    const std::int32_t y = static_cast<std::int16_t>(packed >> 16);
    if (!world.hexes || width <= 0 || y < 0 || y >= world.mapHeader.height) return nullptr;
    const std::int32_t x = WrapHexColumn(static_cast<std::int16_t>(packed & 0xFFFFu), width);
    return &world.hexes[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

OfferFault CheckTreaties(const World& world, const OfferTextHalf& half) {
    for (const OfferTextTreaty& t : half.treaties) {
        if (t.index < 1 || t.index >= kTreatyTypeCount) return Fault("treaty type %d outside 1..127", t.index);
        if (!world.treatyTypes || !world.treatyTypes[t.index].IsDefined())
            return Fault("treaty type %d not defined", t.index);
        if (t.entry != kTreatyEntry && t.entry != kTreatyCancellation)
            return Fault("treaty type %d with entry %u", t.index, unsigned(t.entry));
    }
    return {};
}

// A line that names a contract offers its end, so the contract must be in force and the giver's.
OfferFault CheckTradeLines(World& world, const OfferTextHalf& half, std::uint8_t giver) {
    for (const OfferTextTradeLine& line : half.tradeLines) {
        if (!std::isfinite(line.payment) || line.payment < 0.0f)
            return Fault("trade line amount %g", double(line.payment));
        if (line.count < 0) return Fault("trade line of %d payments", int(line.count));
        if (line.frequency > kLastFrequency) return Fault("trade line frequency %u", unsigned(line.frequency));
        if (line.productLine && line.product >= kProductsUsed)
            return Fault("trade line of product %u", unsigned(line.product));
        if (line.contractId == 0) continue;
        const TradeItem* contract = world.FindTradeItemById(line.contractId);
        if (!contract || contract->kind == TradeItem::kDead)
            return Fault("contract 0x%X not in force", line.contractId);
        if (contract->payerSlot != giver && contract->payeeSlot != giver)
            return Fault("contract 0x%X not slot %u's", line.contractId, unsigned(giver));
    }
    return {};
}

OfferFault CheckUnits(World& world, const OfferTextHalf& half, std::uint8_t giver) {
    for (const OfferTextUnit& item : half.units) {
        const Unit* unit = world.FindUnitById(item.unitId);
        if (!unit) return Fault("unit 0x%X not found", item.unitId);
        if (unit->ownerSlot != giver) return Fault("unit 0x%X not slot %u's", item.unitId, unsigned(giver));
        if (item.quantity < 0) return Fault("unit 0x%X in quantity %d", item.unitId, item.quantity);
    }
    return {};
}

// A hex the receiver holds already is taken again; one of a third region is not the giver's.
OfferFault CheckHexes(const World& world, const OfferTextHalf& half, std::uint8_t giver, std::uint8_t receiver) {
    bool ended[kHexLists] = {};
    for (const OfferTextHex& item : half.hexes) {
        if (item.list < 0 || item.list >= kHexLists) return Fault("hex list %d", item.list);
        if (ended[item.list]) continue;
        if (item.packed == 0) {
            ended[item.list] = true;
            continue;
        }
        const Hex* hex = MapHex(world, item.packed);
        if (!hex) return Fault("hex 0x%X off the map", item.packed);
        if (hex->ownerSlot != giver && hex->ownerSlot != receiver)
            return Fault("hex 0x%X of slot %u", item.packed, unsigned(hex->ownerSlot));
    }
    return {};
}

OfferFault CheckTechs(const World& world, const OfferTextHalf& half, std::uint8_t giver) {
    for (const std::int32_t index : half.techs) {
        if (index == 0) break;
        const Tech* tech = DefinedTech(world, index);
        if (!tech) return Fault("tech %d not defined", index);
        if (giver != kWorldOrganisationSlot && !TechKnownBySlot(*tech, giver))
            return Fault("tech %d unknown to slot %u", index, unsigned(giver));
    }
    return {};
}

OfferFault CheckDesigns(const World& world, const OfferTextHalf& half, std::uint8_t giver) {
    for (const std::int32_t index : half.unitClasses) {
        if (index == 0) break;
        const UnitClass* design = DesignInUse(world, index);
        if (!design) return Fault("design %d not in use", index);
        if (giver == kWorldOrganisationSlot) continue;
        if (!KnowsDesign(*design, giver)) return Fault("design %d unknown to slot %u", index, unsigned(giver));
        for (const std::uint16_t prerequisite : design->prerequisites) {
            const Tech* tech = DefinedTech(world, prerequisite);
            if (tech && !TechKnownBySlot(*tech, giver))
                return Fault("design %d needs tech %u unknown to slot %u", index, unsigned(prerequisite),
                             unsigned(giver));
        }
    }
    return {};
}

OfferFault CheckHalf(World& world, const OfferTextHalf& half, std::uint8_t giver, std::uint8_t receiver) {
    if (OfferFault f = CheckTreaties(world, half)) return f;
    if (OfferFault f = CheckTradeLines(world, half, giver)) return f;
    if (OfferFault f = CheckUnits(world, half, giver)) return f;
    if (OfferFault f = CheckHexes(world, half, giver, receiver)) return f;
    if (OfferFault f = CheckTechs(world, half, giver)) return f;
    return CheckDesigns(world, half, giver);
}

}  // namespace

bool ParseOfferText(std::string_view text, OfferText& offer) {
    TextReader r;
    r.OpenString(text);
    if (!PassKeywordLine(r, "DIPOFFER", false)) return false;
    offer.receiverSlot = r.ReadInt(0);
    offer.proposerSlot = r.ReadInt(0);
    offer.incoming = r.ReadBool();
    offer.state = r.ReadByte();
    offer.sentDate = r.ReadUnsigned();
    offer.sentMinute = r.ReadUnsigned();
    offer.expiryDate = r.ReadUnsigned();
    offer.reserved = r.ReadUnsigned();
    offer.atWarWhenSent = r.ReadBool();
    return PassKeywordLine(r, "ITEMSOFFER", true) && ReadHalf(r, offer.offered) &&
           PassKeywordLine(r, "ITEMSREQUEST", true) && ReadHalf(r, offer.requested);
}

OfferFault CheckOfferToExecute(std::string_view text, std::uint8_t acceptorSlot, std::uint32_t proposerSlot) {
    World& world = TheWorld();
    const Region* proposer =
        proposerSlot < std::uint32_t(kRegionSlots) ? world.RegionAtSlot(int(proposerSlot)) : nullptr;
    if (!IsInPlay(proposer)) return Fault("from slot %u, no region in play", proposerSlot);
    const auto proposerSlotByte = static_cast<std::uint8_t>(proposerSlot);
    if (proposerSlotByte == acceptorSlot) return Fault("from slot %u, the accepting region itself", proposerSlot);

    OfferText offer;
    if (!ParseOfferText(text, offer)) return Fault("text of %zu bytes is no whole offer", text.size());
    if (OfferFault f = CheckHalf(world, offer.offered, proposerSlotByte, acceptorSlot)) return f;
    return CheckHalf(world, offer.requested, acceptorSlot, proposerSlotByte);
}

}  // namespace vt
