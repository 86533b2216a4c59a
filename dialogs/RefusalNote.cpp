#include "dialogs/RefusalNote.h"

#include <QHBoxLayout>
#include <QStyle>

namespace flowtally {

using namespace flowtally::store;

namespace {

constexpr std::size_t kShownLetters = 60;

}  // namespace

RefusalNote::RefusalNote(std::string key, QWidget* parent) : QLabel(parent), m_key(std::move(key)) {
  setObjectName(QString::fromStdString("IDC_REFUSED_" + m_key));
  // The rows beside the controls have no room for words: a warning sign,
  // which says the value and why in its tooltip.
  const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
  setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  hide();
}

void RefusalNote::Show(const RefusedSettings& refused) {
  const RefusedSetting* const found = RefusedValueOf(refused, m_key);
  m_changed = false;
  m_refused = found ? *found : RefusedSetting{};
  setVisible(found != nullptr);
  if (!found) return;
  const QString said =
      QString::fromStdString("flowtally.ini holds " + m_key + "=" + ShownValue(*found, kShownLetters) + ", " +
                             found->why + ": refused. The file keeps it until this value is changed.");
  setToolTip(said);
  setAccessibleName(said);
}

void RefusalNote::AddKept(RefusedSettings& kept) const {
  if (!m_refused.key.empty() && !m_changed) kept.push_back(m_refused);
}

void RefusalNote::ControlChanged() {
  m_changed = true;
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
