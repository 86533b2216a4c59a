#include "capture/ReceivedDatagrams.h"

#include "capture/ProtocolNumbers.h"

namespace flowtally::capture {

namespace {

constexpr size_t kMinimalIpv4Header = 20;

}  // namespace

void HandOverReceived(const uint8_t* bytes, size_t received, DatagramSink& sink) {
  if (received < kMinimalIpv4Header || bytes[0] >> 4 != 4) return;
  sink.OnDatagram(Datagram{bytes, received, received, ETH_P_IP, 0});
}

}  // namespace flowtally::capture
