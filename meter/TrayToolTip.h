#pragma once

#include <cstdint>
#include <string>

// The tray icon's tooltip: "Flowtally", and once the kernel has dropped
// datagrams of the watched address, their count on a second line, so that a
// meter counting short never looks like one counting right.
std::string TrayToolTip(uint64_t dropped);
