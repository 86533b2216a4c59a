#include "util/Diagnostic.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace flowtally::util {

void WarnFailure(std::string_view what, int error) {
  const std::string text = std::generic_category().message(error);
  std::fprintf(stderr, "flowtally: %.*s: %s\n", static_cast<int>(what.size()), what.data(), text.c_str());
}

void RepeatingFailure::Report(int error, std::string_view subject) {
  if (m_lastError.exchange(error, std::memory_order_relaxed) == error || error == 0) return;
  WarnFailure(subject.empty() ? m_what : m_what + " " + std::string(subject), error);
}

}  // namespace flowtally::util
