#include "capture/windows/InterfaceCountingSource.h"

#include "capture/windows/InterfaceOctetCounters.h"

namespace flowtally::capture {

namespace {

class InterfaceCountingSource final : public DatagramSource {
 public:
  int Open(uint32_t localAddress) override {
    auto counters = std::make_shared<InterfaceOctetCounters>();
    if (const unsigned long error = counters->Open(localAddress); error != 0) return static_cast<int>(error);
    m_counters = std::move(counters);
    return 0;
  }

  // Nothing to wait on: the worker waits for its stop alone.
  SourceWaitable Descriptor() const override { return nullptr; }
  void ReadAvailable(DatagramSink&) override {}
  std::shared_ptr<SharedCounts> Counters() const override { return m_counters; }
  std::optional<CaptureBackend> Backend() const override { return CaptureBackend::InterfaceCounters; }

 private:
  std::shared_ptr<InterfaceOctetCounters> m_counters;
};

}  // namespace

std::unique_ptr<DatagramSource> MakeInterfaceCountingSource() { return std::make_unique<InterfaceCountingSource>(); }

}  // namespace flowtally::capture
