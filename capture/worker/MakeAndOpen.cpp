#include "capture/worker/MakeAndOpen.h"

#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "util/Diagnostic.h"
#ifdef _WIN32
#include <windows.h>

#include "util/WideText.h"
#else
#include <cerrno>
#endif

namespace flowtally::capture {

namespace {

// What a factory's failure is told as, in the errors the system's sources give.
#ifdef _WIN32
constexpr int kNoSource = ERROR_DEV_NOT_EXIST;
constexpr int kNoMemory = ERROR_NOT_ENOUGH_MEMORY;
constexpr int kNotRecoverable = ERROR_INTERNAL_ERROR;

// The system's own errors keep their number; an errno has none of Windows'.
int ErrorOf(const std::error_code& code) {
  return code.category() == std::system_category() ? code.value() : kNotRecoverable;
}

void Tell(const std::string& what, int error) { util::WarnSystemFailure(what, static_cast<unsigned long>(error)); }
#else
constexpr int kNoSource = ENODEV;
constexpr int kNoMemory = ENOMEM;
constexpr int kNotRecoverable = ENOTRECOVERABLE;

int ErrorOf(const std::error_code& code) {
  return code.category() == std::generic_category() || code.category() == std::system_category() ? code.value()
                                                                                                  : kNotRecoverable;
}

void Tell(const std::string& what, int error) { util::WarnFailure(what, error); }
#endif

}  // namespace

int MakeAndOpen(const DatagramSourceFactory& makeSource, const StopSignal& stop, uint32_t localAddress,
                std::unique_ptr<DatagramSource>& source) {
  int error = 0;
  std::string thrown;
  try {
    source = makeSource();
    if (!source) return kNoSource;
    source->SetStopSignal(stop.Waitable());
    return source->Open(localAddress);
  } catch (const std::system_error& failure) {
    error = ErrorOf(failure.code());
    thrown = failure.what();
  } catch (const std::bad_alloc&) {
    error = kNoMemory;
    thrown = "out of memory";
  } catch (const std::exception& failure) {
    error = kNotRecoverable;
    thrown = failure.what();
  }
  source.reset();
  Tell("capture: the capture's source could not be made (" + thrown + ")", error);
  return error;
}

}  // namespace flowtally::capture
