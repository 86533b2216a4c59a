#include "store/DayTraffic.h"

namespace flowtally::store {

DayTable g_dayTable;

}  // namespace flowtally::store
