#include <linux/tcp.h>

#include <gtest/gtest.h>

#include "CaptureInNetns.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

// Datagrams the kernel merged or has yet to split into frames count as the
// frames on the wire.

namespace {

using namespace std::chrono_literals;

// A TCP socket made inside `netns`, bound to address:port (port 0: any);
// listening when asked to.
UniqueFd TcpSocketIn(const TestNetns& netns, const std::string& address, uint16_t port,
                     bool listening) {
  UniqueFd made;
  const Endpoint bound = EndpointOf(address, port);
  netns.RunInside([&] {
    UniqueFd tcp(socket(bound.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (tcp.Valid() && setsockopt(tcp.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind(tcp.Get(), bound.Get(), bound.length) == 0 &&
        (!listening || listen(tcp.Get(), 1) == 0)) {
      made = std::move(tcp);
    }
  });
  return made;
}

struct TcpTransfer {
  uint64_t received = 0;  // bytes the receiver read before the sender closed
  // What the sender sent again (its TCP_INFO): each segment once more on the
  // wire, with its 20 + 32 bytes of headers and 14 of link header.
  uint64_t retransmittedSegments = 0;
  uint64_t retransmittedWireBytes = 0;
};

// Sends `bytes` over one TCP connection from `sender` to `receiver` (listening).
TcpTransfer TransferOverTcp(const UniqueFd& sender, const UniqueFd& receiver,
                            const std::string& to, uint16_t port, size_t bytes) {
  TcpTransfer transfer;
  std::thread reading([&] {
    const UniqueFd connection(accept4(receiver.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    std::vector<char> buffer(1 << 16);
    for (ssize_t got; (got = recv(connection.Get(), buffer.data(), buffer.size(), 0)) > 0;) {
      transfer.received += static_cast<uint64_t>(got);
    }
  });
  // Little in flight: a burst that overruns the receiving side's backlog
  // loses frames, and the retransmissions would make each run differ.
  const int sendBuffer = 128 << 10;
  setsockopt(sender.Get(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
  // Paced, so that the plain socket, which takes its datagrams a few at a
  // time through its small receive buffer, keeps up also under the
  // sanitizers on a loaded machine: what is counted is the point here, not
  // how fast. Paced TCP still hands its link datagrams of many segments.
  const unsigned pacing = 20u << 20;  // bytes a second
  setsockopt(sender.Get(), SOL_SOCKET, SO_MAX_PACING_RATE, &pacing, sizeof pacing);
  const Endpoint destination = EndpointOf(to, port);
  if (connect(sender.Get(), destination.Get(), destination.length) == 0) {
    const std::vector<char> data(bytes, 'x');
    for (size_t sent = 0; sent < bytes;) {
      const ssize_t done = send(sender.Get(), data.data() + sent, bytes - sent, MSG_NOSIGNAL);
      if (done <= 0) break;
      sent += static_cast<size_t>(done);
    }
  }
  shutdown(sender.Get(), SHUT_RDWR);
  reading.join();
  tcp_info sent{};
  socklen_t length = sizeof sent;
  if (getsockopt(sender.Get(), IPPROTO_TCP, TCP_INFO, &sent, &length) == 0) {
    transfer.retransmittedSegments = sent.tcpi_total_retrans;
    transfer.retransmittedWireBytes = sent.tcpi_bytes_retrans + 66ull * sent.tcpi_total_retrans;
  }
  return transfer;
}

// The sending side hands the kernel large datagrams that its link splits
// into frames (segmentation offload), or splits them itself. Either way the
// wire carries the same frames, and so the meter counts the same bytes.
TEST_P(VethCaptureTest, ATcpDownloadCountsItsFramesWithOrWithoutSegmentationOffload) {
  constexpr size_t kBytes = 8u << 20;
  uint64_t download[2] = {};
  uint64_t handedOver[2] = {};
  for (const bool offload : {true, false}) {
    SCOPED_TRACE(offload ? "offload on" : "offload off");
    if (!offload) {
      ASSERT_TRUE(RunProgram({"ip", "netns", "exec", b->Name(), "ethtool", "-K", "veth-b", "tso",
                              "off", "gso", "off"}))
          << "ethtool missing or refused (scripts/install-deps installs it)";
    }
    // A run in which the kernel dropped datagrams for want of room, or the
    // sender sent segments again (a loaded machine: the worker or the
    // receiver not on a CPU in time), is made again: it is not the same
    // transfer on the wire. Retransmissions left are taken off the count.
    uint64_t dropped = 1;
    uint64_t retransmitted = 1;
    for (int attempt = 0; attempt < 3 && (dropped != 0 || retransmitted != 0); ++attempt) {
      const auto port = static_cast<uint16_t>((offload ? 6110 : 6120) + attempt);
      CaptureIn capture(*a, kAddressA, GetParam().Make());
      ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
      const UniqueFd listening = TcpSocketIn(*a, kAddressA, port, true);
      const UniqueFd sender = TcpSocketIn(*b, kAddressB, 0, false);
      ASSERT_TRUE(listening.Valid() && sender.Valid());
      const TcpTransfer transfer = TransferOverTcp(sender, listening, kAddressA, port, kBytes);
      ASSERT_EQ(transfer.received, kBytes);
      std::this_thread::sleep_for(200ms);  // the last acknowledgements
      capture.worker.Stop();
      dropped = capture.worker.Dropped();
      retransmitted = transfer.retransmittedSegments;
      download[offload ? 0 : 1] = capture.state.m_pendingDownload - transfer.retransmittedWireBytes;
      handedOver[offload ? 0 : 1] = capture.handedOver;
      // The SYN's TCP header has 20 bytes of options, a few more carry
      // selective acknowledgements; no TCP header is longer than 60.
      EXPECT_GE(capture.mostCaptured, GetParam().Passed(20 + 40));
      EXPECT_LE(capture.mostCaptured, GetParam().Passed(20 + 60)) << "not cut after the IPv4 and TCP headers";
    }
    ASSERT_EQ(dropped, 0u) << "the kernel dropped datagrams in three runs";
  }
  // Payload, and at least one 66-byte frame per 1448 bytes of it.
  EXPECT_GT(download[1], kBytes + kBytes / 1448 * 66);
  EXPECT_NEAR(static_cast<double>(download[0]), static_cast<double>(download[1]),
              static_cast<double>(download[1]) * 0.001)
      << "with offload " << download[0] << " bytes, without " << download[1];
  if (GetParam().HandsOverDatagrams()) {
    EXPECT_LT(handedOver[0] * 2, handedOver[1]) << "the kernel handed over no merged datagrams";
  }
}

// Sends from `interface` of `netns` one frame that the kernel takes as not
// yet segmented: an IPv4 datagram to `to` with a 32-byte TCP header and
// `payload` bytes, whose offload header asks for segments of `segmentSize`.
void SendUnsegmented(const TestNetns& netns, const std::string& interface, const std::string& from,
                     const std::string& to, uint16_t segmentSize, size_t payload) {
  std::vector<uint8_t> ipv4 = Ipv4Header(from, to, static_cast<uint16_t>(20 + 32 + payload));
  ipv4[9] = IPPROTO_TCP;
  std::vector<uint8_t> frame(14, 0xFF);  // to every host on the link
  frame[12] = 0x08;                      // IPv4
  frame[13] = 0x00;
  frame = Joined(Joined(frame, ipv4), TcpHeader(32));
  frame.resize(frame.size() + payload, 'x');
  // struct virtio_net_hdr: the checksum is left to the link, TCP over IPv4
  // in segments of segmentSize, the headers 66 bytes long.
  struct {
    uint8_t flags = 1, gsoType = 1;
    uint16_t headerLength = 14 + 20 + 32, gsoSize = 0, checksumStart = 14 + 20,
             checksumOffset = 16;
  } offload;
  offload.gsoSize = segmentSize;
  ssize_t sent = -1;
  int error = 0;
  netns.RunInside([&] {
    const UniqueFd raw(socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (setsockopt(raw.Get(), SOL_PACKET, PACKET_VNET_HDR, &on, sizeof on) != 0) {
      error = errno;
      return;
    }
    sockaddr_ll link{};
    link.sll_family = AF_PACKET;
    link.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    iovec parts[2] = {{&offload, sizeof offload}, {frame.data(), frame.size()}};
    msghdr message{};
    message.msg_name = &link;
    message.msg_namelen = sizeof link;
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    sent = sendmsg(raw.Get(), &message, 0);
    error = errno;
  });
  ASSERT_EQ(sent, static_cast<ssize_t>(sizeof offload + frame.size())) << strerror(error);
}

// A super-packet made by hand, its segment size known: 10 500 bytes of TCP
// payload in segments of 1000 are eleven frames, each with 20 + 32 bytes of
// headers and 14 of link header.
TEST_P(VethCaptureTest, ACraftedSuperPacketCountsAsItsSegments) {
  CaptureIn capture(*a, kAddressA, GetParam().Make());
  ASSERT_TRUE(capture.WaitOpened()) << "set-up failed with errno " << capture.setupError;
  ASSERT_NO_FATAL_FAILURE(SendUnsegmented(*b, "veth-b", kAddressB, kAddressA, 1000, 10500));
  const uint64_t download = 11 * (20 + 32 + 14) + 10500;
  capture.StopWhenCounted(0, download);
  EXPECT_EQ(capture.state.m_pendingDownload, download);
  EXPECT_EQ(capture.handedOver, GetParam().Passed(1)) << "not handed over as one datagram";
}

}  // namespace
