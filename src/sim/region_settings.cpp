#include "sim/region_settings.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>

#include "platform/log.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "sim/command_executor.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {

namespace {

// Fields are written through their bytes, low byte first, as the state is laid out in images.
static_assert(std::endian::native == std::endian::little);

// The command word a row reads.
enum Word : std::uint8_t { kArg0, kArg1, kArg2, kPosition };

std::uint32_t CommandWord(const GameCommand& command, Word word) {
    return word == kPosition ? command.position : command.args[word];
}

// How a row's index picks the field it writes.
enum class Indexing : std::uint8_t {
    kNone,
    kEntry,      // entry i of an array, `stride` bytes apart
    kBit,        // bit i counted from the row's mask, running on across the words of a set
    kBitModulo,  // the same, the index taken modulo `count` instead of checked
};

struct IndexRule {
    Indexing kind = Indexing::kNone;
    Word word = kArg0;
    std::uint16_t count = 0;   // indexes 0..count-1 are valid
    std::uint16_t stride = 0;  // kEntry only
};

struct SettingRow;

// The field one row writes for one command.
struct Target {
    std::uint8_t* field;
    std::uint32_t mask;   // the bit of a bit row
    std::uint32_t index;  // the command's index (0 for a row without one)
};

using Store = void (*)(const SettingRow& row, CommandContext& c, const Target& target);
// True when the command may store `value` (the row's value word) at the target.
using Check = bool (*)(const SettingRow& row, CommandContext& c, const Target& target, std::uint32_t value);

// One field a command writes. A command that writes several fields has several rows, one after
// the other; all are checked before any is written.
struct SettingRow {
    std::uint32_t code;
    Store store;
    std::uint16_t offset;    // in RegionState; entry 0 of an indexed field
    std::uint8_t width;      // bytes: 1, 2 or 4
    IndexRule index;
    Word value = kArg0;      // the word holding the value (or the bits of a mask row)
    Word flag = kArg0;       // set/clear rows: the word that says which
    std::uint32_t mask = 0;  // bit rows: the bit (for index 0)
    Check check = nullptr;   // null: any value
};

// ---- Fields ----

std::uint32_t ReadField(const std::uint8_t* field, int width) {
    std::uint32_t value = 0;
    std::memcpy(&value, field, std::size_t(width));
    return value;
}

void WriteField(std::uint8_t* field, int width, std::uint32_t value) {
    std::memcpy(field, &value, std::size_t(width));
}

std::uint8_t* StateBytes(CommandContext& c) { return reinterpret_cast<std::uint8_t*>(&c.state); }

// A whole aligned word (the state flags among them, whose operation bit an AI worker sets while a
// command's pending pass runs on the posting thread) changes in one atomic step, so neither writer
// loses the other's bit.
void SetBits(const SettingRow& row, const Target& target, std::uint32_t bits, bool on) {
    if (row.width == 4 && reinterpret_cast<std::uintptr_t>(target.field) % alignof(std::uint32_t) == 0) {
        std::atomic_ref<std::uint32_t> word(*reinterpret_cast<std::uint32_t*>(target.field));
        if (on)
            word.fetch_or(bits, std::memory_order_acq_rel);
        else
            word.fetch_and(~bits, std::memory_order_acq_rel);
        return;
    }
    const std::uint32_t word = ReadField(target.field, row.width);
    WriteField(target.field, row.width, on ? word | bits : word & ~bits);
}

// ---- Stores ----

// The value word, or its low bytes for a narrower field; floats travel as their bits.
void Assign(const SettingRow& row, CommandContext& c, const Target& target) {
    WriteField(target.field, row.width, CommandWord(c.command, row.value));
}

// The bit := bit 0 of the value word.
void AssignBit(const SettingRow& row, CommandContext& c, const Target& target) {
    SetBits(row, target, target.mask, (CommandWord(c.command, row.value) & 1u) != 0);
}

// The bit set when the flag word is not 0, cleared when it is.
void SetBitWhenFlag(const SettingRow& row, CommandContext& c, const Target& target) {
    SetBits(row, target, target.mask, CommandWord(c.command, row.flag) != 0);
}

// The opposite: making peace with a slot takes it out of the at-war set.
void SetBitUnlessFlag(const SettingRow& row, CommandContext& c, const Target& target) {
    SetBits(row, target, target.mask, CommandWord(c.command, row.flag) == 0);
}

void SetBit(const SettingRow& row, CommandContext&, const Target& target) { SetBits(row, target, target.mask, true); }

// The bits of the value word set when the flag word is not 0, cleared when it is.
void ChangeMaskByFlag(const SettingRow& row, CommandContext& c, const Target& target) {
    SetBits(row, target, CommandWord(c.command, row.value), CommandWord(c.command, row.flag) != 0);
}

bool AtWarWithActiveRegion(const RegionState& state) {
    return TheWorld().activeRegions.Intersects(state.atWarSet);
}

// A region at war with an active computer region cannot stand below DEFCON 2, one that is not
// cannot stand above 3. Each copy is judged by its own at-war set, so the pending and the
// confirmed result may differ.
void StoreDefcon(const SettingRow& row, CommandContext& c, const Target& target) {
    const auto asked = static_cast<std::int32_t>(CommandWord(c.command, row.value));
    const std::int32_t level = AtWarWithActiveRegion(c.state) ? std::max(asked, 2) : std::min(asked, 3);
    WriteField(target.field, row.width, static_cast<std::uint32_t>(level));
}

// The third research rate is the overall one: setting it sets the first as well.
constexpr std::uint32_t kOverallResearchRate = 2;

void StoreResearchRate(const SettingRow& row, CommandContext& c, const Target& target) {
    Assign(row, c, target);
    if (target.index == kOverallResearchRate) WriteField(StateBytes(c) + row.offset, row.width, CommandWord(c.command, row.value));
}

// ---- Checks ----

bool InRange(std::uint32_t bits, float low, float high) {
    const float value = std::bit_cast<float>(bits);
    return value >= low && value <= high;  // false for NaN
}

bool IsFinite(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    return std::isfinite(std::bit_cast<float>(value));
}

bool IsNotNegative(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    return std::isfinite(std::bit_cast<float>(value)) && std::bit_cast<float>(value) >= 0.0f;
}

bool IsShare(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    return InRange(value, 0.0f, 1.0f);
}

bool IsSpendingLevel(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    return InRange(value, 0.0f, kMaxSpendingLevel);
}

// The overall rate sums the rates with their weights, so the new rate is tried in its place (and
// put back) to see what the overall rate would become. A change may lower an overall rate that
// stands above the limit (from an old game), never raise one above it.
bool RaisesOverallTaxRateAboveLimit(CommandContext& c, const Target& target, std::uint32_t value) {
    const float before = GetOverallTaxRate(c.region, c.confirmed);
    const std::uint32_t kept = ReadField(target.field, sizeof(float));
    WriteField(target.field, sizeof(float), value);
    const float after = GetOverallTaxRate(c.region, c.confirmed);
    WriteField(target.field, sizeof(float), kept);
    return after > kMaxOverallTaxRate && after > before;
}

bool IsTaxRate(const SettingRow&, CommandContext& c, const Target& target, std::uint32_t value) {
    return InRange(value, 0.0f, kTaxRateCaps[target.index]) && !RaisesOverallTaxRateAboveLimit(c, target, value);
}

bool IsExtraTaxRate(const SettingRow&, CommandContext& c, const Target& target, std::uint32_t value) {
    return InRange(value, 0.0f, kExtraTaxRateCap) && !RaisesOverallTaxRateAboveLimit(c, target, value);
}

bool IsDefconLevel(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    const auto level = static_cast<std::int32_t>(value);
    return level >= kMinDefcon && level <= kMaxDefcon;
}

bool IsRegionSlot(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    return value < std::uint32_t(kSlotSetSlots);
}

bool IsPersonIndex(const SettingRow&, CommandContext&, const Target&, std::uint32_t value) {
    return value < std::uint32_t(kPersonCount);
}

// ---- The table ----

constexpr std::uint16_t kProducts = offsetof(RegionState, productSettings);
constexpr std::uint16_t kTargets = offsetof(RegionState, regionSettings);
constexpr std::uint16_t kSeats = offsetof(RegionState, cabinetSeats);

constexpr IndexRule Entries(Word word, int count, std::size_t stride) {
    return {Indexing::kEntry, word, std::uint16_t(count), std::uint16_t(stride)};
}
constexpr IndexRule Bits(Word word, int count) { return {Indexing::kBit, word, std::uint16_t(count), 0}; }

constexpr IndexRule kCategory = Entries(kArg0, 8, sizeof(float));
constexpr IndexRule kProduct = Entries(kArg0, kProductsUsed, sizeof(ProductTradeSettings));
constexpr IndexRule kTargetSlot = Entries(kArg1, kSlotSetSlots, sizeof(TargetPolicy));
constexpr IndexRule kSeat = Entries(kArg0, kCabinetSeats, sizeof(CabinetSeat));
constexpr IndexRule kSlotBit = Bits(kArg0, kSlotSetSlots);

constexpr SettingRow FloatRow(std::uint32_t code, std::size_t offset, Check check, IndexRule index = {},
                              Word value = kArg0) {
    return {code, Assign, std::uint16_t(offset), 4, index, value, kArg0, 0, check};
}
constexpr SettingRow ByteRow(std::uint32_t code, std::size_t offset, Word value, IndexRule index = {},
                             Check check = nullptr) {
    return {code, Assign, std::uint16_t(offset), 1, index, value, kArg0, 0, check};
}
constexpr SettingRow WordRow(std::uint32_t code, std::size_t offset, Word value, IndexRule index = {},
                             Check check = nullptr) {
    return {code, Assign, std::uint16_t(offset), 4, index, value, kArg0, 0, check};
}
constexpr SettingRow SwitchRow(std::uint32_t code, std::size_t offset, std::uint32_t mask, Word value,
                               IndexRule index = {}) {
    return {code, AssignBit, std::uint16_t(offset), 4, index, value, kArg0, mask, nullptr};
}
constexpr SettingRow PolicySwitch(std::uint32_t code, std::uint32_t mask) {
    return SwitchRow(code, offsetof(RegionState, policyFlags), mask, kArg0);
}
constexpr SettingRow ProductFloat(std::uint32_t code, std::size_t member, Check check) {
    return FloatRow(code, kProducts + member, check, kProduct, kArg1);
}
constexpr SettingRow ProductFlag(std::uint32_t code, std::uint32_t mask) {
    return SwitchRow(code, kProducts + offsetof(ProductTradeSettings, tradeFlags), mask, kArg1, kProduct);
}
constexpr SettingRow TargetByte(std::uint32_t code, std::size_t member) {
    return ByteRow(code, kTargets + member, kArg0, kTargetSlot);
}
constexpr SettingRow SlotSetRow(std::uint32_t code, std::size_t offset, Store store) {
    return {code, store, std::uint16_t(offset), 4, kSlotBit, kArg0, kArg1, 0x1, nullptr};
}

constexpr SettingRow kSettingRows[] = {
    // Taxes, spending and religion.
    FloatRow(CMD_SET_TAX_RATE, offsetof(RegionState, taxRates), IsTaxRate, kCategory, kArg1),
    FloatRow(CMD_SET_EXTRA_TAX_RATE, offsetof(RegionState, extraTaxRate), IsExtraTaxRate),
    FloatRow(CMD_SET_IMMIGRATION_FEE, offsetof(RegionState, immigrationFee), IsNotNegative),
    FloatRow(CMD_SET_SOCIAL_SPENDING, offsetof(RegionState, socialSpending), IsSpendingLevel, kCategory, kArg1),
    ByteRow(CMD_SET_STATE_RELIGION, offsetof(RegionState, religionstate), kArg0),
    FloatRow(CMD_SET_MILITARY_SALARIES, offsetof(RegionState, milspendsalary), IsSpendingLevel),
    FloatRow(CMD_SET_MILITARY_INTELLIGENCE, offsetof(RegionState, intelligenceSpending), IsNotNegative),
    FloatRow(CMD_SET_MILITARY_OPERATIONS, offsetof(RegionState, milspendmaint), IsSpendingLevel),
    FloatRow(CMD_SET_STATE_FLOAT, offsetof(RegionState, policyRate), IsFinite),
    {CMD_SET_RESEARCH_SPENDING, StoreResearchRate, offsetof(RegionState, researchSpending), 4,
     Entries(kArg0, 3, sizeof(float)), kArg1, kArg0, 0, IsSpendingLevel},
    FloatRow(CMD_SET_FLOAT_SETTING, offsetof(RegionState, spendingRates), IsSpendingLevel,
             Entries(kArg0, 4, sizeof(float)), kArg1),

    // Trade settings of product args[0].
    ProductFloat(CMD_SET_PRODUCT_PRICE_FACTOR, offsetof(ProductTradeSettings, priceFactor), IsFinite),
    ProductFloat(CMD_SET_PRODUCT_VALUE_4, offsetof(ProductTradeSettings, productionLevel), IsFinite),
    ProductFloat(CMD_SET_PRODUCT_VALUE_8, offsetof(ProductTradeSettings, rate), IsFinite),
    ProductFloat(CMD_SET_PRODUCT_EXPORT_SHARE, offsetof(ProductTradeSettings, exportShare), IsShare),
    ProductFloat(CMD_SET_PRODUCT_MAX_IMPORT_PRICE, offsetof(ProductTradeSettings, maxImportPrice), IsFinite),
    ProductFlag(CMD_SET_PRODUCT_FLAG_1, 0x1),
    ProductFlag(CMD_SET_PRODUCT_FLAG_2, 0x2),
    ProductFlag(CMD_SET_PRODUCT_FLAG_4, 0x4),
    ProductFloat(CMD_SET_PRODUCT_EXPORT_TRANSFER, offsetof(ProductTradeSettings, exportTransfer), IsFinite),
    ProductFloat(CMD_SET_PRODUCT_MIN_EXPORT_PRICE, offsetof(ProductTradeSettings, minExportPrice), IsFinite),
    ProductFloat(CMD_SET_PRODUCT_VALUE_28, offsetof(ProductTradeSettings, standingImport), IsFinite),
    ProductFloat(CMD_SET_PRODUCT_VALUE_32, offsetof(ProductTradeSettings, standingImportPrice), IsFinite),

    // Defence, conscription and computer control.
    SwitchRow(CMD_SET_STATE_SWITCH, offsetof(RegionState, stateSwitchWord), 0x2, kArg0),
    {CMD_SET_DEFCON, StoreDefcon, offsetof(RegionState, defcon), 4, {}, kArg0, kArg0, 0, IsDefconLevel},
    SwitchRow(CMD_SET_CONSCRIPTION, offsetof(RegionState, stateFlags), kStateConscription, kArg0),
    ByteRow(CMD_SET_AI_LEVEL, offsetof(RegionState, aiLevels), kArg1, Entries(kArg0, 3, 1)),
    {CMD_SET_BUILD_SWITCH, SetBitWhenFlag, offsetof(RegionState, stateFlags), 4, Bits(kArg0, 4), kArg0, kArg1,
     0x100, nullptr},
    ByteRow(CMD_SET_MOBILISATION, offsetof(RegionState, warTarget), kArg0, {}, IsRegionSlot),
    SwitchRow(CMD_SET_MOBILISATION, offsetof(RegionState, stateFlags), 0x10000, kArg1),
    SwitchRow(CMD_SET_MOBILISATION, offsetof(RegionState, stateFlags), 0x8000, kArg2),
    ByteRow(CMD_SET_SETTING_BYTE_A, offsetof(RegionState, settingByteA), kArg0),
    ByteRow(CMD_SET_SETTING_BYTE_B, offsetof(RegionState, mobilisationLevel), kArg0),

    // Policy switches.
    PolicySwitch(CMD_SET_POLICY_FLAG_2, 0x2),
    PolicySwitch(CMD_SET_POLICY_FLAG_4, 0x4),
    PolicySwitch(CMD_SET_POLICY_FLAG_8, 0x8),
    PolicySwitch(CMD_SET_POLICY_FLAG_10, 0x10),
    PolicySwitch(CMD_SET_POLICY_FLAG_20, 0x20),
    PolicySwitch(CMD_SET_POLICY_FLAG_40, 0x40),
    PolicySwitch(CMD_SET_POLICY_FLAG_80, 0x80),
    PolicySwitch(CMD_SET_POLICY_FLAG_100, 0x100),
    PolicySwitch(CMD_SET_POLICY_FLAG_200, 0x200),
    PolicySwitch(CMD_SET_POLICY_FLAG_400, 0x400),
    PolicySwitch(CMD_SET_POLICY_FLAG_800, 0x800),
    PolicySwitch(CMD_SET_POLICY_FLAG_1000, 0x1000),
    PolicySwitch(CMD_SET_POLICY_FLAG_2000, 0x2000),
    {CMD_SET_POLICY_BIT, SetBitWhenFlag, offsetof(RegionState, policyFlags), 4, {Indexing::kBitModulo, kArg0, 32, 0},
     kArg0, kArg1, 0x1, nullptr},
    WordRow(CMD_SET_POLICY_VALUE, offsetof(RegionState, policyValueWord), kArg0),

    // Relation sets and per-index settings.
    SlotSetRow(CMD_SET_PEACE_WITH, offsetof(RegionState, peaceSet), SetBitWhenFlag),
    SlotSetRow(CMD_SET_PEACE_WITH, offsetof(RegionState, atWarSet), SetBitUnlessFlag),
    SlotSetRow(CMD_SET_SLOT_FLAG, offsetof(RegionState, slotFlagSet), SetBitWhenFlag),
    WordRow(CMD_SET_POSITION_WORD, offsetof(RegionState, homeBases), kPosition, Entries(kArg0, kHomeBases, 4)),
    {CMD_SET_INDEX_MASK, ChangeMaskByFlag, kTargets + offsetof(TargetPolicy, flags), 4, kTargetSlot, kArg0, kArg2, 0,
     nullptr},
    TargetByte(CMD_SET_INDEX_BYTE_7, offsetof(TargetPolicy, covertLevel)),
    TargetByte(CMD_SET_INDEX_BYTE_8, offsetof(TargetPolicy, levelByte8)),
    TargetByte(CMD_SET_INDEX_BYTE_9, offsetof(TargetPolicy, levelByte9)),
    TargetByte(CMD_SET_INDEX_BYTE_18, offsetof(TargetPolicy, operationRow)),
    TargetByte(CMD_SET_INDEX_BYTE_19, offsetof(TargetPolicy, operationLevel)),
    ByteRow(CMD_SET_SETTING_PAIR, offsetof(RegionState, orderPercents), kArg1, Entries(kArg0, 4, 1)),
    ByteRow(CMD_SET_SETTING_PAIR, offsetof(RegionState, orderPercents) + 4, kArg2, Entries(kArg0, 4, 1)),
    ByteRow(CMD_SET_SETTING_BYTES, offsetof(RegionState, orderModes), kArg0),
    ByteRow(CMD_SET_SETTING_BYTES, offsetof(RegionState, orderModes) + 1, kArg1),

    // Cabinet seats, the default unit options and the programme launch requests. A seat's
    // person index is stored whole: persons run past 255.
    ByteRow(CMD_SET_RECORD_BYTE, kSeats + offsetof(CabinetSeat, postFilled), kArg1, kSeat),
    WordRow(CMD_SET_RECORD_BYTE, kSeats + offsetof(CabinetSeat, postPerson), kArg2, kSeat, IsPersonIndex),
    {CMD_SET_RECORD_HALF, Assign, kSeats + offsetof(CabinetSeat, postStatus), 2, kSeat, kArg1, kArg0, 0, nullptr},
    WordRow(CMD_SET_RECORD_FLAGS, kSeats + offsetof(CabinetSeat, postRequests), kArg1, kSeat),
    WordRow(CMD_SET_RECORD_MASK, kSeats + offsetof(CabinetSeat, postLocks), kArg1, kSeat),
    WordRow(CMD_SET_DEFAULT_UNIT_OPTIONS, offsetof(RegionState, orderDefaults), kArg0),
    WordRow(CMD_SET_DEFAULT_UNIT_OPTIONS, offsetof(RegionState, orderDefaults) + 4, kArg1),
    {CMD_CHANGE_RECORD_MASK, ChangeMaskByFlag, kSeats + offsetof(CabinetSeat, postLocks), 4, kSeat, kArg1, kArg2, 0,
     nullptr},
    {CMD_SET_COUNTER_BIT, SetBit, offsetof(RegionState, launchRequests), 1, Bits(kArg0, 8), kArg0, kArg0, 0x1,
     nullptr},
};

constexpr int kMaxRowsPerCode = 3;

// ---- What the table promises, checked when it is compiled ----

constexpr bool IsBitRule(Indexing kind) { return kind == Indexing::kBit || kind == Indexing::kBitModulo; }

// The furthest byte any index can reach lies inside the state.
constexpr bool StaysInState(const SettingRow& row) {
    std::size_t last = row.offset;
    const IndexRule& rule = row.index;
    if (rule.kind != Indexing::kNone && rule.count == 0) return false;
    if (rule.kind == Indexing::kEntry) last += std::size_t(rule.count - 1) * rule.stride;
    if (IsBitRule(rule.kind)) {
        if (row.mask == 0) return false;
        const std::size_t highestBit = std::size_t(std::countr_zero(row.mask)) + rule.count - 1;
        last += highestBit / (8u * row.width) * row.width;
    }
    return last + row.width <= sizeof(RegionState);
}

constexpr bool TableIsSound() {
    const std::size_t n = std::size(kSettingRows);
    for (std::size_t i = 0; i < n; ++i) {
        const SettingRow& row = kSettingRows[i];
        if (!row.store || !StaysInState(row)) return false;
        if (row.width != 1 && row.width != 2 && row.width != 4) return false;
        // The rows of a code lie together, and there are few of them.
        const bool startsRun = i == 0 || kSettingRows[i - 1].code != row.code;
        if (!startsRun) continue;
        std::size_t end = i;
        while (end < n && kSettingRows[end].code == row.code) ++end;
        if (end - i > std::size_t(kMaxRowsPerCode)) return false;
        for (std::size_t j = end; j < n; ++j)
            if (kSettingRows[j].code == row.code) return false;
    }
    return true;
}
static_assert(TableIsSound());

// ---- Running a row ----

std::span<const SettingRow> RowsOf(std::uint32_t code) {
    const SettingRow* first = std::find_if(std::begin(kSettingRows), std::end(kSettingRows),
                                           [code](const SettingRow& row) { return row.code == code; });
    const SettingRow* last = std::find_if(first, std::end(kSettingRows),
                                          [code](const SettingRow& row) { return row.code != code; });
    return {first, last};
}

// The field a row writes for the command; false when the command's index is outside its array.
bool FindTarget(const SettingRow& row, CommandContext& c, Target& target) {
    const IndexRule& rule = row.index;
    std::uint32_t index = 0;
    if (rule.kind != Indexing::kNone) {
        index = CommandWord(c.command, rule.word);
        if (rule.kind == Indexing::kBitModulo)
            index %= rule.count;
        else if (index >= rule.count)
            return false;
    }
    std::size_t offset = row.offset;
    std::uint32_t mask = row.mask;
    if (rule.kind == Indexing::kEntry) offset += std::size_t(index) * rule.stride;
    if (IsBitRule(rule.kind)) {
        const std::uint32_t bitsPerField = 8u * row.width;
        const std::uint32_t bit = std::uint32_t(std::countr_zero(row.mask)) + index;
        offset += std::size_t(bit / bitsPerField) * row.width;
        mask = 1u << (bit % bitsPerField);
    }
    target = {StateBytes(c) + offset, mask, index};
    return true;
}

// Every machine rejects the same commands; only the confirmed pass says so, once per command.
void LogRejected(const CommandContext& c, const char* what, std::uint32_t word) {
    if (!c.confirmed) return;
    LogLine("Region setting 0x%X of region slot %u rejected: %s 0x%X out of range", c.command.code,
            unsigned(c.command.regionSlot), what, word);
}

}  // namespace

std::vector<std::uint32_t> RegionSettingCodes() {
    std::vector<std::uint32_t> codes;
    for (const SettingRow& row : kSettingRows)
        if (codes.empty() || codes.back() != row.code) codes.push_back(row.code);
    return codes;
}

void ApplyRegionSetting(CommandContext& c) {
    const std::span<const SettingRow> rows = RowsOf(c.command.code);
    Target targets[kMaxRowsPerCode];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SettingRow& row = rows[i];
        if (!FindTarget(row, c, targets[i])) {
            LogRejected(c, "index", CommandWord(c.command, row.index.word));
            return;
        }
        const std::uint32_t value = CommandWord(c.command, row.value);
        if (row.check && !row.check(row, c, targets[i], value)) {
            LogRejected(c, "value", value);
            return;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].store(rows[i], c, targets[i]);
}

// The small counters from state byte 292 on (programme orders, launch requests, religion).
// The sum keeps its low eight bits; below 0 it stops at 0. The index comes from a command, so
// one outside the counters changes nothing.
void Region::AddToStateByte(bool confirmed, std::uint32_t index, std::int32_t amount) {
    RegionState& state = State(StateCopyFromFlag(confirmed));
    std::uint8_t* byte = index < std::uint32_t(RegionState::kStateBytes) ? state.StateByte(int(index)) : nullptr;
    if (!byte) {
        if (confirmed) LogLine("State counter %u of region slot %u does not exist; left alone", index, unsigned(slotIndex));
        return;
    }
    const std::int64_t sum = std::int64_t(*byte) + amount;
    *byte = sum < 0 ? 0 : static_cast<std::uint8_t>(sum & 0xFF);
}

}  // namespace vt
