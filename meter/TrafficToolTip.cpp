#include "meter/TrafficToolTip.h"

#include "meter/FormatRate.h"
#include "store/ByteFormat.h"

namespace flowtally::meter {

using namespace flowtally::store;

std::string TrafficLines(const TrafficSummary& traffic) {
  const UnitBase base = traffic.units.base;
  return FormatRate("Download: ", traffic.downloadRate, traffic.units) + "\n" +
         FormatRate("Upload: ", traffic.uploadRate, traffic.units) + "\nToday: " +
         FormatBytes(traffic.todayDownloaded, base) + " down, " + FormatBytes(traffic.todayUploaded, base) + " up";
}

std::string PeriodLine(const TrafficSummary& traffic) {
  if (traffic.limitBytes == 0) return {};
  return "This month: " + FormatBytes(traffic.periodTotal, traffic.units.base) + " of " +
         FormatBytes(static_cast<double>(traffic.limitBytes), traffic.units.base);
}

}  // namespace flowtally::meter
