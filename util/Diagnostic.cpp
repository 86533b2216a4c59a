#include "util/Diagnostic.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

namespace flowtally::util {

namespace {

std::function<void(std::string_view line)> g_copy;

}  // namespace

void SayDiagnostic(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  CopyDiagnostic(line);
}

void CopyDiagnosticsTo(std::function<void(std::string_view line)> copy) { g_copy = std::move(copy); }

void CopyDiagnostic(std::string_view line) {
  if (g_copy) g_copy(line);
}

void WarnFailure(std::string_view what, int error) {
  SayDiagnostic("flowtally: " + std::string(what) + ": " + std::generic_category().message(error));
}

void RepeatingFailure::Report(int error, std::string_view subject) {
  if (m_lastError.exchange(error, std::memory_order_relaxed) == error || error == 0) return;
  WarnFailure(subject.empty() ? m_what : m_what + " " + std::string(subject), error);
}

}  // namespace flowtally::util
