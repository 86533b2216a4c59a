#pragma once

#include <string>
#include <vector>

#include "store/Units.h"

namespace flowtally::store {

struct ChartTick {
  double value;       // bytes
  std::string label;  // "1.5 Gbytes", "200 MB"
};

// The value axis of the statistics chart, one for both directions: the value
// a full bar stands for, and the round values marked along it, 0 excluded.
struct ChartScale {
  double top = 1;
  std::vector<ChartTick> ticks;
};

// The axis for bars up to `largest` bytes with at most `maxTicks` marks: in
// the unit FormatBytes writes `largest` in (steps of `base`), the marks are
// the multiples of the smallest step of 1, 2 or 5 times a power of ten that
// keeps them to `maxTicks`, and the top is the first mark that reaches
// `largest`. Steps of bytes are whole. Without room for a mark the top is
// `largest`; without anything above 0 to show there are no marks.
ChartScale ChartScaleFor(double largest, int maxTicks, UnitBase base);

}  // namespace flowtally::store
