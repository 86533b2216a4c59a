#include "meter/TrafficToolTip.h"

#include "meter/FormatRate.h"
#include "store/ByteFormat.h"
#include "util/UserText.h"

namespace flowtally::meter {

using namespace flowtally::store;

std::string TrafficLines(const TrafficSummary& traffic) {
  const UnitBase base = traffic.units.base;
  const std::string download = util::UserText("TrafficToolTip", "Download: ");
  const std::string upload = util::UserText("TrafficToolTip", "Upload: ");
  return FormatRate(download.c_str(), traffic.downloadRate, traffic.units) + "\n" +
         FormatRate(upload.c_str(), traffic.uploadRate, traffic.units) + "\n" +
         util::Fill(util::UserText("TrafficToolTip", "Today: %1 down, %2 up"),
                    {FormatBytes(traffic.todayDownloaded, base), FormatBytes(traffic.todayUploaded, base)});
}

std::string PeriodLine(const TrafficSummary& traffic) {
  if (traffic.limitBytes == 0) return {};
  return util::Fill(util::UserText("TrafficToolTip", "This month: %1 of %2"),
                    {FormatBytes(traffic.periodTotal, traffic.units.base),
                     FormatBytes(static_cast<double>(traffic.limitBytes), traffic.units.base)});
}

}  // namespace flowtally::meter
