#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/BillingGroup.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/UnitsGroup.h"
#include "store/UserSettings.h"

namespace flowtally {

namespace platform {
class AdapterTable;
}  // namespace platform
namespace platform {
class AutostartStore;
}  // namespace platform

// One selectable interface.
struct AdapterEntry {
  std::string label;    // the description immediately followed by "[", the address and "]"
  std::string address;  // the first IPv4 address in dotted decimal, as the adapter table gives it
};

// The Options dialog: the watched interface, the text style and autostart.
// Run it as:
//   COptionsDlg dialog(adapters, autostart);
//   dialog.m_address = <the watched address>;
//   dialog.m_transparent = <the text style>;
//   dialog.m_userSettings = <the settings of flowtally.ini>;
//   if (dialog.exec() == QDialog::Accepted) {
//     apply dialog.m_address, dialog.m_transparent, dialog.m_userSettings
//   }
// The dialog itself writes or removes the autostart entry inside OK; Cancel
// and the close box change nothing.
class COptionsDlg : public ModalDialog {
  Q_OBJECT

 public:
  COptionsDlg(const platform::AdapterTable& adapterTable, platform::AutostartStore& autostart);

  void DoDataExchange(bool save) override;

  // OK: takes the address of the selected list item, writes or removes the
  // autostart entry and closes with Accepted. Without a selected list item it
  // says so and the dialog stays open.
  void OnOK();

  // The chosen interface's IPv4 address in network byte order. The caller
  // sets it to the watched address before the run, which preselects that
  // interface's entry; OK replaces it only with the address of the selected
  // item's entry.
  uint32_t m_address = 0;
  // One entry per adapter in the adapter table's order (not the list's).
  std::vector<AdapterEntry> m_adapters;
  QComboBox* m_interfaceBox = nullptr;
  int m_autostart = 0;
  int m_transparent = 0;
  // Below the designed controls and above OK and Cancel: the billing month
  // and the data limit in a group, whether IPv6 counts too, whether the
  // meter starts where it was left, and the units.
  store::UserSettings m_userSettings;
  BillingGroup* m_billingGroup = nullptr;
  QCheckBox* m_countIpv6Box = nullptr;
  QCheckBox* m_rememberPositionBox = nullptr;
  UnitsGroup* m_unitsGroup = nullptr;

 protected:
  void OnInitDialog() override;

 private:
  void AddSorted(const QString& label);
  int WatchedItem() const;
  int SelectedItem() const;

  const platform::AdapterTable& m_adapterTable;
  platform::AutostartStore& m_autostartStore;
  QCheckBox* m_autostartBox = nullptr;
  QCheckBox* m_transparentBox = nullptr;
};

}  // namespace flowtally
