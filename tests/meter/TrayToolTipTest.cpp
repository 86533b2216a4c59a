#include <gtest/gtest.h>

#include "meter/TrayToolTip.h"

namespace {

TEST(TrayToolTip, NamesTheDroppedDatagramsOnASecondLineOnceThereAreAny) {
  EXPECT_EQ(TrayToolTip(0), "Flowtally");
  EXPECT_EQ(TrayToolTip(1), "Flowtally\n1 datagram dropped");
  EXPECT_EQ(TrayToolTip(12), "Flowtally\n12 datagrams dropped");
  EXPECT_EQ(TrayToolTip(18446744073709551615u), "Flowtally\n18446744073709551615 datagrams dropped");
}

}  // namespace
