#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/rules/DatagramSource.h"
#include "capture/rules/ForwardingSource.h"
#include "util/UniqueFd.h"

using namespace flowtally::capture;
using namespace flowtally::util;

// Runs a program with these arguments (no shell) and waits; true when it
// exited with 0.
bool RunProgram(const std::vector<std::string>& argv);

// Whether a test namespace speaks IPv6.
enum class NetnsIpv6 {
  Off,  // no neighbour or router traffic appears beside the test's own datagrams
  // On, and quiet: no duplicate address detection, no router solicitation,
  // no address of its own making. Its links must be made NOARP too (so that
  // no multicast listener report is sent) and their neighbours known.
  Quiet,
};

// A network namespace made for one test and removed again when the object
// goes, with every interface in it.
class TestNetns {
 public:
  explicit TestNetns(std::string name, NetnsIpv6 ipv6 = NetnsIpv6::Off);
  ~TestNetns();
  TestNetns(const TestNetns&) = delete;
  TestNetns& operator=(const TestNetns&) = delete;

  bool Created() const { return m_created; }
  const std::string& Name() const { return m_name; }
  // `ip -n <name> args...`
  bool Ip(const std::vector<std::string>& args) const;
  // Moves the calling thread (only it) into the namespace; 0 or errno.
  int EnterOnThisThread() const;
  // Runs `work` on a thread of its own inside the namespace, so the caller's
  // thread stays where it is. Throws when the namespace cannot be entered.
  void RunInside(const std::function<void()>& work) const;

 private:
  std::string m_name;
  bool m_created = false;
};

// An IPv4 or IPv6 address and port, as the socket calls take it.
struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address); }
};
Endpoint EndpointOf(const std::string& address, uint16_t port);

// A UDP socket made inside `netns`, bound to address:port (port 0: any),
// IPv4 or IPv6 as the address is. Usable from any thread: a socket stays in
// the namespace it was made in.
UniqueFd UdpSocketIn(const TestNetns& netns, const std::string& address, uint16_t port);

// A real source, opened from inside `netns` on the worker's own thread;
// `opens` counts the sources that opened and receive (all share it), and
// `handedOver` every datagram they hand to the worker, counted or not, and
// `mostCaptured` the most bytes of one that the kernel let through.
class SourceInNetns final : public ForwardingSource {
 public:
  SourceInNetns(const TestNetns& netns, std::unique_ptr<DatagramSource> real,
                std::atomic<int>& opens, std::atomic<uint64_t>& handedOver,
                std::atomic<size_t>& mostCaptured)
      : ForwardingSource(std::move(real)),
        m_netns(netns),
        m_opens(opens),
        m_handedOver(handedOver),
        m_mostCaptured(mostCaptured) {}
  int Open(uint32_t localAddress) override;
  void ReadAvailable(DatagramSink& sink) override;

 private:
  const TestNetns& m_netns;
  std::atomic<int>& m_opens;
  std::atomic<uint64_t>& m_handedOver;
  std::atomic<size_t>& m_mostCaptured;
};
