#include "platform/Logging.h"

#include <system_error>

namespace flowtally::platform {

Q_LOGGING_CATEGORY(lcCapture, "flowtally.capture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNotify, "flowtally.notify", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "flowtally.platform", QtWarningMsg)

void SayCaptureState() { QLoggingCategory::setFilterRules(QStringLiteral("flowtally.capture.info=true")); }

QString ErrorText(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace flowtally::platform
