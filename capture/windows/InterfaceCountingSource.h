#pragma once

#include <memory>

#include "capture/rules/DatagramSource.h"

namespace flowtally::capture {

// Counting without administrator's rights on Windows: a source that hands no
// datagram over and has nothing to wait on; its counters are the octet
// counters of the interface holding the watched address
// (InterfaceOctetCounters), read at each tick. Open returns the Windows
// error of what failed (ERROR_NOT_FOUND: no interface holds the address).
std::unique_ptr<DatagramSource> MakeInterfaceCountingSource();

}  // namespace flowtally::capture
