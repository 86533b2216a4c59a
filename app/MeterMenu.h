#pragma once

class QMenu;
class QWidget;

namespace flowtally {

// The popup menu IDR_METER_MENU: Options..., Statistics..., a separator,
// Online help, About..., a separator, Exit. Each action carries its command
// identifier as data.
QMenu* BuildMeterMenu(QWidget* parent);

}  // namespace flowtally
