#include "store/AtomicFile.h"

#include <windows.h>

#include <cerrno>
#include <random>
#include <string>

#include "store/DataFile.h"
#include "store/FollowLinks.h"
#include "store/SaveTemporaries.h"

namespace flowtally::store {

namespace fs = std::filesystem;

namespace {

// Taken as the program starts: temporaries older than this are no save of ours.
FILETIME Now() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return now;
}
const FILETIME kProgramStart = Now();

std::error_code Error(int code) { return {code, std::generic_category()}; }
// The Win32 error of the call that failed.
std::error_code LastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

// Closes the handle when it goes.
class OpenFile {
 public:
  explicit OpenFile(HANDLE handle) : m_handle(handle) {}
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_handle; }
  bool Close() {
    const bool closed = !Valid() || ::CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE m_handle;
};

std::error_code WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return {};
}

// Written and on the disk: Windows syncs files, not folders; the replacing
// move is made durable by its own flag.
std::error_code WriteAndSync(OpenFile& file, std::string_view bytes) {
  std::error_code error = WriteAll(file.Get(), bytes);
  if (!error && !::FlushFileBuffers(file.Get())) error = LastError();
  if (!file.Close() && !error) error = LastError();
  return error;
}

// Letters or digits chosen at random, as many as a temporary's name holds.
std::string RandomLetters() {
  static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (std::size_t i = 0; i < kTemporaryLetters; ++i) letters += kLetters[pick(generator)];
  return letters;
}

// A new temporary of `target` beside it, open for writing; its name in `name`.
HANDLE CreateTemporary(const fs::path& target, fs::path& name) {
  for (;;) {
    name = FolderOf(target) / TemporaryName(target, RandomLetters());
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
  }
}

}  // namespace

std::error_code ReplaceFileContents(const fs::path& file, std::string_view bytes, std::optional<FileStamp>* left) {
  fs::path target = file;
  if (std::error_code error = FollowLinks(target)) return error;

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return LastError();
  if (exists) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Error(EISDIR);
    // A write-protected file stays protected, as on Linux.
    if (attributes & FILE_ATTRIBUTE_READONLY) return Error(EACCES);
  }

  fs::path temporary;
  OpenFile written(CreateTemporary(target, temporary));
  if (!written.Valid()) {
    if (exists && ::GetLastError() == ERROR_ACCESS_DENIED) return RewriteInPlace(target, bytes, left);
    return LastError();
  }
  std::error_code error = WriteAndSync(written, bytes);
  // The C run-time's rename refuses to replace a file that is there.
  if (!error && !::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastError();
  }
  if (error) {
    ::DeleteFileW(temporary.c_str());
    return error;
  }
  // Read once its handles are closed, since a file's time may still be set as they close.
  FileStamp stamp;
  if (left && !StampOf(target, stamp)) *left = stamp;
  return {};
}

void RemoveStaleTemporaries(const fs::path& file) {
  fs::path target = file;
  if (FollowLinks(target)) return;
  for (const fs::path& temporary : NamedAsTemporariesOf(target)) {
    WIN32_FILE_ATTRIBUTE_DATA status{};
    if (!::GetFileAttributesExW(temporary.c_str(), GetFileExInfoStandard, &status)) continue;
    if (status.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (::CompareFileTime(&status.ftLastWriteTime, &kProgramStart) < 0) ::DeleteFileW(temporary.c_str());
  }
}

}  // namespace flowtally::store
