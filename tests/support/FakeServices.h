#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AdapterTable.h"
#include "platform/HostAddress.h"
#include "platform/MessageBox.h"
#include "platform/UrlOpener.h"

using namespace flowtally::platform;

// A host whose name resolves to `resolved` (none when 0) and which has `interfaces`.
class FakeHostLookup : public HostAddressLookup {
 public:
  std::optional<uint32_t> resolved;
  std::vector<InterfaceAddress> interfaces;
  std::optional<uint32_t> ResolveHostName() const override { return resolved; }
  std::vector<InterfaceAddress> InterfaceAddresses() const override { return interfaces; }
};

// A source that opens (or fails with `openError`) and never delivers a datagram.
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
