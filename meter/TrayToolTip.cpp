#include "meter/TrayToolTip.h"

std::string TrayToolTip(uint64_t dropped) {
  std::string tip = "Flowtally";
  if (dropped == 0) return tip;
  tip += "\n" + std::to_string(dropped) + (dropped == 1 ? " datagram dropped" : " datagrams dropped");
  return tip;
}
