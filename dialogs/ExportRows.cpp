#include "dialogs/ExportRows.h"

#include <QDir>
#include <QFileDialog>

#include "platform/MessageBox.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::platform;

QString AskForCsvFile(QWidget* parent, const QString& suggestedName) {
  QFileDialog dialog(parent, kExportCaption, QDir::home().filePath(suggestedName), "CSV files (*.csv)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("csv");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

bool ExportShownRows(QWidget* parent, const AccountRows& rows, ReportView view, const SaveFileChooser& choose) {
  const QString suggested = QString("flowtally-%1.csv").arg(view == ReportView::Days ? "days" : "months");
  const QString chosen = choose(parent, suggested);
  if (chosen.isEmpty()) return false;
  const std::filesystem::path file = chosen.toStdString();
  if (const std::error_code error = ExportCsv(file, rows, view)) {
    ShowMessageBox("Can't export the statistics to " + file.string() + ": " + error.message(), kExportCaption,
                   BoxIcon::Error);
    return false;
  }
  return true;
}

}  // namespace flowtally
