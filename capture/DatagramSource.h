#pragma once

#include <cstddef>
#include <cstdint>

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
};
