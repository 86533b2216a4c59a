#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "capture/CaptureHelper.h"
#include "capture/DatagramSource.h"

// The shape of the memory the kernel shares with the reader.
struct RingGeometry {
  uint32_t blockBytes = 1u << 18;  // a power of two pages
  uint32_t blockCount = 16;
};

// The Linux packet ring (TPACKET_V3): the watched address's IPv4 datagrams,
// in both directions, cut to their headers by the kernel and laid into
// shared blocks, so that reading costs no copy and no call per datagram
// (needs CAP_NET_RAW). A block is handed over when full or, at the latest,
// 100 ms after its first datagram, so bytes are counted in the second they
// arrived. The default holds about 40000 datagrams. Without the right, the
// socket comes from `helper`.
std::unique_ptr<DatagramSource> MakePacketRingSource(
    RingGeometry geometry = {}, std::filesystem::path helper = FindCaptureHelper());
