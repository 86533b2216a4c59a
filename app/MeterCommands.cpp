// The menu commands that open the dialogs.
#include "app/MeterDlg.h"

void CMeterDlg::OnMenuOptions() {}

void CMeterDlg::OnMenuStatistics() {}

void CMeterDlg::OnMenuAbout() {}
