#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <map>
#include <utility>

namespace flowtally::platform {

namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

// The boxes showing now, by caption and text; a closed box deletes itself.
std::map<std::pair<std::string, std::string>, QPointer<QMessageBox>>& ShowingBoxes() {
  static std::map<std::pair<std::string, std::string>, QPointer<QMessageBox>> boxes;
  return boxes;
}

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return QMessageBox::NoIcon;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Exclamation: return QMessageBox::Warning;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
  if (Handler()) {
    Handler()(text, caption, icon);
    return;
  }
  QPointer<QMessageBox>& showing = ShowingBoxes()[{caption, text}];
  if (showing && showing->isVisible()) return;
  if (showing) showing->deleteLater();
  auto* box = new QMessageBox(ToQtIcon(icon), QString::fromStdString(caption),
                              QString::fromStdString(text), QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // A modal dialog would hold the input from a box beside it.
  box->setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
  showing = box;
  box->show();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

std::string ApplicationName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

}  // namespace flowtally::platform
