// Counts the interface that holds an address with its octet counters, as the
// meter does without administrator's rights, for the test that sends it
// datagrams from another namespace:
//   interface_counters_probe <address>
// prints the adapter table, the address the meter watches when none is
// stored ("default <address>") and "ready: <the tooltip's line>", waits for a
// line on standard input, then prints "counted <download> <upload>".
#include <cstdio>
#include <iostream>
#include <string>

#include "capture/InetText.h"
#include "capture/InterfaceOctetCounters.h"
#include "platform/AdapterTable.h"
#include "platform/HostAddress.h"
#include "store/WideText.h"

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
    std::printf("cannot open: %s\n", store::SystemErrorText(error).c_str());
    return 1;
  }
  std::printf("ready: %s\n", counters.ScopeLine().c_str());
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  const capture::InterfaceOctetCounters::Counted counted = counters.TakeNew();
  if (counters.LastError() != 0) {
    std::printf("cannot read: %s\n", store::SystemErrorText(counters.LastError()).c_str());
    return 1;
  }
  std::printf("counted %llu %llu\n", static_cast<unsigned long long>(counted.download),
              static_cast<unsigned long long>(counted.upload));
  return 0;
}
