#include "windows/DrawMeter.h"

#include <optional>
#include <string>

#include "meter/MeterPicture.h"
#include "util/WideText.h"

namespace flowtally::windows {

using namespace flowtally::meter;

namespace {

// The rate texts' cell: "Arial" whose cell (ascent and descent) is 14 px high.
constexpr int kTextCellHeight = 14;

COLORREF ColourOf(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

HFONT RateFont() {
  // A positive height asks for the cell's height; made once, kept for the run.
  static const HFONT font = ::CreateFontW(kTextCellHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_SWISS, L"Arial");
  return font;
}

void Fill(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  const RECT rect{x, y, x + width, y + height};
  ::SetDCBrushColor(dc, colour);
  ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

void Render(HDC dc, const MeterPicture& picture) {
  for (const PictureFill& fill : picture.fills) Fill(dc, fill.x, fill.y, fill.width, fill.height, ColourOf(fill.colour));
  const HGDIOBJ oldFont = ::SelectObject(dc, RateFont());
  ::SetBkMode(dc, TRANSPARENT);
  // The picture places each text cell's top-left corner, as GDI does by default.
  ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (const PictureText& rate : picture.texts) {
    const std::wstring text = util::WideFromUtf8(rate.text);
    const int length = static_cast<int>(text.size());
    if (rate.onWhiteBox) {
      SIZE cell{};
      ::GetTextExtentPoint32W(dc, text.c_str(), length, &cell);
      Fill(dc, rate.x, rate.y, cell.cx, cell.cy, RGB(255, 255, 255));
    }
    ::SetTextColor(dc, ColourOf(rate.colour));
    ::TextOutW(dc, rate.x, rate.y, text.c_str(), length);
  }
  ::SelectObject(dc, oldFont);
}

}  // namespace

bool DrawMeter(const MeterState& state, HDC target, int width, int height, store::Units units) {
  const std::optional<MeterPicture> picture = PictureOfMeter(state, width, height, units);
  if (!picture) return false;
  const HDC memory = ::CreateCompatibleDC(target);
  const HBITMAP bitmap = memory != nullptr ? ::CreateCompatibleBitmap(target, picture->width, picture->height) : nullptr;
  const bool drawn = bitmap != nullptr;
  if (drawn) {
    const HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    Render(memory, *picture);
    ::BitBlt(target, 0, 0, picture->width, picture->height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
  }
  if (memory != nullptr) ::DeleteDC(memory);
  return drawn;
}

}  // namespace flowtally::windows
