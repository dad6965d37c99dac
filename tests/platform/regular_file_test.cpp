#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/temp_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// A pipe, a socket, a device or a folder in a game file's place is refused at once (a pipe with no
// writer would otherwise keep the reader waiting for ever) and noted; a missing or empty file is
// only reported, since a reader may go on without an optional file.
TEST(RegularFile, OnlyRegularFilesAreReadAndNothingWaits) {
    test::TempFolder folder;
    const fs::path pipe = folder.path() / "pipe.INI";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path socketFile = folder.path() / "socket.MAPX";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketFile.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::create_directories(folder.path() / "folder.Scenario");

    struct Case {
        fs::path file;
        std::uint64_t maxBytes;
        FileRefusal refusal;
        bool noted;
    };
    const Case cases[] = {
        {folder.Write("good.INI", "abc\n"), 100, FileRefusal::kNone, false},
        {folder.path() / "missing.INI", 100, FileRefusal::kMissing, false},
        {folder.path() / "missing" / "deeper.INI", 100, FileRefusal::kMissing, false},
        {folder.Write("empty.INI"), 100, FileRefusal::kEmpty, false},
        {folder.Write("big.INI", "0123456789"), 9, FileRefusal::kTooLarge, true},
        {pipe, 100, FileRefusal::kNotRegular, true},
        {socketFile, 100, FileRefusal::kUnreadable, true},  // a socket cannot even be opened
        {folder.path() / "folder.Scenario", 100, FileRefusal::kNotRegular, true},
        {"/dev/zero", 100, FileRefusal::kNotRegular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        ClearRefusedFiles();
        const FileBytes read = ReadRegularFile(c.file, c.maxBytes);
        EXPECT_EQ(read.refusal, c.refusal);
        EXPECT_EQ(read.bytes != nullptr, c.refusal == FileRefusal::kNone);
        ASSERT_EQ(RefusedFileCount(), c.noted ? 1u : 0u);
        if (c.noted) {
            const std::vector<RefusedFile> refused = RefusedFiles();
            EXPECT_EQ(refused[0].path, c.file.string());
            EXPECT_EQ(refused[0].reason, FileRefusalText(c.refusal));
        }
    }
    ::close(sock);
    ClearRefusedFiles();
}

TEST(RegularFile, TheRefusedListKeepsTheFirstFewAndCountsThemAll) {
    ClearRefusedFiles();
    for (int i = 0; i < 100; ++i) NoteRefusedFile("f" + std::to_string(i), "why");
    EXPECT_EQ(RefusedFileCount(), 100u);
    const std::vector<RefusedFile> kept = RefusedFiles();
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), 100u);
    EXPECT_EQ(kept[0].path, "f0");
    ClearRefusedFiles();
    EXPECT_EQ(RefusedFileCount(), 0u);
}

}  // namespace
}  // namespace vt
