#include "store/SettingsFile.h"

#include <cstring>
#include <limits>
#include <optional>

#include "store/AtomicFile.h"
#include "store/CNumber.h"
#include "util/Diagnostic.h"
#include "store/ReadFile.h"

namespace flowtally::store {

namespace {

// A minus sign is allowed as strtoul allows it, but only -0 stays within
// 32 bits unsigned: any other negative address fails.
std::optional<uint32_t> ReadAddressNumber(std::string_view& text) {
  const std::optional<CInteger> value = ScanCInteger(text);
  if (!value || value->magnitude > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  if (value->negative && value->magnitude != 0) return std::nullopt;
  return static_cast<uint32_t>(value->magnitude);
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
  settings.transparentText = ScanCInt(text).value_or(0);
  return settings;
}

StoredSettings ReadSettingsFile(const std::filesystem::path& file) {
  const FileRead read = ReadDataFile(file);
  if (read.outcome == FileRead::Outcome::Unreadable) {
    util::WarnFailure("cannot read " + file.string() + ", the settings start from their defaults", read.error.value());
  }
  return ParseSettings(read.bytes);
}

std::string FormatSettings(const StoredSettings& settings) {
  return std::to_string(FileNumberFromAddress(settings.address)) + ' ' + std::to_string(settings.transparentText);
}

std::error_code WriteSettingsFile(const std::filesystem::path& file, const StoredSettings& settings) {
  return ReplaceFileContents(file, FormatSettings(settings));
}

}  // namespace flowtally::store
