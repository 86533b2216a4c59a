#include "app/MeterMenu.h"

#include <QCoreApplication>
#include <QMenu>

#include "res/resource.h"

namespace flowtally {

QMenu* BuildMeterMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("IDR_METER_MENU");
  auto add = [menu](const char* text, int command) {
    menu->addAction(QCoreApplication::translate("MeterMenu", text))->setData(command);
  };
  add(QT_TRANSLATE_NOOP("MeterMenu", "Options..."), ID_MENU_OPTIONS);
  add(QT_TRANSLATE_NOOP("MeterMenu", "Statistics..."), ID_MENU_STATISTICS);
  menu->addSeparator();
  add(QT_TRANSLATE_NOOP("MeterMenu", "Online help"), ID_MENU_HELP);
  add(QT_TRANSLATE_NOOP("MeterMenu", "About..."), ID_MENU_ABOUT);
  menu->addSeparator();
  add(QT_TRANSLATE_NOOP("MeterMenu", "Exit"), ID_MENU_EXIT);
  return menu;
}

}  // namespace flowtally
