#include "app/DialogSlot.h"

namespace flowtally {

bool DialogSlot::BringForward() const {
  if (m_dialog == nullptr) return false;
  m_dialog->raise();
  m_dialog->activateWindow();
  return true;
}

int DialogSlot::Run(QDialog& dialog) {
  m_dialog = &dialog;
  const int result = dialog.exec();
  m_dialog = nullptr;
  return result;
}

}  // namespace flowtally
