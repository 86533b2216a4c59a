#pragma once

#include <memory>
#include <utility>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// A source made of another: every call goes to the inner one, so that a
// source built on it overrides only the calls it changes.
class ForwardingSource : public DatagramSource {
 public:
  explicit ForwardingSource(std::unique_ptr<DatagramSource> inner = nullptr) : m_inner(std::move(inner)) {}

  void SetStopSignal(SourceWaitable stop) override { m_inner->SetStopSignal(stop); }
  int Open(uint32_t localAddress) override { return m_inner->Open(localAddress); }
  SourceWaitable Descriptor() const override { return m_inner->Descriptor(); }
  void ReadAvailable(DatagramSink& sink) override { m_inner->ReadAvailable(sink); }
  void ReadRemaining(DatagramSink& sink) override { m_inner->ReadRemaining(sink); }
  std::chrono::milliseconds RestAfterRead() const override { return m_inner->RestAfterRead(); }
  void TakePendingError() override { m_inner->TakePendingError(); }
  uint64_t TakeDrops() override { return m_inner->TakeDrops(); }
  bool WantsReopening() const override { return m_inner->WantsReopening(); }
  int Ipv6Interface() const override { return m_inner->Ipv6Interface(); }
  uint64_t Ipv6AddressListsTaken() const override { return m_inner->Ipv6AddressListsTaken(); }
  int Ipv6Unfollowed() const override { return m_inner->Ipv6Unfollowed(); }
  std::optional<CaptureBackend> Backend() const override { return m_inner->Backend(); }
  std::shared_ptr<SharedCounts> Counters() const override { return m_inner->Counters(); }

 protected:
  // The calls go to `inner` from now on; the one before goes.
  void ForwardTo(std::unique_ptr<DatagramSource> inner) { m_inner = std::move(inner); }

 private:
  std::unique_ptr<DatagramSource> m_inner;
};

}  // namespace flowtally::capture
