#pragma once

#include <cstdint>
#include <cstdio>

namespace flowtally::capture {

// A set of capabilities as a mask: bit n is capability n (CAP_NET_RAW is 13).
using CapabilityMask = uint64_t;

inline constexpr CapabilityMask CapabilityBit(int capability) {
  return CapabilityMask{1} << capability;
}

// The capabilities the calling thread holds in its effective, permitted,
// inheritable or ambient set; 0 also when the kernel cannot say.
CapabilityMask HeldCapabilities();

// Keeps of the calling thread's capabilities only those in `kept` and only
// where it holds them already: every other one leaves the effective,
// permitted, inheritable and ambient sets for good. Called while the process
// has one thread, it holds for the process. 0 or errno.
int KeepOnlyCapabilities(CapabilityMask kept);

// For the meter, before it loads anything: the meter never needs a
// capability (flowtally-capture opens the packet socket for it), so when it
// runs as an ordinary user and holds one anyway (a file capability set on
// the program, or inherited ambient ones) it says so on `errors` and drops
// them all. As root it keeps them and opens the socket itself. Returns what
// it dropped.
CapabilityMask DropCapabilitiesOfTheMeter(std::FILE* errors);

}  // namespace flowtally::capture
