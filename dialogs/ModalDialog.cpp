#include "dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QFont>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>

namespace flowtally {

namespace {

// The designed 8-point dialog font. Arial (Liberation Sans here) has the
// widths the templates were laid out for; wider desktop fonts clip the texts.
constexpr const char* kDialogFontFamily = "Arial";
constexpr int kDialogFontPoints = 8;

// The width a check box or radio button needs for its indicator and its
// whole text; 0 for other controls.
int WidthForText(const QWidget& control) {
  const QStyle& style = *control.style();
  QString text;
  int indicator = 0;
  if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
    text = check->text();
    indicator = style.pixelMetric(QStyle::PM_IndicatorWidth) + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  } else if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
    text = radio->text();
    indicator = style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
  } else {
    return 0;
  }
  // A mnemonic's "&" is not drawn.
  text.replace(QRegularExpression("&(.)"), "\\1");
  return indicator + control.fontMetrics().horizontalAdvance(text);
}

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
    WidenForTexts();
  }
  QDialog::showEvent(event);
}

void ModalDialog::WidenForTexts() {
  // A translated text can be longer than the designed English one the
  // template made room for; its control grows to the right, into the room
  // the templates leave there. The designed texts fit as they are.
  for (QWidget* control : findChildren<QWidget*>()) {
    const int needed = WidthForText(*control);
    if (needed > control->width()) control->resize(needed, control->height());
  }
}

void ModalDialog::PlaceWidget(QWidget* control, const char* id, QRect units) {
  control->setObjectName(id);
  control->setGeometry(m_units.ToPixels(units));
  // Each control goes below those placed before it: the template's first
  // control lies on top, and a group box never covers the controls it frames.
  control->lower();
}

}  // namespace flowtally
