#pragma once

#include <cstdint>
#include <string>

#include "store/Units.h"

namespace flowtally::meter {

// What the tray icon's tooltip tells of the traffic, renewed each tick.
struct TrafficSummary {
  float downloadRate = 0;  // bytes per second: the newest samples
  float uploadRate = 0;
  double todayDownloaded = 0;  // today's record and what is not folded into it yet
  double todayUploaded = 0;
  uint64_t limitBytes = 0;  // the monthly limit; 0: none, and no period line
  double periodTotal = 0;   // this billing period's download and upload
  store::Units units;       // what the figures are shown in
};

// "Download: 1.13 Kb/s", "Upload: 0 b/s" (the meter's rate format) and
// "Today: 700.00 Mbytes down, 15.00 Mbytes up", one a line, in the units of
// `traffic`.
std::string TrafficLines(const TrafficSummary& traffic);

// "This month: 9.00 Gbytes of 10.00 Gbytes"; empty without a limit.
std::string PeriodLine(const TrafficSummary& traffic);

}  // namespace flowtally::meter
