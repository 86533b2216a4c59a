#include "store/ChartScale.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "store/ByteFormat.h"

namespace flowtally::store {

namespace {

// The smallest of 1, 2 or 5 times 10^exponent that is at least `least`,
// as mantissa and exponent so that the marks' texts are exact.
struct RoundStep {
  int mantissa;
  int exponent;
  double Value() const { return mantissa * std::pow(10.0, exponent); }
};

RoundStep RoundStepOf(double least) {
  RoundStep step{1, static_cast<int>(std::floor(std::log10(least)))};
  for (const int mantissa : {1, 2, 5, 10}) {
    step.mantissa = mantissa;
    if (step.Value() >= least) break;
  }
  if (step.mantissa == 10) step = {1, step.exponent + 1};
  return step;
}

// `count` steps in the unit: "1.5" for 3 steps of 0.5.
std::string Amount(int count, const RoundStep& step) {
  const int decimals = std::max(0, -step.exponent);
  std::array<char, 64> digits{};
  const double amount = count * step.mantissa * std::pow(10.0, step.exponent);
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), amount, std::chars_format::fixed, decimals);
  return std::string(digits.data(), error == std::errc() ? end : digits.data());
}

}  // namespace

ChartScale ChartScaleFor(double largest, int maxTicks, UnitBase base) {
  if (!(largest > 0) || !std::isfinite(largest)) return {};
  if (maxTicks < 1) return {largest, {}};
  const ByteUnit unit = ByteUnitOf(largest, base);
  const double inUnit = largest / unit.divisor;
  // Whole bytes: no step below one byte.
  const double least = unit.divisor == 1.0 ? std::max(1.0, inUnit / maxTicks) : inUnit / maxTicks;
  const RoundStep step = RoundStepOf(least);
  // The fewest marks whose last reaches `largest`, reckoned as the marks are.
  const double stepBytes = step.Value() * unit.divisor;
  // At most maxTicks of them, as the step is at least a maxTicks-th of it.
  int count = std::max(1, static_cast<int>(std::ceil(inUnit / step.Value())));
  while (count > 1 && (count - 1) * stepBytes >= largest) --count;
  while (count * stepBytes < largest) ++count;
  ChartScale scale;
  for (int mark = 1; mark <= count; ++mark) {
    scale.ticks.push_back({mark * stepBytes, Amount(mark, step) + " " + unit.name});
  }
  scale.top = scale.ticks.back().value;
  return scale;
}

}  // namespace flowtally::store
