#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/Units.h"

namespace flowtally::store {

// The largest monthly limit Options takes, in GiB or GB: about a petabyte
// in either unit, beyond any cap, within what a double holds exactly.
inline constexpr double kLargestShownLimit = 1048576.0;

// The monthly limit as Options shows it: a number of the limit's unit of
// the kilo chosen (LimitUnitOf: GiB or GB) with two decimals, 0 for no
// limit. The number left as shown stands for the exact bytes it was shown
// for, which two decimals may not hold.
class ShownLimit {
 public:
  // Shows `bytes` in the unit of `base`: rounded to two decimals as printf
  // rounds, within 0 and kLargestShownLimit.
  void Show(uint64_t bytes, UnitBase base);
  double Number() const { return m_number; }
  UnitBase Base() const { return m_base; }
  // The bytes `number` of the unit stand for: those shown when it is the
  // number shown, else the nearest whole byte.
  uint64_t BytesOf(double number) const;
  // The limit `number` stands for, shown anew in the unit of `base`.
  void ShowInBase(double number, UnitBase base) { Show(BytesOf(number), base); }

 private:
  uint64_t m_bytes = 0;
  double m_number = 0;
  UnitBase m_base = UnitBase::Binary;
};

// The limit's number as a text field shows it: "No limit" for 0, else two
// decimals after a ".".
std::string LimitText(double number);
// The number a text field's `text` gives: "No limit" or an empty field for
// 0, else a plain decimal number ("12", "1.5", "0.25") of at most two
// decimals up to kLargestShownLimit, spaces around it allowed; none for
// anything else.
std::optional<double> ReadLimitText(std::string_view text);

}  // namespace flowtally::store
