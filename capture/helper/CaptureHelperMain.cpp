// flowtally-capture ADDRESS [--ipv6] [--count-in-kernel]
//
// Opens the packet socket the meter counts on, for the IPv4 address ADDRESS
// (a.b.c.d, held by one of this machine's interfaces): bound to that
// interface, the watched-datagram filter attached and locked, so the meter
// receives only the headers of the address's IPv4 datagrams (with --ipv6,
// of that interface's IPv6 datagrams too) and can neither widen nor remove
// the filter. With --count-in-kernel it attaches and locks the kernel's
// counter in place of the filter: the meter then receives no datagram at
// all, only the counter's maps beside the socket. Sends the socket (and the
// maps) to the meter over the socket pair on descriptor 3 and exits. The
// only program that holds CAP_NET_RAW, and CAP_BPF for the counter: it keeps
// those two capabilities (CAP_BPF only for the counter), reads no
// environment and opens no file.
//
// Exit status: 0 once the socket is sent, else the errno of what failed
// (EINVAL for a bad command line); the meter shows it as its set-up error.

#include <arpa/inet.h>
#include <linux/capability.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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
               "usage: flowtally-capture ADDRESS [%s] [%s]   (the watched IPv4 address, a.b.c.d, "
               "of one of this machine's interfaces, whether its interface's IPv6 counts too, and "
               "whether the kernel counts; the meter starts it)\n",
               kCountIpv6Argument, kCountInKernelArgument);
  return EINVAL;
}

struct Arguments {
  uint32_t address = 0;
  int interfaceIndex = 0;
  bool countIpv6 = false;
  bool countInKernel = false;
};

// Sets the flag `argument` names, each once; 0, else the errno with its
// message written.
int ParseOption(const char* argument, Arguments& parsed) {
  // Exactly an option's text: no prefix, no other spelling.
  bool* const option = std::strcmp(argument, kCountIpv6Argument) == 0       ? &parsed.countIpv6
                       : std::strcmp(argument, kCountInKernelArgument) == 0 ? &parsed.countInKernel
                                                                            : nullptr;
  if (option == nullptr) return Usage(" is no option of this program", argument);
  if (*option) return Usage(" is given twice", argument);
  *option = true;
  return 0;
}

// Reads the watched address and the IPv6 option from the command line and
// finds the interface that holds the address: 0, else the errno with its
// message written.
int ParseArguments(int argc, char** argv, Arguments& parsed) {
  if (argc < 2) return Usage("no address given");
  if (argc > 4) return Usage("one address and two options at most, nothing after them");
  const char* text = argv[1];
  if (*text == '\0') return Usage("the address is empty");
  if (strnlen(text, kLongestAddress + 1) > kLongestAddress) return Usage("the address is too long");
  in_addr address{};
  if (inet_pton(AF_INET, text, &address) != 1) return Usage(" is no IPv4 address", text);
  if (address.s_addr == INADDR_ANY) return Usage(" is no interface's address", text);
  for (int i = 2; i < argc; ++i) {
    if (const int error = ParseOption(argv[i], parsed); error != 0) return error;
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


// The socket the meter asked for, with the filter or the counter locked on it.
LockedPacketSocket OpenAskedSocket(const Arguments& arguments) {
  if (arguments.countInKernel) return OpenCountingPacketSocket(arguments.interfaceIndex);
  return OpenLockedPacketSocket(arguments.address, arguments.interfaceIndex, arguments.countIpv6);
}

int FailToOpen(int error, bool countInKernel) {
  if (error == EPERM && (HeldCapabilities() & CapabilityBit(CAP_NET_RAW)) == 0) {
    return Fail(EPERM, "cannot open the packet socket: this program lacks CAP_NET_RAW "
                       "(grant it with: sudo setcap cap_net_raw,cap_bpf+ep on this file)");
  }
  if (error == EPERM && countInKernel) {
    return Fail(EPERM, "cannot load the kernel's counter: this program lacks CAP_BPF "
                       "(grant it with: sudo setcap cap_net_raw,cap_bpf+ep on this file); "
                       "the meter reads the packet ring instead");
  }
  const char* const what = countInKernel ? "cannot set up the kernel's counter: " : "cannot open the packet socket: ";
  return Fail(error, what, std::strerror(error));
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything from outside is looked at.
  if (const int error = KeepOnlyCapabilities(CapabilityBit(CAP_NET_RAW) | CapabilityBit(CAP_BPF));
      error != 0) {
    return Fail(error, "cannot drop the capabilities it does not need: ", std::strerror(error));
  }
  Arguments arguments;
  if (const int error = ParseArguments(argc, argv, arguments); error != 0) return error;
  // CAP_BPF serves the counter only.
  if (!arguments.countInKernel) {
    if (const int error = KeepOnlyCapabilities(CapabilityBit(CAP_NET_RAW)); error != 0) {
      return Fail(error, "cannot drop the capabilities it does not need: ", std::strerror(error));
    }
  }
  if (!IsUnixSocket(kHandOverDescriptor)) {
    return Fail(EBADF,
                "descriptor 3 is not the meter's socket pair (the meter starts this program)");
  }
  const LockedPacketSocket opened = OpenAskedSocket(arguments);
  if (opened.error != 0) return FailToOpen(opened.error, arguments.countInKernel);
  std::vector<int> handed{opened.socket.Get()};
  if (arguments.countInKernel) {
    handed.push_back(opened.counters.Get());
    handed.push_back(opened.watched.Get());
  }
  if (const int error = SendDescriptors(kHandOverDescriptor, handed); error != 0) {
    return Fail(error, "cannot hand the socket to the meter: ", std::strerror(error));
  }
  return 0;
}
