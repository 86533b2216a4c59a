#pragma once

#include <filesystem>

// Makes a folder read-only for this process until the object goes. Root
// writes through permission bits, so for root the folder is bind-mounted
// read-only in a mount namespace of this thread's own; everyone else gets
// mode 0555.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False when the folder could not be made read-only.
  bool ok() const { return m_ok; }
  // The errno that creating a file in the folder gives now.
  int writeError() const { return m_mounted ? EROFS : EACCES; }

 private:
  std::filesystem::path m_folder;
  bool m_mounted = false;
  bool m_ok = false;
};
