#include "dialogs/UnitsGroup.h"

#include <QFormLayout>
#include <QSignalBlocker>

#include "store/UserSettings.h"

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

  m_rateNote = new RefusalNote(kRateUnitKey, this);
  m_baseNote = new RefusalNote(kUnitBaseKey, this);

  auto* layout = new QFormLayout(this);
  AddNotedRow(layout, tr("&Rates in:"), m_rate, &QComboBox::currentIndexChanged, m_rateNote);
  AddNotedRow(layout, tr("&Kilo is:"), m_base, &QComboBox::currentIndexChanged, m_baseNote);

  connect(m_base, &QComboBox::currentIndexChanged, this,
          [this] { emit BaseChanged(static_cast<UnitBase>(m_base->currentData().toInt())); });
}

void UnitsGroup::Show(const Units& units) {
  // Showing a value is no change of the user's.
  const QSignalBlocker rate(m_rate), base(m_base);
  m_rate->setCurrentIndex(m_rate->findData(static_cast<int>(units.rate)));
  m_base->setCurrentIndex(m_base->findData(static_cast<int>(units.base)));
}

void UnitsGroup::Take(Units& units) const {
  units.rate = static_cast<RateUnit>(m_rate->currentData().toInt());
  units.base = static_cast<UnitBase>(m_base->currentData().toInt());
}

void UnitsGroup::ShowRefused(const RefusedSettings& refused) {
  for (RefusalNote* note : {m_rateNote, m_baseNote}) note->Show(refused);
}

void UnitsGroup::AddKept(RefusedSettings& kept) const {
  for (const RefusalNote* note : {m_rateNote, m_baseNote}) note->AddKept(kept);
}

}  // namespace flowtally
