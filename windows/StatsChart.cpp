#include "windows/StatsChart.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "store/ByteFormat.h"
#include "store/ChartLayout.h"
#include "util/WideText.h"

namespace flowtally::windows {

using namespace flowtally::store;

namespace {

// Blank columns between a value label and its mark, and at the axis' left edge.
constexpr int kAxisPadding = 3;

COLORREF ColourOf(ChartColour colour) { return RGB(colour.red, colour.green, colour.blue); }

ChartColour ChartColourOf(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

COLORREF Mix(COLORREF from, COLORREF to, double share) {
  return ColourOf(MixChartColour(ChartColourOf(from), ChartColourOf(to), share));
}

void Fill(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  if (width <= 0 || height <= 0) return;
  const RECT rect{x, y, x + width, y + height};
  ::SetDCBrushColor(dc, colour);
  ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

class Chart {
 public:
  explicit Chart(HWND window) : m_window(window) {
    m_scrollBar = ::CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_HORZ, 0, 0, 0, 0, window, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void SetRows(SharedRows rows, UnitBase base) {
    m_rows = std::move(rows);
    m_base = base;
    m_hovered = -1;
    m_followNewest = true;
    LayOut();
  }

 private:
  int TextWidth(HDC dc, const std::string& text) const {
    const std::wstring wide = util::WideFromUtf8(text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
  }
  void LayOut();
  void Paint(HDC target);
  void PaintChart(HDC dc);
  void PaintAxis(HDC dc);
  void OnScroll(WORD request);
  void ScrollTo(int position);
  void SetHovered(int row);
  int MaxScroll() const { return std::max(0, m_layout.geometry.width - m_viewWidth); }

  HWND m_window;
  HWND m_scrollBar;
  HFONT m_font = nullptr;
  SharedRows m_rows = std::make_shared<const AccountRows>();
  UnitBase m_base = UnitBase::Binary;
  ChartLayout m_layout;
  std::vector<ChartAxisMark> m_marks;
  std::vector<ChartDatePlace> m_dates;
  int m_textHeight = 0;
  int m_axisWidth = 0;  // the chart's view starts here
  int m_viewWidth = 0;
  int m_scroll = 0;  // the chart's column at the view's left edge
  bool m_followNewest = true;
  int m_hovered = -1;
};

void Chart::LayOut() {
  RECT client{};
  ::GetClientRect(m_window, &client);
  const HDC dc = ::GetDC(m_window);
  const HGDIOBJ oldFont = ::SelectObject(dc, m_font != nullptr ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  m_textHeight = metrics.tmHeight;
  // The readout's line at the bottom; the scroll bar above it once the rows need it.
  const int barsBottom = std::max(0, static_cast<int>(client.bottom) - m_textHeight - 2);
  const int scrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  bool scrolls = false;
  for (int pass = 0; pass < 2; ++pass) {
    const int height = std::max(0, barsBottom - (scrolls ? scrollHeight : 0));
    // The axis is as wide as its widest label; the scale depends on the height alone.
    m_layout = ChartLayoutOf(*m_rows, 1, height, m_textHeight, m_base);
    m_marks = ChartAxisMarks(m_layout);
    int widest = 0;
    for (const ChartAxisMark& mark : m_marks) widest = std::max(widest, TextWidth(dc, mark.text));
    m_axisWidth = kAxisPadding + widest + kAxisPadding + kChartMarkLength;
    m_viewWidth = std::max(0, static_cast<int>(client.right) - m_axisWidth);
    const int width = ChartWidthFor(m_rows->size(), m_viewWidth);
    m_layout = ChartLayoutOf(*m_rows, width, height, m_textHeight, m_base);
    if (scrolls == (width > m_viewWidth)) break;
    scrolls = width > m_viewWidth;
  }
  m_marks = ChartAxisMarks(m_layout);
  const AccountRows& rows = *m_rows;
  m_dates = PlaceChartDates(rows, m_layout.geometry,
                            [&](std::size_t row) { return TextWidth(dc, ChartDateText(rows[row])); });
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_window, dc);

  ::ShowWindow(m_scrollBar, scrolls ? SW_SHOWNA : SW_HIDE);
  ::MoveWindow(m_scrollBar, m_axisWidth, m_layout.geometry.height, m_viewWidth, scrollHeight, FALSE);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, std::max(0, m_layout.geometry.width - 1),
                  static_cast<UINT>(m_viewWidth), 0, 0};
  ::SetScrollInfo(m_scrollBar, SB_CTL, &info, scrolls);
  ScrollTo(m_followNewest ? MaxScroll() : m_scroll);
}

void Chart::ScrollTo(int position) {
  m_scroll = std::clamp(position, 0, MaxScroll());
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, m_scroll, 0};
  ::SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
  ::InvalidateRect(m_window, nullptr, FALSE);
}

void Chart::OnScroll(WORD request) {
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(m_scrollBar, SB_CTL, &info);
  int position = m_scroll;
  switch (request) {
    case SB_LEFT: position = 0; break;
    case SB_RIGHT: position = MaxScroll(); break;
    case SB_LINELEFT: position -= kChartSlotWidth; break;
    case SB_LINERIGHT: position += kChartSlotWidth; break;
    case SB_PAGELEFT: position -= m_viewWidth; break;
    case SB_PAGERIGHT: position += m_viewWidth; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    default: return;
  }
  ScrollTo(position);
  // Scrolled to the newest row, the chart follows new rows again.
  m_followNewest = m_scroll == MaxScroll();
}

void Chart::SetHovered(int row) {
  if (row == m_hovered) return;
  m_hovered = row;
  ::InvalidateRect(m_window, nullptr, FALSE);
}

void Chart::PaintChart(HDC dc) {
  const ChartGeometry& geometry = m_layout.geometry;
  const COLORREF background = ::GetSysColor(COLOR_WINDOW);
  const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
  // The chart's own columns, moved so that column m_scroll is the view's first.
  const int dx = m_axisWidth - m_scroll;
  const int viewLeft = m_scroll;
  const int viewRight = std::min(geometry.width, m_scroll + m_viewWidth);  // past the last shown
  Fill(dc, m_axisWidth, 0, m_viewWidth, geometry.height, background);
  const int count = static_cast<int>(m_rows->size());
  const int first = count == 0 ? 0 : std::max(0, geometry.RowAt(viewLeft));
  const int last = count == 0 || viewRight <= viewLeft ? -1 : geometry.RowAt(viewRight - 1);
  if (m_hovered >= first && m_hovered <= last) {
    Fill(dc, dx + geometry.SlotLeft(m_hovered), 0, geometry.SlotLeft(m_hovered + 1) - geometry.SlotLeft(m_hovered),
         geometry.dateTop, Mix(background, ::GetSysColor(COLOR_HIGHLIGHT), kChartHoverShare));
  }
  // The marks' lines; the first mark's, the centre line, in ink.
  const COLORREF grid = Mix(background, ink, kChartGridShare);
  for (std::size_t i = 1; i < m_marks.size(); ++i) Fill(dc, m_axisWidth, m_marks[i].row, m_viewWidth, 1, grid);
  Fill(dc, m_axisWidth, geometry.y0, m_viewWidth, 1, ink);
  for (int row = first; row <= last; ++row) {
    const AccountRow& shown = (*m_rows)[static_cast<std::size_t>(row)];
    const int down = ChartBarPixels(shown.downloaded, m_layout.scale.top, geometry.room);
    const int up = ChartBarPixels(shown.uploaded, m_layout.scale.top, geometry.room);
    Fill(dc, dx + geometry.BarLeft(row), geometry.y0 - down, geometry.BarWidth(row), down, ColourOf(kChartDownloadBar));
    Fill(dc, dx + geometry.BarLeft(row), geometry.y0 + 1, geometry.BarWidth(row), up, ColourOf(kChartUploadBar));
  }
  ::SetTextColor(dc, ink);
  for (const ChartDatePlace& place : m_dates) {
    if (place.left + place.width < viewLeft || place.left >= viewRight) continue;
    const int centre = (geometry.SlotLeft(place.row) + geometry.SlotLeft(place.row + 1)) / 2;
    Fill(dc, dx + centre, geometry.dateTop, 1, kChartMarkLength, ink);
    const std::wstring text = util::WideFromUtf8(ChartDateText((*m_rows)[static_cast<std::size_t>(place.row)]));
    ::TextOutW(dc, dx + place.left, place.top, text.c_str(), static_cast<int>(text.size()));
  }
}

void Chart::PaintAxis(HDC dc) {
  const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
  ::SetTextColor(dc, ink);
  const int right = m_axisWidth - kChartMarkLength - kAxisPadding;
  for (const ChartAxisMark& mark : m_marks) {
    const std::wstring text = util::WideFromUtf8(mark.text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::TextOutW(dc, right - size.cx, mark.row - m_textHeight / 2, text.c_str(), static_cast<int>(text.size()));
    Fill(dc, m_axisWidth - kChartMarkLength, mark.row, kChartMarkLength, 1, ink);
  }
}

void Chart::Paint(HDC target) {
  RECT client{};
  ::GetClientRect(m_window, &client);
  const HDC dc = ::CreateCompatibleDC(target);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
  if (dc == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    if (dc != nullptr) ::DeleteDC(dc);
    return;
  }
  const HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  const HGDIOBJ oldFont = ::SelectObject(dc, m_font != nullptr ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  Fill(dc, 0, 0, client.right, client.bottom, ::GetSysColor(COLOR_BTNFACE));
  // Labels may reach past the view's edges: each part is drawn within its own.
  const HRGN view = ::CreateRectRgn(m_axisWidth, 0, m_axisWidth + m_viewWidth, m_layout.geometry.height);
  ::SelectClipRgn(dc, view);
  PaintChart(dc);
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(view);
  PaintAxis(dc);
  const AccountRows& rows = *m_rows;
  if (m_hovered >= 0 && m_hovered < static_cast<int>(rows.size())) {
    const AccountRow& row = rows[static_cast<std::size_t>(m_hovered)];
    const std::wstring readout = util::WideFromUtf8(
        ChartReadout(row.label, FormatBytes(row.downloaded, m_base), FormatBytes(row.uploaded, m_base)));
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::TextOutW(dc, 0, client.bottom - m_textHeight - 1, readout.c_str(), static_cast<int>(readout.size()));
  }
  ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

LRESULT Chart::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      ::SendMessageW(m_scrollBar, WM_SETFONT, wParam, lParam);
      LayOut();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_font);
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_HSCROLL:
      OnScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEMOVE: {
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_window, 0};
      ::TrackMouseEvent(&track);
      const int x = GET_X_LPARAM(lParam);
      const int y = GET_Y_LPARAM(lParam);
      const bool inView = x >= m_axisWidth && x < m_axisWidth + m_viewWidth && y >= 0 && y < m_layout.geometry.height;
      SetHovered(inView ? m_layout.geometry.RowAt(x - m_axisWidth + m_scroll) : -1);
      return 0;
    }
    case WM_MOUSELEAVE:
      SetHovered(-1);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(m_window, &paint);
      Paint(dc);
      ::EndPaint(m_window, &paint);
      return 0;
    }
    default:
      return ::DefWindowProcW(m_window, message, wParam, lParam);
  }
}

Chart* ChartOf(HWND window) { return reinterpret_cast<Chart*>(::GetWindowLongPtrW(window, GWLP_USERDATA)); }

LRESULT CALLBACK ChartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Chart(window)));
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  Chart* chart = ChartOf(window);
  if (chart == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete chart;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return chart->Handle(message, wParam, lParam);
}

}  // namespace

void RegisterStatsChart() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ChartProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kStatsChartClass;
  // Once registered, a second registration fails and the class stays as it is.
  ::RegisterClassExW(&windowClass);
}

void SetStatsChartRows(HWND chart, SharedRows rows, UnitBase base) {
  if (Chart* shown = ChartOf(chart)) shown->SetRows(std::move(rows), base);
}

}  // namespace flowtally::windows
