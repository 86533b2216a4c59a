#pragma once

#include <memory>
#include <utility>

#include "capture/DatagramSource.h"

using namespace flowtally::capture;

// A real source with a test watching it: every call is passed on, and a test
// overrides only the calls it watches.
class WrappedSource : public DatagramSource {
 public:
  explicit WrappedSource(std::unique_ptr<DatagramSource> real) : m_real(std::move(real)) {}
  void SetStopSignal(int stopDescriptor) override { m_real->SetStopSignal(stopDescriptor); }
  int Open(uint32_t localAddress) override { return m_real->Open(localAddress); }
  SourceWaitable Descriptor() const override { return m_real->Descriptor(); }
  void ReadAvailable(DatagramSink& sink) override { m_real->ReadAvailable(sink); }
  void ReadRemaining(DatagramSink& sink) override { m_real->ReadRemaining(sink); }
  std::chrono::milliseconds RestAfterRead() const override { return m_real->RestAfterRead(); }
  void TakePendingError() override { m_real->TakePendingError(); }
  uint64_t TakeDrops() override { return m_real->TakeDrops(); }
  bool WantsReopening() const override { return m_real->WantsReopening(); }
  int Ipv6Interface() const override { return m_real->Ipv6Interface(); }
  std::optional<CaptureBackend> Backend() const override { return m_real->Backend(); }
  std::shared_ptr<SharedCounts> Counters() const override { return m_real->Counters(); }

 private:
  std::unique_ptr<DatagramSource> m_real;
};
