#pragma once

// Identifiers of the windows, controls and commands. Widgets carry them as
// object names ("IDC_METER_TEXT") or action data, so tests find them by id.
#define IDD_METER 102
#define IDS_SOCKETS_INIT_FAILED 103
#define IDI_MAIN 128
#define IDI_TRAY 129
#define IDR_METER_MENU 130
#define IDD_ABOUT 131
#define IDD_OPTIONS 132
#define IDD_STATS 133
#define IDC_METER_TEXT 1000
#define IDC_HOME_LINK 1001
#define IDC_AUTOSTART 1002
#define IDC_INTERFACE 1003
#define IDC_DAYS 1007
#define IDC_MONTHS 1008
#define IDC_STATS_LIST 1009
#define IDC_TRANSPARENT_TEXT 1011
// Statistics' controls beside the designed ones: "Chart", "Export...", the chart.
#define IDC_CHART 1041
#define IDC_EXPORT 1042
#define IDC_STATS_CHART 1043
#define ID_MENU_ABOUT 32771
#define ID_MENU_EXIT 32772
#define ID_MENU_HELP 32773
#define ID_MENU_OPTIONS 32774
#define ID_MENU_STATISTICS 32775
#define METER_TIMER_ID 293
#define TRAY_ICON_ID 4680
