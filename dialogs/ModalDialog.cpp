#include "dialogs/ModalDialog.h"

#include <QFont>

namespace flowtally {

namespace {

// The designed 8-point dialog font. Arial (Liberation Sans here) has the
// widths the templates were laid out for; wider desktop fonts clip the texts.
constexpr const char* kDialogFontFamily = "Arial";
constexpr int kDialogFontPoints = 8;

}  // namespace

ModalDialog::ModalDialog(const char* id, const QString& caption, QSize units)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_units(logicalDpiX(), logicalDpiY()) {
  setObjectName(id);
  setWindowTitle(caption);
  setModal(true);
  setFont(QFont(kDialogFontFamily, kDialogFontPoints));
  setFixedSize(m_units.ToPixels(units));
}

void ModalDialog::DoDataExchange(bool) {}

void ModalDialog::OnInitDialog() { DoDataExchange(false); }

void ModalDialog::showEvent(QShowEvent* event) {
  if (!m_initialized) {
    m_initialized = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void ModalDialog::PlaceWidget(QWidget* control, const char* id, QRect units) {
  control->setObjectName(id);
  control->setGeometry(m_units.ToPixels(units));
  // Each control goes below those placed before it: the template's first
  // control lies on top, and a group box never covers the controls it frames.
  control->lower();
}

}  // namespace flowtally
