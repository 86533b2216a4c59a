#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "capture/rules/DatagramSource.h"
#include "util/UniqueFd.h"

using namespace flowtally::capture;
using namespace flowtally::util;

// A queue of crafted datagrams that tests fill from any thread; its eventfd
// polls readable while datagrams wait, like a socket.
class DatagramFeed {
 public:
  DatagramFeed();
  void Push(const std::vector<uint8_t>& datagram);
  int Descriptor() const { return m_ready.Get(); }
  // Everything queued now; clears the readiness.
  std::vector<std::vector<uint8_t>> TakeAll();
  // What the next TakeDrops of a source on this feed reports.
  std::atomic<uint64_t> drops{0};

 private:
  UniqueFd m_ready;
  std::mutex m_mutex;
  std::vector<std::vector<uint8_t>> m_queue;
};

// A source reading from a feed; every source made on one feed shares it, so
// a second worker still alive would take (and count) datagrams too.
class FakeDatagramSource final : public DatagramSource {
 public:
  explicit FakeDatagramSource(DatagramFeed& feed, int openError = 0)
      : m_feed(feed), m_openError(openError) {}
  int Open(uint32_t) override { return m_openError; }
  int Descriptor() const override { return m_feed.Descriptor(); }
  void ReadAvailable(DatagramSink& sink) override;
  uint64_t TakeDrops() override { return m_feed.drops.exchange(0); }

 private:
  DatagramFeed& m_feed;
  const int m_openError;
};
