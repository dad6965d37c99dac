// Tools of the fuzz drivers that damage game files: a fixed pseudo-random sequence (so that every
// run tries the same corpus), words read and written at byte offsets, LZO blocks unpacked and
// packed again, and the extreme values a damaged field is swept through.
#pragma once

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "world/map_file.h"

namespace vt::testing {

// The corpus is the same on every run.
class Xorshift {
public:
    explicit Xorshift(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint64_t Below(std::uint64_t n) { return n ? Next() % n : 0; }

private:
    std::uint32_t state_;
};

template <class T>
T Peek(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class T>
void Poke(std::string& bytes, std::size_t offset, T value) {
    if (offset + sizeof value <= bytes.size()) std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A block unpacked whole (empty when it does not unpack); `most` bounds what it may give.
inline std::string Unpack(const std::string& packed, std::size_t most) {
    std::string raw(most, '\0');
    lzo_uint produced = raw.size();
    const int status = lzo1x_decompress_safe(reinterpret_cast<const lzo_bytep>(packed.data()), packed.size(),
                                             reinterpret_cast<lzo_bytep>(raw.data()), &produced, nullptr);
    raw.resize(status == LZO_E_OK ? produced : 0);
    return raw;
}

inline std::string Pack(const std::string& raw) {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) return {};
    std::string packed(LzoWorstCaseSize(raw.size()), '\0');
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint size = 0;
    lzo1x_1_compress(reinterpret_cast<const lzo_bytep>(raw.data()), raw.size(),
                     reinterpret_cast<lzo_bytep>(packed.data()), &size, work.data());
    packed.resize(size);
    return packed;
}

// What a damaged 32-bit field is swept through: the integer extremes and their neighbours, and
// the bit patterns of the float extremes (NaN, the infinities, the largest and smallest floats).
inline std::vector<std::uint32_t> ExtremeWords(std::uint32_t original) {
    const auto bits = [](float f) {
        std::uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        return w;
    };
    std::vector<std::uint32_t> words = {
        0u,
        1u,
        0xFFFFFFFFu,  // -1
        0x7FFFFFFFu,
        0x80000000u,
        0x7FFEu,
        0x10000u,
        original + 1,
        original - 1,
        bits(std::numeric_limits<float>::quiet_NaN()),
        bits(std::numeric_limits<float>::infinity()),
        bits(-std::numeric_limits<float>::infinity()),
        bits(std::numeric_limits<float>::max()),
        bits(-std::numeric_limits<float>::max()),
        bits(std::numeric_limits<float>::denorm_min()),
        bits(-0.0f),
    };
    std::vector<std::uint32_t> distinct;
    for (std::uint32_t w : words)
        if (w != original && std::find(distinct.begin(), distinct.end(), w) == distinct.end()) distinct.push_back(w);
    return distinct;
}

}  // namespace vt::testing
