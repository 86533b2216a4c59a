#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meter/MeterState.h"
#include "store/Units.h"

namespace flowtally::meter {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kMeterBackground{245, 245, 245};
inline constexpr Rgb kCentreLineColour{105, 105, 105};
inline constexpr Rgb kDownloadBarColour{60, 145, 80};
inline constexpr Rgb kUploadBarColour{220, 44, 55};
inline constexpr Rgb kWhiteInk{255, 255, 255};
inline constexpr Rgb kBlackInk{0, 0, 0};

// A rectangle of pixels filled with one colour: columns x .. x + width - 1,
// rows y .. y + height - 1. Whatever lies beyond the picture is clipped.
struct PictureFill {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Rgb colour;
  bool operator==(const PictureFill&) const = default;
};

// One rate text with the top-left corner of its text cell at (x, y). On a
// white box, the cell (the text's advance wide, the font's height high) is
// filled white first; otherwise the text is drawn over what is there.
struct PictureText {
  int x = 0;
  int y = 0;
  std::string text;
  Rgb colour;
  bool onWhiteBox = false;
  bool operator==(const PictureText&) const = default;
};

// The meter as a front end paints it onto its meter control, in this order:
// every fill (the background, the centre line, the download bars above it
// and the upload bars below it), then every text (with transparent text,
// each rate first in white one pixel down-right and one up-left, then all
// four in black; else the four in black on white boxes). Texts use the rate
// font: "Arial" with a text cell 14 px high.
struct MeterPicture {
  int width = 0;
  int height = 0;
  std::vector<PictureFill> fills;
  std::vector<PictureText> texts;
};

// The picture of `state` for a meter control of width x height (W x H): the
// centre line on row H / 2 from column 2 over as many columns as a history
// has samples; sample i (0 the newest) in column W - 1 - i, for each visible
// sample above 0; download bars cover rows (trunc(y0 - L), y0 - 1] and
// upload bars [y0 + 1, trunc(L + y0)), with L = sample / scale * half
// height; the rate texts in `units` at rows 3, 17, H - 30 and H - 16. None while
// m_drawEnabled is 0 or for an empty size: the control is left as it is.
std::optional<MeterPicture> PictureOfMeter(const MeterState& state, int width, int height,
                                           store::Units units = {});

}  // namespace flowtally::meter
