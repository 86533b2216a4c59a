// The menu commands that open the dialogs.
#include "app/MeterDlg.h"
#include "app/RelayStatic.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/StatsDlg.h"
#include "store/DayTraffic.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::meter;
using namespace flowtally::capture;
using namespace flowtally::platform;

void CMeterDlg::OnMenuOptions() {
  COptionsDlg dialog(m_services.adapterTable, m_services.autostart);
  dialog.m_address = m_state.m_localAddress;
  dialog.m_transparent = m_state.m_transparentText;
  dialog.m_userSettings = m_usage.Settings();
  if (dialog.exec() != QDialog::Accepted) return;
  // The same address and the same choice of IPv6 leave the worker alone.
  const bool restart = dialog.m_address != m_state.m_localAddress ||
                       dialog.m_userSettings.countIpv6 != m_usage.Settings().countIpv6;
  m_state.m_transparentText = dialog.m_transparent;
  m_usage.SetSettings(dialog.m_userSettings);
  if (restart) {
    // Start stops and joins the old worker first, so only the new choice counts.
    m_state.m_localAddress = dialog.m_address;
    StartCapture();
  }
  m_meterText->update();
  SaveSettings();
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
