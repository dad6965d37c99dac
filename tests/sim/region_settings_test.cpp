// The region setting commands: where each stores into the state copy of the pass, the DEFCON
// bounds, the state counters, and the commands that must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "command_machines.h"
#include "regions/two_copy.h"
#include "sim/command_executor.h"
#include "sim/region_settings.h"

namespace vt {
namespace {

using test::Machine;

// Drives commands through their pending and confirmed passes on a small simulated machine and
// compares the region's state with the expected result. A fixture builds three regions and fills
// both state copies of the local one with a known byte, so a stray store shows up as a differing
// offset. One shared case table feeds both the store test and the check that the cases match the
// dispatch table; a second list holds commands that must be refused. Tests for tax, DEFCON and
// counters then set up particular states and read single fields back. Command arguments are 32-bit
// words, so floats travel as their bit patterns.
std::uint32_t F(float value) { return std::bit_cast<std::uint32_t>(value); }

constexpr std::uint8_t kOwnSlot = 1;
constexpr std::uint8_t kActiveSlot = 2;    // an active computer region
constexpr std::uint8_t kInactiveSlot = 3;  // in the at-war set, but not active

// Byte offset of the first difference between two copies, or -1.
long FirstDifference(const RegionState& a, const RegionState& b) {
    // Both copies are compared as raw bytes over their full size, so a store into a neighbouring
    // field is caught without naming any field. The result can be looked up directly among the
    // offsets of the case table.
    const auto* x = reinterpret_cast<const std::uint8_t*>(&a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(&b);
    const auto hit = std::mismatch(x, x + sizeof(RegionState), y);
    return hit.first == x + sizeof(RegionState) ? -1 : long(hit.first - x);
}

// The own region is the one commands act on; the two computer regions exist so that the DEFCON
// tests can be at war with an active and with an inactive enemy.
class RegionSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the machine exists, so that its records count as growth and must be gone
        // again by TearDown.
        heapAtStart_ = RecordHeapBytesInUse();
        machine_ = std::make_unique<Machine>(kOwnSlot);
        machine_->AddRegion(kOwnSlot, kRegionHuman);
        machine_->AddRegion(kActiveSlot, kRegionComputer);
        machine_->AddRegion(kInactiveSlot, kRegionComputer);
        // Cleared after the regions are added, so the active set holds exactly slot 2 whatever
        // adding a region does to it. Slot 3 stays a region that can be at war without being
        // active.
        machine_->world().activeRegions.Clear();
        machine_->world().activeRegions.Add(kActiveSlot);
        machine_->Use();
    }
    void TearDown() override {
        // The machine has to go before the count is read, as its own records would otherwise look
        // like leaks.
        machine_.reset();
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Region& region() { return machine_->RegionAt(kOwnSlot); }

    // Both copies hold `fill` in every byte.
    void FillBothCopies(std::uint8_t fill) {
        // The cast to void* marks the raw overwrite of a class object as intended, which keeps
        // compilers from warning about it. Any at-war set, rate or counter left by an earlier case
        // is overwritten too.
        std::memset(static_cast<void*>(&region().pendingState), fill, sizeof(RegionState));
        std::memset(static_cast<void*>(&region().confirmedState), fill, sizeof(RegionState));
    }

    // Posting (the pending pass) and the execution minute (the confirmed pass) of one command.
    void RunPass(std::uint32_t code, std::initializer_list<std::uint32_t> args, bool confirmed,
                 std::uint32_t position = 0) {
        GameCommand* command = test::MakeCommand(code, kOwnSlot);
        // std::copy does not check the target's size, so a case may not list more arguments than
        // the command has room for.
        std::copy(args.begin(), args.end(), command->args);
        command->position = position;
        GameCommand::Execute(command, confirmed);
        GameCommand::Destroy(command);
    }
    // Each pass gets a fresh command with the same arguments, pending first, which is the order
    // the pending count relies on: up at posting, down at execution.
    void RunBothPasses(std::uint32_t code, std::initializer_list<std::uint32_t> args) {
        RunPass(code, args, false);
        RunPass(code, args, true);
    }

private:
    std::size_t heapAtStart_ = 0;
    std::unique_ptr<Machine> machine_;
};

// ---- Every code stores at its place in the copy of the pass, and nowhere else ----

struct Write {
    std::size_t offset;  // in the state copy
    // Number of bytes taken from the front of value. On a little-endian machine these are the low
    // ones, so 0x2710 with width 2 lands as the bytes 10 27.
    int width;
    std::uint32_t value;
};

struct SettingCase {
    const char* name;
    std::uint32_t code;
    std::vector<std::uint32_t> args;
    std::uint32_t position;
    // Commands that set bits start from 0x00 and commands that clear bits from 0xFF; from the
    // other fill the store would leave the bytes as they were and prove nothing.
    std::uint8_t fill;  // every byte of both copies before the command
    std::vector<Write> writes;
};

// Offsets as the state's layout gives them; the cabinet seats start at 15212 (seat k at
// 15212 + 20k: filled byte +0, status +2, person +4, locks +8, requests +12).
const std::vector<SettingCase>& SettingCases() {
    // Array offsets follow base plus stride. Product entries start at 304 and are 44 bytes long,
    // so the export share of product 4 is 304 + 4 x 44 + 12 = 492. The numbered records start at
    // 876 with 40 bytes each: byte 7 of record 5 is 876 + 200 + 7 = 1083. Slot sets are arrays of
    // 32-bit words: slot 40 is bit 8 of word 1, hence mask 0x100 at offset 40 in the at-war set,
    // which starts at 36.
    static const std::vector<SettingCase> cases = {
        {"tax rate 3", 0x13, {3, F(0.3f)}, 0, 0x00, {{84, 4, F(0.3f)}}},
        {"extra tax rate", 0x14, {F(0.04f)}, 0, 0x00, {{104, 4, F(0.04f)}}},
        {"immigration fee", 0x15, {F(750.0f)}, 0, 0x00, {{108, 4, F(750.0f)}}},
        {"social level 7", 0x19, {7, F(1.5f)}, 0, 0x00, {{180, 4, F(1.5f)}}},
        {"religion byte", 0x68, {0x1234}, 0, 0x00, {{300, 1, 0x34}}},
        {"salaries", 0x84, {F(1.2f)}, 0, 0x00, {{224, 4, F(1.2f)}}},
        {"intelligence", 0x85, {F(0.8f)}, 0, 0x00, {{232, 4, F(0.8f)}}},
        {"operations", 0x86, {F(2.0f)}, 0, 0x00, {{228, 4, F(2.0f)}}},
        {"policy rate", 0x87, {F(0.75f)}, 0, 0x00, {{872, 4, F(0.75f)}}},
        {"research rate 1 alone", 0x88, {1, F(0.25f)}, 0, 0x00, {{248, 4, F(0.25f)}}},
        {"research rate 2 sets rate 0 too", 0x88, {2, F(0.25f)}, 0, 0x00, {{244, 4, F(0.25f)}, {252, 4, F(0.25f)}}},
        {"spending rate 3", 0xBC, {3, F(1.5f)}, 0, 0x00, {{268, 4, F(1.5f)}}},
        {"price factor of product 10", 0x33, {10, F(1.25f)}, 0, 0x00, {{744, 4, F(1.25f)}}},
        {"production level of product 0", 0x36, {0, F(0.5f)}, 0, 0x00, {{308, 4, F(0.5f)}}},
        {"float 8 of product 2", 0x37, {2, F(0.9f)}, 0, 0x00, {{400, 4, F(0.9f)}}},
        {"export share of product 4", 0x39, {4, F(0.6f)}, 0, 0x00, {{492, 4, F(0.6f)}}},
        {"max import price of product 5", 0x3B, {5, F(300.0f)}, 0, 0x00, {{560, 4, F(300.0f)}}},
        {"trade flag 1 set", 0x3D, {1, 1}, 0, 0x00, {{364, 4, 0x1}}},
        {"trade flag 1 cleared by an even word", 0x3D, {0, 2}, 0, 0xFF, {{320, 4, 0xFFFFFFFE}}},
        {"trade flag 2 from bit 0 of 3", 0x3E, {1, 3}, 0, 0x00, {{364, 4, 0x2}}},
        {"trade flag 4", 0x40, {1, 1}, 0, 0x00, {{364, 4, 0x4}}},
        {"export transfer of product 6", 0x41, {6, F(-25.0f)}, 0, 0x00, {{588, 4, F(-25.0f)}}},
        {"min export price of product 7", 0x42, {7, F(12.5f)}, 0, 0x00, {{636, 4, F(12.5f)}}},
        {"standing import of product 8", 0x43, {8, F(40.0f)}, 0, 0x00, {{684, 4, F(40.0f)}}},
        {"standing import price of product 9", 0x44, {9, F(99.0f)}, 0, 0x00, {{732, 4, F(99.0f)}}},
        {"state switch", 0x45, {1}, 0, 0x00, {{832, 4, 0x2}}},
        {"DEFCON at peace", 0x80, {4}, 0, 0x00, {{216, 4, 3}}},
        {"conscription", 0x8B, {1}, 0, 0x00, {{212, 4, 0x40}}},
        {"AI level 2", 0x8E, {2, 75}, 0, 0x00, {{870, 1, 75}}},
        {"build switch 2", 0x9E, {2, 5}, 0, 0x00, {{212, 4, 0x400}}},
        {"build switch 0 off", 0x9E, {0, 0}, 0, 0xFF, {{212, 4, ~0x100u}}},
        {"mobilisation", 0xA6, {9, 1, 1}, 0, 0x00, {{221, 1, 9}, {212, 4, 0x18000}}},
        {"mobilisation off", 0xA6, {0, 0, 0}, 0, 0xFF, {{221, 1, 0}, {212, 4, ~0x18000u}}},
        {"setting byte A", 0xA7, {0x1AB}, 0, 0x00, {{223, 1, 0xAB}}},
        {"setting byte B", 0xBE, {2}, 0, 0x00, {{291, 1, 2}}},
        {"policy 0x2", 0xA1, {1}, 0, 0x00, {{860, 4, 0x2}}},
        {"policy 0x2 off", 0xA1, {0}, 0, 0xFF, {{860, 4, ~0x2u}}},
        {"policy 0x4", 0xA2, {1}, 0, 0x00, {{860, 4, 0x4}}},
        {"policy 0x8", 0x99, {1}, 0, 0x00, {{860, 4, 0x8}}},
        {"policy 0x10", 0x9A, {1}, 0, 0x00, {{860, 4, 0x10}}},
        {"policy 0x20", 0x90, {1}, 0, 0x00, {{860, 4, 0x20}}},
        {"policy 0x40", 0x91, {1}, 0, 0x00, {{860, 4, 0x40}}},
        {"policy 0x80", 0x92, {1}, 0, 0x00, {{860, 4, 0x80}}},
        {"policy 0x100", 0x93, {1}, 0, 0x00, {{860, 4, 0x100}}},
        {"policy 0x200", 0x95, {1}, 0, 0x00, {{860, 4, 0x200}}},
        {"policy 0x400", 0x94, {1}, 0, 0x00, {{860, 4, 0x400}}},
        {"policy 0x800", 0x9C, {1}, 0, 0x00, {{860, 4, 0x800}}},
        {"policy 0x1000", 0x98, {1}, 0, 0x00, {{860, 4, 0x1000}}},
        {"policy 0x2000", 0x97, {1}, 0, 0x00, {{860, 4, 0x2000}}},
        {"policy bit 37 is bit 5", 0x96, {37, 1}, 0, 0x00, {{860, 4, 0x20}}},
        {"policy bit 31 off", 0x96, {31, 0}, 0, 0xFF, {{860, 4, 0x7FFFFFFF}}},
        {"policy value", 0x9B, {0x7FF}, 0, 0x00, {{864, 4, 0x7FF}}},
        {"peace with slot 7", 0xA4, {7, 1}, 0, 0x00, {{15460, 4, 0x80}}},
        {"peace with slot 7 withdrawn", 0xA4, {7, 0}, 0, 0xFF, {{15460, 4, ~0x80u}}},
        {"no peace with slot 40: at war", 0xA4, {40, 0}, 0, 0x00, {{40, 4, 0x100}}},
        {"peace with slot 40 ends the war", 0xA4, {40, 1}, 0, 0xFF, {{40, 4, ~0x100u}}},
        {"slot flag 255", 0xA5, {255, 1}, 0, 0x00, {{15520, 4, 0x80000000}}},
        {"slot flag 0 off", 0xA5, {0, 0}, 0, 0xFF, {{15492, 4, ~0x1u}}},
        {"position word 3", 0xB8, {3}, 0x00200010, 0x00, {{15536, 4, 0x00200010}}},
        {"mask of record 200", 0x9D, {0x80, 200, 1}, 0, 0x00, {{8876, 4, 0x80}}},
        {"mask of record 3 cleared", 0x9D, {0x81, 3, 0}, 0, 0xFF, {{996, 4, ~0x81u}}},
        {"byte 7 of record 5", 0xBF, {0x1C7, 5}, 0, 0x00, {{1083, 1, 0xC7}}},
        {"byte 8 of record 0", 0xC0, {4, 0}, 0, 0x00, {{884, 1, 4}}},
        {"byte 9 of record 255", 0xC1, {9, 255}, 0, 0x00, {{11085, 1, 9}}},
        {"byte 18 of record 1", 0xC2, {12, 1}, 0, 0x00, {{934, 1, 12}}},
        {"byte 19 of record 2", 0xC3, {3, 2}, 0, 0x00, {{975, 1, 3}}},
        {"setting pair 2", 0x9F, {2, 60, 90}, 0, 0x00, {{282, 1, 60}, {286, 1, 90}}},
        {"setting bytes", 0xA0, {3, 2}, 0, 0x00, {{288, 1, 3}, {289, 1, 2}}},
        {"seat 4 filled, person 2399 whole", 0x100, {4, 1, 2399}, 0, 0x00, {{15292, 1, 1}, {15296, 4, 2399}}},
        {"seat 5 status", 0x101, {5, 0x12710}, 0, 0x00, {{15314, 2, 0x2710}}},
        {"seat 3 requests (the offer flags)", 0x102, {3, 0x4}, 0, 0x00, {{15284, 4, 0x4}}},
        {"seat 0 locks", 0x103, {0, 0x100000}, 0, 0x00, {{15220, 4, 0x100000}}},
        {"default unit options", 0x104, {0x80021145, 0x21145}, 0, 0x00, {{272, 4, 0x80021145}, {276, 4, 0x21145}}},
        {"seat 1 locks or-ed", 0x105, {1, 0x30, 1}, 0, 0x00, {{15240, 4, 0x30}}},
        {"seat 2 locks and-not", 0x105, {2, 0x3, 0}, 0, 0xFF, {{15260, 4, ~0x3u}}},
        {"launch request 2", 0x114, {2}, 0, 0x00, {{295, 1, 0x4}}},
        {"state counter 1", 0x115, {1, 7}, 0, 0x00, {{293, 1, 7}}},
    };
    return cases;
}

TEST_F(RegionSettingsTest, EveryCodeStoresIntoTheCopyOfThePassAtItsOffsetAndNowhereElse) {
    for (const SettingCase& c : SettingCases()) {
        SCOPED_TRACE(c.name);
        FillBothCopies(c.fill);
        // Right after the fill both copies are equal, so this one snapshot serves as the starting
        // point for either of them.
        const RegionState before = region().confirmedState;
        // Expected bytes are the snapshot with only the listed writes laid over it; everything
        // else has to match the fill.
        RegionState expected = before;
        for (const Write& w : c.writes)
            std::memcpy(reinterpret_cast<std::uint8_t*>(&expected) + w.offset, &w.value, std::size_t(w.width));

        // One command object goes through both passes here, so a handler that altered its
        // arguments in the first pass would fail in the second.
        GameCommand* command = test::MakeCommand(c.code, kOwnSlot);
        std::copy(c.args.begin(), c.args.end(), command->args);
        command->position = c.position;
        GameCommand::Execute(command, false);
        EXPECT_EQ(FirstDifference(region().pendingState, expected), -1);
        // The pending pass must leave the confirmed copy alone; a handler that ignored the pass
        // and wrote to both would be caught here.
        EXPECT_EQ(FirstDifference(region().confirmedState, before), -1);
        // The count lies outside the filled bytes, so the fill does not reset it. Each case relies
        // on the one before having brought it back to 0.
        EXPECT_EQ(PendingChangeCount(region()), 1);

        GameCommand::Execute(command, true);
        EXPECT_EQ(FirstDifference(region().confirmedState, expected), -1);
        EXPECT_EQ(PendingChangeCount(region()), 0);
        GameCommand::Destroy(command);
    }
}

// The cases above reach every code of the table, and every code is dispatched.
TEST_F(RegionSettingsTest, TheCasesCoverEveryCodeOfTheTable) {
    std::set<std::uint32_t> tested;
    for (const SettingCase& c : SettingCases()) tested.insert(c.code);
    // The add-to-state-byte code is entered by hand because the list of codes is expected not to
    // contain it; if it did, the insert below would report it as a duplicate.
    std::set<std::uint32_t> table{CMD_ADD_TO_STATE_BYTE};
    for (std::uint32_t code : RegionSettingCodes()) {
        // insert returns false in second when the code is already in the set, which is how a code
        // listed twice is found.
        EXPECT_TRUE(table.insert(code).second) << "code 0x" << std::hex << code << " twice in the table";
        EXPECT_NE(FindCommandHandler(code), nullptr) << "code 0x" << std::hex << code << " not dispatched";
    }
    // Set equality works both ways: it fails for a table code without a case and for a case whose
    // code is not in the table.
    EXPECT_EQ(tested, table);
    // 64 listed codes plus the one added by hand. The fixed number also catches a code removed
    // from the list and the cases together, which the comparison above would miss. Adding a
    // command means raising it.
    EXPECT_EQ(table.size(), 65u);  // every code of the region setting commands
}

// ---- Commands that must change nothing but the count ----

struct RejectedCase {
    const char* name;
    std::uint32_t code;
    std::vector<std::uint32_t> args;
};

const float kInf = std::numeric_limits<float>::infinity();
// Comparisons with NaN are false, so a check of the form "refuse if below 0 or above the cap"
// would let it through. That is why it needs cases of its own beside infinity.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(RegionSettingsTest, OutOfRangeIndexesAndValuesChangeNothingButTheCount) {
    // Many entries sit just past the last good value: person 2400 against the accepted 2399, tax 0
    // at 0.66 against a ceiling of 0.65. Negative indexes arrive as large unsigned words. Product
    // 0x80000000 times the stride of 44 is a multiple of 2^32, so an unchecked 32-bit offset would
    // wrap round to product 0. Launch bit 32 matters because shifting a 32-bit value by 32 is
    // undefined. DEFCON 5 is refused outright, whereas 4 at peace is accepted and lowered to 3.
    const std::vector<RejectedCase> cases = {
        // Indexes.
        {"tax category 8", 0x13, {8, F(0.1f)}},
        {"social category -1", 0x19, {0xFFFFFFFF, F(1.0f)}},
        {"research rate 3", 0x88, {3, F(0.5f)}},
        {"spending rate 4", 0xBC, {4, F(1.0f)}},
        {"product 11 (the unused slot)", 0x33, {11, F(1.0f)}},
        {"product far off", 0x3D, {0x80000000, 1}},
        {"AI level byte 3", 0x8E, {3, 50}},
        {"build switch 4", 0x9E, {4, 1}},
        {"record 256 of the mask", 0x9D, {0x80, 256, 1}},
        {"record 1000 of byte 7", 0xBF, {5, 1000}},
        {"setting pair 4", 0x9F, {4, 1, 1}},
        {"seat 6", 0x100, {6, 1, 1}},
        {"seat -1 mask", 0x105, {0xFFFFFFFF, 1, 1}},
        {"seat 6 status", 0x101, {6, 1}},
        {"peace with slot 256", 0xA4, {256, 0}},
        {"slot flag 300", 0xA5, {300, 1}},
        {"position word 4", 0xB8, {4}},
        {"launch bit 8", 0x114, {8}},
        {"launch bit 9", 0x114, {9}},
        {"launch bit 32", 0x114, {32}},
        {"launch bit 2^32-1", 0x114, {0xFFFFFFFF}},
        {"state counter 10", 0x115, {10, 1}},
        {"mobilisation target 256", 0xA6, {256, 1, 1}},
        {"person 2400", 0x100, {0, 1, 2400}},
        // Values.
        {"tax NaN", 0x13, {0, F(kNaN)}},
        {"tax infinite", 0x13, {0, F(kInf)}},
        {"tax negative", 0x13, {0, F(-0.01f)}},
        {"tax 0 above its cap", 0x13, {0, F(0.66f)}},
        {"tax 6 above its cap", 0x13, {6, F(0.081f)}},
        {"extra tax above its cap", 0x14, {F(0.051f)}},
        {"social above 2", 0x19, {0, F(2.01f)}},
        {"social negative", 0x19, {0, F(-1.0f)}},
        {"salaries infinite", 0x84, {F(kInf)}},
        {"operations above 2", 0x86, {F(2.5f)}},
        {"intelligence NaN", 0x85, {F(kNaN)}},
        {"research above 2", 0x88, {2, F(2.5f)}},
        {"spending rate NaN", 0xBC, {0, F(kNaN)}},
        {"immigration fee negative", 0x15, {F(-1.0f)}},
        {"policy rate infinite", 0x87, {F(-kInf)}},
        {"price factor NaN", 0x33, {0, F(kNaN)}},
        {"export share above 1", 0x39, {0, F(1.5f)}},
        {"export transfer infinite", 0x41, {0, F(kInf)}},
        {"DEFCON 5", 0x80, {5}},
        {"DEFCON 6", 0x80, {6}},
        {"DEFCON -1", 0x80, {0xFFFFFFFF}},
    };
    for (const RejectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        FillBothCopies(0x00);
        const RegionState before = region().confirmedState;
        GameCommand* command = test::MakeCommand(c.code, kOwnSlot);
        std::copy(c.args.begin(), c.args.end(), command->args);
        GameCommand::Execute(command, false);
        // A refused command still counts as posted, and its confirmed pass must take the count
        // down again. If only one of the two passes skipped the count, it would drift with each
        // refusal.
        EXPECT_EQ(PendingChangeCount(region()), 1);
        GameCommand::Execute(command, true);
        EXPECT_EQ(PendingChangeCount(region()), 0);
        GameCommand::Destroy(command);
        // Checked after both passes, so a store made by either of them into either copy is seen.
        EXPECT_EQ(FirstDifference(region().pendingState, before), -1);
        EXPECT_EQ(FirstDifference(region().confirmedState, before), -1);
    }
}

// Every rate at its ceiling keeps the overall rate just under 1.0 (0.65 + 0.5 / 26 + 0.099 + 0.08
// + 0.099 + 0.05 = 0.9972); only an old game with rates above their ceilings can stand above it,
// and then no command may raise it further, while lowering stays open.
TEST_F(RegionSettingsTest, NoTaxCommandRaisesTheOverallRateAboveOne) {
    FillBothCopies(0x00);
    // Both copies get the same rates, since the command is put to each of them in turn.
    for (RegionState* s : {&region().pendingState, &region().confirmedState}) {
        std::copy(std::begin(kTaxRateCaps), std::end(kTaxRateCaps), s->taxRates);
        // Rate 0 is taken back to zero so that the command has something to raise. By the sums
        // given here it counts for a quarter, so the overall rate goes from about 0.835 to 0.9972.
        s->taxRates[0] = 0.0f;
        s->extraTaxRate = kExtraTaxRateCap;
    }
    RunBothPasses(CMD_SET_TAX_RATE, {0, F(0.65f)});
    // A rate exactly at its ceiling is accepted; the bound is inclusive.
    EXPECT_EQ(region().confirmedState.taxRates[0], 0.65f);

    FillBothCopies(0x00);
    // Written straight into the fields, because no command would accept 0.6 for these rates. That
    // stands for the old game with rates above their ceilings.
    for (RegionState* s : {&region().pendingState, &region().confirmedState})
        s->taxRates[5] = s->taxRates[6] = s->taxRates[7] = 0.6f;  // overall 1.8
    // 0.2 is well under the ceiling of rate 0, so only the overall rate can be the reason for the
    // refusal: a quarter of 0.2 adds 0.05 to 1.8.
    RunBothPasses(CMD_SET_TAX_RATE, {0, F(0.2f)});  // would be 1.85
    EXPECT_EQ(region().confirmedState.taxRates[0], 0.0f);
    RunBothPasses(CMD_SET_EXTRA_TAX_RATE, {F(0.01f)});  // would be 1.81
    EXPECT_EQ(region().confirmedState.extraTaxRate, 0.0f);
    // 1.8 - 0.6 + 0.099 = 1.299. A plain "refuse above 1.0" check would block this and leave such
    // a game unable to lower its rates step by step.
    RunBothPasses(CMD_SET_TAX_RATE, {5, F(0.099f)});  // 1.299: still above 1.0, but lower
    EXPECT_EQ(region().pendingState.taxRates[5], 0.099f);
    EXPECT_EQ(region().confirmedState.taxRates[5], 0.099f);
}

// ---- DEFCON ----

TEST_F(RegionSettingsTest, DefconStaysAtTwoOrMoreAtWarWithAnActiveRegionAndAtThreeOrLessOtherwise) {
    struct Case {
        const char* name;
        int enemy;  // slot in the at-war set, 0 none
        std::int32_t asked;
        // At war with an active region this is the larger of asked and 2, otherwise the smaller of
        // asked and 3. So 1 becomes 2 in the first case, and 4 becomes 3 at peace or against an
        // inactive enemy.
        std::int32_t stored;
    } cases[] = {
        {"war, 1", kActiveSlot, 1, 2},
        {"war, 4", kActiveSlot, 4, 4},
        {"peace, 0", 0, 0, 0},
        {"war, 3", kActiveSlot, 3, 3},
        {"peace, 4", 0, 4, 3},
        {"peace, 1", 0, 1, 1},
        {"war with an inactive region, 4", kInactiveSlot, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also empties the at-war sets, so the enemy of the previous case does not carry over.
        FillBothCopies(0x00);
        for (RegionState* s : {&region().pendingState, &region().confirmedState})
            if (c.enemy) s->atWarSet.Add(c.enemy);
        RunBothPasses(CMD_SET_DEFCON, {std::uint32_t(c.asked)});
        EXPECT_EQ(region().pendingState.defcon, c.stored);
        EXPECT_EQ(region().confirmedState.defcon, c.stored);
    }
}

// The war is already in the pending copy (its declaration posted, not yet executed): each copy
// is bounded by its own at-war set.
TEST_F(RegionSettingsTest, EachCopyIsBoundedByItsOwnAtWarSet) {
    FillBothCopies(0x00);
    region().pendingState.atWarSet.Add(kActiveSlot);
    // The same request for 1 goes to both passes and ends differently: 2 in the pending copy,
    // which is at war, and 1 in the confirmed copy, whose set is still empty.
    RunPass(CMD_SET_DEFCON, {1}, false);
    EXPECT_EQ(region().pendingState.defcon, 2);
    RunPass(CMD_SET_DEFCON, {1}, true);
    EXPECT_EQ(region().confirmedState.defcon, 1);
    // The confirmed pass does not copy its result over the pending value, so the two may differ
    // until the war itself is executed.
    EXPECT_EQ(region().pendingState.defcon, 2);
}

// ---- The state counters ----

TEST_F(RegionSettingsTest, AddToStateByteStopsAtZeroAndKeepsTheLowByte) {
    struct Case {
        std::uint32_t index;
        std::uint8_t held;
        std::int32_t amount;
        // The sum is held at 0 from below and then cut to its low byte, not capped at 255: 250 +
        // 10 = 260 is stored as 4, and 3 - 5 as 0. INT_MAX added to 0 keeps only 0xFF.
        std::uint8_t stored;
    } cases[] = {
        {0, 3, -5, 0},
        {1, 250, 10, 4},
        {2, 7, 1, 8},
        {8, 200, -200, 0},          // the religion byte is counter 8
        {9, 0, INT_MAX, 0xFF},      // the sum does not overflow
        {0, 3, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FillBothCopies(0x00);
        // Both copies start from the same held value, because each pass adds the amount to the
        // byte in its own copy rather than copying a result across.
        region().pendingState.StateByte(int(c.index))[0] = c.held;
        region().confirmedState.StateByte(int(c.index))[0] = c.held;
        // The signed amount travels as an unsigned word: -5 becomes 0xFFFFFFFB and has to be read
        // back as signed, or the subtraction would turn into a huge addition.
        RunBothPasses(CMD_ADD_TO_STATE_BYTE, {c.index, std::uint32_t(c.amount)});
        EXPECT_EQ(region().pendingState.StateByte(int(c.index))[0], c.stored);
        EXPECT_EQ(region().confirmedState.StateByte(int(c.index))[0], c.stored);
    }
}

}  // namespace
}  // namespace vt
