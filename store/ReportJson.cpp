#include <cstdio>

#include "store/AccountReport.h"
#include "store/ReportFields.h"

namespace flowtally::store {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`; 0 when
// it is not one (the log's dates are bytes, not necessarily UTF-8).
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// A JSON string: quotes, backslashes and control characters escaped, and a
// byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that any
// log gives valid JSON.
std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      quoted += "\\ufffd";
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return quoted + '"';
}

}  // namespace

std::string FormatReportJson(const AccountRows& rows, ReportView view) {
  if (rows.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string object;
    for (const ReportField& field : ReportFields(rows[i], view)) {
      if (!object.empty()) object += ", ";
      object += JsonString(field.name) + ": ";
      object += !field.text ? "null" : field.isNumber ? *field.text : JsonString(*field.text);
    }
    text += "  {" + object + (i + 1 < rows.size() ? "},\n" : "}\n");
  }
  return text + "]\n";
}

}  // namespace flowtally::store
