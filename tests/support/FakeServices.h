#pragma once

#include <net/ethernet.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "capture/DatagramSource.h"
#include "platform/AdapterTable.h"
#include "platform/HostAddress.h"
#include "platform/MessageBox.h"
#include "platform/UrlOpener.h"

// A host whose name resolves to `resolved` (none when 0) and which has `interfaces`.
class FakeHostLookup : public HostAddressLookup {
 public:
  std::optional<uint32_t> resolved;
  std::vector<InterfaceAddress> interfaces;
  std::optional<uint32_t> ResolveHostName() const override { return resolved; }
  std::vector<InterfaceAddress> InterfaceAddresses() const override { return interfaces; }
};

// A source that opens (or fails with `openError`) and never delivers a datagram.
class IdleDatagramSource : public DatagramSource {
 public:
  explicit IdleDatagramSource(int openError = 0) : m_openError(openError) {}
  ~IdleDatagramSource() override {
    if (m_descriptor >= 0) close(m_descriptor);
  }
  int Open(uint32_t) override {
    if (m_openError) return m_openError;
    m_descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return 0;
  }
  int Descriptor() const override { return m_descriptor; }
  void ReadAvailable(DatagramSink&) override {}

 private:
  int m_openError;
  int m_descriptor = -1;
};

class FakeAdapterTable : public AdapterTable {
 public:
  std::vector<Adapter> adapters;
  std::vector<Adapter> Adapters() const override { return adapters; }
};

// Notes each address and reports `result`: at once, or when the test calls
// ReportHeld while `holdResults` is set.
class RecordingUrlOpener : public UrlOpener {
 public:
  std::vector<std::string> opened;
  int result = 0;
  bool holdResults = false;
  std::function<void()> onOpen;  // runs inside Open, to look at the moment of the call
  void Open(const std::string& url, Result done) override {
    opened.push_back(url);
    if (onOpen) onOpen();
    if (holdResults) {
      m_held.push_back(std::move(done));
    } else if (done) {
      done(result);
    }
  }
  void ReportHeld() {
    for (Result& done : std::exchange(m_held, {})) {
      if (done) done(result);
    }
  }

 private:
  std::vector<Result> m_held;
};

struct RecordedBox {
  std::string text;
  std::string caption;
  BoxIcon icon;
};

// Records every message box for the object's life instead of showing it.
class MessageBoxRecorder {
 public:
  std::vector<RecordedBox> boxes;
  MessageBoxRecorder() {
    m_previous = SetMessageBoxHandler([this](const std::string& text, const std::string& caption,
                                             BoxIcon icon) { boxes.push_back({text, caption, icon}); });
  }
  ~MessageBoxRecorder() { SetMessageBoxHandler(std::move(m_previous)); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

 private:
  MessageBoxHandler m_previous;
};


// A source whose datagrams the test hands in, from any thread.
class FeedDatagramSource : public DatagramSource {
 public:
  struct Feed {
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> waiting;
    int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<uint64_t> drops{0};  // what the next TakeDrops reports
    ~Feed() { close(descriptor); }
    void Push(std::vector<uint8_t> datagram) {
      std::lock_guard lock(mutex);
      waiting.push_back(std::move(datagram));
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t written = write(descriptor, &one, sizeof one);
    }
  };

  explicit FeedDatagramSource(std::shared_ptr<Feed> feed) : m_feed(std::move(feed)) {}
  int Open(uint32_t) override { return 0; }
  int Descriptor() const override { return m_feed->descriptor; }
  uint64_t TakeDrops() override { return m_feed->drops.exchange(0); }
  void ReadAvailable(DatagramSink& sink) override {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(m_feed->descriptor, &count, sizeof count);
    std::vector<std::vector<uint8_t>> taken;
    {
      std::lock_guard lock(m_feed->mutex);
      taken.swap(m_feed->waiting);
    }
    for (const auto& datagram : taken) {
      sink.OnDatagram({datagram.data(), datagram.size(), datagram.size(), ETH_P_IP});
    }
  }

 private:
  std::shared_ptr<Feed> m_feed;
};
