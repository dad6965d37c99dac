// Builds small sound files for the tests: WAV images (a RIFF/WAVE file with a format chunk and a
// data chunk, and the pieces to put damaged ones together) and a silent MP3.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vt::test {

inline void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void PutU16(std::string& s, std::uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
// One chunk: id, size (the body's unless `claimedSize` is given), body, pad byte when odd.
inline std::string WaveChunk(std::string_view id, std::string_view body, std::int64_t claimedSize = -1) {
    std::string s(id);
    PutU32(s, claimedSize < 0 ? std::uint32_t(body.size()) : std::uint32_t(claimedSize));
    s += body;
    if (body.size() & 1) s.push_back('\0');
    return s;
}
inline std::string WaveFmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    std::string s;
    const std::uint16_t align = std::uint16_t(channels * ((bits + 7) / 8));
    PutU16(s, tag);
    PutU16(s, channels);
    PutU32(s, rate);
    PutU32(s, rate * align);
    PutU16(s, align);
    PutU16(s, bits);
    return s;
}
inline std::string RiffWave(std::string_view chunks) {
    std::string s = "RIFF";
    PutU32(s, std::uint32_t(4 + chunks.size()));
    s += "WAVE";
    s += chunks;
    return s;
}
// A plain PCM file holding `samples` (raw little-endian sample bytes).
inline std::string PcmWave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::string_view samples) {
    return RiffWave(WaveChunk("fmt ", WaveFmtBody(1, channels, rate, bits)) + WaveChunk("data", samples));
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each, empty side information).
inline std::string SilentMp3(int frames) {
    std::string frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0xC0);
    std::string s;
    for (int i = 0; i < frames; ++i) s += frame;
    return s;
}

}  // namespace vt::test
