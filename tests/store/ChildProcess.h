#pragma once

#include <functional>

// Runs `body` in a forked child and returns its result (0..255) as the
// child's exit status; -1 when the child did not exit normally.
int RunInChild(const std::function<int()>& body);

// In a child: gives up root for the unprivileged "nobody" account, so that
// file permissions apply. Returns false when that fails. Does nothing when
// not root.
bool DropRoot();
