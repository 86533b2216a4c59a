#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "store/AccountReport.h"

namespace flowtally {

// Asks where to save, given a suggested file name; empty when the user
// cancelled.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

// A save dialog for CSV files, starting in the home folder.
QString AskForCsvFile(QWidget* parent, const QString& suggestedName);

// "Export...": saves `rows` as CSV where the user chooses. A failed save
// says where and why in an error box and leaves any old file whole. True
// when the file was written.
bool ExportShownRows(QWidget* parent, const store::AccountRows& rows, store::ReportView view, const SaveFileChooser& choose);

// The caption of the save dialog and of its error box.
QString ExportCaption();

}  // namespace flowtally
