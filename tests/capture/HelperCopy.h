#pragma once

#include <filesystem>

#include "support/TempDir.h"

// flowtally-capture as this build made it (no capability on it).
inline const std::filesystem::path kBuiltHelper = FLOWTALLY_CAPTURE_HELPER;

// A copy of the built helper in a folder of its own that every user may
// enter, with CAP_NET_RAW set on it (root only) or without, so that an
// unprivileged process can run it as an installed one.
class HelperCopy {
 public:
  explicit HelperCopy(bool withTheRight);

  // False when the copy could not be made or given the right.
  bool Ready() const { return m_ready; }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  TempDir m_folder;
  std::filesystem::path m_path;
  bool m_ready = false;
};
