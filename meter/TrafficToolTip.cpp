#include "meter/TrafficToolTip.h"

#include "meter/FormatRate.h"
#include "store/ByteFormat.h"

namespace flowtally::meter {

using namespace flowtally::store;

std::string TrafficLines(const TrafficSummary& traffic) {
  return FormatRate("Download: ", traffic.downloadRate) + "\n" + FormatRate("Upload: ", traffic.uploadRate) +
         "\nToday: " + FormatBytes(traffic.todayDownloaded) + " down, " + FormatBytes(traffic.todayUploaded) +
         " up";
}

std::string PeriodLine(const TrafficSummary& traffic) {
  if (traffic.limitBytes == 0) return {};
  return "This month: " + FormatBytes(traffic.periodTotal) + " of " +
         FormatBytes(static_cast<double>(traffic.limitBytes));
}

}  // namespace flowtally::meter
