#pragma once

// Resource paths of the two icons.
inline constexpr const char* kMainIconPath = ":/res/flowtally.png";  // IDI_MAIN
inline constexpr const char* kTrayIconPath = ":/res/flowtally-tray.png";  // IDI_TRAY
