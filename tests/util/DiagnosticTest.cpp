#include <cerrno>

#include <gtest/gtest.h>

#include "util/Diagnostic.h"

using namespace flowtally::util;

namespace {

TEST(DiagnosticTest, AFailureIsOneLineWithItsErrnoText) {
  ::testing::internal::CaptureStderr();
  WarnFailure("cannot read x", ENOENT);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "flowtally: cannot read x: No such file or directory\n");
}

TEST(DiagnosticTest, ARepeatingFailureIsSaidAgainOnlyWhenItChangesOrCameBack) {
  RepeatingFailure failure("waiting failed");
  ::testing::internal::CaptureStderr();
  failure.Report(EIO);
  failure.Report(EIO);
  failure.Report(ENOMEM);
  failure.Report(0);
  failure.Report(0);
  failure.Report(ENOMEM, "on eth0");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "flowtally: waiting failed: Input/output error\n"
            "flowtally: waiting failed: Cannot allocate memory\n"
            "flowtally: waiting failed on eth0: Cannot allocate memory\n");
}

}  // namespace
