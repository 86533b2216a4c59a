#pragma once

#include <filesystem>
#include <string>

#include "support/TempDir.h"

// flowtally-capture as this build made it (no capability on it).
inline const std::filesystem::path kBuiltHelper = FLOWTALLY_CAPTURE_HELPER;

// The file capabilities an installed helper holds, and those of one
// installed where the kernel's counter cannot be loaded.
inline constexpr const char* kHelperRights = "cap_net_raw,cap_bpf+ep";
inline constexpr const char* kNetRawOnly = "cap_net_raw+ep";

// A copy of the built helper in a folder of its own that every user may
// enter, with `capabilities` set on it (root only; empty: none), so that an
// unprivileged process can run it as an installed one.
class HelperCopy {
 public:
  explicit HelperCopy(const std::string& capabilities);

  // False when the copy could not be made or given the right.
  bool Ready() const { return m_ready; }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  TempDir m_folder;
  std::filesystem::path m_path;
  bool m_ready = false;
};
