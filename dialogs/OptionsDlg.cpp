#include "dialogs/OptionsDlg.h"

#include <arpa/inet.h>

#include <QGroupBox>
#include <QPushButton>
#include <algorithm>

#include "dialogs/SystemError.h"
#include "platform/AdapterTable.h"
#include "platform/Autostart.h"
#include "platform/MessageBox.h"

namespace flowtally {

using namespace flowtally::store;
using namespace flowtally::platform;

namespace {

constexpr const char* kNoInterfaceText =
    QT_TRANSLATE_NOOP("flowtally::COptionsDlg", "Choose a network interface from the list.");

// Between the designed controls, which keep their places from the top, and
// the OK and Cancel row, which keeps its place at the bottom edge: the
// billing group, the IPv6 and place check boxes side by side and the units
// group. The dialog is that much higher. In dialog units.
constexpr int kBillingGroupTop = 42 + 34 + 7;
constexpr int kBillingGroupHeight = 76;
constexpr int kIpv6BoxTop = kBillingGroupTop + kBillingGroupHeight + 4;
constexpr int kIpv6BoxHeight = 10;
constexpr int kUnitsGroupTop = kIpv6BoxTop + kIpv6BoxHeight + 4;
constexpr int kUnitsGroupHeight = 56;
constexpr int kButtonRowTop = kUnitsGroupTop + kUnitsGroupHeight + 7;
// As designed: a button row 14 units high, 7 from the bottom edge.
constexpr int kDialogHeight = kButtonRowTop + 14 + 7;

}  // namespace

COptionsDlg::COptionsDlg(const AdapterTable& adapterTable, AutostartStore& autostart)
    : ModalDialog("IDD_OPTIONS", tr("Options"), {229, kDialogHeight}),
      m_adapterTable(adapterTable),
      m_autostartStore(autostart) {
  auto* ok = Place(new QPushButton(tr("OK"), this), "IDOK", {7, kButtonRowTop, 50, 14});
  auto* cancel = Place(new QPushButton(tr("Cancel"), this), "IDCANCEL", {172, kButtonRowTop, 50, 14});
  m_autostartBox = Place(new QCheckBox(tr("Run on startup"), this), "IDC_AUTOSTART", {12, 12, 64, 10});
  m_interfaceBox = Place(new QComboBox(this), "IDC_INTERFACE", {15, 55, 200, 46});
  Place(new QGroupBox(tr("Network interface: "), this), "IDC_STATIC", {7, 42, 215, 34});
  m_transparentBox =
      Place(new QCheckBox(tr("Transparent text"), this), "IDC_TRANSPARENT_TEXT", {12, 25, 71, 10});
  m_billingGroup =
      Place(new BillingGroup(this), "IDC_BILLING", {7, kBillingGroupTop, 215, kBillingGroupHeight});
  m_countIpv6Box = Place(new QCheckBox(tr("Count IPv6 traffic"), this), "IDC_COUNT_IPV6",
                         {12, kIpv6BoxTop, 80, kIpv6BoxHeight});
  m_rememberPositionBox = Place(new QCheckBox(tr("Remember position"), this), "IDC_REMEMBER_POSITION",
                                {115, kIpv6BoxTop, 100, kIpv6BoxHeight});
  m_unitsGroup = Place(new UnitsGroup(this), "IDC_UNITS", {7, kUnitsGroupTop, 215, kUnitsGroupHeight});
  // Another kilo shows the same limit in GiB or GB.
  connect(m_unitsGroup, &UnitsGroup::BaseChanged, m_billingGroup, &BillingGroup::SetBase);

  ok->setDefault(true);
  // A drop-down with an edit field; typed text never becomes a list item.
  m_interfaceBox->setEditable(true);
  m_interfaceBox->setInsertPolicy(QComboBox::NoInsert);
  // The template's height is the opened list's; the closed box is as high as its font needs.
  m_interfaceBox->resize(m_interfaceBox->width(), m_interfaceBox->sizeHint().height());

  connect(ok, &QPushButton::clicked, this, &COptionsDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void COptionsDlg::DoDataExchange(bool save) {
  if (save) {
    m_autostart = m_autostartBox->isChecked() ? 1 : 0;
    m_transparent = m_transparentBox->isChecked() ? 1 : 0;
    m_billingGroup->Take(m_userSettings);
    m_userSettings.countIpv6 = m_countIpv6Box->isChecked();
    m_userSettings.rememberPosition = m_rememberPositionBox->isChecked();
    m_unitsGroup->Take(m_userSettings.units);
  } else {
    m_autostartBox->setChecked(m_autostart != 0);
    m_transparentBox->setChecked(m_transparent != 0);
    // The units first: the billing group then shows the limit in their unit.
    m_unitsGroup->Show(m_userSettings.units);
    m_billingGroup->Show(m_userSettings);
    m_countIpv6Box->setChecked(m_userSettings.countIpv6);
    m_rememberPositionBox->setChecked(m_userSettings.rememberPosition);
  }
}

void COptionsDlg::OnInitDialog() {
  ModalDialog::OnInitDialog();
  for (const Adapter& adapter : m_adapterTable.Adapters()) {
    std::string label = adapter.description + "[" + adapter.address + "]";
    AddSorted(QString::fromStdString(label));
    m_adapters.push_back({std::move(label), adapter.address});
  }
  // OK at once keeps the watched interface: its entry is selected when there
  // is one, else the first item in sorted order.
  m_interfaceBox->setCurrentIndex(std::max(0, WatchedItem()));
  m_autostart = m_autostartStore.IsEnabled() ? 1 : 0;
  DoDataExchange(false);
}

// The list is sorted as the user reads it: case does not count, and equal
// labels keep the adapter table's order.
void COptionsDlg::AddSorted(const QString& label) {
  int position = 0;
  while (position < m_interfaceBox->count() &&
         QString::compare(m_interfaceBox->itemText(position), label, Qt::CaseInsensitive) <= 0) {
    ++position;
  }
  m_interfaceBox->insertItem(position, label);
}

// The item of the first entry whose address is m_address; -1 when none is.
int COptionsDlg::WatchedItem() const {
  const auto watched = std::find_if(m_adapters.begin(), m_adapters.end(), [this](const AdapterEntry& e) {
    in_addr address{};
    return inet_pton(AF_INET, e.address.c_str(), &address) == 1 && address.s_addr == m_address;
  });
  if (watched == m_adapters.end()) return -1;
  return m_interfaceBox->findText(QString::fromStdString(watched->label),
                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The list item the box has selected: the current item while the edit field
// shows its text, else the item whose text the field holds exactly, else none
// (-1): a typed text that names no item selects nothing.
int COptionsDlg::SelectedItem() const {
  const QString shown = m_interfaceBox->currentText();
  const int current = m_interfaceBox->currentIndex();
  if (current >= 0 && m_interfaceBox->itemText(current) == shown) return current;
  return m_interfaceBox->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void COptionsDlg::OnOK() {
  const int selected = SelectedItem();
  if (selected < 0) {
    ShowMessageBox(tr(kNoInterfaceText).toStdString(), tr("Options").toStdString(), BoxIcon::Exclamation);
    m_interfaceBox->setFocus();
    return;
  }
  DoDataExchange(true);

  const QString selectedText = m_interfaceBox->itemText(selected);
  const auto entry = std::find_if(m_adapters.begin(), m_adapters.end(), [&](const AdapterEntry& e) {
    return QString::fromStdString(e.label) == selectedText;
  });
  if (in_addr address{}; entry != m_adapters.end() &&
                         inet_pton(AF_INET, entry->address.c_str(), &address) == 1) {
    m_address = address.s_addr;
  }

  if (m_autostart != 0) {
    if (const std::error_code error = m_autostartStore.Enable()) ShowSystemError(error);
  } else {
    m_autostartStore.Disable();
  }
  accept();
}

}  // namespace flowtally
