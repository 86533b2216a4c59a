#include "app/MeterMenu.h"

#include <QMenu>

#include "res/resource.h"

namespace flowtally {

QMenu* BuildMeterMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("IDR_METER_MENU");
  auto add = [menu](const char* text, int command) {
    menu->addAction(QString::fromLatin1(text))->setData(command);
  };
  add("Options...", ID_MENU_OPTIONS);
  add("Statistics...", ID_MENU_STATISTICS);
  menu->addSeparator();
  add("Online help", ID_MENU_HELP);
  add("About...", ID_MENU_ABOUT);
  menu->addSeparator();
  add("Exit", ID_MENU_EXIT);
  return menu;
}

}  // namespace flowtally
