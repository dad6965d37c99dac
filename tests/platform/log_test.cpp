/*
 * Exercises a log whose state is shared by the whole process: free functions open it, write
 * prefixed lines and close it. It can be opened directly with OpenLog, or set up by name, switch
 * and truncate request so that the first line written opens the file. The fixture gives each test
 * its own file and closes the log afterwards, and the tests compare the file's exact text. Two
 * tests write from several threads at once, to show that lines stay whole and that the lazy open
 * happens once.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    // The log outlives the test object, so it is closed here to keep it out of the next test. This
    // body runs before folder_ is destroyed, so the file is closed by then.
    ~LogTest() override { CloseLog(); }
    fs::path LogFile() const { return folder_.path() / "LOG-test.log"; }
    std::string Contents() const { return test::ReadFile(LogFile()); }

    test::TempFolder folder_;
};

TEST_F(LogTest, LinesBeginWithThePrefixAndAreFormatted) {
    ASSERT_TRUE(OpenLog(LogFile().c_str(), LogOpenMode::kTruncate));
    EXPECT_TRUE(IsLogOpen());
    LogLine("Game start %s minute %u\n", "Alpha", 42u);
    LogLine("%d%%\n", 5);
    FlushLog();
    EXPECT_EQ(Contents(), "KXLOG: Game start Alpha minute 42\nKXLOG: 5%\n");
}

TEST_F(LogTest, NothingIsWrittenWhileNoLogIsOpen) {
    LogLine("lost\n");
    EXPECT_FALSE(IsLogOpen());
    EXPECT_FALSE(fs::exists(LogFile()));
    EXPECT_FALSE(OpenLog(""));
    EXPECT_FALSE(OpenLog((folder_.path() / "no-folder" / "x.log").c_str()));
    LogLine("lost too\n");

    ASSERT_TRUE(OpenLog(LogFile().c_str()));
    LogLine("kept\n");
    CloseLog();
    LogLine("after close\n");
    // Lines written while no log was open are dropped, not held back for the next open.
    EXPECT_EQ(Contents(), "KXLOG: kept\n");
}

TEST_F(LogTest, AppendKeepsEarlierLinesAndTruncateDropsThem) {
    ASSERT_TRUE(OpenLog(LogFile().c_str(), LogOpenMode::kTruncate));
    LogLine("one\n");
    // Opening again without CloseLog replaces the open log. The file is then read without
    // FlushLog, so a line must have reached it by the time LogLine returns.
    ASSERT_TRUE(OpenLog(LogFile().c_str(), LogOpenMode::kAppend));
    LogLine("two\n");
    EXPECT_EQ(Contents(), "KXLOG: one\nKXLOG: two\n");
    ASSERT_TRUE(OpenLog(LogFile().c_str(), LogOpenMode::kTruncate));
    LogLine("three\n");
    EXPECT_EQ(Contents(), "KXLOG: three\n");
}

TEST_F(LogTest, LongLineIsCutAndEveryLineEndsItsOwnLine) {
    ASSERT_TRUE(OpenLog(LogFile().c_str(), LogOpenMode::kTruncate));
    const std::string longText(1000, 'x');
    LogLine("%s\n", longText.c_str());
    // The prefix takes 7 bytes and the line break 1, so kMaxLogLineBytes - 8 characters fill a
    // line. The 1000 x's above are cut to that same count, and the line break survives the cut.
    LogLine("%s\n", std::string(kMaxLogLineBytes - 8, 'y').c_str());  // fits exactly
    LogLine("no line break");
    LogLine("next\n");
    const std::string expected = "KXLOG: " + std::string(kMaxLogLineBytes - 8, 'x') + "\n" +
                                 "KXLOG: " + std::string(kMaxLogLineBytes - 8, 'y') + "\n" +
                                 "KXLOG: no line break\nKXLOG: next\n";
    EXPECT_EQ(Contents(), expected);
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    ASSERT_TRUE(OpenLog(LogFile().c_str(), LogOpenMode::kTruncate));
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) LogLine("thread %d line %03d %s\n", t, i, "................................");
        });
    }
    for (auto& thread : threads) thread.join();
    const std::string text = Contents();
    int lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("KXLOG: thread ", 0), 0u) << line;
        // A one-digit thread number, a line number padded to three digits and 32 dots give each
        // line the same length, so a torn or merged line fails here or at the prefix check.
        EXPECT_EQ(line.size(), std::string("KXLOG: thread 0 line 000 ").size() + 32) << line;
        start = end + 1;
    }
    EXPECT_EQ(lines, kThreads * kLines);
}

// The set-up the translation check and a game start make: named, on, started anew at its first line.
TEST_F(LogTest, LazyOpenFollowsTheSetUp) {
    folder_.Write("LOG-test.log", "old game\n");
    SetLogName(LogFile().c_str());
    // Neither the name nor the truncate request touches the file; the old text stays until a line
    // is written with logging on.
    SetLogTruncateNext(true);
    LogLine("off: dropped\n");  // logging is still off
    EXPECT_FALSE(IsLogOpen());
    EXPECT_EQ(Contents(), "old game\n");

    SetLogOn(true);
    LogLine("first\n");  // opens and empties the file
    EXPECT_TRUE(IsLogOpen());
    // CloseLogFile keeps the name and the switch, so the next line can reopen the file. The
    // truncate request was used up by the first open, which is why this one appends.
    CloseLogFile();       // a game stop
    EXPECT_FALSE(IsLogOpen());
    LogLine("after stop\n");  // reopens, appending
    EXPECT_EQ(Contents(), "KXLOG: first\nKXLOG: after stop\n");

    // Unlike CloseLogFile, this also forgets the name, so switching logging on is not enough to
    // open a file again.
    CloseLog();
    SetLogOn(true);  // on, but no name: nothing is written anywhere
    LogLine("nowhere\n");
    EXPECT_FALSE(IsLogOpen());
    SetLogOn(false);
    SetLogName(LogFile().c_str());
    LogLine("off again\n");
    EXPECT_FALSE(IsLogOpen());
    EXPECT_EQ(Contents(), "KXLOG: first\nKXLOG: after stop\n");
}

TEST_F(LogTest, FirstLinesOfManyThreadsOpenTheFileOnce) {
    folder_.Write("LOG-test.log", "stale\n");
    SetLogName(LogFile().c_str());
    SetLogTruncateNext(true);
    SetLogOn(true);
    // Were the file opened twice, the second truncating open would drop the first thread's lines.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back([t] { LogLine("first line of %d\n", t); });
    for (auto& thread : threads) thread.join();
    const std::string text = Contents();
    EXPECT_EQ(text.find("stale"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << text;
}

TEST(TraceTest, WritesNothing) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "trace.log";
    // With a log open, an empty file shows that Trace itself discards its text.
    ASSERT_TRUE(OpenLog(file.c_str()));
    Trace("Error on readfile (%s) %X\n", "x", 2u);
    CloseLog();
    EXPECT_EQ(test::ReadFile(file), "");
}

}  // namespace
}  // namespace vt
