#pragma once

#include <cstdint>
#include <memory>

#include "capture/rules/CaptureOptions.h"
#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// The shape of the memory the kernel shares with the reader.
struct RingGeometry {
  // A block closes at the latest 100 ms after its first datagram, so at low
  // rates each holds a tenth of a second: 512 of them hold 51 s of a reader
  // that cannot read (a stopped process, heavy load). Small blocks keep the
  // whole ring at 4 MiB, which holds about 60000 datagrams at line rate.
  uint32_t blockBytes = 1u << 13;  // a power of two pages
  uint32_t blockCount = 512;
};

// The Linux packet ring (TPACKET_V3): the watched address's IPv4 datagrams
// (and, as `options` ask, its interface's IPv6 datagrams), in both
// directions, cut to their headers by the kernel and laid into
// shared blocks, so that reading costs no copy and no call per datagram
// (needs CAP_NET_RAW). A block is handed over when full or, at the latest,
// 100 ms after its first datagram, so bytes are counted in the second they
// arrived. On a socket this process opens itself: EPERM without the right
// (flowtally-capture then reads a ring of the default geometry and hands
// over its counts).
std::unique_ptr<DatagramSource> MakeOwnPacketRingSource(RingGeometry geometry = {}, CaptureOptions options = {});

}  // namespace flowtally::capture
