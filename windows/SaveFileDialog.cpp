#include "windows/SaveFileDialog.h"

#include <commdlg.h>

#include <vector>

#include "store/StatsExport.h"
#include "util/Diagnostic.h"
#include "util/UserText.h"
#include "util/WideText.h"

namespace flowtally::windows {

namespace {

// The longest path the dialog hands back.
constexpr std::size_t kPathRoom = 32768;

std::wstring ProfileFolder() {
  std::vector<wchar_t> folder(kPathRoom);
  const DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", folder.data(), static_cast<DWORD>(folder.size()));
  return length > 0 && length < folder.size() ? std::wstring(folder.data(), length) : std::wstring();
}

}  // namespace

std::optional<std::filesystem::path> AskForCsvFile(HWND owner, const std::string& suggestedName) {
  const std::wstring caption = util::WideFromUtf8(util::UserText("ExportRows", store::kExportCaption));
  const std::wstring kind = util::WideFromUtf8(util::UserText("ExportRows", store::kExportFileKind));
  // Pairs of a kind's name and its pattern, each ended by a NUL, the list by another.
  std::wstring filter = kind + L'\0' + L"*.csv" + L'\0';
  const std::wstring folder = ProfileFolder();
  std::vector<wchar_t> file(kPathRoom, L'\0');
  const std::wstring suggested = util::WideFromUtf8(suggestedName);
  std::copy(suggested.begin(), suggested.end(), file.begin());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = L"csv";
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!::GetSaveFileNameW(&dialog)) {
    // 0: cancelled; anything else is the dialog's own failure.
    if (const DWORD error = ::CommDlgExtendedError(); error != 0) {
      util::Warn("cannot show the save dialog: common dialog error " + std::to_string(error));
    }
    return std::nullopt;
  }
  return std::filesystem::path(file.data());
}

}  // namespace flowtally::windows
