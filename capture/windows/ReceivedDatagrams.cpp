#include "capture/windows/ReceivedDatagrams.h"

#include "capture/rules/ProtocolNumbers.h"

namespace flowtally::capture {

void HandOverReceived(const uint8_t* bytes, size_t received, DatagramSink& sink) {
  if (received < kMinimalIpv4HeaderBytes || bytes[0] >> 4 != 4) return;
  sink.OnDatagram(Datagram{bytes, received, received, ETH_P_IP, 0});
}

}  // namespace flowtally::capture
