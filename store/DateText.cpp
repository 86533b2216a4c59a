#include "store/DateText.h"

#include <optional>

#include "store/CNumber.h"

namespace flowtally::store {

namespace {

bool ReadInt(std::string_view& text, int& value) {
  const std::optional<int> read = ScanCInt(text);
  if (read) value = *read;
  return read.has_value();
}

bool ReadHyphen(std::string_view& text) {
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

int ScanDate(std::string_view text, int& year, int& month, int& day) {
  if (!ReadInt(text, year)) return 0;
  if (!ReadHyphen(text) || !ReadInt(text, month)) return 1;
  if (!ReadHyphen(text) || !ReadInt(text, day)) return 2;
  return 3;
}

}  // namespace flowtally::store
