#pragma once

#include <QLocale>

class QCoreApplication;

namespace flowtally {

// The languages the program speaks beside its own English, as the names of
// their translations (flowtally_<name>.qm).
inline constexpr const char* kShippedLanguages[] = {"de", "fr", "es", "pt_BR", "ru", "zh_CN"};

// Gives `application` the program's texts in the first of `locale`'s
// user-interface languages that has a translation; where none has, the
// texts stay the designed English ones. With a translation, the core's
// texts (util/UserText.h) speak it too and the dialogs write dates and
// numbers as `locale` does. Call it before the meter starts. True when a
// translation was loaded.
bool InstallTranslation(QCoreApplication& application, const QLocale& locale);

}  // namespace flowtally
