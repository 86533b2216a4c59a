#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "store/CNumber.h"
#include "store/DayLog.h"

using namespace flowtally::store;

namespace {

bool IsLogSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The log's numbers are read as strtod reads them in the C locale (where the
// fuzzer runs), hexadecimal numbers aside, which no log holds: the C library
// is the reference. The text is cut at a zero byte, where strtod stops too.
void CheckNumberLikeTheCLibrary(const std::string& input) {
  const char* const text = input.c_str();
  char* end = nullptr;
  errno = 0;
  const double expected = std::strtod(text, &end);
  const bool expectedRead = end != text && errno == 0;
  const std::string_view consumed(text, static_cast<std::size_t>(end - text));
  if (consumed.find_first_of("xX") != std::string_view::npos) return;

  std::string_view rest(text);
  const std::optional<double> read = ScanCDouble(rest);
  const std::size_t readLength = std::string_view(text).size() - rest.size();
  if (expectedRead) {
    Require(read.has_value(), "a number strtod reads is read");
    Require(readLength == consumed.size(), "a number ends where strtod ends it");
    Require(std::isnan(expected) ? std::isnan(*read) : *read == expected, "a number reads as strtod reads it");
  } else if (read) {
    Require(end != text, "what strtod finds no number in reads as none");
  }
}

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
  CheckNumberLikeTheCLibrary(std::string(reinterpret_cast<const char*>(data), size));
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
