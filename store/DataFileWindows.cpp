#include "store/DataFile.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

namespace flowtally::store {

namespace {

std::error_code Error(int code) { return {code, std::generic_category()}; }

// The Win32 error of the call that failed; what the callers tell apart in errno's terms.
std::error_code LastError() {
  const DWORD code = ::GetLastError();
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return Error(ENOENT);
  return {static_cast<int>(code), std::system_category()};
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

FileStamp StampFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  const auto join = [](DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; };
  return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
          join(info.nFileSizeHigh, info.nFileSizeLow),
          static_cast<int64_t>(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}

std::error_code StampOfHandle(HANDLE handle, FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastError();
  stamp = StampFrom(info);
  return {};
}

// A file open for writing (and reading); others may read it meanwhile.
std::error_code Opened(const std::filesystem::path& path, DWORD access, DWORD disposition, std::intptr_t& handle) {
  const HANDLE file =
      ::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return Error(EINVAL);
  }
  handle = reinterpret_cast<std::intptr_t>(file);
  return {};
}

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

DataFile::~DataFile() { Close(); }

std::error_code DataFile::OpenExisting(const std::filesystem::path& path, DataFile& file, Access access) {
  file.Close();
  const DWORD rights = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
  return Opened(path, rights, OPEN_EXISTING, file.m_handle);
}

std::error_code DataFile::Create(const std::filesystem::path& path, DataFile& file) {
  file.Close();
  return Opened(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, file.m_handle);
}

std::error_code DataFile::ReadAt(uint64_t offset, std::size_t size, std::string& bytes) const {
  bytes.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    OVERLAPPED at = At(offset + filled);
    const DWORD chunk = size - filled > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size - filled);
    DWORD got = 0;
    if (!::ReadFile(AsHandle(m_handle), bytes.data() + filled, chunk, &got, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return LastError();
    }
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return {};
}

std::error_code DataFile::WriteAt(uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    OVERLAPPED at = At(offset);
    const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(AsHandle(m_handle), bytes.data(), chunk, &written, &at)) return LastError();
    bytes.remove_prefix(written);
    offset += written;
  }
  return {};
}

std::error_code DataFile::Truncate(uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(AsHandle(m_handle), FileEndOfFileInfo, &end, sizeof end)) return LastError();
  return {};
}

std::error_code DataFile::Sync() { return ::FlushFileBuffers(AsHandle(m_handle)) ? std::error_code() : LastError(); }

std::error_code DataFile::Stamp(FileStamp& stamp) const { return StampOfHandle(AsHandle(m_handle), stamp); }

std::error_code DataFile::Close() {
  if (m_handle == -1) return {};
  const HANDLE file = AsHandle(m_handle);
  m_handle = -1;
  return ::CloseHandle(file) ? std::error_code() : LastError();
}

std::error_code StampOf(const std::filesystem::path& path, FileStamp& stamp) {
  // No access asked for: only the file's information is read. A folder opens with backup semantics alone.
  const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION info{};
  std::error_code error;
  if (!::GetFileInformationByHandle(file, &info)) {
    error = LastError();
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = Error(EISDIR);
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || ::GetFileType(file) != FILE_TYPE_DISK) {
    error = Error(EINVAL);
  } else {
    stamp = StampFrom(info);
  }
  ::CloseHandle(file);
  return error;
}

std::error_code StampOfDescriptor(int fd, FileStamp& stamp) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return Error(EBADF);
  return StampOfHandle(handle, stamp);
}

std::error_code SyncFolder(const std::filesystem::path&) { return {}; }

}  // namespace flowtally::store
