// Counts the interface that holds an address as the meter does on Windows
// without administrator's rights, for the test that sends it datagrams from
// another namespace:
//   interface_counters_probe <address>
// prints the adapter table, the address the meter watches when none is
// stored ("default <address>"), then starts the capture worker on the
// program's own capture source and prints "ready: <the tooltip's line>";
// waits for a line on standard input, then prints what the interface's
// counters counted meanwhile ("counted <download> <upload>") and what the
// worker put into the meter's pending counters ("worker <download> <upload>").
#include <cstdio>
#include <future>
#include <iostream>
#include <string>

#include "capture/rules/ForwardingSource.h"
#include "capture/rules/InetText.h"
#include "capture/windows/CaptureSource.h"
#include "capture/windows/InterfaceOctetCounters.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/MeterState.h"
#include "platform/AdapterTable.h"
#include "platform/HostAddress.h"
#include "util/WideText.h"

namespace {

using flowtally::capture::DatagramSource;
using flowtally::capture::ForwardingSource;

// The program's source, telling the probe when it has opened.
class OpenTellingSource final : public ForwardingSource {
 public:
  OpenTellingSource(std::unique_ptr<DatagramSource> real, std::promise<int>& opened)
      : ForwardingSource(std::move(real)), m_opened(opened) {}
  int Open(uint32_t localAddress) override {
    const int error = ForwardingSource::Open(localAddress);
    m_opened.set_value(error);
    return error;
  }

 private:
  std::promise<int>& m_opened;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace flowtally;
  uint32_t address = 0;
  if (argc != 2 || inet_pton(AF_INET, argv[1], &address) != 1) {
    std::fprintf(stderr, "usage: interface_counters_probe <IPv4 address>\n");
    return 2;
  }
  for (const platform::Adapter& adapter : platform::MakeSystemAdapterTable()->Adapters()) {
    std::printf("adapter %s[%s]\n", adapter.description.c_str(), adapter.address.c_str());
  }
  const uint32_t chosen = platform::ChooseDefaultAddress(*platform::MakeSystemHostLookup());
  char chosenText[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &chosen, chosenText, sizeof chosenText);
  std::printf("default %s\n", chosenText);

  capture::InterfaceOctetCounters counters;
  if (const unsigned long error = counters.Open(address); error != 0) {
    std::printf("cannot open: %s\n", util::SystemErrorText(error).c_str());
    return 1;
  }
  meter::MeterState state;
  state.m_localAddress = address;
  std::promise<int> opened;
  capture::CaptureWorker worker(
      state, state.m_captureRunning, [&] { return std::make_unique<OpenTellingSource>(capture::MakeCaptureSource(), opened); },
      [](int error) { std::printf("worker cannot count: %s\n", util::SystemErrorText(static_cast<unsigned long>(error)).c_str()); });
  worker.Start(state.m_localAddress);
  if (const int error = opened.get_future().get(); error != 0) return 1;
  std::printf("ready: %s\n", counters.Scope().c_str());
  std::fflush(stdout);

  std::string line;
  std::getline(std::cin, line);
  const capture::InterfaceOctetCounters::Counted counted = counters.TakeNew();
  if (counters.LastError() != 0) {
    std::printf("cannot read: %s\n", util::SystemErrorText(counters.LastError()).c_str());
    return 1;
  }
  std::printf("counted %llu %llu\n", static_cast<unsigned long long>(counted.download),
              static_cast<unsigned long long>(counted.upload));
  // As the tick takes a sample.
  worker.TakeCountedInKernel();
  const uint64_t download = state.m_pendingDownload.exchange(0);
  const uint64_t upload = state.m_pendingUpload.exchange(0);
  worker.Stop();
  std::printf("worker %llu %llu\n", static_cast<unsigned long long>(download),
              static_cast<unsigned long long>(upload));
  return 0;
}
