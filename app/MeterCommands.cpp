// The menu commands that open the dialogs.
#include "app/MeterDlg.h"
#include "app/RelayStatic.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/StatsDlg.h"
#include "store/DayTraffic.h"

void CMeterDlg::OnMenuOptions() {
  COptionsDlg dialog(m_services.adapterTable, m_services.autostart);
  dialog.m_address = m_state.m_localAddress;
  dialog.m_transparent = m_state.m_transparentText;
  dialog.m_userSettings = m_usage.Settings();
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.m_address != m_state.m_localAddress) {
    // Start stops and joins the old worker first, so only the new address counts.
    m_state.m_localAddress = dialog.m_address;
    m_capture.Start();
  }
  m_state.m_transparentText = dialog.m_transparent;
  m_usage.SetSettings(dialog.m_userSettings);
  m_meterText->update();
  SaveSettings();
}

void CMeterDlg::OnMenuStatistics() {
  CStatsDlg dialog(g_dayTable);
  dialog.exec();
}

void CMeterDlg::OnMenuAbout() {
  CAboutDlg dialog(m_services.urlOpener, m_hIcon);
  dialog.exec();
}
