#include "support/FakeDatagramSource.h"

#include <net/ethernet.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <stdexcept>

using namespace flowtally::capture;

DatagramFeed::DatagramFeed() : m_ready(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (!m_ready.Valid()) throw std::runtime_error("eventfd failed");
}

void DatagramFeed::Push(const std::vector<uint8_t>& datagram) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(datagram);
  }
  const uint64_t one = 1;
  if (write(m_ready.Get(), &one, sizeof one) != sizeof one) {
    throw std::runtime_error("eventfd write failed");
  }
}

std::vector<std::vector<uint8_t>> DatagramFeed::TakeAll() {
  uint64_t count;
  [[maybe_unused]] const ssize_t unused = read(m_ready.Get(), &count, sizeof count);
  std::lock_guard lock(m_mutex);
  return std::exchange(m_queue, {});
}

void FakeDatagramSource::ReadAvailable(DatagramSink& sink) {
  for (const std::vector<uint8_t>& datagram : m_feed.TakeAll()) {
    sink.OnDatagram({datagram.data(), datagram.size(), datagram.size(), ETH_P_IP});
  }
}
