// The menu commands that open the dialogs.
#include "app/MeterDlg.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/StatsDlg.h"
#include "store/DayTraffic.h"

namespace flowtally {

using namespace flowtally::store;

void CMeterDlg::OnMenuOptions() {
  COptionsDlg dialog(m_services.adapterTable, m_services.autostart);
  dialog.m_address = Meter().m_localAddress;
  dialog.m_transparent = Meter().m_transparentText;
  dialog.m_userSettings = Settings();
  if (dialog.exec() != QDialog::Accepted) return;
  m_session.ApplyOptions({dialog.m_address, dialog.m_transparent, dialog.m_userSettings});
}

void CMeterDlg::OnMenuStatistics() {
  CStatsDlg dialog(g_dayTable, Settings());
  dialog.exec();
}

void CMeterDlg::OnMenuAbout() {
  CAboutDlg dialog(m_services.urlOpener, m_hIcon);
  dialog.exec();
}

}  // namespace flowtally
