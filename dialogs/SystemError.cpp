#include "dialogs/SystemError.h"

#include <QCoreApplication>

#include "platform/MessageBox.h"

namespace flowtally {

using namespace flowtally::platform;

void ShowSystemError(const std::error_code& error) {
  ShowMessageBox(error.message(), QCoreApplication::translate("SystemError", "Error").toStdString(),
                 BoxIcon::Information);
}

}  // namespace flowtally
