// The DIPOFFER text of a diplomacy offer read into plain lists: what the offer reader takes from
// each line, before any of it becomes a trade line, a unit or a hex of an offer record. An accepted
// offer travels as this text inside its command so that every machine carries out the same offer;
// before it is carried out, every machine checks the text alike (CheckOfferToExecute).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vt {

struct OfferTextTreaty {
    std::int32_t index;   // treaty type
    std::uint8_t entry;   // 1 the treaty, 0x81 its cancellation
};

struct OfferTextTradeLine {
    bool productLine;         // else a money line
    std::uint32_t contractId; // 0: a new line; else the live contract whose end is offered
    std::uint8_t frequency;
    std::int16_t count;       // payments; 0 = open-ended
    std::uint8_t product;
    float payment;            // handed over at once, then per payment
};

struct OfferTextUnit {
    std::uint32_t unitId;
    std::int32_t quantity;    // 0 = the whole unit
};

struct OfferTextHex {
    std::int32_t list;        // hex list 0..3
    std::uint32_t packed;     // y << 16 | (x & 0xFFFF); 0 ends its list
};

// One side's gifts, in the order of the text. Techs and unit classes end at an entry 0, as they
// are handed over.
struct OfferTextHalf {
    std::vector<OfferTextTreaty> treaties;
    std::vector<OfferTextTradeLine> tradeLines;
    std::vector<OfferTextUnit> units;
    std::vector<OfferTextHex> hexes;
    std::vector<std::int32_t> techs;
    std::vector<std::int32_t> unitClasses;
};

struct OfferText {
    std::int32_t receiverSlot = 0;
    std::int32_t proposerSlot = 0;
    bool incoming = false;        // written as a reply
    std::int8_t state = 0;
    std::uint32_t sentDate = 0;
    std::uint32_t sentMinute = 0;
    std::uint32_t expiryDate = 0;
    std::uint32_t reserved = 0;
    bool atWarWhenSent = false;
    OfferTextHalf offered;        // given by the proposer
    OfferTextHalf requested;      // given by the receiver
};

// Reads a whole offer as the writer lays it out: the "DIPOFFER" line and its header line, then
// "ITEMSOFFER" and "ITEMSREQUEST", each followed by its six lists, every list closed by a line that
// reads as -1. False for a text that lacks any of these (the message line after the lists is not
// needed). Lines beginning with '#' are items like any other, never directives.
bool ParseOfferText(std::string_view text, OfferText& offer);

// Why an accepted offer cannot be carried out, as every machine judges it from the shared world;
// empty when nothing stands in the way.
struct OfferFault {
    char reason[96] = {};
    explicit operator bool() const { return reason[0] != 0; }
};

// Checks the offer that the region of `acceptorSlot` accepted from the region of `proposerSlot`:
// the proposer is another region in play; the text reads as a whole offer; every item exists and
// is its giver's to give (the proposer gives the offered half, the acceptor the requested one);
// amounts are finite and not negative. A hex may already be the receiver's (it is taken again);
// the world organisation (slot 0) may give techs and designs it does not know itself.
OfferFault CheckOfferToExecute(std::string_view text, std::uint8_t acceptorSlot, std::uint32_t proposerSlot);

}  // namespace vt
