#include "windows/StatsDlg.h"

#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/MessageBox.h"
#include "res/resource.h"
#include "store/AccountReport.h"
#include "store/MonthTotals.h"
#include "store/StatsExport.h"
#include "store/StatsList.h"
#include "util/UserText.h"
#include "util/WideText.h"
#include "windows/SaveFileDialog.h"
#include "windows/StatsChart.h"

namespace flowtally::windows {

using namespace flowtally::store;

namespace {

// What the dialog works on while it runs.
struct StatsRun {
  const DayTable& dayTable;
  UserSettings settings;
  // What the list and the chart show, and whether those are days or months.
  StatsList list;
  ReportView view = ReportView::Days;
};

int TextWidth(HWND listView, const std::string& text) {
  const std::wstring wide = util::WideFromUtf8(text);
  return static_cast<int>(::SendMessageW(listView, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

void ShowRows(HWND dialog, StatsRun& run, AccountRows rows, ReportView view) {
  const auto shown = std::make_shared<const AccountRows>(std::move(rows));
  run.view = view;
  run.list.SetRows(shown, run.settings.units.base);
  SetStatsChartRows(::GetDlgItem(dialog, IDC_STATS_CHART), shown, run.settings.units.base);
  HWND listView = ::GetDlgItem(dialog, IDC_STATS_LIST);
  // The list asks for each cell's text as it shows it (LVN_GETDISPINFOW).
  ::SendMessageW(listView, LVM_SETITEMCOUNT, run.list.RowCount(), 0);
  ::SendMessageW(listView, LVM_SETCOLUMNWIDTH, 0,
                 StatsDateColumnWidth(*shown, view, run.settings.monthStartDay,
                                      [&](const AccountRow& row) { return TextWidth(listView, row.label); }));
  ::InvalidateRect(listView, nullptr, TRUE);
  // The newest rows and the total in sight.
  if (run.list.RowCount() > 0) {
    ::SendMessageW(listView, LVM_ENSUREVISIBLE, run.list.RowCount() - 1, FALSE);
  }
}

void FillDayRows(HWND dialog, StatsRun& run) { ShowRows(dialog, run, DayRows(run.dayTable), ReportView::Days); }

// Checks "Days" or "Months" and clears the other. Neither is a tab stop (the
// mnemonics reach them from the keyboard), though a radio button makes
// itself one when checked.
void CheckView(HWND dialog, ReportView view) {
  for (const auto& [id, shown] : {std::pair{IDC_DAYS, ReportView::Days}, std::pair{IDC_MONTHS, ReportView::Months}}) {
    ::CheckDlgButton(dialog, id, shown == view ? BST_CHECKED : BST_UNCHECKED);
    HWND button = ::GetDlgItem(dialog, id);
    ::SetWindowLongPtrW(button, GWL_STYLE, ::GetWindowLongPtrW(button, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_TABSTOP));
  }
}

void OnInitDialog(HWND dialog, StatsRun& run) {
  CheckView(dialog, ReportView::Days);
  HWND listView = ::GetDlgItem(dialog, IDC_STATS_LIST);
  ::SendMessageW(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  for (int index = 0; index < kStatsColumnCount; ++index) {
    std::wstring heading = util::WideFromUtf8(StatsColumnHeading(index));
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = kStatsColumns[index].width;
    column.pszText = heading.data();
    column.iSubItem = index;
    ::SendMessageW(listView, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
  }
  FillDayRows(dialog, run);
}

void OnDays(HWND dialog, StatsRun& run) {
  CheckView(dialog, ReportView::Days);
  FillDayRows(dialog, run);
}

void OnMonths(HWND dialog, StatsRun& run) {
  CheckView(dialog, ReportView::Months);
  ShowRows(dialog, run, MonthTotals(run.dayTable, run.settings.monthStartDay), ReportView::Months);
}

// "Chart" on: the chart in the list's place; off: the list again.
void OnChart(HWND dialog) {
  const bool shown = ::IsDlgButtonChecked(dialog, IDC_CHART) == BST_CHECKED;
  ::ShowWindow(::GetDlgItem(dialog, IDC_STATS_LIST), shown ? SW_HIDE : SW_SHOW);
  ::ShowWindow(::GetDlgItem(dialog, IDC_STATS_CHART), shown ? SW_SHOW : SW_HIDE);
}

// "Export...": the rows shown, without their total, as CSV. A failed save
// says where and why and leaves any old file whole.
void OnExport(HWND dialog, const StatsRun& run) {
  const std::optional<std::filesystem::path> file = AskForCsvFile(dialog, ExportFileName(run.view));
  if (!file) return;
  if (const std::optional<std::string> failure = ExportStatistics(*file, *run.list.Rows(), run.view)) {
    platform::ShowMessageBox(*failure, util::UserText("ExportRows", kExportCaption), platform::BoxIcon::Error);
  }
}

void OnGetDisplayInfo(const StatsRun& run, NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
  const auto row = static_cast<std::size_t>(item.iItem);
  const std::wstring text =
      row < run.list.RowCount() ? util::WideFromUtf8(run.list.CellText(row, item.iSubItem)) : std::wstring();
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
  text.copy(item.pszText, length);
  item.pszText[length] = L'\0';
}

INT_PTR CALLBACK StatsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<StatsRun*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  // Its controls may speak before the dialog is set up: not to the run yet.
  if (run == nullptr && message != WM_INITDIALOG) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      OnInitDialog(dialog, *reinterpret_cast<StatsRun*>(lParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != IDC_STATS_LIST || header->code != LVN_GETDISPINFOW) return FALSE;
      OnGetDisplayInfo(*run, *reinterpret_cast<NMLVDISPINFOW*>(lParam));
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_DAYS: OnDays(dialog, *run); return TRUE;
        case IDC_MONTHS: OnMonths(dialog, *run); return TRUE;
        case IDC_CHART: OnChart(dialog); return TRUE;
        case IDC_EXPORT: OnExport(dialog, *run); return TRUE;
        case IDOK:
        case IDCANCEL: ::EndDialog(dialog, LOWORD(wParam)); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

void RunStatsDialog(HWND owner, const DayTable& dayTable, const UserSettings& settings, DialogSlot& slot) {
  RegisterStatsChart();
  StatsRun run{dayTable, settings, {}, ReportView::Days};
  slot.Run(IDD_STATS, owner, StatsProc, reinterpret_cast<LPARAM>(&run));
}

}  // namespace flowtally::windows
