#pragma once

#include <QFormLayout>
#include <QLabel>
#include <string>

#include "store/RefusalMark.h"
#include "store/UserSettings.h"

namespace flowtally {

// Beside an Options control whose value in flowtally.ini was refused: a
// warning sign whose tooltip says that value and why (store::RefusalMark),
// until the user changes the control.
class RefusalNote : public QLabel {
  Q_OBJECT

 public:
  RefusalNote(std::string key, QWidget* parent);

  // Shows the refused value of the note's key, if `refused` holds one, as
  // not changed yet; hidden otherwise. Called once the control shows its
  // value.
  void Show(const store::RefusedSettings& refused);
  // Adds the note's refused value to `kept` while its control has not been
  // changed since Show.
  void AddKept(store::RefusedSettings& kept) const;

 public slots:
  // The control's value changed: it replaces the file's.
  void ControlChanged();

 private:
  store::RefusalMark m_mark;
};

// Adds the row `label` to `form`: `control`, then `unit` where there is
// one, then `note`, which hears of each change of the control.
void AddNotedRow(QFormLayout* form, const QString& label, QWidget* control, RefusalNote* note,
                 QWidget* unit = nullptr);
template <typename Control, typename Signal>
void AddNotedRow(QFormLayout* form, const QString& label, Control* control, Signal changed, RefusalNote* note,
                 QWidget* unit = nullptr) {
  QObject::connect(control, changed, note, &RefusalNote::ControlChanged);
  AddNotedRow(form, label, static_cast<QWidget*>(control), note, unit);
}

}  // namespace flowtally
