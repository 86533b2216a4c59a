#include "dialogs/SystemError.h"

#include <system_error>

#include "platform/MessageBox.h"

void ShowSystemError(int errorCode) {
  ShowMessageBox(std::system_category().message(errorCode), "Error", BoxIcon::Information);
}
