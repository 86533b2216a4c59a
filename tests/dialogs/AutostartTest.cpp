#include <gtest/gtest.h>

#include "platform/Autostart.h"
#include "support/TempDir.h"

namespace {

TEST(DesktopEntryExecTest, QuotesAndEscapesAnyPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/flowtally", R"("/usr/bin/flowtally")"},
      {"/opt/My Apps/flowtally", R"("/opt/My Apps/flowtally")"},
      // Inside the quotes ", `, $ and \ take a backslash; the string escape
      // then doubles every backslash.
      {R"(/opt/say "hi"/flowtally)", R"("/opt/say \\"hi\\"/flowtally")"},
      {R"(/opt/back\slash/flowtally)", R"("/opt/back\\\\slash/flowtally")"},
      {"/opt/$HOME/flowtally", R"("/opt/\\$HOME/flowtally")"},
      {"/opt/`id`/flowtally", R"("/opt/\\`id\\`/flowtally")"},
      {"/opt/100%/flowtally", R"("/opt/100%%/flowtally")"},  // not a field code
      {"/opt/it's ~;&|<>*?#()/flowtally", R"("/opt/it's ~;&|<>*?#()/flowtally")"},
      {"/opt/two\nlines\tand\rtab/flowtally", R"("/opt/two\nlines\tand\rtab/flowtally")"},
  };
  for (const auto& [path, exec] : cases) {
    EXPECT_EQ(DesktopEntryExec(path), exec) << "path " << path;
  }
}

TEST(AutostartEntryPathTest, FollowsXdgConfigHome) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/config here");
    EXPECT_EQ(AutostartEntryPath(), "/tmp/config here/autostart/Flowtally.desktop");
  }
  ScopedEnv home("HOME", "/home/someone");
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/config"}) {
    ScopedEnv config("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(AutostartEntryPath(), "/home/someone/.config/autostart/Flowtally.desktop");
  }
}

TEST(XdgAutostartStoreTest, EnableMakesTheFolderAndDisableIsSilentWithoutEntry) {
  TempDir config;
  ScopedEnv configHome("XDG_CONFIG_HOME", (config.path() / "new" / "config").c_str());
  const auto store = MakeXdgAutostartStore();
  EXPECT_FALSE(store->IsEnabled());
  store->Disable();  // nothing there: no failure to see
  ASSERT_FALSE(store->Enable());
  EXPECT_TRUE(store->IsEnabled());
  // Written through a temporary file that is gone again.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(AutostartEntryPath().parent_path()),
                          std::filesystem::directory_iterator()),
            1);
  store->Disable();
  EXPECT_FALSE(store->IsEnabled());
  EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
}

TEST(XdgAutostartStoreTest, AFolderInPlaceOfTheEntryIsNotAnEntry) {
  TempDir config;
  ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
  std::filesystem::create_directories(AutostartEntryPath());
  EXPECT_FALSE(MakeXdgAutostartStore()->IsEnabled());
}

}  // namespace
