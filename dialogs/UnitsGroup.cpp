#include "dialogs/UnitsGroup.h"

#include <QFormLayout>

namespace flowtally {

using namespace flowtally::store;

UnitsGroup::UnitsGroup(QWidget* parent) : QGroupBox(tr("Units: "), parent) {
  m_rate = new QComboBox(this);
  m_rate->addItem(tr("bits per second"), static_cast<int>(RateUnit::Bits));
  m_rate->addItem(tr("bytes per second"), static_cast<int>(RateUnit::Bytes));
  m_base = new QComboBox(this);
  m_base->addItem("1024", static_cast<int>(UnitBase::Binary));
  m_base->addItem("1000", static_cast<int>(UnitBase::Decimal));
  m_rate->setObjectName("IDC_RATE_UNIT");
  m_base->setObjectName("IDC_UNIT_BASE");

  auto* layout = new QFormLayout(this);
  layout->addRow(tr("&Rates in:"), m_rate);
  layout->addRow(tr("&Kilo is:"), m_base);

  connect(m_base, &QComboBox::currentIndexChanged, this,
          [this] { emit BaseChanged(static_cast<UnitBase>(m_base->currentData().toInt())); });
}

void UnitsGroup::Show(const Units& units) {
  m_rate->setCurrentIndex(m_rate->findData(static_cast<int>(units.rate)));
  m_base->setCurrentIndex(m_base->findData(static_cast<int>(units.base)));
}

void UnitsGroup::Take(Units& units) const {
  units.rate = static_cast<RateUnit>(m_rate->currentData().toInt());
  units.base = static_cast<UnitBase>(m_base->currentData().toInt());
}

}  // namespace flowtally
