#include "util/UserText.h"

#include <vector>

namespace flowtally::util {

namespace {

TextTranslator g_translator = nullptr;

}  // namespace

void SetTextTranslator(TextTranslator translator) { g_translator = translator; }

std::string UserText(const char* context, const char* text) {
  return g_translator ? g_translator(context, text) : std::string(text);
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> arguments) {
  const std::vector<std::string_view> values(arguments);
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t number = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : values.size();
    if (number < values.size()) {
      filled += values[number];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace flowtally::util
