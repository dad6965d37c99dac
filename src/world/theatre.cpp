#include "world/theatre.h"

namespace vt {

// k is taken modulo 4 so that a wrong field number can never shift out of the byte.
int SlotStateField(std::uint8_t stateByte, int k) { return (stateByte >> (2 * (k & 3))) & 3; }

void SetSlotStateField(std::uint8_t& stateByte, int k, int value) {
    const int shift = 2 * (k & 3);
    ChangeSlotState(stateByte, [&](std::uint8_t old) { return (old & ~(3 << shift)) | ((value & 3) << shift); });
}

}  // namespace vt
