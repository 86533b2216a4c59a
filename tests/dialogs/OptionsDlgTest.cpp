#include <arpa/inet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <system_error>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "ReadOnlyFolder.h"
#include "dialogs/OptionsDlg.h"
#include "platform/Autostart.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"
#include "support/CraftedDatagram.h"

using namespace flowtally;
using namespace flowtally::store;
using namespace flowtally::platform;

namespace {

const uint32_t kWatched = Ipv4("192.168.7.7");

// The dialog as the meter window runs it, on the real autostart store in a
// configuration folder of the test's own, with every box recorded.
struct OptionsDlgTest : ::testing::Test {
  TempDir config;
  ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
  std::unique_ptr<AutostartStore> autostart = MakeXdgAutostartStore();
  FakeAdapterTable adapters;
  MessageBoxRecorder boxes;

  std::filesystem::path Entry() const { return config.path() / "autostart" / "Flowtally.desktop"; }

  std::unique_ptr<COptionsDlg> Open(int transparent = 0) {
    auto dialog = std::make_unique<COptionsDlg>(adapters, *autostart);
    dialog->m_address = kWatched;
    dialog->m_transparent = transparent;
    dialog->show();
    return dialog;
  }
  static void Click(COptionsDlg& dialog, const char* id) { Find<QPushButton>(dialog, id)->click(); }
  static void Check(COptionsDlg& dialog, const char* id, bool on) {
    Find<QCheckBox>(dialog, id)->setChecked(on);
  }
  static std::vector<std::string> Items(const COptionsDlg& dialog) {
    std::vector<std::string> items;
    for (int i = 0; i < dialog.m_interfaceBox->count(); ++i) {
      items.push_back(dialog.m_interfaceBox->itemText(i).toStdString());
    }
    return items;
  }
};

TEST_F(OptionsDlgTest, BuiltFromItsTemplate) {
  auto dialog = Open();
  EXPECT_EQ(dialog->objectName(), "IDD_OPTIONS");
  EXPECT_STREQ(dialog->metaObject()->className(), "flowtally::COptionsDlg");
  EXPECT_EQ(dialog->windowTitle(), "Options");
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  const DialogUnits units(dialog->logicalDpiX(), dialog->logicalDpiY());
  // The designed 229 x 108 units, grown by the billing group, the IPv6
  // check box and the units group between the designed controls and the
  // OK and Cancel row, which stays 7 units above the bottom edge.
  EXPECT_EQ(dialog->size(), units.ToPixels(QSize(229, 261)));
  EXPECT_EQ(Find<QPushButton>(*dialog, "IDOK")->text(), "OK");
  EXPECT_TRUE(Find<QPushButton>(*dialog, "IDOK")->isDefault());
  EXPECT_EQ(Find<QPushButton>(*dialog, "IDOK")->geometry(), units.ToPixels(QRect(7, 240, 50, 14)));
  EXPECT_EQ(Find<QPushButton>(*dialog, "IDCANCEL")->geometry(), units.ToPixels(QRect(172, 240, 50, 14)));
  EXPECT_EQ(dialog->height() - Find<QPushButton>(*dialog, "IDOK")->geometry().bottom() - 1, units.Y(7));
  // The designed controls keep their places from the top.
  EXPECT_EQ(Find<QCheckBox>(*dialog, "IDC_AUTOSTART")->geometry(), units.ToPixels(QRect(12, 12, 64, 10)));
  EXPECT_EQ(Find<QCheckBox>(*dialog, "IDC_TRANSPARENT_TEXT")->geometry(), units.ToPixels(QRect(12, 25, 71, 10)));
  EXPECT_EQ(Find<QGroupBox>(*dialog, "IDC_STATIC")->geometry(), units.ToPixels(QRect(7, 42, 215, 34)));
  EXPECT_EQ(dialog->m_interfaceBox->pos(), units.ToPixels(QRect(15, 55, 200, 46)).topLeft());
  EXPECT_EQ(Find<QPushButton>(*dialog, "IDCANCEL")->text(), "Cancel");
  EXPECT_EQ(Find<QCheckBox>(*dialog, "IDC_AUTOSTART")->text(), "Run on startup");
  EXPECT_EQ(Find<QCheckBox>(*dialog, "IDC_TRANSPARENT_TEXT")->text(), "Transparent text");
  EXPECT_EQ(Find<QGroupBox>(*dialog, "IDC_STATIC")->title(), "Network interface: ");
  EXPECT_EQ(dialog->m_interfaceBox, Find<QComboBox>(*dialog, "IDC_INTERFACE"));
  EXPECT_TRUE(dialog->m_interfaceBox->isEditable());
  EXPECT_TRUE(ClippedTexts(*dialog).empty()) << ::testing::PrintToString(ClippedTexts(*dialog));
  EXPECT_EQ(TabOrder(*dialog),
            (std::vector<std::string>{"IDOK", "IDCANCEL", "IDC_AUTOSTART", "IDC_INTERFACE", "IDC_TRANSPARENT_TEXT",
                                      "IDC_MONTH_START_DAY", "IDC_MONTHLY_LIMIT", "IDC_WARN_PERCENT",
                                      "IDC_COUNT_IPV6", "IDC_REMEMBER_POSITION", "IDC_RATE_UNIT", "IDC_UNIT_BASE"}));
  // The group box lies under the list it frames, which keeps its clicks.
  QWidget* underListCentre = dialog->childAt(dialog->m_interfaceBox->geometry().center());
  EXPECT_TRUE(underListCentre == dialog->m_interfaceBox ||
              dialog->m_interfaceBox->isAncestorOf(underListCentre));
}

TEST_F(OptionsDlgTest, TheNewGroupsLieBetweenTheDesignedControlsAndTheButtons) {
  auto dialog = Open();
  const DialogUnits units(dialog->logicalDpiX(), dialog->logicalDpiY());
  auto* billing = Find<QGroupBox>(*dialog, "IDC_BILLING");
  auto* unitsGroup = Find<QGroupBox>(*dialog, "IDC_UNITS");
  EXPECT_EQ(billing->title(), "Billing month and data limit: ");
  EXPECT_EQ(billing->geometry(), units.ToPixels(QRect(7, 83, 215, 76)));
  EXPECT_EQ(unitsGroup->title(), "Units: ");
  EXPECT_EQ(unitsGroup->geometry(), units.ToPixels(QRect(7, 177, 215, 56)));
  EXPECT_GT(billing->y(), Find<QGroupBox>(*dialog, "IDC_STATIC")->geometry().bottom());
  EXPECT_GT(unitsGroup->y(), Find<QCheckBox>(*dialog, "IDC_COUNT_IPV6")->geometry().bottom());
  EXPECT_LT(unitsGroup->geometry().bottom(), Find<QPushButton>(*dialog, "IDOK")->y());
  for (QGroupBox* group : {billing, unitsGroup}) {
    EXPECT_GE(group->height(), group->sizeHint().height()) << "its rows fit";
  }
}

TEST_F(OptionsDlgTest, UnitsAreShownTakenAndTheLimitFollowsTheirKilo) {
  adapters.adapters = {{"eth0", "10.0.0.2"}};
  auto dialog = std::make_unique<COptionsDlg>(adapters, *autostart);
  dialog->m_userSettings = {1, 10000000000u, 90, false, {RateUnit::Bytes, UnitBase::Decimal}};
  dialog->show();
  auto* rate = Find<QComboBox>(*dialog, "IDC_RATE_UNIT");
  auto* base = Find<QComboBox>(*dialog, "IDC_UNIT_BASE");
  EXPECT_EQ(rate->currentText(), "bytes per second");
  EXPECT_EQ(base->currentText(), "1000");
  EXPECT_EQ(Find<QDoubleSpinBox>(*dialog, "IDC_MONTHLY_LIMIT")->text(), "10.00");
  EXPECT_EQ(Find<QLabel>(*dialog, "IDC_LIMIT_UNIT")->text(), "GB");
  base->setCurrentIndex(base->findText("1024"));
  EXPECT_EQ(Find<QDoubleSpinBox>(*dialog, "IDC_MONTHLY_LIMIT")->text(), "9.31");
  EXPECT_EQ(Find<QLabel>(*dialog, "IDC_LIMIT_UNIT")->text(), "GiB");
  rate->setCurrentIndex(rate->findText("bits per second"));
  Click(*dialog, "IDOK");
  EXPECT_EQ(dialog->m_userSettings, (UserSettings{1, 10000000000u, 90, false, {}})) << "the limit's bytes kept";
}

// "Remember position" beside it, off by default (the meter starts in its corner).
TEST_F(OptionsDlgTest, TheIpv6AndPlaceCheckBoxesLieBelowTheBillingGroupAndOkTakesThem) {
  adapters.adapters = {{"eth0", "10.0.0.2"}};
  EXPECT_FALSE(UserSettings{}.rememberPosition);
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "on" : "off");
    auto dialog = std::make_unique<COptionsDlg>(adapters, *autostart);
    dialog->m_userSettings = {10, 1073741824u, 80, shown, {}, !shown};
    dialog->show();
    const DialogUnits units(dialog->logicalDpiX(), dialog->logicalDpiY());
    auto* box = Find<QCheckBox>(*dialog, "IDC_COUNT_IPV6");
    auto* place = Find<QCheckBox>(*dialog, "IDC_REMEMBER_POSITION");
    EXPECT_EQ(box->text(), "Count IPv6 traffic");
    EXPECT_EQ(place->text(), "Remember position");
    EXPECT_EQ(box->geometry(), units.ToPixels(QRect(12, 163, 80, 10)));
    EXPECT_EQ(place->geometry(), units.ToPixels(QRect(115, 163, 100, 10)));
    EXPECT_GT(box->y(), Find<QGroupBox>(*dialog, "IDC_BILLING")->geometry().bottom());
    EXPECT_EQ(box->isChecked(), shown);
    EXPECT_EQ(place->isChecked(), !shown);
    box->setChecked(!shown);
    place->setChecked(shown);
    Click(*dialog, "IDOK");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_userSettings, (UserSettings{10, 1073741824u, 80, !shown, {}, shown}));
  }
}

TEST_F(OptionsDlgTest, OkTakesTheBillingSettingsAndKeepsTheOthers) {
  adapters.adapters = {{"eth0", "10.0.0.2"}};
  auto dialog = std::make_unique<COptionsDlg>(adapters, *autostart);
  dialog->m_userSettings = {10, 1073741824u, 80, true, {}};
  dialog->show();
  EXPECT_EQ(Find<QSpinBox>(*dialog, "IDC_MONTH_START_DAY")->value(), 10);
  EXPECT_EQ(Find<QDoubleSpinBox>(*dialog, "IDC_MONTHLY_LIMIT")->value(), 1.0);
  EXPECT_EQ(Find<QSpinBox>(*dialog, "IDC_WARN_PERCENT")->value(), 80);
  Find<QSpinBox>(*dialog, "IDC_MONTH_START_DAY")->setValue(25);
  Find<QSpinBox>(*dialog, "IDC_WARN_PERCENT")->setValue(95);
  Click(*dialog, "IDOK");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->m_userSettings, (UserSettings{25, 1073741824u, 95, true, {}}));
}

TEST_F(OptionsDlgTest, ListSortedFirstItemSelectedAndOkTakesItsAddress) {
  adapters.adapters = {{"wlan0", "192.168.1.5"}, {"eth0", "10.0.0.2"}, {"Lo", "127.0.0.1"}};
  auto dialog = Open(/*transparent=*/1);
  // Case does not count in the list's order.
  EXPECT_EQ(Items(*dialog), (std::vector<std::string>{"eth0[10.0.0.2]", "Lo[127.0.0.1]",
                                                      "wlan0[192.168.1.5]"}));
  EXPECT_EQ(dialog->m_interfaceBox->currentText(), "eth0[10.0.0.2]");
  ASSERT_EQ(dialog->m_adapters.size(), 3u);
  EXPECT_EQ(dialog->m_adapters[0].label, "wlan0[192.168.1.5]");
  EXPECT_EQ(dialog->m_adapters[0].address, "192.168.1.5");
  EXPECT_TRUE(Find<QCheckBox>(*dialog, "IDC_TRANSPARENT_TEXT")->isChecked());

  Check(*dialog, "IDC_TRANSPARENT_TEXT", false);
  Click(*dialog, "IDOK");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->m_address, Ipv4("10.0.0.2"));
  EXPECT_EQ(dialog->m_transparent, 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OptionsDlgTest, TheWatchedInterfacesEntryIsSelected) {
  struct Case {
    const char* name;
    std::vector<Adapter> adapters;
    const char* selected;
  };
  const Case cases[] = {
      {"watched entry last in sorted order",
       {{"wlan1", "192.168.7.7"}, {"br-4f2a", "172.18.0.1"}, {"docker0", "172.17.0.1"}},
       "wlan1[192.168.7.7]"},
      {"the first of two entries with the watched address",
       {{"eth0", "10.0.0.2"}, {"veth1", "192.168.7.7"}, {"dummy0", "192.168.7.7"}},
       "veth1[192.168.7.7]"},
      {"no entry with the watched address: the first in sorted order",
       {{"wlan0", "192.168.1.5"}, {"eth0", "10.0.0.2"}},
       "eth0[10.0.0.2]"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    adapters.adapters = row.adapters;
    auto dialog = Open();
    EXPECT_EQ(dialog->m_interfaceBox->currentText(), row.selected);
  }
  adapters.adapters = cases[0].adapters;
  auto dialog = Open();
  Click(*dialog, "IDOK");
  EXPECT_EQ(dialog->m_address, kWatched);
}

TEST_F(OptionsDlgTest, ChosenItemGivesItsAdaptersAddressAndExecReportsAccepted) {
  adapters.adapters = {{"eth0", "10.0.0.2"}, {"wlan0", "192.168.1.5"}};
  COptionsDlg dialog(adapters, *autostart);
  dialog.m_address = kWatched;
  QTimer::singleShot(0, &dialog, [&] {
    dialog.m_interfaceBox->setCurrentIndex(1);
    Click(dialog, "IDOK");
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_address, Ipv4("192.168.1.5"));
}

TEST_F(OptionsDlgTest, IdenticalLabelsAreListedTwiceAndEitherTakesTheFirstEntry) {
  adapters.adapters = {{"eth0", "10.0.0.2"}, {"eth0", "10.0.0.2"}, {"dummy0", "0.0.0.0"}};
  auto dialog = Open();
  EXPECT_EQ(Items(*dialog),
            (std::vector<std::string>{"dummy0[0.0.0.0]", "eth0[10.0.0.2]", "eth0[10.0.0.2]"}));
  dialog->m_interfaceBox->setCurrentIndex(2);
  Click(*dialog, "IDOK");
  EXPECT_EQ(dialog->m_address, Ipv4("10.0.0.2"));
}

TEST_F(OptionsDlgTest, AnInterfaceWithoutAddressCanBeChosen) {
  adapters.adapters = {{"eth9", "0.0.0.0"}};
  auto dialog = Open();
  Click(*dialog, "IDOK");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->m_address, 0u);
}

TEST_F(OptionsDlgTest, CancelAndCloseChangeNothing) {
  adapters.adapters = {{"eth0", "10.0.0.2"}};
  for (const bool viaCloseBox : {false, true}) {
    auto dialog = Open(/*transparent=*/1);
    Check(*dialog, "IDC_AUTOSTART", true);
    Check(*dialog, "IDC_TRANSPARENT_TEXT", false);
    if (viaCloseBox) {
      dialog->close();
    } else {
      Click(*dialog, "IDCANCEL");
    }
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->m_address, kWatched);
    EXPECT_EQ(dialog->m_transparent, 1);
    EXPECT_FALSE(std::filesystem::exists(Entry()));
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OptionsDlgTest, OkWithoutASelectedItemSaysSoAndStaysOpen) {
  struct Case {
    const char* name;
    std::vector<Adapter> adapters;
    const char* typed;  // null: leave the edit field alone
  };
  const Case cases[] = {
      {"empty list", {}, nullptr},
      {"typed text naming no item", {{"eth0", "10.0.0.2"}}, "eth0[10.0.0.3]"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    boxes.boxes.clear();
    adapters.adapters = row.adapters;
    auto dialog = Open();
    if (row.typed) dialog->m_interfaceBox->setEditText(row.typed);
    Check(*dialog, "IDC_AUTOSTART", true);
    Click(*dialog, "IDOK");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Choose a network interface from the list.");
    EXPECT_EQ(boxes.boxes[0].caption, "Options");
    EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Exclamation);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->m_address, kWatched);
    EXPECT_EQ(dialog->m_autostart, 0);
    EXPECT_FALSE(std::filesystem::exists(Entry()));
    Click(*dialog, "IDCANCEL");  // Cancel still closes it
    EXPECT_FALSE(dialog->isVisible());
  }
}

TEST_F(OptionsDlgTest, TypingAnItemsWholeTextSelectsThatItem) {
  adapters.adapters = {{"eth0", "10.0.0.2"}, {"wlan0", "192.168.1.5"}};
  auto dialog = Open();
  dialog->m_interfaceBox->setEditText("wlan0[192.168.1.5]");
  Click(*dialog, "IDOK");
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(dialog->m_address, Ipv4("192.168.1.5"));
}

TEST_F(OptionsDlgTest, RunOnStartupWritesTheEntryAndRemovesItAgain) {
  adapters.adapters = {{"eth0", "10.0.0.2"}};
  const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
  {
    auto dialog = Open();
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "IDC_AUTOSTART")->isChecked());
    Check(*dialog, "IDC_AUTOSTART", true);
    Click(*dialog, "IDOK");
  }
  EXPECT_EQ(ReadWholeFile(Entry()), "[Desktop Entry]\nType=Application\nName=Flowtally\nExec=\"" +
                                        executable + "\"\n");
  {
    auto dialog = Open();
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "IDC_AUTOSTART")->isChecked());
    Check(*dialog, "IDC_AUTOSTART", false);
    Click(*dialog, "IDOK");
  }
  EXPECT_FALSE(std::filesystem::exists(Entry()));
  {
    auto dialog = Open();  // cleared again with no entry: nothing to say
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "IDC_AUTOSTART")->isChecked());
    Click(*dialog, "IDOK");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OptionsDlgTest, AnyReadableEntryShowsRunOnStartupChecked) {
  std::filesystem::create_directories(Entry().parent_path());
  WriteWholeFile(Entry(), "not a desktop entry at all");
  auto dialog = Open();
  EXPECT_TRUE(Find<QCheckBox>(*dialog, "IDC_AUTOSTART")->isChecked());
}

TEST_F(OptionsDlgTest, ReadOnlyAutostartFolderShowsTheSystemErrorAndStillCloses) {
  adapters.adapters = {{"eth0", "10.0.0.2"}};
  std::filesystem::create_directories(Entry().parent_path());
  const ReadOnlyFolder readOnly(Entry().parent_path());
  if (!readOnly.ok()) GTEST_SKIP() << "cannot make the autostart folder read-only here";
  auto dialog = Open();
  Check(*dialog, "IDC_AUTOSTART", true);
  Click(*dialog, "IDOK");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, std::generic_category().message(readOnly.writeError()));
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_EQ(boxes.boxes[0].icon, BoxIcon::Information);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->m_address, Ipv4("10.0.0.2"));
  EXPECT_FALSE(std::filesystem::exists(Entry()));
}

}  // namespace
