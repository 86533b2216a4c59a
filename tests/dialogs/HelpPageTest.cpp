#include <filesystem>

#include <gtest/gtest.h>

#include "platform/HelpPage.h"
#include "support/TempDir.h"

using namespace flowtally::platform;

namespace fs = std::filesystem;

namespace {

struct HelpPageTest : ::testing::Test {
  TempDir root;
  void Put(const fs::path& relative) {
    fs::create_directories((root.path() / relative).parent_path());
    WriteWholeFile(root.path() / relative, "x");
  }
};

TEST_F(HelpPageTest, AnInstalledTreeFindsItsPageRelativeToTheProgramWherever) {
  Put("moved/prefix/share/flowtally/help.html");
  EXPECT_EQ(FindHelpPage(root.path() / "moved/prefix/bin"),
            root.path() / "moved/prefix/share/flowtally/help.html");
}

TEST_F(HelpPageTest, ABuildFolderFindsTheSourceTreeItSitsIn) {
  Put("source/docs/help.html");
  Put("source/docs/flowtally.1.in");
  fs::create_directories(root.path() / "source/build-asan/tests/app");
  EXPECT_EQ(FindHelpPage(root.path() / "source/build"), root.path() / "source/docs/help.html");
  EXPECT_EQ(FindHelpPage(root.path() / "source/build-asan/tests/app"),
            root.path() / "source/docs/help.html");
}

TEST_F(HelpPageTest, TheInstalledCopyComesBeforeTheSourceTree) {
  Put("source/docs/help.html");
  Put("source/docs/flowtally.1.in");
  Put("source/stage/share/flowtally/help.html");
  EXPECT_EQ(FindHelpPage(root.path() / "source/stage/bin"),
            root.path() / "source/stage/share/flowtally/help.html");
}

TEST_F(HelpPageTest, AFolderWithSomeOtherHelpPageIsNoSourceTree) {
  Put("home/docs/help.html");
  EXPECT_EQ(FindHelpPage(root.path() / "home/bin"), root.path() / "home/share/flowtally/help.html");
}

}  // namespace
