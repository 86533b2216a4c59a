#include "meter/CaptureStateLine.h"

#include <system_error>

#include "capture/rules/InetText.h"

namespace flowtally::meter {

std::string CaptureStateLine(uint32_t localAddress, uint64_t downloaded, uint64_t uploaded, uint64_t dropped,
                             int setupError, std::optional<capture::CaptureBackend> backend, int ipv6Unfollowed) {
  char address[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &localAddress, address, sizeof address);
  const std::string counting = backend ? std::string(" (") + capture::BackendName(*backend) + ")" : "";
  const std::string watched = std::string("watching ") + address + counting + ": ";
  if (setupError != 0) return watched + "not counting (" + std::generic_category().message(setupError) + ")";
  const std::string ipv6 =
      ipv6Unfollowed != 0 ? ", IPv6 not counted (" + std::generic_category().message(ipv6Unfollowed) + ")" : "";
  return watched + std::to_string(downloaded) + " bytes down, " + std::to_string(uploaded) + " up, " +
         std::to_string(dropped) + " datagrams dropped" + ipv6;
}

}  // namespace flowtally::meter
