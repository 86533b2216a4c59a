#pragma once

#include <chrono>

// The whole suite runs under AddressSanitizer too, where the bounds of time
// hold; under ThreadSanitizer a loaded machine holds a thread off far
// longer, so the time a stop takes and the CPU an idle worker spends are
// left to that run there.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kTimeBoundsHold = false;
#else
inline constexpr bool kTimeBoundsHold = true;
#endif

// The longest a worker may take to stop.
inline constexpr std::chrono::milliseconds kPromptStop{200};
