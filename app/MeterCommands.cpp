// The menu commands that open the dialogs.
#include "app/MeterDlg.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/StatsDlg.h"

namespace flowtally {

using namespace flowtally::store;

void CMeterDlg::OnMenuOptions() {
  if (m_options.BringForward()) return;
  COptionsDlg dialog(m_services.adapterTable, m_services.autostart);
  dialog.m_address = Meter().m_localAddress;
  dialog.m_transparent = Meter().m_transparentText;
  dialog.m_userSettings = Settings();
  dialog.m_refused = m_session.Refused();
  if (m_options.Run(dialog) != QDialog::Accepted) return;
  m_session.ApplyOptions({dialog.m_address, dialog.m_transparent, dialog.m_userSettings, dialog.m_refused});
}

void CMeterDlg::OnMenuStatistics() {
  if (m_statistics.BringForward()) return;
  CStatsDlg dialog(m_session.History(), Settings());
  m_statistics.Run(dialog);
}

void CMeterDlg::OnMenuAbout() {
  if (m_about.BringForward()) return;
  CAboutDlg dialog(m_services.urlOpener, m_hIcon);
  m_about.Run(dialog);
}

}  // namespace flowtally
