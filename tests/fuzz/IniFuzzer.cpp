#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "store/IniText.h"

using namespace flowtally::store;

// flowtally.ini as anyone may have edited it: setting a key in [General]
// makes it read as set, leaves the other keys' values alone and gives the
// same bytes when done twice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> otherBefore = GeneralValue(text, "warnPercent");
  const std::optional<std::string> elsewhereBefore = GeneralValue(text, "futureKey");

  const std::string written = WithGeneralValue(text, "monthStartDay", "15");
  Require(GeneralValue(written, "monthStartDay") == "15", "a key set reads as set");
  Require(GeneralValue(written, "warnPercent") == otherBefore, "another key keeps its value");
  Require(GeneralValue(written, "futureKey") == elsewhereBefore, "an unknown key keeps its value");
  Require(WithGeneralValue(written, "monthStartDay", "15") == written, "setting it again changes nothing");
  return 0;
}
