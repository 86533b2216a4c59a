#include "dialogs/DialogLocale.h"

#include <QCoreApplication>
#include <QDate>

#include "store/ByteFormat.h"

namespace flowtally {

using namespace flowtally::store;

namespace {

QLocale& Current() {
  static QLocale locale = QLocale::c();
  return locale;
}

bool Designed() { return DialogLocale() == QLocale::c(); }

}  // namespace

const QLocale& DialogLocale() { return Current(); }

void SetDialogLocale(const QLocale& locale) { Current() = locale; }

QString DialogNumberText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  if (!Designed()) shown.replace('.', DialogLocale().decimalPoint());
  return shown;
}

QString DialogBytes(double value, UnitBase base) { return DialogNumberText(FormatBytes(value, base)); }

QString DialogDate(const LocalDate& date) {
  const QDate shown(date.year, date.month, date.day);
  if (Designed() || !shown.isValid()) return QString::fromStdString(FormatDate(date));
  QString format = DialogLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return DialogLocale().toString(shown, format);
}

QString DialogRowLabel(const AccountRow& row) {
  if (Designed()) return QString::fromStdString(row.label);
  if (row.period && row.period->start.day == 1) {
    //: A calendar month in the statistics: %1 the month's name, %2 its year.
    return QCoreApplication::translate("DialogLocale", "%1 %2")
        .arg(DialogLocale().standaloneMonthName(row.period->start.month), QString::number(row.period->start.year));
  }
  if (row.period) {
    //: A billing period in the statistics: its first and its last day.
    return QCoreApplication::translate("DialogLocale", "%1 to %2")
        .arg(DialogDate(row.period->start), DialogDate(LastDayOf(*row.period)));
  }
  const QDate day = QDate::fromString(QString::fromStdString(row.label), Qt::ISODate);
  if (!day.isValid()) return QString::fromStdString(row.label);
  return DialogDate({day.year(), day.month(), day.day()});
}

}  // namespace flowtally
