#include "res/Icons.h"

#include <QPixmap>
#include <initializer_list>

namespace {

QIcon LoadSizes(const char* name, std::initializer_list<int> sizes) {
  QIcon icon;
  for (const int size : sizes) {
    const QPixmap picture(
        QStringLiteral(":/res/icons/%1-%2.png").arg(QLatin1String(name)).arg(size));
    if (!picture.isNull()) icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace

QIcon LoadMainIcon() { return LoadSizes("flowtally", {16, 22, 24, 32, 48, 64, 128, 256}); }

// Trays ask for 16, 22 or 24 px, times the screen's scale of 1, 1.5 or 2.
QIcon LoadTrayIcon() { return LoadSizes("flowtally-tray", {16, 22, 24, 32, 33, 36, 44, 48, 64}); }
