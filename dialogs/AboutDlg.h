#pragma once

#include <QApplication>
#include <QIcon>
#include <string>

#include "dialogs/LinkStatic.h"
#include "dialogs/ModalDialog.h"

namespace flowtally {

namespace platform {
class UrlOpener;
}  // namespace platform

// The address the About box links to: the build's FLOWTALLY_HOME_PAGE, or
// the shipped help page while the project has no public page.
std::string HomePageUrl();

// The link's text: the home page's address, or "Flowtally help" while the
// link leads to the shipped page, whose file address is too long to show.
std::string HomePageText();

// The About box: the program's name and version, its icon and the link to
// its home page. Run it as: CAboutDlg dialog(urlOpener); dialog.exec();
class CAboutDlg : public ModalDialog {
 public:
  explicit CAboutDlg(platform::UrlOpener& urlOpener, const QIcon& icon = QApplication::windowIcon());

  // The first exchange attaches the link control.
  void DoDataExchange(bool save) override;

  CLinkStatic m_homeLink;

 private:
  bool m_linkAttached = false;
};

}  // namespace flowtally
