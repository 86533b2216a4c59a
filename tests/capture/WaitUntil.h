#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls `done` every millisecond for up to five seconds; true once it held.
inline bool WaitUntil(const std::function<bool()>& done) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}
