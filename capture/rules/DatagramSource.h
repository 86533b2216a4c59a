#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "capture/rules/CaptureOptions.h"

namespace flowtally::capture {

// One datagram as a source hands it over.
struct Datagram {
  const uint8_t* data = nullptr;  // the IP header first
  size_t captured = 0;  // bytes at `data`: the kernel cut the datagram after its headers
  size_t length = 0;    // the datagram's real length, from its IP header on
  uint16_t protocol = 0;  // its link protocol: ETH_P_IP, or ETH_P_IPV6 when IPv6 is counted
  // 0: the datagram travels as it is. Else the kernel merged it from frames
  // (receive offload) or will split it into frames (segmentation offload)
  // whose TCP or UDP payloads hold this many bytes, the last one fewer.
  uint16_t segmentSize = 0;
};

class SharedCounts;

// Receives the datagrams a source reads.
class DatagramSink {
 public:
  virtual ~DatagramSink() = default;
  virtual void OnDatagram(const Datagram& datagram) = 0;
};

// What a source's reader waits on: a descriptor that polls readable while
// datagrams wait; on Windows an event handle, set while they wait.
#ifdef _WIN32
using SourceWaitable = void*;
#else
using SourceWaitable = int;
#endif

// Where the capture worker reads datagrams from: the real packet socket, or a
// source that tests feed.
class DatagramSource {
 public:
  virtual ~DatagramSource() = default;
  // Before Open: `stop` polls readable (on Windows is set) once the reader
  // is asked to stop. A source whose Open waits for another process gives up
  // then (and Open returns ECANCELED); one made of others tries no further one.
  virtual void SetStopSignal(SourceWaitable stop) { (void)stop; }
  // Opens on the interface that holds `localAddress` (network byte order).
  // Returns 0, or the errno of the failure (on Windows the Windows Sockets
  // or Windows error).
  virtual int Open(uint32_t localAddress) = 0;
  // What to wait on for datagrams (above). Valid after Open.
  virtual SourceWaitable Descriptor() const = 0;
  // Hands every datagram waiting now to `sink`, without blocking.
  virtual void ReadAvailable(DatagramSink& sink) = 0;
  // At a stop: hands every datagram the kernel has received until now to
  // `sink`. A source that holds datagrams back for a moment waits for them,
  // at most that moment.
  virtual void ReadRemaining(DatagramSink& sink) { ReadAvailable(sink); }
  // How long the worker rests after a read before it waits for the next one.
  // A source that hands datagrams over in batches asks for a moment while
  // they come full (heavy traffic), so that one wake-up reads many batches.
  virtual std::chrono::milliseconds RestAfterRead() const { return std::chrono::milliseconds(0); }
  // Called after the descriptor polled failed: takes the pending error (the
  // interface went down), which reading datagrams does not take for every
  // source, so that it polls readable again once the interface is back.
  virtual void TakePendingError() {}
  // Datagrams of the watched address that the kernel had to drop since the
  // last call (no room left for them). A source that cannot lose any keeps 0.
  virtual uint64_t TakeDrops() { return 0; }
  // True when a source opened anew would count where this one cannot:
  // another interface than the one it reads now holds the watched address
  // (it moved there while its own stays, its own was removed and made again
  // under a new index, or it reads all
  // of them because none held the address at Open), or the helper that read
  // for it ended. Asked about once a second. A source bound to no interface
  // keeps false.
  virtual bool WantsReopening() const { return false; }
  // The index of the interface whose IPv6 datagrams this source hands over
  // too (IPv6 counted, and an interface holds the watched address); 0: it
  // hands over IPv4 datagrams only.
  virtual int Ipv6Interface() const { return 0; }
  // How many times a source that compares IPv6 addresses ahead of its reads
  // (the kernel's counter) has taken the interface's address list anew, at
  // its opening and at each change since: a datagram sent after the count
  // grew past a change is compared with the new list. Any thread may ask.
  // 0 for a source that compares in the reader, as each datagram is read.
  virtual uint64_t Ipv6AddressListsTaken() const { return 0; }
  // The errno of the refused watch of the interface's IPv6 addresses, for a
  // source that follows them itself (the kernel's counter): that IPv6 counts
  // nowhere then. 0 while they are followed, or IPv6 is not counted.
  virtual int Ipv6Unfollowed() const { return 0; }
  // Which backend reads, once open; none for a source of another kind.
  virtual std::optional<CaptureBackend> Backend() const { return std::nullopt; }
  // A source that counts in the kernel, has flowtally-capture read for it,
  // or on Windows reads the interface's own counters, hands no datagram
  // over: its counts are taken at each tick instead.
  // Null for every other source.
  virtual std::shared_ptr<SharedCounts> Counters() const { return nullptr; }
};

// Makes a source; the worker calls it on its own thread.
using DatagramSourceFactory = std::function<std::unique_ptr<DatagramSource>()>;

}  // namespace flowtally::capture
