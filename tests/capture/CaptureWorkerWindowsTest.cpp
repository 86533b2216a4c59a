#include <windows.h>

#include <future>
#include <new>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "capture/rules/InetText.h"
#include "capture/windows/CaptureSource.h"
#include "capture/worker/CaptureWorker.h"
#include "meter/MeterState.h"

using namespace flowtally::capture;
using namespace flowtally::meter;

namespace {

TEST(CaptureWorkerWindowsTest, AnAddressNoInterfaceHoldsIsASetupFailureAndTheWorkerStillStops) {
  MeterState state;
  ASSERT_EQ(inet_pton(AF_INET, "192.0.2.1", &state.m_localAddress), 1);  // documentation's, held nowhere
  std::promise<int> failed;
  CaptureWorker worker(state, state.m_captureRunning, [] { return MakeCaptureSource(); }, [&](int error) { failed.set_value(error); });
  worker.Start(state.m_localAddress);
  std::future<int> failure = failed.get_future();
  ASSERT_EQ(failure.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // The last source tried says why: the interface's counters find no interface.
  EXPECT_EQ(failure.get(), ERROR_NOT_FOUND);
  EXPECT_EQ(worker.SetupError(), ERROR_NOT_FOUND);
  EXPECT_TRUE(state.m_captureRunning);
  worker.Stop();
  EXPECT_FALSE(state.m_captureRunning);
  EXPECT_EQ(state.m_pendingDownload.load() + state.m_pendingUpload.load(), 0u);
}

// A factory that throws fails the set-up as a source that cannot open does,
// in Windows' own errors, and the worker still stops: nothing ends the
// program before its save.
TEST(CaptureWorkerWindowsTest, ASourceFactoryThatThrowsIsASetupFailureAndTheWorkerStillStops) {
  struct Case {
    const char* name;
    DatagramSourceFactory thrower;
    int error;
  };
  const Case cases[] = {
      {"a Windows error",
       []() -> std::unique_ptr<DatagramSource> {
         throw std::system_error(ERROR_TOO_MANY_OPEN_FILES, std::system_category(), "no handle left");
       },
       ERROR_TOO_MANY_OPEN_FILES},
      {"no memory", []() -> std::unique_ptr<DatagramSource> { throw std::bad_alloc(); }, ERROR_NOT_ENOUGH_MEMORY},
      {"anything else", []() -> std::unique_ptr<DatagramSource> { throw std::runtime_error("no adapter table"); },
       ERROR_INTERNAL_ERROR},
      {"no source at all", []() -> std::unique_ptr<DatagramSource> { return nullptr; }, ERROR_DEV_NOT_EXIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeterState state;
    std::promise<int> failed;
    CaptureWorker worker(state, state.m_captureRunning, c.thrower, [&](int error) { failed.set_value(error); });
    worker.Start(state.m_localAddress);
    std::future<int> failure = failed.get_future();
    ASSERT_EQ(failure.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(failure.get(), c.error);
    EXPECT_EQ(worker.SetupError(), c.error);
    worker.Stop();
    EXPECT_FALSE(state.m_captureRunning);
  }
}

}  // namespace
