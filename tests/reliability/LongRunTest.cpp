#include <arpa/inet.h>
#include <net/ethernet.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "capture/rules/Classify.h"
#include "meter/Sampling.h"
#include "store/DayLog.h"
#include "store/DayLogSaver.h"
#include "support/CraftedDatagram.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;

// Three days of the meter's core at one tick per simulated second: datagrams
// classified and added as the capture worker adds them, the tick, the fold
// every tenth tick and the fold at exit. Midnight comes twice, and the clock
// is set back by an hour across one of them. Every byte counted must be in
// the account, exactly.

namespace {

const uint32_t kLocal = Ipv4("192.0.2.10");
const uint32_t kPeer = Ipv4("198.51.100.1");
const uint32_t kOther = Ipv4("198.51.100.2");
const uint32_t kGroup = Ipv4("239.255.255.250");
const uint32_t kBroadcast = Ipv4("255.255.255.255");

struct SentDatagram {
  std::vector<uint8_t> header;
  std::size_t length = 0;  // the datagram's real length
  bool counted = false;    // upload or download of the watched address
};

// The datagrams of one second of traffic: up to eight, each to or from the
// watched address, to a multicast group, or passing by, of any size up to
// 64 KB and now and then an oversized one whose header carries length 0.
class TrafficGenerator {
 public:
  std::vector<SentDatagram> NextSecond() {
    std::vector<SentDatagram> second(m_count(m_random));
    for (SentDatagram& datagram : second) {
      std::size_t length = m_length(m_random);
      const bool oversized = m_oneIn(m_random) == 0;
      if (oversized) length = 65536 + m_length(m_random);
      uint32_t source = kPeer;
      uint32_t destination = kLocal;
      switch (m_kind(m_random)) {
        case 0: source = kLocal, destination = kPeer; break;
        case 1: break;
        case 2: destination = kGroup; break;
        case 3: destination = kBroadcast; break;
        case 4: destination = kOther; break;
      }
      datagram.counted = source == kLocal || destination == kLocal || destination == kGroup;
      datagram.length = length;
      datagram.header.assign(20, 0);
      datagram.header[0] = 0x45;
      const uint16_t totalLength = oversized ? 0 : static_cast<uint16_t>(length);
      datagram.header[2] = static_cast<uint8_t>(totalLength >> 8);
      datagram.header[3] = static_cast<uint8_t>(totalLength);
      std::memcpy(&datagram.header[12], &source, 4);
      std::memcpy(&datagram.header[16], &destination, 4);
    }
    return second;
  }

 private:
  std::mt19937 m_random{20240304};
  std::uniform_int_distribution<int> m_count{0, 8};
  std::uniform_int_distribution<std::size_t> m_length{20, 65535};
  std::uniform_int_distribution<int> m_kind{0, 4};
  std::uniform_int_distribution<int> m_oneIn{0, 999};
};

// What the capture worker does with each datagram.
void Count(MeterState& state, const SentDatagram& sent) {
  const CountedDatagram counted = ClassifyDatagram(
      {sent.header.data(), sent.header.size(), sent.length, ETH_P_IP}, {kLocal, nullptr});
  if (counted.direction == Direction::Upload) state.m_pendingUpload.fetch_add(counted.size);
  if (counted.direction == Direction::Download) state.m_pendingDownload.fetch_add(counted.size);
}

TEST(LongRunTest, ThreeDaysAcrossMidnightAndAClockSetBackLoseNoByte) {
  // Twenty-six thousand saves: on a memory file system when there is one.
  ScopedEnv temporary("TMPDIR", std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR"));
  TempDir dir;
  const std::filesystem::path log = dir.path() / "stats.dat";
  SimulatedClock clock(StartOfDay(2024, 3, 4));
  const std::time_t exitAt = StartOfDay(2024, 3, 7) - 30;  // half a minute before the third midnight
  const std::time_t setBackAt = StartOfDay(2024, 3, 6) + 30 * 60;
  DayTable table;
  int failures = 0;
  DayLogSaver saver(table, clock, log, [&] { ++failures; });
  MeterState state;
  ClearMeterState(state);
  SetMeterGeometry(state, 251, 94);
  int countdown = kTicksPerSave;
  TrafficGenerator traffic;

  double counted = 0;
  long ticks = 0;
  bool setBack = false;
  for (; clock.now < exitAt; ++clock.now, ++ticks) {
    for (const SentDatagram& datagram : traffic.NextSecond()) {
      Count(state, datagram);
      if (datagram.counted) counted += static_cast<double>(datagram.length + 14);
    }
    TakeSample(state);
    ASSERT_EQ(state.m_pendingDownload + state.m_pendingUpload, 0u);
    if (CountDownToSave(countdown)) saver.FoldAndSave(state.m_unsavedDownload, state.m_unsavedUpload);
    if (!setBack && clock.now == setBackAt) {
      clock.now -= 60 * 60;
      setBack = true;
    }
  }
  // Exit: what the last ticks and the worker still hold goes in too.
  for (const SentDatagram& datagram : traffic.NextSecond()) {
    Count(state, datagram);
    if (datagram.counted) counted += static_cast<double>(datagram.length + 14);
  }
  TakePendingIntoUnsaved(state);
  EXPECT_FALSE(saver.FinishSaving(state.m_unsavedDownload, state.m_unsavedUpload));

  EXPECT_EQ(ticks, 3 * kSecondsPerDay - 30 + 60 * 60);
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].date, "2024-03-04");
  EXPECT_EQ(table[1].date, "2024-03-05");
  EXPECT_EQ(table[2].date, "2024-03-06");
  double recorded = 0;
  for (const DayTraffic& day : table) recorded += day.downloaded + day.uploaded;
  EXPECT_GT(counted, 3.0 * 4294967296.0) << "more than a 32-bit float could hold exactly";
  EXPECT_EQ(recorded, counted) << "every counted byte is in the account";

  const DayTable saved = ParseDayLog(ReadWholeFile(log));
  ASSERT_EQ(saved.size(), table.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(saved[i].date, table[i].date);
    EXPECT_NEAR(saved[i].downloaded, table[i].downloaded, 5e-6 * table[i].downloaded);
    EXPECT_NEAR(saved[i].uploaded, table[i].uploaded, 5e-6 * table[i].uploaded);
  }
}

}  // namespace
