#include "dialogs/BillingGroup.h"

#include <QFormLayout>
#include <QLocale>
#include <cmath>

namespace flowtally {

using namespace flowtally::store;

namespace {

constexpr double kBytesPerGbyte = 1073741824.0;
// A petabyte of Gbytes: beyond any cap, within what a double holds exactly.
constexpr double kLargestLimit = 1048576.0;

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

  auto* layout = new QFormLayout(this);
  layout->addRow("Month starts on &day:", m_startDay);
  layout->addRow("Monthly &limit:", m_limit);
  layout->addRow("&Warn at:", m_warnPercent);
}

void BillingGroup::Show(const UserSettings& settings) {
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

}  // namespace flowtally
