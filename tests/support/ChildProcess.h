#pragma once

#include <sys/types.h>

#include <functional>

// Runs `body` in a forked child and returns its result (0..255) as the
// child's exit status; -1 when the child did not exit normally, 255 when the
// body threw. What the body prints (also GoogleTest's failure messages)
// reaches the test's output.
int RunInChild(const std::function<int()>& body);

// The unprivileged "nobody" account and group.
inline constexpr uid_t kNobodyUser = 65534;
inline constexpr gid_t kNobodyGroup = 65534;

// In a child: gives up root for the unprivileged "nobody" account, so that
// file permissions apply. Returns false when that fails. Does nothing when
// not root.
bool DropRoot();
