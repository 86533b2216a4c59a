// flowtally-capture ADDRESS [--ipv6] --backend=kernel|ring|socket
//
// Counts the traffic of the IPv4 address ADDRESS (a.b.c.d, held by one of
// this machine's interfaces) for the meter that started it, which holds no
// capability. It opens the packet socket on that address's interface with
// the watched-datagram filter (or, for the kernel backend, the kernel's
// counter) attached and locked, drops every capability, and then keeps the
// socket for as long as the meter counts: whoever holds a packet socket can
// send any frame on it, so it never leaves this process. The meter receives
// counts only, over the socket pair on descriptor 3: a page of shared memory
// it can map for reading only, where this program adds what it reads from
// the packet ring or the plain socket (with --ipv6, the interface's IPv6
// datagrams too, the addresses followed over route netlink), and, for the
// kernel backend, the kernel's counters, frozen so that nobody writes them
// but the counter itself (this program writes the watched addresses).
//
// It ends when the meter's end of the pair closes or is shut for writing
// (having counted what it still held), when anything at all arrives on it,
// and when the thread that started it ends. It holds CAP_NET_RAW, and
// CAP_BPF for the kernel backend (CAP_NET_ADMIN for the socket backend's
// receive buffer, where it was given that), only until the socket is open;
// it reads no environment, and is not dumpable, so nobody can trace it or
// take its descriptors. It opens no file of its own: the loader reads the kernel's
// CPU list in /sys.
//
// Exit status: 0 once the meter ended, else the errno of what failed (EINVAL
// for a bad command line, EPROTO when the meter sent something); the meter
// shows it as its set-up error.

#include <arpa/inet.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/helper/CaptureHelper.h"
#include "capture/helper/CountsPage.h"
#include "capture/helper/DescriptorHandOver.h"
#include "capture/linux/Capabilities.h"
#include "capture/linux/KernelCounters.h"
#include "capture/linux/LockedPacketSocket.h"
#include "capture/sources/OwnBackendSource.h"
#include "capture/sources/SourceReading.h"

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
               "usage: flowtally-capture ADDRESS [%s] %skernel|ring|socket   (the watched IPv4 address, "
               "a.b.c.d, of one of this machine's interfaces, whether its interface's IPv6 counts too, and "
               "how it counts; the meter starts it)\n",
               kCountIpv6Argument, kBackendArgument);
  return EINVAL;
}

struct Arguments {
  uint32_t address = 0;
  bool countIpv6 = false;
  std::optional<CaptureBackend> backend;
};

// Takes the option `argument`, each once; 0, else the errno with its
// message written.
int ParseOption(const char* argument, Arguments& parsed) {
  // Exactly an option's text: no prefix, no other spelling.
  if (std::strcmp(argument, kCountIpv6Argument) == 0) {
    if (parsed.countIpv6) return Usage(" is given twice", argument);
    parsed.countIpv6 = true;
    return 0;
  }
  const std::string_view text(argument);
  const std::string_view prefix(kBackendArgument);
  if (text.substr(0, prefix.size()) != prefix) return Usage(" is no option of this program", argument);
  if (parsed.backend) return Usage(": the backend is given twice", argument);
  parsed.backend = BackendNamed(text.substr(prefix.size()));
  if (!parsed.backend) return Usage(" names no backend (kernel, ring or socket)", argument);
  return 0;
}

// Reads the watched address and the options from the command line; 0, else
// the errno with its message written.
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
  if (!parsed.backend) return Usage("no backend given");
  const InterfaceLookup where = FindInterfaceHolding(address.s_addr);
  if (where.error != 0) {
    return Fail(where.error, "cannot read the interfaces: ", std::strerror(where.error));
  }
  if (where.index == 0) return Fail(EADDRNOTAVAIL, "no interface holds ", text);
  parsed.address = address.s_addr;
  return 0;
}

bool IsUnixSocket(int descriptor) {
  int domain = 0;
  socklen_t length = sizeof domain;
  return getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 && domain == AF_UNIX;
}

// The source on the socket this program opens, as the meter asked.
std::unique_ptr<DatagramSource> MakeAskedSource(const Arguments& arguments) {
  const CaptureOptions options{arguments.countIpv6, arguments.backend};
  return MakeOwnBackendSource(*arguments.backend, options);
}

int FailToOpen(int error, CaptureBackend backend) {
  constexpr const char* kGrant = "(grant it with: sudo setcap cap_net_raw,cap_bpf+ep on this file)";
  if (error == EPERM && (HeldCapabilities() & CapabilityBit(CAP_NET_RAW)) == 0) {
    return Fail(EPERM, "cannot open the packet socket: this program lacks CAP_NET_RAW ", kGrant);
  }
  if (error == EPERM && backend == CaptureBackend::Kernel) {
    return Fail(EPERM, "cannot load the kernel's counter: this program lacks CAP_BPF ", kGrant);
  }
  const char* const what =
      backend == CaptureBackend::Kernel ? "cannot set up the kernel's counter: " : "cannot open the packet socket: ";
  return Fail(error, what, std::strerror(error));
}

// What the meter receives: the page and, where the kernel counts, its
// counters; 0 or errno.
int HandOver(DatagramSource& source, const WrittenCountsPage& page) {
  std::vector<int> handed{page.Descriptor()};
  if (const auto kernel = std::dynamic_pointer_cast<KernelCounters>(source.Counters())) {
    handed.push_back(kernel->CountersDescriptor());
  }
  return SendDescriptors(kHandOverDescriptor, handed);
}

// Reads the source into the page until the meter's end closes, then counts
// what it still holds; 0, or EPROTO when the meter sent something.
int CountForTheMeter(SourceReading& reading, WrittenCountsPage& page) {
  CountsInPage& counts = page.Counts();
  const std::atomic<bool> running{true};
  reading.Run(running, [&] {
    counts.dropped.fetch_add(reading.Source().TakeDrops(), std::memory_order_relaxed);
    // Only a helper started anew can open on the other interface.
    if (reading.Source().WantsReopening()) counts.interfaceMoved.store(1, std::memory_order_relaxed);
    return false;
  });
  reading.CountTheRest();
  counts.dropped.fetch_add(reading.Source().TakeDrops(), std::memory_order_relaxed);
  char anything;
  if (recv(kHandOverDescriptor, &anything, sizeof anything, MSG_DONTWAIT) > 0) {
    return Fail(EPROTO, "the meter sent something; it sends nothing, so this program ends");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything from outside is looked at.
  const pid_t meter = getppid();
  // Ends with the thread that started it; one that ended already is gone.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != meter) {
    return Fail(ESRCH, "the meter that started this program has ended");
  }
  if (prctl(PR_SET_DUMPABLE, 0) != 0) return Fail(errno, "cannot make this program undumpable");
  clearenv();
  const CapabilityMask openingRights = CapabilityBit(CAP_NET_RAW);
  const CapabilityMask counterRight = CapabilityBit(CAP_BPF);
  const CapabilityMask bufferRight = CapabilityBit(CAP_NET_ADMIN);
  if (const int error = KeepOnlyCapabilities(openingRights | counterRight | bufferRight); error != 0) {
    return Fail(error, "cannot drop the capabilities it does not need: ", std::strerror(error));
  }
  Arguments arguments;
  if (const int error = ParseArguments(argc, argv, arguments); error != 0) return error;
  // CAP_BPF serves the counter only; CAP_NET_ADMIN, where this program holds
  // it at all, only the plain socket's receive buffer beyond the machine's
  // limit.
  CapabilityMask neededToOpen = openingRights;
  if (*arguments.backend == CaptureBackend::Kernel) neededToOpen |= counterRight;
  if (*arguments.backend == CaptureBackend::Socket) neededToOpen |= bufferRight;
  if (const int error = KeepOnlyCapabilities(neededToOpen); error != 0) {
    return Fail(error, "cannot drop the capabilities it does not need: ", std::strerror(error));
  }
  if (!IsUnixSocket(kHandOverDescriptor)) {
    return Fail(EBADF, "descriptor 3 is not the meter's socket pair (the meter starts this program)");
  }
  std::unique_ptr<DatagramSource> source = MakeAskedSource(arguments);
  if (const int error = source->Open(arguments.address); error != 0) return FailToOpen(error, *arguments.backend);
  // Everything that needs a right is done: none is kept, in any set.
  if (const int error = KeepOnlyCapabilities(0); error != 0) {
    return Fail(error, "cannot drop its capabilities: ", std::strerror(error));
  }
  WrittenCountsPage page;
  if (const int error = page.Create(); error != 0) {
    return Fail(error, "cannot make the page of counts: ", std::strerror(error));
  }
  SourceReading reading(std::move(source), page, arguments.address, kHandOverDescriptor);
  if (const int error = reading.Open(); error != 0) {
    return Fail(error, "cannot wait for datagrams: ", std::strerror(error));
  }
  // Known once the reading is open: the meter has it with the counts.
  page.Counts().ipv6Unfollowed.store(reading.Ipv6Unfollowed(), std::memory_order_relaxed);
  if (const int error = HandOver(reading.Source(), page); error != 0) {
    return Fail(error, "cannot hand the counts to the meter: ", std::strerror(error));
  }
  // Said from now on where the meter says its own; nowhere when it has none
  // (the pipe is no longer read).
  if (dup2(kMetersErrorDescriptor, STDERR_FILENO) == STDERR_FILENO) close(kMetersErrorDescriptor);
  else close(STDERR_FILENO);
  return CountForTheMeter(reading, page);
}
