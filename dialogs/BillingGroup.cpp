#include "dialogs/BillingGroup.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <cmath>

#include "dialogs/DialogLocale.h"
#include "store/ByteFormat.h"

namespace flowtally {

using namespace flowtally::store;

namespace {

// About a petabyte in either unit: beyond any cap, within what a double
// holds exactly.
constexpr double kLargestLimit = 1048576.0;

}  // namespace

BillingGroup::BillingGroup(QWidget* parent) : QGroupBox(tr("Billing month and data limit: "), parent) {
  m_startDay = new QSpinBox(this);
  m_startDay->setRange(1, 28);
  m_limit = new QDoubleSpinBox(this);
  m_limit->setRange(0, kLargestLimit);
  m_limit->setDecimals(2);
  m_limit->setSpecialValueText(tr("No limit"));
  // Written as the dialogs write their other numbers.
  m_limit->setLocale(DialogLocale());
  m_limitUnit = new QLabel(LimitUnitOf(m_base).name, this);
  m_warnPercent = new QSpinBox(this);
  m_warnPercent->setRange(1, 100);
  m_warnPercent->setSuffix(" %");

  m_startDay->setObjectName("IDC_MONTH_START_DAY");
  m_limit->setObjectName("IDC_MONTHLY_LIMIT");
  m_limitUnit->setObjectName("IDC_LIMIT_UNIT");
  m_warnPercent->setObjectName("IDC_WARN_PERCENT");

  auto* limitRow = new QHBoxLayout;
  limitRow->addWidget(m_limit, 1);
  limitRow->addWidget(m_limitUnit);
  auto* limitLabel = new QLabel(tr("Monthly &limit:"), this);
  limitLabel->setBuddy(m_limit);
  auto* layout = new QFormLayout(this);
  layout->addRow(tr("Month starts on &day:"), m_startDay);
  layout->addRow(limitLabel, limitRow);
  layout->addRow(tr("&Warn at:"), m_warnPercent);
}

void BillingGroup::Show(const UserSettings& settings) {
  m_startDay->setValue(settings.monthStartDay);
  m_base = settings.units.base;
  ShowLimit(settings.monthlyLimitBytes);
  m_warnPercent->setValue(settings.warnPercent);
}

void BillingGroup::Take(UserSettings& settings) const {
  settings.monthStartDay = m_startDay->value();
  settings.monthlyLimitBytes = LimitBytes();
  settings.warnPercent = m_warnPercent->value();
}

void BillingGroup::SetBase(UnitBase base) {
  const uint64_t bytes = LimitBytes();
  m_base = base;
  ShowLimit(bytes);
}

void BillingGroup::ShowLimit(uint64_t bytes) {
  const ByteUnit unit = LimitUnitOf(m_base);
  m_limitUnit->setText(unit.name);
  m_shownLimitBytes = bytes;
  m_limit->setValue(static_cast<double>(bytes) / unit.divisor);
  m_shownLimit = m_limit->value();
}

uint64_t BillingGroup::LimitBytes() const {
  if (m_limit->value() == m_shownLimit) return m_shownLimitBytes;
  return static_cast<uint64_t>(std::llround(m_limit->value() * LimitUnitOf(m_base).divisor));
}

}  // namespace flowtally
