// The economy-log switch of this machine: while it is on, the end of every game day writes the
// economy report to the game log. The console's "log on" sets it (with the option outlogdef:),
// and so does the headless runner's --economy-report. It is this machine's own diagnostic: it
// changes nothing in the world.
#pragma once

namespace vt {

void SetEconomyReportSwitch(bool on);
bool EconomyReportSwitch();

}  // namespace vt
