#include "dialogs/SystemError.h"

#include "platform/MessageBox.h"

void ShowSystemError(const std::error_code& error) {
  ShowMessageBox(error.message(), "Error", BoxIcon::Information);
}
