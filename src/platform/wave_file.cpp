#include "platform/wave_file.h"

#include <algorithm>
#include <cstring>

#include "platform/regular_file.h"
#include "platform/result_codes.h"

namespace vt {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

struct Chunk {
    std::size_t dataOffset = 0;  // first byte after the 8-byte header
    std::uint32_t size = 0;      // as the file claims it
};

// Walks the chunks between `begin` and `end` for the one named `id`. Chunks are word aligned (an
// odd size is followed by a pad byte). Only headers that lie whole before `end` are looked at, so
// a size that points past the end ends the walk instead of the read going on outside the file.
bool FindChunk(const std::uint8_t* bytes, std::size_t begin, std::size_t end, const char (&id)[5], Chunk& found) {
    std::size_t at = begin;
    while (at <= end && end - at >= 8) {
        const std::uint32_t size = ReadU32(bytes + at + 4);
        if (std::memcmp(bytes + at, id, 4) == 0) {
            found.dataOffset = at + 8;
            found.size = size;
            return true;
        }
        const std::uint64_t next = std::uint64_t(at) + 8 + size + (size & 1u);
        if (next > end) return false;
        at = static_cast<std::size_t>(next);
    }
    return false;
}

}  // namespace

std::int32_t ParseWaveImage(const std::uint8_t* bytes, std::size_t size, WaveFormat& format,
                            std::size_t& dataOffset, std::uint32_t& dataSize) {
    // The outer chunk: "RIFF", its size, form type "WAVE".
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return kResultFail;
    // The RIFF chunk's children end where it says, or at the end of the file when it claims more.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(8ull + ReadU32(bytes + 4), size);
    if (riffEnd < 12) return kResultFail;
    const std::size_t childrenEnd = static_cast<std::size_t>(riffEnd);

    Chunk fmt;
    if (!FindChunk(bytes, 12, childrenEnd, "fmt ", fmt) || fmt.size < 16) return kResultFail;
    // What of the format chunk lies inside the file.
    const std::size_t fmtInFile = std::min<std::uint64_t>(fmt.size, childrenEnd - fmt.dataOffset);
    if (fmtInFile < 16) return kResultFail;
    const std::uint8_t* f = bytes + fmt.dataOffset;
    WaveFormat read;
    read.formatTag = ReadU16(f);
    read.channels = ReadU16(f + 2);
    read.samplesPerSecond = ReadU32(f + 4);
    read.averageBytesPerSecond = ReadU32(f + 8);
    read.blockAlign = ReadU16(f + 12);
    read.bitsPerSample = ReadU16(f + 14);
    if (read.formatTag != WaveFormat::kPcm) {
        // Other formats carry an extra size and that many bytes, all inside the format chunk. A
        // 16-byte chunk has no extra size: it is 0 (the next chunk's header is not read as one).
        if (fmtInFile >= 18) {
            read.extraSize = ReadU16(f + 16);
            if (read.extraSize > fmtInFile - 18) return kResultFail;
            read.extra.assign(f + 18, f + 18 + read.extraSize);
        }
    }

    Chunk data;
    if (!FindChunk(bytes, 12, childrenEnd, "data", data)) return kResultFail;
    format = std::move(read);
    dataOffset = data.dataOffset;
    dataSize = data.size;
    return kResultOk;
}

std::int32_t WaveFile::Open(const std::filesystem::path& path) {
    format_.reset();
    bytes_.reset();
    fileSize_ = 0;
    dataOffset_ = 0;
    dataSize_ = dataRemaining_ = 0;

    FileBytes file = ReadRegularFile(path, kMaxWaveFileBytes);
    if (!file.bytes) return kResultFail;
    auto format = std::make_unique<WaveFormat>();
    std::size_t dataOffset = 0;
    std::uint32_t dataSize = 0;
    if (Failed(ParseWaveImage(reinterpret_cast<const std::uint8_t*>(file.bytes.get()), file.size, *format, dataOffset,
                              dataSize)))
        return kResultFail;
    bytes_ = std::move(file.bytes);
    fileSize_ = file.size;
    format_ = std::move(format);
    dataOffset_ = dataOffset;
    dataSize_ = dataRemaining_ = dataSize;
    return kResultOk;
}

std::int32_t WaveFile::ReadData(std::size_t size, void* buffer, std::uint32_t& count) {
    count = 0;
    if (!bytes_) return kResultFail;
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, dataRemaining_));
    dataRemaining_ -= n;
    if (n == 0) return kResultOk;
    if (buffer == nullptr || dataOffset_ > fileSize_ || fileSize_ - dataOffset_ < n) {
        dataOffset_ = fileSize_;  // the file ended before the chunk did
        return kResultFail;
    }
    std::memcpy(buffer, bytes_.get() + dataOffset_, n);
    dataOffset_ += n;
    count = n;
    return kResultOk;
}

std::span<const std::uint8_t> WaveFile::UnreadData() const {
    if (!bytes_ || dataOffset_ > fileSize_ || fileSize_ - dataOffset_ < dataRemaining_) return {};
    return {reinterpret_cast<const std::uint8_t*>(bytes_.get()) + dataOffset_, dataRemaining_};
}

}  // namespace vt
