#include "store/DayTraffic.h"

DayTable g_dayTable;
