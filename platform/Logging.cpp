#include "platform/Logging.h"

#include <system_error>

#include "util/Diagnostic.h"

namespace flowtally::platform {

Q_LOGGING_CATEGORY(lcCapture, "flowtally.capture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNotify, "flowtally.notify", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "flowtally.platform", QtWarningMsg)

namespace {

QtMessageHandler g_qtHandler = nullptr;

void SayAndCopy(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_qtHandler) g_qtHandler(type, context, message);
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  util::CopyDiagnostic(qFormatLogMessage(type, context, message).toStdString());
}

}  // namespace

void CopyQtWarningsToDiagnostics() { g_qtHandler = qInstallMessageHandler(SayAndCopy); }

void SayCaptureState() { QLoggingCategory::setFilterRules(QStringLiteral("flowtally.capture.info=true")); }

QString ErrorText(int error) { return QString::fromStdString(std::generic_category().message(error)); }

}  // namespace flowtally::platform
