#include "store/SettingsFile.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include "store/AtomicFile.h"
#include "store/ReadFile.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A signed base-10 integer after optional white space, as strtol scans it;
// `text` moves past what was read. Empty when there are no digits or the
// value is beyond 64 bits.
struct SignedValue {
  bool negative = false;
  uint64_t magnitude = 0;
};

std::optional<SignedValue> ReadInteger(std::string_view& text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  SignedValue value;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) value.negative = text[at++] == '-';
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value.magnitude, 10);
  if (end == first) return std::nullopt;  // no digits: nothing consumed
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (error != std::errc()) return std::nullopt;
  return value;
}

// A minus sign is allowed as strtoul allows it, but only -0 stays within
// 32 bits unsigned: any other negative address fails.
std::optional<uint32_t> ReadAddressNumber(std::string_view& text) {
  const std::optional<SignedValue> value = ReadInteger(text);
  if (!value || value->magnitude > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  if (value->negative && value->magnitude != 0) return std::nullopt;
  return static_cast<uint32_t>(value->magnitude);
}

std::optional<int32_t> ReadFlagNumber(std::string_view& text) {
  const std::optional<SignedValue> value = ReadInteger(text);
  if (!value) return std::nullopt;
  const uint64_t limit = value->negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (value->magnitude > limit) return std::nullopt;
  const int64_t signedValue = value->negative ? -static_cast<int64_t>(value->magnitude)
                                              : static_cast<int64_t>(value->magnitude);
  return static_cast<int32_t>(signedValue);
}

// The file holds the address's four bytes a, b, c, d as the little-endian
// number a + 256 b + 65536 c + 16777216 d; in memory they are in network order.
uint32_t AddressFromFileNumber(uint32_t number) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                                  static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
  uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

uint32_t FileNumberFromAddress(uint32_t address) {
  unsigned char bytes[4];
  std::memcpy(bytes, &address, sizeof bytes);
  return bytes[0] | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

StoredSettings ParseSettings(std::string_view text) {
  StoredSettings settings;
  const std::optional<uint32_t> address = ReadAddressNumber(text);
  if (!address) return settings;
  settings.address = AddressFromFileNumber(*address);
  settings.transparentText = ReadFlagNumber(text).value_or(0);
  return settings;
}

StoredSettings ReadSettingsFile(const std::filesystem::path& file) {
  return ParseSettings(ReadDataFile(file).bytes);
}

std::string FormatSettings(const StoredSettings& settings) {
  return std::to_string(FileNumberFromAddress(settings.address)) + ' ' + std::to_string(settings.transparentText);
}

std::error_code WriteSettingsFile(const std::filesystem::path& file, const StoredSettings& settings) {
  return ReplaceFileContents(file, FormatSettings(settings));
}
