#include "platform/HelpPage.h"

#include <QFileInfo>
#include <QUrl>

std::string HelpPageUrl() {
  const QString installed = QStringLiteral(FLOWTALLY_DATA_DIR "/help.html");
  const QString source = QStringLiteral(FLOWTALLY_SOURCE_DIR "/docs/help.html");
  const QString page = QFileInfo::exists(installed) ? installed : source;
  return QUrl::fromLocalFile(page).toString().toStdString();
}
