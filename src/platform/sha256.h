// SHA-256 and HMAC-SHA-256, for the session's password proof: a joining player shows that it knows
// the session's password without sending it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vt {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(const void* data, std::size_t size);
Sha256Digest HmacSha256(const void* key, std::size_t keySize, const void* data, std::size_t size);

// Compares two digests in time that does not depend on where they differ.
bool DigestsEqual(const Sha256Digest& a, const Sha256Digest& b);

}  // namespace vt
