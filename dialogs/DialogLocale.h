#pragma once

#include <QLocale>
#include <QString>
#include <string>

#include "store/AccountRow.h"
#include "store/Units.h"

namespace flowtally {

// The locale the dialogs write dates and numbers in. It is C, which gives
// the designed forms ("1.50 Kbytes", "2024-03-05", "March 2024"), until the
// program speaks another language; then it is that language's locale. The
// files keep their own forms whatever it is.
const QLocale& DialogLocale();
void SetDialogLocale(const QLocale& locale);

// A number written with "." as FormatBytes and the chart's scale write
// them, with the dialog locale's decimal point.
QString DialogNumberText(const std::string& text);

// A byte count as the statistics show it (FormatBytes), in the dialog locale.
QString DialogBytes(double value, store::UnitBase base);

// A date in the dialog locale's short form, with the whole year.
QString DialogDate(const store::LocalDate& date);

// A row's name in the dialog locale: a day's date, a calendar month's name
// and year, a billing period's first and last day; the row's own label
// under C.
QString DialogRowLabel(const store::AccountRow& row);

}  // namespace flowtally
