#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include "dialogs/DialogUnits.h"

namespace flowtally {

// The base of the program's dialogs: modal, without a parent window, laid out
// from its template in dialog units and shown in the designed 8-point dialog
// font. Data moves between members and controls through DoDataExchange; the
// dialog's own set-up runs in OnInitDialog, once, just before it first shows,
// so that the caller can set members between construction and exec().
class ModalDialog : public QDialog {
 public:
  // Moves the member values into the controls (save false) or back into the
  // members (save true). Dialogs whose controls hold no member values keep
  // this one, which moves nothing.
  virtual void DoDataExchange(bool save);

 protected:
  // `id` becomes the object name ("IDD_OPTIONS"), `units` the client size.
  ModalDialog(const char* id, const QString& caption, QSize units);

  // Places the template's next control: a child of this dialog, named by its
  // identifier ("IDOK", "IDC_INTERFACE"; "IDC_STATIC" for the unnamed ones),
  // at `units` in dialog units. Controls are created and placed in template
  // order, which makes it their tab order; the first of them lies on top.
  template <typename Control>
  Control* Place(Control* control, const char* id, QRect units) {
    PlaceWidget(control, id, units);
    return control;
  }

  const DialogUnits& Units() const { return m_units; }

  // The dialog's set-up; the base shows the member values in the controls.
  virtual void OnInitDialog();

  void showEvent(QShowEvent* event) override;

 private:
  void PlaceWidget(QWidget* control, const char* id, QRect units);
  void WidenForTexts();

  DialogUnits m_units;
  bool m_initialized = false;
};

}  // namespace flowtally
