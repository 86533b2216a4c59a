#include "dialogs/ExportRows.h"

#include <QDir>
#include <QFileDialog>

#include "platform/MessageBox.h"
#include "store/StatsExport.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::platform;

QString ExportCaption() { return QString::fromStdString(util::UserText("ExportRows", kExportCaption)); }

QString AskForCsvFile(QWidget* parent, const QString& suggestedName) {
  QFileDialog dialog(parent, ExportCaption(), QDir::home().filePath(suggestedName),
                     QString::fromStdString(util::UserText("ExportRows", kExportFileKind)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("csv");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

bool ExportShownRows(QWidget* parent, const AccountRows& rows, ReportView view, const SaveFileChooser& choose) {
  const QString chosen = choose(parent, QString::fromStdString(ExportFileName(view)));
  if (chosen.isEmpty()) return false;
  if (const std::optional<std::string> failure = ExportStatistics(chosen.toStdString(), rows, view)) {
    ShowMessageBox(*failure, ExportCaption().toStdString(), BoxIcon::Error);
    return false;
  }
  return true;
}

}  // namespace flowtally
