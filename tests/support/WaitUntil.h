#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Tries `done` until it holds, for up to five seconds, running `between`
// (by default a pause of a millisecond) after each try that failed; true once
// it held. Use with EXPECT_TRUE so that a timeout fails the test.
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& between = [] {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    between();
  }
  return true;
}
