#pragma once

#include <cstdint>
#include <string>

// The tray icon's tooltip: "Flowtally"; while the capture could not be set
// up, a second line saying that nothing is being counted and why
// (`setupError`, its errno; 0: counting); and once the kernel has dropped
// datagrams of the watched address, their count on a line of its own, so that
// a meter counting short or not at all never looks like one counting right.
std::string TrayToolTip(uint64_t dropped, int setupError);
