#pragma once

namespace flowtally::store {

// How amounts are shown: rates in bits or in bytes per second, and units
// that step by 1024 (Kbytes, Mbytes, Gbytes; GiB for the limit) or by 1000
// (kB, MB, GB). Rates in bits with steps of 1024 ("Kb/s") is the default.
enum class RateUnit { Bits, Bytes };
enum class UnitBase { Binary, Decimal };

struct Units {
  RateUnit rate = RateUnit::Bits;
  UnitBase base = UnitBase::Binary;

  bool operator==(const Units&) const = default;
};

// 1024 or 1000.
constexpr double StepOf(UnitBase base) { return base == UnitBase::Binary ? 1024.0 : 1000.0; }

}  // namespace flowtally::store
