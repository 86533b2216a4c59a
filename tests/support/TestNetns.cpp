#include "support/TestNetns.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/CraftedDatagram.h"

using namespace flowtally::capture;
using namespace flowtally::util;

extern char** environ;

bool RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child;
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TestNetns::TestNetns(std::string name, NetnsIpv6 ipv6) : m_name(std::move(name)) {
  m_created = RunProgram({"ip", "netns", "add", m_name});
  if (!m_created) return;
  const std::vector<std::string> settings =
      ipv6 == NetnsIpv6::Off
          ? std::vector<std::string>{"disable_ipv6=1"}
          : std::vector<std::string>{"accept_dad=0", "router_solicitations=0", "addr_gen_mode=1"};
  for (const char* scope : {"all", "default"}) {
    for (const std::string& setting : settings) {
      const std::string assignment = std::string("net.ipv6.conf.") + scope + "." + setting;
      if (!RunProgram({"ip", "netns", "exec", m_name, "sysctl", "-qw", assignment})) {
        RunProgram({"ip", "netns", "delete", m_name});  // no destructor runs after a throw
        throw std::runtime_error("cannot set " + assignment + " in " + m_name);
      }
    }
  }
}

TestNetns::~TestNetns() {
  if (m_created) RunProgram({"ip", "netns", "delete", m_name});
}

bool TestNetns::Ip(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"ip", "-n", m_name};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv);
}

int TestNetns::EnterOnThisThread() const {
  const UniqueFd handle(open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC));
  if (!handle.Valid()) return errno;
  return setns(handle.Get(), CLONE_NEWNET) == 0 ? 0 : errno;
}

void TestNetns::RunInside(const std::function<void()>& work) const {
  int error = 0;
  std::thread inside([&] {
    if ((error = EnterOnThisThread()) == 0) work();
  });
  inside.join();
  if (error != 0) throw std::system_error(error, std::generic_category(), "entering " + m_name);
}

Endpoint EndpointOf(const std::string& address, uint16_t port) {
  Endpoint endpoint;
  if (address.find(':') == std::string::npos) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    v4.sin_addr.s_addr = Ipv4(address);
    std::memcpy(&endpoint.address, &v4, sizeof v4);
    endpoint.length = sizeof v4;
  } else {
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    const std::array<uint8_t, 16> bytes = Ipv6(address);
    std::memcpy(&v6.sin6_addr, bytes.data(), bytes.size());
    std::memcpy(&endpoint.address, &v6, sizeof v6);
    endpoint.length = sizeof v6;
  }
  return endpoint;
}

UniqueFd UdpSocketIn(const TestNetns& netns, const std::string& address, uint16_t port) {
  int error = 0;
  UniqueFd made;
  const Endpoint bound = EndpointOf(address, port);
  netns.RunInside([&] {
    UniqueFd udp(socket(bound.address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (!udp.Valid() ||
        (bound.address.ss_family == AF_INET &&
         setsockopt(udp.Get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) ||
        bind(udp.Get(), bound.Get(), bound.length) != 0) {
      error = errno;
      return;
    }
    made = std::move(udp);
  });
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "UDP socket in " + netns.Name());
  }
  return made;
}

int SourceInNetns::Open(uint32_t localAddress) {
  if (const int error = m_netns.EnterOnThisThread(); error != 0) return error;
  const int error = ForwardingSource::Open(localAddress);
  if (error == 0) ++m_opens;
  return error;
}

namespace {

// Passes datagrams on, counts them and notes the most bytes of one.
class TallyingSink final : public DatagramSink {
 public:
  TallyingSink(DatagramSink& next, std::atomic<uint64_t>& tally, std::atomic<size_t>& most)
      : m_next(next), m_tally(tally), m_most(most) {}
  void OnDatagram(const Datagram& datagram) override {
    ++m_tally;
    if (datagram.captured > m_most) m_most = datagram.captured;
    m_next.OnDatagram(datagram);
  }

 private:
  DatagramSink& m_next;
  std::atomic<uint64_t>& m_tally;
  std::atomic<size_t>& m_most;
};

}  // namespace

void SourceInNetns::ReadAvailable(DatagramSink& sink) {
  TallyingSink tallying(sink, m_handedOver, m_mostCaptured);
  ForwardingSource::ReadAvailable(tallying);
}
