#include "platform/DataFolderOwner.h"

#include <QSocketNotifier>

namespace flowtally::platform {

DataFolderOwner::DataFolderOwner(std::filesystem::path folder, QObject* parent)
    : QObject(parent), m_guard(std::move(folder)) {}

bool DataFolderOwner::Claim() { return m_guard.Take(); }

void DataFolderOwner::TakeRequests() {
  // Without the folder's name (said when it was claimed) no request can come.
  if (m_guard.RequestSocket() < 0 || m_requests) return;
  m_requests = new QSocketNotifier(m_guard.RequestSocket(), QSocketNotifier::Read, this);
  connect(m_requests, &QSocketNotifier::activated, this, [this] {
    for (int requests = m_guard.TakeRequests(); requests > 0; --requests) emit comeForwardRequested();
  });
}

}  // namespace flowtally::platform
