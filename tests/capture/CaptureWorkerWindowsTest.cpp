#include <windows.h>

#include <future>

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

}  // namespace
