// Until the store's own ReplaceFileContents is on this branch, the tests link
// this one; CMake leaves it out as soon as store/AtomicFile.cpp exists.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/AtomicFile.h"

std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary = file.string() + ".new";
  const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return {errno, std::system_category()};
  std::error_code error;
  if (write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      fsync(descriptor) != 0) {
    error = {errno, std::system_category()};
  }
  if (close(descriptor) != 0 && !error) error = {errno, std::system_category()};
  if (!error && rename(temporary.c_str(), file.c_str()) != 0) error = {errno, std::system_category()};
  if (error) unlink(temporary.c_str());
  return error;
}
