#include "dialogs/BillingGroup.h"

#include <QFormLayout>
#include <QLocale>
#include <QSignalBlocker>

#include "dialogs/DialogLocale.h"
#include "store/ByteFormat.h"

namespace flowtally {

using namespace flowtally::store;

BillingGroup::BillingGroup(QWidget* parent) : QGroupBox(tr("Billing month and data limit: "), parent) {
  m_startDay = new QSpinBox(this);
  m_startDay->setRange(kFirstMonthStartDay, kLastMonthStartDay);
  m_limit = new QDoubleSpinBox(this);
  m_limit->setRange(0, kLargestShownLimit);
  m_limit->setDecimals(2);
  m_limit->setSpecialValueText(tr("No limit"));
  // Written as the dialogs write their other numbers.
  m_limit->setLocale(DialogLocale());
  m_limitUnit = new QLabel(LimitUnitOf(m_shownLimit.Base()).name, this);
  m_warnPercent = new QSpinBox(this);
  m_warnPercent->setRange(kLeastWarnPercent, kMostWarnPercent);
  m_warnPercent->setSuffix(" %");

  m_startDay->setObjectName("IDC_MONTH_START_DAY");
  m_limit->setObjectName("IDC_MONTHLY_LIMIT");
  m_limitUnit->setObjectName("IDC_LIMIT_UNIT");
  m_warnPercent->setObjectName("IDC_WARN_PERCENT");

  m_startDayNote = new RefusalNote(kMonthStartDayKey, this);
  m_limitNote = new RefusalNote(kMonthlyLimitBytesKey, this);
  m_warnPercentNote = new RefusalNote(kWarnPercentKey, this);

  auto* layout = new QFormLayout(this);
  AddNotedRow(layout, tr("Month starts on &day:"), m_startDay, &QSpinBox::valueChanged, m_startDayNote);
  AddNotedRow(layout, tr("Monthly &limit:"), m_limit, &QDoubleSpinBox::valueChanged, m_limitNote, m_limitUnit);
  AddNotedRow(layout, tr("&Warn at:"), m_warnPercent, &QSpinBox::valueChanged, m_warnPercentNote);
}

void BillingGroup::Show(const UserSettings& settings) {
  // Showing a value is no change of the user's.
  const QSignalBlocker startDay(m_startDay), limit(m_limit), warnPercent(m_warnPercent);
  m_startDay->setValue(settings.monthStartDay);
  m_shownLimit.Show(settings.monthlyLimitBytes, settings.units.base);
  ShowLimit();
  m_warnPercent->setValue(settings.warnPercent);
}

void BillingGroup::Take(UserSettings& settings) const {
  settings.monthStartDay = m_startDay->value();
  settings.monthlyLimitBytes = LimitBytes();
  settings.warnPercent = m_warnPercent->value();
}

void BillingGroup::ShowRefused(const RefusedSettings& refused) {
  for (RefusalNote* note : {m_startDayNote, m_limitNote, m_warnPercentNote}) note->Show(refused);
}

void BillingGroup::AddKept(RefusedSettings& kept) const {
  for (const RefusalNote* note : {m_startDayNote, m_limitNote, m_warnPercentNote}) note->AddKept(kept);
}

void BillingGroup::SetBase(UnitBase base) {
  m_shownLimit.ShowInBase(m_limit->value(), base);
  // The same limit in another unit is no change of the user's: a refused
  // limit stays kept.
  const QSignalBlocker limit(m_limit);
  ShowLimit();
}

void BillingGroup::ShowLimit() {
  m_limitUnit->setText(LimitUnitOf(m_shownLimit.Base()).name);
  m_limit->setValue(m_shownLimit.Number());
}

uint64_t BillingGroup::LimitBytes() const { return m_shownLimit.BytesOf(m_limit->value()); }

}  // namespace flowtally
