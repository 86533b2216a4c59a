#pragma once

#include <QDialog>
#include <QPointer>

namespace flowtally {

// The place of one of the meter's dialogs while it runs. The meter's menu
// stays at hand while a dialog runs (the tray icon's, the menu signal's):
// asked for again, the open dialog comes forward in place of a second one.
class DialogSlot {
 public:
  // While the slot holds a dialog: brings it forward and says true.
  bool BringForward() const;
  // Runs `dialog` modally, held by the slot meanwhile; its result.
  int Run(QDialog& dialog);

 private:
  QPointer<QDialog> m_dialog;
};

}  // namespace flowtally
