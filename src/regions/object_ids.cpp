#include <cstdint>

#include "platform/log.h"
#include "regions/region.h"

namespace vt {

namespace {

// An object id: the region slot in the top byte, bit 23 set, the serial in bits 0..22.
constexpr std::uint32_t kObjectIdMarker = 0x800000;
constexpr std::uint32_t kLastObjectSerial = kObjectIdMarker - 1;

}  // namespace

std::uint32_t Region::NextObjectId() {
    // A larger serial would overlap the marker bit (repeating this region's earlier ids) and then
    // the slot byte (ids of another region). A saved game may also carry a serial past the end.
    if (objectIdSerial >= kLastObjectSerial) {
        LogLine("Region slot %u has used all its object ids; no object is created\n", unsigned(slotIndex));
        return 0;
    }
    ++objectIdSerial;
    return std::uint32_t(slotIndex) << 24 | kObjectIdMarker | objectIdSerial;
}

}  // namespace vt
