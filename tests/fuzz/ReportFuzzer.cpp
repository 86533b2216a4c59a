#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "store/AccountReport.h"
#include "store/DayLog.h"
#include "store/MonthTotals.h"

using namespace flowtally::store;

namespace {

// Reads one CSV field as RFC 4180 writes it, up to the next comma or line end.
std::string ReadField(std::string_view& text) {
  std::string field;
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    for (;;) {
      Require(!text.empty(), "a quoted field is closed");
      const char c = text.front();
      text.remove_prefix(1);
      if (c != '"') {
        field += c;
      } else if (!text.empty() && text.front() == '"') {
        field += '"';
        text.remove_prefix(1);
      } else {
        break;
      }
    }
    return field;
  }
  const std::size_t end = text.find_first_of(",\n");
  field = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  return field;
}

void ReadSeparator(std::string_view& text, char separator) {
  Require(!text.empty() && text.front() == separator, "fields and lines are separated as written");
  text.remove_prefix(1);
}

double ReadCount(std::string_view& text) {
  const std::string field = ReadField(text);
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  Require(error == std::errc() && end == field.data() + field.size(), "a byte count is a plain number");
  return value;
}

// Every byte of `text` is well-formed UTF-8 and no control character stands
// in it unescaped, apart from the line ends between objects.
bool IsCleanJson(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\n') return false;
    std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void CheckCsvReadsBack(const AccountRows& rows, ReportView view) {
  const std::string written = FormatReportCsv(rows, view);
  std::string_view csv = written;
  const bool days = view == ReportView::Days;
  const std::string header =
      days ? "date,downloaded,uploaded\n" : "month,label,first,last,downloaded,uploaded\n";
  Require(csv.substr(0, header.size()) == header, "the csv starts with its header");
  csv.remove_prefix(header.size());
  for (const AccountRow& row : rows) {
    if (!days) {
      Require(ReadField(csv) == (row.period ? MonthKey(*row.period) : ""),
              "a month's key reads back from the csv unchanged");
      ReadSeparator(csv, ',');
    }
    Require(ReadField(csv) == row.label, "a label reads back from the csv unchanged");
    ReadSeparator(csv, ',');
    if (!days) {
      const std::string first = ReadField(csv);
      ReadSeparator(csv, ',');
      const std::string last = ReadField(csv);
      ReadSeparator(csv, ',');
      Require(row.period ? first == FormatDate(row.period->start) && last == FormatDate(LastDayOf(*row.period))
                         : first.empty() && last.empty(),
              "a month's first and last day read back from the csv");
    }
    Require(ReadCount(csv) == row.downloaded, "downloaded reads back from the csv exactly");
    ReadSeparator(csv, ',');
    Require(ReadCount(csv) == row.uploaded, "uploaded reads back from the csv exactly");
    ReadSeparator(csv, '\n');
  }
  Require(csv.empty(), "nothing follows the last row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DayTable days = ParseDayLog(std::string_view(reinterpret_cast<const char*>(data), size));
  // The calendar months and the billing periods of the first and last start day.
  for (const int monthStartDay : {1, 2, 28}) {
    for (const ReportView view : {ReportView::Days, ReportView::Months}) {
      const AccountRows rows = ReportRows(days, view, monthStartDay);
      CheckCsvReadsBack(rows, view);
      const std::string json = FormatReportJson(rows, view);
      Require(IsCleanJson(json), "the json is well-formed UTF-8 without raw control characters");
      const std::string text = FormatReportText(rows, view, UnitBase::Binary);
      const std::size_t lines = rows.empty() ? 1 : rows.size() + 2;
      Require(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) == lines,
              "the text has a heading, one line per row and a total");
    }
  }
  return 0;
}
