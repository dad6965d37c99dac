// The regions whose offers a region accepts without asking (Region::autoAcceptSet). The window
// thread changes the set while the news delivery reads it on the simulation thread, so every read
// and write goes word by word as a relaxed atomic; the record stays trivially copyable. Slots
// outside 0..255 are never members.
#pragma once

namespace vt {

struct Region;

bool AutoAcceptsOffersFrom(const Region& region, int slot);
void SetAutoAcceptOffersFrom(Region& region, int slot, bool member);

}  // namespace vt
