// One copy of a region's changeable state (15,588 bytes). Every region holds two: the pending copy
// that its own machine's commands change at once, and the confirmed copy that changes only when a
// command executes. Both are stored byte for byte in game images, so every offset is fixed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "regions/slot_set.h"
#include "regions/state_copy.h"

namespace vt {

inline constexpr int kProductSlots = 12;  // records per region; products 0..10 use the first 11
inline constexpr int kProductsUsed = 11;
inline constexpr int kTreatyTypes = 128;
inline constexpr int kCabinetSeats = 6;
// The one range of DEFCON levels (RegionState::defcon), higher = closer to war: 0 peace up to 4
// war, the five words of the "defcons" list and the range of the world DEFCON. Data files,
// commands and the defence minister keep every region within it.
inline constexpr std::int32_t kMinDefcon = 0;
inline constexpr std::int32_t kMaxDefcon = 4;
inline constexpr int kAccessSets = 4;     // 0 land, 1 air, 2 sea, 3 shared sight
inline constexpr int kHomeBases = 4;      // 0 land, 1 air, 2 naval, 3

// How one product is traded and made (44 bytes per product).
struct ProductTradeSettings {
    float priceFactor;          // multiplies the price consumers see
    float productionLevel;      // factor on the day's output and input needs of the product
    float rate;
    float exportShare;          // share of the daily surplus offered for sale
    std::uint32_t tradeFlags;   // 0x1, 0x2, 0x4
    float exportTransfer;       // added to the export offer the next day, then cleared
    float minExportPrice;
    float standingImport;       // quantity still to be bought on the world market
    float standingImportPrice;  // highest world price for it
    float maxImportPrice;       // above 0 switches importing on
    std::uint32_t spareWord;
};
static_assert(sizeof(ProductTradeSettings) == 44);
static_assert(offsetof(ProductTradeSettings, productionLevel) == 4);
static_assert(offsetof(ProductTradeSettings, exportShare) == 12);
static_assert(offsetof(ProductTradeSettings, tradeFlags) == 16);
static_assert(offsetof(ProductTradeSettings, exportTransfer) == 20);
static_assert(offsetof(ProductTradeSettings, minExportPrice) == 24);
static_assert(offsetof(ProductTradeSettings, standingImport) == 28);
static_assert(offsetof(ProductTradeSettings, standingImportPrice) == 32);
static_assert(offsetof(ProductTradeSettings, maxImportPrice) == 36);

// The region's stance toward one other region slot (40 bytes).
struct TargetPolicy {
    std::uint32_t flags;         // operation bits; 0x80 no automatic trade offers from that region
    std::uint8_t free4[3];
    std::uint8_t covertLevel;    // 7
    std::uint8_t levelByte8;     // 8  (command 0xC0)
    std::uint8_t levelByte9;     // 9  (command 0xC1)
    std::uint8_t flagByte10;     // 10 (read by the screens; no command writes it)
    std::uint8_t free11[7];
    std::uint8_t operationRow;   // 18: ORDERS row of operations against the slot
    std::uint8_t operationLevel; // 19
    std::uint8_t free20[20];
};
static_assert(sizeof(TargetPolicy) == 40);
static_assert(offsetof(TargetPolicy, covertLevel) == 7);
static_assert(offsetof(TargetPolicy, levelByte8) == 8);
static_assert(offsetof(TargetPolicy, flagByte10) == 10);
static_assert(offsetof(TargetPolicy, operationRow) == 18);
static_assert(offsetof(TargetPolicy, operationLevel) == 19);

// One cabinet post (20 bytes); seat k is post k: 0 trade, 1 research, 2 finance, 3 foreign
// affairs, 4 military morale, 5 defence.
inline constexpr int kTradePost = 0;
inline constexpr int kResearchPost = 1;
inline constexpr int kFinancePost = 2;
inline constexpr int kForeignAffairsPost = 3;
inline constexpr int kMilitaryMoralePost = 4;
inline constexpr int kDefencePost = 5;
struct CabinetSeat {
    std::uint8_t postFilled;      // non-zero when the post exists
    std::uint8_t seatByte1;       // 2 in a new seat record
    std::int16_t postStatus;      // 0 not reviewed; 10,000 new
    std::uint32_t postPerson;     // Person index of the minister
    std::uint32_t postLocks;      // what the player keeps out of the minister's hands
    std::uint32_t postRequests;   // concerns asked for from outside the review
    std::uint32_t concernFlags;   // one bit per row of the concern table
};
static_assert(sizeof(CabinetSeat) == 20);
static_assert(offsetof(CabinetSeat, postStatus) == 2);
static_assert(offsetof(CabinetSeat, postPerson) == 4);
static_assert(offsetof(CabinetSeat, postLocks) == 8);
static_assert(offsetof(CabinetSeat, postRequests) == 12);
static_assert(offsetof(CabinetSeat, concernFlags) == 16);

// First word of a freshly filled seat record: postFilled 1, byte 1 = 2, postStatus 10,000.
inline constexpr std::uint32_t kNewCabinetSeatWord = 0x27100201u;

// Bits of RegionState::stateFlags.
// Bits of RegionState::policyFlags that rule where the region's units go.
inline constexpr std::uint32_t kPolicyHostileToTrespassers = 0x8;  // a friend's trespassing unit is a foe
inline constexpr std::uint32_t kPolicyUseGrantedAccess = 0x20;     // units pass where access is granted
inline constexpr std::uint32_t kPolicyEnterUnownedLand = 0x100;
inline constexpr std::uint32_t kPolicyAvoidUnownedWater = 0x400;
inline constexpr std::uint32_t kStateWorldOrgMember = 0x1;       // data-file key bwmmember
inline constexpr std::uint32_t kStateMembershipRequest = 0x2;    // pending copy only
inline constexpr std::uint32_t kStateBondIssueRequest = 0x8;     // pending copy only
inline constexpr std::uint32_t kStateBondRepayRequest = 0x10;    // pending copy only
inline constexpr std::uint32_t kStateBondIssued = 0x20;
inline constexpr std::uint32_t kStateConscription = 0x40;        // data-file key bconscript
inline constexpr std::uint32_t kStateOperationOrdered = 0x1000;  // an operation order is outstanding

// Treaty types whose sets are filled from the relations when a new game is set up.
inline constexpr int kTreatyFriend = 10;
inline constexpr int kTreatyHighRelation = 84;
inline constexpr int kTreatyFairRelation = 90;

struct RegionState {
    std::uint8_t requestedGovType;       // 0: government type asked for, 0 none
    std::uint8_t free1[3];
    SlotSet alliedSet;                   // 4
    SlotSet atWarSet;                    // 36
    std::int16_t capitalx;               // 68: capital hex (a packed word with capitaly)
    std::int16_t capitaly;               // 70
    float taxRates[8];                   // 72
    float extraTaxRate;                  // 104: a ninth rate, added whole to the overall rate
    float immigrationFee;                // 108
    float taxYields[10];                 // 112: one per revenue item
    float socialSpending[8];             // 152: 1.0 = the base cost
    std::uint8_t free184[12];
    float budgetBalance;                 // 196
    float budgetIncome;                  // 200
    float budgetExpenses;                // 204
    std::uint8_t free208[4];
    std::uint32_t stateFlags;            // 212: kState... bits, build switches 0x100..0x800
    std::int32_t defcon;                 // 216: higher = closer to war
    std::uint8_t forcesplan;             // 220
    std::uint8_t warTarget;              // 221: slot the mobilisation is aimed at
    std::uint8_t free222;
    std::uint8_t settingByteA;           // 223 (command 0xA7)
    float milspendsalary;                // 224
    float milspendmaint;                 // 228
    float intelligenceSpending;          // 232
    float preparednessCost;              // 236: military preparedness cost per year
    std::uint8_t free240[4];
    float researchSpending[3];           // 244: [0] is the data-file key milspendresearch
    float spendingRates[4];              // 256
    std::uint32_t orderDefaults[2];      // 272: default option words of new unit orders
    std::uint8_t orderPercents[8];       // 280
    std::uint8_t orderModes[2];          // 288
    std::uint8_t free290;
    std::uint8_t mobilisationLevel;      // 291
    std::uint8_t programmeOrders[3];     // 292: first of the state bytes (see StateByte)
    std::uint8_t launchRequests;         // 295
    std::uint8_t free296[4];
    std::uint8_t religionstate;          // 300
    std::uint8_t free301[2];
    std::uint8_t surrenderedTo;          // 303: slot surrendered to, 0 none
    ProductTradeSettings productSettings[kProductSlots];  // 304
    std::uint32_t stateSwitchWord;       // 832 (command 0x45, bit 0x2)
    std::uint8_t free836[8];
    float tradeIncome;                   // 844
    float productionValue;               // 848: value of the year's production at own prices
    float constructionSpending;          // 852: zeroed by the budget; construction adds to it
    std::uint8_t free856[4];
    std::uint32_t policyFlags;           // 860
    std::uint32_t policyValueWord;       // 864 (command 0x9B; bit i = product i)
    std::uint8_t aiLevels[4];            // 868: by movement type; 100 = a human region handed over
    float policyRate;                    // 872
    TargetPolicy regionSettings[kSlotSetSlots];  // 876
    SlotSet treatySets[kTreatyTypes];    // 11116: one set per treaty type
    CabinetSeat cabinetSeats[kCabinetSeats];     // 15212
    SlotSet accessSets[kAccessSets];     // 15332: regions that granted access, by category
    SlotSet peaceSet;                    // 15460
    SlotSet slotFlagSet;                 // 15492
    std::uint32_t homeBases[kHomeBases]; // 15524: packed hexes
    std::uint8_t free15540[48];

    // The first option word (bit 31 marks it set) and the default unit options.
    std::uint32_t& DefaultUnitOptionBits() { return orderDefaults[0]; }
    std::uint32_t& DefaultUnitOptions() { return orderDefaults[1]; }

    // Bits of stateFlags set or cleared in one atomic step: an AI worker marks another region's
    // pending copy (kStateOperationOrdered) while commands and the day change other bits.
    void SetStateFlags(std::uint32_t bits) {
        std::atomic_ref<std::uint32_t>(stateFlags).fetch_or(bits, std::memory_order_acq_rel);
    }
    void ClearStateFlags(std::uint32_t bits) {
        std::atomic_ref<std::uint32_t>(stateFlags).fetch_and(~bits, std::memory_order_acq_rel);
    }
    void ChangeStateFlags(std::uint32_t bits, bool on) { on ? SetStateFlags(bits) : ClearStateFlags(bits); }

    // The capital as a packed hex word (x in the low half); 0 is no capital.
    std::uint32_t PackedCapital() const {
        return std::uint32_t(std::uint16_t(capitalx)) | std::uint32_t(std::uint16_t(capitaly)) << 16;
    }
    void SetPackedCapital(std::uint32_t packed) {
        capitalx = std::int16_t(packed & 0xFFFF);
        capitaly = std::int16_t(packed >> 16);
    }

    SlotSet& FriendSet() { return treatySets[kTreatyFriend]; }
    SlotSet& HighRelationSet() { return treatySets[kTreatyHighRelation]; }
    SlotSet& FairRelationSet() { return treatySets[kTreatyFairRelation]; }
    SlotSet& SharedSightSet() { return accessSets[3]; }

    // Seat 3's request word doubles as the region's offer flags (0x4: no automatic offers).
    std::uint32_t& OfferFlags() { return cabinetSeats[3].postRequests; }

    // The small counters from byte 292 addressed by index (commands name n = 0..9): 0..2 the
    // programme orders, 3 the launch requests, 8 the religion state. Null outside 0..9, since the
    // index arrives in a command.
    static constexpr int kStateBytes = 10;
    std::uint8_t* StateByte(int n) {
        if (n < 0 || n >= kStateBytes) return nullptr;
        return reinterpret_cast<std::uint8_t*>(this) + kStateByteBase + n;
    }
    static constexpr std::size_t kStateByteBase = 292;
};

static_assert(sizeof(RegionState) == 15588);
static_assert(std::is_trivially_copyable_v<RegionState>);
static_assert(std::is_standard_layout_v<RegionState>);
static_assert(offsetof(RegionState, alliedSet) == 4);
static_assert(offsetof(RegionState, atWarSet) == 36);
static_assert(offsetof(RegionState, capitalx) == 68);
static_assert(offsetof(RegionState, capitaly) == 70);
static_assert(offsetof(RegionState, taxRates) == 72);
static_assert(offsetof(RegionState, extraTaxRate) == 104);
static_assert(offsetof(RegionState, immigrationFee) == 108);
static_assert(offsetof(RegionState, taxYields) == 112);
static_assert(offsetof(RegionState, socialSpending) == 152);
static_assert(offsetof(RegionState, budgetBalance) == 196);
static_assert(offsetof(RegionState, budgetIncome) == 200);
static_assert(offsetof(RegionState, budgetExpenses) == 204);
static_assert(offsetof(RegionState, stateFlags) == 212);
static_assert(offsetof(RegionState, defcon) == 216);
static_assert(offsetof(RegionState, forcesplan) == 220);
static_assert(offsetof(RegionState, warTarget) == 221);
static_assert(offsetof(RegionState, settingByteA) == 223);
static_assert(offsetof(RegionState, milspendsalary) == 224);
static_assert(offsetof(RegionState, milspendmaint) == 228);
static_assert(offsetof(RegionState, intelligenceSpending) == 232);
static_assert(offsetof(RegionState, preparednessCost) == 236);
static_assert(offsetof(RegionState, researchSpending) == 244);
static_assert(offsetof(RegionState, spendingRates) == 256);
static_assert(offsetof(RegionState, orderDefaults) == 272);
static_assert(offsetof(RegionState, orderPercents) == 280);
static_assert(offsetof(RegionState, orderModes) == 288);
static_assert(offsetof(RegionState, mobilisationLevel) == 291);
static_assert(offsetof(RegionState, programmeOrders) == RegionState::kStateByteBase);
static_assert(offsetof(RegionState, launchRequests) == 295);
static_assert(offsetof(RegionState, religionstate) == 300);
static_assert(offsetof(RegionState, surrenderedTo) == 303);
static_assert(offsetof(RegionState, productSettings) == 304);
static_assert(offsetof(RegionState, stateSwitchWord) == 832);
static_assert(offsetof(RegionState, tradeIncome) == 844);
static_assert(offsetof(RegionState, productionValue) == 848);
static_assert(offsetof(RegionState, constructionSpending) == 852);
static_assert(offsetof(RegionState, policyFlags) == 860);
static_assert(offsetof(RegionState, policyValueWord) == 864);
static_assert(offsetof(RegionState, aiLevels) == 868);
static_assert(offsetof(RegionState, policyRate) == 872);
static_assert(offsetof(RegionState, regionSettings) == 876);
static_assert(offsetof(RegionState, treatySets) == 11116);
static_assert(offsetof(RegionState, cabinetSeats) == 15212);
static_assert(offsetof(RegionState, cabinetSeats) + offsetof(CabinetSeat, postPerson) == 15216);
static_assert(offsetof(RegionState, cabinetSeats) + 3 * sizeof(CabinetSeat) +
                  offsetof(CabinetSeat, postRequests) == 15284);
static_assert(offsetof(RegionState, accessSets) == 15332);
static_assert(offsetof(RegionState, peaceSet) == 15460);
static_assert(offsetof(RegionState, slotFlagSet) == 15492);
static_assert(offsetof(RegionState, homeBases) == 15524);

}  // namespace vt
