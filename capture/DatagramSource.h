#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Receives the IPv4 datagrams a source reads.
class DatagramSink {
 public:
  virtual ~DatagramSink() = default;
  // `data`: the first `captured` bytes, IPv4 header first; `length`: the
  // datagram's real length.
  virtual void OnDatagram(const uint8_t* data, size_t captured, size_t length) = 0;
};

// Where the capture worker reads datagrams from: the real packet socket, or a
// source that tests feed.
class DatagramSource {
 public:
  virtual ~DatagramSource() = default;
  // Opens on the interface that holds `localAddress` (network byte order).
  // Returns 0, or the errno of the failure.
  virtual int Open(uint32_t localAddress) = 0;
  // A descriptor that polls readable while datagrams wait. Valid after Open.
  virtual int Descriptor() const = 0;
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
  // True when another interface than the one this source reads now holds the
  // watched address (its own was removed and made again under a new index,
  // or it reads all of them because none held the address at Open): a source
  // opened anew would read the right one. Asked about once a second. A source
  // bound to no interface keeps false.
  virtual bool WatchedInterfaceMoved() const { return false; }
};

// Makes a source; the worker calls it on its own thread.
using DatagramSourceFactory = std::function<std::unique_ptr<DatagramSource>()>;
