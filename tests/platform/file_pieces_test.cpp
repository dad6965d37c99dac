/*
 * Writes files from lists of pointer-and-length pieces, either in one call that takes a path or
 * through a descriptor that is opened, written and closed step by step. The tests read the file
 * back, so exact bytes tell replaced contents from appended ones. Refused targets are checked by
 * return code.
 */
#include "platform/file_pieces.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/result_codes.h"
#include "temp_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(FilePiecesTest, PiecesAreWrittenInOrderSkippingNullBuffersAndStoppingAtTheEnd) {
    test::TempFolder folder;
    const fs::path file = folder.Write("out.bin", "old contents that must go");
    const char head[] = "HEAD";
    const char body[] = "body";
    // The length 99 beside the null pointer must not be read; the second HEAD lies past the end
    // marker, so 4 + 4 bytes are left.
    ASSERT_EQ(WriteFileParts(file, {{head, 4}, {nullptr, 99}, {body, 4}, kEndOfPieces, {head, 4}}), kResultOk);
    EXPECT_EQ(test::ReadFile(file), "HEADbody");

    // A list that starts with its end leaves an empty file.
    ASSERT_EQ(WriteFileParts(file, {kEndOfPieces, {head, 4}}), kResultOk);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST(FilePiecesTest, AppendingAndFailures) {
    test::TempFolder folder;
    const fs::path file = folder.Write("log.txt", "one\n");
    int fd = OpenFileForWrite(file, true);
    ASSERT_NE(fd, kNoFile);
    EXPECT_EQ(WriteParts(fd, {{"two\n", 4}}), kResultOk);
    CloseFile(fd);
    EXPECT_EQ(test::ReadFile(file), "one\ntwo\n");
    fd = OpenFileForWrite(file, false);
    CloseFile(fd);
    EXPECT_EQ(test::ReadFile(file), "");

    EXPECT_EQ(WriteParts(kNoFile, {{"x", 1}}), kResultFail);
    EXPECT_EQ(WriteFileParts(folder.path() / "missing" / "x.bin", {{"x", 1}}), kResultFail);
    EXPECT_EQ(OpenFileForWrite(folder.path(), true), kNoFile);  // a folder is no file
    // No process reads from this pipe, so a plain blocking open for writing would wait forever.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(WriteFileParts(folder.path() / "pipe", {{"x", 1}}), kResultFail);  // and does not hang
}

}  // namespace
}  // namespace vt
