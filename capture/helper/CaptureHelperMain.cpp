// flowtally-capture ADDRESS [--ipv6]
//
// Opens the packet socket the meter counts on, for the IPv4 address ADDRESS
// (a.b.c.d, held by one of this machine's interfaces): bound to that
// interface, the watched-datagram filter attached and locked, so the meter
// receives only the headers of the address's IPv4 datagrams (with --ipv6,
// of that interface's IPv6 datagrams too) and can neither widen nor remove
// the filter. Sends the socket to the meter over the socket
// pair on descriptor 3 and exits. The only program that holds CAP_NET_RAW:
// it keeps that one capability, reads no environment and opens no file.
//
// Exit status: 0 once the socket is sent, else the errno of what failed
// (EINVAL for a bad command line); the meter shows it as its set-up error.

#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture/Capabilities.h"
#include "capture/DescriptorHandOver.h"
#include "capture/LockedPacketSocket.h"

using namespace flowtally::capture;

namespace {

// "255.255.255.255": anything longer is no dotted IPv4 address.
constexpr size_t kLongestAddress = INET_ADDRSTRLEN - 1;

int Fail(int error, const char* what, const char* detail = "") {
  std::fprintf(stderr, "flowtally-capture: %s%s\n", what, detail);
  return error;
}

// `argument`, when given, is quoted before the problem.
int Usage(const char* problem, const char* argument = nullptr) {
  if (argument != nullptr) std::fprintf(stderr, "flowtally-capture: \"%s\"%s\n", argument, problem);
  else std::fprintf(stderr, "flowtally-capture: %s\n", problem);
  std::fprintf(stderr,
               "usage: flowtally-capture ADDRESS [%s]   (the watched IPv4 address, a.b.c.d, of "
               "one of this machine's interfaces, and whether its interface's IPv6 counts too; "
               "the meter starts it)\n",
               kCountIpv6Argument);
  return EINVAL;
}

struct Arguments {
  uint32_t address = 0;
  int interfaceIndex = 0;
  bool countIpv6 = false;
};

// Reads the watched address and the IPv6 option from the command line and
// finds the interface that holds the address: 0, else the errno with its
// message written.
int ParseArguments(int argc, char** argv, Arguments& parsed) {
  if (argc < 2) return Usage("no address given");
  if (argc > 3) return Usage("one address and one option at most, nothing after them");
  const char* text = argv[1];
  if (*text == '\0') return Usage("the address is empty");
  if (strnlen(text, kLongestAddress + 1) > kLongestAddress) return Usage("the address is too long");
  in_addr address{};
  if (inet_pton(AF_INET, text, &address) != 1) return Usage(" is no IPv4 address", text);
  if (address.s_addr == INADDR_ANY) return Usage(" is no interface's address", text);
  if (argc == 3) {
    // Exactly the option's text: no prefix, no other spelling.
    if (std::strcmp(argv[2], kCountIpv6Argument) != 0) {
      return Usage(" is no option of this program", argv[2]);
    }
    parsed.countIpv6 = true;
  }
  const InterfaceLookup where = FindInterfaceHolding(address.s_addr);
  if (where.error != 0) {
    return Fail(where.error, "cannot read the interfaces: ", std::strerror(where.error));
  }
  if (where.index == 0) return Fail(EADDRNOTAVAIL, "no interface holds ", text);
  parsed.address = address.s_addr;
  parsed.interfaceIndex = where.index;
  return 0;
}

bool IsUnixSocket(int descriptor) {
  int domain = 0;
  socklen_t length = sizeof domain;
  return getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 &&
         domain == AF_UNIX;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything from outside is looked at.
  if (const int error = KeepOnlyCapabilities(CapabilityBit(CAP_NET_RAW)); error != 0) {
    return Fail(error, "cannot drop the capabilities it does not need: ", std::strerror(error));
  }
  Arguments arguments;
  if (const int error = ParseArguments(argc, argv, arguments); error != 0) return error;
  if (!IsUnixSocket(kHandOverDescriptor)) {
    return Fail(EBADF,
                "descriptor 3 is not the meter's socket pair (the meter starts this program)");
  }
  const LockedPacketSocket opened =
      OpenLockedPacketSocket(arguments.address, arguments.interfaceIndex, arguments.countIpv6);
  if (opened.error == EPERM) {
    return Fail(EPERM, "cannot open the packet socket: this program lacks CAP_NET_RAW "
                       "(grant it with: sudo setcap cap_net_raw+ep on this file)");
  }
  if (opened.error != 0) {
    return Fail(opened.error, "cannot open the packet socket: ", std::strerror(opened.error));
  }
  if (const int error = SendDescriptor(kHandOverDescriptor, opened.socket.Get()); error != 0) {
    return Fail(error, "cannot hand the socket to the meter: ", std::strerror(error));
  }
  return 0;
}
