#include "dialogs/ExportRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

#include "platform/MessageBox.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::platform;

QString ExportCaption() { return QCoreApplication::translate("ExportRows", "Export"); }

QString AskForCsvFile(QWidget* parent, const QString& suggestedName) {
  QFileDialog dialog(parent, ExportCaption(), QDir::home().filePath(suggestedName),
                     QCoreApplication::translate("ExportRows", "CSV files (*.csv)"));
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
    const QString text = QCoreApplication::translate("ExportRows", "Can't export the statistics to %1: %2")
                             .arg(QString::fromStdString(file.string()), QString::fromStdString(error.message()));
    ShowMessageBox(text.toStdString(), ExportCaption().toStdString(), BoxIcon::Error);
    return false;
  }
  return true;
}

}  // namespace flowtally
