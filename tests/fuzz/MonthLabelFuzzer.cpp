#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "store/MonthTotals.h"

using namespace flowtally::store;

// A month label is read like sscanf's "%d-%d-%d", which the C library's
// strtol describes: white space, an optional sign and digits, a "-" right
// after the year, then the month. The reader's own rule: a number beyond an
// int reads as none (sscanf leaves that undefined). The text is cut at a zero
// byte, where the C functions stop too.
namespace {

bool ReadIntLikeTheCLibrary(const char*& at, int& value) {
  char* end = nullptr;
  errno = 0;
  const long read = std::strtol(at, &end, 10);
  if (end == at || errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
  value = static_cast<int>(read);
  at = end;
  return true;
}

std::string ExpectedLabel(const std::string& date) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const char* at = date.c_str();
  int year = 0;
  int month = 0;
  if (!ReadIntLikeTheCLibrary(at, year) || *at != '-') return {};
  ++at;
  if (!ReadIntLikeTheCLibrary(at, month) || month < 1 || month > 12) return {};
  char label[64];
  std::snprintf(label, sizeof label, "%s %d", kMonths[month - 1], year);
  return label;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string date(reinterpret_cast<const char*>(data), size);
  const std::string label = MonthLabel(date);
  Require(label == ExpectedLabel(date), "the label is the month and year that %d-%d-%d reads");
  Require(label.size() <= 51, "a label fits a record's date text");
  return 0;
}
