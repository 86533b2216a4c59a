#include "platform/HelpPage.h"

#include <QCoreApplication>
#include <QUrl>

#include "util/BuildInfo.h"

namespace flowtally::platform {

namespace fs = std::filesystem;

namespace {

// A source tree: its help page beside the manual page's source.
bool IsSourceTree(const fs::path& folder) {
  return fs::exists(folder / "docs/help.html") && fs::exists(folder / "docs/flowtally.1.in");
}

}  // namespace

fs::path FindHelpPage(const fs::path& programFolder) {
  const fs::path installed = (programFolder / util::kHelpPageFromProgram).lexically_normal();
  if (fs::exists(installed)) return installed;
  for (fs::path folder = programFolder.lexically_normal(); !folder.empty();
       folder = folder.parent_path()) {
    if (IsSourceTree(folder)) return folder / "docs/help.html";
    if (folder == folder.parent_path()) break;
  }
  return installed;
}

std::string HelpPageUrl() {
  const fs::path page = FindHelpPage(QCoreApplication::applicationDirPath().toStdString());
  return QUrl::fromLocalFile(QString::fromStdString(page.string())).toString().toStdString();
}

}  // namespace flowtally::platform
