#include "dialogs/BillingGroup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <cmath>

namespace flowtally {

using namespace flowtally::store;

namespace {

constexpr double kBytesPerGbyte = 1073741824.0;
// A petabyte of Gbytes: beyond any cap, within what a double holds exactly.
constexpr double kLargestLimit = 1048576.0;

// A control with its refusal note after it, the note told of each change.
template <typename Control, typename Signal>
QHBoxLayout* WithNote(Control* control, Signal changed, RefusalNote* note) {
  QObject::connect(control, changed, note, &RefusalNote::ControlChanged);
  auto* row = new QHBoxLayout;
  row->addWidget(control, 1);
  row->addWidget(note);
  return row;
}

}  // namespace

BillingGroup::BillingGroup(QWidget* parent) : QGroupBox("Billing month and data limit: ", parent) {
  m_startDay = new QSpinBox(this);
  m_startDay->setRange(1, 28);
  m_limit = new QDoubleSpinBox(this);
  m_limit->setRange(0, kLargestLimit);
  m_limit->setDecimals(2);
  m_limit->setSuffix(" Gbytes");
  m_limit->setSpecialValueText("No limit");
  // The byte counts everywhere else are written with a "."; so is this one.
  m_limit->setLocale(QLocale::c());
  m_warnPercent = new QSpinBox(this);
  m_warnPercent->setRange(1, 100);
  m_warnPercent->setSuffix(" %");

  m_startDay->setObjectName("IDC_MONTH_START_DAY");
  m_limit->setObjectName("IDC_MONTHLY_LIMIT");
  m_warnPercent->setObjectName("IDC_WARN_PERCENT");

  m_startDayNote = new RefusalNote(kMonthStartDayKey, this);
  m_limitNote = new RefusalNote(kMonthlyLimitBytesKey, this);
  m_warnPercentNote = new RefusalNote(kWarnPercentKey, this);

  auto* layout = new QFormLayout(this);
  layout->addRow("Month starts on &day:", WithNote(m_startDay, &QSpinBox::valueChanged, m_startDayNote));
  layout->addRow("Monthly &limit:", WithNote(m_limit, &QDoubleSpinBox::valueChanged, m_limitNote));
  layout->addRow("&Warn at:", WithNote(m_warnPercent, &QSpinBox::valueChanged, m_warnPercentNote));
}

void BillingGroup::Show(const UserSettings& settings) {
  // Showing a value is no change of the user's.
  const QSignalBlocker startDay(m_startDay), limit(m_limit), warnPercent(m_warnPercent);
  m_startDay->setValue(settings.monthStartDay);
  m_shownLimitBytes = settings.monthlyLimitBytes;
  m_limit->setValue(static_cast<double>(settings.monthlyLimitBytes) / kBytesPerGbyte);
  m_shownLimit = m_limit->value();
  m_warnPercent->setValue(settings.warnPercent);
}

void BillingGroup::Take(UserSettings& settings) const {
  settings.monthStartDay = m_startDay->value();
  settings.monthlyLimitBytes = m_limit->value() == m_shownLimit
                                   ? m_shownLimitBytes
                                   : static_cast<uint64_t>(std::llround(m_limit->value() * kBytesPerGbyte));
  settings.warnPercent = m_warnPercent->value();
}

void BillingGroup::ShowRefused(const RefusedSettings& refused) {
  for (RefusalNote* note : {m_startDayNote, m_limitNote, m_warnPercentNote}) note->Show(refused);
}

void BillingGroup::AddKept(RefusedSettings& kept) const {
  for (const RefusalNote* note : {m_startDayNote, m_limitNote, m_warnPercentNote}) note->AddKept(kept);
}

}  // namespace flowtally
