#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Autostart.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace flowtally::platform;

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

// Without a usable HOME the home folder comes from the password database, as
// the data folder's does; a relative path is never used.
TEST(AutostartEntryPathTest, WithoutAnAbsoluteHomeTakesTheAccountsHomeFolder) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  ASSERT_EQ(account->pw_dir[0], '/');
  const std::filesystem::path expected =
      std::filesystem::path(account->pw_dir) / ".config/autostart/Flowtally.desktop";
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  {
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(AutostartEntryPath(), expected) << "HOME unset";
  }
  {
    ScopedEnv home("HOME", "");
    EXPECT_EQ(AutostartEntryPath(), expected) << "HOME empty";
  }
}

// No absolute home folder at all: no entry anywhere (least of all in the
// folder the program was started from) and a failure that says why.
TEST(XdgAutostartStoreTest, WithoutAnAbsoluteHomeEnableWritesNothingAndSaysWhy) {
  TempDir cwd;
  const int status = RunInChild([&] {
    if (chdir(cwd.path().c_str()) != 0) return 2;
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "relative/home", 1);
    const auto store = MakeXdgAutostartStore();
    const std::error_code error = store->Enable();
    EXPECT_TRUE(error);
    EXPECT_NE(error.message().find("home folder"), std::string::npos) << error.message();
    EXPECT_FALSE(store->IsEnabled());
    store->Disable();
    EXPECT_TRUE(AutostartEntryPath().empty()) << AutostartEntryPath();
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "the child's failures are printed above";
  EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << "an entry under the current folder";
}

TEST(XdgAutostartStoreTest, EnableMakesTheFolderAndDisableIsSilentWithoutEntry) {
  TempDir config;
  ScopedEnv configHome("XDG_CONFIG_HOME", (config.path() / "new" / "config").c_str());
  const auto store = MakeXdgAutostartStore();
  EXPECT_FALSE(store->IsEnabled());
  ::testing::internal::CaptureStderr();
  store->Disable();  // nothing there: no failure to see
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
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

// A copy of sleep, running from `file` until the object goes.
class RunningCopy {
 public:
  explicit RunningCopy(const std::filesystem::path& file) {
    std::filesystem::copy_file("/bin/sleep", file);
    const std::string program = file.string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) m_pid = 0;
  }
  ~RunningCopy() {
    if (m_pid == 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;
  std::filesystem::path ExeLink() const { return "/proc/" + std::to_string(m_pid) + "/exe"; }
  bool Started() const { return m_pid != 0; }

 private:
  pid_t m_pid = 0;
};

// Run on startup names the file the meter was started from, also after an
// upgrade replaced it while it runs; a name that merely ends alike is kept.
TEST(StartedExecutableTest, NamesThePathAlsoWhenTheFileWasReplaced) {
  TempDir folder;
  const std::filesystem::path upgraded = folder.path() / "flow tally";
  const std::filesystem::path oddlyNamed = folder.path() / "odd (deleted)";
  RunningCopy replaced(upgraded);
  RunningCopy kept(oddlyNamed);
  ASSERT_TRUE(replaced.Started() && kept.Started());
  // What an install does: a new file renamed over the running one.
  WriteWholeFile(folder.path() / "new", "#!/bin/sh\n");
  std::filesystem::rename(folder.path() / "new", upgraded);
  ASSERT_EQ(std::filesystem::read_symlink(replaced.ExeLink()).string(),
            upgraded.string() + " (deleted)");

  std::error_code error;
  EXPECT_EQ(StartedExecutable(replaced.ExeLink(), error), upgraded);
  EXPECT_FALSE(error);
  EXPECT_EQ(StartedExecutable(kept.ExeLink(), error), oddlyNamed);
  EXPECT_FALSE(error);
  EXPECT_TRUE(StartedExecutable(folder.path() / "no such link", error).empty());
  EXPECT_TRUE(error);
}

TEST(XdgAutostartStoreTest, AFolderInPlaceOfTheEntryIsNotAnEntry) {
  TempDir config;
  ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
  std::filesystem::create_directories(AutostartEntryPath());
  EXPECT_FALSE(MakeXdgAutostartStore()->IsEnabled());
}

TEST(XdgAutostartStoreTest, AnEntryThatCannotBeRemovedLeavesOneLineOnStandardError) {
  TempDir config;
  ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
  std::filesystem::create_directories(AutostartEntryPath() / "kept");
  ::testing::internal::CaptureStderr();
  MakeXdgAutostartStore()->Disable();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "flowtally: cannot remove the autostart entry " + AutostartEntryPath().string() +
                ": Directory not empty\n");
}

}  // namespace
