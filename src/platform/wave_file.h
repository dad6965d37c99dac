// Sound effect files: a RIFF/WAVE file read into memory, its format record taken out and the
// reader left at the start of its "data" chunk. Sound files are part of the data that players
// change and trade, so every chunk size and offset in them is checked against the file itself:
// a damaged file is refused (the caller then plays that sound silently), never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vt {

// The format record: the 18-byte layout the sound code reads (tag, channels, rate, bytes per
// second, block align, bits per sample, extra size) followed by `extraSize` extra bytes. A PCM
// file always gets extra size 0, whatever follows in its format chunk.
struct WaveFormat {
    static constexpr std::uint16_t kPcm = 1;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    std::vector<std::uint8_t> extra;  // extraSize bytes
};

// Largest sound file read (a minute of 44.1 kHz stereo is about 10 MiB).
inline constexpr std::uint64_t kMaxWaveFileBytes = 64ull << 20;

class WaveFile {
public:
    // Reads the file and finds its format and its data. 0, or 0x80004005 when the file is missing,
    // is not RIFF/WAVE, has no format chunk of at least 16 bytes or no data chunk, or any of its
    // sizes does not fit in the file. A later Open replaces what an earlier one read.
    std::int32_t Open(const std::filesystem::path& path);

    // Copies up to `size` bytes of the data chunk from where the last read ended; `count` gets the
    // number copied. The chunk's remaining size goes down by that amount at once. A data chunk that
    // claims more bytes than the file holds fails here (count 0), as a short file must.
    std::int32_t ReadData(std::size_t size, void* buffer, std::uint32_t& count);
    // What is left of the data chunk, in place in the bytes Open read: valid until the next Open.
    // Empty when nothing is left or when the chunk claims more bytes than the file holds (where
    // ReadData fails).
    std::span<const std::uint8_t> UnreadData() const;

    // The format record; null until a file opened.
    const WaveFormat* Format() const { return format_.get(); }
    // The data chunk's size as the file gives it, and what is left of it to read.
    std::uint32_t DataSize() const { return dataSize_; }
    std::uint32_t DataRemaining() const { return dataRemaining_; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t fileSize_ = 0;
    std::unique_ptr<WaveFormat> format_;
    std::size_t dataOffset_ = 0;  // next byte of the data chunk to copy
    std::uint32_t dataSize_ = 0;
    std::uint32_t dataRemaining_ = 0;
};

// Parses a whole WAV file image already in memory; the same rules as WaveFile::Open. On success
// `format` holds the format, and `dataOffset`/`dataSize` give the data chunk as the file claims it
// (dataOffset is inside the image; dataOffset + dataSize may lie beyond it in a short file).
std::int32_t ParseWaveImage(const std::uint8_t* bytes, std::size_t size, WaveFormat& format,
                            std::size_t& dataOffset, std::uint32_t& dataSize);

}  // namespace vt
