// The daily link step (RunDailyLinkStep, declared with the hex scan): once a day each road or rail
// slot of an owned hex is built or repaired and paid for, a finished one is counted into its
// owner's upkeep, and a paused one is taken down by the unit code.
//
// A hex has one link condition for both its slots (the high nibble of Hex::weatherFlags, in
// sixteenths of a whole link). Construction raises it each day by the work the hex's engineers
// and loyalty allow plus a step of 1 to 16 / 240 that depends on the date; it is kept in sixteenths.
#pragma once

#include <cstdint>

namespace vt {

struct Hex;

// What the link step asks of the unit code. The game runs with the default, which calls the real
// service; a test derives from it and installs its double for the life of a ScopedLinkStepServices.
class LinkStepServices {
public:
    virtual ~LinkStepServices() = default;
    // Hex::AdvanceLinkDecay: the day's work on a paused slot.
    virtual void AdvanceLinkDecay(Hex& hex, int slot);
};

LinkStepServices& TheLinkStepServices();

class ScopedLinkStepServices {
public:
    explicit ScopedLinkStepServices(LinkStepServices& services);
    ~ScopedLinkStepServices();
    ScopedLinkStepServices(const ScopedLinkStepServices&) = delete;
    ScopedLinkStepServices& operator=(const ScopedLinkStepServices&) = delete;

private:
    LinkStepServices* previous_;
};

}  // namespace vt
