#include "dialogs/RefusalNote.h"

#include <QHBoxLayout>
#include <QStyle>

namespace flowtally {

using namespace flowtally::store;

RefusalNote::RefusalNote(std::string key, QWidget* parent) : QLabel(parent), m_mark(std::move(key)) {
  setObjectName(QString::fromStdString("IDC_REFUSED_" + m_mark.Key()));
  // The rows beside the controls have no room for words: a warning sign,
  // which says the value and why in its tooltip.
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
  setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  hide();
}

void RefusalNote::Show(const RefusedSettings& refused) {
  m_mark.Show(refused);
  setVisible(m_mark.Noted());
  if (!m_mark.Noted()) return;
  const QString said = QString::fromStdString(m_mark.Text());
  setToolTip(said);
  setAccessibleName(said);
}

void RefusalNote::AddKept(RefusedSettings& kept) const { m_mark.AddKept(kept); }

void RefusalNote::ControlChanged() {
  m_mark.ControlChanged();
  hide();
}

void AddNotedRow(QFormLayout* form, const QString& label, QWidget* control, RefusalNote* note, QWidget* unit) {
  // A row of widgets takes no buddy by itself: the label's mnemonic is given
  // the control.
  auto* caption = new QLabel(label, form->parentWidget());
  caption->setBuddy(control);
  auto* row = new QHBoxLayout;
  row->addWidget(control, 1);
  if (unit) row->addWidget(unit);
  row->addWidget(note);
  form->addRow(caption, row);
}

}  // namespace flowtally
