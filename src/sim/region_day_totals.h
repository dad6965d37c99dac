// A region's day figures: the working fields that the daily pass fills (the day accumulators) and
// the figures that everybody else reads between two daily passes. The accumulators are cleared at
// the start of the pass, published after the region's economy has run, and the money that moved
// during the day's minutes is committed after the day; the news that compares today with
// yesterday, the fixed alarm thresholds and the election cycle run alongside.
//
// The daily sequence calls them per region: PostChangeNews, then (after its own day-start copies)
// ResetDailyAccumulators; after the hex scan and the region's economy PublishDailyValues and
// CheckDailyThresholds; after the day CommitDayTotals.
#pragma once

#include <cstdint>

namespace vt {

struct Region;

// Clears the daily-pass accumulators (the approvals start from the ratings), the per-product day
// fields, the day sets, and the world's unit-kind statistics.
void ResetDailyAccumulators(Region& region);

// Copies the accumulators into the published figures, caps product 7's stock at a day's worth,
// sets the missile overload, and refreshes the pending state when no change is outstanding.
void PublishDailyValues(Region& region);

// Copies the whole-day money totals into their committed figures; clears nothing.
void CommitDayTotals(Region& region);

// News comparing today with yesterday: DEFCON changes and heavy casualties.
void PostChangeNews(Region& region);

// News for unpaid bills, material shortages, land won or lost and high approval; the party poll
// and the election cycle.
void CheckDailyThresholds(Region& region);

// The day number of the same day and month `years` later.
std::uint32_t DayNumberYearsLater(std::uint32_t dayNumber, int years);

// ---- The services these call, behind one interface ----
// The game runs with the defaults, which call the real services; a test derives from the
// interface, overrides what it wants to see and installs it for the life of a
// ScopedDayTotalsServices.
class DayTotalsServices {
public:
    virtual ~DayTotalsServices() = default;
    // Region::UpdatePartyPoll: the leading party 0..3.
    virtual std::uint32_t UpdatePartyPoll(Region& region);
    // Region::ChangeGovernment.
    virtual void ChangeGovernment(Region& region, std::uint8_t newType, std::uint16_t leader, bool opinion,
                                  bool revolution, bool silent, bool breakFromMaster, bool takeHexes);
    // A message to the main window.
    virtual void PostWindowMessage(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);
    virtual bool IsNetworkGame();
};

DayTotalsServices& TheDayTotalsServices();

class ScopedDayTotalsServices {
public:
    explicit ScopedDayTotalsServices(DayTotalsServices& services);
    ~ScopedDayTotalsServices();
    ScopedDayTotalsServices(const ScopedDayTotalsServices&) = delete;
    ScopedDayTotalsServices& operator=(const ScopedDayTotalsServices&) = delete;

private:
    DayTotalsServices* previous_;
};

}  // namespace vt
