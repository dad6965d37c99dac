// A trade item: one line of money or goods that one region owes another (a contract, a bond, a
// line inside an offer half, or one of the offer editor's two template lines). Every instance
// starts zero-filled; bytes 4..63 are stored in game images, so the layout is fixed. The record
// owns nothing beyond itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"

namespace vt {

struct TradeItem : ListNode {
    std::uint8_t kind;            // kContract, kBond (2 counts as a bond), kDead
    std::uint8_t payerSlot;       // region that pays
    std::uint8_t payeeSlot;       // region that is paid; 0 = the bank record
    std::uint8_t reserved15;
    std::uint16_t serial;         // the issuing region's running bond number
    std::uint8_t frequency;       // 0 once, 1 daily, 2 weekly, 3 monthly, 4 yearly
    std::uint8_t scheduleDay;     // weekday 1..7, day of the month, or day of the year
    std::int16_t count;           // payments still to make; 0 or less = open-ended
    std::uint8_t product;         // product 0..10 of a product line
    std::uint8_t termYears;       // a bond's term
    std::uint32_t itemFlags;
    float amount;                 // principal or amount outstanding
    float payment;                // per payment; in an offer half, handed over at once
    float arrears;                // unpaid amount owed
    std::uint16_t initialCount;   // payments the line was made with
    std::uint16_t reserved42;
    float rate;                   // yearly; 0 or less = the prime rate minus the value
    std::uint32_t startDate;      // day number
    std::uint32_t maturityDate;   // day number, 0 none
    float reserved56;
    std::uint32_t itemId;         // 0 for a line that is not a live contract

    // Copies every field of the other line but the table word: links too (callers clear them).
    void Assign(const TradeItem& other);

    static constexpr std::uint8_t kContract = 0;
    static constexpr std::uint8_t kBond = 1;
    static constexpr std::uint8_t kDead = 255;

    // itemFlags bits.
    static constexpr std::uint32_t productLineFlag = 0x1;
    static constexpr std::uint32_t bearsInterestFlag = 0x4;
    static constexpr std::uint32_t reducesAmountFlag = 0x8;
    static constexpr std::uint32_t editorLineFlag = 0x10;  // set on the offer editor's lines
    static constexpr std::uint32_t deadFlag = 0x20;        // marked by the daily pass
};

static_assert(sizeof(TradeItem) == 64);
static_assert(std::is_trivially_copyable_v<TradeItem>);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the checks guard the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TradeItem, next) == 4);
static_assert(offsetof(TradeItem, prev) == 8);
static_assert(offsetof(TradeItem, kind) == 12);
static_assert(offsetof(TradeItem, payerSlot) == 13);
static_assert(offsetof(TradeItem, payeeSlot) == 14);
static_assert(offsetof(TradeItem, reserved15) == 15);
static_assert(offsetof(TradeItem, serial) == 16);
static_assert(offsetof(TradeItem, frequency) == 18);
static_assert(offsetof(TradeItem, scheduleDay) == 19);
static_assert(offsetof(TradeItem, count) == 20);
static_assert(offsetof(TradeItem, product) == 22);
static_assert(offsetof(TradeItem, termYears) == 23);
static_assert(offsetof(TradeItem, itemFlags) == 24);
static_assert(offsetof(TradeItem, amount) == 28);
static_assert(offsetof(TradeItem, payment) == 32);
static_assert(offsetof(TradeItem, arrears) == 36);
static_assert(offsetof(TradeItem, initialCount) == 40);
static_assert(offsetof(TradeItem, reserved42) == 42);
static_assert(offsetof(TradeItem, rate) == 44);
static_assert(offsetof(TradeItem, startDate) == 48);
static_assert(offsetof(TradeItem, maturityDate) == 52);
static_assert(offsetof(TradeItem, reserved56) == 56);
static_assert(offsetof(TradeItem, itemId) == 60);
#pragma GCC diagnostic pop

}  // namespace vt
