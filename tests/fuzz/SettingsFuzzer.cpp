#include <arpa/inet.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "store/SettingsFile.h"

using namespace flowtally::store;

// conf01.dat is read as the C library's strtoul and strtol read it, so the C
// library itself is the reference, with one rule of the reader's own: an
// address with a minus sign is refused unless it is 0 (strtoul would wrap
// -18446744073709551615 round to 1). The text is cut at a zero byte, where
// the C functions stop too.
namespace {

struct Reference {
  bool addressRead = false;
  unsigned long address = 0;  // the file's number, before the byte-order turn
  long flag = 0;
};

Reference ReadLikeTheCLibrary(const std::string& text) {
  Reference reference;
  const char* at = text.c_str();
  char* end = nullptr;
  errno = 0;
  const unsigned long address = std::strtoul(at, &end, 10);
  if (end == at || errno == ERANGE || address > UINT32_MAX) return reference;
  if (address != 0 && std::memchr(at, '-', static_cast<std::size_t>(end - at)) != nullptr) return reference;
  reference.addressRead = true;
  reference.address = address;
  at = end;
  errno = 0;
  const long flag = std::strtol(at, &end, 10);
  if (end != at && errno != ERANGE && flag >= INT32_MIN && flag <= INT32_MAX) reference.flag = flag;
  return reference;
}

// The address a.b.c.d that the file's number a + 256 b + 65536 c + 16777216 d
// stands for, as text, and the text of an address as the system writes it.
std::string DottedFileNumber(unsigned long number) {
  return std::to_string(number & 0xFF) + '.' + std::to_string(number >> 8 & 0xFF) + '.' +
         std::to_string(number >> 16 & 0xFF) + '.' + std::to_string(number >> 24 & 0xFF);
}

std::string DottedAddress(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const StoredSettings read = ParseSettings(text);

  const Reference reference = ReadLikeTheCLibrary(text);
  Require(DottedAddress(read.address) == (reference.addressRead ? DottedFileNumber(reference.address) : "0.0.0.0"),
          "the address reads as strtoul reads it, its low byte first");
  Require(read.transparentText == reference.flag, "the flag reads as strtol reads it");

  const StoredSettings again = ParseSettings(FormatSettings(read));
  Require(again.address == read.address && again.transparentText == read.transparentText,
          "what is written from the settings read back the same");
  return 0;
}
