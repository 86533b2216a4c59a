#include "support/RecordingNotificationService.h"

uint RecordingNotificationService::Notify(const QString& appName, uint replacesId, const QString& icon,
                                          const QString& summary, const QString& body, const QStringList&,
                                          const QVariantMap&, int expireTimeout) {
  received.push_back({appName, replacesId, icon, summary, body, expireTimeout});
  return static_cast<uint>(received.size());
}
