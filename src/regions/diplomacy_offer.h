// A diplomacy offer: what a proposer gives a receiver (the offered half) and what it asks in
// return (the requested half). Offers live in memory only (they travel as text), but they keep the
// 608- and 284-byte layouts of their halves so that every reference in them stays 32 bits wide.
// Offers own their trade lines, texts and array storage and release them in their destructors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/record_heap.h"

namespace vt {

class TextReader;
class TradeItemListBox;

// A growable array of 32-bit words whose storage lives in the record heap: {element size,
// capacity, data, count}, 16 bytes as an offer half lays it out. Grows to twice its count, at
// least 64 entries, and never shrinks.
class OfferArray {
public:
    OfferArray() = default;
    ~OfferArray() { Release(); }
    OfferArray(const OfferArray&) = delete;
    OfferArray& operator=(const OfferArray&) = delete;

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    bool IsEmpty() const { return count_ == 0; }
    // Element i (0-based); the caller keeps i below Count().
    std::uint32_t At(std::int32_t i) const { return data_.get()[i]; }
    void Set(std::int32_t i, std::uint32_t value) { data_.get()[i] = value; }

    std::uint32_t Push(std::uint32_t value);
    // 1-based position of the first element equal to value; 0 when absent.
    std::int32_t Find(std::uint32_t value) const;
    bool Contains(std::uint32_t value) const { return Find(value) != 0; }
    void Remove(std::uint32_t value);
    void RemoveAt(std::int32_t index);
    // Count 0; the storage is kept for reuse.
    void Clear() { count_ = 0; }
    // Count 0 and the storage released.
    void Release();

private:
    void Grow();

    std::uint32_t elementSize_ = 4;
    std::int32_t capacity_ = 0;
    Ref<std::uint32_t> data_;
    std::int32_t count_ = 0;
};

static_assert(sizeof(OfferArray) == 16);

inline constexpr int kOfferTreatySlots = 128;  // one byte per treaty type index
inline constexpr int kOfferHexLists = 4;

struct OfferHalf {
    std::uint8_t treaties[kOfferTreatySlots] = {};  // 0 absent, 1 part of the half, 0x81 cancelled
    std::uint32_t hexListMask = 0;                  // bit k: hex list k is part of the half
    OfferArray hexLists[kOfferHexLists];            // packed hexes; an entry 0 ends a list
    OfferArray tradeItems;                          // Ref<TradeItem> offsets, owned by the half
    OfferArray units;                               // unit handles, not owned
    OfferArray quantities;                          // per unit, same position; 0 = whole strength
    OfferArray techs;                               // Tech indices
    OfferArray unitClasses;                         // UnitClass indices
    float value = 0.0f;                             // as last computed by the valuation
    std::uint32_t halfFlags = 0;

    static constexpr std::uint8_t kCancelTreaty = 0x80;
    static constexpr std::uint32_t clearedFlag = 0x1;  // cleared by Clear
    static constexpr std::uint32_t emptyFlag = 0x2;

    OfferHalf() = default;
    ~OfferHalf() { DeleteTradeItems(); }
    OfferHalf(const OfferHalf&) = delete;
    OfferHalf& operator=(const OfferHalf&) = delete;

    // Empties the half: treaties, hex lists, trade lines (deleted), units, techs and designs;
    // array storage is kept. The half is then marked empty.
    void Clear();
    // Recomputes the value the offer screen shows for the half and its empty mark; with a list
    // box, also lists the half's items, one row each (regions/offer_valuation.cpp).
    void RecalcAndFillList(TradeItemListBox* list);

    // Item kinds of AddItem.
    static constexpr std::int32_t kItemTreaty = 1;     // value: type, or 1000 + type to cancel it
    static constexpr std::int32_t kItemTradeLine = 3;  // from the pop-up's template; value: product, 11+ money
    static constexpr std::int32_t kItemTech = 4;
    static constexpr std::int32_t kItemUnitClass = 5;
    static constexpr std::int32_t kItemUnit = 6;       // value: the unit's handle
    static constexpr std::int32_t kItemHexList = 8;    // value: list 1..4
    // Row kinds of RemoveItem (the kinds of the half's list rows).
    static constexpr std::int32_t kRowTreaty = 0;
    static constexpr std::int32_t kRowMoneyLine = 1;   // value: the line's record offset
    static constexpr std::int32_t kRowUnit = 2;        // value: the unit's handle
    static constexpr std::int32_t kRowHexList = 3;
    static constexpr std::int32_t kRowTech = 4;
    static constexpr std::int32_t kRowUnitClass = 5;
    static constexpr std::int32_t kRowProductLine = 6;
    static constexpr std::int32_t kRowMissileUnit = 7;

    // Adds one item. With `otherGives` the region of `otherSlot` gives the half to the local
    // region, else the local region gives it to `otherSlot`; a tech or design brings along the
    // prerequisite techs the receiver lacks. `unitQuantity` is what the pop-up holds for a unit
    // (0: the whole unit). A treaty outside 1..127 or a hex list outside 1..4 adds nothing.
    void AddItem(std::int32_t kind, std::uint32_t value, std::uint8_t otherSlot, bool otherGives, bool recalc,
                 std::uint32_t unitQuantity = 0);
    // Removes the item of a list row; a tech takes the techs and designs that need it along.
    void RemoveItem(std::int32_t rowKind, std::uint32_t value, bool recalc);

private:
    void DeleteTradeItems();
};

// Whether the treaty type at `index`, or one of its ancestors, is non-zero in `treaties` (128
// bytes). A parent outside the table ends the chain, and so does a chain longer than the table.
bool HasTreatyOrAncestor(const std::uint8_t* treaties, std::int32_t index);
// Clears every treaty of the half that an ancestor type in the half already implies.
void RemoveImpliedTreaties(OfferHalf& half);

static_assert(sizeof(OfferHalf) == 284);
static_assert(offsetof(OfferHalf, treaties) == 0);
static_assert(offsetof(OfferHalf, hexListMask) == 128);
static_assert(offsetof(OfferHalf, hexLists) == 132);
static_assert(offsetof(OfferHalf, tradeItems) == 196);
static_assert(offsetof(OfferHalf, units) == 212);
static_assert(offsetof(OfferHalf, quantities) == 228);
static_assert(offsetof(OfferHalf, techs) == 244);
static_assert(offsetof(OfferHalf, unitClasses) == 260);
static_assert(offsetof(OfferHalf, value) == 276);
static_assert(offsetof(OfferHalf, halfFlags) == 280);

// News templates of offers: an offer, its refusal, and a reply (a counter-offer).
inline constexpr std::uint32_t kNewsOffer = 400;
inline constexpr std::uint32_t kOfferRefusedNews = 401;
inline constexpr std::uint32_t kNewsReply = 405;

inline constexpr int kOfferValidityChoices = 3;  // 7, 15 or 30 days

struct DiplomacyOffer {
    std::uint8_t receiverSlot = 0;
    std::uint8_t proposerSlot = 0;
    std::uint8_t expiryChoice = 0;  // 0, 1, 2 for 7, 15, 30 days; above 2 counts as 2
    std::uint8_t state = 0;         // 3 for offers of the world routines and received offers
    std::uint32_t sentDate = 0;
    std::uint32_t sentMinute = 0;
    std::uint32_t expiryDate = 0;   // last day it can be executed; 0 counts as expired
    std::uint32_t reserved = 0;     // carried in the text form
    OfferHalf offered;              // what the proposer gives
    OfferHalf requested;            // what the receiver is asked to give
    std::uint32_t offerFlags = 0;
    StrRef message;                 // the proposer's free text, or null
    StrRef text;                    // the last text form written, or null
    std::int32_t textCapacity = 0;
    std::int32_t textLength = 0;    // without the NUL

    static constexpr std::uint32_t incomingFlag = 0x1;  // opened from a received text, sides exchanged
    static constexpr std::uint32_t atWarFlag = 0x2;     // proposer at war with the receiver when sent

    DiplomacyOffer() = default;
    ~DiplomacyOffer() { Clear(); }
    DiplomacyOffer(const DiplomacyOffer&) = delete;
    DiplomacyOffer& operator=(const DiplomacyOffer&) = delete;

    // Empties both halves and frees the texts; the slots, state, dates and the at-war bit stay.
    void Clear();
    // Writes the offer's text form into `text` (replacing the old one) and returns it.
    const char* WriteText();
    // Writes the six lists of one half.
    void WriteHalf(const OfferHalf& half);
    // Enlarges `text` by n bytes, keeping what is written.
    void GrowText(std::int32_t n);
    // Fills the offer from its text form (null does nothing); `swap` exchanges the two sides. It
    // appends to the record and overwrites treaty entries, and drops lines it cannot hold.
    void ReadText(const char* text, std::uint32_t swap);
    // Reads the six lists of one half from the reader's current line.
    void ReadHalf(TextReader& reader, OfferHalf& half);
    // Stamps the working offer, writes its text and delivers it to its receiver as news 400
    // (405 for a reply) from the local region.
    void Send();
    // The offer's summary for the mail reader, into `size` bytes of `buffer` (always terminated;
    // lines are cut to the room left). Returns the length (regions/offer_texts.cpp).
    std::size_t FormatSummary(char* buffer, std::size_t size);
    // The lines of one half, the same way.
    static std::size_t FormatHalf(const OfferHalf& half, char* buffer, std::size_t size);
};

// How a region judges an offer made to it (Region::EvaluateOffer's out-values).
struct OfferEvaluation {
    std::int32_t reason = 0;          // refusal reason code
    float shortfall = 0.0f;           // value the region would want on top
    bool hasTreaty = false;
    float mutualTreatyWeight = 0.0f;
    float moneyReceived = 0.0f;
    float moneyGiven = 0.0f;
    bool holdsItems = false;          // a half holds units, unit classes or techs
};

// The world's influence ranking as the news shows it, into `size` bytes of `buffer`.
void FormatRegionRanking(char* buffer, std::size_t size);

static_assert(sizeof(DiplomacyOffer) == 608);
static_assert(offsetof(DiplomacyOffer, receiverSlot) == 0);
static_assert(offsetof(DiplomacyOffer, proposerSlot) == 1);
static_assert(offsetof(DiplomacyOffer, expiryChoice) == 2);
static_assert(offsetof(DiplomacyOffer, state) == 3);
static_assert(offsetof(DiplomacyOffer, sentDate) == 4);
static_assert(offsetof(DiplomacyOffer, sentMinute) == 8);
static_assert(offsetof(DiplomacyOffer, expiryDate) == 12);
static_assert(offsetof(DiplomacyOffer, reserved) == 16);
static_assert(offsetof(DiplomacyOffer, offered) == 20);
static_assert(offsetof(DiplomacyOffer, requested) == 304);
static_assert(offsetof(DiplomacyOffer, offerFlags) == 588);
static_assert(offsetof(DiplomacyOffer, message) == 592);
static_assert(offsetof(DiplomacyOffer, text) == 596);
static_assert(offsetof(DiplomacyOffer, textCapacity) == 600);
static_assert(offsetof(DiplomacyOffer, textLength) == 604);

}  // namespace vt
