#include "dialogs/SystemError.h"

#include "platform/MessageBox.h"

namespace flowtally {

using namespace flowtally::platform;

void ShowSystemError(const std::error_code& error) {
  ShowMessageBox(error.message(), "Error", BoxIcon::Information);
}

}  // namespace flowtally
