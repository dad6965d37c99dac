/*
 * Builds small RIFF files in memory, writes them to a temporary folder and checks what WaveFile
 * makes of them. Open has to succeed before there is a format or data to read. ReadData then moves
 * a position through the data chunk, and UnreadData shows what is left without moving it. Damage
 * to the structure is refused by Open, but a data chunk cut short by the end of the file is
 * reported when it is read.
 */
#include "platform/wave_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "support/sound_bytes.h"

namespace vt {
namespace {

using test::PcmWave;
using test::PutU16;
using test::RiffWave;
using test::WaveChunk;
using test::WaveFmtBody;

TEST(WaveFileTest, PcmFileGivesPlainFormatAndItsData) {
    test::TempFolder folder;
    // A format chunk longer than 16 bytes, and an unknown chunk before the data, which is skipped.
    std::string fmt = WaveFmtBody(1, 2, 22050, 16);
    // An extra size of 7 and its bytes make the chunk 16 + 2 + 7 = 25 bytes long. LIST holds 3, so
    // the reader has to find the next header after chunks of odd size.
    PutU16(fmt, 7);
    fmt += "abcdefg";
    const std::string file = RiffWave(WaveChunk("fmt ", fmt) + WaveChunk("LIST", "odd") + WaveChunk("data", "12345678"));
    WaveFile wave;
    ASSERT_EQ(wave.Open(folder.Write("a.wav", file)), kResultOk);
    const WaveFormat& f = *wave.Format();
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSecond, 22050u);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.bitsPerSample, 16);
    // For PCM the extra bytes in the chunk are dropped and the size is reported as 0, not 7.
    EXPECT_EQ(f.extraSize, 0);
    EXPECT_TRUE(f.extra.empty());
    EXPECT_EQ(wave.DataSize(), 8u);
    const std::span<const std::uint8_t> whole = wave.UnreadData();
    EXPECT_EQ(std::string(whole.begin(), whole.end()), "12345678");

    // Reads continue where the last ended; more than the chunk holds copies only what it holds.
    char buffer[32] = {};
    // Starts at a value no read here can give, which shows that ReadData sets the count itself.
    std::uint32_t count = 99;
    ASSERT_EQ(wave.ReadData(3, buffer, count), kResultOk);
    EXPECT_EQ(count, 3u);
    const std::span<const std::uint8_t> rest = wave.UnreadData();
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "45678");
    // Of the 8 bytes 3 are already read, so this larger request yields 5, placed right behind them
    // to rebuild the whole text.
    ASSERT_EQ(wave.ReadData(sizeof buffer, buffer + 3, count), kResultOk);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buffer, 8), "12345678");
    EXPECT_EQ(wave.DataRemaining(), 0u);
    EXPECT_TRUE(wave.UnreadData().empty());
    // Reading at the end of the data is a success with a count of 0, not a failure.
    ASSERT_EQ(wave.ReadData(4, buffer, count), kResultOk);
    EXPECT_EQ(count, 0u);
}

TEST(WaveFileTest, NonPcmFormatKeepsItsExtraBytes) {
    test::TempFolder folder;
    std::string fmt = WaveFmtBody(2, 1, 22050, 4);  // ADPCM
    PutU16(fmt, 4);
    fmt += "\x01\x02\x03\x04";
    WaveFile wave;
    ASSERT_EQ(wave.Open(folder.Write("adpcm.wav", RiffWave(WaveChunk("fmt ", fmt) + WaveChunk("data", "xy")))), kResultOk);
    EXPECT_EQ(wave.Format()->formatTag, 2);
    EXPECT_EQ(wave.Format()->extraSize, 4);
    EXPECT_EQ(std::string(wave.Format()->extra.begin(), wave.Format()->extra.end()), "\x01\x02\x03\x04");

    // A 16-byte format chunk of another format has no extra size: the next header is not read as one.
    ASSERT_EQ(wave.Open(folder.Write("float.wav", RiffWave(WaveChunk("fmt ", WaveFmtBody(3, 1, 8000, 32)) +
                                                           WaveChunk("data", "abcd")))),
              kResultOk);
    // The same object was opened before with 4 extra bytes; opening another file must leave none
    // of them behind.
    EXPECT_EQ(wave.Format()->extraSize, 0);
    EXPECT_EQ(wave.DataSize(), 4u);
}

TEST(WaveFileTest, DamagedFilesAreRefused) {
    test::TempFolder folder;
    const std::string goodFmt = WaveChunk("fmt ", WaveFmtBody(1, 1, 22050, 8));
    std::string adpcmLongExtra = WaveFmtBody(2, 1, 22050, 4);
    PutU16(adpcmLongExtra, 200);  // more extra bytes than the chunk holds
    std::string notWave = PcmWave(1, 22050, 8, "ab");
    // Bytes 8 to 11 hold the form type, after the RIFF tag and the size, so the rest of the file
    // stays valid.
    notWave.replace(8, 4, "AVI ");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", "RIFF\x04\0\0\0WAV"},
        {"not RIFF", "RIFX" + PcmWave(1, 22050, 8, "ab").substr(4)},
        {"not WAVE", notWave},
        {"fmt below 16 bytes", RiffWave(WaveChunk("fmt ", WaveFmtBody(1, 1, 22050, 8).substr(0, 14)) + WaveChunk("data", "ab"))},
        {"fmt cut by the end of file", RiffWave(WaveChunk("fmt ", "", 16))},
        {"no data chunk", RiffWave(goodFmt + WaveChunk("junk", "zz"))},
        {"chunk size past the end", RiffWave(goodFmt + WaveChunk("junk", "zz", 0xFFFFFFF0u) + WaveChunk("data", "ab"))},
        {"extra bytes past the chunk", RiffWave(WaveChunk("fmt ", adpcmLongExtra) + WaveChunk("data", "ab"))},
        {"data outside the RIFF size", [&] {
             // The RIFF size is fixed before the data chunk is appended, so the chunk is in the
             // file but beyond the end the header states.
             std::string s = RiffWave(goodFmt) + WaveChunk("data", "ab");
             return s;
         }()},
    };
    for (const auto& c : cases) {
        WaveFile wave;
        EXPECT_EQ(wave.Open(folder.Write("bad.wav", c.bytes)), kResultFail) << c.name;
        EXPECT_EQ(wave.Format(), nullptr) << c.name;
        EXPECT_TRUE(wave.UnreadData().empty()) << c.name;
        // A nonzero start value shows that a failed read also resets the count.
        std::uint32_t count = 7;
        char buffer[4];
        EXPECT_EQ(wave.ReadData(4, buffer, count), kResultFail) << c.name;
        EXPECT_EQ(count, 0u) << c.name;
    }
    WaveFile wave;
    EXPECT_EQ(wave.Open(folder.path() / "missing.wav"), kResultFail);
}

TEST(WaveFileTest, DataChunkLongerThanTheFileFailsOnRead) {
    test::TempFolder folder;
    // The size bytes 00 01 00 00 are little-endian for 256, but 3 bytes follow. The explicit
    // length of 4 keeps the zero bytes, at the first of which a plain literal would end.
    const std::string file = RiffWave(WaveChunk("fmt ", WaveFmtBody(1, 1, 22050, 8)) + "data" + std::string("\x00\x01\x00\x00", 4) + "abc");
    WaveFile wave;
    ASSERT_EQ(wave.Open(folder.Write("short.wav", file)), kResultOk);
    EXPECT_EQ(wave.DataSize(), 256u);
    EXPECT_TRUE(wave.UnreadData().empty());  // nothing of a cut chunk is handed out
    std::vector<char> buffer(256);
    std::uint32_t count = 1;
    // The read fails as a whole: the 3 bytes that do exist are not reported as a partial result.
    EXPECT_EQ(wave.ReadData(buffer.size(), buffer.data(), count), kResultFail);
    EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace vt
