#include "app/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace flowtally {

bool InstallTranslation(QCoreApplication& application, const QLocale& locale) {
  // Owned by the application, which outlives every window that shows a text.
  auto* translator = new QTranslator(&application);
  if (!translator->load(locale, "flowtally", "_", ":/i18n")) {
    delete translator;
    return false;
  }
  application.installTranslator(translator);
  return true;
}

}  // namespace flowtally
