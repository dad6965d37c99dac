// Every test starts in the floating-point environment the test program started with: code under
// test may set the game's rounding toward zero on the test thread (as the simulation does), and a
// later test must not inherit it and pass or fail by the order the tests run in.
#include <gtest/gtest.h>

#include <cfenv>

namespace {

class FreshFloatMode : public testing::EmptyTestEventListener {
public:
    FreshFloatMode() { std::fegetenv(&start_); }
    void OnTestEnd(const testing::TestInfo&) override { std::fesetenv(&start_); }

private:
    std::fenv_t start_;
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFloatMode);
    return true;
}();

}  // namespace
