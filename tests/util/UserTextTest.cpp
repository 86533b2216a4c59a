#include <string>

#include <gtest/gtest.h>

#include "util/UserText.h"

using namespace flowtally::util;

namespace {

TEST(UserTextTest, FillReplacesEachNumberOnceInOnePass) {
  const struct {
    const char* text;
    std::initializer_list<std::string_view> arguments;
    std::string filled;
  } cases[] = {
      {"Today: %1 down, %2 up", {"1.50 Kbytes", "0 bytes"}, "Today: 1.50 Kbytes down, 0 bytes up"},
      {"%2年%1", {"三月", "2024"}, "2024年三月"},
      {"%1 of %1", {"a"}, "a of a"},
      {"%1 and %2", {"%2", "b"}, "%2 and b"},
      {"passed %1 % of its limit", {"90"}, "passed 90 % of its limit"},
      {"%3 has no argument, %0 is none, a % ends it %", {"a"}, "%3 has no argument, %0 is none, a % ends it %"},
      {"", {}, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Fill(row.text, row.arguments), row.filled);
  }
}

TEST(UserTextTest, TheDesignedTextWithoutATranslator) {
  EXPECT_EQ(UserText("MeterPicture", "Max rate: "), "Max rate: ");
  SetTextTranslator([](const char*, const char* text) { return "[" + std::string(text) + "]"; });
  EXPECT_EQ(UserText("MeterPicture", "Max rate: "), "[Max rate: ]");
  SetTextTranslator(nullptr);
  EXPECT_EQ(UserText("MeterPicture", "Max rate: "), "Max rate: ");
}

}  // namespace
