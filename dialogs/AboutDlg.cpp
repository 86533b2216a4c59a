#include "dialogs/AboutDlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <string_view>

#include "platform/HelpPage.h"
#include "util/BuildInfo.h"

namespace flowtally {

using namespace flowtally::platform;

namespace {

// A window icon's size at 96 DPI; an icon control takes its icon's size, not the template's.
constexpr int kIconPixels = 32;

// The build's home page; empty while the project has no public page.
constexpr std::string_view kConfiguredHomePage = FLOWTALLY_HOME_PAGE;

}  // namespace

std::string HomePageUrl() {
  return kConfiguredHomePage.empty() ? HelpPageUrl() : std::string(kConfiguredHomePage);
}

std::string HomePageText() {
  return kConfiguredHomePage.empty() ? QCoreApplication::translate("CAboutDlg", "Flowtally help").toStdString()
                                     : std::string(kConfiguredHomePage);
}

CAboutDlg::CAboutDlg(UrlOpener& urlOpener, const QIcon& icon)
    : ModalDialog("IDD_ABOUT", QCoreApplication::translate("CAboutDlg", "About"), {229, 175}),
      m_homeLink(urlOpener, this) {
  m_homeLink.SetTarget(HomePageUrl());

  auto* ok = Place(new QPushButton(QCoreApplication::translate("CAboutDlg", "OK"), this), "IDOK", {90, 154, 50, 14});
  auto* iconControl = Place(new QLabel(this), "IDC_STATIC", {13, 15, 20, 20});
  Place(&m_homeLink, "IDC_HOME_LINK", {123, 31, 76, 8});
  Place(new QGroupBox(this), "IDC_STATIC", {7, 7, 215, 40});
  auto* name = Place(new QLabel(util::kVersionText, this), "IDC_STATIC", {63, 15, 116, 8});

  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  const int iconSize = kIconPixels * logicalDpiX() / 96;
  iconControl->resize(iconSize, iconSize);
  iconControl->setPixmap(icon.pixmap(iconSize, iconSize));
  m_homeLink.setText(QString::fromStdString(HomePageText()));
  for (QLabel* text : {static_cast<QLabel*>(&m_homeLink), name}) {
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
}

void CAboutDlg::DoDataExchange(bool) {
  if (m_linkAttached) return;
  m_linkAttached = true;
  m_homeLink.PreSubclassWindow();
}

}  // namespace flowtally
