#pragma once

#include <QIcon>

// The window icon (IDI_MAIN) and the tray icon (IDI_TRAY), each holding a
// picture drawn for every size it is shown at, so that no size is a scaled
// copy of another. Null when none of the pictures can be loaded.
QIcon LoadMainIcon();
QIcon LoadTrayIcon();
