#pragma once

#include <QLoggingCategory>
#include <QString>

namespace flowtally::platform {

// The Qt side's diagnostics, one category per subsystem; each says its
// failures (warnings) by default and more only when asked, by
// QT_LOGGING_RULES (or --verbose for the capture state).
Q_DECLARE_LOGGING_CATEGORY(lcCapture)   // flowtally.capture: the state of the counting, once a second
Q_DECLARE_LOGGING_CATEGORY(lcNotify)    // flowtally.notify: desktop notifications
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // flowtally.platform: the data folder's owner, signals

// Turns on the capture's state in flowtally.capture, as --verbose asks.
void SayCaptureState();

// From now on Qt's warnings and worse, as standard error shows them, go to
// the copy of the diagnostics too (util::CopyDiagnosticsTo); the capture's
// state each second does not.
void CopyQtWarningsToDiagnostics();

// The text of an errno value.
QString ErrorText(int error);

}  // namespace flowtally::platform
