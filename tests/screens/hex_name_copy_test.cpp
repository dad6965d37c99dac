// The window thread's copy of a hex name: checked against the pool, and safe while the simulation
// names hexes and grows the pool.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "support/finish_load_support.h"

namespace vt {
namespace {

// Checks that Hex::CopyName fills a caller's buffer with an ended, possibly shortened name, and
// reports false with empty text when the pool data does not hold up. The Copy helper turns the raw
// buffer into a string for the single-threaded tests. The last test calls CopyName directly while
// a second thread sets names and forces the pool to grow.
class HexNameCopyTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(40, 20);
    }
    std::string Copy(const Hex& hex, std::size_t size, bool* named = nullptr) {
        // The buffer is four bytes longer than CopyName is told and filled with '#', so a missing
        // end mark shows up as '#' in the result.
        std::string out(size + 4, '#');
        const bool has = hex.CopyName(out.data(), size);
        if (named) *named = has;
        return out.substr(0, std::strlen(out.c_str()));
    }
};

TEST_F(HexNameCopyTest, CopiesTheNameWithinTheBuffer) {
    Hex& hex = HexAtXY(3, 4);
    hex.SetName("Fort Aldway");
    bool named = false;
    EXPECT_EQ(Copy(hex, 64, &named), "Fort Aldway");
    EXPECT_TRUE(named);
    // Size 5 leaves room for four letters and the NUL.
    EXPECT_EQ(Copy(hex, 5), "Fort");  // cut, always ended
    EXPECT_FALSE(hex.CopyName(nullptr, 8));
}

TEST_F(HexNameCopyTest, NameThePoolDoesNotHoldIsNoName) {
    Hex& named = HexAtXY(1, 1);
    named.SetName("Kessa");
    World& w = world();
    const std::uint16_t index = named.customName;
    struct Case {
        const char* what;
        void (*spoil)(World&, Hex&, std::uint16_t);
    };
    // Each entry breaks one thing CopyName must check before it reads: the index, the offset, or
    // the end of the text.
    const Case cases[] = {
        {"index 0", [](World&, Hex& hex, std::uint16_t) { hex.customName = 0; }},
        {"index past the count",
         [](World& world, Hex& hex, std::uint16_t) { hex.customName = std::uint16_t(world.simulation.hexNameCount); }},
        {"offset past the used bytes",
         [](World& world, Hex&, std::uint16_t i) { world.hexNameOffsets[i] = std::uint32_t(world.simulation.hexNameUsed); }},
        {"no NUL inside the pool",
         [](World& world, Hex&, std::uint16_t) { world.hexNamePool[world.simulation.hexNameUsed - 1] = 'x'; }},
    };
    for (const Case& c : cases) {
        const std::uint32_t offset = w.hexNameOffsets[index];
        c.spoil(w, named, index);
        bool has = true;
        EXPECT_EQ(Copy(named, 32, &has), "") << c.what;
        EXPECT_FALSE(has) << c.what;
        // Put the name back for the next case.
        named.customName = index;
        w.hexNameOffsets[index] = offset;
        // "Kessa" is the only name set here, so the last used byte is its NUL.
        w.hexNamePool[w.simulation.hexNameUsed - 1] = 0;
        ASSERT_EQ(Copy(named, 32), "Kessa");
    }
}

TEST_F(HexNameCopyTest, CopyingBesideAThreadThatGrowsThePool) {
    // Long names, so that the pool grows (and moves) several times while the copier reads.
    const std::string filler(3000, 'n');
    // At about 3000 bytes each, 400 names need some 1.2 million bytes, well above the 786432
    // checked at the end.
    constexpr int kNames = 400;
    std::atomic<bool> done{false};
    std::thread namer([&] {
        for (int i = 0; i < kNames; ++i) HexAtXY(i % 40, i / 40).SetName((std::to_string(i) + filler).c_str());
        done = true;
    });
    char buffer[64];
    long copies = 0;
    while (!done.load()) {
        for (int i = 0; i < kNames; i += 7) {
            if (HexAtXY(i % 40, i / 40).CopyName(buffer, sizeof buffer)) {
                // Every name is longer than the buffer, so a successful copy has exactly 63
                // characters. Its leading number shows that the text belongs to this hex.
                ASSERT_EQ(std::strlen(buffer), sizeof buffer - 1);
                ASSERT_EQ(std::strncmp(buffer, std::to_string(i).c_str(), std::to_string(i).size()), 0);
            }
            ++copies;
        }
    }
    // Joined first, because the capacity is then read without any guard.
    namer.join();
    EXPECT_GT(world().simulation.hexNameCapacity, 3 * 262144);
    EXPECT_GT(copies, 0);
    ASSERT_TRUE(HexAtXY(9, 9).CopyName(buffer, sizeof buffer));
    // Column 9 of row 9 was named by i = 9 * 40 + 9 = 369.
    EXPECT_EQ(std::strncmp(buffer, "369n", 4), 0);
}

}  // namespace
}  // namespace vt
