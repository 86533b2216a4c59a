#include "app/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include "dialogs/DialogLocale.h"
#include "util/UserText.h"

namespace flowtally {

bool InstallTranslation(QCoreApplication& application, const QLocale& locale) {
  // Owned by the application, which outlives every window that shows a text.
  auto* translator = new QTranslator(&application);
  if (!translator->load(locale, "flowtally", "_", ":/i18n")) {
    delete translator;
    return false;
  }
  application.installTranslator(translator);
  // The dialogs' dates and numbers in the same language, and the core's texts.
  SetDialogLocale(locale);
  util::SetTextTranslator([](const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
  });
  return true;
}

}  // namespace flowtally
