#include "store/IniText.h"

#include <vector>

namespace flowtally::store {

namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// One line of the file: its text and its line end (empty on a last line without one).
struct Line {
  std::string_view text;
  std::string_view end;
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const size_t end = newline > 0 && text[newline - 1] == '\r' ? newline - 1 : newline;
    lines.push_back({text.substr(0, end), text.substr(end, newline + 1 - end)});
    text.remove_prefix(newline + 1);
  }
  return lines;
}

// What a line is: a section header, a key with its value, or neither
// (blank, comment, anything else).
struct Parsed {
  std::optional<std::string_view> section;
  std::optional<std::string_view> key;
  std::string_view value;
};

std::string_view ValueOf(std::string_view raw) {
  raw = Trimmed(raw);
  if (raw.size() >= 2 && raw.front() == '"') {
    const size_t closing = raw.find('"', 1);
    if (closing != std::string_view::npos) return raw.substr(1, closing - 1);
  }
  return Trimmed(raw.substr(0, raw.find(';')));
}

Parsed Parse(std::string_view line) {
  const std::string_view text = Trimmed(line);
  if (text.empty() || text.front() == ';' || text.front() == '#') return {};
  if (text.front() == '[' && text.back() == ']') return {Trimmed(text.substr(1, text.size() - 2)), {}, {}};
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  return {{}, Trimmed(text.substr(0, equals)), ValueOf(text.substr(equals + 1))};
}

}  // namespace

std::optional<std::string> GeneralValue(std::string_view text, std::string_view key) {
  std::optional<std::string> value;
  std::string_view section = kGeneral;
  for (const Line& line : Lines(text)) {
    const Parsed parsed = Parse(line.text);
    if (parsed.section) section = *parsed.section;
    if (section == kGeneral && parsed.key == key) value = std::string(parsed.value);
  }
  return value;
}

std::string WithGeneralValue(std::string_view text, std::string_view key, std::string_view value) {
  const std::vector<Line> lines = Lines(text);
  const std::string setting = std::string(key) + '=' + std::string(value);
  const std::string_view newline = lines.empty() || lines.front().end.empty() ? "\n" : lines.front().end;

  // The lines of [General] that hold the key, and the one the key goes after
  // when none does: the section's last key, else its header.
  std::vector<bool> holdsKey(lines.size(), false);
  bool found = false;
  std::optional<size_t> insertAfter;
  std::string_view section = kGeneral;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Parsed parsed = Parse(lines[i].text);
    if (parsed.section) {
      section = *parsed.section;
      if (section == kGeneral) insertAfter = i;
    }
    if (section != kGeneral || !parsed.key) continue;
    insertAfter = i;
    if (*parsed.key == key) holdsKey[i] = found = true;
  }

  std::string result;
  if (!found && !insertAfter) {
    // No [General] yet: it comes first, as a new file begins.
    result += "[General]";
    result += newline;
    result += setting;
    result += newline;
    if (!lines.empty()) result += newline;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    result += holdsKey[i] ? std::string_view(setting) : lines[i].text;
    const bool addHere = !found && insertAfter == i;
    result += lines[i].end.empty() && addHere ? newline : lines[i].end;
    if (addHere) {
      result += setting;
      result += newline;
    }
  }
  return result;
}

}  // namespace flowtally::store
