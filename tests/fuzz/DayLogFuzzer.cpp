#include <cmath>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "store/DayLog.h"

namespace {

bool IsLogSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsWellFormedDate(const std::string& date) {
  if (date.empty() || date.size() > kMaxDateLength) return false;
  for (const char c : date) {
    if (c == '\0' || IsLogSpace(c)) return false;
  }
  return true;
}

// %.6g keeps six significant digits: the number read back lies within a
// relative 1e-5 of the one written (rounding to the text, then to a double).
bool WithinSixDigits(double written, double read) {
  return std::fabs(written - read) <= 1e-5 * std::fabs(written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DayTable loaded = ParseDayLog(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const DayTraffic& day : loaded) {
    Require(IsWellFormedDate(day.date), "a loaded date is one word of 1 to 51 characters");
    Require(std::isfinite(day.downloaded) && std::isfinite(day.uploaded), "loaded totals are finite");
  }

  const std::string saved = SerializeDayTable(loaded);
  const DayTable reloaded = ParseDayLog(saved);
  Require(reloaded.size() == loaded.size(), "every record written reads back as one record");
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    Require(reloaded[i].date == loaded[i].date, "a date reads back unchanged");
    Require(WithinSixDigits(loaded[i].downloaded, reloaded[i].downloaded), "downloaded reads back within %.6g");
    Require(WithinSixDigits(loaded[i].uploaded, reloaded[i].uploaded), "uploaded reads back within %.6g");
  }
  Require(SerializeDayTable(reloaded) == saved, "a second save writes the same bytes");
  return 0;
}
