#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "capture/sources/FirstOpeningSource.h"
#include "support/FakeDatagramSource.h"

using namespace flowtally::capture;

namespace {

// Backends that fail with the given errors (0: opens), noting which were made.
struct Backends {
  DatagramFeed feed;
  std::string made;

  std::vector<DatagramSourceFactory> Failing(std::initializer_list<int> errors) {
    std::vector<DatagramSourceFactory> backends;
    char name = 'a';
    for (const int error : errors) {
      backends.push_back([this, error, name] {
        made += name;
        return std::make_unique<FakeDatagramSource>(feed, error);
      });
      ++name;
    }
    return backends;
  }
};

TEST(FirstOpeningSource, KeepsTheFirstBackendThatOpensAndMakesNoLaterOne) {
  Backends backends;
  const auto source = MakeFirstOpeningSource(backends.Failing({ENOMEM, 0, 0}));
  EXPECT_EQ(source->Open(0), 0);
  EXPECT_EQ(backends.made, "ab");
  EXPECT_EQ(source->Descriptor(), backends.feed.Descriptor());
  backends.feed.drops = 2;
  EXPECT_EQ(source->TakeDrops(), 2u);
}

TEST(FirstOpeningSource, WhenNoneOpensReportsTheLastError) {
  Backends backends;
  EXPECT_EQ(MakeFirstOpeningSource(backends.Failing({ENOMEM, EPERM}))->Open(0), EPERM);
  EXPECT_EQ(backends.made, "ab");
}

}  // namespace
