#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Runs `body` in a forked child and returns its result (0..255) as the
// child's exit status; -1 when the child did not exit normally, 255 when the
// body threw. What the body prints (also GoogleTest's failure messages)
// reaches the test's output.
int RunInChild(const std::function<int()>& body);

// A forked child that runs `setUp` and then holds whatever it took (a lock,
// a socket) until the test lets it go: the other process that a test's own
// process meets. `Ready` says whether `setUp` succeeded.
class HoldingChild {
 public:
  explicit HoldingChild(const std::function<bool()>& setUp);
  ~HoldingChild();  // lets the child end, and waits for it
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  bool Ready() const { return m_ready; }

 private:
  pid_t m_child = -1;
  int m_release = -1;
  bool m_ready = false;
};

// The unprivileged "nobody" account and group.
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

// In a child: gives up root for the unprivileged "nobody" account, so that
// file permissions apply. Returns false when that fails. Does nothing when
// not root.
bool DropRoot();

// Runs `body` in a forked child that has given up root for "nobody" and holds
// no capability, as an ordinary user's meter runs; returns as RunInChild
// does (100 when the child could not become that user).
int RunAsOrdinaryUser(const std::function<int()>& body);

// The capability sets of /proc/self/status, the bounding set aside: the
// lines "CapInh:", "CapPrm:", "CapEff:" and "CapAmb:" as the kernel writes
// them, a tab and sixteen hex digits after each name.
std::vector<std::string> CapabilityStatusLines();
